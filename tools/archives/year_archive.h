#pragma once
// Splitting a company's documents by year into an archive pair of files: the
// archive's name and file names, the years kept on each side, the deletions
// of one year and the row of the archive register. No widget here; the split
// itself (TPartageArchive) works on the main window's databases.

#include <QList>
#include <QString>
#include <utility>
#include <vector>

class TPrincipal;

// The name typed, trimmed, each of / \ : * ? " < > [ ] | made "-".
QString NomArchive(const QString &Saisie);
// A name that stays a plain file name inside the archive folders: not empty,
// not "." or "..".
bool NomArchiveAdmis(const QString &Nom);
// The company copy: the name, the next company id on four digits, ".kld";
// the print copy: the same followed by "IMPR.kld", so that two companies
// never share one print archive.
QString FichierArchive(const QString &Nom, int IdSuivant);
QString FichierArchiveImp(const QString &Nom, int IdSuivant);

// The chosen year and earlier go to the archive, the later years stay.
struct TPartageAnnees {
    QList<int> AArchiver, AGarder;
};
TPartageAnnees PartagerAnnees(const QList<int> &Annees, int Choisie);

// The statements that delete one year, in the order the tables must go:
// (table, statement).
std::vector<std::pair<QString, QString>> SuppressionsAnnee(int Annee);

// The register row of a new archive in TbGlobArc, its 44 columns named.
struct TRegistreArchive {
    QString NomDossier;     // the company's name and "[" archive name "]"
    QString FichierBase;    // the company copy's file name
    QString FichierImp;     // the print copy's file name
    QString RefDossier;     // the company's id
};
QString SqlRegistreArchive(const TRegistreArchive &Archive);

// The split of the open company at a year. Creer copies both databases into
// the archive folders, checks the copies, deletes the later years from the
// copies, registers the archive, points the components at the live files
// again and only then deletes the archived years from the live company.
// Every step up to the live deletions leaves the live company untouched; the
// deletions of each database are one transaction.
class TPartageArchive {
public:
    explicit TPartageArchive(TPrincipal &Principal) : P(Principal) {}

    enum class Issue {
        Faite,
        // A precondition failed; its message was shown and nothing changed.
        Refusee,
        // A step failed; the anomaly message was shown and the live company
        // is as it was.
        Anomalie,
    };
    Issue Creer(const QString &Nom, const QString &AnneeChoisie, const QList<int> &Annees);

    // The folder of the company copies and of the print copies.
    QString DossierArchives() const;
    QString DossierArchivesImp() const;

private:
    bool Copier(const QString &De, const QString &Vers);
    // The copy opened by an engine session of its own: same size as its
    // source and every table of the source readable with its row count.
    bool CopieSaine(const QString &Source, const QString &Copie, const QString &Motdepasse);
    // The deletions of those years on the company component, in one transaction.
    void Supprimer(const QList<int> &Annees);
    void Pointer(bool Impression, const QString &Chemin);
    void Remarque(const QString &Texte);

    TPrincipal &P;
};
