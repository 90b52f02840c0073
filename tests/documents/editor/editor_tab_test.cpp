// Tab goes round the document editor and its line dialog, which the header
// step and the editor open themselves, as round every form the main window
// opens (tests/program/tab_walk_test.cpp).

#include "support/tab_tour.h"
#include "tests/documents/line_fixture.h"

namespace {

class EditorKeyboard : public LineDialogTest {};

TEST_F(EditorKeyboard, TabGoesRoundTheEditorAndItsLineDialog)
{
    for (const QString &base : {u"HT"_s, u"TTC"_s}) {
        SCOPED_TRACE(base.toStdString());
        QString editeur = u"pas montré"_s;
        QString ligne = u"pas montré"_s;
        Editeur(
            [&](TListFact &f) {
                editeur = tab_tour::Tour(f);
                host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                    ligne = tab_tour::Tour(d);
                    d.Close();
                });
                f.BtnAjoutLigne->click();
            },
            base);
        EXPECT_EQ(editeur.toStdString(), "");
        EXPECT_EQ(ligne.toStdString(), "");
    }
}

} // namespace
