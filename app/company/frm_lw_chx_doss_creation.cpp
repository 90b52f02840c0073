// Creating a company file from the company settings form: its two database
// files, the settings row of its database, its register row and its
// protection row in the global database, then the per-company registry values
// under its own key.
//
// Nothing of a new company file is left half made. The files come first and
// are removed again when anything after them fails; the settings row is
// committed in the new database before the two rows of the global database go
// in, together, in one transaction. Only then does the main window take the
// new company as its own; until then it keeps the company it had open.

#include <QStringList>
#include <stdexcept>

#include "app/company/frm_chx_doss.h"
#include "app/company/frm_lw_chx_doss.h"
#include "app/company/global_register.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "app/core/values/sql_text.h"
#include "db/access/database.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/folders/folders.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A database file and the journals the engine keeps beside it.
void SupprimerBase(const QString &Chemin)
{
    for (const QString &suffixe : {QString(), u"-journal"_s, u"-space-journal"_s})
        platform::DeleteFile(Chemin + suffixe);
}

} // namespace

QString TFrmLwChxDoss::NomFichBddACreer(const QString &DivStr)
{
    try {
        const QString nom = (DivStr.isEmpty() ? u"RirOzAdov"_s : DivStr) +
                            TPrincipal::AddLeadingZeros(QString::number(IdNouveauDossier()), 4) + u".kld"_s;
        if (!DivStr.isEmpty()) {
            NomFichSvg = nom;
            Principal->StrAttenteNomArchive = nom;
        }
        return nom;
    } catch (const std::exception &) {
        ui::ShowMessage(u"bloque nommage nv doss fich"_s);
        return {};
    }
}

QString TFrmLwChxDoss::NomFichImpACreer(const QString &DivStr)
{
    try {
        return (DivStr.isEmpty() ? u"BaseImpr"_s : DivStr) +
               TPrincipal::AddLeadingZeros(QString::number(IdNouveauDossier()), 4) + u".kld"_s;
    } catch (const std::exception &) {
        ui::ShowMessage(u"bloque nommage nv doss fich"_s);
        return {};
    }
}

void TFrmLwChxDoss::CreationDossier()
{
    TPrincipal &p = *Principal;
    // One id for everything the new company file is known by: its register
    // row, its file names, its protection row and its registry key.
    IntValMaxDs = IdNouveauDossier();
    IdMaxListeDossier = QString::number(IntValMaxDs);
    const QString id = IdMaxListeDossier;
    NomBaseInsert = NomFichBddACreer(QString());
    const QString nomImp = NomFichImpACreer(QString());
    if (NomBaseInsert.isEmpty() || nomImp.isEmpty()) {
        DdeFermFrmAbortValidDoss = u"ok"_s;
        return;
    }
    const QString chemin = p.DossChemAppliLoc + p.StrMilieuDossBaseDt + NomBaseInsert;
    const QString cheminImp = p.DossChemAppliLoc + p.StrMilieuDossBaseImp + nomImp;
    // A file already there belongs to no registered company: it is neither
    // taken over nor removed.
    for (const auto &[c, nom] : {std::pair{chemin, NomBaseInsert}, std::pair{cheminImp, nomImp}})
        if (platform::FileExists(c)) {
            Info(u"Le fichier "_s + nom + u" existe déjà : création du dossier impossible.\r"_s);
            DdeFermFrmAbortValidDoss = u"ok"_s;
            return;
        }

    const QString dossier = X(u"XQST_Glob_NomDoss"_s)->Text().trimmed();
    const QString societe = X(u"XQST_Doss_Nom"_s)->Text().trimmed();
    QStringList noms = {u"TbGlob_IdDoss"_s, u"TbGlob_NomDoss"_s, u"TbGlob_NomSte"_s, u"TbGlob_NomSteAbrg"_s,
                        u"TbGlob_NomFichierBase"_s, u"TbGlob_NomFichierBaseArchive"_s, u"TbGlob_NomFichierBaseSvg"_s,
                        u"TbGlob_NomFichierImpression"_s};
    QStringList valeurs = {id, dossier, societe, {}, NomBaseInsert, {}, {}, nomImp};
    for (const auto &[colonne, valeur] : ColonnesGlobFixes())
        if (colonne != u"NomSteAbrg"_s) {
            noms << u"TbGlob_"_s + colonne;
            valeurs << valeur;
        }
    noms << u"TbGlob_DossRefExt"_s;
    valeurs << X(u"XQST_Doss_RefExtDoss"_s)->Text().trimmed();
    for (QString &v : valeurs)
        v = QuotedStr(v);
    const QString sqlGlob = u"INSERT INTO TbGlob ("_s + noms.join(u", "_s) + u") VALUES ("_s + valeurs.join(u","_s) +
                            u")"_s;
    const QString sqlProtection =
        u"INSERT INTO ParamBATB ( ParamBAID, ParamBAIDSTE, ParamBAKOA, ParamBAVAL  ) VALUES ( "_s + QuotedStr({}) +
        u","_s + QuotedStr(id) + u","_s + u"'OuvLim'"_s + u","_s + u"'N'"_s + u")"_s;

    // What the main window had open, given back if the creation fails.
    const QString ancienneBase = p.NomBaseDt, ancienneImp = p.NomBaseImp;
    const std::string ancienFichier = p.KLDDatabase1->DatabaseFileName();
    const std::string ancienFichierImp = p.KLDDatabase2->DatabaseFileName();
    bool fichiersCrees = false;
    const auto annuler = [&] {
        try {
            p.qQuery->Close();
            p.KLDDatabase1->Close();
            p.KLDDatabase2->Close();
        } catch (const std::exception &) {
            // The failure that got us here is the one reported.
        }
        if (fichiersCrees) {
            SupprimerBase(chemin);
            SupprimerBase(cheminImp);
        }
        p.NomBaseDt = ancienneBase;
        p.NomBaseImp = ancienneImp;
        p.KLDDatabase1->SetDatabaseFileName(ancienFichier);
        p.KLDDatabase2->SetDatabaseFileName(ancienFichierImp);
        // A consulted archive stays read-only.
        p.KLDDatabase1->SetReadOnly(p.ConsultArchiveYN == u"Y"_s);
        p.KLDDatabase2->SetReadOnly(p.ConsultArchiveYN == u"Y"_s);
        DdeFermFrmAbortValidDoss = u"ok"_s;
        Info(u"La création du dossier n'a pas abouti : rien n'en a été conservé.\r"_s);
    };

    const auto registre = ParamPourEcriture();
    try {
        p.NomBaseDt = NomBaseInsert;
        p.NomBaseImp = nomImp;
        p.KLDDatabase1->Close();
        p.KLDDatabase1->SetReadOnly(false);
        p.KLDDatabase1->SetDatabaseFileName(chemin.toStdString());
        p.KLDDatabase1->SetDatabaseName("db");
        p.KLDDatabase2->Close();
        p.KLDDatabase2->SetReadOnly(false);
        p.KLDDatabase2->SetDatabaseFileName(cheminImp.toStdString());
        p.KLDDatabase2->SetDatabaseName("dbImp");
        fichiersCrees = true;
        p.CreationBddDt();
        p.CreationBddImp();
        // Either step reports its own failure and leaves no file behind.
        if (!platform::FileExists(chemin) || !platform::FileExists(cheminImp))
            throw std::runtime_error("fichiers du dossier");
        {
            TKLDTransactionGuard dossierTx(Connectee(*p.KLDDatabase1));
            p.ExeSqlX(u"TbDoss"_s, SqlInsertTbDoss());
            dossierTx.Commit();
        }
        {
            TKLDTransactionGuard globTx(Connectee(*p.KLDDatabase3));
            ExeSqlGlob(sqlGlob);
            ExeSqlGlob(sqlProtection);
            globTx.Commit();
        }
    } catch (...) {
        annuler();
        ui::Abort();
    }

    // The new company file is complete: the main window works on it.
    p.CheminCompletBddPpal = chemin;
    p.CheminCompletBddPpalIMPR = cheminImp;
    p.ConsultArchiveYN.clear();
    p.IdLgnGlobBddPpal = id;
    p.IdLgnGlobBddPpalRegistre = id;
    p.NomEtExtFichierBddOuvert = NomBaseInsert;
    p.NomDuDossierOuvert = dossier;
    p.NomDeLaSocieteOuverte = societe;
    p.OK_BLOQ_SAIMODFRES_YN = X(u"XQST_Doss_EdtNowActiv"_s)->Text().trimmed().isEmpty() ? u"N"_s : u"Y"_s;
    p.SetCaption(u"Quivane  --  ["_s + dossier + u"]"_s);
    p.MajNgTabul(QString());
    for (const auto &[nom, valeur] : registre)
        EcritRegistreDoss(nom, valeur);

    // The program keeps a hidden chooser for the whole run: only one on the
    // screen means the creation was started from it.
    if (FrmChxDoss && FrmChxDoss->isVisible()) {
        FrmChxDoss->ChargtLwDoss();
        if (FrmChxDoss->VPblOuvertureParMnPplBascltYN == u"Y"_s)
            FrmChxDoss->VPblNvApresBascultParMnPrBlocBntAbandonYN = u"Y"_s;
        InfoFinCreaParPpa.clear();
    } else {
        TFrmChxDoss::EtapesOuvertureDossier(this, id);
        InfoFinCreaParPpa = u"Ce dossier va maintenant être le dossier actif de la session ..."_s;
    }

    Vidage();
    if (SortieSilencieuse != u"S"_s) {
        p.TskMessageBox(0, u"Dossier: "_s + p.NomDuDossierOuvert + u"."_s, QString(),
                        u"Création terminée...\r"_s + InfoFinCreaParPpa, u"Remarque..."_s, 64);
        Close();
    }
}
