// Tab goes round a form made of the controls of the forms layer as round any
// desktop dialog, whatever the controls: from the first control to the last
// and back to the first, Shift+Tab the other way, each control once. The
// user types in each field before leaving it.

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/ui/buttons.h"
#include "platform/ui/caption_panel.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/scripted_host.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A field, a page control that shows no tabs with a field on its page, a
// memo, a grid of rows, a floating panel with a button, a last button.
class TFrmTab : public ui::Form {
public:
    TFrmTab()
    {
        auto *layout = new QVBoxLayout(this);
        EdtNom = new ui::Edit(this, u"EdtNom"_s);
        auto *pages = new ui::PageControl(this, u"PgCtrl"_s);
        pages->SetTabsVisible(false);
        auto *page = new ui::TabSheet(pages, u"TabPage"_s, u"Page"_s);
        EdtPage = new ui::Edit(page, u"EdtPage"_s);
        (new QVBoxLayout(page))->addWidget(EdtPage);
        MemoNote = new ui::Memo(this, u"MemoNote"_s);
        Grille = new ui::Grid(this, u"Grille"_s);
        Grille->AddColumn(u"Nom"_s);
        Grille->AddColumn(u"Ville"_s);
        for (int r = 0; r < 2; ++r)
            Grille->SetCell(0, Grille->AddRow(), u"Ligne"_s);
        Grille->SetSelectedRow(0);
        for (QWidget *w : std::initializer_list<QWidget *>{EdtNom, pages, MemoNote, Grille})
            layout->addWidget(w);
        auto *panneau = new ui::CaptionPanel(this, u"FlxPanel"_s, u"Infos"_s);
        BtnPanneau = new ui::Button(panneau->Client(), u"BtnPanneau"_s, u"Ouvrir"_s);
        (new QVBoxLayout(panneau->Client()))->addWidget(BtnPanneau);
        panneau->SetBounds(10, 10, 200, 80);
        BtnFin = new ui::Button(this, u"BtnFin"_s, u"Terminer"_s);
        layout->addWidget(BtnFin);
        resize(500, 500);
    }

    ui::Edit *EdtNom;
    ui::Edit *EdtPage;
    ui::Memo *MemoNote;
    ui::Grid *Grille;
    ui::Button *BtnPanneau;
    ui::Button *BtnFin;
};

QString NomFocus()
{
    const QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : u"<aucun>"_s;
}

std::string Noms(const QStringList &Noms) { return Noms.join(u' ').toStdString(); }

TEST(FormTabKeyboard, TabAndShiftTabGoRoundEveryKindOfControl)
{
    ui::ScriptedHost host;
    TFrmTab f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(NomFocus(), u"EdtNom"_s);

    const QStringList ordre{u"EdtNom"_s, u"EdtPage"_s, u"MemoNote"_s, u"Grille"_s, u"BtnPanneau"_s, u"BtnFin"_s};
    QStringList avant;
    for (qsizetype i = 0; i < ordre.size(); ++i) {
        if (QWidget *champ = QApplication::focusWidget(); dynamic_cast<ui::Edit *>(champ) || champ == f.MemoNote)
            ui::TypeText(champ, u"é1"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        avant << NomFocus();
    }
    EXPECT_EQ(Noms(avant), Noms(ordre.mid(1) + ordre.mid(0, 1)));
    EXPECT_EQ(f.MemoNote->Text(), u"é1"_s);

    QStringList arriere;
    for (qsizetype i = 0; i < ordre.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        arriere << NomFocus();
    }
    QStringList attendu = ordre;
    std::reverse(attendu.begin(), attendu.end());
    EXPECT_EQ(Noms(arriere), Noms(attendu));
    EXPECT_EQ(f.EdtNom->Text(), u"é1"_s);
    EXPECT_EQ(f.EdtPage->Text(), u"é1"_s);
}

} // namespace
