/*
 * Drives the lookup list editor TFrmChxDiv the way a user would and checks the outcome in three
 * places: the dialogs shown, the rows in the grid and the tables of the seeded company database. A
 * test hands a script to the host first, then opens the form through the opener table or a command
 * of the main window; the script runs while that opening is under way, so the checks after it see
 * the finished result. Answers to questions are queued before the click that asks them. Dialogs
 * pile up in the host throughout a test, which is why checks look at the last ones or compare
 * counts.
 */
#include "tools/lookup_lists/frm_chx_div.h"

#include <QTest>

#include "app/core/openers/form_openers.h"
#include "app/principal/commands.h"
#include "app/principal/company_opening_fixture.h"
#include "tools/openers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds the opening, selecting and reading helpers shared by the tests. The forms are registered
// anew for each test, after the base fixture is ready.
class ChxDivTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        RegisterToolsForms();
    }
    void TearDown() override
    {
        // The opener table is a single instance that outlives the test, so the two entries are
        // taken out before the base fixture is torn down.
        TFormOpeners::Instance().Unregister(formes::GestionTva);
        TFormOpeners::Instance().Unregister(formes::ListesDiverses);
        SeededCompanyTest::TearDown();
    }

    // Opens the editor on Table through the opener table, on its list page
    // or its edit page, runs Script, then leaves with "Abandon".
    void Open(const QString &Table, bool List, const std::function<void(TFrmChxDiv &)> &Script)
    {
        // The script has to be in place before the Open call below, which is what brings the form
        // up.
        host.OnForm<TFrmChxDiv>([&](TFrmChxDiv &f) {
            Script(f);
            // A script may already have left the form itself; otherwise the list page is brought
            // to the front and the form abandoned from there, whatever page the script ended on.
            if (f.isVisible()) {
                f.PageCtrl->SetActivePage(f.sTabSheet2);
                QTest::mouseClick(f.BtnAbandon, Qt::LeftButton);
            }
        });
        // The mode is INSERT even for the list page. Only the ActivePage entry makes the
        // difference: without it the form comes up on its edit page.
        TFormRequest request{{listes::TypSaiDiv, u"INSERT"_s}, {listes::IdTableModif, Table}};
        if (List)
            request.insert(listes::ActivePage, listes::PageListe);
        TFormOpeners::Instance().Open(principal, formes::ListesDiverses, request);
    }
    // Gives column 1 from top to bottom, so comparing the result with a list checks the order and
    // the filter as well as the names.
    static QStringList Listed(const TFrmChxDiv &f)
    {
        QStringList rows;
        for (int r = 0; r < f.GrdListe->RowCount(); ++r)
            rows << f.GrdListe->Cell(1, r);
        return rows;
    }
    // Without a match the selection stays as it was and the assertion reports it; with several
    // equal names the last one wins. A failed ASSERT leaves only this helper, and the calling
    // script goes on.
    static void Select(TFrmChxDiv &f, const QString &Designation)
    {
        for (int r = 0; r < f.GrdListe->RowCount(); ++r)
            if (f.GrdListe->Cell(1, r) == Designation)
                f.GrdListe->SetSelectedRow(r);
        ASSERT_EQ(f.GrdListe->Cell(1, f.GrdListe->SelectedRow()), Designation);
    }
    // Empty when no dialog has been shown yet, since back() on an empty container is undefined.
    QString LastText() const { return host.Dialogs().empty() ? QString() : host.Dialogs().back().Text; }
    void ExpectNoProblem() const
    {
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    }
};

// The same term is added twice, under two values of the decimal setting, and must be stored
// identically both times.
TEST_F(ChxDivTest, ADueTermIsAddedWithItsDaysAndReadsBackWithANewId)
{
    for (const char *decimal : {"", "N"}) {
        SCOPED_TRACE(decimal);
        principal.OK_DECIMAL_THOUSND_YN = QString::fromLatin1(decimal);
        // Read before each opening, because the new row is expected to get exactly this number
        // plus one.
        const int before = Values(u"SELECT MAX(IdRef) FROM TbEch"_s).at(0).toInt();
        Open(u"TbEch"_s, false, [&](TFrmChxDiv &f) {
            EXPECT_EQ(f.Caption(), u"Gestion - Modes d'échéance [Création]"_s);
            EXPECT_EQ(f.PageCtrl->ActivePage(), f.sTabSheet1);
            EXPECT_FALSE(f.XValeurC->isHidden());
            EXPECT_EQ(f.XValeurC->MaxLength(), 3);
            // Only the name is filled in at first: the refusal must leave the user on the edit
            // page, and the second click, with the days given, moves on to the list.
            f.XDesignation->SetText(u"30 Jours"_s);
            QTest::mouseClick(f.BtnValider, Qt::LeftButton);
            EXPECT_EQ(LastText(), u"Cette valeur ne peut rester vide."_s);
            EXPECT_EQ(f.PageCtrl->ActivePage(), f.sTabSheet1);
            f.XValeurC->SetText(u"30"_s);
            QTest::mouseClick(f.BtnValider, Qt::LeftButton);
            EXPECT_EQ(f.PageCtrl->ActivePage(), f.sTabSheet2);
            // Rows of the first pass are still there in the second. With one "30 Jours" in the
            // seeded data, the empty setting gives 1 + 1 = 2 and "N" gives 3.
            EXPECT_EQ(Listed(f).count(u"30 Jours"_s), decimal[0] ? 3 : 2);
        });
        const QString row = u" FROM TbEch WHERE IdRef = "_s + QString::number(before + 1);
        EXPECT_EQ(Values(u"SELECT Designation"_s + row), QStringList{u"30 Jours"_s});
        EXPECT_EQ(Values(u"SELECT ValeurC"_s + row), QStringList{u"30"_s});
        EXPECT_EQ(Values(u"SELECT Visible"_s + row), QStringList{u"Y"_s});
        // Columns the form has no entry for here must be NULL, not an empty text or zero; Values
        // shows NULL as "<NULL>".
        for (const char *column : {"Bloque", "ValeurB", "Supress", "ValInt"})
            EXPECT_EQ(Values(u"SELECT "_s + QLatin1String(column) + row), QStringList{u"<NULL>"_s}) << column;
    }
    ExpectNoProblem();
}

TEST_F(ChxDivTest, AModifiedPaymentModeLosesItsOtherValuesAndASearchFindsByPrefix)
{
    // The three rows all start with "ch" but differ in case, accent and visibility, so that the
    // search below has something to tell apart.
    Company("TbModPmt", {{"Designation", "chèque"}, {"Visible", "Y"}});
    Company("TbModPmt", {{"Designation", "Chaîne"}, {"Visible", "Y"}});
    Company("TbModPmt", {{"Designation", "Chut"}, {"Visible", "N"}});
    Open(u"TbModPmt"_s, true, [&](TFrmChxDiv &f) {
        EXPECT_EQ(f.PageCtrl->ActivePage(), f.sTabSheet2);
        EXPECT_TRUE(f.XValeurC->isHidden());
        // Nothing is selected yet, so both buttons must answer with a message instead of acting on
        // some row.
        QTest::mouseClick(f.BtnModifier, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Procédez à une selection de ligne ...\r"_s);
        QTest::mouseClick(f.BtnSupprimer, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Procédez à une selection de ligne ...\r"_s);

        // The spaces around the prefix and its case must not count. "Chut" matches too but has
        // Visible = N and stays out of the result; the capitalised "Chèque" comes from the seeded
        // data.
        ui::TypeText(f.EdtChercher, u" ch "_s);
        QTest::mouseClick(f.BtnRechercher, Qt::LeftButton);
        EXPECT_EQ(Listed(f), (QStringList{u"Chaîne"_s, u"chèque"_s, u"Chèque"_s}));

        Select(f, u"chèque"_s);
        QTest::mouseClick(f.BtnModifier, Qt::LeftButton);
        EXPECT_EQ(f.Caption(), u"Gestion - modes de paiement [Création]"_s);
        EXPECT_EQ(f.XDesignation->Text(), u"chèque"_s);
        // The apostrophe checks that the name reaches the database intact; the count further down
        // looks for it with the quote doubled, as SQL requires.
        f.XDesignation->SetText(u"Chèque d'acompte"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        // The search stays in force.
        EXPECT_EQ(Listed(f), (QStringList{u"Chaîne"_s, u"Chèque"_s, u"Chèque d'acompte"_s}));
    });
    // Makes sure that row 2 is the seeded card payment before the test relies on that number.
    EXPECT_EQ(Values(u"SELECT Designation FROM TbModPmt WHERE IdRef = 2"_s), QStringList{u"Carte Bancaire"_s});
    EXPECT_EQ(Values(u"SELECT ValeurC FROM TbModPmt WHERE IdRef = 2"_s).size(), 1);
    // Saving without touching anything is enough: the row is written back with ValeurC as NULL.
    Open(u"TbModPmt"_s, true, [&](TFrmChxDiv &f) {
        Select(f, u"Carte Bancaire"_s);
        QTest::mouseClick(f.BtnModifier, Qt::LeftButton);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
    });
    EXPECT_EQ(Values(u"SELECT ValeurC FROM TbModPmt WHERE IdRef = 2"_s), QStringList{u"<NULL>"_s});
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbModPmt WHERE Designation = 'Chèque d''acompte'"_s), QStringList{u"1"_s});
    ExpectNoProblem();
}

TEST_F(ChxDivTest, SubFamiliesNeedAFamilyAndShowItsName)
{
    // Sub-families go first because their ValInt holds the IdRef of a family. With both tables
    // empty, the form can only show its prompt and refuse to save.
    Exec(u"DELETE FROM TbSFamPrdt"_s);
    Exec(u"DELETE FROM TbFamPrdt"_s);
    Open(u"TbSFamPrdt"_s, false, [&](TFrmChxDiv &f) {
        EXPECT_FALSE(f.CbxFamille->isHidden());
        EXPECT_EQ(f.CbxFamille->Text(), u"Créer une famille de prdt  >>"_s);
        f.XDesignation->SetText(u"Jus"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Il faut commencer par créer des familles. Ensuite les affecter à des sous-familles de "
                              "produits.\r"_s);
    });
    Company("TbFamPrdt", {{"Designation", "Boissons"}, {"Visible", "Y"}});
    Company("TbFamPrdt", {{"Designation", "Pains"}, {"Visible", "Y"}});
    // Looked up instead of assumed, since numbering need not restart at 1 after the rows were
    // deleted.
    const QString pains = Values(u"SELECT IdRef FROM TbFamPrdt WHERE Designation = 'Pains'"_s).at(0);
    Open(u"TbSFamPrdt"_s, false, [&](TFrmChxDiv &f) {
        ASSERT_EQ(f.CbxFamille->Count(), 2);
        // Indexes start at 0, so 1 is "Pains", the second of the two families.
        f.CbxFamille->SetItemIndex(1);
        f.XDesignation->SetText(u"Baguettes"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        EXPECT_EQ(Listed(f), (QStringList{u"Baguettes  -  [Pains]"_s}));
    });
    EXPECT_EQ(Values(u"SELECT ValInt FROM TbSFamPrdt"_s), QStringList{pains});
    // A family that a sub-family names stays, even without a product.
    Open(u"TbFamPrdt"_s, true, [&](TFrmChxDiv &f) {
        Select(f, u"Pains"_s);
        // Queued ahead of the click, because the question is answered while the click is still
        // being handled.
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.BtnSupprimer, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Cette famille ne peut pas être supprimée ...\rCelle-ci est Liée avec une sous-famille. "
                              "Commencez par supprimer la sous-famille..."_s);
    });
    ExpectNoProblem();
}

// Each list refuses to delete a row in use with its own text and deletes a
// free one.
TEST_F(ChxDivTest, ARowInUseStaysAndAFreeOneGoes)
{
    // What makes row %1 used.
    const struct {
        // The table edited, the opening words of its refusal, and the statement that makes a row
        // used, with %1 standing for the row's IdRef. TbMentionTva comes twice because two
        // different places can refer to it.
        const char *table, *used, *use;
    } cases[] = {
        {"TbModPmt", "Ce moyen de paiement ne peut pas",
         "INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Mode_Rglt) VALUES (4, %1)"},
        {"TbCivil", "Cette civilité ne peut pas", "INSERT INTO TbAdr (TbAdr_Civilite) VALUES (%1)"},
        {"TbUnite", "Cette unité ne peut pas",
         "INSERT INTO TbPrdt (TbPrdt_Designation, TbPrdt_Unite) VALUES ('Pain', %1)"},
        {"TbCpteCpta", "Ce compte ne peut pas", "INSERT INTO TbLgAchat (TbLg_IdCpta) VALUES (%1)"},
        {"TbMentionTva", "Cette mention de tva ne peut pas", "UPDATE TbDoss SET TbDoss_IdMentionTvaSiExo = %1"},
        {"TbMentionTva", "Cette mention de tva ne peut pas", "INSERT INTO TbDev (TbDoc_CodeMentionTva) VALUES (%1)"},
    };
    for (const auto &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        SCOPED_TRACE(c.table);
        // Drops the reference set by the first TbMentionTva case, so that the second one depends
        // on its TbDev row alone.
        Exec(u"UPDATE TbDoss SET TbDoss_IdMentionTvaSiExo = NULL"_s);
        for (const char *name : {"Libre", "Pris"})
            Exec(u"INSERT INTO "_s + table + u" (Designation, Visible) VALUES ('"_s + QLatin1String(name) + u"', 'Y')"_s);
        const QString pris =
            Values(u"SELECT IdRef FROM "_s + table + u" WHERE Designation = 'Pris'"_s).at(0);
        Exec(QString::fromLatin1(c.use).arg(pris));
        Open(table, true, [&](TFrmChxDiv &f) {
            // The order matters to the dialog checks below: "Pris" gives a question and a refusal,
            // then "Libre" a question and a confirmation.
            for (const char *name : {"Pris", "Libre"}) {
                Select(f, QString::fromLatin1(name));
                host.Answer(ui::mrYes);
                QTest::mouseClick(f.BtnSupprimer, Qt::LeftButton);
            }
            EXPECT_TRUE(Listed(f).contains(u"Pris"_s));
            EXPECT_FALSE(Listed(f).contains(u"Libre"_s));
        });
        // Guards the subtractions below, which would wrap round on an unsigned size smaller than
        // 4.
        ASSERT_GE(host.Dialogs().size(), 4u);
        // Counted from the end because earlier cases leave their dialogs behind. After the second
        // case there are 8 if each adds four: index 4 is the question on "Pris", 5 its refusal and
        // 7 the confirmation for "Libre".
        EXPECT_EQ(host.Dialogs()[host.Dialogs().size() - 4].Text, u"Voulez-vous supprimer cet élement ?"_s);
        EXPECT_TRUE(host.Dialogs()[host.Dialogs().size() - 3].Text.startsWith(QString::fromUtf8(c.used)));
        EXPECT_TRUE(LastText().startsWith(u"Elément supprimé ...\r"_s));
        // "Libre" was deleted through the form. "Pris" has to go too, or the next round on the
        // same table would find two of them and might pick the old IdRef.
        Exec(u"DELETE FROM "_s + table + u" WHERE Designation = 'Pris'"_s);
    }
    ExpectNoProblem();
}

// No answer is queued: the single dialog must be a plain message with one button, and the row must
// still be listed.
TEST_F(ChxDivTest, SalesRepresentativesAreNotDeletedHereAndNoQuestionIsAsked)
{
    Company("TbCciauxRpt", {{"Designation", "Martin"}, {"Visible", "Y"}});
    Open(u"TbCciauxRpt"_s, true, [&](TFrmChxDiv &f) {
        Select(f, u"Martin"_s);
        QTest::mouseClick(f.BtnSupprimer, Qt::LeftButton);
        EXPECT_EQ(Listed(f), QStringList{u"Martin"_s});
    });
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Buttons.size(), 1u);
    ExpectNoProblem();
}

// No script is given to the host, as no form should come up. A text that merely contains a table
// name is refused with the same message as an empty one.
TEST_F(ChxDivTest, AnOpeningWithoutModeOrWithAnUnknownTableIsAbandoned)
{
    for (const auto &[mode, table, message] :
         {std::tuple{u""_s, u"TbEch"_s, u"Maj Div. Type de saisie indeterminée"_s},
          std::tuple{u"INSERT"_s, u""_s, u"Maj Div. Table indeterminée"_s},
          std::tuple{u"INSERT"_s, u"TbDoss; DROP TABLE TbEch"_s, u"Maj Div. Table indeterminée"_s}}) {
        // Taken on each round so that exactly one new dialog is required per refused opening.
        const std::size_t before = host.Dialogs().size();
        TFormOpeners::Instance().Open(principal, formes::ListesDiverses,
                                      {{listes::TypSaiDiv, mode}, {listes::IdTableModif, table}});
        ASSERT_EQ(host.Dialogs().size(), before + 1);
        EXPECT_EQ(host.Dialogs().back().Text, message);
    }
    EXPECT_TRUE(host.Forms().isEmpty());
}

// As a new user would: the main window's link for due terms, a new term, the
// list reopened, then a customer naming the term keeps it from deletion.
TEST_F(ChxDivTest, TheDueTermsLinkAddsATermThatACustomerThenKeeps)
{
    for (const char *command : {"LnkParamTvaClick", "LnkParamModePmtClick", "LnkParamEchPmtClick",
                                "LnkPrdtsGestFamClick", "LnkPrdtsGestionSousFamClick", "LnkPrdtsGestUnitesClick"})
        EXPECT_TRUE(CommandeDisponible(QString::fromLatin1(command))) << command;

    // These scripts do not go through the Open helper, so they have to abandon the form
    // themselves. Unlike a plain opening for INSERT, the link lands on the list page, and BtnCreer
    // leads to the edit page.
    host.OnForm<TFrmChxDiv>([&](TFrmChxDiv &f) {
        EXPECT_EQ(f.PageCtrl->ActivePage(), f.sTabSheet2);
        QTest::mouseClick(f.BtnCreer, Qt::LeftButton);
        ui::TypeText(f.XDesignation, u"60 Jours"_s);
        ui::TypeText(f.XValeurC, u"60"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        QTest::mouseClick(f.BtnAbandon, Qt::LeftButton);
    });
    ExecuterCommande(principal, u"LnkParamEchPmtClick"_s);
    // value(0) yields an empty string when the row is missing, so the assertion below can report
    // it; at(0) would be out of range.
    const QString id = Values(u"SELECT IdRef FROM TbEch WHERE Designation = '60 Jours'"_s).value(0);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Values(u"SELECT ValeurC FROM TbEch WHERE IdRef = "_s + id), QStringList{u"60"_s});

    // The customer refers to the term through TbDCF_Ech_Rglt. The temporary byte array behind
    // constData() lives until the end of this full expression, long enough for the call.
    Company("TbCLT", {{"TbDCF_NmIdCltFr", "1"}, {"TbDCF_Nom", "Crémerie"}, {"TbDCF_Ech_Rglt", id.toLatin1().constData()}});
    host.OnForm<TFrmChxDiv>([&](TFrmChxDiv &f) {
        Select(f, u"60 Jours"_s);
        // The user does confirm, so it is the customer's reference, not the answer, that keeps the
        // term.
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.BtnSupprimer, Qt::LeftButton);
        EXPECT_TRUE(Listed(f).contains(u"60 Jours"_s));
        QTest::mouseClick(f.BtnAbandon, Qt::LeftButton);
    });
    ExecuterCommande(principal, u"LnkParamEchPmtClick"_s);
    EXPECT_EQ(LastText(), u"Ce type d'échéance ne peut pas être supprimé ...\rCelui-ci est utilisé dans un des documents "
                          "ou sur un client ou un fournisseur ..."_s);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbEch WHERE IdRef = "_s + id), QStringList{u"1"_s});
    ExpectNoProblem();
}

// A picture of the list page on the payment modes and of the edit page, for
// a look at the layout: written only where QUIVANE_SHOTS names a folder.
TEST_F(ChxDivTest, Pictures)
{
    // Empty when the variable is not set; the pages are then still rendered and checked, but
    // nothing is saved.
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    Open(u"TbModPmt"_s, true, [&](TFrmChxDiv &f) {
        EXPECT_GT(f.GrdListe->RowCount(), 0);
        for (ui::TabSheet *page : {f.sTabSheet2, f.sTabSheet1}) {
            f.PageCtrl->SetActivePage(page);
            const QPixmap shot = f.grab();
            EXPECT_FALSE(shot.isNull());
            // The page's name goes into the file name, so the two pictures do not overwrite each
            // other.
            if (!folder.isEmpty())
                shot.save(u"%1/frm_chx_div_%2.png"_s.arg(folder, page->Name()));
        }
    });
    // The edit page is taken again for due terms because it shows XValeurC, which payment modes
    // hide.
    Open(u"TbEch"_s, false, [&](TFrmChxDiv &f) {
        if (!folder.isEmpty())
            f.grab().save(folder + u"/frm_chx_div_ech.png"_s);
    });
}

} // namespace
