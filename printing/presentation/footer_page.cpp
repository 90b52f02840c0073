// The footer page: the mention lines printed at the bottom of the last page,
// their frame, and whether the bottom picture prints.

#include <QGridLayout>
#include <QVBoxLayout>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "printing/presentation/frm_pres_doc.h"
#include "printing/presentation/presentation_rules.h"

using namespace Qt::Literals::StringLiterals;
using namespace presentation;

namespace {

// "1" frame and mentions, "2" neither, "3" mentions without frame; empty
// when no choice is ticked.
QString ChoixCadre(const TFrmPresDoc::ControlesPied &c)
{
    if (c.RbtnMentOuiDc->Checked())
        return u"1"_s;
    if (c.RbtnMentNonDc->Checked())
        return u"2"_s;
    if (c.RbtnMentMScDc->Checked())
        return u"3"_s;
    // The savers take the empty text as "leave the stored value alone" and write no frame column.
    return {};
}

} // namespace

// Builds one tab for each of the four document kinds and keeps its controls in Pied at the same
// index. The load and save methods find them again through Onglet(), so the order of kGenres, the
// tabs and Pied must stay the same.
void TFrmPresDoc::CreerPagePied(ui::TabSheet *Page)
{
    std::array<QWidget *, 4> contenus{};
    TabCPageZone = CreerOnglets(Page, u"TabCPageZone"_s, u"TabC"_s, false, contenus);
    static const QString valider[] = {u"Valider pour ce document"_s, u"Valider les changements. [Devis]"_s,
                                      u"Valider les changements. [B.L.]"_s,
                                      u"Valider les changements. [Bons de commande.]"_s};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(kGenres[i]);
        ControlesPied &c = Pied[i];
        QWidget *w = contenus[i];
        auto *layout = new QVBoxLayout(w);
        auto *cadre = new ui::GroupBox(w, u"GbxCadreMentDc"_s + n, u"Afficher le cadre des mentions [bas de page]"_s);
        auto *cg = new QGridLayout(cadre);
        c.BtnImgBasDoc = new ui::Button(cadre, u"BtnImgBasDoc"_s + n, u"Insérer image / bas document"_s);
        c.ChkImgBasDoc = new ui::CheckBox(cadre, u"ChkImgBasDoc"_s + n, u"Afficher ..."_s);
        c.RbtnMentOuiDc = new ui::RadioButton(cadre, u"RbtnMentOuiDc"_s + n, u"Afficher le cadre et mentions"_s);
        c.RbtnMentNonDc = new ui::RadioButton(
            cadre, u"RbtnMentNonDc"_s + n, u"Ne pas afficher cadre et mentions (Ex: utilisation papier pré-imprimé)"_s);
        c.RbtnMentMScDc = new ui::RadioButton(cadre, u"RbtnMentMScDc"_s + n, u"Afficher mentions, sans cadre"_s);
        cg->addWidget(c.BtnImgBasDoc, 0, 0);
        cg->addWidget(c.ChkImgBasDoc, 1, 0);
        cg->addWidget(c.RbtnMentOuiDc, 0, 1);
        cg->addWidget(c.RbtnMentNonDc, 1, 1);
        cg->addWidget(c.RbtnMentMScDc, 2, 1);
        cg->setColumnStretch(1, 1);
        layout->addWidget(cadre);

        auto *mentions = new ui::GroupBox(w, u"GbxMentionsDc"_s + n, u"Mentions en bas de page"_s);
        auto *mg = new QGridLayout(mentions);
        for (int j = 1; j <= 4; ++j) {
            auto *e = new ui::Edit(mentions, u"EdtLgnBasDoc"_s + n + QString::number(j));
            // The first three lines stop at 150 characters; the fourth has no limit set here.
            if (j < 4)
                e->SetMaxLength(150);
            c.EdtLgnBasDoc[j - 1] = e;
            mg->addWidget(new ui::Label(mentions, u"LblLgnBasDoc"_s + n + QString::number(j), u"Ligne %1 :"_s.arg(j)),
                          j - 1, 0);
            mg->addWidget(e, j - 1, 1);
        }
        layout->addWidget(mentions);
        layout->addStretch(1);

        auto *boutons = new QHBoxLayout;
        c.ValidS = new ui::Button(w, u"LnBasDc"_s + n + u"ValidS"_s, valider[i]);
        boutons->addWidget(c.ValidS);
        // Only the first tab can copy its settings to the other kinds, which is why
        // Event3MajBouclage reads Pied[0].
        if (i == 0) {
            c.ValidTs = new ui::Button(w, u"LnBasDc1ValidTs"_s,
                                       u"Appliquer les changements aux autres documents [Devis, BL...]"_s);
            boutons->addWidget(c.ValidTs);
            c.ValidTs->OnClick = [this] {
                if (ConfirmerPourTous())
                    Event3MajBouclage();
            };
        }
        boutons->addStretch(1);
        layout->addLayout(boutons);

        // The position is read at the click, not when the page is built, so the button acts on the
        // tab and document then current.
        c.ValidS->OnClick = [this] { CouplageEventPosition(TabPosEvent, TabPosDoc, u"S"_s); };
        // 2 designates the bottom picture, the same value LireSerieLogo and SqlMajSerieLogo are
        // given below.
        c.BtnImgBasDoc->OnClick = [this] { OuvrirEditeur(2); };
    }
}

// Fills the current tab from the stored settings: style, picture flag and frame come from
// TbModLogDoc, the four mention lines from TbIntitule. It also sets the style shown on the logo
// page, since both pages share that column.
void TFrmPresDoc::AffEvent3Maj()
{
    const TSorteDoc genre = TabPosDoc;
    const QString n = QString::number(genre);
    ControlesPied &c = Pied[Onglet()];
    const QString style = FPrincipal.InterroXI(u"SELECT TypeStyleApp FROM TbModLogDoc WHERE IdDoc = "_s + n);
    const int s = EntierStrict(style);
    // Styles count from 1 and combo rows from 0, so style 3 selects row 2.
    Logo[Onglet()].CbxStylLogoDc->SetItemIndex(s - 1);
    Logo[Onglet()].EdtSelCbxDocBis->SetText(style);
    const QString image = FPrincipal.InterroXI(u"SELECT Logo2 FROM TbModLogDoc WHERE IdDoc = "_s + n);
    // Any value other than Y or N, such as an empty one, leaves the box as it was.
    if (image == u"Y"_s || image == u"N"_s)
        c.ChkImgBasDoc->SetChecked(image == u"Y"_s);
    QStringList lignes;
    // LigneBasDePage turns a line number and a document kind into the IdRef of the text. Event3Maj
    // writes through the same mapping, so both must keep using it.
    for (int j = 1; j <= 4; ++j)
        lignes << FPrincipal.InterroX(u"SELECT Designation FROM TbIntitule WHERE IdRef ="_s +
                                      QuotedStr(QString::number(LigneBasDePage(j, genre))));
    const QString cadre = FPrincipal.InterroXI(u"SELECT CadreBasMentAff FROM TbModLogDoc WHERE IdDoc = "_s + n);
    for (int j = 0; j < 4; ++j)
        c.EdtLgnBasDoc[j]->SetText(lignes[j]);
    if (cadre == u"1"_s)
        c.RbtnMentOuiDc->SetChecked(true);
    else if (cadre == u"2"_s)
        c.RbtnMentNonDc->SetChecked(true);
    else if (cadre == u"3"_s)
        c.RbtnMentMScDc->SetChecked(true);
}

// Saves the current tab. The changes are first gathered in one TSauvegarde, the texts for the
// company database and the flags for the print database, and handed to Enregistrer together.
void TFrmPresDoc::Event3Maj()
{
    const TSorteDoc genre = TabPosDoc;
    const QString n = QString::number(genre);
    const ControlesPied &c = Pied[Onglet()];
    TSauvegarde s;
    for (int j = 1; j <= 4; ++j)
        s.Maj(Base::Societe, u"TbIntitule"_s, u"Designation"_s, c.EdtLgnBasDoc[j - 1]->Text(), u"IdRef"_s,
              QString::number(LigneBasDePage(j, genre)));
    const QString choix = ChoixCadre(c);
    if (!choix.isEmpty())
        s.Maj(Base::Impression, u"TbModLogDoc"_s, u"CadreBasMentAff"_s, choix, u"IdDoc"_s, n);
    s.Maj(Base::Impression, u"TbModLogDoc"_s, u"Logo2"_s, c.ChkImgBasDoc->Checked() ? u"Y"_s : u"N"_s, u"IdDoc"_s, n);
    Enregistrer(s);
}

// Copies the invoice tab's footer to every kind in kGenres, then closes the form. With another
// document current it does nothing, since Pied[0] holds the invoice's controls.
void TFrmPresDoc::Event3MajBouclage()
{
    if (TabPosDoc != sortes::Facture)
        return;
    const ControlesPied &c = Pied[0];
    TSauvegarde s;
    // The text is the same for all kinds but each kind has its own rows, hence one update per kind
    // and line.
    for (TSorteDoc genre : kGenres)
        for (int j = 1; j <= 4; ++j)
            s.Maj(Base::Societe, u"TbIntitule"_s, u"Designation"_s, c.EdtLgnBasDoc[j - 1]->Text(), u"IdRef"_s,
                  QString::number(LigneBasDePage(j, genre)));
    const QString choix = ChoixCadre(c);
    const QString image = c.ChkImgBasDoc->Checked() ? u"Y"_s : u"N"_s;
    for (TSorteDoc genre : kGenres) {
        const QString n = QString::number(genre);
        // Without a ticked choice each kind keeps its own stored frame setting; the picture flag
        // is written in any case.
        if (!choix.isEmpty())
            s.Maj(Base::Impression, u"TbModLogDoc"_s, u"CadreBasMentAff"_s, choix, u"IdDoc"_s, n);
        s.Maj(Base::Impression, u"TbModLogDoc"_s, u"Logo2"_s, image, u"IdDoc"_s, n);
    }
    // The bottom picture's placement and the style of row 1, with the flag
    // just chosen, into rows 1 to 5.
    QStringList serie = LireSerieLogo(2);
    // The new flag is still waiting in s and not yet in the database, so the series just read may
    // hold the old one. Without this line the copies below could undo the flags queued above.
    serie[0] = image;
    // This runs over five rows, one more than the tabs, and comes after the flag updates in the
    // same batch.
    for (int row = 1; row <= 5; ++row)
        s.Ajouter(Base::Impression, SqlMajSerieLogo(2, serie, row));
    Enregistrer(s);
    Close();
}
