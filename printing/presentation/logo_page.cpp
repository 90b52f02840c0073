// The logo and style page: whether the logo prints, the layout style of each
// kind and its recommendation texts; the apply-to-all copies the invoice's
// choice and logo placement to the other kinds.

#include <QGridLayout>
#include <QVBoxLayout>

#include "app/core/values/field_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form_builders.h"
#include "printing/presentation/frm_integr.h"
#include "printing/presentation/frm_pres_doc.h"
#include "printing/presentation/presentation_rules.h"

using namespace Qt::Literals::StringLiterals;
using namespace presentation;

// Besides the visible controls, each tab has two hidden edits that hold the style number and the
// logo path. Saving reads those edits, so code that changes the style must update them and not
// just the combo box.
void TFrmPresDoc::CreerPageLogo(ui::TabSheet *Page)
{
    std::array<QWidget *, 4> contenus{};
    TabAALogPageZone = CreerOnglets(Page, u"TabAALogPageZone"_s, u"Tab0"_s, false, contenus);
    static const QString boutons[] = {u"Intégrer un logo [ Factures ]"_s, u"Intégrer un logo [ Devis ]"_s,
                                      u"Intégrer un logo [ B. de Livraison ]"_s, u"Intégrer un logo [ Bons de Cdes ]"_s};
    static const QString valider[] = {u"Valider pour ce document seulement."_s, u"Valider les changements [Devis]"_s,
                                      u"Valider les changements [B.L.]"_s,
                                      u"Valider les changements [Bons de commande]"_s};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(kGenres[i]);
        ControlesLogo &c = Logo[i];
        QWidget *w = contenus[i];
        auto *layout = new QVBoxLayout(w);
        auto *choix = new ui::GroupBox(w, u"GbxLogoDc"_s + n, u"Choisir une image pour logo"_s);
        auto *g = new QGridLayout(choix);
        c.CChkLogoDc = new ui::CheckBox(choix, u"CChkLogoDc"_s + n, u"Afficher le logo [Cocher pour afficher le logo]"_s);
        c.CbxStylLogoDc = new ui::ComboBox(choix, u"CbxStylLogoDc"_s + n);
        // Holds the chosen style number as text. The combo box, AffEvent0Maj and AppliquerStyle
        // write it; the save methods and OuvrirEditeur read it.
        c.EdtSelCbxDocBis = new ui::Edit(choix, u"EdtSelCbxDoc"_s + n + u"Bis"_s);
        c.EdtSelCbxDocBis->hide();
        // Never shown or edited by the user on this page: it carries the stored path from
        // AffEvent0Maj back to the save.
        c.EdtChemLogoDc = new ui::Edit(choix, u"EdtChemLogoDc"_s + n);
        c.EdtChemLogoDc->setEnabled(false);
        c.EdtChemLogoDc->hide();
        c.BtnLogoDc = new ui::Button(choix, u"BtnLogoDc"_s + n, boutons[i]);
        g->addWidget(c.CChkLogoDc, 0, 0, 1, 2);
        g->addWidget(new ui::Label(choix, u"LblStylLogoDc"_s + n, u"Style du document :"_s), 1, 0);
        g->addWidget(c.CbxStylLogoDc, 1, 1);
        g->addWidget(c.BtnLogoDc, 2, 0, 1, 2, Qt::AlignLeft);
        g->setColumnStretch(1, 1);
        layout->addWidget(choix);

        auto *recom = new ui::GroupBox(w, u"GbxRecomDc"_s + n, u"Style, recommandations ..."_s);
        auto *r = new QVBoxLayout(recom);
        c.LblARecomDc = ui::WrappedLabel(recom, u"LblARecomDc"_s + n, QString());
        c.LblARecomDc->setStyleSheet(u"font-weight: bold;"_s);
        c.LblBRecomDc = ui::WrappedLabel(recom, u"LblBRecomDc"_s + n, QString());
        c.LblCRecomDc = ui::WrappedLabel(recom, u"LblCRecomDc"_s + n, QString());
        r->addWidget(c.LblARecomDc);
        r->addWidget(c.LblBRecomDc);
        r->addWidget(c.LblCRecomDc);
        layout->addWidget(recom);
        layout->addStretch(1);

        auto *boutonsLayout = new QHBoxLayout;
        c.ValidS = new ui::Button(w, u"LogoDc"_s + n + u"ValidS"_s, valider[i]);
        boutonsLayout->addWidget(c.ValidS);
        if (i == 0) {
            c.ValidTs = new ui::Button(w, u"LogoDc1ValidTs"_s, u"Appliquer pour tous les autres documents. (Devis, BL...)"_s);
            boutonsLayout->addWidget(c.ValidTs);
            c.ValidTs->OnClick = [this] {
                if (ConfirmerPourTous())
                    Event0MajBouclage();
            };
        }
        boutonsLayout->addStretch(1);
        layout->addLayout(boutonsLayout);

        c.ValidS->OnClick = [this] { CouplageEventPosition(TabPosEvent, TabPosDoc, u"S"_s); };
        // The style number is the item's attached object, not its position. Without a selection
        // the index is negative, and the stored number and the texts stay as they are.
        c.CbxStylLogoDc->OnChange = [this, i] {
            ControlesLogo &k = Logo[i];
            const int idx = k.CbxStylLogoDc->ItemIndex();
            if (idx < 0)
                return;
            const int style = k.CbxStylLogoDc->Object(idx);
            k.EdtSelCbxDocBis->SetText(QString::number(style));
            MajEdtsStyleDocInfos(TabPosDoc, style);
        };
        c.BtnLogoDc->OnClick = [this] { OuvrirEditeur(1); };
    }
}

// Reloads the main window's shared list, then copies it to the four combo boxes. Clearing them
// drops their selection, so AffEvent0Maj has to run afterwards to select the stored style.
void TFrmPresDoc::ChargtCbxModeleImpressLogo()
{
    FPrincipal.ChargtTslCbxImp(u"TbStyleDoc"_s);
    for (ControlesLogo &c : Logo) {
        c.CbxStylLogoDc->Clear();
        for (int k = 0; k < FPrincipal.TslCbx.Count(); ++k)
            c.CbxStylLogoDc->AddItem(FPrincipal.TslCbx.Strings(k), FPrincipal.TslCbx.Objects(k));
    }
}

// If the kind has no tab or the style has no texts, it returns early and the labels keep their
// former content.
void TFrmPresDoc::MajEdtsStyleDocInfos(TSorteDoc IdDocument, int IdStyle)
{
    const int onglet = OngletDuGenre(IdDocument);
    const auto textes = RecommandationsDuStyle(IdStyle);
    if (onglet < 0 || !textes)
        return;
    Logo[onglet].LblARecomDc->SetCaption(textes->A);
    Logo[onglet].LblBRecomDc->SetCaption(textes->B);
    Logo[onglet].LblCRecomDc->SetCaption(textes->C);
}

// Loads flag, style and path of the current kind from its TbModLogDoc row, with one query for
// each. A flag other than "Y" or "N" leaves the check box unchanged.
void TFrmPresDoc::AffEvent0Maj()
{
    const QString n = QString::number(TabPosDoc);
    ControlesLogo &c = Logo[Onglet()];
    const QString logo = FPrincipal.InterroXI(u"SELECT Logo FROM TbModLogDoc WHERE IdDoc = "_s + n);
    if (logo == u"Y"_s || logo == u"N"_s)
        c.CChkLogoDc->SetChecked(logo == u"Y"_s);
    const QString style = FPrincipal.InterroXI(u"SELECT TypeStyleApp FROM TbModLogDoc WHERE IdDoc = "_s + n);
    const int s = EntierStrict(style);
    // Selects by position, so the list must hold the styles in number order starting at 1: style 3
    // is item 2.
    c.CbxStylLogoDc->SetItemIndex(s - 1);
    c.EdtSelCbxDocBis->SetText(style);
    MajEdtsStyleDocInfos(TabPosDoc, s);
    c.EdtChemLogoDc->SetText(FPrincipal.InterroXI(u"SELECT LogoChemin FROM TbModLogDoc WHERE IdDoc = "_s + n));
}

// Stores the style from the hidden edit, so a number set through AppliquerStyle is saved in the
// same way as one picked in the list.
void TFrmPresDoc::Event0Maj()
{
    const QString n = QString::number(TabPosDoc);
    const ControlesLogo &c = Logo[Onglet()];
    TSauvegarde s;
    s.Maj(Base::Impression, u"TbModLogDoc"_s, u"LogoChemin"_s, c.EdtChemLogoDc->Text(), u"IdDoc"_s, n);
    s.Maj(Base::Impression, u"TbModLogDoc"_s, u"Logo"_s, c.CChkLogoDc->Checked() ? u"Y"_s : u"N"_s, u"IdDoc"_s, n);
    s.Maj(Base::Impression, u"TbModLogDoc"_s, u"TypeStyleApp"_s, c.EdtSelCbxDocBis->Text(), u"IdDoc"_s, n);
    Enregistrer(s);
}

void TFrmPresDoc::Event0MajBouclage()
{
    // Rows 1 to 6 get the invoice's flag and style, rows 1 to 5 also the
    // invoice's logo placement, in one save.
    const ControlesLogo &c = Logo[0];
    const QString flag = c.CChkLogoDc->Checked() ? u"Y"_s : u"N"_s;
    TSauvegarde s;
    for (int row = 1; row <= 6; ++row) {
        const QString n = QString::number(row);
        s.Maj(Base::Impression, u"TbModLogDoc"_s, u"LogoChemin"_s, c.EdtChemLogoDc->Text(), u"IdDoc"_s, n);
        s.Maj(Base::Impression, u"TbModLogDoc"_s, u"Logo"_s, flag, u"IdDoc"_s, n);
        s.Maj(Base::Impression, u"TbModLogDoc"_s, u"TypeStyleApp"_s, c.EdtSelCbxDocBis->Text(), u"IdDoc"_s, n);
    }
    // The changes queued above are not yet written when this reads the invoice's row, so entries 0
    // and 1 may still be the old flag and style. They are replaced by the page's values before the
    // series is copied. Both indexes exist even without a row, because LireSerieLogo pads its
    // result.
    QStringList serie = LireSerieLogo(1);
    serie[0] = flag;
    serie[1] = TrimSql(c.EdtSelCbxDocBis->Text());
    for (int row = 1; row <= 5; ++row)
        s.Ajouter(Base::Impression, SqlMajSerieLogo(1, serie, row));
    Enregistrer(s);
    // The form closes after the save, so the other tabs need no refresh here.
    Close();
}

// Returns the fields of the first row found as texts, in the column order of the SELECT, and at
// least 16 of them. SqlMajSerieLogo takes the list by position, so that order must not change.
QStringList TFrmPresDoc::LireSerieLogo(int Position)
{
    QStringList valeurs;
    TKLDQuery &q = *FPrincipal.qQuery2;
    try {
        // qQuery2 belongs to the main window and may still be open from another use; it is closed
        // before its text changes and again after reading.
        q.Close();
        q.SetSQLText(SqlLectureSerieLogo(Position, 1).toStdString());
        q.Open();
        if (!q.Eof())
            for (int k = 0; k < q.FieldCount(); ++k)
                valeurs << TexteChamp(q.Fields(k));
        q.Close();
    } catch (const std::exception &) {
        // Closed before the message appears, so the shared query is not left open when the
        // operation is aborted.
        q.Close();
        ui::ShowMessage(u"Erreur Chargement Cbx TbIntitule"_s);
        ui::Abort();
    }
    // Callers use fixed indexes. A row of 10 fields gets 6 empty texts, and an empty result gives
    // 16.
    while (valeurs.size() < 16)
        valeurs << QString();
    return valeurs;
}

// The editor gets its style, kind and position before ShowModal, which returns only once it is
// closed. The style is the one on the page, which may not be saved yet.
void TFrmPresDoc::OuvrirEditeur(int Position)
{
    auto editeur = ui::Form::Create<TIntegrFrm>(FPrincipal, this);
    editeur->IdStylePresentation = Logo[Onglet()].EdtSelCbxDocBis->Text();
    editeur->IdDoc = QString::number(TabPosDoc);
    editeur->XPosLogo = Position;
    editeur->ShowModal();
}

// Shows a style chosen elsewhere on the tab of its kind, without saving it. Number, texts and list
// selection are set together so that they agree; style 2 selects item 1.
void TFrmPresDoc::AppliquerStyle(TSorteDoc Genre, int Style)
{
    const int onglet = OngletDuGenre(Genre);
    if (onglet < 0)
        return;
    Logo[onglet].EdtSelCbxDocBis->SetText(QString::number(Style));
    MajEdtsStyleDocInfos(Genre, Style);
    Logo[onglet].CbxStylLogoDc->SetItemIndex(Style - 1);
}

// Position 2 ticks the footer image box, any other position the logo box. A kind without a tab is
// ignored, and nothing is saved here.
void TFrmPresDoc::CocherImage(TSorteDoc Genre, int Position)
{
    const int onglet = OngletDuGenre(Genre);
    if (onglet < 0)
        return;
    (Position == 2 ? Pied[onglet].ChkImgBasDoc : Logo[onglet].CChkLogoDc)->SetChecked(true);
}
