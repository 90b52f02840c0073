/*
 * Splits the open company at a chosen year: documents up to that year go to a new archive pair, a
 * data file and a print file, and later ones stay in the live base. Creer copies both live files,
 * checks the copies, removes the kept years from the data copy, registers the pair, and only then
 * deletes the archived years from the live base. An intention record on disk follows the work, so
 * that Reprendre can finish or undo a split that was cut off. The database components of P are
 * shared by all this: they are pointed at the copies, then back at the live files, and the
 * deletions act on whichever file is open.
 */
#include "tools/archives/year_archive.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <memory>

#include "app/company/global_register.h"
#include "app/core/services/document_number.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/access/transaction_guard.h"
#include "platform/files/files.h"
#include "platform/folders/folders.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The document tables by rank, with their year column; the lines table of
// the same rank (ranks 1 to 6) and the address table (rank 1).
struct TableAnnee {
    // Lignes stays empty for a document table without a lines table, and SuppressionsAnnee tests
    // for that.
    QString Entete, Lignes;
};
const std::vector<TableAnnee> &TablesAnnee()
{
    // The order counts: SuppressionsAnnee ties the address table to index 0, so TbFre has to stay
    // first.
    static const std::vector<TableAnnee> tables{
        {u"TbFre"_s, u"TbLgFr"_s},   {u"TbDev"_s, u"TbLgDev"_s},       {u"TbBdl"_s, u"TbLgBdl"_s},
        {u"TbBdc"_s, u"TbLgBdC"_s},  {u"TbAchat"_s, u"TbLgAchat"_s},   {u"TbReappro"_s, u"TbLgReappro"_s},
        {u"TbTvaVteRepart"_s, {}},   {u"TbTvaVteRepartDV"_s, {}},      {u"TbTvaVteRepartBL"_s, {}},
    };
    return tables;
}

TArretPartage &Arret()
{
    // Holds the function called at each step of a split; while it is empty, Etape does nothing.
    // Creer makes its calls inside its try block, so a standard exception thrown from here takes
    // the same way out as a failed step.
    static TArretPartage arret;
    return arret;
}
void Etape(EtapePartage E)
{
    if (Arret())
        Arret()(E);
}

// An empty list gives an empty text, which the reading overload below turns back into an empty
// list.
QString Annees(const QList<int> &Liste)
{
    QStringList t;
    for (int a : Liste)
        t << QString::number(a);
    return t.join(u',');
}
QList<int> Annees(const QString &Texte)
{
    QList<int> liste;
    // Without SkipEmptyParts an empty text would give one empty part, read as year 0.
    for (const QString &a : Texte.split(u',', Qt::SkipEmptyParts))
        liste << a.toInt();
    return liste;
}

// Every table of a database file with its row count, opened read-only by a
// session of its own; nothing when it cannot be read whole.
std::optional<std::vector<std::pair<std::string, std::int64_t>>> Comptes(const QString &Fichier,
                                                                          const QString &Motdepasse)
{
    try {
        TKLDDatabase base(nullptr, "KLDArchiveLue");
        // The tables below find this connection by its database name, which differs from the db
        // and dbImp of the main components, so counting does not disturb them.
        base.SetDatabaseName("dbArchiveLue");
        base.SetSessionName("Default");
        base.SetDatabaseFileName(Fichier.toStdString());
        base.SetSilentMode(true);
        base.SetReadOnly(true);
        if (!Motdepasse.isEmpty())
            base.SetPassword(Motdepasse.toStdString());
        base.Open();
        std::vector<std::pair<std::string, std::int64_t>> comptes;
        for (const std::string &nom : base.GetTablesList()) {
            TKLDTable t;
            t.SetSessionName("Default");
            t.SetDatabaseName("dbArchiveLue");
            t.SetTableName(nom);
            t.Open();
            comptes.emplace_back(nom, t.RecordCount());
        }
        // A file without tables counts as unreadable, so an empty database is not taken for a good
        // copy.
        if (comptes.empty())
            return std::nullopt;
        return comptes;
    } catch (const std::exception &) {
        // Callers get no reason for the failure: CopieSaine answers false, and Reprendre does not
        // count the copy as complete.
        return std::nullopt;
    }
}

// A copy with what a killed write or a killed deletion may have left beside
// it: a copy already gone is what was asked.
void SupprimerCopie(const QString &Chemin)
{
    const std::string fichier = Chemin.toStdString();
    TKLDDatabase base(nullptr, "KLDArchiveSupprimee");
    base.SetDatabaseName("dbArchiveSupprimee");
    base.SetSessionName("Default");
    base.SetDatabaseFileName(fichier);
    try {
        base.DeleteDatabase();
    } catch (const std::exception &) {
        // With the file still there the error goes on, which stops Defaire before its caller
        // removes the intention record; the cleanup can then be tried again.
        if (platform::FileExists(fichier))
            throw;
    }
}

// The steps at which the work under way changes, with the record's text of
// that work, in the steps' order.
const std::pair<EtapePartage, QString> kTravauxEnCours[] = {
    {EtapePartage::Intention, u"copie"_s},
    {EtapePartage::CopiesTriees, u"enregistrement"_s},
    {EtapePartage::Enregistree, u"dossier"_s},
};

// The last entry whose first step is reached wins, so the enum's order matters. CopiesTriees
// passes the tests for Intention and CopiesTriees but not for Enregistree, and gives
// "enregistrement".
QString TexteEtape(EtapePartage Etape)
{
    QString texte;
    for (const auto &[debut, travail] : kTravauxEnCours)
        if (Etape >= debut)
            texte = travail;
    return texte;
}

// Gives back the first step of the recorded work, not the exact step written. A missing or unknown
// text reads as Intention, the earliest.
EtapePartage EtapeDeTexte(const QString &Texte)
{
    for (const auto &[debut, travail] : kTravauxEnCours)
        if (Texte == travail)
            return debut;
    return EtapePartage::Intention;
}

const QString kAnomalie = u"Anomalie pendant la création du fichier d'archive\rVérifiez l'espace disque du "
                          u"périphérique de stockage ou sa connexion ..."_s;

} // namespace

// Makes the typed name usable in a file name: "a/b[1]" becomes "a-b-1-". Square brackets go too,
// as Creer sets the name between a pair of them in the register.
QString NomArchive(const QString &Saisie)
{
    QString nom = Saisie.trimmed();
    for (QChar c : u"/\\:*?\"<>[]|"_s)
        nom.replace(c, u'-');
    return nom;
}

// NomArchive leaves "." and ".." as they are, so they are refused here.
bool NomArchiveAdmis(const QString &Nom) { return !Nom.isEmpty() && Nom != u"."_s && Nom != u".."_s; }

QString FichierArchive(const QString &Nom, int IdSuivant)
{
    return Nom + TPrincipal::AddLeadingZeros(QString::number(IdSuivant), 4) + u".kld"_s;
}

QString FichierArchiveImp(const QString &Nom, int IdSuivant)
{
    // The IMPR ending keeps the print file's name different from the data file's for the same name
    // and id.
    return Nom + TPrincipal::AddLeadingZeros(QString::number(IdSuivant), 4) + u"IMPR.kld"_s;
}

// The chosen year itself is archived. Years 2021, 2019, 2020, 2019 with 2020 chosen give AArchiver
// 2019, 2020 and AGarder 2021. A choice at or after the last year leaves AGarder empty; one before
// the first leaves AArchiver empty.
TPartageAnnees PartagerAnnees(const QList<int> &Annees, int Choisie)
{
    TPartageAnnees p;
    QList<int> triees = Annees;
    std::sort(triees.begin(), triees.end());
    // unique drops only neighbouring duplicates, so the sort has to come first.
    triees.erase(std::unique(triees.begin(), triees.end()), triees.end());
    for (int a : triees)
        (a <= Choisie ? p.AArchiver : p.AGarder) << a;
    return p;
}

// Pairs each statement with the table it touches, as ExeSqlX takes both. One year gives 16
// statements: nine document tables, six lines tables and the address table. The year is compared
// as quoted text, and comes from an int, so it cannot break the quoting.
std::vector<std::pair<QString, QString>> SuppressionsAnnee(int Annee)
{
    const QString annee = QString::number(Annee);
    std::vector<std::pair<QString, QString>> s;
    for (std::size_t rang = 0; rang < TablesAnnee().size(); ++rang) {
        const TableAnnee &t = TablesAnnee()[rang];
        s.emplace_back(t.Entete, u"DELETE FROM "_s + t.Entete + u" WHERE TbDoc_DateAnnee = '"_s + annee + u"'"_s);
        if (!t.Lignes.isEmpty())
            s.emplace_back(t.Lignes, u"DELETE FROM "_s + t.Lignes + u" WHERE TbLg_Annee = '"_s + annee + u"'"_s);
        // Addresses are deleted once per year, along with the first document table.
        if (rang == 0)
            s.emplace_back(u"TbAdr"_s, u"DELETE FROM TbAdr WHERE TbAdr_Annee = '"_s + annee + u"'"_s);
    }
    return s;
}

QString SqlRegistreArchive(const TRegistreArchive &A)
{
    const QStringList colonnes{
        u"TbGlobArc_IdDoss"_s,         u"TbGlobArc_NomDoss"_s,         u"TbGlobArc_NomSte"_s,
        u"TbGlobArc_NomSteAbrg"_s,     u"TbGlobArc_NomFichierBase"_s,  u"TbGlobArc_NomFichierBaseArchive"_s,
        u"TbGlobArc_NomFichierBaseSvg"_s, u"TbGlobArc_NomFichierImpression"_s, u"TbGlobArc_RefDoss"_s,
        u"TbGlobArc_DateCreation"_s,   u"TbGlobArc_DateModif"_s,       u"TbGlobArc_DateLimA"_s,
        u"TbGlobArc_DateLimB"_s,       u"TbGlobArc_DateSTR"_s,         u"TbGlobArc_AnneeInst"_s,
        u"TbGlobArc_MoisInst"_s,       u"TbGlobArc_ActifY_N"_s,        u"TbGlobArc_VisibleY_N"_s,
        u"TbGlobArc_OptionY_N"_s,      u"TbGlobArc_CheminLoc"_s,       u"TbGlobArc_Commentaire"_s,
        u"TbGlobArc_LogoY_N"_s,        u"TbGlobArc_Logo_ID"_s,         u"TbGlobArc_Utilisateur"_s,
        u"TbGlobArc_UtilID"_s,         u"TbGlobArc_Mdp"_s,             u"TbGlobArc_CtrleOuvY_N"_s,
        u"TbGlobArc_Responsable"_s,    u"TbGlobArc_Utilisateur_Enr"_s, u"TbGlobArc_Mdp_Enr"_s,
        u"TbGlobArc_LimDtY_N"_s,       u"TbGlobArc_BloqueY_N"_s,       u"TbGlobArc_ModeleY_N"_s,
        u"TbGlobArc_EstUneArchiveY_N"_s, u"TbGlobArc_ArchivableY_N"_s, u"TbGlobArc_MultiUsrPrgY_N"_s,
        u"TbGlobArc_MultiUsrBddY_N"_s, u"TbGlobArc_Imprimante"_s,      u"TbGlobArc_ImprimanteID"_s,
        u"TbGlobArc_PresentationID"_s, u"TbGlobArc_SupprimableY_N"_s,  u"TbGlobArc_Version"_s,
        u"TbGlobArc_VersionB"_s,       u"TbGlobArc_DiversStr"_s};
    // Runs parallel to colonnes, index for index; a column that is not set below is inserted as an
    // empty text.
    QStringList valeurs(colonnes.size());
    // The column name must be one of colonnes, spelled the same: indexOf gives -1 for any other,
    // which is no valid index.
    auto mettre = [&](const QString &Colonne, const QString &Valeur) { valeurs[colonnes.indexOf(Colonne)] = Valeur; };
    mettre(u"TbGlobArc_NomDoss"_s, A.NomDossier);
    mettre(u"TbGlobArc_NomSte"_s, A.NomDossier);
    // Enregistree and Defaire look the archive up by this column, so it has to hold the bare file
    // name, without a folder.
    mettre(u"TbGlobArc_NomFichierBase"_s, A.FichierBase);
    mettre(u"TbGlobArc_NomFichierBaseArchive"_s, A.FichierBase);
    mettre(u"TbGlobArc_NomFichierImpression"_s, A.FichierImp);
    mettre(u"TbGlobArc_RefDoss"_s, A.RefDossier);
    for (const QString &yn : {u"TbGlobArc_ActifY_N"_s, u"TbGlobArc_VisibleY_N"_s, u"TbGlobArc_EstUneArchiveY_N"_s,
                              u"TbGlobArc_ArchivableY_N"_s})
        mettre(yn, u"Y"_s);
    QStringList cites;
    // Trimming does not alter the file names, since NomArchive has trimmed the start and the
    // extension closes the end; the equality test in Enregistree still matches.
    for (const QString &v : valeurs)
        cites << QuotedStr(v.trimmed());
    return u"INSERT INTO TbGlobArc ("_s + colonnes.join(u", "_s) + u") VALUES ("_s + cites.join(u", "_s) + u")"_s;
}

// One key=value per line, with years as "archiver=2019,2020". The closing "fin" line is what
// LireTexteIntention looks for to know that the record is whole.
QString TexteIntention(const TIntentionPartage &I)
{
    return u"nom="_s + I.Nom + u"\nfichier="_s + I.Fichier + u"\nfichierImp="_s + I.FichierImp + u"\narchiver="_s +
           Annees(I.AArchiver) + u"\ngarder="_s + Annees(I.AGarder) + u"\netape="_s + TexteEtape(I.Etape) +
           u"\nfin\n"_s;
}

std::optional<TIntentionPartage> LireTexteIntention(const QString &Texte)
{
    QHash<QString, QString> v;
    for (const QString &ligne : Texte.split(u'\n', Qt::SkipEmptyParts)) {
        // Only the first equals sign separates, so an archive named "a=b" is read back whole.
        const qsizetype egal = ligne.indexOf(u'=');
        // A line without an equals sign becomes a key with an empty value, which is how "fin" is
        // found.
        v.insert(egal < 0 ? ligne : ligne.left(egal), egal < 0 ? QString() : ligne.mid(egal + 1));
    }
    // A record cut short names no split.
    if (!v.contains(u"fin"_s) || v.value(u"fichier"_s).isEmpty() || v.value(u"fichierImp"_s).isEmpty())
        return std::nullopt;
    return TIntentionPartage{v.value(u"nom"_s),
                             v.value(u"fichier"_s),
                             v.value(u"fichierImp"_s),
                             Annees(v.value(u"archiver"_s)),
                             Annees(v.value(u"garder"_s)),
                             EtapeDeTexte(v.value(u"etape"_s))};
}

void InstallerArretPartage(TArretPartage A) { Arret() = std::move(A); }

// The StrFin texts end a folder's path; the StrMilieu ones are followed directly by a file name.
QString TPartageArchive::DossierArchives() const { return P.DossChemAppliLoc + P.StrFinDossBaseArc; }
QString TPartageArchive::DossierArchivesImp() const { return P.DossChemAppliLoc + P.StrFinDossBaseArcImp; }
QString TPartageArchive::CheminIntention() const
{
    // Named after the live data file, so each company file has one record, and a new split
    // overwrites the record of the last.
    return P.DossChemAppliLoc + P.StrMilieuDossBaseTrv + P.NomBaseDt + u".partage"_s;
}

void TPartageArchive::Remarque(const QString &Texte, const QString &Titre)
{
    P.TskMessageBox(0, QString(), QString(), Texte, Titre, 64);
}

bool TPartageArchive::Copier(const QString &De, const QString &Vers)
{
    return platform::CopyToNewFile(De.toStdString(), Vers.toStdString());
}

// Compares sizes first, as that needs no opening, then the table names and row counts. The
// contents of the rows are not compared.
bool TPartageArchive::CopieSaine(const QString &Source, const QString &Copie, const QString &Motdepasse)
{
    if (QFileInfo(Source).size() != QFileInfo(Copie).size())
        return false;
    const auto source = Comptes(Source, Motdepasse);
    // The source is tested by itself because two unreadable files would both give nullopt and
    // compare equal.
    return source && source == Comptes(Copie, Motdepasse);
}

// Moves one of the two shared components to another file. The database name stays db or dbImp
// whatever the file, so code that works by name follows the move. Datasets closed here are not
// reopened.
void TPartageArchive::Pointer(bool Impression, const QString &Chemin)
{
    TKLDDatabase &base = Impression ? *P.KLDDatabase2 : *P.KLDDatabase1;
    base.CloseDataSets();
    base.Close();
    // Deletions follow on both the copy and the live base, so a read-only mode left on the
    // component is cleared while it is closed.
    base.SetReadOnly(false);
    base.SetDatabaseFileName(Chemin.toStdString());
    base.SetDatabaseName(Impression ? "dbImp" : "db");
    base.Open();
}

// Acts on the file KLDDatabase1 has open at the time. Creer calls it with the data copy open, to
// remove the years that stay live; one transaction covers all the years.
void TPartageArchive::Supprimer(const QList<int> &Annees)
{
    TKLDTransactionGuard transaction(*P.KLDDatabase1);
    for (int annee : Annees)
        for (const auto &[table, sql] : SuppressionsAnnee(annee))
            P.ExeSqlX(table, sql);
    transaction.Commit();
}

// Deletes the archived years from the live base, so KLDDatabase1 must be back on the live file.
// The note naming the archive and the deletions share one transaction: the note is there only if
// the deletions are too.
void TPartageArchive::ViderDossier(const TIntentionPartage &I)
{
    TKLDTransactionGuard transaction(*P.KLDDatabase1);
    // Already done by an earlier run: returning here makes a second call from Reprendre harmless.
    if (NumerosArchivesNotes(P, I.Fichier))
        return;
    // Written while the documents of the archived years are still in the base.
    NoterNumerosArchives(P, I.Fichier);
    for (int annee : I.AArchiver)
        for (const auto &[table, sql] : SuppressionsAnnee(annee))
            P.ExeSqlX(table, sql);
    transaction.Commit();
}

bool TPartageArchive::EcrireIntention(const TIntentionPartage &I)
{
    // Written beside, flushed, then renamed over: a kill leaves the old
    // record or the new one, never half of one.
    const QString chemin = CheminIntention();
    // In the same folder as the record, so the rename does not have to cross volumes. One left by
    // a kill is deleted by Reprendre.
    const QString provisoire = chemin + u".tmp"_s;
    const QByteArray texte = TexteIntention(I).toUtf8();
    {
        // The inner block ends the handle's life before the file is renamed.
        const platform::FileHandle f = platform::CreateFile(provisoire.toStdString());
        if (!f.Valid() || platform::WriteAt(f, texte.constData(), texte.size(), 0) != texte.size() ||
            !platform::FlushFile(f))
            return false;
    }
    if (!platform::RenameFile(provisoire.toStdString(), chemin.toStdString()))
        return false;
    // The rename changes the folder, so the folder is flushed as well as the file.
    platform::FlushFolder((P.DossChemAppliLoc + P.StrFinDossBaseTrv).toStdString());
    return true;
}

// Ends a split for good: without the record Reprendre has nothing to settle. It must therefore
// follow either the commit of ViderDossier or a Defaire that went through.
void TPartageArchive::SupprimerIntention()
{
    platform::DeleteFile(CheminIntention());
    platform::FlushFolder((P.DossChemAppliLoc + P.StrFinDossBaseTrv).toStdString());
}

// A row naming either of the two files is enough, and any answer other than "0" counts as
// registered.
bool TPartageArchive::Enregistree(const QString &Fichier, const QString &FichierImp)
{
    return P.InterroXG(u"SELECT COUNT(*) FROM TbGlobArc WHERE TbGlobArc_NomFichierBase = "_s + QuotedStr(Fichier) +
                       u" OR TbGlobArc_NomFichierImpression = "_s + QuotedStr(FichierImp))
               .trimmed() != u"0"_s;
}

// Must not run once ViderDossier has committed, as the copy then holds the only archived
// documents. It can be repeated after a stop: a missing row is skipped and a missing copy
// accepted. The row goes before the files, so that a stop in between leaves no row naming a
// deleted archive.
void TPartageArchive::Defaire(const TIntentionPartage &I)
{
    if (Enregistree(I.Fichier, I.FichierImp))
        ExeSqlGlob(u"DELETE FROM TbGlobArc WHERE TbGlobArc_NomFichierBase = "_s + QuotedStr(I.Fichier));
    SupprimerCopie(P.DossChemAppliLoc + P.StrMilieuDossBaseArc + I.Fichier);
    SupprimerCopie(P.DossChemAppliLoc + P.StrMilieuDossBaseArcImp + I.FichierImp);
    // Flushed before the caller removes the record, so that the record does not disappear from
    // disk ahead of the copies.
    platform::FlushFolder(DossierArchives().toStdString());
    platform::FlushFolder(DossierArchivesImp().toStdString());
}

void TPartageArchive::MettreDeCote(const QString &Chemin)
{
    const QString nom = QFileInfo(Chemin).fileName();
    QString cible = P.DossChemAppliLoc + P.StrMilieuDossBaseTrv + nom;
    // Looks for a free name: if x.kld is taken it tries 1-x.kld, then 2-x.kld, the number always
    // going before the original name.
    for (int n = 1; platform::FileExists(cible); ++n)
        cible = P.DossChemAppliLoc + P.StrMilieuDossBaseTrv + QString::number(n) + u"-"_s + nom;
    platform::RenameFile(Chemin.toStdString(), cible.toStdString());
}

// Settles a split that was cut off, with the live base open. It decides by what is found in the
// base, the register and the archive folders, not by the recorded step. A stop before the register
// row leads to an undo; a stop after it leads to completion if both copies can be read.
void TPartageArchive::Reprendre()
{
    // A provisional file still here was never renamed into place, so it does not count as a
    // record.
    platform::DeleteFile(CheminIntention() + u".tmp"_s);
    QFile f(CheminIntention());
    if (!f.open(QIODevice::ReadOnly))
        return;
    const std::optional<TIntentionPartage> lue = LireTexteIntention(QString::fromUtf8(f.readAll()));
    f.close();
    if (!lue) {
        SupprimerIntention();
        return;
    }
    const TIntentionPartage &I = *lue;
    const QString copie = P.DossChemAppliLoc + P.StrMilieuDossBaseArc + I.Fichier;
    const QString copieImp = P.DossChemAppliLoc + P.StrMilieuDossBaseArcImp + I.FichierImp;
    // Once the live base carries the note, its archived years are gone and the split can only go
    // forward.
    const bool dossierVide = NumerosArchivesNotes(P, I.Fichier);
    // The register row is written after the copy has been sorted, so a row together with two
    // readable files means the archive is ready and only the live deletions remain.
    const bool complete = dossierVide || (Enregistree(I.Fichier, I.FichierImp) && Comptes(copie, QString()) &&
                                          Comptes(copieImp, P.MdpBddImp()));
    if (complete) {
        // Does nothing when the note is already there; what is left is to drop the record and tell
        // the user.
        ViderDossier(I);
        SupprimerIntention();
        Remarque(u"La création de l'archive « "_s + I.Nom + u" » avait été interrompue : elle a été terminée.\r"
                 u"Les documents des années "_s + Annees(I.AArchiver).replace(u',', u", "_s) +
                     u" sont dans l'archive et ne sont plus dans ce dossier."_s,
                 u"REMARQUE IMPORTANTE..."_s);
    } else {
        Defaire(I);
        // Not reached if Defaire throws, so the record stays for another try.
        SupprimerIntention();
        Remarque(u"La création de l'archive « "_s + I.Nom + u" » avait été interrompue : elle a été annulée.\r"
                 u"Ce dossier garde tous ses documents ; l'archivage peut être recommencé."_s,
                 u"REMARQUE IMPORTANTE..."_s);
    }
}

// Refusals come before any copy is made, and leave the live documents alone apart from what
// Reprendre settles. From the try block on, a standard exception points the components back at the
// live files and gives Anomalie.
TPartageArchive::Issue TPartageArchive::Creer(const QString &Saisie, const QString &AnneeChoisie,
                                              const QList<int> &Annees)
{
    // This id becomes the archive's RefDossier in the register, so a company without one cannot be
    // split.
    if (P.IdLgnGlobBddPpal.trimmed().isEmpty()) {
        ui::ShowMessage(u"Opération impossible sur un fichier venant d'être crée. Merci de fermer et relancer le "
                        u"programme, puis de renouveler l'opération."_s);
        return Issue::Refusee;
    }
    const QString nom = NomArchive(Saisie);
    if (nom.isEmpty()) {
        Remarque(u"Il faut indiquer un nom d'archive."_s);
        return Issue::Refusee;
    }
    if (!NomArchiveAdmis(nom)) {
        Remarque(u"Ce nom ne peut pas être donné à une archive.\rModifiez le nom d'archive saisi."_s);
        return Issue::Refusee;
    }
    const QString cheminBase = P.DossChemAppliLoc + P.StrMilieuDossBaseDt + P.NomBaseDt;
    const QString cheminImp = P.DossChemAppliLoc + P.StrMilieuDossBaseImp + P.NomBaseImp;
    if (!platform::FolderExists(P.DossChemAppliLoc + P.StrFinDossBaseDt)) {
        Remarque(u"Le dossier contenant la base de données est absent.\rIl faut relancer le programme ou remettre le "
                 u"programme dans son dossier d'origine.\rVérifiez aussi les connexions"_s);
        return Issue::Refusee;
    }
    // Made before Reprendre and EcrireIntention, which work in the first of these folders.
    for (const QString &dossier : {P.StrFinDossBaseTrv, P.StrFinDossBaseArc, P.StrFinDossBaseArcImp})
        if (!platform::CreateFolder(P.DossChemAppliLoc + dossier)) {
            ui::ShowMessage(u"Vavazevu vu vovarov - Impossible de créer le répertoire de la base de données"_s);
            return Issue::Refusee;
        }
    // A split left under way is settled before another starts.
    Reprendre();
    // Asked for after Reprendre, which may have removed a register row; the id is part of both
    // file names.
    const int idSuivant = IdNouveauDossier();
    const QString fichier = FichierArchive(nom, idSuivant);
    const QString fichierImp = FichierArchiveImp(nom, idSuivant);
    const QString copie = P.DossChemAppliLoc + P.StrMilieuDossBaseArc + fichier;
    const QString copieImp = P.DossChemAppliLoc + P.StrMilieuDossBaseArcImp + fichierImp;
    // A registered archive holds its name: nothing is copied over a file. A
    // file that no register row names (left by a restore of an older
    // register) is moved aside and keeps its content.
    if (Enregistree(fichier, fichierImp) ||
        platform::FileExists(P.DossChemAppliLoc + P.StrMilieuDossBaseDt + nom + u".kld"_s)) {
        Remarque(u"Ce nom est déjà utilisé pour une archive ou un élement empêche l'utilisation de ce nom.\rIl ne peut "
                 u"y avoir deux archives portant le même nom.\rModifiez le nom d'archive saisi."_s);
        return Issue::Refusee;
    }
    bool okAnnee = false;
    const int choisie = AnneeChoisie.trimmed().toInt(&okAnnee);
    if (!okAnnee) {
        Remarque(u"Choisir une année pour les archives.\rL'année de sélection pour l'archivage n'est pas valide."_s);
        return Issue::Refusee;
    }
    // Comes after the last refusal, so a request that is turned down moves no file.
    for (const QString &orpheline : {copie, copieImp})
        if (platform::FileExists(orpheline))
            MettreDeCote(orpheline);
    const TPartageAnnees annees = PartagerAnnees(Annees, choisie);
    P.StrAttenteNomArchive = fichier;
    // Both lists of years are kept in the record, so Reprendre can finish without the user's
    // choice.
    TIntentionPartage intention{nom, fichier, fichierImp, annees.AArchiver, annees.AGarder, EtapePartage::Intention};

    // Tells the catch block whether the register row was inserted.
    bool enregistree = false;
    try {
        // Made before the copies, so that an archive can be split again.
        CreerTableNumerosArchives(P);
        if (!EcrireIntention(intention))
            throw std::runtime_error("intention");
        Etape(EtapePartage::Intention);
        // Both live bases are closed before copying, so that the files do not change under the
        // copy through these connections.
        P.KLDDatabase1->CloseDataSets();
        P.KLDDatabase1->Close();
        P.KLDDatabase2->CloseDataSets();
        P.KLDDatabase2->Close();
        if (!Copier(cheminBase, copie))
            throw std::runtime_error("copie");
        Etape(EtapePartage::CopieBase);
        if (!Copier(cheminImp, copieImp))
            throw std::runtime_error("copie");
        platform::FlushFolder(DossierArchives().toStdString());
        platform::FlushFolder(DossierArchivesImp().toStdString());
        Etape(EtapePartage::CopieImp);
        // Checked before anything is deleted anywhere, while the live files are still whole.
        if (!CopieSaine(cheminBase, copie, QString()) || !CopieSaine(cheminImp, copieImp, P.MdpBddImp()))
            throw std::runtime_error("copie");

        // From here to the return below, db is the archive copy. With years 2019 to 2021 and 2020
        // chosen, 2021 is deleted from the copy here, and 2019 and 2020 from the live base later.
        Pointer(false, copie);
        Pointer(true, copieImp);
        Supprimer(annees.AGarder);
        Pointer(false, cheminBase);
        Pointer(true, cheminImp);
        // ViderDossier deletes through KLDDatabase1: were it still on the copy, the archived years
        // would be lost from the archive itself.
        if (P.KLDDatabase1->DatabaseFileName() != cheminBase.toStdString() ||
            P.KLDDatabase2->DatabaseFileName() != cheminImp.toStdString() || !P.KLDDatabase1->Connected())
            throw std::runtime_error("reconnexion");
        P.CheminCompletBddPpal = cheminBase;
        P.CheminCompletBddPpalIMPR = cheminImp;
        Etape(EtapePartage::CopiesTriees);

        intention.Etape = EtapePartage::CopiesTriees;
        if (!EcrireIntention(intention))
            throw std::runtime_error("intention");
        // A company "Atelier" and an archive "Ventes" are registered as "Atelier[Ventes]". Once
        // this row exists, Reprendre finishes the split instead of undoing it.
        ExeSqlGlob(SqlRegistreArchive(
            {P.NomDuDossierOuvert + u"["_s + nom + u"]"_s, fichier, fichierImp, P.IdLgnGlobBddPpal}));
        enregistree = true;
        Etape(EtapePartage::Enregistree);

        intention.Etape = EtapePartage::Enregistree;
        if (!EcrireIntention(intention))
            throw std::runtime_error("intention");
        // Last of the deletions, made when the archive is checked, sorted and registered. After
        // its commit the split is no longer undone.
        ViderDossier(intention);
        Etape(EtapePartage::DossierVide);
        SupprimerIntention();
        return Issue::Faite;
    } catch (const std::exception &) {
        // The live files are the components' again, whatever step failed;
        // a split whose live part was not committed is undone whole.
        try {
            // The failure may have come while the components were on the copies, and the note has
            // to be looked for in the live base.
            Pointer(false, cheminBase);
            Pointer(true, cheminImp);
        } catch (const std::exception &) {
            // If the live files cannot be reopened, both components are closed rather than left on
            // an archive copy.
            P.KLDDatabase1->Close();
            P.KLDDatabase2->Close();
        }
        try {
            // Undone if the row was not inserted or the live base has no note. With the note
            // present, the archive and the record both stay, and Reprendre completes the split
            // later.
            if (!enregistree || !NumerosArchivesNotes(P, fichier)) {
                Defaire(intention);
                SupprimerIntention();
            }
        } catch (const std::exception &) {
            // The record stays: the next opening settles the split.
        }
        P.TskMessageDlgEr(0, u"Erreur..."_s, QString(), kAnomalie, ui::MsgDlgType::Error, {}, 0);
        return Issue::Anomalie;
    }
}
