/*
 * Shows a cash count sheet: a quantity for each note and coin, the amount per line, the total,
 * remarks and a date. Each key released in a quantity runs TentativeCalculs, which stores the
 * line's amount in FLignes and has CalTotalCaisse add them all up. The position in kLignes ties
 * everything together: it gives the face value, the Tag of the edit and the index in XEdt, TLbl
 * and FLignes. Printing gathers the texts on screen into a request for the print engine, and
 * closing saves the title and remarks for the next opening.
 */
#include "requests/banking/frm_rem_caisse.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "app/core/openers/form_openers.h"
#include "app/core/services/now.h"
#include "app/core/openers/print_request.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRegNom = u"REG_CAI_NOM_DOC"_s, kRegRmqA = u"REG_CAI_RMQA_DOC"_s, kRegRmqB = u"REG_CAI_RMQB_DOC"_s;
const QString kTitreDefaut = u"FEUILLE DE CAISSE"_s;

// Face values are kept in whole cents, so products and sums are exact.
struct Ligne {
    const char16_t *Legende;
    std::int64_t Centimes;
};
// Row captions as the sheet has always aligned them.
constexpr Ligne kLignes[TFrmRemCaisse::kNbLignes] = {
    {u"X  500       soit > ", 50000}, {u"X  200       soit > ", 20000}, {u"X  100       soit > ", 10000},
    {u"X    50       soit > ", 5000}, {u"X    20       soit > ", 2000}, {u"X    10       soit > ", 1000},
    {u"X      5       soit > ", 500}, {u"X  2,00       soit > ", 200},  {u"X  1,00       soit > ", 100},
    {u"X  0,50       soit > ", 50},   {u"X  0,20       soit > ", 20},   {u"X  0,10       soit > ", 10},
    {u"X  0,05      soit > ", 5},     {u"X  0,02      soit > ", 2},     {u"X  0,01      soit > ", 1},
};
// The first 7 rows, 500 down to 5 euros, go into the notes group; the rest are coins.
constexpr int kNbBillets = 7;

const QColor kBlanc(Qt::white), kRouge(0xFF, 0, 0);

} // namespace

// Tag counts from 1: 1 gives 50000 cents and 8, the first coin, gives 200. Outside the table the
// result is a default amount, so a control with no Tag does not read past the array.
TMontant ValeurFaciale(int Tag)
{
    if (Tag < 1 || Tag > TFrmRemCaisse::kNbLignes)
        return {};
    return TMontant::Centimes(kLignes[Tag - 1].Centimes);
}

TFrmRemCaisse::TFrmRemCaisse(TPrincipal &principal) : Ppal(principal)
{
    SetCaption(u"Feuille de caisse"_s);
    auto *layout = new QVBoxLayout(this);
    LblTitre = new ui::Label(this, u"LblTitre"_s, u"   > FEUILLE DE CAISSE"_s);
    QFont bold = LblTitre->font();
    bold.setBold(true);
    LblTitre->setFont(bold);
    layout->addWidget(LblTitre);

    auto *nom = new QHBoxLayout;
    nom->addWidget(new ui::Label(this, u"LblNomDocCaption"_s, u"Nom du document: "_s));
    LblNomDoc = new ui::Edit(this, u"LblNomDoc"_s);
    LblNomDoc->SetMaxLength(30);
    LblNomDoc->SetText(kTitreDefaut);
    nom->addWidget(LblNomDoc, 1);
    layout->addLayout(nom);

    auto *groupes = new QHBoxLayout;
    auto *billets = new ui::GroupBox(this, u"GrpBillets"_s, u"Billets"_s);
    auto *pieces = new ui::GroupBox(this, u"GrpPieces"_s, u"Pièces"_s);
    auto *gb = new QGridLayout(billets), *gp = new QGridLayout(pieces);
    const QFont fixe(u"Monospace"_s);
    // Creates one line per face value. Coins restart at row 0 of their own grid, so index 7 lands
    // on row 0 there, while names and Tags keep counting: index 7 is XEdt08 with Tag 8.
    for (int i = 0; i < kNbLignes; ++i) {
        ui::GroupBox *g = i < kNbBillets ? billets : pieces;
        QGridLayout *grille = i < kNbBillets ? gb : gp;
        const int ligne = i < kNbBillets ? i : i - kNbBillets;
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        auto *e = new ui::Edit(g, u"XEdt"_s + n);
        e->Tag = i + 1;
        // Four characters allow at most 9999 pieces on a line.
        e->SetMaxLength(4);
        e->setMaximumWidth(70);
        e->setAlignment(Qt::AlignRight);
        auto *legende = new ui::Label(g, u"LblLegende"_s + n, QString::fromUtf16(kLignes[i].Legende));
        legende->setFont(fixe);
        auto *l = new ui::Label(g, u"TLbl"_s + n, u"0,00"_s);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(100);
        grille->addWidget(e, ligne, 0);
        grille->addWidget(legende, ligne, 1);
        grille->addWidget(l, ligne, 2);
        XEdt[i] = e;
        TLbl[i] = l;
        // Entering the field clears the red left by a refused quantity. The lambda copies the
        // pointer e, so each edit acts on itself and not on the last one created.
        e->OnEnter = [e] { e->SetColor(kBlanc); };
        e->OnKeyPress = [this, e](QChar &Key) { Ppal.VerNumAll(e, Key, false, false); };
        // Key releases do not arrive through OnKeyPress, so the form watches each edit itself and
        // handles them in eventFilter.
        e->installEventFilter(this);
    }
    // The notes have one row fewer than the coins; the empty row below them takes the spare height
    // and keeps the lines together at the top.
    gb->setRowStretch(kNbBillets, 1);
    groupes->addWidget(billets);
    groupes->addWidget(pieces);
    layout->addLayout(groupes);

    LabelTotalCaisse = new ui::Label(this, u"LabelTotalCaisse"_s, u"- TOTAL CAISSE -"_s);
    QFont grand = LabelTotalCaisse->font();
    grand.setBold(true);
    grand.setPointSize(grand.pointSize() + 4);
    LabelTotalCaisse->setFont(grand);
    LabelTotalCaisse->setAlignment(Qt::AlignCenter);
    layout->addWidget(LabelTotalCaisse);

    auto *remarques = new ui::GroupBox(this, u"GrpRemarques"_s, u"Remarques"_s);
    auto *rl = new QVBoxLayout(remarques);
    EdtRmqA = new ui::Edit(remarques, u"EdtRmqA"_s);
    EdtRmqB = new ui::Edit(remarques, u"EdtRmqB"_s);
    for (ui::Edit *e : {EdtRmqA, EdtRmqB}) {
        e->SetMaxLength(120);
        rl->addWidget(e);
    }
    layout->addWidget(remarques);

    auto *bas = new QHBoxLayout;
    bas->addWidget(new ui::Label(this, u"LblDate"_s, u"Date: "_s));
    EdtJour = new ui::Edit(this, u"EdtJour"_s);
    EdtJour->SetMaxLength(2);
    EdtJour->setMaximumWidth(40);
    CbxMois = new ui::ComboBox(this, u"CbxMois"_s);
    CbxAn = new ui::ComboBox(this, u"CbxAn"_s);
    bas->addWidget(EdtJour);
    bas->addWidget(CbxMois);
    bas->addWidget(CbxAn);
    bas->addStretch();
    NxBtnAbandon = new ui::Button(this, u"NxBtnAbandon"_s, u"Abandon"_s);
    NxBtnImprimer = new ui::Button(this, u"NxBtnImprimer"_s, u"Imprimer"_s);
    bas->addWidget(NxBtnAbandon);
    bas->addWidget(NxBtnImprimer);
    layout->addLayout(bas);

    EdtJour->OnEnter = [this] { EdtJour->SetColor(kBlanc); };
    EdtJour->OnKeyPress = [this](QChar &Key) { Ppal.VerNumAll(EdtJour, Key, false, false); };
    EdtJour->OnExit = [this] { EdtJourExit(); };
    NxBtnAbandon->OnClick = [this] { Close(); };
    NxBtnImprimer->OnClick = [this] { NxBtnImprimerClick(); };
}

bool TFrmRemCaisse::eventFilter(QObject *watched, QEvent *event)
{
    // Every key released in a quantity edit recomputes its line.
    if (event->type() == QEvent::KeyRelease)
        for (ui::Edit *e : XEdt)
            if (e == watched)
                ui::RunHandler([&] { TentativeCalculs(e); });
    // The event goes on to the base class in every case, so the edit keeps its normal behaviour.
    return ui::Form::eventFilter(watched, event);
}

// Sets the date to today and then loads the saved texts. Both lists are cleared first, since
// showing the form again would otherwise add the months and years a second time.
void TFrmRemCaisse::FormShow()
{
    const QDate today = Maintenant().date();
    const QLocale fr(QLocale::French, QLocale::France);
    CbxMois->Clear();
    for (int m = 1; m <= 12; ++m)
        CbxMois->AddItem(fr.monthName(m, QLocale::LongFormat));
    // Months count from 1 and list items from 0, so March, month 3, is item 2.
    CbxMois->SetItemIndex(today.month() - 1);
    CbxAn->Clear();
    for (int a = today.year() - 1; a <= today.year() + 10; ++a)
        CbxAn->AddItem(QString::number(a));
    // The list starts at last year, so item 1 is the current year.
    CbxAn->SetItemIndex(1);
    EdtJour->SetText(QString::number(today.day()));
    OuvLectureRegistre();
}

void TFrmRemCaisse::OuvLectureRegistre()
{
    for (const auto &[nom, edit] : {std::pair{kRegNom, LblNomDoc}, std::pair{kRegRmqA, EdtRmqA},
                                    std::pair{kRegRmqB, EdtRmqB}})
        if (ExisteRegistreDoss(nom))
            edit->SetText(LectRegistreDoss(nom));
}

void TFrmRemCaisse::FermEcritureRegistre()
{
    EcritRegistreDoss(kRegNom, LblNomDoc->Text().trimmed());
    EcritRegistreDoss(kRegRmqA, EdtRmqA->Text().trimmed());
    EcritRegistreDoss(kRegRmqB, EdtRmqB->Text().trimmed());
}

// Checks one quantity and computes its line. The amount goes into FLignes, from which the total is
// taken, and into the label, from which the printed list is taken, so both have to be set
// together.
void TFrmRemCaisse::TentativeCalculs(ui::Edit *Edit)
{
    const int i = Edit->Tag - 1;
    if (i < 0 || i >= kNbLignes)
        return;
    const QString texte = Edit->Text().trimmed();
    if (texte.isEmpty())
        return;
    bool ok = false;
    const int quantite = texte.toInt(&ok);
    // Letters, numbers too large for an int and negative quantities are all refused. The field is
    // marked red, set to 0 and selected, so the next key typed replaces the 0.
    if (!ok || quantite < 0) {
        Ppal.TskMessageDlgEr(0, {}, {}, u"La valeur indiquée est incorrecte."_s, ui::MsgDlgType::Error, ui::mbOK, 0);
        Edit->SetColor(kRouge);
        Edit->SetText(u"0"_s);
        if (Edit->CanFocus()) {
            Edit->setFocus();
            Edit->selectAll();
        }
        return;
    }
    // For example, 4 notes of 100 euros, Tag 3, give 10000 * 4 = 40000 cents.
    FLignes[i] = TMontant::Centimes(ValeurFaciale(Edit->Tag).EnCentimes() * quantite);
    TLbl[i]->SetCaption(FLignes[i].Affiche());
    Edit->SetColor(kBlanc);
    CalTotalCaisse();
}

// Adds up every line again instead of adjusting the previous total, so correcting a quantity never
// counts it twice. ValeurCaisse keeps the bare amount for printing, without the caption's wording.
void TFrmRemCaisse::CalTotalCaisse()
{
    TMontant total;
    for (const TMontant &l : FLignes)
        total += l;
    ValeurCaisse = total.Affiche();
    LabelTotalCaisse->SetCaption(u"- TOTAL CAISSE "_s + ValeurCaisse + u" EUR -"_s);
}

// Takes quantities and amounts as they stand on screen, in two lists with the same index. Clearing
// them first keeps a second print from appending to the first.
void TFrmRemCaisse::ChargtTSL()
{
    ListQte.clear();
    ListTotaux.clear();
    for (int i = 0; i < kNbLignes; ++i) {
        ListQte << XEdt[i]->Text().trimmed();
        ListTotaux << TLbl[i]->Caption();
    }
}

void TFrmRemCaisse::NxBtnImprimerClick()
{
    // Has to run first: the sheet copies ListQte and ListTotaux below.
    ChargtTSL();
    TFicheCaisse fiche;
    fiche.CAI_NOM_DOC = LblNomDoc->Text();
    fiche.CAI_RMQA_DOC = EdtRmqA->Text();
    fiche.CAI_RMQB_DOC = EdtRmqB->Text();
    fiche.CAI_TOTG_DOC = ValeurCaisse;
    // The date is printed as text, day, month name and year, and is not checked as a calendar date
    // here.
    fiche.CAI_DATE_DOC = EdtJour->Text() + u' ' + CbxMois->Text() + u' ' + CbxAn->Text();
    fiche.LstCaiQte = ListQte;
    fiche.LstCaiTot = ListTotaux;
    TTravailImpression travail;
    travail.FicheCaisse = std::move(fiche);
    TFormOpeners::Instance().Open(Ppal, formes::MoteurImpression, RequeteImpression(std::move(travail)));
}

// Checks the day on leaving the field. A blank is accepted, a text that is no number is refused
// with the focus brought back, and a number outside 1 to 31 brings a remark but stays in the
// field.
void TFrmRemCaisse::EdtJourExit()
{
    const QString texte = EdtJour->Text().trimmed();
    if (texte.isEmpty())
        return;
    bool ok = false;
    const int jour = texte.toInt(&ok);
    if (!ok) {
        Ppal.TskMessageDlgEr(0, {}, {}, u"Date incorrecte - La valeur indiquée est incorrecte. [Date]"_s,
                             ui::MsgDlgType::Error, ui::mbOK, 0);
        EdtJour->SetColor(kRouge);
        if (EdtJour->isEnabled())
            EdtJour->setFocus();
        // Ends the handler here, so the code below, which would turn the field white again, does
        // not run.
        ui::Abort();
    }
    EdtJour->SetColor(kBlanc);
    if (jour > 31)
        Ppal.TskMessageBox(0, {}, {}, u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s, u"Remarque..."_s, 64);
    if (jour < 1)
        Ppal.TskMessageBox(0, {}, {}, u"Date incorrecte - La valeur ne peut être inférieure à 1.\r"_s, u"Remarque..."_s,
                           64);
    // A single digit is padded for the printed date: "5" becomes "05".
    if (texte.size() == 1)
        EdtJour->SetText(u'0' + texte);
}

// Asks before closing and writes the title and remarks to the registry only after a yes; any other
// answer keeps the form open and saves nothing.
void TFrmRemCaisse::FormCloseQuery(bool &CanClose)
{
    CanClose = Ppal.TskMessageDlgBs(0, {}, {}, u"Voulez-vous quitter l'opération en cours ?"_s, ui::MsgDlgType::Custom,
                                    ui::mbYes | ui::mbNo, 0) == ui::mrYes;
    if (CanClose)
        FermEcritureRegistre();
}
