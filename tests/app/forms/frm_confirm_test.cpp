/*
 * Closes a small card form that has unsaved changes and works the confirmation dialog that
 * appears. Close() leads to FormCloseQuery, which takes a second snapshot and passes it with the
 * first to TFConfirm; the button clicked there acts on the card through pointers to its fields and
 * a save callback. The card's fields then show whether it may close, whether a save was refused
 * and what was saved. The host runs a script on the dialog, so the script has to be registered
 * before the card is closed.
 */
#include <QTest>
#include <optional>

#include "app/forms/frm_confirm.h"
#include "platform/ui/text_controls.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A card that asks through the dialog when it is closed with changes, as the
// customer, product, comment and company settings forms do: its snapshot is
// the text of one edit.
class CardForm : public ui::Form {
public:
    CardForm()
    {
        SetCaption(u"Fiche"_s);
        Nom = new ui::Edit(this, u"EdtNom"_s);
    }

    ui::Edit *Nom;
    // DdeFermFrm becomes "Ok" when the card may close and stays empty otherwise;
    // DdeFermFrmAbortValid becomes "ok" when a save was refused or failed.
    QString DdeFermFrm, DdeFermFrmAbortValid;
    // Texts of the edit at opening and at the close request; when they are equal the card closes
    // without a question.
    QString RecupMvtFicheOuverture, RecupMvtFicheFermeture;
    std::optional<QString> Mode; // the opening mode, when the form has one
    // When true, the card closes without asking even if the snapshots differ.
    bool ListPage = false;
    // The save: refuses a name that begins with a dash, with its own message.
    bool ThrowOnSave = false;
    // Counts attempts, including those that throw or abort, whereas Saved changes only when a save
    // runs to its end.
    int Saves = 0;
    QString Saved;

    // The text must be set before the snapshot, or the card would count as changed at once.
    // Clearing DdeFermFrm drops the "Ok" of an earlier close, which a case ending with "back"
    // would otherwise still find.
    void Open(const QString &name)
    {
        Nom->setText(name);
        RecupMvtFicheOuverture = Nom->text();
        DdeFermFrm.clear();
    }
    void NxToolButton5Click()
    {
        ++Saves;
        if (ThrowOnSave)
            throw std::runtime_error("disque plein");
        // The message and the refusal mark come before Abort(), which ends the save early, so
        // Saved keeps its former value.
        if (Nom->text().startsWith(u'-')) {
            ui::ShowMessage(u"Le nom est obligatoire."_s);
            DdeFermFrmAbortValid = u"ok"_s;
            ui::Abort();
        }
        Saved = Nom->text();
    }

protected:
    void FormCloseQuery(bool &CanClose) override
    {
        // The closing snapshot has to be taken before the call that compares it. The last argument
        // is a null pointer when the card has no mode, which is a different case from a mode with
        // some other letter.
        RecupMvtFicheFermeture = Nom->text();
        CanClose = TFConfirm::FormCloseQueryEmetteur(
            u"Tiers"_s, {&DdeFermFrm, &DdeFermFrmAbortValid, [this] { NxToolButton5Click(); }},
            RecupMvtFicheOuverture, RecupMvtFicheFermeture, ListPage, Mode ? &*Mode : nullptr);
    }
};

class ConfirmTest : public PrincipalTest {
protected:
    CardForm card;

    void SetUp() override
    {
        // Mode "D" is one in which the dialog offers the save.
        card.Mode = u"D"_s;
        card.Open(u"Crémerie"_s);
        card.show();
    }
    // Changes the card and asks it to close; the dialog is worked by script.
    bool CloseChanged(const QString &name, std::function<void(TFConfirm &)> script)
    {
        card.Nom->setText(name);
        // Close() does not return until the dialog has been answered, so the script is handed over
        // first and the card's visibility is final afterwards.
        host.OnForm<TFConfirm>(std::move(script));
        card.Close();
        return !card.isVisible();
    }
};

TEST_F(ConfirmTest, AnUnchangedCardOrItsListPageClosesWithoutAsking)
{
    card.Close();
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(card.RecupMvtFicheOuverture.isEmpty()) << "equal snapshots are emptied";

    card.show();
    card.Open(u"Crémerie"_s);
    card.Nom->setText(u"Changé"_s);
    // The text differs from the snapshot here, so only ListPage can explain the silent close; the
    // empty form list shows that no dialog came up.
    card.ListPage = true;
    card.Close();
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(host.Forms().isEmpty());
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(ConfirmTest, EachChoiceSetsTheCloseFieldsOfTheAskingForm)
{
    const struct {
        const char *name;
        // A pointer to member lets the table name a button of a dialog that does not exist until
        // the card is closed.
        ui::Button *TFConfirm::*button;
        bool closes;
        int saves;
    } cases[] = {
        {"save", &TFConfirm::BtnChoixSauvegarde, true, 1},
        {"quit", &TFConfirm::BtnChoixQuitter, true, 0},
        {"back", &TFConfirm::BtnChoixRetour, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The save and quit cases hide the card, so each round shows it again and resets its
        // snapshot and counters.
        card.show();
        card.Open(u"Crémerie"_s);
        card.Saves = 0;
        card.Saved.clear();
        QString caption;
        // The caption is copied inside the script because the dialog is open only while the script
        // runs.
        const bool closed = CloseChanged(u"Crémerie du Port"_s, [&](TFConfirm &d) {
            caption = d.Caption();
            EXPECT_EQ(d.FrmEmetteur, u"Tiers"_s);
            QTest::mouseClick(d.*c.button, Qt::LeftButton);
        });
        EXPECT_EQ(caption, u"- Modifications - Choix Utilisateur -"_s);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(card.Saves, c.saves);
        EXPECT_EQ(card.Saved, c.saves ? u"Crémerie du Port"_s : QString());
        EXPECT_EQ(card.DdeFermFrm, c.closes ? u"Ok"_s : QString());
        EXPECT_EQ(card.Nom->text(), u"Crémerie du Port"_s) << "back keeps the changes";
    }
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(ConfirmTest, ARefusedSaveKeepsTheCardOpenWithItsChangesAndAsksAgain)
{
    // The leading dash makes the card's own save refuse the name, so the dialog's save button ends
    // in Abort().
    EXPECT_FALSE(CloseChanged(u"-Crémerie"_s, [](TFConfirm &d) { d.BtnChoixSauvegarde->click(); }));
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Le nom est obligatoire."_s) << "only the card's message";
    EXPECT_TRUE(card.DdeFermFrm.isEmpty());
    EXPECT_EQ(card.Nom->text(), u"-Crémerie"_s);

    // The refusal is cleared before the next save runs.
    EXPECT_TRUE(CloseChanged(u"Crémerie du Port"_s, [](TFConfirm &d) { d.BtnChoixSauvegarde->click(); }));
    EXPECT_EQ(card.Saved, u"Crémerie du Port"_s);
    // Two dialogs: one for the refused close and one for the accepted close.
    EXPECT_EQ(host.Forms().size(), 2);
}

TEST_F(ConfirmTest, ASaveThatFailsCountsAsRefusedSoTheChangesAreNotLost)
{
    card.ThrowOnSave = true;
    EXPECT_FALSE(CloseChanged(u"Crémerie du Port"_s, [](TFConfirm &d) { d.BtnChoixSauvegarde->click(); }));
    // The card throws before it reaches its own assignment, so this "ok" was set by the code that
    // caught the failure.
    EXPECT_EQ(card.DdeFermFrmAbortValid, u"ok"_s);
    EXPECT_TRUE(card.DdeFermFrm.isEmpty());
    ASSERT_EQ(host.Dialogs().size(), 1u) << "the failure is shown";
}

TEST_F(ConfirmTest, TheOpeningModeDecidesWhetherTheSaveIsOffered)
{
    // Modes "N" and "S" disable the save and extend the back caption with a hint to validate.
    // Without a mode the caption keeps its design text, told apart by the accented "É" in "Écran".
    const struct {
        std::optional<QString> mode;
        bool saveEnabled;
        QString back;
    } cases[] = {
        {u"D"_s, true, u"Retour - Ecran précédent"_s},
        {u"N"_s, false, u"Retour - Ecran précédent [puis valider...]"_s},
        {u"S"_s, false, u"Retour - Ecran précédent [puis valider...]"_s},
        {std::nullopt, true, u"Retour - Écran précédent"_s}, // as designed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode.value_or(u"none"_s).toStdString());
        card.show();
        card.Open(u"Crémerie"_s);
        card.Mode = c.mode;
        // Going back leaves the card open with its changes, so the result is ignored; the next
        // round opens the card afresh.
        CloseChanged(u"Autre"_s, [&](TFConfirm &d) {
            EXPECT_EQ(d.BtnChoixSauvegarde->isEnabled(), c.saveEnabled);
            EXPECT_EQ(d.BtnChoixRetour->Caption(), c.back);
            EXPECT_EQ(d.BtnChoixSauvegarde->Caption(), u"Sauvegarder les modifications"_s);
            EXPECT_EQ(d.BtnChoixQuitter->Caption(), u"Quitter - Sans sauvegarder"_s);
            d.BtnChoixRetour->click();
        });
    }
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(ConfirmTest, TheDialogActsOnTheVeryFormThatAsked)
{
    // A second card stands beside the fixture's, which is also visible; the save and the close
    // mark must reach only the one being closed.
    CardForm other;
    other.Mode = u"D"_s;
    other.Open(u"Grossiste"_s);
    other.show();
    other.Nom->setText(u"Grossiste Sud"_s);
    host.OnForm<TFConfirm>([](TFConfirm &d) { d.BtnChoixSauvegarde->click(); });
    other.Close();
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.Saved, u"Grossiste Sud"_s);
    EXPECT_EQ(other.DdeFermFrm, u"Ok"_s);
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.Saves, 0);
    EXPECT_TRUE(card.DdeFermFrm.isEmpty());
}

TEST_F(ConfirmTest, TheButtonUnderTheMouseIsBold)
{
    auto dialog = ui::Form::Create<TFConfirm>();
    dialog->show();
    // Enter and leave events are sent straight to the button, so the result does not depend on
    // where the real pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(dialog->BtnChoixQuitter, &enter);
    EXPECT_TRUE(dialog->BtnChoixQuitter->font().bold());
    EXPECT_FALSE(dialog->BtnChoixRetour->font().bold());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(dialog->BtnChoixQuitter, &leave);
    EXPECT_FALSE(dialog->BtnChoixQuitter->font().bold());
    dialog->hide();
}

} // namespace
