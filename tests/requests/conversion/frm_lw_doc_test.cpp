/*
 * Tests the conversion form itself: the dates it proposes, the keys and dates it accepts, its
 * messages and the invoice it writes. A test first hands its steps to host, then opens the form
 * through the registered openers, and the steps run while it is open. Steps that convert nothing
 * end on sSpeedButton1, which abandons; sSpeedButton2 converts. "Today" comes from the fixture's
 * clock, 2 March 2026 unless a test moves it, so the expected dates are fixed.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/core/services/vat_breakdown.h"
#include "conversion_fixture.h"
#include "requests/conversion/frm_lw_doc.h"
#include "requests/openers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FrmLwDocTest : public ConversionTest {
protected:
    // The base SetUp has to run first, as it prepares the company and the products that the quote
    // refers to. Quote 42 with its one line is then ready for each test to adjust by SQL before
    // opening the form.
    void SetUp() override
    {
        ConversionTest::SetUp();
        RegisterRequestsForms();
        Entete(u"TbDev"_s, 42);
        Ligne(u"TbLgDev"_s, 42, 1, u"P"_s, 12, u"4"_s, u"1"_s);
    }

    int Ouvrir() { return TFormOpeners::Instance().Open(principal, formes::Conversion, Requete()); }
    // The request carries the document and both kinds, so the form knows what to convert without
    // asking the main window.
    static TFormRequest Requete()
    {
        TFormRequest r;
        r.Remettre(TDocumentAConvertir{42, TSorteConversion::Devis, TSorteConversion::Facture});
        return r;
    }
    // Fills a date as the form holds it: the day on two digits, the month as an index from 0, the
    // year by its text. The year has to be in the list, since findText gives -1 for one that is
    // not.
    static void Date(ui::Edit *Jour, ui::ComboBox *Mois, ui::ComboBox *An, const QDate &D)
    {
        Jour->SetText(TPrincipal::AddLeadingZeros(QString::number(D.day()), 2));
        Mois->SetItemIndex(D.month() - 1);
        An->SetItemIndex(An->findText(QString::number(D.year())));
    }
    // Sets the document date and the due date to the same day, so the due date never falls before
    // the document.
    static void Dates(TFrmLwDoc &f, const QDate &D)
    {
        Date(f.EdtJourCnv, f.CbxMoisCnv, f.CbxAnCnv, D);
        Date(f.EdtJourEchCnv, f.CbxMoisEchCnv, f.CbxAnEchCnv, D);
    }
};

// The due date comes from the source's own term in days, or from its
// payment term when the list has it; the picture is the form as shown.
TEST_F(FrmLwDocTest, TheDueDateFollowsTheSourcesTerm)
{
    host.OnForm<TFrmLwDoc>([&](TFrmLwDoc &f) {
        EXPECT_EQ(f.Caption(), u"Conversion - Documents"_s);
        EXPECT_EQ((TDocumentAConvertir{f.IdDoc, f.Origine, f.Destination}),
                  (TDocumentAConvertir{42, TSorteConversion::Devis, TSorteConversion::Facture}));
        EXPECT_EQ(f.EdtJourCnv->Text(), u"02"_s);
        EXPECT_EQ(f.CbxMoisCnv->Text(), u"Mars"_s);
        EXPECT_EQ(f.CbxAnCnv->Text(), u"2026"_s);
        EXPECT_EQ(f.CbxAnCnv->Count(), 12);
        // The quote was due 10 days after its date: today plus 10.
        EXPECT_EQ(f.EdtJourEchCnv->Text(), u"12"_s);
        EXPECT_EQ(f.CbxMoisEchCnv->ItemIndex(), 2);
        // The quote has no payment term yet, so the list shows none and the date panel is the
        // visible one.
        EXPECT_EQ(f.CbxEchJoursCnv->Text(), u"< non déterminé >"_s);
        EXPECT_FALSE(f.GbdateCnv->isHidden());
        EXPECT_TRUE(f.GbjourCnv->isHidden());
        QCoreApplication::processEvents();
        const QPixmap shot = f.grab();
        EXPECT_EQ(shot.size(), QSize(527, 370));
        // The pictures are saved only when this variable names a folder; the size check above is
        // made in either case.
        const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
        if (!folder.isEmpty())
            shot.save(folder + u"/conversion_date.png"_s);
        QTest::mouseClick(f.sSpeedButton1, Qt::LeftButton);
    });
    Ouvrir();

    // Gives the quote a payment term from the list. Thirty days after 2 March is 1 April, as March
    // has 31 days, and April has index 3.
    Exec(u"UPDATE TbDev SET TbDoc_Code_ech = 7, TbDoc_Ech_Onglet1D2C = 2"_s);
    host.OnForm<TFrmLwDoc>([&](TFrmLwDoc &f) {
        EXPECT_EQ(f.CbxEchJoursCnv->Text(), u"30 Jours"_s);
        EXPECT_FALSE(f.GbjourCnv->isHidden());
        EXPECT_EQ(f.LblEquivDateEchJoursCnv->Caption(), u"01/04/2026"_s);
        EXPECT_EQ(f.EdtJourEchCnv->Text(), u"01"_s);
        EXPECT_EQ(f.CbxMoisEchCnv->ItemIndex(), 3);
        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
        if (!folder.isEmpty())
            f.grab().save(folder + u"/conversion_jours.png"_s);
        QTest::mouseClick(f.sSpeedButton1, Qt::LeftButton);
    });
    Ouvrir();
    // Both openings were abandoned, so no invoice may exist.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbFre"_s), 0);
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// The form has no default button: Return in its fields converts nothing,
// on "Jours" or "Date" it switches the panel, on "Abandonner" it abandons.
TEST_F(FrmLwDocTest, ReturnConvertsNothing)
{
    host.OnForm<TFrmLwDoc>([&](TFrmLwDoc &f) {
        // The order matters: Return on BtnJourCnv shows the days panel, which lets CbxEchJoursCnv
        // take the focus, and Return on BtnDateCnv brings the date panel back for the check after
        // the loop.
        for (QWidget *w : std::initializer_list<QWidget *>{f.EdtJourCnv, f.CbxMoisCnv, f.CbxAnCnv, f.EdtJourEchCnv,
                                                           f.CbxMoisEchCnv, f.CbxAnEchCnv, f.BtnJourCnv,
                                                           f.CbxEchJoursCnv, f.BtnDateCnv}) {
            w->setFocus(Qt::TabFocusReason);
            // The key goes to the widget that really has the focus, which need not be the one
            // named in the list.
            QTest::keyClick(f.focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
            ASSERT_TRUE(f.isVisible()) << w->objectName().toStdString();
        }
        EXPECT_FALSE(f.GbdateCnv->isHidden());
        f.sSpeedButton1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.sSpeedButton1, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    Ouvrir();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbFre"_s), 0);
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// From 480 days back to 60 days ahead the date is taken at once; outside,
// it is refused four times and taken at the fifth click.
TEST_F(FrmLwDocTest, TheDateWindowGivesWayAfterFourRefusals)
{
    // Each limit is tried on both sides. From 2 March 2026, 60 days ahead is 1 May and 61 is 2
    // May; from 30 December 2026, 480 days back is 6 September 2025 and 481 is the 5th.
    const struct {
        QDate Aujourdhui;
        int Decalage;
        int Refus;
    } cas[] = {
        {QDate(2026, 3, 2), 61, 4},
        {QDate(2026, 3, 2), 60, 0},
        {QDate(2026, 12, 30), -480, 0},
        {QDate(2026, 12, 30), -481, 4},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Decalage);
        // Undoes the previous case: without invoices the final query returns one date, and with
        // the flag back to 'N' the same quote can be converted again.
        Exec(u"DELETE FROM TbFre"_s);
        Exec(u"DELETE FROM TbLgFr"_s);
        Exec(u"UPDATE TbDev SET TbDoc_TransfDvToFr_YN = 'N'"_s);
        // The clock is moved before the form opens, so that the form takes its date window from
        // the new day.
        clock.Now = QDateTime(c.Aujourdhui, QTime(9, 0));
        // Dialogs of earlier cases stay in the list, so this case counts from here.
        const size_t avant = host.Dialogs().size();
        const QDate date = c.Aujourdhui.addDays(c.Decalage);
        int clics = 0;
        host.OnForm<TFrmLwDoc>([&](TFrmLwDoc &f) {
            Dates(f, date);
            // Five clicks are the most expected; the limit of 6 ends the loop if the form never
            // closes, and the count below then fails.
            while (f.isVisible() && clics < 6) {
                QTest::mouseClick(f.sSpeedButton2, Qt::LeftButton);
                ++clics;
            }
        });
        Ouvrir();
        EXPECT_EQ(clics, c.Refus + 1);
        // One dialog for each refusal, plus the one that announces the invoice: 5 in the cases
        // outside the window, 1 in the others.
        ASSERT_EQ(host.Dialogs().size(), avant + static_cast<size_t>(c.Refus) + 1);
        if (c.Refus) {
            EXPECT_EQ(host.Dialogs()[avant].Text,
                      u"La date [ "_s + date.toString(u"dd/MM/yyyy"_s) +
                          u" ] du document n'est pas correcte.\rLa date doit être comprise: \rEntre -480 jours et +60 "
                          u"jours avec la date du jour de saisie.\rLa date doit se situer entre le : "_s +
                          c.Aujourdhui.addDays(-480).toString(u"dd/MM/yyyy"_s) + u" et le : "_s +
                          c.Aujourdhui.addDays(60).toString(u"dd/MM/yyyy"_s) + u" .\r"_s);
        }
        EXPECT_TRUE(host.Dialogs().back().Text.endsWith(u" a été crée.\r"_s));
        // The date given is stored as it is, even when it was first refused; it is not moved to
        // the nearest limit.
        EXPECT_EQ(Values(u"SELECT TbDoc_Date_Doc_Str FROM TbFre"_s), QStringList{date.toString(u"yyyyMMdd"_s)});
    }
}

// A date that does not exist, or an archive being consulted, converts
// nothing and leaves the form open.
TEST_F(FrmLwDocTest, NothingIsWrittenWithoutAValidDateOrWhileAnArchiveIsOpen)
{
    host.OnForm<TFrmLwDoc>([&](TFrmLwDoc &f) {
        Dates(f, QDate(2026, 2, 28));
        // 31 February does not exist, though each of the three fields holds a value that is valid
        // by itself.
        f.EdtJourCnv->SetText(u"31"_s);
        QTest::mouseClick(f.sSpeedButton2, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        principal.ConsultArchiveYN = u"Y"_s;
        // 27 February is a real date inside the window, so the second refusal can only come from
        // the archive.
        f.EdtJourCnv->SetText(u"27"_s);
        QTest::mouseClick(f.sSpeedButton2, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        QTest::mouseClick(f.sSpeedButton1, Qt::LeftButton);
    });
    Ouvrir();
    ASSERT_EQ(Shown().size(), 2);
    EXPECT_EQ(Shown()[0], u"Merci de renseigner une date valide pour ce document.\r"_s);
    EXPECT_TRUE(Shown()[1].startsWith(u"[Attention: La consultation d'archives est activée...]"_s));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbFre"_s), 0);
    // The one movement is the fixture's own; the refused conversions added none.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbTES"_s), 1);
}

// A new day that gives no due date is pointed out once each time the day
// is left, and the user is taken back to it without a further check.
TEST_F(FrmLwDocTest, AnImpossibleDayIsPointedOutOnceAndTakesTheFocusBack)
{
    // With a term in days the due date is worked out from the document date, so a bad day shows up
    // as soon as the field is left.
    Exec(u"UPDATE TbDev SET TbDoc_Code_ech = 7, TbDoc_Ech_Onglet1D2C = 2"_s);
    host.OnForm<TFrmLwDoc>([&](TFrmLwDoc &f) {
        // The form has to be the active window, otherwise the fields would not get the focus
        // changes that this test is about.
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        // A valid date in February comes first. The assertion after it makes sure that the
        // messages below come from the day 31 alone.
        Date(f.EdtJourCnv, f.CbxMoisCnv, f.CbxAnCnv, QDate(2026, 2, 2));
        ASSERT_TRUE(Shown().isEmpty());
        f.EdtJourCnv->setFocus();
        f.EdtJourCnv->SetText(u"31"_s);
        QStringList attendus;
        // Two rounds show that the message returns each time the day is left, but once only: two
        // texts after the first round, four after the second.
        for (int essai = 1; essai <= 2; ++essai) {
            f.CbxEchJoursCnv->setFocus(Qt::TabFocusReason);
            attendus << u"[Date du document]\rVérifiez la validité des dates."_s
                     << u"Erreur sur essais conversion date Ech - Conversions docss"_s;
            EXPECT_EQ(Shown(), attendus) << essai;
            EXPECT_EQ(QApplication::focusWidget(), f.EdtJourCnv);
            // The day is selected again, so typing replaces it.
            EXPECT_EQ(f.EdtJourCnv->selectedText(), u"31"_s);
        }
        QTest::mouseClick(f.sSpeedButton1, Qt::LeftButton);
    });
    Ouvrir();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// A quote made under the old rates and converted after the scheduled
// change: every statistics row of the invoice is the new series' own, its
// before-tax amount and VAT make its total, and the rows make the invoice's.
TEST_F(FrmLwDocTest, AfterAScheduledVatChangeTheStatisticsRowsAddUpToTheInvoice)
{
    // The change takes effect on 1 March and the form proposes 2 March, so the invoice falls under
    // the new series while the quote is marked with the old one.
    ChangementTvaPrevu(u"TbTva001"_s, u"TbTva002"_s, QDate(2026, 3, 1));
    Exec(u"UPDATE TbDev SET TbDoc_NomTbTva = 'TbTva001'"_s);
    struct Taux {
        int Code;
        const char *Ht, *Tva, *Ttc;
    };
    // 19,6 % and 7,5 % before the change, 20 % and 10 % after.
    const Taux avant[] = {{1, "100", "19.6", "119.6"}, {3, "33.33", "2.5", "35.83"}};
    for (const Taux &t : avant) {
        if (t.Code != 1)
            Ligne(u"TbLgDev"_s, 42, t.Code, u"P"_s, 12, u"1"_s, u"2"_s);
        Exec(u"UPDATE TbLgDev SET TbLg_Total_HT = "_s + QLatin1String(t.Ht) + u", TbLg_Code_Tva = "_s +
             QString::number(t.Code) + u" WHERE TbLg_NmIdLgDoc = "_s + QString::number(t.Code));
        // The row's label joins the table number and the line code: 11 and 13 for series 1.
        Exec(u"INSERT INTO TbTvaVteRepartDV (TbDoc_NmIdCltFeur, TbDoc_RefInt, TbDoc_Total_Ht, TbDoc_Total_Tva, "
             u"TbDoc_Total_ttc, TbDoc_CodeTable_CodeLigne, TbDoc_NomTbTva, TbDoc_IdTableTva, TbDoc_IdLigneTva) "
             u"VALUES (7, 42, "_s +
             QLatin1String(t.Ht) + u", "_s + QLatin1String(t.Tva) + u", "_s + QLatin1String(t.Ttc) + u", 1"_s +
             QString::number(t.Code) + u", 'TbTva001', 1, "_s + QString::number(t.Code) + u")"_s);
    }
    host.OnForm<TFrmLwDoc>([&](TFrmLwDoc &f) { QTest::mouseClick(f.sSpeedButton2, Qt::LeftButton); });
    Ouvrir();
    ASSERT_EQ(Count(u"SELECT COUNT(*) FROM TbFre"_s), 1) << Shown().join(u"; "_s).toStdString();
    EXPECT_EQ(Values(u"SELECT DISTINCT TbDoc_NomTbTva FROM TbTvaVteRepart"_s), QStringList{u"TbTva002"_s});

    // All three lists are sorted by the same line code, so one index stands for the same VAT row
    // in each.
    const QStringList ht = Values(u"SELECT TbDoc_Total_Ht FROM TbTvaVteRepart ORDER BY TbDoc_IdLigneTva"_s);
    const QStringList tva = Values(u"SELECT TbDoc_Total_Tva FROM TbTvaVteRepart ORDER BY TbDoc_IdLigneTva"_s);
    const QStringList ttc = Values(u"SELECT TbDoc_Total_ttc FROM TbTvaVteRepart ORDER BY TbDoc_IdLigneTva"_s);
    EXPECT_EQ(ht, (QStringList{u"100"_s, u"33,33"_s}));
    // The amounts before tax are kept and the VAT is computed again: 20 % of 100 is 20, and 10 %
    // of 33.33 is 3.333, rounded to 3.33.
    EXPECT_EQ(tva, (QStringList{u"20"_s, u"3,33"_s}));
    ASSERT_EQ(ttc.size(), 2);
    // Sums of before-tax amount, VAT and total, in the same order as the header's values below.
    TMontant sommes[3];
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ((MontantAffiche(ht[i]) + MontantAffiche(tva[i])).Affiche(), MontantAffiche(ttc[i]).Affiche()) << i;
        sommes[0] += MontantAffiche(ht[i]);
        sommes[1] += MontantAffiche(tva[i]);
        sommes[2] += MontantAffiche(ttc[i]);
    }
    const QStringList entete = {Values(u"SELECT TbDoc_Total_Ht FROM TbFre"_s).value(0),
                                Values(u"SELECT TbDoc_Total_Tva FROM TbFre"_s).value(0),
                                Values(u"SELECT TbDoc_Total_ttc FROM TbFre"_s).value(0)};
    // 100 + 33.33 = 133.33 and 20 + 3.33 = 23.33, together 156.66. The quote's header said 100.42,
    // 20.08 and 120.50, so these figures come from the lines and not from a copy.
    EXPECT_EQ(entete, (QStringList{u"133,33"_s, u"23,33"_s, u"156,66"_s}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sommes[i].Affiche(), MontantAffiche(entete[i]).Affiche()) << i;
}

// A day outside 1 to 31 gets the day's own message once, when it is left;
// no due date is tried from it, then or when the month changes.
TEST_F(FrmLwDocTest, ADayOutOfRangeIsToldOnce)
{
    Exec(u"UPDATE TbDev SET TbDoc_Code_ech = 7, TbDoc_Ech_Onglet1D2C = 2"_s);
    const struct {
        QString Jour, Message;
    } cas[] = {{u"45"_s, u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s},
               {u"0"_s, u"Date incorrecte - La valeur ne peut être inférieure à 1.\r"_s}};
    for (const auto &c : cas) {
        host.OnForm<TFrmLwDoc>([&](TFrmLwDoc &f) {
            f.activateWindow();
            QApplication::setActiveWindow(&f);
            const size_t avant = host.Dialogs().size();
            f.EdtJourCnv->setFocus();
            f.EdtJourCnv->SetText(c.Jour);
            f.CbxEchJoursCnv->setFocus(Qt::TabFocusReason);
            f.CbxMoisCnv->SetItemIndex(4);
            // Qt sends activated only when a user picks an entry, so the test emits it after
            // setting the index. The handler then runs with the bad day still in place and must
            // add no second message.
            emit f.CbxMoisCnv->activated(4);
            QStringList textes;
            for (size_t i = avant; i < host.Dialogs().size(); ++i)
                textes << host.Dialogs()[i].Text;
            EXPECT_EQ(textes, QStringList{c.Message}) << c.Jour.toStdString();
            // The label keeps the date worked out at opening, 2 March plus 30 days: neither
            // leaving the day nor changing the month replaced it.
            EXPECT_EQ(f.LblEquivDateEchJoursCnv->Caption(), u"01/04/2026"_s);
            QTest::mouseClick(f.sSpeedButton1, Qt::LeftButton);
        });
        Ouvrir();
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

} // namespace
