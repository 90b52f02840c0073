// Saving the company settings form: the checks made before anything is
// written, the controls translated into the hidden edits and the per-company
// registry values, the statements of the settings row and of the register row,
// and the question asked when the form is closed with unsaved changes.
//
// A save is all-or-nothing: both statements run in one transaction on each
// database, committed together, and the registry values are written only
// once the rows are; a failing statement rolls everything back, reports it and
// leaves the form open with the user's values.

#include <QStringList>
#include <algorithm>

#include "app/forms/frm_confirm.h"
#include "app/company/frm_lw_chx_doss.h"
#include "app/company/global_register.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "app/core/values/sql_text.h"
#include "db/access/database.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The colour of a field whose check refused the save.
const QColor kRefus(0xF9, 0x86, 0x86);
// What a lookup combo shows when its list has nothing to choose.
const QString kCliquezPourCreer = u"Cliquez pour créer des valeurs -------------------->"_s;
// Another text that can stand first in a lookup combo in place of real choices; ParamPourEcriture
// compares with it so as not to save a choice from such a list.
const QString kErreur = u"< erreur >"_s;

// The columns the settings statement leaves as they are: the row's id and
// file, and the two wording switches, which have their own statements.
bool ColonneIntouchee(const QString &Colonne)
{
    // SqlMajTbDoss leaves these columns out. SqlInsertTbDoss names them all the same, giving
    // NomFichier the new file's name and the others an empty text.
    return Colonne == u"IdDoss"_s || Colonne == u"NomFichier"_s || Colonne == u"IdNomTiers"_s ||
           Colonne == u"IdAffDocs"_s;
}

QString OuiNon(bool Oui) { return Oui ? u"Y"_s : u"N"_s; }

} // namespace

// Pairs of register column and constant value, written by MajDossierOuvert at each update of an
// open company. A column listed here loses whatever it held, so one that carries real data must
// not be added.
const std::vector<std::pair<QString, QString>> &TFrmLwChxDoss::ColonnesGlobFixes()
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid.
    static const std::vector<std::pair<QString, QString>> colonnes = [] {
        std::vector<std::pair<QString, QString>> c;
        for (const char *n : {"NomSteAbrg", "RefDoss", "DateCreation", "DateModif", "DateLimA", "DateLimB", "DateSTR",
                              "AnneeInst", "MoisInst"})
            c.emplace_back(QString::fromLatin1(n), QString());
        c.emplace_back(u"ActifY_N"_s, u"Y"_s);
        c.emplace_back(u"VisibleY_N"_s, u"Y"_s);
        for (const char *n : {"OptionY_N", "CheminLoc", "Commentaire", "LogoY_N", "Logo_ID", "Utilisateur", "UtilID",
                              "Mdp", "CtrleOuvY_N", "Responsable", "Utilisateur_Enr", "Mdp_Enr", "LimDtY_N",
                              "BloqueY_N", "ModeleY_N"})
            c.emplace_back(QString::fromLatin1(n), QString());
        c.emplace_back(u"EstUneArchiveY_N"_s, u"N"_s);
        c.emplace_back(u"ArchivableY_N"_s, u"Y"_s);
        for (const char *n : {"MultiUsrPrgY_N", "MultiUsrBddY_N", "Imprimante", "ImprimanteID", "PresentationID",
                              "SupprimableY_N", "Version", "VersionB", "DiversStr"})
            c.emplace_back(QString::fromLatin1(n), QString());
        return c;
    }();
    return colonnes;
}

// Opens the connection if needed and returns the same object, so that the call can stand inside a
// guard's constructor and the transaction starts on an open database.
TKLDDatabase &TFrmLwChxDoss::Connectee(TKLDDatabase &Database)
{
    if (!Database.Connected())
        Database.Open();
    return Database;
}

// Finds the text for one column of ColonnesTbDoss. Position is the column's index in that list,
// and the linked edit whose Tag equals it supplies the value; the credit note columns are answered
// first, from the invoice edits.
QString TFrmLwChxDoss::ValeurColonne(int Position) const
{
    const QString &colonne = ColonnesTbDoss()[Position];
    // Credit notes take the invoices' characters.
    if (colonne == u"AvantId2B"_s)
        return X(u"XEdtAvantFre"_s)->Text().trimmed();
    if (colonne == u"ApresId2C"_s)
        return X(u"XEdtApresFre"_s)->Text().trimmed();
    // The first edit with the right Tag wins. XQST_Glob_NomDoss is passed over whatever its Tag,
    // because its text belongs to the register row and not to this table.
    for (const ui::Edit *edit : FEditsLies)
        if (edit->Tag == Position && edit->Name() != u"XQST_Glob_NomDoss"_s)
            return edit->Text().trimmed();
    // A column that no edit claims is written as an empty text.
    return {};
}

// Builds the update from the hidden edits, so ParamPourEcriture must have filled them before. Each
// column takes the form TbDoss_X ='value', and the pieces are joined by commas.
QString TFrmLwChxDoss::SqlMajTbDoss() const
{
    QStringList affectations;
    const auto &colonnes = ColonnesTbDoss();
    for (std::size_t i = 0; i < colonnes.size(); ++i)
        if (!ColonneIntouchee(colonnes[i]))
            affectations << u"TbDoss_"_s + colonnes[i] + u" ="_s + QuotedStr(ValeurColonne(static_cast<int>(i)));
    // The key is constant because the settings row of a company file is numbered 1.
    return TrimSql(u"UPDATE TbDoss SET "_s + affectations.join(u", "_s) + u" WHERE TbDoss_IdDoss = "_s + u"1"_s);
}

// Names every column of ColonnesTbDoss and gives each one value in the same pass, which keeps the
// two lists aligned. NomBaseInsert must hold the new file's name before this is called.
QString TFrmLwChxDoss::SqlInsertTbDoss() const
{
    QStringList noms, valeurs;
    const auto &colonnes = ColonnesTbDoss();
    for (std::size_t i = 0; i < colonnes.size(); ++i) {
        const QString &c = colonnes[i];
        // Name and value must both be added on each turn. NomFichier is tested ahead of
        // ColonneIntouchee, which also answers true for it and would leave the file name empty.
        noms << u"TbDoss_"_s + c;
        // The engine numbers the row: 1 in the new file.
        if (c == u"NomFichier"_s)
            valeurs << QuotedStr(NomBaseInsert);
        else if (ColonneIntouchee(c))
            valeurs << QuotedStr(QString());
        else
            valeurs << QuotedStr(ValeurColonne(static_cast<int>(i)));
    }
    return u"INSERT INTO TbDoss ("_s + noms.join(u", "_s) + u") VALUES ("_s + valeurs.join(u","_s) + u")"_s;
}

// Runs the checks in order (limit date, names, start numbers) and stops at the first refusal. They
// also prepare the save: the date trial fills its hidden edit and the number check turns blanks
// into 1, so they must come before ParamPourEcriture.
bool TFrmLwChxDoss::ControlesAvantEcriture()
{
    // Cleared first, so that a refusal from an earlier attempt does not count against this one.
    DdeFermFrmAbortValidDoss.clear();
    // Couples the two signs of a refusal: false for ValiderEtFermeture, and the "ok" flag, which
    // the closing dialog is given a pointer to.
    const auto refus = [this] {
        DdeFermFrmAbortValidDoss = u"ok"_s;
        return false;
    };
    if (!EssaiEncodeDateLimite())
        return refus();

    ui::Edit *dossier = X(u"XQST_Glob_NomDoss"_s);
    ui::Edit *societe = X(u"XQST_Doss_Nom"_s);
    const bool sansDossier = dossier->Text().trimmed().isEmpty();
    const bool sansSociete = societe->Text().trimmed().isEmpty();
    if (sansDossier || sansSociete) {
        // When both names are missing, the message mentions both but the focus and the colour go
        // to the folder name.
        ui::Edit *champ = sansDossier ? dossier : societe;
        const QString texte = sansDossier && sansSociete ? u"Indiquez un nom de dossier et de société. Merci.\r"_s
                              : sansDossier            ? u"Indiquez un nom de dossier. Merci.\r"_s
                                                       : u"Indiquez un nom de société. Merci.\r"_s;
        PageGaucheGenDtLim->SetActivePage(PgDossGeneral);
        if (champ->CanFocus())
            champ->setFocus();
        champ->SetColor(kRefus);
        Info(texte);
        return refus();
    }
    if (ControleSortieSiSaisiPourNum() != u"Y"_s)
        return refus();
    return true;
}

// Has two results. It writes the state of the controls into the hidden edits, which ValeurColonne
// reads for the statement, and it returns the registry values, which the caller writes later.
// Called after the statement is built, it would leave the old settings in the row.
std::vector<std::pair<QString, QString>> TFrmLwChxDoss::ParamPourEcriture()
{
    std::vector<std::pair<QString, QString>> registre;
    const auto cache = [this](const QString &Nom) { return X(u"XQST_Doss_"_s + Nom); };
    // Sets the hidden edit and, with a name, the registry value beside it.
    const auto poser = [&](const QString &Nom, const QString &Valeur, bool Registre = true) {
        cache(Nom)->SetText(Valeur);
        if (Registre)
            registre.emplace_back(u"Doss_"_s + Nom, Valeur);
    };
    // Adds a registry value from the hidden edit as it stands, so the edit must have its final
    // text by then.
    const auto reporter = [&](const QString &Nom) { registre.emplace_back(u"Doss_"_s + Nom, cache(Nom)->Text()); };

    // With none of the three buttons checked, the hidden edit keeps its text and no registry value
    // is added.
    if (RbtnTvaExo->Checked())
        poser(u"IdTvaDebExoEnc"_s, u"51"_s);
    else if (RbtnTvaDebits->Checked())
        poser(u"IdTvaDebExoEnc"_s, u"52"_s);
    else if (RbtnTvaEncaiss->Checked())
        poser(u"IdTvaDebExoEnc"_s, u"53"_s);
    poser(u"AffMentExoDebEnctTvaYN"_s, OuiNon(ChkAffMentions->Checked()));
    // A pair with neither button checked is skipped; without this test it would be saved as "N".
    // The pairs below follow the same rule.
    if (RbtnIntracomNon->Checked() || RbtnIntracomOui->Checked())
        poser(u"AffTiersIdentifTvaYN"_s, OuiNon(RbtnIntracomOui->Checked()));
    if (RbtnBaseHT->Checked() || RbtnBaseTTC->Checked())
        poser(u"BaseCalcTvaHtTtc"_s, RbtnBaseTTC->Checked() ? u"TTC"_s : u"HT"_s);
    if (RbtnStkOui->Checked() || RbtnStkNon->Checked())
        poser(u"IntegrerStkYN"_s, OuiNon(RbtnStkOui->Checked()));
    // The last argument, false, keeps this setting out of the registry list: it goes to the hidden
    // edit alone.
    if (RbtnMvtBL->Checked() || RbtnMvtFre->Checked())
        poser(u"StockConstSurDoc"_s, RbtnMvtBL->Checked() ? u"4"_s : u"1"_s, false);
    poser(u"MsgTvaValYN"_s, OuiNon(ChkMsgTva->Checked()));
    poser(u"MsgPmtValYN"_s, OuiNon(ChkMsgPmt->Checked()));
    poser(u"MsgEchValYN"_s, OuiNon(ChkMsgEch->Checked()));
    // Sets the hidden edit only; the registry value is added from it by the reporter call further
    // down.
    poser(u"IdEchOnglet1D2C"_s, PgCtrlEch->ActivePage() == TabNbJours ? u"2"_s : u"1"_s, false);
    // ChoixCombo is given the name of the hidden edit and must run before reporter, which reads
    // that edit.
    ChoixCombo(CbxModPmt, u"XQST_Doss_IdPmtDefaut"_s);
    reporter(u"IdPmtDefaut"_s);
    ChoixCombo(CbxEch, u"XQST_Doss_IdEchDefaut"_s);
    reporter(u"IdEchDefaut"_s);
    reporter(u"IdEchOnglet1D2C"_s);

    // The characters around a number go as typed, blanks included.
    const std::pair<QString, QString> sortes[] = {
        {u"1"_s, u"Fre"_s}, {u"2"_s, u"Fre"_s}, {u"3"_s, u"Devis"_s}, {u"4"_s, u"BL"_s}, {u"5"_s, u"BdC"_s}};
    // "Fre" appears twice because document 2 shares the characters of document 1: XEdtAvantFre
    // goes into both Doss_AvantId1B and Doss_AvantId2B.
    for (const auto &[n, suffixe] : sortes) {
        registre.emplace_back(u"Doss_AvantId"_s + n + u"B"_s, X(u"XEdtAvant"_s + suffixe)->Text());
        registre.emplace_back(u"Doss_ApresId"_s + n + u"B"_s, X(u"XEdtApres"_s + suffixe)->Text());
    }
    const std::pair<ui::ComboBox *, QString> duplicatas[] = {
        {CbxDuplFre, u"DuplDoc1T"_s}, {CbxDuplDevis, u"DuplDoc3T"_s}, {CbxDuplBL, u"DuplDoc4T"_s},
        {CbxDuplBdC, u"DuplDoc5T"_s}};
    // A combo without a selection has index -1, which is saved as 0.
    for (const auto &[combo, nom] : duplicatas)
        poser(nom, QString::number(std::max(0, combo->ItemIndex())));

    poser(u"MsgActivDossYN"_s, OuiNon(ChkMsgActivDoss->Checked()));
    poser(u"MsgActivCltYN"_s, OuiNon(ChkMsgActivCltFeur->Checked()));
    // One check box drives two settings, customers and suppliers, so both take the same value.
    poser(u"MsgActivFeurYN"_s, OuiNon(ChkMsgActivCltFeur->Checked()));
    poser(u"MsgActivPrdtsYN"_s, OuiNon(ChkMsgActivPrdts->Checked()));
    poser(u"Date_max_ActifYN"_s, OuiNon(RbtnLimiteOui->Checked()));
    // The text was set by EssaiEncodeDateLimite during the checks, or is the earlier one when the
    // day was left empty.
    reporter(u"Date_max_saisie"_s);
    // Saves the number attached to the chosen item, not its place in the list. An empty list, no
    // selection or a first item that is a notice leaves the setting as it was.
    if (CbxCivilite->Count() > 0 && CbxCivilite->ItemIndex() >= 0 && CbxCivilite->Item(0) != kCliquezPourCreer &&
        CbxCivilite->Item(0) != kErreur)
        poser(u"Civ"_s, QString::number(CbxCivilite->Object(CbxCivilite->ItemIndex())), false);
    poser(u"UtilsDateJour"_s, OuiNon(ChkDateJour->Checked()));
    poser(u"InfosDerSaiOuDoss"_s, RbtnInfosDerSai->Checked() ? u"S"_s : u"D"_s);
    reporter(u"IdTvaParDefaut"_s);
    reporter(u"IdMentionTvaSiExo"_s);
    // Two decimals is the fallback when neither the 4 nor the 3 button is checked.
    poser(u"ArrondisVirgulePU"_s, RbtnDec4->Checked() ? u"4"_s : RbtnDec3->Checked() ? u"3"_s : u"2"_s);
    // A blank or missing label falls back to "Tva", and the currency below to "Euro", in the
    // hidden edit and the registry alike.
    const QString sigle = cache(u"SigleTva"_s)->Text().trimmed();
    poser(u"SigleTva"_s, sigle.isEmpty() ? u"Tva"_s : sigle);
    const QString devise = cache(u"DeviseShort"_s)->Text().trimmed();
    poser(u"DeviseShort"_s, devise.isEmpty() ? u"Euro"_s : devise);
    poser(u"StockMouvtGpBoxYN"_s, OuiNon(RbtnZoneOui->Checked()));
    return registre;
}

// Entry point of the save, also handed to the closing dialog as its save action. A refused check
// returns quietly, as the flag and the message were dealt with by the check; any mode other than
// INSERT updates the open company.
void TFrmLwChxDoss::ValiderEtFermeture()
{
    try {
        if (!ControlesAvantEcriture())
            return;
        if (TypSai == u"INSERT"_s)
            CreationDossier();
        else
            MajDossierOuvert();
    } catch (...) {
        // A save that did not go through keeps the form open, even when the
        // unsaved-changes dialog asked for it.
        DdeFermFrmAbortValidDoss = u"ok"_s;
        // Passed on after the flag is set, so that the failure can still be reported further up.
        throw;
    }
}

// Saves the open company: settings row and register row first, then the registry values, then the
// copies kept in the principal object. That order keeps the last two from running ahead of rows
// that were not saved.
void TFrmLwChxDoss::MajDossierOuvert()
{
    TPrincipal &p = *Principal;
    // Must stay ahead of SqlMajTbDoss, as it fills the hidden edits that statement reads.
    const auto registre = ParamPourEcriture();
    const QString dossier = X(u"XQST_Glob_NomDoss"_s)->Text().trimmed();
    const QString societe = X(u"XQST_Doss_Nom"_s)->Text().trimmed();
    // The open company's id goes into the statement unquoted.
    const QString id = QString::number(EntierStrict(p.IdLgnGlobBddPpal.trimmed()));

    // Each piece begins with a space and the join adds the commas, giving "SET TbGlob_NomDoss
    // ='A', TbGlob_NomSte ='B'" and so on.
    QStringList glob = {u" TbGlob_NomDoss ="_s + QuotedStr(dossier), u" TbGlob_NomSte ="_s + QuotedStr(societe)};
    for (const auto &[colonne, valeur] : ColonnesGlobFixes())
        glob << u" TbGlob_"_s + colonne + u" ="_s + QuotedStr(valeur);
    glob << u" TbGlob_DossRefExt ="_s + QuotedStr(X(u"XQST_Doss_RefExtDoss"_s)->Text().trimmed());
    const QString sqlGlob = u"UPDATE TbGlob SET"_s + glob.join(u","_s) + u" WHERE TbGlob_IdDoss = "_s + id;

    {
        // Both transactions are open before the first statement. An exception leaves the block
        // without a commit, and the guards then roll back.
        TKLDTransactionGuard dossierTx(Connectee(*p.KLDDatabase1));
        TKLDTransactionGuard globTx(Connectee(*p.KLDDatabase3));
        p.ExeSqlX(u"TbDoss"_s, SqlMajTbDoss());
        ExeSqlGlob(sqlGlob);
        // Reached once both statements have gone through, so a failing register update also
        // cancels the settings update.
        dossierTx.Commit();
        globTx.Commit();
    }
    for (const auto &[nom, valeur] : registre)
        EcritRegistreDoss(nom, valeur);

    p.DossInfoTel = X(u"XQST_Doss_Tel"_s)->Text().trimmed();
    p.DossInfoFax = X(u"XQST_Doss_Fax"_s)->Text().trimmed();
    p.DossInfoApe = X(u"XQST_Doss_Siren"_s)->Text().trimmed();
    p.DossInfoSrt = X(u"XQST_Doss_Siret"_s)->Text().trimmed();

    Vidage();
    // With "S" neither the message nor Close runs, which leaves the form's closing to whoever
    // asked for the silent save.
    if (SortieSilencieuse != u"S"_s) {
        p.TskMessageBox(0, u"Dossier: "_s + p.NomDuDossierOuvert + u"."_s, QString(), u"Modification terminée...\r"_s,
                        u"Remarque..."_s, 64);
        Close();
    }
}

// ---- unsaved changes

void TFrmLwChxDoss::RecupMvtFicheDoss(int Moment)
{
    // Outside the two entry modes the snapshot is empty at both moments, so nothing differs. In an
    // entry mode an empty opening snapshot is stored as "X", so the opening text is not empty
    // while an entry is in progress.
    const bool saisie = TypSai == u"UPDATE"_s || TypSai == u"INSERT"_s;
    const QString instantane = saisie ? InstantaneFiche() : QString();
    if (Moment == 1)
        RecupMvtFicheOuverture = instantane.isEmpty() && saisie ? u"X"_s : instantane;
    else
        RecupMvtFicheFermeture = instantane;
}

// Takes the closing snapshot, then lets the confirmation compare it with the opening one and
// decide CanClose. The save action returns nothing: a refusal or a failure is known through
// DdeFermFrmAbortValidDoss, which is passed by address.
void TFrmLwChxDoss::FormCloseQuery(bool &CanClose)
{
    RecupMvtFicheDoss(2);
    TFConfirmEmetteur emetteur;
    emetteur.DdeFerm = &DdeFermFrmDoss;
    emetteur.DdeFermAbortValid = &DdeFermFrmAbortValidDoss;
    emetteur.Sauvegarder = [this] { ValiderEtFermeture(); };
    CanClose = TFConfirm::FormCloseQueryEmetteur(u"Doss"_s, emetteur, RecupMvtFicheOuverture, RecupMvtFicheFermeture,
                                                 false, nullptr);
}

// ---- the page shown first

void TFrmLwChxDoss::AppliquerPageDemandee()
{
    QString nom = PageDemandee.trimmed();
    if (nom.isEmpty())
        return;
    // Two page titles, with or without accents, are turned into component names. Other text is
    // taken as a component name already, such as Pg6DossProtection.
    if (nom == u"Generalites"_s || nom == u"Généralités"_s)
        nom = PgDossGeneral->Name();
    else if (nom == u"Complements"_s || nom == u"Compléments"_s)
        nom = Pg1DossCompltTva->Name();
    // A name that matches no tab sheet leaves the pages as they are.
    auto *page = Find<ui::TabSheet>(nom);
    if (!page)
        return;
    // The page can belong to either page control, so both are searched and the one that holds it
    // shows it.
    for (ui::PageControl *pages : {PageGaucheGenDtLim, PageDroiteDossDetail})
        for (int i = 0; i < pages->PageCount(); ++i)
            if (pages->Page(i) == page)
                pages->SetActivePage(page);
}
