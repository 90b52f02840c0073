/*
 * Operates the cash count form as a user would, typing quantities, printing and closing, and
 * checks the amounts shown, the sheet handed to the print engine and the texts kept in the company
 * registry. Each quantity edit is multiplied by its face value into a line label, and the lines
 * add up to the sheet total. Printing goes through the process-wide form openers, where a test
 * puts its own engine. Dialog answers are queued on the host before the click that needs them.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/print_request.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/text_controls.h"
#include "requests/banking/frm_rem_caisse.h"
#include "support/print_job.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CashSheetTest : public SeededCompanyTest {
protected:
    void TearDown() override
    {
        // The engine registered by the print test captures that test's local variables by
        // reference, so it must not outlive the test.
        TFormOpeners::Instance().Unregister(formes::MoteurImpression);
        SeededCompanyTest::TearDown();
    }
    // Types into a quantity edit as the keyboard does, each key released.
    static void Taper(ui::Edit *e, const QString &texte)
    {
        e->setFocus();
        // Selecting everything makes the first key replace the old quantity. An empty text sends
        // no key of its own, so Backspace deletes the selection instead.
        e->selectAll();
        if (texte.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        for (QChar c : texte)
            QTest::keyClick(e, c.toLatin1());
    }
};

TEST_F(CashSheetTest, LinesAndTotalAreComputedInCentsAsTyped)
{
    auto f = ui::Form::Create<TFrmRemCaisse>(principal);
    f->show();
    Taper(f->XEdt[11], u"3"_s); // 0,10
    EXPECT_EQ(f->TLbl[11]->Caption(), u"0,30"_s);
    EXPECT_EQ(f->LabelTotalCaisse->Caption(), u"- TOTAL CAISSE 0,30 EUR -"_s);
    Taper(f->XEdt[0], u"2"_s); // 500
    EXPECT_EQ(f->TLbl[0]->Caption(), u"1 000,00"_s);
    EXPECT_EQ(f->LabelTotalCaisse->Caption(), u"- TOTAL CAISSE 1 000,30 EUR -"_s);
    Taper(f->XEdt[14], u"7"_s); // 0,01 seven times: exact, not 0.069999
    EXPECT_EQ(f->ValeurCaisse, u"1 000,37"_s);
    // Emptying a quantity is not counted as zero: the line keeps its 1 000,00 and the total stays
    // at 1 000,37.
    Taper(f->XEdt[0], QString());
    EXPECT_EQ(f->TLbl[0]->Caption(), u"1 000,00"_s);
    EXPECT_EQ(f->ValeurCaisse, u"1 000,37"_s);
    // Letters cannot be typed; a pasted one is refused and reset to 0.
    Taper(f->XEdt[2], u"a"_s);
    EXPECT_TRUE(f->XEdt[2]->Text().isEmpty());
    // SetText gets past the key filter as a paste does, and since no key is released the
    // calculation is called directly.
    f->XEdt[2]->SetText(u"1x"_s);
    f->TentativeCalculs(f->XEdt[2]);
    EXPECT_EQ(f->XEdt[2]->Text(), u"0"_s);
    EXPECT_EQ(host.Dialogs().back().Text, u"La valeur indiquée est incorrecte."_s);
    EXPECT_EQ(f->ValeurCaisse, u"1 000,37"_s);
    f->hide();
}

TEST_F(CashSheetTest, FaceValuesFollowTheTags)
{
    // Tags count from 1 while the edits count from 0, so tag 1 is XEdt[0], 500 euros, and tag 15
    // is XEdt[14], one cent. Tags outside 1 to 15 are worth zero instead of failing.
    EXPECT_EQ(ValeurFaciale(1).EnCentimes(), 50000);
    EXPECT_EQ(ValeurFaciale(7).EnCentimes(), 500);
    EXPECT_EQ(ValeurFaciale(8).EnCentimes(), 200);
    EXPECT_EQ(ValeurFaciale(15).EnCentimes(), 1);
    EXPECT_EQ(ValeurFaciale(0).EnCentimes(), 0);
    EXPECT_EQ(ValeurFaciale(16).EnCentimes(), 0);
}

TEST_F(CashSheetTest, PrintHandsTheSheetToTheEngineAndStaysOpen)
{
    std::vector<TFicheCaisse> envoyees;
    TFormOpeners::Instance().Register(formes::MoteurImpression, [&](TPrincipal &, const TFormRequest &r) {
        envoyees.push_back(TravailDe(r).FicheCaisse.value_or(TFicheCaisse{}));
        return int(ui::mrCancel);
    });
    auto f = ui::Form::Create<TFrmRemCaisse>(principal);
    bool fermee = false;
    QObject::connect(f.get(), &ui::Form::Closed, [&] { fermee = true; });
    // The script has to be in place before ShowModal, which returns only once the form is closed.
    host.OnForm<TFrmRemCaisse>([&](TFrmRemCaisse &f) {
        f.NxBtnImprimer->Click();
        Taper(f.XEdt[11], u"3"_s);
        f.EdtRmqA->SetText(u"  Caisse du soir "_s);
        f.NxBtnImprimer->Click();
        host.Answer(ui::mrNo);
        f.NxBtnAbandon->Click();
        EXPECT_FALSE(fermee);
        host.Answer(ui::mrYes);
        f.NxBtnAbandon->Click();
    });
    f->ShowModal();
    ASSERT_EQ(envoyees.size(), 2u);
    // Printed before any quantity was typed: the total goes out empty, not as 0,00.
    EXPECT_TRUE(envoyees[0].CAI_TOTG_DOC.isEmpty());
    EXPECT_EQ(envoyees[0].CAI_DATE_DOC, u"2 mars 2026"_s);
    EXPECT_EQ(envoyees[0].CAI_NOM_DOC, u"FEUILLE DE CAISSE"_s);
    EXPECT_EQ(envoyees[1].LstCaiQte.size(), 15);
    EXPECT_EQ(envoyees[1].LstCaiQte[11], u"3"_s);
    EXPECT_EQ(envoyees[1].LstCaiQte[0], QString());
    EXPECT_EQ(envoyees[1].LstCaiTot[11], u"0,30"_s);
    EXPECT_EQ(envoyees[1].CAI_TOTG_DOC, u"0,30"_s);
    // The printed sheet keeps the remark's spaces as typed, while the registry receives it
    // trimmed.
    EXPECT_EQ(envoyees[1].CAI_RMQA_DOC, u"  Caisse du soir "_s);
    EXPECT_EQ(LectRegistreDoss(u"REG_CAI_RMQA_DOC"_s), u"Caisse du soir"_s);
    EXPECT_TRUE(host.Problems().empty());

    // The next opening shows the remark kept, and the title again once emptied.
    EcritRegistreDoss(u"REG_CAI_NOM_DOC"_s, QString());
    // An emptied title in the registry falls back to the standard one on the next opening.
    auto g = ui::Form::Create<TFrmRemCaisse>(principal);
    host.OnForm<TFrmRemCaisse>([&](TFrmRemCaisse &f) {
        EXPECT_EQ(f.EdtRmqA->Text(), u"Caisse du soir"_s);
        EXPECT_EQ(f.LblNomDoc->Text(), u"FEUILLE DE CAISSE"_s);
        EXPECT_EQ(f.EdtJour->Text(), u"2"_s);
        EXPECT_EQ(f.CbxAn->Text(), u"2026"_s);
        host.Answer(ui::mrYes);
        f.Close();
    });
    g->ShowModal();
}

} // namespace
