/*
 * Drives the bank register form against a seeded company database, from typing a bank to reading
 * back what was stored. A test opens the form, fills its fields and clicks its buttons, then
 * compares the form's pages and grid, the dialogs recorded by host and the rows of TbEtbBque. The
 * dialog list grows during a whole test, so a loop looks at its last entry and a count covers
 * everything since the start. Grid cells are addressed column first, then row, with rows counted
 * from zero.
 */
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"
#include "requests/banking/frm_z_bank.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class BankRegisterTest : public SeededCompanyTest {
protected:
    // Hands over the form with an empty request applied but not shown. Clicks sent by code work on
    // it as it is; a test that needs a modal run or real widget sizes shows it itself.
    std::unique_ptr<TFrmZBank> Ouvrir()
    {
        auto f = ui::Form::Create<TFrmZBank>(principal);
        f->AppliquerRequete({});
        return f;
    }
    void Saisir(TFrmZBank &f, const QString &nom, const QString &cp, const QString &ville)
    {
        f.XQST_BQ_Nom->SetText(nom);
        f.XQST_BQ_CP->SetText(cp);
        f.XQST_BQ_Ville->SetText(ville);
    }
    // Writes a row without going through the form, so that a test starts from known ids. The name
    // is placed in the statement as it stands, so an apostrophe in it would have to come already
    // doubled. The holder column EtbBq_Rib_NmTire is not filled here.
    void Banque(int id, const QString &nom)
    {
        Exec(u"INSERT INTO TbEtbBque (EtbBq_Id, EtbBq_Nom, EtbBq_CP, EtbBq_Ville) VALUES (%1, '%2', '75001', 'Paris')"_s
                 .arg(id)
                 .arg(nom));
    }
};

TEST_F(BankRegisterTest, NewBankTakesTheNextIdAndKeepsItsNameAsTyped)
{
    // The gap in 1, 2, 5 tells the numbering rules apart: the highest id plus one gives 6, while
    // filling the gap would give 3 and counting the rows 4.
    for (int id : {1, 2, 5})
        Banque(id, u"B%1"_s.arg(id));
    // The steps are registered before ShowModal because they run while the form is open; the Close
    // at their end lets ShowModal return.
    host.OnForm<TFrmZBank>([&](TFrmZBank &f) {
        EXPECT_EQ(f.PgCtrlBque->ActivePage(), f.TabSaisie);
        EXPECT_FALSE(f.PgCtrlBque->TabsVisible());
        // The spaces around the name are expected to be dropped, while the accents and the
        // apostrophe must reach the table unchanged.
        Saisir(f, u"  Crédit d'Épargne "_s, u"69002"_s, u"Lyon"_s);
        f.XQST_BQ_Rib_Bque->SetText(u"12345"_s);
        QTest::mouseClick(f.BtnValiderCreation, Qt::LeftButton);
        EXPECT_EQ(f.PgCtrlBque->ActivePage(), f.TabListe);
        EXPECT_TRUE(f.XQST_BQ_Nom->Text().isEmpty());
        EXPECT_EQ(f.NextGrid1->RowCount(), 4);
        // Row 3 is the fourth one, so the new bank comes after the three inserted at the start.
        EXPECT_EQ(f.NextGrid1->Cell(1, 3), u"Crédit d'Épargne"_s);
        f.Close();
    });
    Ouvrir()->ShowModal();
    // The apostrophe is doubled for SQL quoting only; the stored name holds a single one.
    EXPECT_EQ(Values(u"SELECT EtbBq_Id FROM TbEtbBque WHERE EtbBq_Nom = 'Crédit d''Épargne'"_s), QStringList{u"6"_s});
    EXPECT_EQ(Values(u"SELECT EtbBq_Rib_NmTire FROM TbEtbBque WHERE EtbBq_Id = 6"_s),
              QStringList{u"Crédit d'Épargne"_s});
    // Nothing was entered for this column, and it must hold a real null, which Values reports as
    // <NULL>, not an empty text.
    EXPECT_EQ(Values(u"SELECT EtbBq_Divers FROM TbEtbBque WHERE EtbBq_Id = 6"_s), QStringList{u"<NULL>"_s});
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(host.Problems().empty());
}

// The holder column takes the first 25 characters of a longer name.
TEST_F(BankRegisterTest, ALongNameIsSavedWhole)
{
    const QString nom = u"Banque Populaire Auvergne Rhône Alpes"_s;
    // Confirms that the accented letter counts as one character, since the cut at 25 below depends
    // on it: "Banque Populaire Auvergne" is 6 + 1 + 9 + 1 + 8 = 25.
    ASSERT_EQ(nom.size(), 37);
    auto f = Ouvrir();
    Saisir(*f, nom, u"63000"_s, u"Clermont-Ferrand"_s);
    f->BtnValiderCreation->Click();
    ASSERT_EQ(f->NextGrid1->RowCount(), 1);
    EXPECT_EQ(f->NextGrid1->Cell(1, 0), nom);
    EXPECT_EQ(Values(u"SELECT EtbBq_Rib_NmTire FROM TbEtbBque"_s), QStringList{u"Banque Populaire Auvergne"_s});
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(host.Problems().empty());
}

// A refused write is told in words: the statement never reaches the box,
// and the typed values stay to be corrected.
TEST_F(BankRegisterTest, ARefusedSaveIsToldInWordsAndKeepsWhatWasTyped)
{
    Banque(1, u"BNP"_s);
    // The index makes the engine itself refuse a second "BNP", so the failure comes from the write
    // and not from the form's own checks of the fields.
    Exec(u"CREATE UNIQUE INDEX IxNomBanque ON TbEtbBque (EtbBq_Nom)"_s);
    auto f = Ouvrir();
    Saisir(*f, u"BNP"_s, u"69002"_s, u"Lyon"_s);
    f->BtnValiderCreation->Click();
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs().back().Text,
              u"La banque n'a pas pu être enregistrée.\rVérifiez les informations saisies, puis recommencez."_s);
    EXPECT_EQ(f->PgCtrlBque->ActivePage(), f->TabSaisie);
    EXPECT_EQ(f->XQST_BQ_Ville->Text(), u"Lyon"_s);
    // Only the row inserted by the test remains, so the refused save left nothing in the table.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbEtbBque"_s), QStringList{u"1"_s});
}

// Despite its name, IdMaxListeBque holds the id to give next, as text: with no row to take a
// maximum from, it must be 1 and not empty or 0.
TEST_F(BankRegisterTest, FirstBankOfAnEmptyTableGetsOne)
{
    auto f = Ouvrir();
    f->SelectMaxListeBque();
    EXPECT_EQ(f->IdMaxListeBque, u"1"_s);
}

TEST_F(BankRegisterTest, MissingNameOrTownSavesNothing)
{
    // Each case has one thing missing, so the message can have only one cause. A lone space counts
    // as missing for the name and the town, and an empty postcode shares its message with the
    // town.
    struct Cas {
        const char *nom, *cp, *ville, *message;
    } cas[] = {{" ", "75001", "Paris", "Indiquez un nom. Merci.\r"},
               {"BNP", "", "Paris", "Indiquez la ville et le code postal. Merci.\r"},
               {"BNP", "75001", " ", "Indiquez la ville et le code postal. Merci.\r"}};
    for (const Cas &c : cas) {
        auto f = Ouvrir();
        Saisir(*f, QString::fromUtf8(c.nom), QString::fromUtf8(c.cp), QString::fromUtf8(c.ville));
        f->BtnValiderCreation->Click();
        EXPECT_EQ(f->PgCtrlBque->ActivePage(), f->TabSaisie);
        EXPECT_EQ(f->XQST_BQ_CP->Text(), QString::fromUtf8(c.cp));
        // Stops the test before back() is called on an empty list.
        ASSERT_FALSE(host.Dialogs().empty());
        EXPECT_EQ(host.Dialogs().back().Text, QString::fromUtf8(c.message));
        EXPECT_EQ(host.Dialogs().back().Title, u"Remarque..."_s);
    }
    // Counted once after the loop, so it covers all three refused saves.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbEtbBque"_s), QStringList{u"0"_s});
}

TEST_F(BankRegisterTest, ModifyKeepsTheIdAndTheHolderFollowsTheName)
{
    Banque(3, u"Ancienne"_s);
    auto f = Ouvrir();
    // The grid has to be loaded before a row can be selected in it.
    f->ChargtLwBque();
    f->NextGrid1->SetSelectedRow(0);
    f->NxBtnModifier->Click();
    // Modify loads the selected row into the fields and sets this mode; the save that follows
    // rewrites row 3 instead of adding one.
    EXPECT_EQ(f->TypSai, u"UPDATE"_s);
    EXPECT_EQ(f->XQST_BQ_Nom->Text(), u"Ancienne"_s);
    EXPECT_EQ(f->XQST_BQ_CP->Text(), u"75001"_s);
    f->XQST_BQ_Nom->SetText(u"Nouvelle"_s);
    f->BtnValiderCreation->Click();
    // Values returns the first column only, so this line proves that the id is kept and that no
    // second row was added. The new name is checked through the grid below.
    EXPECT_EQ(Values(u"SELECT EtbBq_Id, EtbBq_Nom FROM TbEtbBque"_s), QStringList{u"3"_s});
    EXPECT_EQ(Values(u"SELECT EtbBq_Rib_NmTire FROM TbEtbBque"_s), QStringList{u"Nouvelle"_s});
    EXPECT_EQ(f->NextGrid1->Cell(1, 0), u"Nouvelle"_s);
}

TEST_F(BankRegisterTest, DeleteAsksThenRemovesTheRow)
{
    Banque(1, u"A"_s);
    Banque(2, u"B"_s);
    auto f = Ouvrir();
    f->ChargtLwBque();
    f->NextGrid1->SetSelectedRow(1);
    // The answer is set before the click because the question is asked during the click.
    host.Answer(ui::mrNo);
    f->NxBtnSupprimer->Click();
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbEtbBque"_s), QStringList{u"2"_s});
    host.Answer(ui::mrYes);
    // The row is not selected again: the selection has to survive the refusal. Index 1 is "B", so
    // "A" is the one left.
    f->NxBtnSupprimer->Click();
    EXPECT_EQ(Values(u"SELECT EtbBq_Nom FROM TbEtbBque"_s), QStringList{u"A"_s});
    EXPECT_EQ(host.Dialogs().back().Text, u"Elément supprimé ...\r"_s);
}

TEST_F(BankRegisterTest, WithoutASelectedRowModifyAndDeleteOnlyInform)
{
    auto f = Ouvrir();
    f->ChargtLwBque();
    // A double click with no row selected stays silent, unlike the two buttons. It is checked
    // first, while the dialog list is still empty.
    f->NextGrid1DblClick();
    EXPECT_TRUE(host.Dialogs().empty());
    f->NxBtnModifier->Click();
    f->NxBtnSupprimer->Click();
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs().at(1).Text, u"Procédez à une selection de ligne ...\r"_s);
}

TEST_F(BankRegisterTest, RibTestOnlyInformsAndTheBankIsSavedAnyway)
{
    // By the standard key rule, 97 - ((89 x 12345 + 15 x 67890 + 3 x 12345678901) mod 97) = 97 -
    // 93 = 4, hence "04". The second case is off by one, and the third has an account number of 10
    // digits instead of 11.
    struct Cas {
        const char *cle, *compte, *verdict;
    } cas[] = {{"04", "12345678901", "Rib valide !"},
               {"05", "12345678901", "Rib non valide !"},
               {"04", "1234567890", "Rib non valide !"}};
    int n = 0;
    for (const Cas &c : cas) {
        auto f = Ouvrir();
        Saisir(*f, u"Banque %1"_s.arg(++n), u"75001"_s, u"Paris"_s);
        f->XQST_BQ_Rib_Bque->SetText(u"12345"_s);
        f->XQST_BQ_Rib_Guichet->SetText(u"67890"_s);
        f->XQST_BQ_Rib_Compte->SetText(QString::fromUtf8(c.compte));
        f->XQST_BQ_Rib_Cle->SetText(QString::fromUtf8(c.cle));
        f->BtnValidRIB->Click();
        EXPECT_EQ(f->BtnValidRIB->Caption(), QString::fromUtf8(c.verdict)) << c.cle << c.compte;
        // Saving follows each verdict, the two bad ones included, which is why three rows are
        // expected at the end.
        f->BtnValiderCreation->Click();
    }
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbEtbBque"_s), QStringList{u"3"_s});
}

// An account number typed with its leading zeros is shown whole in the
// form at its own size, checked, stored and shown again with them.
TEST_F(BankRegisterTest, AnAccountNumberKeepsItsLeadingZeros)
{
    const QString compte = u"00010234567"_s;
    auto f = Ouvrir();
    // The form is shown and its events processed so that the fields have their final size; the
    // positions measured below depend on it.
    f->show();
    QApplication::processEvents();
    Saisir(*f, u"Banque du Port"_s, u"69002"_s, u"Lyon"_s);
    // Each group shows what was typed whole, from its first character to
    // its last, also once the focus has left it.
    const auto montre = [](ui::Edit *e) {
        const int milieu = e->height() / 2;
        // Asks which character lies just inside each edge. A text that fits gives 0 and its
        // length, so 0 and 11 for the account; a scrolled text would start above 0 and a cut one
        // would end short.
        return std::pair{e->cursorPositionAt(QPoint(e->contentsRect().left() + 1, milieu)),
                         e->cursorPositionAt(QPoint(e->contentsRect().right() - 1, milieu))};
    };
    // The key fits these groups: (89 x 30004 + 15 x 175 + 3 x 10234567) mod 97 = 49, and 97 - 49 =
    // 48.
    const std::pair<ui::Edit *, QString> groupes[] = {{f->XQST_BQ_Rib_Bque, u"30004"_s},
                                                      {f->XQST_BQ_Rib_Guichet, u"00175"_s},
                                                      {f->XQST_BQ_Rib_Compte, compte},
                                                      {f->XQST_BQ_Rib_Cle, u"48"_s}};
    for (const auto &[edit, texte] : groupes) {
        edit->setFocus();
        ui::TypeText(edit, texte);
        EXPECT_EQ(edit->Text(), texte);
    }
    // A second loop, because a field can be measured without the focus only once typing has moved
    // on to the next ones.
    for (const auto &[edit, texte] : groupes) {
        const auto [premier, dernier] = montre(edit);
        EXPECT_EQ(premier, 0) << texte.toStdString();
        EXPECT_EQ(dernier, texte.size()) << texte.toStdString();
    }
    f->BtnValidRIB->Click();
    EXPECT_EQ(f->BtnValidRIB->Caption(), u"Rib valide !"_s);
    f->BtnValiderCreation->Click();
    EXPECT_EQ(Values(u"SELECT EtbBq_Rib_Compte FROM TbEtbBque"_s), QStringList{compte});
    ASSERT_EQ(f->NextGrid1->RowCount(), 1);
    f->NextGrid1->SetSelectedRow(0);
    // Opens the stored row in the entry page again, so the next checks read what came back from
    // the table and not what was typed.
    f->NextGrid1DblClick();
    EXPECT_EQ(f->PgCtrlBque->ActivePage(), f->TabSaisie);
    EXPECT_EQ(f->XQST_BQ_Rib_Compte->Text(), compte);
    EXPECT_EQ(f->XQST_BQ_Rib_Guichet->Text(), u"00175"_s);
    f->BtnValidRIB->Click();
    EXPECT_EQ(f->BtnValidRIB->Caption(), u"Rib valide !"_s);
    f->BtnValiderCreation->Click();
    // The second save was an update: a single value is expected, still with its zeros.
    EXPECT_EQ(Values(u"SELECT EtbBq_Rib_Compte FROM TbEtbBque"_s), QStringList{compte});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

} // namespace
