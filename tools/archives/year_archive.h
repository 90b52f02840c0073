#pragma once
// Splitting a company's documents by year into an archive pair of files: the
// archive's name and file names, the years kept on each side, the deletions
// of one year and the row of the archive register. No widget here; the split
// itself (TPartageArchive) works on the main window's databases.

#include <QList>
#include <QString>
#include <functional>
#include <optional>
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

// The steps of a split, in their order: the record written, the company
// copy made, the print copy made, the later years deleted from the copies,
// the archive registered, the archived years deleted from the live company.
enum class EtapePartage { Intention, CopieBase, CopieImp, CopiesTriees, Enregistree, DossierVide };

// A split under way, as its record in the work folder says: which archive,
// which years, the last step done. Written and flushed before the first
// copy, kept until the last deletion is committed, so that the next opening
// of the company completes or undoes what a kill interrupted. The step tells
// a reader of the record how far the split went; the recovery itself decides
// from what the register and the copies show, since a step is written
// before the next one's work is done.
struct TIntentionPartage {
    QString Nom, Fichier, FichierImp;
    QList<int> AArchiver, AGarder;
    EtapePartage Etape = EtapePartage::Intention;
};
// The record names its step by the work under way after it: "copie" until
// the copies are sorted, then "enregistrement", then "dossier". A step it
// does not know reads as the first.
QString TexteIntention(const TIntentionPartage &I);
std::optional<TIntentionPartage> LireTexteIntention(const QString &Texte);

using TArretPartage = std::function<void(EtapePartage)>;
// For tests: called after each step; whatever it throws ends the split there.
void InstallerArretPartage(TArretPartage Arret);

// The split of the open company at a year. Creer records its intent, copies
// both databases into the archive folders, checks the copies, deletes the
// later years from the copies, registers the archive, points the components
// at the live files again and deletes the archived years from the live
// company in one transaction with the record of their numbers; each step can
// be run again. Until the registration the live company is untouched and a
// failure removes the copies; after it the split is completed.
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

    // Run when a company opens (its components on the live files): completes
    // a split whose copies are whole and registered, undoes any other (its
    // copies and register row go), and says which, once.
    void Reprendre();

    // The folder of the company copies and of the print copies.
    QString DossierArchives() const;
    QString DossierArchivesImp() const;
    // The record of a split of the open company.
    QString CheminIntention() const;

private:
    bool Copier(const QString &De, const QString &Vers);
    // The copy opened by an engine session of its own: same size as its
    // source and every table of the source readable with its row count.
    bool CopieSaine(const QString &Source, const QString &Copie, const QString &Motdepasse);
    // The deletions of those years on the company component, in one transaction.
    void Supprimer(const QList<int> &Annees);
    // The live company's part, once: the record of its numbers and the
    // deletion of the archived years, in one transaction.
    void ViderDossier(const TIntentionPartage &I);
    void Pointer(bool Impression, const QString &Chemin);
    void Remarque(const QString &Texte, const QString &Titre = QStringLiteral("Remarque..."));
    bool EcrireIntention(const TIntentionPartage &I);
    void SupprimerIntention();
    bool Enregistree(const QString &Fichier, const QString &FichierImp);
    // Removes the copies and the register row of a split not completed.
    void Defaire(const TIntentionPartage &I);
    // Moves aside an archive file that no register row names, so that it
    // keeps its content and no longer holds its name.
    void MettreDeCote(const QString &Chemin);

    TPrincipal &P;
};
