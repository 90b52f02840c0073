/*
 * Asks for the date and the due date of the document a conversion will create, then starts the
 * conversion inherited from TConversionDoc. AppliquerRequete must set the source document before
 * FormShow, which reads its term and dates and fills the controls. The due date has two panels,
 * one for a date and one for a term in days; EssaiEncodeDateEchCnv turns the term into a date and
 * writes it into the date panel. ToolBtnContinuerConvClick reads that panel whichever one is
 * shown, checks the dates and runs the conversion.
 */
#include "requests/conversion/frm_lw_doc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstdlib>
#include <stdexcept>

#include "app/core/openers/form_openers.h"
#include "app/core/services/now.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"
#include "requests/date_entry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;
const QString kCreerValeurs = u" Cliquez pour créer des valeurs -------------------->"_s;
const QString kNonDetermine = u"< non déterminé >"_s;
const QString kErreur = u"< erreur >"_s;
const QColor kBlanc(Qt::white);

// The years the date combos offer: the current one minus 1 to plus 10.
constexpr int kAnnees = 12;

bool Substitut(const QString &Texte) { return Texte == kCreerValeurs || Texte == kNonDetermine || Texte == kErreur; }

QString DeuxChiffres(int Valeur) { return TPrincipal::AddLeadingZerosDt(QString::number(Valeur), 2); }

} // namespace

TFrmLwDoc::TFrmLwDoc(TPrincipal &Principal) : TConversionDoc(Principal) { Construire(); }

// Creates the controls and connects their handlers only; the dates and the list of terms are
// filled in by FormShow.
void TFrmLwDoc::Construire()
{
    SetCaption(u"Conversion - Documents"_s);
    resize(527, 370);
    setMinimumSize(527, 370);
    auto *racine = new QVBoxLayout(this);
    LblEntete = ui::AddCaptionStrip(this, *racine, u"PnlEntete"_s, u"LblEntete"_s, u"    CONVERSION DE DOCUMENT "_s).label;

    const auto jour = [](QWidget *parent, const QString &nom) {
        auto *e = new ui::Edit(parent, nom);
        e->SetMaxLength(2);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(44);
        e->SetColor(kBlanc);
        return e;
    };
    // The layout is returned without a parent; the addLayout call that receives it takes it over.
    const auto ligneDate = [](ui::Edit *j, ui::ComboBox *m, ui::ComboBox *a) {
        auto *l = new QHBoxLayout;
        m->setMinimumWidth(130);
        a->setMinimumWidth(80);
        l->addWidget(j);
        l->addWidget(m);
        l->addWidget(a);
        l->addStretch(1);
        return l;
    };

    GbxDateDocCnv = new ui::GroupBox(this, u"GbxDateDocCnv"_s, u"Date du nouveau document:"_s);
    EdtJourCnv = jour(GbxDateDocCnv, u"EdtJourCnv"_s);
    CbxMoisCnv = new ui::ComboBox(GbxDateDocCnv, u"CbxMoisCnv"_s);
    CbxAnCnv = new ui::ComboBox(GbxDateDocCnv, u"CbxAnCnv"_s);
    auto *dateDoc = new QVBoxLayout(GbxDateDocCnv);
    dateDoc->addLayout(ligneDate(EdtJourCnv, CbxMoisCnv, CbxAnCnv));
    racine->addWidget(GbxDateDocCnv);

    GbxDateEchDocCnv = new ui::GroupBox(this, u"GbxDateEchDocCnv"_s, u"Date Echéance - Validité:"_s);
    auto *ech = new QGridLayout(GbxDateEchDocCnv);
    BtnJourCnv = new ui::Button(GbxDateEchDocCnv, u"BtnJourCnv"_s, u"Jours"_s);
    BtnDateCnv = new ui::Button(GbxDateEchDocCnv, u"BtnDateCnv"_s, u"Date"_s);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(BtnJourCnv);
    boutons->addWidget(BtnDateCnv);
    boutons->addStretch(1);
    ech->addLayout(boutons, 0, 0);

    // The two panels share one place; one of them is shown.
    GbdateCnv = new ui::Panel(GbxDateEchDocCnv, u"GbdateCnv"_s);
    EdtJourEchCnv = jour(GbdateCnv, u"EdtJourEchCnv"_s);
    // The month and year of the due date can be typed, unlike those of the document, whose combos
    // swallow every key below.
    CbxMoisEchCnv = new ui::ComboBox(GbdateCnv, u"CbxMoisEchCnv"_s, ui::ComboBox::Style::Editable);
    CbxAnEchCnv = new ui::ComboBox(GbdateCnv, u"CbxAnEchCnv"_s, ui::ComboBox::Style::Editable);
    auto *date = new QVBoxLayout(GbdateCnv);
    date->addLayout(ligneDate(EdtJourEchCnv, CbxMoisEchCnv, CbxAnEchCnv));

    GbjourCnv = new ui::Panel(GbxDateEchDocCnv, u"GbjourCnv"_s);
    CbxEchJoursCnv = new ui::ComboBox(GbjourCnv, u"CbxEchJoursCnv"_s);
    CbxEchJoursCnv->setMinimumWidth(220);
    LblEquivDateEchJoursCnv = new ui::Label(GbjourCnv, u"LblEquivDateEchJoursCnv"_s, u"00/00/0000"_s);
    auto *jours = new QGridLayout(GbjourCnv);
    jours->addWidget(new ui::Label(GbjourCnv, QString(), u"Délai en jours:"_s), 0, 0);
    jours->addWidget(CbxEchJoursCnv, 0, 1);
    jours->addWidget(new ui::Label(GbjourCnv, QString(), u"Soit éch. le >>"_s), 1, 0);
    jours->addWidget(LblEquivDateEchJoursCnv, 1, 1);
    jours->setColumnStretch(2, 1);
    ech->addWidget(GbdateCnv, 1, 0);
    ech->addWidget(GbjourCnv, 1, 0);
    // The date panel is the one shown at first. AffichagePrDateEchCnv changes this only for a
    // source whose tab is 1 or 2, and BasculerPanneau when a button is clicked.
    GbjourCnv->setVisible(false);
    racine->addWidget(GbxDateEchDocCnv);
    racine->addStretch(1);

    auto *bas = new QHBoxLayout;
    sSpeedButton1 = new ui::Button(this, u"sSpeedButton1"_s, u"Abandonner"_s);
    sSpeedButton1->SetLeavesForm(true);
    sSpeedButton2 = new ui::Button(this, u"sSpeedButton2"_s, u"Continuer la conversion."_s);
    bas->addWidget(sSpeedButton1);
    bas->addStretch(1);
    bas->addWidget(sSpeedButton2);
    racine->addLayout(bas);

    ui::Connect(sSpeedButton1, &QAbstractButton::clicked, this, [this] { sSpeedButton1Click(); });
    ui::Connect(sSpeedButton2, &QAbstractButton::clicked, this, [this] { sSpeedButton2Click(); });
    ui::Connect(BtnDateCnv, &QAbstractButton::clicked, this, [this] { BtnDateCnvClick(); });
    ui::Connect(BtnJourCnv, &QAbstractButton::clicked, this, [this] { BtnJourCnvClick(); });
    CbxEchJoursCnv->OnChange = [this] { CbxEchJoursCnvChange(); };
    // A new month or year of the document moves the due date at once; the day does so only when
    // its field is left, through EdtJourCnvExit.
    CbxAnCnv->OnChange = [this] { EssaiEncodeDateEchCnv(); };
    CbxMoisCnv->OnChange = [this] { EssaiEncodeDateEchCnv(); };
    // The choice combos take a choice from their list only.
    for (ui::ComboBox *c : {CbxAnCnv, CbxMoisCnv, CbxEchJoursCnv})
        c->OnKeyPress = [](QChar &Key) { Key = QChar(); };
    for (ui::Edit *e : {EdtJourCnv, EdtJourEchCnv}) {
        e->OnEnter = [e] { e->SetColor(kBlanc); };
        e->OnKeyPress = [this, e](QChar &Key) { Ppal.VerNumAll(e, Key, false, false); };
    }
    EdtJourCnv->OnExit = [this] { EdtJourCnvExit(); };
    EdtJourEchCnv->OnExit = [this] { EdtJourEchCnvExit(); };
}

// Without a document to convert in the request, it returns false and leaves the three fields as
// they were. FormShow builds its query from IdDoc and Origine, so it relies on a successful call
// here.
bool TFrmLwDoc::AppliquerRequete(const TFormRequest &Requete)
{
    const auto *doc = Requete.Remis<TDocumentAConvertir>();
    if (!doc)
        return false;
    IdDoc = doc->IdDoc;
    Origine = doc->Origine;
    Destination = doc->Destination;
    return true;
}

void TFrmLwDoc::FormShow()
{
    // Emptied first, so that a source that cannot be read does not inherit the term and dates of
    // the document shown before it.
    IdOngletOrigine.clear();
    IdCbxChoix.clear();
    IdDateEchStr.clear();
    IdDateDocStr.clear();
    Ppal.InterroLigneXBis(u"select TbDoc_Ech_Onglet1D2C, TbDoc_Code_ech, TbDoc_Date_Ech_Str, TbDoc_Date_Doc_Str, "
                          u"TbDoc_NomTbTva From "_s +
                          NmTbDoc(Origine) + u" WHERE TbDoc_NmIdDoc = "_s + QString::number(IdDoc));
    const ui::StringList &l = Ppal.TslIntLxBis;
    // The values are taken by position, in the order of the SELECT. With fewer than four, all stay
    // empty: no term is preselected and the due date starts from today.
    if (l.Count() >= 4) {
        IdOngletOrigine = l.Strings(0).trimmed();
        IdCbxChoix = l.Strings(1).trimmed();
        IdDateEchStr = l.Strings(2).trimmed();
        IdDateDocStr = l.Strings(3).trimmed();
    }
    IdPageCtrlEchChx = IdOngletOrigine;
    // The document's date has to be filled first, because AffichagePrDateEchCnv ends by working
    // out a due date from it.
    AffichageDateCnv();
    AffichagePrDateEchCnv();
    InitCbxSEchPmtCnv();
    MajCbxSEchPmtCnv();
    // Each showing starts its warnings afresh: ToolBtnContinuerConvClick records here which ones
    // it has already given.
    DejaPasseA.clear();
    DejaPasseB.clear();
    DejaPasseM = 0;
}

// Proposes today, not the source's date. In 2025 the year list would run from 2024 to 2035.
void TFrmLwDoc::AffichageDateCnv()
{
    const QDate aujourdhui = Maintenant().date();
    RemplirGroupeDate(*CbxMoisCnv, *CbxAnCnv, aujourdhui.year() - 1, kAnnees, aujourdhui);
    EdtJourCnv->SetText(DeuxChiffres(aujourdhui.day()));
}

// Sets the due date in two passes: first the source's own term in days counted from today, then
// the term chosen in the combo, whose result replaces the first when it has a number of days. A
// failure inside the handler ends with the message below.
void TFrmLwDoc::AffichagePrDateEchCnv()
{
    const bool fini = ui::RunHandler([&] {
        InitCbxSEchPmtCnv();
        const QDate aujourdhui = Maintenant().date();
        RemplirGroupeDate(*CbxMoisEchCnv, *CbxAnEchCnv, aujourdhui.year() - 1, kAnnees, aujourdhui);
        if (EdtJourEchCnv->Text().size() == 1)
            EdtJourEchCnv->SetText(TPrincipal::AddLeadingZerosDt(EdtJourEchCnv->Text(), 2));
        if (!IdDateEchStr.isEmpty()) {
            // The source's term in days, from today.
            const QDate ech = aujourdhui.addDays(DaysBetween(IdDateDocStr, IdDateEchStr));
            // The list counts months from 0, so January is index 0.
            CbxMoisEchCnv->SetItemIndex(ech.month() - 1);
            EdtJourEchCnv->SetText(DeuxChiffres(ech.day()));
            const int an = CbxAnEchCnv->findText(QString::number(ech.year()));
            if (an >= 0)
                CbxAnEchCnv->SetItemIndex(an);
        }
        // With any other tab value the panel already visible stays.
        if (IdOngletOrigine == u"1"_s || IdOngletOrigine == u"2"_s) {
            GbdateCnv->setVisible(IdOngletOrigine == u"1"_s);
            GbjourCnv->setVisible(IdOngletOrigine == u"2"_s);
        }
        // The source's term must be selected before the next call, which takes the id of the
        // selected item.
        MajCbxSEchPmtCnv();
        CbxEchJoursRepercutionCnv();
        EssaiEncodeDateEchCnv();
    });
    if (!fini)
        ui::ShowMessage(u"Erreur sur AffichagePrDateEchCnv - Conversions docs."_s);
}

void TFrmLwDoc::InitCbxSEchPmtCnv()
{
    try {
        Ppal.ChargtTslCbx(u"TbEch"_s);
        CbxEchJoursCnv->setEnabled(true);
        CbxEchJoursCnv->Clear();
        // With no term in the table, the combo holds a single disabled item inviting the user to
        // create some. MajCbxSEchPmtCnv recognises this case by the count of 1.
        if (Ppal.TslCbx.Count() == 0) {
            CbxEchJoursCnv->AddItem(kCreerValeurs, 0);
            CbxEchJoursCnv->SetItemIndex(0);
            CbxEchJoursCnv->setEnabled(false);
            return;
        }
        CbxEchJoursCnv->AddItem(kNonDetermine, 0);
        for (int i = 0; i < Ppal.TslCbx.Count(); ++i)
            CbxEchJoursCnv->AddItem(Ppal.TslCbx.Strings(i), Ppal.TslCbx.Objects(i));
    } catch (const std::exception &) {
        CbxEchJoursCnv->SetText(kErreur);
        CbxEchJoursCnv->setEnabled(false);
    }
}

// Selects the source's term in the combo and keeps its id in IdCbxNbJoursEch.
void TFrmLwDoc::MajCbxSEchPmtCnv()
{
    CbxEchJoursCnv->setEnabled(true);
    // A filled list has the undetermined item plus at least one term, so a single item means there
    // is nothing to choose and the combo is disabled again.
    if (CbxEchJoursCnv->Count() == 1) {
        CbxEchJoursCnv->setEnabled(false);
        CbxEchJoursCnv->SetItemIndex(0);
        return;
    }
    try {
        // A source without a term selects "< non déterminé >".
        IdCbxNbJoursEch = IdCbxChoix.isEmpty() ? u"0"_s : IdCbxChoix;
        const int id = EntierStrict(IdCbxNbJoursEch);
        // Index 0 is the undetermined item, which stays selected when the source's term is no
        // longer in the list. The search therefore starts at 1.
        int choix = 0;
        for (int i = 1; i < CbxEchJoursCnv->Count(); ++i)
            if (CbxEchJoursCnv->Object(i) == id)
                choix = i;
        CbxEchJoursCnv->SetItemIndex(choix);
    } catch (const std::exception &) {
        CbxEchJoursCnv->SetText(kErreur);
        CbxEchJoursCnv->setEnabled(false);
    }
}

// Takes the id of the selected item as the current term and tries the due date from it. Unlike
// CbxEchJoursCnvChange it accepts the undetermined item, whose id is 0.
void TFrmLwDoc::CbxEchJoursRepercutionCnv()
{
    try {
        if (CbxEchJoursCnv->Count() > 0) {
            // With nothing selected the index is -1; it is brought to 0, the first item.
            const int i = std::max(0, CbxEchJoursCnv->ItemIndex());
            IdCbxNbJoursEch = QString::number(CbxEchJoursCnv->Object(i));
        }
        RetourChgtTiersEch = IdCbxNbJoursEch;
        EssaiEncodeDateEchCnv();
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &) {
        ui::ShowMessage(u"La variable Ech ne peut être mise à jour [Chgt Cbx Ech]"_s);
        ui::Abort();
    }
}

void TFrmLwDoc::CbxEchJoursCnvChange()
{
    const int i = CbxEchJoursCnv->ItemIndex();
    if (i >= 0 && !Substitut(CbxEchJoursCnv->Text())) {
        IdCbxNbJoursEch = QString::number(CbxEchJoursCnv->Object(i));
        RetourChgtTiersEch = IdCbxNbJoursEch;
        EssaiEncodeDateEchCnv();
    } else {
        IdCbxNbJoursEch.clear();
    }
}

// Adds the days of the current term to the document's date and writes the result to the label and
// to the date panel. For 10/01/2025 and a term of 30 days it gives 09/02/2025: day 09, month index
// 1, year 2025.
void TFrmLwDoc::EssaiEncodeDateEchCnv()
{
    // A day outside 1 to 31 has had its own message when it was left: no due
    // date is tried from it until it is mended.
    if (EdtJourCnv->Text().trimmed().isEmpty() || RetourChgtTiersEch.isEmpty() ||
        TPrincipal::JourHorsBornes(EdtJourCnv->Text()))
        return;
    try {
        const QString doc = TexteAAAAMMJJ(*EdtJourCnv, *CbxMoisCnv, *CbxAnCnv);
        const QString valeur =
            Ppal.InterroX(u"SELECT ValeurC FROM TbEch WHERE IdRef = "_s + QString::number(EntierStrict(RetourChgtTiersEch)))
                .trimmed();
        // A term without a number of days leaves the due date as it stands, so one set by hand or
        // taken from the source is kept.
        if (valeur.isEmpty())
            return;
        bool ok = false;
        const double jours = QString(valeur).replace(u',', u'.').toDouble(&ok);
        const std::optional<QDate> date = DateAAAAMMJJ(doc);
        if (!ok || !date || jours != static_cast<int>(jours))
            throw std::invalid_argument("due date");
        // The fixed format lets the lines below cut day, month and year out by position.
        const QString ech = date->addDays(static_cast<int>(jours)).toString(u"dd/MM/yyyy"_s);
        LblEquivDateEchJoursCnv->SetCaption(ech);
        EdtJourEchCnv->SetText(ech.left(2));
        // The due date's combos have no OnChange handler, so filling them does not bring control
        // back here.
        CbxMoisEchCnv->SetItemIndex(ech.mid(3, 2).toInt() - 1);
        const int an = CbxAnEchCnv->findText(ech.right(4));
        if (an >= 0)
            CbxAnEchCnv->SetItemIndex(an);
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &) {
        Ppal.TskMessageBox(0, QString(), QString(), u"[Date du document]\rVérifiez la validité des dates."_s, kRemarque,
                           64);
        ui::ShowMessage(u"Erreur sur essais conversion date Ech - Conversions docss"_s);
        // Back to the day to mend it; arriving there checks nothing.
        EdtJourCnv->setFocus(Qt::OtherFocusReason);
        EdtJourCnv->selectAll();
    }
}

// Shows the date panel for 1 and the days panel for 2, the same codes as the source's tab, and
// gives the active panel's button the larger font.
void TFrmLwDoc::BasculerPanneau(const QString &Panneau)
{
    const bool fini = ui::RunHandler([&] {
        const bool jours = Panneau == u"2"_s;
        QFont petite = BtnJourCnv->font(), grande = BtnJourCnv->font();
        petite.setPointSize(7);
        grande.setPointSize(8);
        BtnJourCnv->setFont(jours ? grande : petite);
        BtnDateCnv->setFont(jours ? petite : grande);
        GbjourCnv->setVisible(jours);
        GbdateCnv->setVisible(!jours);
        CbxEchJoursCnv->setStyleSheet(QString());
        EdtJourEchCnv->SetColor(kBlanc);
        IdPageCtrlEchChx = Panneau;
        // Tried on a switch either way, so a due date typed by hand gives way to the one worked
        // out from the term, when there is one.
        EssaiEncodeDateEchCnv();
    });
    if (!fini)
        ui::ShowMessage(u"Erreur Page Ctrl Date"_s);
}

void TFrmLwDoc::BtnDateCnvClick() { BasculerPanneau(u"1"_s); }
void TFrmLwDoc::BtnJourCnvClick() { BasculerPanneau(u"2"_s); }

void TFrmLwDoc::EdtJourCnvExit()
{
    Ppal.CtrlEtFormatDecTxRecup(EdtJourCnv);
    // It tries the due date of the new day too: once per leaving of the day.
    CbxEchJoursRepercutionCnv();
}

void TFrmLwDoc::EdtJourEchCnvExit() { Ppal.CtrlEtFormatDecTxRecup(EdtJourEchCnv); }

// Counts the days between two dates whatever their order, since the sign is dropped. If either
// cannot be read, it shows a message and returns 0 instead of aborting.
int TFrmLwDoc::DaysBetween(const QString &ANow, const QString &AThen)
{
    const std::optional<QDate> a = DateAAAAMMJJ(ANow), b = DateAAAAMMJJ(AThen);
    if (!a || !b) {
        Ppal.TskMessageBox(64, QString(), QString(),
                           u"[Date du document]\rMerci de renseigner une date valide pour ce document.\r"_s, kRemarque,
                           64);
        ui::ShowMessage(u"Erreur sur DaySpan"_s);
        return 0;
    }
    return static_cast<int>(std::abs(a->daysTo(*b)));
}

// Abort leaves by an exception, so the date is present when it is returned. AAAAAMMDDToDateEch
// does the same with a message about the due date.
QDate TFrmLwDoc::AAAAAMMDDToDate(const QString &Value)
{
    const std::optional<QDate> d = DateAAAAMMJJ(Value);
    if (!d) {
        Ppal.TskMessageBox(64, QString(), QString(), u"Merci de renseigner une date valide pour ce document.\r"_s,
                           kRemarque, 64);
        ui::Abort();
    }
    return *d;
}

QDate TFrmLwDoc::AAAAAMMDDToDateEch(const QString &Value)
{
    const std::optional<QDate> d = DateAAAAMMJJ(Value);
    if (!d) {
        Ppal.TskMessageBox(64, QString(), QString(),
                           u"[Date d'échéance]\rMerci de renseigner une date valide pour ce document."_s, kRemarque, 64);
        ui::Abort();
    }
    return *d;
}

// Cuts the date by position: 2025-03-07 gives month 3, without a leading zero, and year 2025.
// Parts that are not numbers become 0, which makes the date invalid and aborts.
void TFrmLwDoc::DateCalcMoisEtAnnee(const QString &ValStrIsoDate)
{
    const QDate d(ValStrIsoDate.left(4).toInt(), ValStrIsoDate.mid(5, 2).toInt(), ValStrIsoDate.mid(8, 2).toInt());
    if (!d.isValid()) {
        ui::ShowMessage(u"Date iso invalide"_s);
        ui::Abort();
    }
    DateMoisDoc = QString::number(d.month());
    DateAnneeDoc = QString::number(d.year());
}

// Checks the dates and then converts. Unreadable dates stop it every time, whereas doubtful ones
// only hold it back for a limited number of clicks, so the user can insist.
void TFrmLwDoc::ToolBtnContinuerConvClick()
{
    if (Ppal.ConsultArchiveYN == u"Y"_s) {
        Ppal.LctMessageArchiveActif(this);
        return;
    }
    try {
        DateStringDoc = TexteAAAAMMJJ(*EdtJourCnv, *CbxMoisCnv, *CbxAnCnv);
        // Read from the date panel even when the days panel is shown, because
        // EssaiEncodeDateEchCnv has written the term's result there.
        DateStringEch = TexteAAAAMMJJ(*EdtJourEchCnv, *CbxMoisEchCnv, *CbxAnEchCnv);
        const QDate doc = AAAAAMMDDToDate(DateStringDoc);
        const QDate ech = AAAAAMMDDToDateEch(DateStringEch);
        PreparerDates(doc, ech);
        DateCalcMoisEtAnnee(DateDocIso);

        const int anEch = EntierStrict(CbxAnEchCnv->Text().trimmed());
        // This warning and the next are each given once per showing. With a document in 2025 due
        // in 2024, the first click gives this one, the second click the next one, and the third
        // gets past both.
        if (anEch < doc.year() && DejaPasseA != u"A"_s) {
            DejaPasseA = u"A"_s;
            Ppal.TskMessageBox(64, QString(), QString(),
                               u"Vérifiez les dates.\rL'année d'échéance est inférieure à celle du document."_s, kRemarque,
                               64);
            return;
        }
        if (ech < doc && DejaPasseB != u"A"_s) {
            DejaPasseB = u"A"_s;
            Ppal.TskMessageBox(64, QString(), QString(),
                               u"Vérifiez la date d'échéance avant de valider.\rLa date d'échéance est inférieure à la "
                               u"date du document."_s,
                               kRemarque, 64);
            return;
        }
        const QDate aujourdhui = Maintenant().date();
        const QDate bas = aujourdhui.addDays(-480), haut = aujourdhui.addDays(60);
        // Both limits are themselves accepted. A date outside them is refused four times, the
        // counter going from 0 to 4, and the fifth click lets it through.
        if (DejaPasseM < 4 && (doc > haut || doc < bas)) {
            ++DejaPasseM;
            Ppal.TskMessageBox(64, QString(), QString(),
                               u"La date [ "_s + DateDocStd + u" ] du document n'est pas correcte.\rLa date doit être "
                               u"comprise: \rEntre -480 jours et +60 jours avec la date du jour de saisie.\rLa date doit "
                               u"se situer entre le : "_s +
                                   bas.toString(u"dd/MM/yyyy"_s) + u" et le : "_s + haut.toString(u"dd/MM/yyyy"_s) +
                                   u" .\r"_s,
                               kRemarque, 64);
            return;
        }
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &) {
        Ppal.TskMessageBox(64, QString(), QString(), u"Merci de vérifier les conditions de création. [Dates...] \r"_s,
                           u"Erreur..."_s, 64);
        return;
    }
    // Outside the try, so that a failure of the conversion is not reported as a problem of dates.
    // If it throws, Close is not reached and the form stays open.
    TrsfDocVersDoc();
    Close();
}
