// The card's creation, modification, leaving and save. The party row and
// the contacts entered with a new party are written in one transaction, so
// that a failure leaves neither; the picture file and the directory copy
// follow the commit.

#include <utility>

#include "app/core/values/field_text.h"
#include "app/core/values/sql_text.h"
#include "app/forms/picture_panel.h"
#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "parties/party_form/frm_chx_lw.h"
#include "parties/party_card.h"
#include "parties/party_record.h"
#include "platform/ui/buttons.h"
#include "platform/ui/caption_panel.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The grid's first column: the party's number.
constexpr int kColId = 0;

} // namespace

// Runs a statement that returns no rows, after closing the shared current table and pointing it at
// Table. If ExecSQL throws, the last Close is skipped, and NxToolButton5Click closes the query in
// its own handlers.
void TFrmChxLwBase::ExecuterSql(const QString &Table, const QString &Sql)
{
    Ppal.tCurTable->Close();
    Ppal.tCurTable->SetTableName(Table.toStdString());
    TKLDQuery &q = *Ppal.qQuery;
    q.Close();
    q.SetSQLText(TrimSql(Sql).toStdString());
    q.ExecSQL();
    q.Close();
}

void TFrmChxLwBase::NxTbtnCreationTiersClick()
{
    // This caption is the card's mode. ProceduresCommuneModifOuvCreationTiers and the save both
    // read it, so it is set before anything else.
    TypSai->SetCaption(u"INSERT"_s);
    PresentationCreaTiersFrm();
    EdtRechClient->SetText({});
    Vidage();
    // An empty number, together with the INSERT mode, keeps the common opening from loading any
    // party's contacts or picture.
    IdSelClient.clear();
    // A new party does not inherit the last card's delivery-address choice.
    auto clic = std::exchange(ChkBxAdrLivr->OnClick, {});
    // OnClick has been taken out for this one change, so resetting the box by code cannot run the
    // user's click handler.
    ChkBxAdrLivr->SetChecked(false);
    ChkBxAdrLivr->OnClick = std::move(clic);
    if (LanctRegistrePnlFloat(u"H"_s) == u"Y"_s)
        FlxPanel->hide();
    ProceduresCommuneModifOuvCreationTiers();
    sPageControl1->SetActivePage(sTabSheet2);
    // The focus is given after the page change, once the name field is on the visible page.
    if (XQST_DCF_Nom->Text().trimmed().isEmpty())
        XQST_DCF_Nom->setFocus();
}

// Common end of opening a card, new or existing. The caller must have set the mode and IdSelClient
// and filled or emptied the fields beforehand. It prepares the choice lists, resets the contact
// area, loads contacts and picture for an existing party, and finishes with PreparerFiche.
void TFrmChxLwBase::ProceduresCommuneModifOuvCreationTiers()
{
    InitCbxModPmt();
    MajCbxModPmt();
    InitCbxEchPmt();
    MajCbxEchPmt();
    InitCbxCcialRpt();
    MajCbxCcialRpt();
    InitCbxCivilite();
    MajCbxCivilite();
    ChargtValCbxDuplicTiers();

    CtcNGContacts->ClearRows();
    RetourCtcDebut();
    CtcBlocageEdts();
    VidageCtc();
    // The row references of the previous card are dropped, so that a contact action cannot aim at
    // a line that is no longer in the grid.
    CtcClicLgnIdLigneBddCtc.clear();
    CtcClicLgnIdLignePosNg.clear();
    InfosActivBtnAnnulerValider.clear();
    // Both conditions count: a card in UPDATE mode with no number is treated like a new one, with
    // no contacts or picture loaded.
    const bool modification = TypSai->Caption() == u"UPDATE"_s && !IdSelClient.isEmpty();
    if (modification)
        ChargtLwCltsCtc();

    try {
        PanneauImage->Vidage();
        if (modification) {
            PanneauImage->OuvertureFiche(IdSelClient);
        } else {
            PanneauImage->ValidLanct = u"OK"_s;
            PanneauImage->BtnInsertionImg->SetCaption(u"Insérer - actualiser une image."_s);
        }
    } catch (const std::exception &) {
        // The card opens without its picture.
    }
    PreparerFiche();
}

// Fills the card from the party's row by position: field i goes to the controls with Tag i whose
// name starts with X. With "Select *", the tags must therefore follow the table's column order. An
// unknown Id changes nothing, and the caller has already emptied the card.
void TFrmChxLwBase::ChargerFiche(int Id)
{
    TKLDQuery &q = *Ppal.qQueryX;
    q.Close();
    q.SetSQLText((u"Select * From "_s + IdCTableTiers + u" WHERE TbDCF_NmIdCltFr = "_s + QString::number(Id))
                     .toStdString());
    q.Open();
    if (!q.Eof()) {
        for (int i = 0; i < q.FieldCount(); ++i) {
            const TField &f = q.Fields(i);
            const QString valeur = TexteChamp(f);
            for (ui::Control *c : Controls()) {
                // There is no break after a match, so several controls with the same tag all
                // receive the value.
                if (c->Tag != i || !c->Name().startsWith(u'X'))
                    continue;
                if (auto *e = dynamic_cast<ui::Edit *>(c)) {
                    e->SetText(valeur);
                    e->setCursorPosition(0); // a long text shows its start
                } else if (auto *m = dynamic_cast<ui::Memo *>(c)) {
                    m->SetText(valeur);
                }
            }
        }
    }
    q.Close();
}

void TFrmChxLwBase::NxTbtnModifierTiersClick()
{
    TypSai->SetCaption(u"UPDATE"_s);
    PresentationCreaTiersFrm();
    const int r = NextGrid1->SelectedRow();
    if (r < 0 || NextGrid1->RowCount() == 0) {
        Ppal.TskMessageBox(0, {}, {}, u"Procédez à une selection de ligne ...\r"_s, u"Remarque..."_s, 64);
        ui::Abort();
    }
    if (LanctRegistrePnlFloat(u"H"_s) == u"Y"_s)
        FlxPanel->hide();
    try {
        IdSelClient = NextGrid1->Cell(kColId, r).trimmed();
        const int id = EntierStrict(IdSelClient);
        // Going through an integer gives the number one plain form, without spaces or leading
        // zeros, for later queries and comparisons.
        IdSelClient = QString::number(id);
        // ChargerFiche writes just the controls that match a column, so the card is emptied first
        // to keep nothing of the previous party.
        Vidage();
        ChargerFiche(id);
        sPageControl1->SetActivePage(sTabSheet2);
        // Set before the opening snapshot, so that an untouched card asks
        // nothing when it is left.
        auto clic = std::exchange(ChkBxAdrLivr->OnClick, {});
        // Loading fills edits and memos, not check boxes, so this box is derived from the stored
        // Y/N text. OnClick is out of the way during the change.
        ChkBxAdrLivr->SetChecked(XQST_DCF_AppTjrsAdrLivY_N->Text() == u"Y"_s);
        ChkBxAdrLivr->OnClick = std::move(clic);
        ProceduresCommuneModifOuvCreationTiers();
        // The save compares against this name to decide whether a duplicate check is needed.
        NomRetenuAvtModif = XQST_DCF_Nom->Text().trimmed();
        sPageControl2->SetActivePageIndex(0);
    } catch (const SilentAbort &) {
        // An abort is a deliberate stop and goes on to the caller; the error message below is for
        // real failures.
        throw;
    } catch (const std::exception &) {
        // A failure inside ChargerFiche can skip its own Close, so the shared query is closed
        // here.
        Ppal.qQueryX->Close();
        ui::ShowMessage(u"Erreur sur modif - tiers"_s);
    }
}

// Leaves the card. The state read now is compared with the one taken at opening, and the user is
// asked only if they differ. No aborts and keeps the entries, while Yes drops them and returns to
// the list.
void TFrmChxLwBase::NxToolButton4Click()
{
    RecupMvtFicheFermeture = RecupMvtFicheTiers(2);
    bool quitter = RecupMvtFicheFermeture == RecupMvtFicheOuverture;
    if (!quitter) {
        const int r = Ppal.TskMessageDlgBs(0, {}, {}, u"Voulez-vous sortir sans enregistrer les modifications ?"_s,
                                           ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0);
        if (r == ui::mrNo)
            ui::Abort();
        quitter = r == ui::mrYes;
    }
    if (quitter) {
        Vidage();
        VidageCtc();
        CtcNGContacts->ClearRows();
        RetourCtcDebut();
        InfosActivBtnAnnulerValider.clear();
        sPageControl1->SetActivePage(sTabSheet1);
    }
    // Counterpart of the "H" test made when a card opens: the panel hidden then is shown again and
    // put back in its place.
    if (LanctRegistrePnlFloat(u"S"_s) == u"Y"_s) {
        FlxPanel->show();
        ReperagePositionsPnl(u"RgPnlLeftT"_s, u"RgPnlTopT"_s);
    }
}

// Works out the number for a new party into IdMaxListeTiers: the highest existing number plus one,
// so 41 gives 42.
void TFrmChxLwBase::SelectMaxListeTiers()
{
    // An empty table is settled first, because Max over no rows yields null and not a number.
    if (Ppal.InterroX(u"Select Count(*) From "_s + IdCTableTiers) == u"0"_s) {
        IdMaxListeTiers = u"1"_s;
        return;
    }
    TKLDQuery &q = *Ppal.qQuery;
    q.Close();
    q.SetSQLText(
        (u"select Max(TbDCF_NmIdCltFr) As \"NmIdTiers\" From "_s + IdCTableTiers).toStdString());
    q.Open();
    const QString max = QString::fromStdString(q.Fields(0).AsString());
    q.Close();
    IdMaxListeTiers = QString::number(EntierStrict(max) + 1);
}

// Turns two states of the card into the Y/N values that are stored. It must run before the SQL is
// built, as ValeurColonne reads both results.
void TFrmChxLwBase::ParamPourEcritureTiers()
{
    MsgAlrtActifYNTiers = XQST_DCF_Txt_Msg->Text().isEmpty() ? u"N"_s : u"Y"_s;
    XQST_DCF_AppTjrsAdrLivY_N->SetText(ChkBxAdrLivr->Checked() ? u"Y"_s : u"N"_s);
}

// Gives the SQL builders the text for a column position, the reverse of ChargerFiche. Three
// positions have their own source; the rest come from the first X-named edit or memo with that
// tag, and a position with no control gives an empty string.
QString TFrmChxLwBase::ValeurColonne(int Position) const
{
    switch (Position) {
    case tiers::cVisible:
        return XQST_DCF_Visible->Text();
    // This column has no direct entry field: its Y or N was derived by ParamPourEcritureTiers from
    // whether the alert message is empty.
    case 60:
        return MsgAlrtActifYNTiers;
    case 71:
        return StringRe(XQST_DCF_Remise->Text());
    default:
        break;
    }
    for (ui::Control *c : Controls()) {
        if (c->Tag != Position || !c->Name().startsWith(u'X'))
            continue;
        if (auto *e = dynamic_cast<ui::Edit *>(c))
            return e->Text();
        if (auto *m = dynamic_cast<ui::Memo *>(c))
            return m->Text();
    }
    return {};
}

// Checks the card, writes it as a creation or a modification according to TypSai, then returns to
// a refreshed list. DdeFermFrmAbortValid is emptied first and set to "ok" on a refusal or failure,
// so its value after the call tells how the save ended.
void TFrmChxLwBase::NxToolButton5Click()
{
    DdeFermFrmAbortValid.clear();
    const auto refuser = [this](const QString &Message, const QString &Titre) {
        Ppal.TskMessageBox(0, {}, {}, Message, Titre, 64);
        // Set before Abort because the SilentAbort handler at the end rethrows without touching
        // this flag.
        DdeFermFrmAbortValid = u"ok"_s;
        ui::Abort();
    };
    try {
        if (XQST_DCF_Nom->Text().trimmed().isEmpty())
            refuser(u"Indiquez un nom. Merci.\r"_s, u"Remarque..."_s);
        if (XQST_DCF_CP->Text().trimmed().isEmpty() || XQST_DCF_Ville->Text().trimmed().isEmpty())
            refuser(u"Indiquez la ville et le code postal. Merci.\r"_s, u"Remarque..."_s);
        if (InfosActivBtnAnnulerValider == u"Y"_s)
            DdeFermFrmAbortValid = u"ok"_s;
        ControleSiContactEnCours(u"Btn"_s);
        // Stores which due-date tab is in front: index 0 is written as "1", any other as "2".
        XQST_DCF_Ech_Onglet1D2C->SetText(PgCtrlTiersEch->ActivePageIndex() == 0 ? u"1"_s : u"2"_s);
        ParamPourEcritureTiers();
        // The keyboard filter lets "%" and "'" through: a discount must still
        // be a number before it is written.
        const QString remise = XQST_DCF_Remise->Text().trimmed();
        if (!remise.isEmpty() && !tiers::ConvertitDecimal(remise)) {
            Ppal.TskMessageDlgEr(0, {}, {}, u"La valeur indiquée est incorrecte."_s, ui::MsgDlgType::Error, ui::mbOK, 0);
            XQST_DCF_Remise->SetColor(Qt::red);
            DdeFermFrmAbortValid = u"ok"_s;
            ui::Abort();
        }
        SelectMaxListeTiers();
        const QString doublon =
            u"Un"_s + STR_NM_TIERS + u" porte déjà le même nom."_s + u"\r"_s + u"Si nécessaire procéder au changement du nom sinon valider."_s;
        const QString nom = XQST_DCF_Nom->Text().trimmed();
        const QString mode = TypSai->Caption();
        const bool avecContact = XQST_DCF_Contact != nullptr;
        if (mode == u"INSERT"_s) {
            // A duplicate name is refused once. DejaPasse then becomes "Y", so pressing save again
            // with the same name goes through as a confirmed choice.
            if (DejaPasse == u"N"_s && Ppal.ControleNmExisteDejaTiers(IdTypeTiersTrait, nom) == u"Y"_s) {
                DejaPasse = u"Y"_s;
                refuser(doublon, u"Remarque avant validation..."_s);
            }
            // The picture is prepared before the transaction, under the number the new party will
            // get, and written once the commit has succeeded.
            PanneauImage->PreparerEcriture(true, IdMaxListeTiers);
            // ValeurColonne reads this field while the SQL is being built, so it must be set
            // before the statement.
            XQST_DCF_Visible->SetText(u"Y"_s);
            {
                // The guard covers the party and its contacts together. An exception leaving this
                // block skips Commit, and the party row is not kept without its contacts.
                TKLDTransactionGuard transaction(*Ppal.KLDDatabase1);
                ExecuterSql(IdCTableTiers,
                            tiers::SqlInsertTiers(IdCTableTiers, IdMaxListeTiers, avecContact,
                                                  [this](int p) { return ValeurColonne(p); }));
                if (CtcNGContacts->RowCount() > 0) {
                    IdTypeSaisiesCtc = u"INSERT"_s;
                    try {
                        CtcCreaTiersCreaEnSerieCtc();
                    } catch (const std::exception &) {
                        Ppal.qQuery->Close();
                        IdTypeSaisiesCtc.clear();
                        ui::ShowMessage(u"Erreur Proc. Maj Ctc / Insert Tiers - Ln approx. 2015"_s);
                        DdeFermFrmAbortValid = u"ok"_s;
                        // Aborting after the message leaves the transaction block before Commit,
                        // so a contact failure also cancels the party row.
                        ui::Abort();
                    }
                    IdTypeSaisiesCtc.clear();
                }
                transaction.Commit();
            }
            PanneauImage->EcrireApresCommit();
            sPageControl1->SetActivePage(sTabSheet1);
            // The reload in AfficherListeApresSauvegarde searches on this text, so the list comes
            // back showing the party just saved.
            EdtRechClient->SetText(nom);
            if (CheckRepertoireAgd->Checked()) {
                try {
                    TraitementInfosReportAgd();
                    Ppal.ADG_Insert(this);
                } catch (...) {
                    // The directory copy is a convenience: the party is saved.
                    Ppal.qQueryGlob3->Close();
                }
            }
            AfficherListeApresSauvegarde();
        } else if (mode == u"UPDATE"_s) {
            ParamPourEcritureTiers();
            // The party itself does not count as a duplicate of its own name.
            if (NomRetenuAvtModif != nom && DejaPasse == u"N"_s &&
                Ppal.ControleNmExisteDejaTiers(IdTypeTiersTrait, nom, IdSelClient) == u"Y"_s) {
                DejaPasse = u"Y"_s;
                refuser(doublon, u"Remarque avant validation..."_s);
            }
            const int id = EntierStrict(IdSelClient);
            PanneauImage->PreparerEcriture(false, QString::number(id));
            XQST_DCF_Visible->SetText(u"Y"_s);
            ExecuterSql(IdCTableTiers, tiers::SqlUpdateTiers(IdCTableTiers, id, avecContact,
                                                             [this](int p) { return ValeurColonne(p); }));
            PanneauImage->EcrireApresCommit();
            try {
                // Refreshes the shared directory fields from the card. This has to precede
                // AfficherListeApresSauvegarde, which empties the controls they are read from.
                CopieTiersVersAgd(QString::number(id));
                Ppal.ADG_SuivreTiers();
            } catch (...) {
                // As for the copy at creation: the party is saved.
                Ppal.qQueryGlob3->Close();
            }
            sPageControl1->SetActivePage(sTabSheet1);
            EdtRechClient->SetText(nom);
            AfficherListeApresSauvegarde();
        }
    } catch (const SilentAbort &) {
        // Drops the picture prepared for this save, since its party was not written or the user
        // was sent back to the card.
        PanneauImage->AbandonEcriture();
        throw;
    } catch (const std::exception &) {
        PanneauImage->AbandonEcriture();
        Ppal.qQuery->Close();
        // An unexpected error has not gone through refuser, so the flag is set here before the
        // exception goes on to the caller.
        DdeFermFrmAbortValid = u"ok"_s;
        throw;
    }
    // Reached after a completed save; both handlers above rethrow, so the panel stays hidden while
    // the card is still being corrected.
    if (LanctRegistrePnlFloat(u"S"_s) == u"Y"_s) {
        FlxPanel->show();
        ReperagePositionsPnl(u"RgPnlLeftT"_s, u"RgPnlTopT"_s);
    }
}

// Empties the card and its contacts, then reloads the list. The caller must have put the search
// text in EdtRechClient; Vidage leaves it alone because its name does not start with X.
void TFrmChxLwBase::AfficherListeApresSauvegarde()
{
    Vidage();
    VidageCtc();
    CtcNGContacts->ClearRows();
    // The card is closed, so its opening state must not be compared with a later one.
    RecupMvtFicheOuverture.clear();
    ChargtLwClts(EdtRechClient->Text().trimmed());
    PnlMiseAZero();
}

// Next number for the directory table, by the same rule as SelectMaxListeTiers: "1" when it is
// empty, otherwise the highest plus one, so 17 gives "18".
QString TFrmChxLwBase::FctIdMaxListeAgd()
{
    if (Ppal.InterroXG(u"Select Count(*) From TbAgenda"_s) == u"0"_s)
        return u"1"_s;
    TKLDQuery &q = *Ppal.qQueryGlob3;
    q.Close();
    q.SetSQLText("SELECT Max(TbAgd_NmIdCltFr) As \"NmIdTiers\" From TbAgenda");
    q.Open();
    const QString max = QString::fromStdString(q.Fields(0).AsString());
    q.Close();
    return QString::number(EntierStrict(max) + 1);
}

// Prepares a new directory entry for the party just created. The fields cleared here are not
// filled by CopieTiersVersAgd, and as they live in the shared Ppal they would otherwise keep
// values from an earlier entry.
void TFrmChxLwBase::TraitementInfosReportAgd()
{
    TPrincipal &p = Ppal;
    p.Agd_NmIdCltFr = FctIdMaxListeAgd();
    p.Agd_RefExt.clear();
    p.Agd_Civilite.clear();
    p.Agd_Adr3.clear();
    p.Agd_Site_web.clear();
    CopieTiersVersAgd(IdMaxListeTiers);
}

// Copies the card into the shared Agd_ fields, for both creation and modification. It leaves
// Agd_NmIdCltFr alone, so the creation path sets that number itself beforehand.
void TFrmChxLwBase::CopieTiersVersAgd(const QString &IdTiers)
{
    TPrincipal &p = Ppal;
    p.Agd_NmIdDoss = p.IdLgnGlobBddPpal.trimmed();
    p.Agd_Nom = XQST_DCF_Nom->Text().trimmed();
    p.Agd_Adr1 = XQST_DCF_Adr1->Text().trimmed();
    p.Agd_Adr2 = XQST_DCF_Adr2->Text().trimmed();
    p.Agd_CP = XQST_DCF_CP->Text().trimmed();
    p.Agd_Ville = XQST_DCF_Ville->Text().trimmed();
    p.Agd_Pays = XQST_DCF_Pays->Text().trimmed();
    p.Agd_Tel = XQST_DCF_Tel->Text().trimmed();
    p.Agd_Fax = XQST_DCF_Fax->Text().trimmed();
    p.Agd_Portable = XQST_DCF_Portable->Text().trimmed();
    p.Agd_Mail = XQST_DCF_Mail->Text().trimmed();
    p.Agd_GpeTiers1C2F = QString::number(IdTypeTiersTrait);
    p.Agd_TableTiers = IdCTableTiers;
    // Together with the type and table name above, this number links the directory entry back to
    // its party.
    p.Agd_IdTableTiers = IdTiers.trimmed();
    p.Agd_EstUnTiers1Y2N = u"Y"_s;
}
