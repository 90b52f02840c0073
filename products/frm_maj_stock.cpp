/*
 * Lays out the dialog where a counted quantity is typed, then checks it, stores it and shows it in
 * the form that asked. The request fields must be set before validation, since the SQL and the
 * write-back read them. Both validation buttons lead to BtnNxValiderClick, one of them after a
 * question. It settles whether stock management must be switched on, calls EcrireInventaire and,
 * once that has committed, RetourDemandeur. The database work uses Principal's shared connection
 * and queries, and a refused count stops the chain with an exception.
 */
#include "products/frm_maj_stock.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/core/values/number_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/access/table.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/ui/form_builders.h"
#include "platform/ui/handler.h"
#include "products/product_form/frm_chx_lw_prdt.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

// Contenu may be created under the form: adding it to the box's layout makes the box its parent.
ui::GroupBox *Groupe(QWidget *Parent, const QString &Name, const QString &Caption, QWidget *Contenu)
{
    auto *g = new ui::GroupBox(Parent, Name, Caption);
    auto *l = new QHBoxLayout(g);
    l->addWidget(Contenu);
    return g;
}

void Executer(TKLDQuery &Query, const QString &Sql)
{
    // The query objects belong to Principal and are used elsewhere too, so one may still be open
    // from earlier work; it is closed again afterwards for the next user.
    Query.Close();
    Query.SetSQLText(TrimSql(Sql).toStdString());
    Query.ExecSQL();
    Query.Close();
}

} // namespace

TFrmMajStock::TFrmMajStock()
{
    SetCaption(u"Mise à jour des stocks (Inventaire)"_s);
    resize(809, 497);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(ui::ButtonRow(this, {{&sSpeedButton1, {u"sSpeedButton1"_s, u"Abandonner"_s}},
                                           {&sSpeedButton2, {u"sSpeedButton2"_s, u"Valider"_s}}}));

    LblNomProduit = new ui::Label(this, u"LblNomProduit"_s);
    // Never shown: it carries the row number of the requester's list, which RetourDemandeur reads
    // to find the cell to update.
    EdtLgnRetour = new ui::Edit(this, u"EdtLgnRetour"_s);
    EdtLgnRetour->hide();
    layout->addWidget(Groupe(this, u"GbxNom"_s, u"NOM"_s, LblNomProduit));

    auto *refs = new ui::GroupBox(this, u"GbxReferences"_s, u"RÉFÉRENCES"_s);
    auto *r = new QGridLayout(refs);
    LblRefIntPrdt = new ui::Label(refs, u"LblRefIntPrdt"_s);
    LblRefExtPrdt = new ui::Label(refs, u"LblRefExtPrdt"_s);
    r->addWidget(new ui::Label(refs, u"LblRefInt"_s, u"Ref. Interne :"_s), 0, 0);
    r->addWidget(LblRefIntPrdt, 0, 1);
    r->addWidget(new ui::Label(refs, u"LblRefExt"_s, u"Ref. Externe :"_s), 1, 0);
    r->addWidget(LblRefExtPrdt, 1, 1);
    r->setColumnStretch(1, 1);
    layout->addWidget(refs);

    auto *maj = new ui::GroupBox(this, u"GbxMajInventaire"_s, u"MISE Á JOUR - INVENTAIRE"_s);
    auto *m = new QGridLayout(maj);
    LblQteActuelle = new ui::Label(maj, u"LblQteActuelle"_s);
    EdtNvelleQte = new ui::Edit(maj, u"EdtNvelleQte"_s);
    EdtNvelleQte->SetMaxLength(15);
    EdtNvelleQte->setAlignment(Qt::AlignRight);
    EdtNvelleQte->SetText(u"0"_s);
    BtnValider = new ui::Button(maj, u"BtnValider"_s, u"VALIDER"_s);
    m->addWidget(new ui::Label(maj, u"LblStkActuel"_s, u"Stock Actuel :"_s), 0, 0);
    m->addWidget(LblQteActuelle, 0, 1);
    m->addWidget(new ui::Label(maj, u"LblNvStock"_s, u">NOUVEAU STOCK"_s), 1, 0);
    m->addWidget(EdtNvelleQte, 1, 1);
    m->addWidget(BtnValider, 1, 2);
    m->setColumnStretch(3, 1);
    layout->addWidget(maj);

    NxInfoPanel1 = new ui::Label(this, u"NxInfoPanel1"_s,
                                 u"La modification des documents réalisés avant cette mise à jour et en lien avec le "
                                 u"stock de ce produit ne sera pas prise en compte pour l'évaluation du stock, la "
                                 u"valeur restera celle de l'inventaire. Seuls les nouveaux documents réalisés après "
                                 u"cet inventaire impacteront à nouveau le stock de ce produit."_s);
    NxInfoPanel1->setWordWrap(true);
    NxInfoPanel1->setFrameShape(QFrame::StyledPanel);
    NxInfoPanel1->setMargin(8);
    layout->addStretch(1);
    layout->addWidget(NxInfoPanel1);

    sSpeedButton1->OnClick = [this] { BtnNxAbandonClick(); };
    sSpeedButton2->OnClick = [this] { BtnNxValiderClick(); };
    BtnValider->OnClick = [this] { BtnValiderClick(); };
    EdtNvelleQte->OnKeyPress = [this](QChar &Key) { Principal->VerNumAll(EdtNvelleQte, Key, true, true); };
    EdtNvelleQte->OnEnter = [this] { EdtNvelleQte->SetColor(Qt::white); };
    EdtNvelleQte->OnExit = [this] { EdtNvelleQteExit(); };
    // Key releases of the field reach this form's eventFilter only through this registration.
    EdtNvelleQte->installEventFilter(this);
}

bool TFrmMajStock::eventFilter(QObject *watched, QEvent *event)
{
    // Emptied, the count shows "0,00", selected for the next key.
    if (watched == EdtNvelleQte && event->type() == QEvent::KeyRelease && EdtNvelleQte->Text().trimmed().isEmpty()) {
        EdtNvelleQte->SetText(u"0,00"_s);
        EdtNvelleQte->selectAll();
    }
    // The event is passed on in either case, so the field still handles its own keys. Key release
    // is used because the deletion has already taken effect by then; at key press the old text
    // would still be there.
    return ui::Form::eventFilter(watched, event);
}

// Checks the count when the field loses the focus. Text that converts to a number leaves the field
// white; anything else gets a message, a red field and the focus back, then an exception.
void TFrmMajStock::EdtNvelleQteExit()
{
    EdtNvelleQte->SetColor(Qt::white);
    const QString t = EdtNvelleQte->Text().trimmed();
    if (TextToFloat(t))
        return;
    Principal->TskMessageDlgEr(0, QString(), QString(),
                               t.isEmpty() ? u"Cette valeur ne peut rester vide."_s
                                           : u"La valeur indiquée est incorrecte."_s,
                               ui::MsgDlgType::Error, ui::mbOK, 0);
    EdtNvelleQte->SetColor(QColor(255, 0, 0));
    if (EdtNvelleQte->isEnabled()) {
        EdtNvelleQte->setFocus();
        // Selected, the wrong text is replaced by the next key typed.
        if (!t.isEmpty())
            EdtNvelleQte->selectAll();
    }
    // Thrown last, once the field is marked and focused again, so that the caller does not carry
    // on with a refused count.
    throw SilentAbort();
}

void TFrmMajStock::BtnValiderClick()
{
    // Only an explicit yes goes on; sSpeedButton2 reaches the same handler without this question.
    if (Principal->TskMessageDlgBs(0, QString(), QString(),
                                   u"Nouvelle quantité: "_s + EdtNvelleQte->Text().trimmed() +
                                       u" >> Voulez-vous enregistrer cette valeur ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes)
        BtnNxValiderClick();
}

QString TFrmMajStock::RecupInterroStkDossYN() { return Principal->RecupInterroStkDossYN(); }

// Both product flags must agree: "1" with "Y" gives "Y", while "1" with "N" gives "N". A failed
// read also gives "N", which makes BtnNxValiderClick switch stock management on.
QString TFrmMajStock::RecupInterroStkProduitYN()
{
    try {
        const QString id = QuotedStr(IdPrdtTransft.trimmed());
        const QString gerer = Principal->InterroX(u"SELECT TbPrdt_Gerer_Stk1Y0N FROM TbPrdt WHERE TbPrdt_NmIdPrdt = "_s + id);
        const QString stockable = Principal->InterroX(u"SELECT TbPrdt_Stockable FROM TbPrdt WHERE TbPrdt_NmIdPrdt = "_s + id);
        return gerer == u"1"_s && stockable == u"Y"_s ? u"Y"_s : u"N"_s;
    } catch (const std::exception &) {
        return u"N"_s;
    }
}

void TFrmMajStock::BtnNxValiderClick()
{
    TPrincipal &p = *Principal;
    const QString compte = EdtNvelleQte->Text().trimmed();
    // The count first: a refused count changes nothing, flags included.
    if (compte.isEmpty()) {
        p.TskMessageBox(0, QString(), QString(), u"Saisir la nouvelle quantité en stock.\r"_s, kRemarque, 64);
        throw SilentAbort();
    }
    // Read before EcrireInventaire, which changes these very flags. When the company already
    // answers "N", the product is not queried, since one "N" is enough.
    const bool activer = RecupInterroStkDossYN() == u"N"_s || RecupInterroStkProduitYN() == u"N"_s;
    // The database gets the count as converted by StringRe; the confirmation and the write-back
    // use the text as typed.
    EcrireInventaire(StringRe(compte, Principal->OK_DECIMAL_THOUSND_YN).trimmed(), activer);
    if (activer) {
        // Comes after the write, so a failed transaction, which leaves by exception, does not
        // leave this setting claiming that stock is managed.
        EcritRegistreDoss(u"Doss_IntegrerStkYN"_s, u"Y"_s);
        p.TskMessageBox(0, QString(), QString(),
                        u"Une mise à jour des stocks est en cours... \rLe dossier et/ou ce produit ont été revus et "
                        u"paramétrés afin que le stock soit géré. \rVoir \"Paramétrage Dossier Actif\" > Onglet "
                        u"\"Stock\" ou la fiche de ce produit si besoin."_s,
                        kRemarque, 64);
    }
    p.TskMessageBox(0, QString(), QString(), u"Mise à jour terminée.\r"_s, kRemarque, 64);
    ui::RunHandler([&] { RetourDemandeur(compte); });
    // Reached only once the count is stored: a refusal or a failed write leaves earlier by
    // exception, without the OK result.
    SetModalResult(ui::mrOk);
}

// Writes the flags, the deletion and both quantities as one unit. Commit is the last statement, so
// it is reached only when each step before it has succeeded; a new step belongs above it.
void TFrmMajStock::EcrireInventaire(const QString &Quantite, bool ActiverStock)
{
    TPrincipal &p = *Principal;
    const QString id = QuotedStr(IdPrdtTransft.trimmed());
    TKLDTransactionGuard transaction(*p.KLDDatabase1);
    p.tCurTable->Close();
    p.tCurTable->SetTableName("TbPrdt");
    // All three flags are set even if only one was off. The two product values are those
    // RecupInterroStkProduitYN tests for, so the next count finds the product already managed.
    if (ActiverStock) {
        Executer(*p.qQuery, u"UPDATE TbPrdt SET TbPrdt_Stockable = "_s + QuotedStr(u"Y"_s) +
                                u" WHERE TbPrdt_NmIdPrdt = "_s + id);
        Executer(*p.qQuery, u"UPDATE TbPrdt SET TbPrdt_Gerer_Stk1Y0N = "_s + QuotedStr(u"1"_s) +
                                u" WHERE TbPrdt_NmIdPrdt = "_s + id);
        Executer(*p.qQuery, u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = 'Y' WHERE TbDoss_IdDoss = '1'"_s);
    }
    try {
        Executer(*p.qQuery3, u"DELETE FROM TbTES WHERE TbTES_NmIdPrdt ="_s + id);
    } catch (const std::exception &) {
        // The count would otherwise be added to movements it replaces.
        ui::ShowMessage(u"Bloque SuppLng Prdts ds TES"_s);
        throw SilentAbort();
    }
    // The current and the inventory quantity take the same value: with the movements gone, the
    // count is the new starting point.
    Executer(*p.qQuery, u"UPDATE TbPrdt SET TbPrdt_Qte_StkActuel = "_s + QuotedStr(Quantite) +
                            u" WHERE TbPrdt_NmIdPrdt = "_s + id);
    Executer(*p.qQuery, u"UPDATE TbPrdt SET TbPrdt_Qte_StkInvent = "_s + QuotedStr(Quantite) +
                            u" WHERE TbPrdt_NmIdPrdt = "_s + id);
    transaction.Commit();
}

// Brings the requester's screen in line with the stored count. Without a requester there is
// nothing to refresh, and the database is already up to date.
void TFrmMajStock::RetourDemandeur(const QString &Compte)
{
    if (!Demandeur)
        return;
    if (IdEcranDde == u"Liste"_s) {
        const int row = EntierStrict(EdtLgnRetour->Text().trimmed());
        // The row number is checked against the list as it is now: with 10 rows, 0 to 9 are
        // accepted and anything else leaves the grid alone.
        if (row >= 0 && row < Demandeur->NextGrid1->RowCount())
            Demandeur->NextGrid1->SetCell(4, row, Compte);
    } else if (IdEcranDde == u"Fiche"_s) {
        for (ui::Edit *edit : {Demandeur->XQST_Prdt_Qte_StkActuel, Demandeur->XQST_Prdt_Qte_StkInvent}) {
            // The card keeps these two fields read-only for the user; the lock is lifted just for
            // this write and put back at once.
            edit->SetReadOnly(false);
            edit->SetText(Compte);
            edit->SetReadOnly(true);
        }
    }
    // Done for either screen, as the floating panel shows the quantity too.
    Demandeur->InfLabelQteStock->SetCaption(u"En Stock: "_s + Compte);
}
