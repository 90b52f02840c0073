/*
 * Checks that the payment warning forms hand the right answer back, first by showing the forms
 * directly, then through the principal's message methods with the openers registered. A handler
 * queued with host.OnForm plays the user while the modal call runs, so it must be queued before
 * the call that shows its form. The answer is read from the return value and from BSQuestPmt or
 * BSQuestPmtBS, and the host's record of dialogs tells whether a form or a plain dialog did the
 * asking.
 */
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/principal/principal_fixture.h"
#include "platform/ui/scripted_host.h"
#include "requests/openers.h"
#include "requests/payments/payment_warnings.h"

using namespace Qt::Literals::StringLiterals;
using Shown = ui::ScriptedHost::ShownDialog;

namespace {

class PaymentWarningsTest : public ::testing::Test {
protected:
    ui::ScriptedHost host;
    TPrincipal principal;
};

TEST_F(PaymentWarningsTest, QuestionWritesNoIntoItsOwnAnswerField)
{
    // 42 is not an answer the form could give: finding it unchanged afterwards proves that this
    // form's "no" went to BSQuestPmtBS and left the sibling field alone.
    principal.BSQuestPmt = 42;
    auto form = ui::Form::Create<TFrmAvertissementQuestPmtBS>();
    host.OnForm<TFrmAvertissementQuestPmtBS>([](TFrmAvertissementQuestPmtBS &f) {
        // Read on both sides of the click, while the form is still alive: the flag starts at N and
        // the button itself turns it to Y.
        EXPECT_EQ(f.AccepterFermetureYN, u"N"_s);
        QTest::mouseClick(f.BtnDroitNon, Qt::LeftButton);
        EXPECT_EQ(f.AccepterFermetureYN, u"Y"_s);
    });
    form->ShowModal();
    EXPECT_EQ(principal.BSQuestPmtBS, ui::mrNo);
    EXPECT_EQ(principal.BSQuestPmt, 42);
    EXPECT_EQ(form->Caption(), u"Suppression d'un document payé ou en attente de paiement."_s);
    EXPECT_EQ(form->LblCorps3->Caption(),
              u"Voulez-vous continuer la suppression de cette facture et du (ou des) "
              u"réglement(s) lié(s) à cette facture ?"_s);
    EXPECT_EQ(form->BtnGaucheOui->Caption(), u"   OUI"_s);
    EXPECT_TRUE(host.Problems().empty());
}

TEST_F(PaymentWarningsTest, NoticeClosesByItsButtonOrItsCloseBox)
{
    auto form = ui::Form::Create<TFrmAvertissementDlgPmt>();
    host.OnForm<TFrmAvertissementDlgPmt>([](TFrmAvertissementDlgPmt &f) { f.Close(); });
    form->ShowModal();
    // One handler serves one showing, so the second ShowModal of the same form object needs its
    // own. The first showing ended by the close box without any dialog, which the empty list below
    // confirms for both.
    host.OnForm<TFrmAvertissementDlgPmt>([](TFrmAvertissementDlgPmt &f) {
        QTest::mouseClick(f.BtnContinuerParamMail, Qt::LeftButton);
    });
    form->ShowModal();
    EXPECT_EQ(form->Caption(), u"Ce document est payé - ou en attente de paiement..."_s);
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(host.Problems().empty());
}

// The main window's payment questions reach the forms through the table of
// openers, as the program registers them.
class PaymentWarningsOpenedTest : public PrincipalTest {
protected:
    void SetUp() override { RegisterRequestsForms(); }
};

TEST_F(PaymentWarningsOpenedTest, PaymentQuestionIsAnsweredInItsFormAndRefusesTheCloseBox)
{
    host.OnForm<TFrmAvertissementQuestPmt>([this](TFrmAvertissementQuestPmt &f) {
        // Unlike the notice, this form refuses Close(): it stays visible and puts up one reminder,
        // so the click on "oui" is what ends the modal call.
        f.Close();
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(host.Dialogs().size(), 1u);
        EXPECT_EQ(host.Dialogs()[0].Title, u"Remarque..."_s);
        EXPECT_EQ(host.Dialogs()[0].Text, u"Merci de répondre par 'oui' ou 'non'.\r"_s);
        QTest::mouseClick(f.BtnGaucheOui, Qt::LeftButton);
    });
    EXPECT_EQ(principal.TskMessageDlgBsQuestPmt(0, QString(), QString(), u"Supprimer ?"_s,
                                                ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0),
              ui::mrYes);
    EXPECT_EQ(principal.BSQuestPmt, ui::mrYes);
    EXPECT_EQ(host.Dialogs().size(), 1u); // the notice only: no task-dialog question
    EXPECT_EQ(host.Forms(), QStringList{u"Suppression d'un réglement (ou d'une traite)"_s});
    EXPECT_TRUE(host.Problems().empty());
}

TEST_F(PaymentWarningsOpenedTest, PaymentQuestionFallsBackToATaskDialogWhenItsFormFails)
{
    host.OnForm<TFrmAvertissementQuestPmtBS>(
        [](TFrmAvertissementQuestPmtBS &f) { QTest::mouseClick(f.BtnGaucheOui, Qt::LeftButton); });
    EXPECT_EQ(principal.TskMessageDlgBsQuestPmtBS(0, QString(), QString(), u"Supprimer ?"_s,
                                                  ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0),
              ui::mrYes);

    // The next call starts from no answer: the earlier yes is not reused.
    host.OnForm<TFrmAvertissementQuestPmtBS>(
        [](TFrmAvertissementQuestPmtBS &) { throw std::runtime_error("cannot show"); });
    // Answers the task dialog that takes over once the handler's exception has made the form fail.
    // The method has to catch that exception itself, as nothing here does.
    host.Answer(ui::mrNo);
    EXPECT_EQ(principal.TskMessageDlgBsQuestPmtBS(0, u"Facture"_s, QString(), u"Supprimer ?"_s,
                                                  ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0),
              ui::mrNo);
    // The "no" comes from the task dialog through the return value only. The field was reset to -1
    // before the form was tried, so the yes of the first call cannot leak into this one.
    EXPECT_EQ(principal.BSQuestPmtBS, -1);
    const Shown &asked = OnlyDialog();
    EXPECT_EQ(asked.Title, u"Facture"_s);
    EXPECT_EQ(asked.Text, u"Supprimer ?"_s);
    EXPECT_TRUE(host.Problems().empty());
}

TEST_F(PaymentWarningsOpenedTest, PaymentNoticeShowsItsFormOrFallsBackToAnInformation)
{
    host.OnForm<TFrmAvertissementDlgPmt>(
        [](TFrmAvertissementDlgPmt &f) { QTest::mouseClick(f.BtnContinuerParamMail, Qt::LeftButton); });
    principal.TskMessageBoxDlgPmt(0, QString(), QString(), u"Document payé."_s, u"Remarque..."_s, 64);
    EXPECT_TRUE(host.Dialogs().empty());

    host.OnForm<TFrmAvertissementDlgPmt>(
        [](TFrmAvertissementDlgPmt &) { throw std::runtime_error("cannot show"); });
    principal.TskMessageBoxDlgPmt(0, QString(), QString(), u"Document payé."_s, u"Remarque..."_s, 64);
    // The first call showed its form and left no dialog, so the one found here belongs to the
    // second call, whose form threw.
    EXPECT_EQ(OnlyDialog().Text, u"Document payé."_s);
    EXPECT_TRUE(host.Problems().empty());
}

} // namespace
