#include "tools/archives/year_archive.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "app/company/frm_lw_chx_doss.h"
#include "app/core/sql_text.h"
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
    QString Entete, Lignes;
};
const std::vector<TableAnnee> &TablesAnnee()
{
    static const std::vector<TableAnnee> tables{
        {u"TbFre"_s, u"TbLgFr"_s},   {u"TbDev"_s, u"TbLgDev"_s},       {u"TbBdl"_s, u"TbLgBdl"_s},
        {u"TbBdc"_s, u"TbLgBdC"_s},  {u"TbAchat"_s, u"TbLgAchat"_s},   {u"TbReappro"_s, u"TbLgReappro"_s},
        {u"TbTvaVteRepart"_s, {}},   {u"TbTvaVteRepartDV"_s, {}},      {u"TbTvaVteRepartBL"_s, {}},
    };
    return tables;
}

const QString kAnomalie = u"Anomalie pendant la création du fichier d'archive\rVérifiez l'espace disque du "
                          u"périphérique de stockage ou sa connexion ..."_s;

} // namespace

QString NomArchive(const QString &Saisie)
{
    QString nom = Saisie.trimmed();
    for (QChar c : u"/\\:*?\"<>[]|"_s)
        nom.replace(c, u'-');
    return nom;
}

bool NomArchiveAdmis(const QString &Nom) { return !Nom.isEmpty() && Nom != u"."_s && Nom != u".."_s; }

QString FichierArchive(const QString &Nom, int IdSuivant)
{
    return Nom + TPrincipal::AddLeadingZeros(QString::number(IdSuivant), 4) + u".kld"_s;
}

QString FichierArchiveImp(const QString &Nom, int IdSuivant)
{
    return Nom + TPrincipal::AddLeadingZeros(QString::number(IdSuivant), 4) + u"IMPR.kld"_s;
}

TPartageAnnees PartagerAnnees(const QList<int> &Annees, int Choisie)
{
    TPartageAnnees p;
    QList<int> triees = Annees;
    std::sort(triees.begin(), triees.end());
    triees.erase(std::unique(triees.begin(), triees.end()), triees.end());
    for (int a : triees)
        (a <= Choisie ? p.AArchiver : p.AGarder) << a;
    return p;
}

std::vector<std::pair<QString, QString>> SuppressionsAnnee(int Annee)
{
    const QString annee = QString::number(Annee);
    std::vector<std::pair<QString, QString>> s;
    for (std::size_t rang = 0; rang < TablesAnnee().size(); ++rang) {
        const TableAnnee &t = TablesAnnee()[rang];
        s.emplace_back(t.Entete, u"DELETE FROM "_s + t.Entete + u" WHERE TbDoc_DateAnnee = '"_s + annee + u"'"_s);
        if (!t.Lignes.isEmpty())
            s.emplace_back(t.Lignes, u"DELETE FROM "_s + t.Lignes + u" WHERE TbLg_Annee = '"_s + annee + u"'"_s);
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
    QStringList valeurs(colonnes.size());
    auto mettre = [&](const QString &Colonne, const QString &Valeur) { valeurs[colonnes.indexOf(Colonne)] = Valeur; };
    mettre(u"TbGlobArc_NomDoss"_s, A.NomDossier);
    mettre(u"TbGlobArc_NomSte"_s, A.NomDossier);
    mettre(u"TbGlobArc_NomFichierBase"_s, A.FichierBase);
    mettre(u"TbGlobArc_NomFichierBaseArchive"_s, A.FichierBase);
    mettre(u"TbGlobArc_NomFichierImpression"_s, A.FichierImp);
    mettre(u"TbGlobArc_RefDoss"_s, A.RefDossier);
    for (const QString &yn : {u"TbGlobArc_ActifY_N"_s, u"TbGlobArc_VisibleY_N"_s, u"TbGlobArc_EstUneArchiveY_N"_s,
                              u"TbGlobArc_ArchivableY_N"_s})
        mettre(yn, u"Y"_s);
    QStringList cites;
    for (const QString &v : valeurs)
        cites << QuotedStr(v.trimmed());
    return u"INSERT INTO TbGlobArc ("_s + colonnes.join(u", "_s) + u") VALUES ("_s + cites.join(u", "_s) + u")"_s;
}

QString TPartageArchive::DossierArchives() const { return P.DossChemAppliLoc + P.StrFinDossBaseArc; }
QString TPartageArchive::DossierArchivesImp() const { return P.DossChemAppliLoc + P.StrFinDossBaseArcImp; }

void TPartageArchive::Remarque(const QString &Texte)
{
    P.TskMessageBox(0, QString(), QString(), Texte, u"Remarque..."_s, 64);
}

bool TPartageArchive::Copier(const QString &De, const QString &Vers)
{
    return platform::CopyToNewFile(De.toStdString(), Vers.toStdString());
}

bool TPartageArchive::CopieSaine(const QString &Source, const QString &Copie, const QString &Motdepasse)
{
    if (QFileInfo(Source).size() != QFileInfo(Copie).size())
        return false;
    try {
        auto ouvrir = [&](TKLDDatabase &Base, const QString &Fichier) {
            Base.SetSessionName("Default");
            Base.SetDatabaseFileName(Fichier.toStdString());
            Base.SetSilentMode(true);
            Base.SetReadOnly(true);
            if (!Motdepasse.isEmpty())
                Base.SetPassword(Motdepasse.toStdString());
            Base.Open();
        };
        TKLDDatabase source(nullptr, "KLDArchiveSource"), copie(nullptr, "KLDArchiveCopie");
        source.SetDatabaseName("dbArchiveSource");
        copie.SetDatabaseName("dbArchiveCopie");
        ouvrir(source, Source);
        ouvrir(copie, Copie);
        const std::vector<std::string> tables = source.GetTablesList();
        if (tables.empty() || copie.GetTablesList() != tables)
            return false;
        for (const std::string &nom : tables) {
            auto compte = [&nom](const char *Base) {
                TKLDTable t;
                t.SetSessionName("Default");
                t.SetDatabaseName(Base);
                t.SetTableName(nom);
                t.Open();
                return t.RecordCount();
            };
            if (compte("dbArchiveSource") != compte("dbArchiveCopie"))
                return false;
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TPartageArchive::Pointer(bool Impression, const QString &Chemin)
{
    TKLDDatabase &base = Impression ? *P.KLDDatabase2 : *P.KLDDatabase1;
    base.CloseDataSets();
    base.Close();
    base.SetReadOnly(false);
    base.SetDatabaseFileName(Chemin.toStdString());
    base.SetDatabaseName(Impression ? "dbImp" : "db");
    base.Open();
}

void TPartageArchive::Supprimer(const QList<int> &Annees)
{
    TKLDTransactionGuard transaction(*P.KLDDatabase1);
    for (int annee : Annees)
        for (const auto &[table, sql] : SuppressionsAnnee(annee))
            P.ExeSqlX(table, sql);
    transaction.Commit();
}

TPartageArchive::Issue TPartageArchive::Creer(const QString &Saisie, const QString &AnneeChoisie,
                                              const QList<int> &Annees)
{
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
    const int idSuivant = TFrmLwChxDoss::IdNouveauDossier();
    const QString fichier = FichierArchive(nom, idSuivant);
    const QString fichierImp = FichierArchiveImp(nom, idSuivant);
    const QString copie = P.DossChemAppliLoc + P.StrMilieuDossBaseArc + fichier;
    const QString copieImp = P.DossChemAppliLoc + P.StrMilieuDossBaseArcImp + fichierImp;
    // Either copy already there means the name is taken: nothing is copied
    // over a file, and no split works on a file it did not make.
    if (platform::FileExists(copie) || platform::FileExists(copieImp) ||
        platform::FileExists(P.DossChemAppliLoc + P.StrMilieuDossBaseDt + nom + u".kld"_s)) {
        Remarque(u"Ce nom est déjà utilisé pour une archive ou un élement empêche l'utilisation de ce nom.\rIl ne peut "
                 u"y avoir deux archives portant le même nom.\rModifiez le nom d'archive saisi."_s);
        return Issue::Refusee;
    }
    for (const QString &dossier : {P.StrFinDossBaseTrv, P.StrFinDossBaseArc, P.StrFinDossBaseArcImp})
        if (!platform::CreateFolder(P.DossChemAppliLoc + dossier)) {
            ui::ShowMessage(u"Vavazevu vu vovarov - Impossible de créer le répertoire de la base de données"_s);
            return Issue::Refusee;
        }
    bool okAnnee = false;
    const int choisie = AnneeChoisie.trimmed().toInt(&okAnnee);
    if (!okAnnee) {
        Remarque(u"Choisir une année pour les archives.\rL'année de sélection pour l'archivage n'est pas valide."_s);
        return Issue::Refusee;
    }
    const TPartageAnnees annees = PartagerAnnees(Annees, choisie);
    P.StrAttenteNomArchive = fichier;

    bool enregistree = false;
    try {
        P.KLDDatabase1->CloseDataSets();
        P.KLDDatabase1->Close();
        P.KLDDatabase2->CloseDataSets();
        P.KLDDatabase2->Close();
        if (!Copier(cheminBase, copie) || !Copier(cheminImp, copieImp) ||
            !CopieSaine(cheminBase, copie, QString()) || !CopieSaine(cheminImp, copieImp, P.MdpBddImp()))
            throw std::runtime_error("copie");

        Pointer(false, copie);
        Pointer(true, copieImp);
        Supprimer(annees.AGarder);

        TFrmLwChxDoss::ExeSqlGlob(SqlRegistreArchive({P.NomDuDossierOuvert + u"["_s + nom + u"]"_s, fichier,
                                                      fichierImp, P.IdLgnGlobBddPpal}));
        enregistree = true;

        Pointer(false, cheminBase);
        Pointer(true, cheminImp);
        if (P.KLDDatabase1->DatabaseFileName() != cheminBase.toStdString() ||
            P.KLDDatabase2->DatabaseFileName() != cheminImp.toStdString() || !P.KLDDatabase1->Connected())
            throw std::runtime_error("reconnexion");
        P.CheminCompletBddPpal = cheminBase;
        P.CheminCompletBddPpalIMPR = cheminImp;
        Supprimer(annees.AArchiver);
        return Issue::Faite;
    } catch (const std::exception &) {
        // The live files are the components' again, whatever step failed; the
        // copies of an archive that was never registered go.
        try {
            Pointer(false, cheminBase);
            Pointer(true, cheminImp);
        } catch (const std::exception &) {
            P.KLDDatabase1->Close();
            P.KLDDatabase2->Close();
        }
        if (!enregistree) {
            platform::DeleteFile(copie);
            platform::DeleteFile(copieImp);
        }
        P.TskMessageDlgEr(0, u"Erreur..."_s, QString(), kAnomalie, ui::MsgDlgType::Error, {}, 0);
        return Issue::Anomalie;
    }
}
