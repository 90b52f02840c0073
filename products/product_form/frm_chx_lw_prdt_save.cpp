// The card's save: every check first, then the product row, and the
// company's stock switch when a quantity was typed, in one transaction. A
// refused or failed save writes nothing and keeps the card on screen.

#include "app/core/values/sql_text.h"
#include "app/core/values/number_text.h"
#include "app/forms/picture_panel.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/access/table.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "products/product_card_rules.h"
#include "products/product_record.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;
const QString kCreer = u"Cliquez pour créer des valeurs -------------------->"_s;
const QString kNonDetermine = u"< non déterminé >"_s;
const QString kErreur = u"< erreur >"_s;

// Never returns: Abort leaves by an exception, so the checks that call this need no return, and
// the catch in NxToolButton2Click sees a refusal like any other failure.
[[noreturn]] void Refus(const QString &Texte, const QString &Titre = kRemarque)
{
    Principal->TskMessageBox(0, QString(), QString(), Texte, Titre, 64);
    ui::Abort();
}

// True only for the placeholder texts of the lists. An empty text is not one of them, so a caller
// that cares about it tests it separately.
bool NonRenseigne(const QString &Texte)
{
    const QString t = Texte.trimmed();
    return t == kCreer || t == kNonDetermine || t == kErreur;
}

// The amounts and quantities that go into SQL through StringRe.
bool Numerique(const QString &Colonne)
{
    static const QStringList colonnes = {
        u"TbPrdt_Prix_Achat"_s,      u"TbPrdt_Prix_VteHT"_s,      u"TbPrdt_Prix_VteTTC"_s,
        u"TbPrdt_Qte_StkInvent"_s,   u"TbPrdt_Qte_StkActuel"_s,   u"TbPrdt_Remise"_s,
        u"TbPrdt_Prix_VteHTMax"_s,   u"TbPrdt_Prix_VteHTMin"_s,   u"TbPrdt_Prix_AchatHTMax"_s,
        u"TbPrdt_Prix_AchatHTMin"_s, u"TbPrdt_NivStkMax"_s,       u"TbPrdt_NivStkMin"_s,
        u"TbPrdt_Stock_alerte"_s,    u"TbPrdt_QteDefVte"_s,       u"TbPrdt_RemiseAchat"_s};
    return colonnes.contains(Colonne);
}

void Executer(TKLDQuery &Query, const QString &Sql)
{
    Query.Close();
    Query.SetSQLText(TrimSql(Sql).toStdString());
    Query.ExecSQL();
    Query.Close();
}

} // namespace

// With neither button checked, both stock edits keep what they held. Otherwise they change
// together, "Y" with "1" and "N" with "0", so the two columns agree.
void TFrmChxLwPrdtBase::ParamPourEcriture()
{
    if (RbtnPrdtStkOui->Checked()) {
        XQST_Prdt_Stockable->SetText(u"Y"_s);
        XQST_Prdt_Gerer_Stk1Y0N->SetText(u"1"_s);
    } else if (RbtnPrdtStkNon->Checked()) {
        XQST_Prdt_Stockable->SetText(u"N"_s);
        XQST_Prdt_Gerer_Stk1Y0N->SetText(u"0"_s);
    }
    MsgAlrtActifYN = XQST_Prdt_Txt_Msg->Text().isEmpty() ? u"N"_s : u"Y"_s;
}

// Returns true only when it has switched stock management on, which needs a quantity that was
// typed and either a company without stock or a product set to "Non". EcrireFiche calls it inside
// its transaction, so the update of TbDoss stands or falls with the product row.
bool TFrmChxLwPrdtBase::DeblocageFctStock()
{
    const QString mode = TypSai->Caption();
    if ((mode != u"INSERT"_s && mode != u"UPDATE"_s) || XQST_Prdt_Qte_StkActuel->Text().trimmed().isEmpty() ||
        Stk_Key_PressYN != u"Y"_s)
        return false;
    InterroOuvStkDoss = RecupInterroStkDoss();
    if (InterroOuvStkDoss == u"Y"_s && !RbtnPrdtStkNon->Checked())
        return false;
    RbtnPrdtStkOui->SetChecked(true);
    XQST_Prdt_Stockable->SetText(u"Y"_s);
    XQST_Prdt_Gerer_Stk1Y0N->SetText(u"1"_s);
    Executer(*Principal->qQuery, u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = 'Y' WHERE TbDoss_IdDoss = '1'"_s);
    return true;
}

// Runs the checks in order, each refusal leaving by exception, then lets EcrireFiche write.
// DdeFermFrmAbortValidPrdt is empty after a successful save and "ok" after a refused or failed
// one. The exception is thrown on after the flag is set.
void TFrmChxLwPrdtBase::NxToolButton2Click()
{
    try {
        DdeFermFrmAbortValidPrdt.clear();
        IdCTableTiers = u"TbPrdt"_s;
        ParamPourEcriture();
        // Both Param calls come before the checks and the write because EcrireFiche reads the
        // columns back from the card's edits.
        ParamPourEcritureReports();
        if (XQST_Prdt_Designation->Text().trimmed().isEmpty())
            Refus(u"Indiquez un nom. Merci.\r"_s);
        if (RbtnPrdtStkOui->Checked() && XQST_Prdt_Qte_StkActuel->Text().trimmed().isEmpty())
            Refus(u"La gestion du stock a été activée ... \rIl faut donc saisir la quantité de stock actuel. \rSinon "
                  u"mettre 'Non' pour la gestion du stock de ce produit ou mettre 0 en quantité."_s);
        const QString ssFam = CbxSsFamPrdt->Text();
        if (!NonRenseigne(ssFam) && !ssFam.trimmed().isEmpty() && NonRenseigne(CbxFamPrdt->Text()))
            Refus(u"Une sous-famille doit être liée à une famille ... \rIl faut choisir une famille de produit. \r"_s);
        // EcrireFiche takes the column from this edit and not from the list, so a number left over
        // from an earlier choice would still be saved.
        if (ssFam.isEmpty() || ssFam == kNonDetermine || ssFam == kCreer)
            XQST_Prdt_SsFamPrdt->SetText(QString());

        // A caption still equal to the control's own name means no mode was set, and the card is
        // then saved as a new product.
        if (TypSai->Caption() == u"TypSai"_s)
            TypSai->SetCaption(u"INSERT"_s);
        const QString mode = TypSai->Caption();
        if (mode == u"INSERT"_s || mode == u"UPDATE"_s) {
            const bool creation = mode == u"INSERT"_s;
            SelectMaxListePrdts();
            // Going through a number and back leaves plain digits, so " 12 " becomes "12" before
            // it is used as a code and as the picture's product.
            if (!creation)
                IdSelPrdt = QString::number(EntierStrict(IdSelPrdt.trimmed()));
            for (ui::Edit *code : {XQST_Prdt_Code_Ext, XQST_Prdt_Code_Int}) {
                const QString t = code->Text().trimmed();
                // An empty or "0" code falls back to the product number: a new product 7 gets
                // "0007", an existing one its number without padding.
                if (t.isEmpty() || t == u"0"_s)
                    code->SetText(creation ? TPrincipal::AddLeadingZeros(IdMaxListePrdts, 4) : IdSelPrdt);
            }
            for (ui::Edit *e : {XQST_Prdt_Prix_Achat, XQST_Prdt_Qte_StkActuel, XQST_Prdt_Prix_VteHT,
                                XQST_Prdt_Prix_VteTTC, XQST_Prdt_Remise, XQST_Prdt_Stock_alerte, XQST_Prdt_RemiseAchat})
                if (e->Text().trimmed().isEmpty())
                    e->SetText(u"0"_s);
            const QString designation = XQST_Prdt_Designation->Text().trimmed();
            // The name is refused once only: DejaPasseP turns to "Y" before the refusal, so saving
            // again with the same name goes through. An update that keeps its name is not checked.
            if ((creation || designation != NomRetenuPrdtAvtModif) &&
                Principal->ControleNmExisteDejaPrdts(designation) == u"Y"_s && DejaPasseP == u"N"_s) {
                DejaPasseP = u"Y"_s;
                Refus(u"Un produit porte déjà le même nom.\rSi nécessaire procéder au changement du nom sinon valider."_s,
                      u"Remarque avant validation..."_s);
            }
            EcrireFiche(mode);
        }
    } catch (...) {
        DdeFermFrmAbortValidPrdt = u"ok"_s;
        throw;
    }
    // Outside the try on purpose of order: the row is already committed here, so a failure while
    // placing the panels does not mark the save as failed.
    if (LanctRegistrePnlFloat(u"S"_s) == u"Y"_s) {
        FlxPanel->show();
        ReperagePositionsPnl(u"RgPnlLeftP"_s, u"RgPnlTopP"_s);
        ReperagePositionsPnlIMG(u"RgPnlLeftIMG"_s, u"RgPnlTopIMG"_s);
    }
}

// The order matters: prepare the picture, write the rows in one transaction, commit, then write
// the picture and the settings. A failure before the commit therefore leaves neither a picture
// file nor a setting for a row that does not exist.
void TFrmChxLwPrdtBase::EcrireFiche(const QString &Mode)
{
    TPrincipal &p = *Principal;
    const bool creation = Mode == u"INSERT"_s;
    bool stockActive = false;
    // A picture that cannot be written refuses the save before any write.
    PanneauImage->PreparerEcriture(creation, creation ? IdMaxListePrdts : IdSelPrdt);
    try {
        TKLDTransactionGuard transaction(*p.KLDDatabase1);
        // Comes before the columns are collected, since it changes the stock edits they are read
        // from. Once DepasseDeblStk is "Y" the switch is not forced again, which lets the user put
        // the product back to "Non".
        if (DepasseDeblStk != u"Y"_s)
            stockActive = DeblocageFctStock();
        // Only a new product takes its inventory quantity from the current one; an update leaves
        // the inventory edit alone.
        if (creation && !XQST_Prdt_Qte_StkActuel->Text().trimmed().isEmpty())
            XQST_Prdt_Qte_StkInvent->SetText(StringRe(XQST_Prdt_Qte_StkActuel->Text(), Principal->OK_DECIMAL_THOUSND_YN).trimmed());
        if (XQST_Prdt_DesignationAchat->Text().trimmed().isEmpty())
            XQST_Prdt_DesignationAchat->SetText(XQST_Prdt_Designation->Text().trimmed());
        XQST_Prdt_Visible->SetText(u"Y"_s);

        QHash<QString, QString> valeurs;
        for (const QString &colonne : ColonnesTbPrdt()) {
            QString texte;
            // Dropping the 7 characters of "TbPrdt_" gives the control's name, so "TbPrdt_Remise"
            // is read from "XQST_Prdt_Remise". A column with neither an edit nor a memo gets an
            // empty text.
            if (auto *edit = Find<ui::Edit>(u"XQST_Prdt_"_s + colonne.mid(7)))
                texte = edit->Text();
            else if (auto *memo = Find<ui::Memo>(u"XQST_Prdt_"_s + colonne.mid(7)))
                texte = memo->Text();
            valeurs.insert(colonne, Numerique(colonne) ? StringRe(texte, Principal->OK_DECIMAL_THOUSND_YN) : texte);
        }
        // These three replace what the loop read, so they have to stay after it.
        valeurs.insert(u"TbPrdt_NmIdPrdt"_s, IdMaxListePrdts);
        valeurs.insert(u"TbPrdt_Stock_Cde"_s, StringRe(XQST_Prdt_Stock_alerte->Text(), Principal->OK_DECIMAL_THOUSND_YN));
        valeurs.insert(u"TbPrdt_Msg_Actif"_s, MsgAlrtActifYN);

        p.tCurTable->Close();
        p.tCurTable->SetTableName("TbPrdt");
        Executer(*p.qQuery, creation ? RequeteInsertionPrdt(valeurs)
                                     : RequeteModificationPrdt(valeurs, EntierStrict(IdSelPrdt)));
        transaction.Commit();
    } catch (...) {
        // The guard was destroyed while the exception left the try block, so the transaction is
        // over before the prepared picture is dropped.
        PanneauImage->AbandonEcriture();
        throw;
    }
    PanneauImage->EcrireApresCommit();
    // Remembered only after the commit, so that a retry after a failed save still makes the
    // switch.
    if (stockActive) {
        DepasseDeblStk = u"Y"_s;
        EcritRegistreDoss(u"Doss_IntegrerStkYN"_s, u"Y"_s);
        p.TskMessageBox(0, QString(), QString(),
                        u"Un stock ayant été saisi... \rLe dossier et ce produit ont été revus et paramétrés afin que "
                        u"le stock soit géré. \rSinon mettre 'Non' pour la gestion du stock de ce produit."_s,
                        kRemarque, 64);
    }
    RetourListe(XQST_Prdt_Designation->Text().trimmed());
    PnlMiseAZero();
}
