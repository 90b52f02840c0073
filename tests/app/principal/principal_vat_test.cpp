/*
 * Drives the VAT series table TbGestTva through principal and checks both the answers and the rows
 * left behind. ControleNomTbTvaEnVigueurDtEtChgtBasclt compares the scheduled change day with
 * clock.Now, returns the name of the series to use and, once enough days have passed, writes the
 * switch into the table. Flags() takes the rows as text, so the state before and after a call can
 * be compared whole. The last two tests cover the VAT code labels and the series combo. Messages
 * are collected by host, so an empty dialog list means a quiet run.
 */
#include "app/principal/company_opening_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class VatSeriesTest : public SeededCompanyTest {
protected:
    // In force, scheduled, and the change day of each series, in id order.
    QStringList Flags()
    {
        QStringList flags;
        // One string per column, with the series joined by '|': "Y|N" is Y for the first series
        // and N for the second.
        for (const char *column : {"TbTva_AncienActuelYN", "TbTva_FuturChgtTxYN", "TbTva_JourChgt",
                                   "TbTva_MoisChgt", "TbTva_AnneeChgt"})
            flags << Values(u"SELECT "_s + QLatin1String(column) + u" FROM TbGestTva ORDER BY TbTva_IdSerieTva"_s)
                         .join(u'|');
        return flags;
    }
    // The first series is in force and the second is scheduled for 1 January 2014.
    const QStringList kSeeded = {u"Y|N"_s, u"N|Y"_s, u"<NULL>|1"_s, u"<NULL>|1"_s, u"<NULL>|2014"_s};
    // After the switch the flags have changed sides, and the scheduled mark and day are cleared,
    // so a later call has nothing left to apply.
    const QStringList kFinal = {u"N|Y"_s, u"N|N"_s, u"<NULL>|<NULL>"_s, u"<NULL>|<NULL>"_s,
                                u"<NULL>|<NULL>"_s};
};

TEST_F(VatSeriesTest, TheSeededChangeIsMadeFinalOnceAndTheNextOpeningFindsNothingScheduled)
{
    // 501 days after 1 January 2014 (365 to the new year, then 136), the first day on which the
    // switch is written.
    clock.Now = QDateTime(QDate(2015, 5, 17), QTime(8, 0));
    ASSERT_EQ(Flags(), kSeeded);
    EXPECT_EQ(principal.EnAttenteChgtTableTvaYN(), u"Y"_s);
    EXPECT_EQ(principal.NomTbFuturChgtDsGestTva(), u"TbTva002"_s);
    // This call changes the table, so the two questions about the scheduled series have to be
    // asked before it.
    EXPECT_EQ(principal.ControleNomTbTvaEnVigueurDtEtChgtBasclt(), u"TbTva002"_s);
    EXPECT_EQ(Flags(), kFinal);

    EXPECT_EQ(principal.ControleNomTbTvaEnVigueurDtEtChgtBasclt(), u"TbTva002"_s);
    EXPECT_EQ(principal.EnAttenteChgtTableTvaYN(), u"N"_s);
    EXPECT_EQ(principal.IdTbTvaFuturChgt(), QString());
    EXPECT_EQ(principal.NomTbFuturChgtDsGestTva(), QString());
    EXPECT_EQ(principal.DetermineTvaJourChgt(), QString());
    EXPECT_EQ(principal.NomTbAncienActuelDsGestTva(), u"TbTva002"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(VatSeriesTest, TheScheduledSeriesAppliesFromTheDayAfterItsDayAndBecomesFinal500DaysLater)
{
    Exec(u"UPDATE TbGestTva SET TbTva_JourChgt = 5, TbTva_MoisChgt = 11, TbTva_AnneeChgt = 2025 "
         u"WHERE TbTva_IdSerieTva = 2"_s);
    const QStringList scheduled = {u"Y|N"_s, u"N|Y"_s, u"<NULL>|5"_s, u"<NULL>|11"_s, u"<NULL>|2025"_s};
    const QDate day(2025, 11, 5);
    const struct {
        int days;
        const char *series;
        bool final;
    } cases[] = {
        {-1, "TbTva001", false}, {0, "TbTva001", false}, {1, "TbTva002", false},
        {500, "TbTva002", false}, {501, "TbTva002", true},
    };
    // The 501-day case has to stay last: it writes the switch, and the rows are not reset between
    // passes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        // Late in the evening: only the date counts.
        clock.Now = QDateTime(day.addDays(c.days), QTime(23, 59));
        EXPECT_EQ(principal.ControleNomTbTvaEnVigueurDtEtChgtBasclt(), QString::fromLatin1(c.series));
        EXPECT_EQ(Flags(), c.final ? kFinal : scheduled);
    }
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(VatSeriesTest, AChangeDayThatMakesNoDateKeepsTheSeriesInForceAndSaysSo)
{
    for (const char *update : {"TbTva_JourChgt = NULL", "TbTva_MoisChgt = 13", "TbTva_AnneeChgt = 14"}) {
        SCOPED_TRACE(update);
        // Restores a valid day first, so that a single part is wrong in each pass; otherwise the
        // NULL day would still be there when month 13 is tried.
        Exec(u"UPDATE TbGestTva SET TbTva_JourChgt = 1, TbTva_MoisChgt = 1, TbTva_AnneeChgt = 2014 "
             u"WHERE TbTva_IdSerieTva = 2"_s);
        Exec(u"UPDATE TbGestTva SET "_s + QLatin1String(update) + u" WHERE TbTva_IdSerieTva = 2"_s);
        const std::size_t before = host.Dialogs().size();
        EXPECT_EQ(principal.ControleNomTbTvaEnVigueurDtEtChgtBasclt(), u"TbTva001"_s);
        // Dialogs pile up over the passes, hence the count relative to before; the assertion also
        // protects the two indexed reads below.
        ASSERT_EQ(host.Dialogs().size(), before + 2);
        EXPECT_EQ(host.Dialogs()[before].Text, u"[Date Tva]\rMerci de vérifier la gestion de la Tva."_s);
        EXPECT_EQ(host.Dialogs()[before + 1].Text,
                  u"Si cela s'avère nécessaire...\rMerci de revoir les paramétrages de tva.\r[Gestion de la tva]"_s);
        EXPECT_EQ(host.Dialogs()[before + 1].Title, u"Remarque..."_s);
        // The rejected day does not cancel the change: the series stays scheduled.
        EXPECT_EQ(Values(u"SELECT TbTva_FuturChgtTxYN FROM TbGestTva WHERE TbTva_IdSerieTva = 2"_s),
                  QStringList{u"Y"_s});
    }
}

TEST_F(VatSeriesTest, TheLabelsOfEveryVatCodeAreFilledOnceInTheOrderOfTheSeries)
{
    principal.RegulListeTauxTva();
    const QString codes = u"SELECT TbCorresp_CodeTableCodeLigne FROM TbCorrespTvaCdTableCdLng ORDER BY TbCorresp_IdLng"_s;
    // Rows come back by line id, not by code, which is why 22 stands before 21.
    const QStringList expected = {u"10"_s, u"11"_s, u"12"_s, u"13"_s, u"20"_s, u"22"_s, u"21"_s, u"23"_s};
    EXPECT_EQ(Values(codes), expected);
    EXPECT_EQ(Values(u"SELECT TbCorresp_IntituleLigne FROM TbCorrespTvaCdTableCdLng WHERE "
                     u"TbCorresp_CodeTableCodeLigne = 21"_s),
              QStringList{u"Taux 20 %"_s});
    EXPECT_EQ(Values(u"SELECT TbCorresp_CodeTable FROM TbCorrespTvaCdTableCdLng WHERE "
                     u"TbCorresp_CodeTableCodeLigne = 22"_s),
              QStringList{u"2"_s});
    // A second run must add no rows: the same eight codes are expected again.
    principal.RegulListeTauxTva();
    EXPECT_EQ(Values(codes), expected);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(VatSeriesTest, TheSeriesComboListsEverySeriesAndReportsAMissingTable)
{
    principal.ChargtTslCbxSeriesTvaImp(u"TbGestTva"_s);
    ASSERT_EQ(principal.TslCbx.Count(), 2);
    EXPECT_EQ(principal.TslCbx.Strings(1), u"Série 2"_s);
    // The object is the series id, not the position: entry 1 carries 2.
    EXPECT_EQ(principal.TslCbx.Objects(1), 2);
    // Only a table name is taken, never more of a statement.
    for (const QString &name : {u"TbAbsente"_s, u"TbGestTva WHERE TbTva_IdSerieTva = 2"_s}) {
        principal.ChargtTslCbxSeriesTvaImp(name);
        // The two entries loaded earlier are gone, so a failed load leaves an empty list instead
        // of a stale one.
        EXPECT_EQ(principal.TslCbx.Count(), 0);
        EXPECT_EQ(host.Dialogs().back().Text, u"Erreur Chargement Cbx Tva Imp (Lst) - Table: "_s + name);
    }
    EXPECT_EQ(host.Dialogs().size(), 2u);
}

} // namespace
