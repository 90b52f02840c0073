/*
 * Records or cancels payments on one invoice, in a form that shows one of two pages as its opening
 * asks. FormShow reads the invoice into FFacture and fills the fields; the handlers hand that
 * reading to the payment routines and refuse when it is empty. Each of them checks the archive
 * first, then the user's answer or input, then writes, reports and closes. A refusal ends in
 * ui::Abort before Close() is reached, and the code after such a call relies on it not returning.
 */
#include "requests/payments/frm_modif_doc_x.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/services/now.h"
#include "app/core/values/money.h"
#include "app/principal/principal.h"
#include "requests/date_entry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

// A typed amount as the field shows it once left, and as "OK" takes it: to
// the cent on its own decimal digits, half away from zero, no blanks.
std::optional<QString> MontantAffiche(const QString &Texte) { return ArrondiTexte(Texte, 2, false); }

ui::Label *Gras(QWidget *Parent, const QString &Name)
{
    auto *l = new ui::Label(Parent, Name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TFrmModifDocX::TFrmModifDocX(TPrincipal &Principal, TOuvertureModifDocX Ouverture)
    : P(Principal), O(std::move(Ouverture))
{
    SetCaption(u"Modifications sur document."_s);
    auto *layout = new QVBoxLayout(this);

    auto *barre = new QHBoxLayout;
    sSpeedButton1 = new ui::SpeedButton(this, u"sSpeedButton1"_s, u"Abandon"_s);
    sSpeedButton2 = new ui::SpeedButton(this, u"sSpeedButton2"_s, u"Valider"_s);
    barre->addStretch(1);
    barre->addWidget(sSpeedButton1);
    barre->addWidget(sSpeedButton2);
    layout->addLayout(barre);

    NxGroupHeader1 = Gras(this, u"NxGroupHeader1"_s);
    NxGroupHeader1->SetCaption(u"     Enregistrer un paiement."_s);
    NxGroupHeader1->setFrameShape(QFrame::StyledPanel);
    NxGroupHeader1->setMargin(6);
    layout->addWidget(NxGroupHeader1);

    GbxFacture = new ui::GroupBox(this, u"GbxFacture"_s, u"FACTURE"_s);
    auto *f = new QGridLayout(GbxFacture);
    LblNmClient = Gras(GbxFacture, u"LblNmClient"_s);
    LblDate = Gras(GbxFacture, u"LblDate"_s);
    LblNmDoc = Gras(GbxFacture, u"LblNmDoc"_s);
    LblMontantInit = Gras(GbxFacture, u"LblMontantInit"_s);
    const std::pair<const char16_t *, ui::Label *> lignes[] = {
        {u"Nom du client:", LblNmClient}, {u"Date:", LblDate}, {u"N° de facture:", LblNmDoc},
        {u"Montant:", LblMontantInit}};
    int rang = 0;
    // One grid row for each pair. The counter moves on only with the second widget, so title and
    // value land on the same row.
    for (const auto &[titre, valeur] : lignes) {
        f->addWidget(new ui::Label(GbxFacture, {}, QString::fromUtf16(titre)), rang, 0);
        f->addWidget(valeur, rang++, 1);
    }
    f->setColumnStretch(1, 1);
    layout->addWidget(GbxFacture);

    sPageControl2 = new ui::PageControl(this, u"sPageControl2"_s);
    sPageControl2->SetTabsVisible(false);
    SPmt = new ui::TabSheet(sPageControl2, u"SPmt"_s);
    SAnnulPmt = new ui::TabSheet(sPageControl2, u"SAnnulPmt"_s);
    layout->addWidget(sPageControl2, 1);

    auto *pmt = new QVBoxLayout(SPmt);
    auto *gbxPmt = new ui::GroupBox(SPmt, u"GbxPaiement"_s, u"PAIEMENT"_s);
    auto *g = new QGridLayout(gbxPmt);
    LblResteDu = Gras(gbxPmt, u"LblResteDu"_s);
    g->addWidget(new ui::Label(gbxPmt, u"LblResteAPayer"_s, u"Reste à payer:"_s), 0, 0);
    g->addWidget(LblResteDu, 0, 1, 1, 2);
    EdtInfoPmt = new ui::Edit(gbxPmt, u"EdtInfoPmt"_s);
    EdtInfoPmt->SetMaxLength(15);
    EdtInfoPmt->setAlignment(Qt::AlignRight);
    g->addWidget(new ui::Label(gbxPmt, u"LblMontantPaye"_s, u"Montant payé (partiel ou total):"_s), 1, 0);
    g->addWidget(EdtInfoPmt, 1, 1);
    BtnPmtOk = new ui::Button(gbxPmt, u"BtnPmtOk"_s, u"OK"_s);
    g->addWidget(BtnPmtOk, 1, 2);
    BtnPmtIntegral = new ui::Button(gbxPmt, u"BtnPmtIntegral"_s, u"Paiement intégral"_s);
    g->addWidget(BtnPmtIntegral, 2, 1, 1, 2);
    g->setColumnStretch(1, 1);
    pmt->addWidget(gbxPmt);

    auto *gbxCompl = new ui::GroupBox(SPmt, u"GbxComplement"_s, u"COMPLÉMENT"_s);
    auto *c = new QHBoxLayout(gbxCompl);
    EdtJourDu = new ui::Edit(gbxCompl, u"EdtJourDu"_s);
    EdtJourDu->SetMaxLength(2);
    EdtJourDu->setAlignment(Qt::AlignCenter);
    EdtJourDu->setFixedWidth(EdtJourDu->fontMetrics().horizontalAdvance(u"000"_s) + 16);
    CbxMoisDu = new ui::ComboBox(gbxCompl, u"CbxMoisDu"_s);
    CbxAnDu = new ui::ComboBox(gbxCompl, u"CbxAnDu"_s);
    c->addWidget(new ui::Label(gbxCompl, u"LblDatePmt"_s, u"Date"_s));
    c->addWidget(EdtJourDu);
    c->addWidget(CbxMoisDu, 1);
    c->addWidget(CbxAnDu);
    // The means of payment and its id are hidden and placed in no layout. They carry what FormShow
    // puts there, and both payment handlers take the id from EdtIdMdPmt.
    CbxMoyPmt = new ui::ComboBox(gbxCompl, u"CbxMoyPmt"_s);
    CbxMoyPmt->hide();
    EdtIdMdPmt = new ui::Edit(gbxCompl, u"EdtIdMdPmt"_s);
    EdtIdMdPmt->setEnabled(false);
    EdtIdMdPmt->hide();
    pmt->addWidget(gbxCompl);
    pmt->addStretch(1);

    auto *annul = new QVBoxLayout(SAnnulPmt);
    auto *pnlAnnul = new ui::GroupBox(SAnnulPmt, u"PnlAnnulPmt"_s, u"ANNULATION DE PAIEMENT"_s);
    auto *a = new QHBoxLayout(pnlAnnul);
    BtnAnnulPmt = new ui::Button(pnlAnnul, u"BtnAnnulPmt"_s, u"Annuler le paiement"_s);
    a->addStretch(1);
    a->addWidget(BtnAnnulPmt);
    a->addStretch(1);
    annul->addWidget(pnlAnnul);
    annul->addStretch(1);

    resize(520, 420);
    setMinimumSize(460, 400);

    sSpeedButton1->OnClick = [this] { Close(); };
    sSpeedButton2->OnClick = [this] { sSpeedButton2Click(); };
    BtnPmtIntegral->OnClick = [this] { BtnPmtIntegralClick(); };
    BtnPmtOk->OnClick = [this] { BtnPmtOkClick(); };
    BtnAnnulPmt->OnClick = [this] { BtnAnnulPmtClick(); };
    // The key is passed by reference, so the check can alter it as it is typed; OnExit then judges
    // the whole text.
    EdtInfoPmt->OnKeyPress = [this](QChar &Key) { P.VerNumAll(EdtInfoPmt, Key, true, true); };
    EdtInfoPmt->OnExit = [this] { EdtInfoPmtExit(); };
    EdtJourDu->OnKeyPress = [this](QChar &Key) { P.VerNumAll(EdtJourDu, Key, false, false); };
    EdtJourDu->OnExit = [this] { EdtJourDuExit(); };
    // The month and the year are chosen from their lists only.
    CbxMoisDu->OnKeyPress = [](QChar &Key) { Key = QChar(); };
    CbxAnDu->OnKeyPress = [](QChar &Key) { Key = QChar(); };
}

void TFrmModifDocX::FormShow()
{
    // An empty reading does not stop the form from showing: the amounts fall back on the texts of
    // the opening, but the payment and cancel handlers will refuse.
    FFacture = LireFacturePaiement(P, O.IdDocModif);
    LblNmClient->SetCaption(O.NomClient);
    LblDate->SetCaption(O.Date);
    LblNmDoc->SetCaption(QString::number(O.IdDocModif));
    LblMontantInit->SetCaption(FFacture ? FFacture->Total.Affiche() : O.Montant);
    // remove() works in place, so it is applied to a copy and the opening keeps its text.
    LblResteDu->SetCaption(FFacture ? FFacture->ResteDu.Affiche()
                                    : QString(O.IdMontantResteDu).remove(u' '));

    // Today is taken once, so the lists and the date shown in them agree even if midnight passes
    // in between.
    const QDate aujourdhui = Maintenant().date();
    RemplirGroupeDate(*CbxMoisDu, *CbxAnDu, aujourdhui.year() - 1, 12, aujourdhui);
    AfficherDate(*EdtJourDu, *CbxMoisDu, *CbxAnDu, aujourdhui);

    const bool paiement = O.PageActive == TOuvertureModifDocX::Page::Paiement;
    sPageControl2->SetActivePage(paiement ? SPmt : SAnnulPmt);
    if (paiement) {
        NxGroupHeader1->SetCaption(u"Enregistrer un paiement client."_s);
        BtnPmtIntegral->SetCaption(O.TypeDePaiement == u"CHQ"_s ? u"Paiement intégral [Chèque]..."_s
                                                                : u"Paiement intégral ..."_s);
    }

    // TslCbx belongs to the principal object and is loaded by the call just before, so its entries
    // and their ids are copied at once.
    P.ChargtTslCbx(u"TbModPmt"_s);
    CbxMoyPmt->Clear();
    for (int i = 0; i < P.TslCbx.Count(); ++i)
        CbxMoyPmt->AddItem(P.TslCbx.Strings(i), P.TslCbx.Objects(i));
    // The first means is preset and its id stored as text, or "NR" when the list is empty. Since
    // both controls are hidden, the user does not change this choice.
    CbxMoyPmt->SetItemIndex(CbxMoyPmt->Count() > 0 ? 0 : -1);
    EdtIdMdPmt->SetText(CbxMoyPmt->Count() > 0 ? QString::number(CbxMoyPmt->Object(0)) : u"NR"_s);
}

void TFrmModifDocX::Remarque(const QString &Texte) { P.TskMessageBox(0, {}, {}, Texte, kRemarque, 64); }

// Common ending for a step without a result. It must not return, because callers read FFacture or
// an optional right after it.
void TFrmModifDocX::Refuser()
{
    Remarque(u"Vérifier les dates et les montants indiqués.\rL'opération ne peut avoir lieu."_s);
    ui::Abort();
}

// Runs one step and hands back its result, whatever its type. A std::exception thrown by the step
// becomes the general refusal. Refuser stands after the try block, so its own abort is not caught
// here, and since it does not return, the end of the function needs no value.
template <typename F>
auto TFrmModifDocX::Etape(F f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::exception &) {
        // The step's own message, when it has one, was shown already.
    }
    Refuser();
}

void TFrmModifDocX::ArchiveInterdite()
{
    // Called first in the payment and cancel handlers, so that nothing is asked or written while
    // an archive is consulted.
    if (P.ConsultArchiveYN != u"Y"_s)
        return;
    P.LctMessageArchiveActif(this);
    ui::Abort();
}

QDate TFrmModifDocX::ControleDates()
{
    // Day, month and year are judged together, since the day field alone cannot tell that 31 does
    // not fit a month of 30 days. DateStringDu is set even when the date is refused, DateDuStd
    // only when it is valid.
    DateStringDu = TexteAAAAMMJJ(*EdtJourDu, *CbxMoisDu, *CbxAnDu);
    const std::optional<QDate> date = DateAAAAMMJJ(DateStringDu);
    if (!date) {
        Remarque(u"Merci de renseigner une date valide (date de paiement).\r"_s);
        EdtJourDu->selectAll();
        ui::Abort();
    }
    DateDuStd = date->toString(u"dd/MM/yyyy"_s);
    return *date;
}

QString TFrmModifDocX::QuestionFacture() const
{
    // Built from the captions, so the question names the invoice just as the form shows it.
    return u"Client: "_s + LblNmClient->Caption() + u".\rFacture N° : "_s + LblNmDoc->Caption() + u" - Date: "_s +
           LblDate->Caption() + u" - Montant: "_s + LblMontantInit->Caption() + u".\r"_s;
}

void TFrmModifDocX::BtnPmtIntegralClick()
{
    ArchiveInterdite();
    if (P.TskMessageDlgBs(0, {}, {}, QuestionFacture() + u"Enregistrer le paiement intégral de cette facture ?"_s,
                          ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        ui::Abort();
    const QDate date = Etape([this] { return ControleDates(); });
    if (!FFacture)
        Refuser();
    // The amount keeps its default value: the last argument of EnregistrerPaiement, true, asks for
    // the full payment, and what was typed in EdtInfoPmt is not read.
    const TPaiement paiement{{}, date, EdtIdMdPmt->Text(), O.TypeDePaiement == u"CHQ"_s, LblNmClient->Caption()};
    if (!Etape([&] { return EnregistrerPaiement(P, *FFacture, paiement, true); }))
        Refuser();
    Remarque(u"Paiement enregistré.\r"_s);
    Close();
}

void TFrmModifDocX::BtnPmtOkClick()
{
    ArchiveInterdite();
    const QDate date = Etape([this] { return ControleDates(); });
    const QString texte = EdtInfoPmt->Text().trimmed();
    if (texte.isEmpty()) {
        Remarque(u"Indiquer un montant pour le paiement.\rOu cliquer sur Paiement intégral."_s);
        ui::Abort();
    }
    // The amount the field shows once left, whether or not it was.
    const std::optional<QString> affiche = MontantAffiche(texte);
    // Works on the rounded text and not on the typed one: 12,345 counts as 12,35. A text that
    // cannot be rounded gives no amount, and the next test refuses it.
    const std::optional<TMontant> montant = affiche ? TMontant::Lire(*affiche) : std::nullopt;
    if (!montant || !FFacture)
        Refuser();
    // Checked before anything is written. Three outcomes explain themselves and abort; the other
    // two go on to the record. The sign depends on the document: a credit note needs a negative
    // amount such as -50, an invoice a positive one.
    switch (ControlerMontant(*FFacture, *montant)) {
    case TIssuePaiement::MontantNul:
        Remarque(u"Indiquer un montant différent de 0 pour le paiement.\r"_s);
        ui::Abort();
    case TIssuePaiement::MauvaisSigne:
        Remarque(FFacture->EstAvoir() ? u"Indiquer un montant négatif pour le paiement."_s
                                                : u"Indiquer un montant positif pour le paiement."_s);
        ui::Abort();
    case TIssuePaiement::MontantTropGrand:
        Remarque(u"Le montant indiqué doit être inférieur au montant restant à payer.\r"_s);
        ui::Abort();
    case TIssuePaiement::Paye:
    case TIssuePaiement::PartiellementPaye:
        break;
    }
    const TPaiement paiement{*montant, date, EdtIdMdPmt->Text(), O.TypeDePaiement == u"CHQ"_s,
                             LblNmClient->Caption()};
    // The message follows what the write returns and not the check above. An empty result is
    // refused like an exception.
    const std::optional<TIssuePaiement> issue =
        Etape([&] { return EnregistrerPaiement(P, *FFacture, paiement, false); });
    if (issue == TIssuePaiement::Paye)
        Remarque(u"Paiement enregistré. Cette facture est payée.\r"_s);
    else if (issue == TIssuePaiement::PartiellementPaye)
        Remarque(u"Paiement enregistré. Cette facture est partiellement payée.\r"_s);
    else
        Refuser();
    Close();
}

void TFrmModifDocX::BtnAnnulPmtClick()
{
    ArchiveInterdite();
    if (P.TskMessageDlgBs(0, {}, {},
                          QuestionFacture() + u"Voulez-vous supprimer tous les paiements liés à cette facture ?"_s,
                          ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        ui::Abort();
    // FFacture is tested first because the step dereferences it; the || skips the step when there
    // is no invoice.
    if (!FFacture || !Etape([this] { return AnnulerPaiement(P, *FFacture); }))
        Refuser();
    Remarque(u"Paiement annulé.\r"_s);
    Close();
}

void TFrmModifDocX::sSpeedButton2Click()
{
    // "Valider" acts for the page shown. On the payment page it takes the typed amount; the full
    // payment has its own button.
    if (sPageControl2->ActivePage() == SPmt)
        BtnPmtOkClick();
    else
        BtnAnnulPmtClick();
}

void TFrmModifDocX::EdtInfoPmtExit()
{
    // The colour is reset before the check, so the red of an earlier error goes away once the text
    // is corrected.
    EdtInfoPmt->SetColor(Qt::white);
    const QString texte = EdtInfoPmt->Text().trimmed();
    if (const std::optional<QString> arrondi = MontantAffiche(texte)) {
        EdtInfoPmt->SetText(*arrondi);
        return;
    }
    // An empty amount is left as it is: "OK" asks for one.
    if (!texte.isEmpty() && texte != u"0,00"_s) {
        P.TskMessageDlgEr(0, {}, {}, u"La valeur indiquée est incorrecte."_s, ui::MsgDlgType::Error, ui::mbOK, 0);
        // Red, focus and selection bring the user back to the wrong text, ready to be typed over.
        EdtInfoPmt->SetColor(Qt::red);
        if (EdtInfoPmt->CanFocus())
            EdtInfoPmt->setFocus();
        EdtInfoPmt->selectAll();
    }
    ui::Abort();
}

void TFrmModifDocX::EdtJourDuExit()
{
    const QString texte = EdtJourDu->Text().trimmed();
    // An empty day passes here, since ControleDates checks the whole date when a payment is
    // confirmed.
    if (texte.isEmpty())
        return;
    bool ok = false;
    const int jour = texte.toInt(&ok);
    if (!ok) {
        P.TskMessageDlgEr(0, {}, {}, u"Date incorrecte - La valeur indiquée est incorrecte. [Date]"_s,
                          ui::MsgDlgType::Error, ui::mbOK, 0);
        EdtJourDu->SetColor(Qt::red);
        if (EdtJourDu->CanFocus())
            EdtJourDu->setFocus();
        ui::Abort();
    }
    EdtJourDu->SetColor(Qt::white);
    // A day out of range, such as 45, gets a remark but stays in the field without an abort;
    // ControleDates judges the date later. A single digit is then padded: 5 becomes 05.
    if (jour > 31)
        Remarque(u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s);
    if (jour < 1)
        Remarque(u"Date incorrecte - La valeur ne peut être inférieure à 1.\r"_s);
    if (texte.size() == 1)
        EdtJourDu->SetText(u"0"_s + texte);
}
