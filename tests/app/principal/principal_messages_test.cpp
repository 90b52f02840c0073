/*
 * Checks the messages and questions the main window puts to the user. A scripted host takes the
 * place of real dialogs: the tests queue an answer where one is needed, call a method of
 * principal, then read the recorded dialogs back in call order. BrokenTaskHost replaces that host
 * for one test, to see what happens when a task dialog fails.
 */
#include <QTest>
#include <stdexcept>

#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;
using Shown = ui::ScriptedHost::ShownDialog;

namespace {

TEST_F(PrincipalTest, TaskDialogsShowTheirTitleHeadingTextAndButtons)
{
    // The answer is queued before the call, because the call does not return until the dialog has
    // been answered.
    host.Answer(ui::mrNo);
    // Asks with mbOK, yet the dialog is expected to offer Yes and No: a question's buttons do not
    // follow the argument.
    EXPECT_EQ(principal.TskMessageDlgBs(0, QString(), QString(), u"Supprimer ?"_s,
                                        ui::MsgDlgType::Custom, ui::mbOK, 0),
              ui::mrNo);
    host.Answer(ui::mrYes);
    // The heading passed in is dropped; the expected table has "Confirmation" in its place.
    EXPECT_EQ(principal.TskMessageDlgBs(0, u"Suppression"_s, u"ignoré"_s, u"Supprimer ?"_s,
                                        ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0),
              ui::mrYes);
    // "Client" does not become the title but the first line of the text, giving "Client\rNom
    // absent.", while the last string serves as title. The next call shows that an empty first
    // string adds no blank line.
    principal.TskMessageBox(0, u"Client"_s, QString(), u"Nom absent."_s, u"Remarque..."_s, 64);
    principal.TskMessageBox(0, QString(), QString(), u"Nom absent."_s, u"Remarque..."_s, 64);
    principal.TskMessageDlgEr(0, QString(), QString(), u"Valeur ?"_s, ui::MsgDlgType::Warning,
                              ui::mbYes | ui::mbNo, 0);

    const auto &d = host.Dialogs();
    // Fatal, since the loop below uses the same index in the dialogs and in expected.
    ASSERT_EQ(d.size(), 5u);
    const std::vector<int> yesNo{ui::mrYes, ui::mrNo};
    const std::vector<int> ok{ui::mrOk};
    // One row per call above, in the same order. The last row has only OK although Yes and No were
    // passed.
    const struct {
        QString title, heading, text;
        std::vector<int> buttons;
        ui::DialogIcon icon;
    } expected[] = {
        {u"Confirmation"_s, u"Confirmation"_s, u"Supprimer ?"_s, yesNo, ui::DialogIcon::Information},
        {u"Suppression"_s, u"Confirmation"_s, u"Supprimer ?"_s, yesNo, ui::DialogIcon::Information},
        {u"Remarque..."_s, u"Information"_s, u"Client\rNom absent."_s, ok, ui::DialogIcon::Information},
        {u"Remarque..."_s, u"Information"_s, u"Nom absent."_s, ok, ui::DialogIcon::Information},
        {u"Erreur - Information absente ou non valide"_s, u"Remarque"_s, u"Valeur ?"_s, ok,
         ui::DialogIcon::Error},
    };
    for (size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d[i].Kind, ui::ScriptedHost::DialogKind::Task);
        EXPECT_EQ(d[i].Title, expected[i].title);
        EXPECT_EQ(d[i].Heading, expected[i].heading);
        EXPECT_EQ(d[i].Text, expected[i].text);
        EXPECT_EQ(d[i].Buttons, expected[i].buttons);
        EXPECT_EQ(d[i].Icon, expected[i].icon);
    }
    // Yes is preselected in a question, so Enter alone confirms it.
    EXPECT_EQ(d[0].DefaultButton, ui::mrYes);
    EXPECT_TRUE(host.Problems().empty());
}

TEST_F(PrincipalTest, AnInformationWithoutTitleTakesTheMainWindowCaption)
{
    principal.SetCaption(u"Quivane - Crémerie"_s);
    // With the last string empty as well, there is nothing to use as title but the window's
    // caption.
    principal.TskMessageBox(0, QString(), QString(), u"Fait."_s, QString(), 64);
    EXPECT_EQ(OnlyDialog().Title, u"Quivane - Crémerie"_s);
}

// A host on which no task dialog can be shown.
class BrokenTaskHost final : public ui::ModalHost {
public:
    // Takes over as host on construction and keeps the one it replaced. The destructor puts that
    // one back, so nested hosts must end in reverse order.
    BrokenTaskHost() : FPrevious(ui::InstallHost(this)) {}
    ~BrokenTaskHost() override { ui::InstallHost(FPrevious); }
    int ShowModal(ui::Form &) override { return ui::mrNone; }
    // The exception stands for a task dialog the platform cannot show and sends the caller to its
    // fallback.
    int TaskDialog(const ui::DialogSpec &) override { throw std::runtime_error("no task dialog"); }
    int MessageBox(const ui::DialogSpec &d) override
    {
        // Only the text is kept, as it is enough to tell which method fell back.
        Messages << d.Text;
        return ui::mrOk;
    }
    QStringList Messages;

private:
    // Borrowed, never deleted here.
    ui::ModalHost *FPrevious;
};

TEST_F(PrincipalTest, ADialogThatCannotBeShownIsReportedAndAnswersNeitherYesNorNo)
{
    // Replaces the fixture's host until the end of the test.
    BrokenTaskHost broken;
    principal.TskMessageBox(0, QString(), QString(), u"a"_s, QString(), 64);
    const int answer = principal.TskMessageDlgBs(0, QString(), QString(), u"b"_s,
                                                 ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0);
    principal.TskMessageDlgEr(0, QString(), QString(), u"c"_s, ui::MsgDlgType::Error, ui::mbOK, 0);
    // The fallback box returns mrOk, so a question the user never saw must not count as a decision
    // either way.
    EXPECT_NE(answer, ui::mrYes);
    EXPECT_NE(answer, ui::mrNo);
    EXPECT_EQ(broken.Messages,
              (QStringList{u"Erreur TaskMsgBx"_s, u"Erreur TaskMsgBs"_s, u"Erreur TaskMsgEr"_s}));
}

TEST_F(PrincipalTest, PaymentQuestionsAndNoticeFallBackToTaskDialogsWithoutTheirForms)
{
    // No payment warning is registered in the shell's own tests.
    host.Answer(ui::mrNo);
    EXPECT_EQ(principal.TskMessageDlgBsQuestPmt(0, u"Règlement"_s, QString(), u"Supprimer ?"_s,
                                                ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0),
              ui::mrNo);
    // Remains at -1 when the question was put as a plain task dialog.
    EXPECT_EQ(principal.BSQuestPmt, -1);
    principal.TskMessageBoxDlgPmt(0, QString(), QString(), u"Document payé."_s, u"Remarque..."_s, 64);
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[0].Title, u"Règlement"_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Document payé."_s);
    // Proves that both went through task dialogs and no form was opened.
    EXPECT_TRUE(host.Forms().isEmpty());
}

TEST_F(PrincipalTest, ArchiveNoticeIsShownWhateverTheFlag)
{
    // Set to "N" on purpose: the method does not look at the flag, so callers must test it
    // themselves.
    principal.ConsultArchiveYN = u"N"_s;
    principal.LctMessageArchiveActif(nullptr);
    const Shown &d = OnlyDialog();
    EXPECT_EQ(d.Title, u"Remarque..."_s);
    EXPECT_EQ(d.Text, u"[Attention: La consultation d'archives est activée...]\r"
                      u"Cette opération ne peut avoir lieu lors de la consultation d'archives.\r"
                      u"Pour stopper la consultation des archives, choisir un autre dossier ou "
                      u"fermer l'application."_s);
}

} // namespace
