// The reminder form: its pages, the list and the reading page.

#include "tools/reminders/frm_alarm.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/values/field_text.h"
#include "app/core/openers/form_openers.h"
#include "app/core/services/now.h"
#include "app/core/openers/reminders.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/shell/shell.h"
#include "platform/ui/file_dialogs.h"
#include "tools/reminders/reminder_link.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared by OuvrirModification and BtnSupprimerClick, which both need a selected row.
const QString kSelection = u"Procédez à une sélection de ligne ... Merci.\r"_s;
// The same question serves the list's delete button and the reading page's "Message Lu" button,
// since both end in Supprimer.
const QString kSupprimer = u"Voulez-vous supprimer ce rappel ?"_s;

// Pads a single character only: "5" gives "05", while "12" and the empty text come back unchanged.
QString DeuxChiffres(const QString &Text) { return Text.size() == 1 ? u'0' + Text : Text; }

// A pair "Oui"/"Non" in a group of its own.
ui::GroupBox *Paire(QWidget *Parent, const QString &Name, const QString &Caption, ui::RadioButton *&Oui,
                    ui::RadioButton *&Non)
{
    // Both buttons have this box as parent. Qt makes radio buttons exclusive among siblings, so
    // the four pairs of the options page do not uncheck one another.
    auto *g = new ui::GroupBox(Parent, u"Gbx"_s + Name, Caption);
    auto *l = new QHBoxLayout(g);
    // Oui and Non are references to the form's member pointers, which are filled here. Neither
    // button is checked yet; BtnNouveauClick, OuvrirModification or AppliquerRequete does that
    // later.
    Oui = new ui::RadioButton(g, Name + u"Oui"_s, u"Oui"_s);
    Non = new ui::RadioButton(g, Name + u"Non"_s, u"Non"_s);
    l->addWidget(Oui);
    l->addWidget(Non);
    l->addStretch();
    return g;
}

} // namespace

TFrmAlarm::TFrmAlarm(TPrincipal &Principal) : P(Principal)
{
    setObjectName(u"FrmAlarm"_s);
    SetCaption(u"Alarmes - rappels"_s);
    // Builds the widgets of all four pages at once, so the other methods can use any member
    // pointer, whichever page is showing.
    Construire();
    resize(640, 470);
    setMinimumSize(560, 420);
}

// Lowers the flag here as well as in FormClose, so it does not stay raised when the form is
// destroyed without having been closed. P is a reference and must outlive the form.
TFrmAlarm::~TFrmAlarm() { P.BusyAlarm = false; }

void TFrmAlarm::Construire()
{
    auto *layout = new QVBoxLayout(this);
    PageCtrl = new ui::PageControl(this, u"PageControl1"_s);
    // With the tabs hidden, the user changes page only through the buttons and the grid, and the
    // code decides which page can be reached from where.
    PageCtrl->SetTabsVisible(false);
    TabListe = new ui::TabSheet(PageCtrl, u"TabListe"_s, u"Liste"_s);
    TabCreation = new ui::TabSheet(PageCtrl, u"TabCreation"_s, u"Création"_s);
    TabOptions = new ui::TabSheet(PageCtrl, u"TabOptions"_s, u"Options"_s);
    TabAffLecture = new ui::TabSheet(PageCtrl, u"TabAffLecture"_s, u"Lecture"_s);
    // Pairs each sheet with the member function that builds its content. The four sheets must
    // exist before the loop runs, because each builder takes its own sheet as parent.
    const std::pair<ui::TabSheet *, QWidget *(TFrmAlarm::*)()> pages[] = {{TabListe, &TFrmAlarm::PageListe},
                                                                          {TabCreation, &TFrmAlarm::PageCreation},
                                                                          {TabOptions, &TFrmAlarm::PageOptions},
                                                                          {TabAffLecture, &TFrmAlarm::PageLecture}};
    for (const auto &[tab, build] : pages) {
        tab->setLayout(new QVBoxLayout);
        tab->layout()->setContentsMargins(0, 0, 0, 0);
        // Calls the builder through its member pointer and puts the page it returns in the sheet's
        // layout.
        tab->layout()->addWidget((this->*build)());
    }
    layout->addWidget(PageCtrl);
}

QWidget *TFrmAlarm::PageListe()
{
    auto *page = new QWidget(TabListe);
    auto *col = new QVBoxLayout(page);
    auto *barre = new QHBoxLayout;
    BtnFermer = new ui::Button(page, u"BtnFermer"_s, u"Fermer"_s);
    BtnFermer->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BtnNouveau = new ui::Button(page, u"BtnNouveau"_s, u"NOUVEAU"_s);
    BtnModifier = new ui::Button(page, u"BtnModifier"_s, u"Modifier"_s);
    BtnModifier->setToolTip(u"Modifier"_s);
    BtnSupprimer = new ui::Button(page, u"BtnSupprimer"_s, u"Supprimer"_s);
    BtnSupprimer->setToolTip(u"Supprimer un rappel"_s);
    barre->addWidget(BtnFermer);
    barre->addStretch();
    for (ui::Button *b : {BtnNouveau, BtnModifier, BtnSupprimer})
        barre->addWidget(b);
    col->addLayout(barre);
    GrdRappels = new ui::Grid(page, u"GrdRappels"_s);
    // Column 0 carries the reminder's identifier and is hidden below. Selection reads it back, so
    // moving this column means changing Selection and ChargementListe too.
    GrdRappels->AddColumn(u"IdRappel"_s);
    GrdRappels->AddColumn(u"Date"_s);
    GrdRappels->AddColumn(u"Heure"_s);
    GrdRappels->AddColumn(u"Titre du rappel"_s);
    GrdRappels->setColumnHidden(0, true);
    GrdRappels->setColumnWidth(1, 90);
    GrdRappels->setColumnWidth(2, 60);
    GrdRappels->SetColumnAutoSize(3);
    col->addWidget(GrdRappels, 1);
    LblNbRappels = new ui::Label(page, u"LblNbRappels"_s);
    col->addWidget(LblNbRappels);

    BtnFermer->OnClick = [this] {
        if (P.TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous quitter cet écran ?"_s,
                              ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes)
            Close();
    };
    BtnNouveau->OnClick = [this] { BtnNouveauClick(); };
    BtnModifier->OnClick = [this] { OuvrirModification(false); };
    BtnSupprimer->OnClick = [this] { BtnSupprimerClick(); };
    // A double click means the row under it, so the identifier left by the reading page is dropped
    // first; a later click on Modifier then uses the selected row as well.
    GrdRappels->OnDblClick = [this] {
        IdModifFcltf.clear();
        OuvrirModification(true);
    };
    return page;
}

QWidget *TFrmAlarm::PageCreation()
{
    auto *page = new QWidget(TabCreation);
    auto *col = new QVBoxLayout(page);
    LblTitreCreation = new ui::Label(page, u"LblTitreCreation"_s, u"Création - modification d'un rappel ... "_s);
    QFont gras = LblTitreCreation->font();
    gras.setBold(true);
    LblTitreCreation->setFont(gras);
    col->addWidget(LblTitreCreation);

    GbxDateHeure = new ui::GroupBox(page, u"GbxDateHeure"_s, u"Date - Heure du Rappel"_s);
    auto *date = new QHBoxLayout(GbxDateHeure);
    EdtJour = new ui::Edit(GbxDateHeure, u"EdtJour"_s);
    CbxMois = new ui::ComboBox(GbxDateHeure, u"CbxMois"_s);
    CbxAnnee = new ui::ComboBox(GbxDateHeure, u"CbxAnnee"_s);
    EdtHeure = new ui::Edit(GbxDateHeure, u"EdtHeure"_s);
    EdtMinute = new ui::Edit(GbxDateHeure, u"EdtMinute"_s);
    date->addWidget(EdtJour);
    date->addWidget(CbxMois);
    date->addWidget(CbxAnnee);
    date->addSpacing(16);
    date->addWidget(new ui::Label(GbxDateHeure, u"LblHr"_s, u"Hr:"_s));
    date->addWidget(EdtHeure);
    date->addWidget(new ui::Label(GbxDateHeure, u"LblMn"_s, u"Mn:"_s));
    date->addWidget(EdtMinute);
    date->addStretch();
    col->addWidget(GbxDateHeure);
    // Day, hour and minutes share the same handlers. Each lambda copies its own e, so it still
    // points to the right edit once the loop is over.
    for (ui::Edit *e : {EdtJour, EdtHeure, EdtMinute}) {
        e->SetMaxLength(2);
        e->setFixedWidth(40);
        // Enter moves to the next widget, and anything but a digit or Backspace is dropped by
        // setting Key to the null character.
        e->OnKeyPress = [this, e](QChar &Key) {
            if (Key == u'\r') {
                Key = QChar();
                focusNextChild();
            } else if (!Key.isDigit() && Key != u'\b') {
                Key = QChar();
            }
        };
        // Typing in the edit or entering it puts the white background back; the value is checked
        // by ControleEdit only on leaving.
        e->OnChange = [e] { e->SetColor(Qt::white); };
        e->OnEnter = [e] { e->SetColor(Qt::white); };
        e->OnExit = [this, e] { ControleEdit(e); };
    }

    auto *form = new QFormLayout;
    EdtTitreRappel = new ui::Edit(page, u"EdtTitreRappel"_s);
    EdtTitreRappel->SetMaxLength(140);
    form->addRow(u"Titre du Rappel"_s, EdtTitreRappel);
    MemoRappel = new ui::Memo(page, u"MemoRappel"_s);
    form->addRow(u"Commentaire"_s, MemoRappel);
    col->addLayout(form, 1);

    auto *boutons = new QHBoxLayout;
    BtnOptions = new ui::Button(page, u"BtnOptions"_s, u"Options"_s);
    BtnRetourListe = new ui::Button(page, u"BtnRetourListe"_s, u"Retour Liste"_s);
    BtnTerminer = new ui::Button(page, u"BtnTerminer"_s, u"Terminer la création du rappel ..."_s);
    boutons->addWidget(BtnOptions);
    boutons->addWidget(BtnRetourListe);
    boutons->addStretch();
    boutons->addWidget(BtnTerminer);
    col->addLayout(boutons);

    BtnOptions->OnClick = [this] { PageCtrl->SetActivePage(TabOptions); };
    // Goes back without saving. The list is read again, and the fields keep what was typed until
    // BtnNouveauClick or OuvrirModification fills them anew.
    BtnRetourListe->OnClick = [this] {
        PageCtrl->SetActivePage(TabListe);
        ChargementListe();
    };
    BtnTerminer->OnClick = [this] { BtnTerminerClick(); };
    return page;
}

QWidget *TFrmAlarm::PageOptions()
{
    auto *page = new QWidget(TabOptions);
    auto *col = new QVBoxLayout(page);
    ui::GroupBox *fichier =
        Paire(page, u"RbtnFichSon"_s, u"Lancer un fichier (texte, son, image ...) ou un site internet ..."_s,
              RbtnFichSonOui, RbtnFichSonNon);
    // The cast relies on Paire giving its box a QHBoxLayout; if Paire used another layout, this
    // line would have to follow. The path edit and its two buttons are added after the Oui/Non
    // pair.
    auto *chemin = static_cast<QHBoxLayout *>(fichier->layout());
    EdtFicCheminSon = new ui::Edit(fichier, u"EdtFicCheminSon"_s);
    BtnParcourir = new ui::Button(fichier, u"BtnParcourir"_s, u"Parcourir..."_s);
    BtnViderChemin = new ui::Button(fichier, u"BtnViderChemin"_s, u"Effacer"_s);
    BtnViderChemin->setToolTip(u"Effacer le chemin"_s);
    chemin->addWidget(EdtFicCheminSon, 1);
    chemin->addWidget(BtnParcourir);
    chemin->addWidget(BtnViderChemin);
    col->addWidget(fichier);
    col->addWidget(Paire(page, u"RbtnSon"_s, u"Emettre un son ..."_s, RbtnSonOui, RbtnSonNon));
    col->addWidget(Paire(page, u"RbtnToaster"_s, u"Notifier - Ecran pop-up (En bas à droite de l'écran) ..."_s,
                         RbtnToasterOui, RbtnToasterNon));
    col->addWidget(Paire(page, u"RbtnVisible"_s, u"Actif - Visible ..."_s, RbtnVisibleOui, RbtnVisibleNon));
    col->addStretch();
    auto *boutons = new QHBoxLayout;
    BtnRetourCreation1 = new ui::Button(page, u"BtnRetourCreation1"_s, u"<< Retour création"_s);
    BtnRetourCreation2 = new ui::Button(page, u"BtnRetourCreation2"_s, u"<<<  Retour Création"_s);
    boutons->addWidget(BtnRetourCreation1);
    boutons->addStretch();
    boutons->addWidget(BtnRetourCreation2);
    col->addLayout(boutons);
    // The buttons at both ends of the row do the same thing. The options are not stored here: they
    // stay in the widgets when the page changes.
    for (ui::Button *b : {BtnRetourCreation1, BtnRetourCreation2})
        b->OnClick = [this] { PageCtrl->SetActivePage(TabCreation); };
    BtnParcourir->OnClick = [this] { BtnParcourirClick(); };
    // Clears the path only; the Oui/Non choice beside it stays as it was.
    BtnViderChemin->OnClick = [this] { EdtFicCheminSon->clear(); };
    return page;
}

QWidget *TFrmAlarm::PageLecture()
{
    auto *page = new QWidget(TabAffLecture);
    auto *col = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    LectEdtTitreRappel = new ui::Edit(page, u"LectEdtTitreRappel"_s);
    LectEdtDateHeureInfos = new ui::Edit(page, u"LectEdtDateHeureInfos"_s);
    LectMemoRappel = new ui::Memo(page, u"LectMemoRappel"_s);
    // The reading page only displays: to change the reminder the user goes through
    // BtnModifierLecture, which opens the creation page.
    for (ui::Edit *e : {LectEdtTitreRappel, LectEdtDateHeureInfos})
        e->SetReadOnly(true);
    LectMemoRappel->SetReadOnly(true);
    form->addRow(u"Titre"_s, LectEdtTitreRappel);
    form->addRow(u"Date"_s, LectEdtDateHeureInfos);
    form->addRow(u"Commentaire"_s, LectMemoRappel);
    auto *lien = new QHBoxLayout;
    LectEdtLien = new ui::Edit(page, u"LectEdtLien"_s);
    LectEdtLien->SetReadOnly(true);
    BtnOuvrirLien = new ui::Button(page, u"BtnOuvrirLien"_s, u"Ouvrir le lien"_s);
    lien->addWidget(LectEdtLien, 1);
    lien->addWidget(BtnOuvrirLien);
    form->addRow(u"Lien"_s, lien);
    col->addLayout(form, 1);
    auto *boutons = new QHBoxLayout;
    BtnMessageLu = new ui::Button(page, u"BtnMessageLu"_s, u"Ok. Message Lu."_s);
    BtnModifierLecture = new ui::Button(page, u"BtnModifierLecture"_s, u"Modifier"_s);
    boutons->addStretch();
    boutons->addWidget(BtnMessageLu);
    boutons->addWidget(BtnModifierLecture);
    col->addLayout(boutons);
    BtnMessageLu->OnClick = [this] { BtnMessageLuClick(); };
    BtnModifierLecture->OnClick = [this] { BtnModifierLectureClick(); };
    BtnOuvrirLien->OnClick = [this] { BtnOuvrirLienClick(); };
    return page;
}

// Serves two kinds of opening. A request that carries a TRappelEchu fills the reading page and
// holds the form there; any other request only picks the page to show.
void TFrmAlarm::AppliquerRequete(const TFormRequest &Request)
{
    // The current value is passed as the fallback, so a request that says nothing about the mode
    // leaves it alone.
    TypSaiDiv = Request.value(rappels::TypSaiDiv, TypSaiDiv);
    if (const auto *r = Request.Remis<TRappelEchu>()) {
        // A value other than "Y" or "N" changes neither button, so the pair keeps its earlier
        // state.
        const auto cocher = [](const QString &YN, ui::RadioButton *Oui, ui::RadioButton *Non) {
            if (YN == u"Y"_s)
                Oui->setChecked(true);
            else if (YN == u"N"_s)
                Non->setChecked(true);
        };
        cocher(r->Toaster, RbtnToasterOui, RbtnToasterNon);
        cocher(r->Son, RbtnSonOui, RbtnSonNon);
        cocher(r->Visible, RbtnVisibleOui, RbtnVisibleNon);
        cocher(r->FichierSon, RbtnFichSonOui, RbtnFichSonNon);
        // A due reminder comes up over whatever the user is doing, which it
        // must not interrupt: the keys typed still go where they went.
        SetOpensWithoutFocus(true);
        PageCtrl->SetActivePage(TabAffLecture);
        // This mark is what makes FormCloseQuery refuse to close until the reminder has been dealt
        // with.
        IdTypeOuverture = u"LECTURE"_s;
        LectEdtTitreRappel->SetText(r->Titre);
        // Kept as text for Supprimer and OuvrirModification, which both check that it is an
        // integer before using it in a statement.
        IdRplEnLectureActive = QString::number(r->Id);
        LectMemoRappel->SetText(r->Texte);
        LectEdtDateHeureInfos->SetText(r->DateHeure);
        // The path goes in the edit of the options page, where SuivreLien picks it up for the
        // reading page.
        EdtFicCheminSon->SetText(r->CheminSon);
    } else {
        // The page the opening names (rappels::ActivePage), the list when it
        // names none of them.
        ui::TabSheet *page = TabListe;
        // Compares with the sheets' object names, such as "TabCreation". The reading page is left
        // out of the loop, since it has nothing to show without a due reminder.
        for (ui::TabSheet *t : {TabListe, TabCreation, TabOptions})
            if (t->objectName() == Request.value(rappels::ActivePage))
                page = t;
        PageCtrl->SetActivePage(page);
    }
    // Must come last: it depends on both the file choice and the path set above. For an opening
    // without a reminder it settles whether the link widgets show.
    SuivreLien();
}

void TFrmAlarm::SuivreLien()
{
    // A link counts only when the file option is on Oui. With Oui and " notes.txt " the page shows
    // "notes.txt"; with Non the link is empty and both the edit and its button are hidden.
    const QString lien = RbtnFichSonOui->isChecked() ? EdtFicCheminSon->Text().trimmed() : QString();
    LectEdtLien->SetText(lien);
    LectEdtLien->setVisible(!lien.isEmpty());
    BtnOuvrirLien->setVisible(!lien.isEmpty());
}

void TFrmAlarm::FormShow()
{
    // Raised while the form is on screen; FormClose and the destructor lower it.
    P.BusyAlarm = true;
    RemplirMoisAnnees();
    ChargementListe();
}

void TFrmAlarm::FormClose() { P.BusyAlarm = false; }

// Fills both lists again and selects today's month and year. Callers that want another date must
// set it after this call, as OuvrirModification does.
void TFrmAlarm::RemplirMoisAnnees()
{
    static const char *const mois[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                       "Juillet", "Aout",    "Septembre", "Octobre", "Novembre", "Décembre"};
    const QDate aujourdhui = Maintenant().date();
    // The lists are emptied first because this runs at each showing, creation and modification;
    // without it the entries would pile up.
    CbxMois->clear();
    for (const char *m : mois)
        CbxMois->addItem(QString::fromUtf8(m));
    // The combo counts from 0 and QDate from 1: June, month 6, is index 5.
    CbxMois->setCurrentIndex(aujourdhui.month() - 1);
    CbxAnnee->clear();
    // Twelve years, from last year to ten years ahead. In 2025 the list runs from 2024 to 2035,
    // and index 1 below is 2025.
    for (int a = aujourdhui.year() - 1; a <= aujourdhui.year() + 10; ++a)
        CbxAnnee->addItem(QString::number(a));
    CbxAnnee->setCurrentIndex(1);
}

void TFrmAlarm::Remarque(const QString &Texte)
{
    P.TskMessageBox(0, QString(), QString(), Texte, u"Remarque..."_s, 64);
}

// Rebuilds the grid from the table. It must be called after any change to the reminders, since the
// grid does not follow the table by itself.
void TFrmAlarm::ChargementListe()
{
    // This query object belongs to the main form and Supprimer uses it too, so it is closed before
    // its text changes and again once the rows are read.
    TKLDQuery &q = *P.qQuery;
    q.Close();
    // No order is asked for, so the rows come as the database returns them.
    q.SetSQLText("Select * From TbAlarmeClock");
    q.Open();
    // Lives until the method returns, and so spans both the clearing and the filling of the grid.
    const ui::GridUpdate update(*GrdRappels);
    GrdRappels->ClearRows();
    for (q.First(); !q.Eof(); q.Next()) {
        // Reads the row the query stands on at the time of the call, which is why it can serve for
        // every column.
        const auto champ = [&q](const char *Nom) { return TexteChamp(q.FieldByName(Nom)); };
        const int r = GrdRappels->AddRow();
        GrdRappels->SetCell(0, r, champ("IdAlrm"));
        // Day 5, month 3, year 2025 gives "05/03/2025"; on the next line, hour 9 and minute 5 give
        // "09:05".
        GrdRappels->SetCell(1, r, DeuxChiffres(champ("ADateDay")) + u'/' + DeuxChiffres(champ("ADateMonth")) + u'/' +
                                      champ("ADateYear"));
        GrdRappels->SetCell(2, r, DeuxChiffres(champ("ADateHour")) + u':' + DeuxChiffres(champ("ADateMin")));
        GrdRappels->SetCell(3, r, champ("NomAlrm"));
    }
    q.Close();
    const int n = GrdRappels->RowCount();
    // No reminder leaves the label empty, one takes the singular and more take the plural.
    LblNbRappels->SetCaption(n == 0 ? QString()
                                    : QString::number(n) + (n == 1 ? u" Rappel enregistré."_s : u" Rappels enregistrés."_s));
}

QString TFrmAlarm::Selection() const
{
    // A negative row means that nothing is selected, and the result is then empty. Otherwise it is
    // the hidden identifier of column 0.
    const int r = GrdRappels->SelectedRow();
    return r < 0 ? QString() : GrdRappels->Cell(0, r);
}

void TFrmAlarm::BtnNouveauClick()
{
    // Marks the entry as a creation; OuvrirModification sets "UPDATE" instead.
    TypSaiDiv = u"INSERT"_s;
    RemplirMoisAnnees();
    for (ui::Edit *e : {EdtJour, EdtHeure, EdtMinute, EdtTitreRappel, EdtFicCheminSon})
        e->clear();
    MemoRappel->clear();
    // Starting choices of a new reminder: no sound, no pop-up and no file, but visible. Setting
    // them explicitly wipes what an earlier reminder left in the buttons.
    RbtnSonNon->setChecked(true);
    RbtnToasterNon->setChecked(true);
    RbtnVisibleOui->setChecked(true);
    RbtnFichSonNon->setChecked(true);
    // BtnModifierLectureClick hides this button, so it has to be shown again here.
    BtnRetourListe->show();
    PageCtrl->SetActivePage(TabCreation);
}

// Loads one reminder into the creation and options pages. The identifier comes from the selected
// row when DepuisGrille is true or IdModifFcltf is empty; otherwise IdModifFcltf, set by the
// reading page, decides.
void TFrmAlarm::OuvrirModification(bool DepuisGrille)
{
    TypSaiDiv = u"UPDATE"_s;
    QString id = DepuisGrille ? QString() : IdModifFcltf;
    if (id.isEmpty()) {
        if (GrdRappels->SelectedRow() < 0) {
            Remarque(kSelection);
            return;
        }
        id = Selection();
    }
    IdElementModif = id.trimmed();
    bool entier = false;
    // The identifier is joined to the SQL text below, so it must be an integer: "12" passes, while
    // "12a" or an empty text stops here with a message.
    IdElementModif.toInt(&entier);
    if (!entier) {
        Remarque(u"L'élement à modifier ne peut pas être identifié.\r"_s);
        return;
    }
    // Uses qQueryX, whereas the list and the deletion work on qQuery.
    TKLDQuery &q = *P.qQueryX;
    q.Close();
    q.SetSQLText((u"Select * From TbAlarmeClock WHERE IdAlrm = "_s + IdElementModif).toStdString());
    q.Open();
    // No row has this identifier any more, for instance when the reminder was deleted after the
    // list was loaded.
    if (q.Eof()) {
        q.Close();
        Remarque(u"L'élement à modifier ne peut pas être identifié.\r"_s);
        return;
    }
    const auto champ = [&q](const char *Nom) { return TexteChamp(q.FieldByName(Nom)); };
    EdtTitreRappel->SetText(champ("NomAlrm"));
    MemoRappel->SetText(champ("TextLong"));
    // The date is cut out of this text by position: year at 0, month at 4, day at 6, hour at 8,
    // minutes at 10. "202503050905" gives day "05", month index 2, year "2025", hour "09" and
    // minutes "05".
    const QString cle = champ("ADate_DateTime_Event_Str");
    // Must precede the selections below, because it puts both combos back on today's month and
    // year.
    RemplirMoisAnnees();
    EdtJour->SetText(cle.mid(6, 2));
    CbxMois->setCurrentIndex(cle.mid(4, 2).toInt() - 1);
    // findText gives -1 for a year outside the list, and the combo then stays on the current year.
    const int annee = CbxAnnee->findText(cle.left(4));
    if (annee >= 0)
        CbxAnnee->setCurrentIndex(annee);
    EdtHeure->SetText(cle.mid(8, 2));
    EdtMinute->SetText(cle.mid(10, 2));
    // Ties each Y/N column to its Oui and Non buttons. A new option needs its line here, its pair
    // in PageOptions and its starting value in BtnNouveauClick.
    const std::pair<const char *, std::pair<ui::RadioButton *, ui::RadioButton *>> options[] = {
        {"EventSonAffich_YN", {RbtnSonOui, RbtnSonNon}},
        {"EventToasterNotif_YN", {RbtnToasterOui, RbtnToasterNon}},
        {"Visible_YN", {RbtnVisibleOui, RbtnVisibleNon}},
        {"EventSonLnkFichier_YN", {RbtnFichSonOui, RbtnFichSonNon}}};
    for (const auto &[colonne, paire] : options) {
        const QString yn = champ(colonne);
        if (yn == u"Y"_s)
            paire.first->setChecked(true);
        else if (yn == u"N"_s)
            paire.second->setChecked(true);
    }
    EdtFicCheminSon->SetText(champ("EventSonLnkFichier"));
    q.Close();
    PageCtrl->SetActivePage(TabCreation);
}

// Deletes the reminder without asking, so callers confirm first. It refreshes nothing: they reload
// the list or close the form themselves.
void TFrmAlarm::Supprimer(const QString &Id)
{
    bool entier = false;
    // The statement is built from the parsed number and not from the text received. When the text
    // is no integer, nothing is deleted and nothing is said.
    const int id = Id.trimmed().toInt(&entier);
    if (!entier)
        return;
    TKLDQuery &q = *P.qQuery;
    q.Close();
    q.SetSQLText((u"DELETE FROM TbAlarmeClock WHERE IdAlrm = "_s + QString::number(id)).toStdString());
    q.ExecSQL();
    q.Close();
}

void TFrmAlarm::BtnSupprimerClick()
{
    if (GrdRappels->SelectedRow() < 0) {
        Remarque(kSelection);
        return;
    }
    // Read before the question is asked, so the deletion applies to the row that was selected at
    // the click.
    const QString id = Selection();
    if (id.trimmed().isEmpty()) {
        Remarque(u"L'élement à supprimer ne peut pas être identifié.\r"_s);
        return;
    }
    // Any answer but Yes, including a dialog that is merely dismissed, leaves the reminder in
    // place.
    if (P.TskMessageDlgBs(0, QString(), QString(), kSupprimer, ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo,
                          0) != ui::mrYes)
        return;
    Supprimer(id);
    // Comes after the deletion, or the grid would still list the reminder.
    ChargementListe();
    // The scheduler forgets the deleted reminder at once.
    P.ArmerChargementRappels();
}

void TFrmAlarm::BtnMessageLuClick()
{
    if (P.TskMessageDlgBs(0, QString(), QString(), kSupprimer, ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo,
                          0) != ui::mrYes)
        return;
    Supprimer(IdRplEnLectureActive);
    // Cleared before Close, otherwise FormCloseQuery would take the reminder as still pending and
    // ask about deleting it a second time.
    IdTypeOuverture.clear();
    Close();
}

void TFrmAlarm::BtnModifierLectureClick()
{
    if (P.TskMessageDlgBs(0, QString(), QString(), u"Modifier ce rappel ?"_s, ui::MsgDlgType::Confirmation,
                          ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    // The due reminder need not be the row selected in the list, so its identifier is handed over
    // through IdModifFcltf, which OuvrirModification(false) prefers to the selection.
    IdModifFcltf = IdRplEnLectureActive;
    OuvrirModification(false);
    // Takes away the way back to the list, so the user stays on this reminder. IdTypeOuverture is
    // not cleared here: closing the form at this point still brings up the question of
    // FormCloseQuery.
    BtnRetourListe->hide();
}

void TFrmAlarm::BtnOuvrirLienClick()
{
    const QString lien = LectEdtLien->Text().trimmed();
    // ClasserLien decides what may happen: a web address opens at once, a file opens after a
    // confirmation, a program is refused, and anything else only gets a message.
    switch (ClasserLien(lien)) {
    case TLienRappel::Web:
        platform::OpenUrl(AdresseLien(lien));
        return;
    case TLienRappel::Fichier:
        if (P.TskMessageDlgBs(0, u"Ouvrir le fichier"_s, QString(), u"Voulez-vous ouvrir le fichier \""_s + lien + u"\" ?"_s,
                              ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes)
            platform::OpenLocalFile(lien);
        return;
    case TLienRappel::Programme:
        Remarque(u"Le fichier \""_s + lien + u"\" est un programme : il n'est pas ouvert depuis un rappel."_s);
        return;
    case TLienRappel::Aucun:
        Remarque(u"Le lien \""_s + lien + u"\" n'est ni une adresse internet ni un fichier existant."_s);
        return;
    }
}

void TFrmAlarm::BtnParcourirClick()
{
    const QString chemin = ui::ChoisirFichier(this, u"Parcourir..."_s);
    // An empty path means that no file was chosen; the path already in the edit is kept.
    if (chemin.isEmpty())
        return;
    // The limit is 1024 x 1024 x 1024 = 1073741824 bytes. A file of exactly that size is refused,
    // one byte less is accepted. The LL suffix gives a 64-bit product, like the size it is
    // compared with.
    if (QFileInfo(chemin).size() >= 1024LL * 1024 * 1024) {
        P.TskMessageDlgEr(0, QString(), QString(), u"Le fichier doit avoir une taille inférieure à 1Go."_s,
                          ui::MsgDlgType::Error, ui::mbOK, 0);
        return;
    }
    EdtFicCheminSon->SetText(chemin);
}

// Lets the form close freely except in reading mode, where the user must delete the reminder or
// stay. CanClose is only ever set to false here.
void TFrmAlarm::FormCloseQuery(bool &CanClose)
{
    if (IdTypeOuverture != u"LECTURE"_s)
        return;
    ui::DialogSpec d;
    d.Title = u"Abandon"_s;
    d.Text = u"Attention: Il faut modifier ou supprimer ce rappel.\r\n\r\nPour modifier le rappel > Répondre 'Non' "
             u"puis cliquer sur 'Modifier' ...\r\n\r\nPour le rendre non visible > Cliquer sur 'Options' lors de la "
             u"modification ...\r\n\r\nVoulez-vous supprimer ce rappel ?"_s;
    d.Buttons = {ui::mrYes, ui::mrNo};
    d.Icon = ui::DialogIcon::Question;
    // Any answer but Yes keeps the form open, so that the user can still click Modifier.
    if (ui::Host().TaskDialog(d) != ui::mrYes) {
        CanClose = false;
        return;
    }
    Supprimer(IdRplEnLectureActive);
    // With the mark gone, another request to close passes straight through and does not repeat the
    // deletion.
    IdTypeOuverture.clear();
}
