/*
 * Drives the VAT series form through its own widgets on a seeded company, then checks the messages
 * raised, the register values and the tables behind them. Show registers a script, opens the form
 * modally and closes it with its button, so checks inside the script see the state while the form
 * is open and checks after Show see what closing stored. The host records each dialog, and an
 * answer to a question has to be queued before the click or handler that asks it. Dialog counts
 * matter as much as texts, since they prove that a step was silent.
 */
#include "tools/vat_series/fm_gest_tva.h"

#include <QTest>

#include "app/principal/company_opening_fixture.h"
#include "app/principal/settings_mirror.h"
#include "tools/vat_series/vat_series_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A company file opened once: series 2 in force, nothing scheduled.
class GestTvaFormTest : public SeededCompanyTest {
protected:
    // The assertion stops a test whose opening already raised a message, because the tests count
    // dialogs from zero.
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        LanctParamRegistreTva(principal);
        ASSERT_TRUE(host.Dialogs().empty());
    }

    // Shows the form, runs Script on it, then closes it with its button.
    void Show(const std::function<void(TFmGestTva &)> &Script)
    {
        // ShowModal returns only once the form is closed, so the script has to be registered
        // before the form is created and shown.
        host.OnForm<TFmGestTva>([&](TFmGestTva &f) {
            Script(f);
            // A failed ASSERT in a script returns from the script alone, so this click still runs
            // and the modal loop can end.
            QTest::mouseClick(f.BtnValiderSortir, Qt::LeftButton);
        });
        ui::Form::Create<TFmGestTva>(principal)->ShowModal();
    }
    // Selects the row whose first column holds Code. If none matches, the selection stays where it
    // was, and the check on EdtNumTaux reports it. That ASSERT leaves only this helper: the
    // calling script goes on.
    static void Choose(TFmGestTva &f, const QString &Code)
    {
        for (int r = 0; r < f.GrdTaux->RowCount(); ++r)
            if (f.GrdTaux->Cell(0, r) == Code)
                f.GrdTaux->SetSelectedRow(r);
        ASSERT_EQ(f.EdtNumTaux->Text(), Code);
    }
    // Finds the series by its visible text, for example 3 gives "Série 3", so the test does not
    // depend on its position in the list. The change handler is then called by hand, as a user's
    // choice would trigger it.
    static void ShowSeries(TFmGestTva &f, int Series)
    {
        f.CbxSerieModif->SetItemIndex(f.CbxSerieModif->findText(u"Série "_s + QString::number(Series)));
        f.CbxSerieModifChange();
    }
    // Without a dialog this gives an empty string, so a comparison fails cleanly where back() on
    // an empty list would be undefined.
    QString LastText() const { return host.Dialogs().empty() ? QString() : host.Dialogs().back().Text; }
};

TEST_F(GestTvaFormTest, OpeningShowsTheSeriesInForceNothingScheduledAndItsRates)
{
    // Joining the two flags gives one text per series: "NN" for series 1, and "YN" for series 2,
    // in force with no switch scheduled.
    EXPECT_EQ(Values(u"SELECT TbTva_AncienActuelYN + TbTva_FuturChgtTxYN FROM TbGestTva ORDER BY TbTva_IdSerieTva"_s),
              (QStringList{u"NN"_s, u"YN"_s}));
    EXPECT_EQ(LectRegistreDoss(u"Doss_NmTableTxEnCoursTva"_s), u"TbTva002"_s);
    Show([&](TFmGestTva &f) {
        EXPECT_EQ(f.CbxSerieActuelle->Text(), u"Série 2"_s);
        EXPECT_EQ(f.CbxSerieModif->Text(), u"Série 2"_s);
        // Index -1 means that nothing is selected, which is how the form shows that no switch is
        // planned.
        EXPECT_EQ(f.CbxSerieAVenir->ItemIndex(), -1);
        EXPECT_FALSE(f.ChkGererChgt->Checked());
        EXPECT_EQ(f.NmTableEnModif, u"TbTva002"_s);
        EXPECT_EQ(f.GrdTaux->RowCount(), Values(u"SELECT COUNT(*) FROM TbTva002"_s).at(0).toInt());
        EXPECT_EQ(f.CbxMoisChgt->Count(), 12);
        EXPECT_EQ(f.CbxAnneeChgt->Item(0), u"2025"_s);
        EXPECT_EQ(f.CbxAnneeChgt->Count(), 12);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(GestTvaFormTest, ARateOfANewSeriesIsTypedWithItsShortLabelAndItsOldLabelRowGoes)
{
    // Code 31 stands for rate 1 of table 3 and code 30 for rate 0. Both are planted before series
    // 3 exists, so they act as leftovers that saving those two rates has to clear.
    Exec(u"INSERT INTO TbCorrespTvaCdTableCdLng (TbCorresp_CodeTableCodeLigne, TbCorresp_CodeTable) VALUES (31, 3)"_s);
    Exec(u"INSERT INTO TbCorrespTvaCdTableCdLng (TbCorresp_CodeTableCodeLigne, TbCorresp_CodeTable) VALUES (30, 3)"_s);
    Show([&](TFmGestTva &f) {
        QTest::mouseClick(f.BtnCreerSerie, Qt::LeftButton);
        // Creating a series raises two dialogs. The assertion also protects the access to the
        // first one on the next line.
        ASSERT_EQ(host.Dialogs().size(), 2u);
        EXPECT_EQ(host.Dialogs()[0].Title, u"Remarques [Création de nouveaux taux ...]"_s);
        ShowSeries(f, 3);
        ASSERT_EQ(f.GrdTaux->RowCount(), 4);

        Choose(f, u"1"_s);
        // A bare "taux" with a rate of zero says nothing about the rate, so the form refuses it.
        // The lower case shows that the comparison ignores case.
        f.EdtIntitule->SetText(u"taux"_s);
        f.EdtTaux->SetText(u"0"_s);
        QTest::mouseClick(f.BtnModifier, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Mentionner un intitulé et un taux de tva valide...\r"_s);

        // With a rate of 20 the same generic label is accepted and completed, so "Taux" is stored
        // as "Taux 20,00%" while the rate column keeps the plain 20.
        f.EdtIntitule->SetText(u"Taux"_s);
        f.EdtTaux->SetText(u"20"_s);
        QTest::mouseClick(f.BtnModifier, Qt::LeftButton);
        EXPECT_TRUE(LastText().startsWith(u"Création / modification terminée.\r"_s));
        EXPECT_EQ(host.Dialogs().back().Title, u"Remarque ..."_s);

        // A zero rate is accepted as soon as the label is not the generic one, and "Exo." is
        // stored as typed.
        Choose(f, u"0"_s);
        f.EdtIntitule->SetText(u"Exo."_s);
        f.EdtTaux->SetText(u"0"_s);
        f.RbtnVisibleNon->SetChecked(true);
        QTest::mouseClick(f.BtnModifier, Qt::LeftButton);
        EXPECT_TRUE(LastText().startsWith(u"Création / modification terminée.\r"_s));
        // Cell takes the column first and then the row: this is the visibility column of the first
        // row, which is rate 0.
        EXPECT_EQ(f.GrdTaux->Cell(3, 0), u"Non"_s);
    });
    EXPECT_EQ(Values(u"SELECT TbTva_NomCrt FROM TbTva003 WHERE TbTva_Id = 1"_s), QStringList{u"Taux 20,00%"_s});
    EXPECT_EQ(Values(u"SELECT TbTva_Taux FROM TbTva003 WHERE TbTva_Id = 1"_s), QStringList{u"20"_s});
    // The short label and the visibility flag are joined in the query, so "Exo." and "N" read as
    // "Exo.N".
    EXPECT_EQ(Values(u"SELECT TbTva_NomCrt + TbTva_VisibleYN FROM TbTva003 WHERE TbTva_Id = 0"_s),
              QStringList{u"Exo.N"_s});
    EXPECT_TRUE(Values(u"SELECT TbCorresp_CodeTable FROM TbCorrespTvaCdTableCdLng WHERE TbCorresp_CodeTable = 3"_s)
                    .isEmpty());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(GestTvaFormTest, ARateUsedByADocumentLineCanNeitherChangeNorGo)
{
    // The line names both a series table and a rate code. Only that pair counts as used: rate 1 of
    // series 2 is locked while rate 2 of the same series stays free.
    Company("TbLgFr", {{"TbLg_Tva_NmTb", "TbTva002"}, {"TbLg_Code_Tva", "1"}});
    Show([&](TFmGestTva &f) {
        Choose(f, u"1"_s);
        // isHidden reports the widget's own state, whatever its parents do, which isVisible would
        // not.
        EXPECT_TRUE(f.BtnModifier->isHidden());
        for (ui::Label *l : {f.LblModif1, f.LblModif2, f.LblModif3})
            EXPECT_FALSE(l->isHidden());
        EXPECT_EQ(f.LblModif1->Caption() + f.LblModif2->Caption() + f.LblModif3->Caption(),
                  u"Modification impossibleTaux utilisé"_s);
        QTest::mouseClick(f.BtnSupprimerTaux, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Ce taux est utilisé, il ne peut pas être supprimé ...\r"_s);

        Choose(f, u"2"_s);
        EXPECT_FALSE(f.BtnModifier->isHidden());
        EXPECT_TRUE(f.LblModif1->isHidden());
        // The answer is queued before the click because the confirmation is asked while the click
        // is being handled. The refused deletion above needed none.
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.BtnSupprimerTaux, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Ce taux est supprimé ...\r"_s);
    });
    // Rate 1 is still in the table and rate 2 is gone, so the messages match what was stored.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbTva002 WHERE TbTva_Id = 1"_s), QStringList{u"1"_s});
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbTva002 WHERE TbTva_Id = 2"_s), QStringList{u"0"_s});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(GestTvaFormTest, AnImpossibleChangeDateKeepsTheFormOpenUntilTheBoxIsCleared)
{
    // The closing button is itself under test and is clicked three times by the script, so the
    // form is opened without Show, which would add one more click.
    host.OnForm<TFmGestTva>([&](TFmGestTva &f) {
        f.ChkGererChgt->SetChecked(true);
        // 31 April does not exist, so the date is refused. The month index is looked up by name to
        // keep the test independent of the list order.
        f.EdtJourChgt->SetText(u"31"_s);
        f.CbxMoisChgt->SetItemIndex(TFmGestTva::Mois().indexOf(u"Avril"_s));
        QTest::mouseClick(f.BtnValiderSortir, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(LastText(), u"Merci de renseigner une date valide pour le changement de Tva ... Ou décocher 'Gérer "
                              "Changement de taux' ...\r[Date nouveaux taux de Tva]"_s);
        // 30 April is a real date, so the next obstacle appears: no coming series is chosen. The
        // form reports one problem at a time, the date before the series.
        f.EdtJourChgt->SetText(u"30"_s);
        QTest::mouseClick(f.BtnValiderSortir, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(LastText(), u"Merci de renseigner une serie de taux prochainement en vigueur ... Ou décocher 'Gérer "
                              "Changement de taux' ...\r[Série des nouveaux taux de Tva]"_s);
        // With the box cleared neither the date nor the series is required any more, and the third
        // click closes the form.
        f.ChkGererChgt->SetChecked(false);
        QTest::mouseClick(f.BtnValiderSortir, Qt::LeftButton);
    });
    ui::Form::Create<TFmGestTva>(principal)->ShowModal();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    // One message for each refused click, and none for the click that closed the form.
    EXPECT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(LectRegistreDoss(u"Doss_GererChgtTxTvaYN"_s), u"N"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_NmTableTxEnCoursTva"_s), u"TbTva002"_s);
}

TEST_F(GestTvaFormTest, ASwitchScheduledOnANewSeriesIsStoredOnClose)
{
    Show([&](TFmGestTva &f) {
        QTest::mouseClick(f.BtnCreerSerie, Qt::LeftButton);
        // Series 3 is in this list only because the creation just above refreshed it, so the order
        // of the two steps matters.
        f.CbxSerieAVenir->SetItemIndex(f.CbxSerieAVenir->findText(u"Série 3"_s));
        f.CbxSerieAVenirChange();
        f.ChkGererChgt->SetChecked(true);
        f.EdtJourChgt->SetText(u"1"_s);
        // Setting the text in code moves no focus, so the exit handler of the day box is called by
        // hand.
        f.EdtJourChgtExit();
        // The list counts months from zero: index 6 is Juillet, stored as month 7.
        f.CbxMoisChgt->SetItemIndex(6);
        f.CbxAnneeChgt->SetItemIndex(f.CbxAnneeChgt->findText(u"2027"_s));
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    EXPECT_EQ(Values(u"SELECT TbTva_FuturChgtTxYN FROM TbGestTva ORDER BY TbTva_IdSerieTva"_s),
              (QStringList{u"N"_s, u"N"_s, u"Y"_s}));
    // Year, month and day are joined with zero padding: 2027, 7 and 1 give 20270701.
    EXPECT_EQ(Values(u"SELECT TbTva_DateIsoStrChgt FROM TbGestTva WHERE TbTva_IdSerieTva = 3"_s),
              QStringList{u"20270701"_s});
    // The day column keeps the plain number, and the two series without a schedule stay null.
    EXPECT_EQ(Values(u"SELECT TbTva_JourChgt FROM TbGestTva ORDER BY TbTva_IdSerieTva"_s),
              (QStringList{u"<NULL>"_s, u"<NULL>"_s, u"1"_s}));
    EXPECT_NE(Values(u"SELECT TbTva_DateIsoChgt FROM TbGestTva WHERE TbTva_IdSerieTva = 3"_s),
              QStringList{u"<NULL>"_s});
    // Creating the series already accounts for two dialogs, so storing the schedule on close
    // raised none.
    EXPECT_EQ(host.Dialogs().size(), 2u);
    // The day and month as the company opening writes them, from the register.
    for (const auto &[name, value] : {std::pair{"Doss_GererChgtTxTvaYN", "Y"}, {"Doss_NmTableTxEnCoursTva", "TbTva002"},
                                      {"Doss_NmTableTxAttenteChgtTva", "TbTva003"}, {"Reg_GererChgtTxTvaJour", "1"},
                                      {"Reg_GererChgtTxTvaMois", "7"}, {"Reg_GererChgtTxTvaAn", "2027"}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LectRegistreDoss(QString::fromLatin1(name)), QString::fromLatin1(value));
    }
    // The next opening reads the schedule back.
    Show([&](TFmGestTva &f) {
        EXPECT_TRUE(f.ChkGererChgt->Checked());
        EXPECT_EQ(f.CbxSerieAVenir->Text(), u"Série 3"_s);
        // The register holds "1" for the day, but the form shows it padded to two digits.
        EXPECT_EQ(f.EdtJourChgt->Text(), u"01"_s);
        EXPECT_EQ(f.CbxMoisChgt->Text(), u"Juillet"_s);
        EXPECT_EQ(f.CbxAnneeChgt->Text(), u"2027"_s);
    });
}

TEST_F(GestTvaFormTest, TheSeriesInForceChangesOnlyWhenConfirmedAndIsFlaggedOnClose)
{
    Show([&](TFmGestTva &f) {
        f.CbxSerieActuelle->SetItemIndex(0);
        // On a refusal the combo box has to go back to the series still in force, otherwise the
        // screen would show a change that was never made.
        host.Answer(ui::mrNo);
        f.CbxSerieActuelleChange();
        EXPECT_EQ(f.CbxSerieActuelle->Text(), u"Série 2"_s);
        f.CbxSerieActuelle->SetItemIndex(0);
        host.Answer(ui::mrYes);
        f.CbxSerieActuelleChange();
        // Once confirmed, the register follows at once, while the flags in TbGestTva still mark
        // series 2. They are swapped only when the form closes, as the query after Show verifies.
        EXPECT_EQ(LectRegistreDoss(u"Doss_NmTableTxEnCoursTva"_s), u"TbTva001"_s);
        EXPECT_EQ(Values(u"SELECT TbTva_AncienActuelYN FROM TbGestTva ORDER BY TbTva_IdSerieTva"_s),
                  (QStringList{u"N"_s, u"Y"_s}));
    });
    EXPECT_EQ(Values(u"SELECT TbTva_AncienActuelYN FROM TbGestTva ORDER BY TbTva_IdSerieTva"_s),
              (QStringList{u"Y"_s, u"N"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoss_NmTableTxEnCoursTva FROM TbDoss"_s), QStringList{u"TbTva001"_s});
    EXPECT_EQ(LectRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s), u"TbTva001"_s);
    // One question for the refused change and one for the confirmed change, with nothing more on
    // closing.
    EXPECT_EQ(host.Dialogs().size(), 2u);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(GestTvaFormTest, TheDefaultRateIsMovedToAVisibleRateAndRemovedOnASecondClick)
{
    // Rate 3 is hidden before the form opens, so the form loads it as a rate that cannot become
    // the default.
    Exec(u"UPDATE TbTva002 SET TbTva_VisibleYN = 'N' WHERE TbTva_Id = 3"_s);
    Show([&](TFmGestTva &f) {
        Choose(f, u"3"_s);
        QTest::mouseClick(f.BtnTauxDefaut, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Le Taux par defaut doit être visible ...\r"_s);
        Choose(f, u"2"_s);
        QTest::mouseClick(f.BtnTauxDefaut, Qt::LeftButton);
        EXPECT_EQ(IdLgnTxDefautTableTva(principal), u"2"_s);
        EXPECT_EQ(LectRegistreDoss(u"Doss_IdTvaParDefaut"_s), u"2"_s);
        // The rate is selected again so that SelectedRow points at rate 2 whatever the first click
        // did to the grid.
        Choose(f, u"2"_s);
        EXPECT_EQ(f.GrdTaux->Cell(4, f.GrdTaux->SelectedRow()), u"Oui"_s);
        // The same button works as a toggle: on the rate that is already the default it removes
        // the default. That state reads as "-1" from the series table, as an empty text in the
        // register and as null in TbDoss.
        QTest::mouseClick(f.BtnTauxDefaut, Qt::LeftButton);
        EXPECT_EQ(IdLgnTxDefautTableTva(principal), u"-1"_s);
        EXPECT_EQ(LectRegistreDoss(u"Doss_IdTvaParDefaut"_s), QString());
    });
    EXPECT_EQ(Values(u"SELECT TbDoss_IdTvaParDefaut FROM TbDoss"_s), QStringList{u"<NULL>"_s});
    // Only the hidden rate raised a message; moving and removing the default are silent.
    EXPECT_EQ(host.Dialogs().size(), 1u);
}

TEST_F(GestTvaFormTest, OnlyASeriesNeitherInForceNorScheduledNorUsedIsDeleted)
{
    // This document line uses series 1, so the three deletions meet three cases: series 2 is in
    // force, series 1 is used, and the new series 3 is neither.
    Company("TbLgFr", {{"TbLg_Tva_NmTb", "TbTva001"}, {"TbLg_Code_Tva", "1"}});
    Show([&](TFmGestTva &f) {
        QTest::mouseClick(f.BtnSupprimerSerie, Qt::LeftButton);
        EXPECT_TRUE(LastText().startsWith(u"Suppression impossible. Modifier les paramètres actuels"_s));
        ShowSeries(f, 1);
        QTest::mouseClick(f.BtnSupprimerSerie, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Cette série ne peut être supprimée ...\rLa série est utilisée dans les bases de données."_s);
        QTest::mouseClick(f.BtnCreerSerie, Qt::LeftButton);
        ShowSeries(f, 3);
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.BtnSupprimerSerie, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Cette série est supprimée ...\r"_s);
        EXPECT_EQ(f.CbxSerieModif->Count(), 2);
    });
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbGestTva"_s), QStringList{u"2"_s});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// A picture of the form on a series of five rates, for a look at the layout:
// written only where QUIVANE_SHOTS names a folder.
TEST_F(GestTvaFormTest, Picture)
{
    // Each call adds one rate, so the loop ends at five rows however many the seed holds below
    // that.
    while (Values(u"SELECT COUNT(*) FROM TbTva002"_s).at(0).toInt() < 5)
        AjouterTauxSerieTva(principal, u"TbTva002"_s);
    // An unset variable gives an empty string: the form is still drawn and checked, but no file is
    // written.
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    Show([&](TFmGestTva &f) {
        ASSERT_EQ(f.GrdTaux->RowCount(), 5);
        Choose(f, u"1"_s);
        const QPixmap shot = f.grab();
        EXPECT_FALSE(shot.isNull());
        if (!folder.isEmpty())
            shot.save(folder + u"/fm_gest_tva.png"_s);
    });
}

} // namespace
