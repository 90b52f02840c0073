// The batch editions of the request form over the seeded company: checks,
// the selection table and its groups, the print run and its follow-ups, the
// statement register and the reminder levels.

#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/print_request.h"
#include "app/principal/company_opening_fixture.h"
#include "requests/editions/batch_editions.h"
#include "requests/editions/books.h"
#include "requests/editions/reminder_levels.h"
#include "requests/editions/statement_register.h"
#include "support/print_job.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test fills the request through Facture, which writes the same document to the database and
// to the grid rows, then starts the run through Lancer. The registered opener takes the place of
// the print engine: it keeps what it was asked in Impressions and answers with Reponse. The tests
// then read the tables back through Values and Doc, and the messages through host.Dialogs(). The
// answer decides whether the follow-ups of a run are written, so a test sets Reponse before
// calling Lancer.
class BatchEditionsTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        // The print engine's stand-in: records each request, answers as told.
        TFormOpeners::Instance().Register(formes::MoteurImpression, [this](TPrincipal &, const TFormRequest &r) {
            // Recorded before the answer goes back, so a run closed with mrCancel leaves an entry
            // here too.
            Impressions.push_back(TravailDe(r));
            // Read at the moment of the call, so a test can change the answer between two runs
            // without registering the opener again.
            return Reponse;
        });
        demande.Principal = &principal;
        demande.TypeDde = demandes::Relances;
        demande.TypeDoc = sortes::Facture;
        demande.IntgIdTbTiers = sortes_tiers::Clients;
        demande.IdTbDocs = u"TbFre"_s;
        // The dates are callbacks that read the fixture's members, so a test changes Edition or
        // Echeance and the next run sees it. A default QDate() plays the part of an empty date
        // field.
        demande.DateEdition = [this] { return Edition; };
        demande.DateEcheance = [this] { return Echeance; };
        demande.Rafraichir = [this] { ++Rafraichissements; };
    }
    void TearDown() override
    {
        // The opener captures this fixture while the registry is a shared instance that lives on,
        // so it has to go before the fixture does; a later call would otherwise reach a destroyed
        // object.
        TFormOpeners::Instance().Unregister(formes::MoteurImpression);
        SeededCompanyTest::TearDown();
    }

    // An invoice and its grid row, ticked.
    void Facture(int Id, int Tiers, const QString &Niveau, const QString &Montant, const QString &Reste,
                 const QString &Table = u"TbFre"_s)
    {
        // The columns not named here keep their defaults, which is why the link and reminder date
        // columns read as <NULL> until a run writes them.
        Exec(u"INSERT INTO %1 (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_Niv_relance, TbDoc_Date) "
             "VALUES (%2, %3, '%4', '2023-09-01')"_s.arg(Table)
                 .arg(Id)
                 .arg(Tiers)
                 .arg(Niveau));
        // The grid row carries the same id as the database row, so an update made from the ticked
        // rows lands on the document inserted above. The amounts stay texts, as typed with a comma
        // and thousands spaces.
        TLigneDemande l;
        l.IdTiers = Tiers;
        l.IdDoc = Id;
        l.RefExt = u"F%1"_s.arg(Id);
        l.Date = u"01/09/2023"_s;
        // Party 0 means an unregistered party. Its name is built from the document id, so
        // documents 43 and 45 get "Passage 43" and "Passage 45" and do not share a name.
        l.NomTiers = Tiers ? u"Client %1"_s.arg(Tiers) : u"Passage %1"_s.arg(Id);
        l.Montant = Montant;
        l.DispA = Reste;
        l.DispB = u"30/09/2023"_s;
        l.DispC = Niveau;
        l.Coche = true;
        demande.Lignes.push_back(l);
    }
    // Reads one column of one document as text. A database NULL comes back as "<NULL>", whereas a
    // missing document gives an empty string through value(0).
    QString Doc(const char *Column, int Id, const QString &Table = u"TbFre"_s)
    {
        return Values(u"SELECT %1 FROM %2 WHERE TbDoc_NmIdDoc = %3"_s.arg(QLatin1String(Column), Table).arg(Id))
            .value(0);
    }
    // The result is false when a check refuses the run or a follow-up fails. It is true when the
    // preview is closed without output, so tests of that case must look at the tables and at
    // Rafraichissements instead.
    bool Lancer() { return Handler([this] { LanctEdtDocsRlcPmtTrtRlv(demande); }); }

    TDemandeEnCours demande;
    QDate Edition{2023, 10, 15}, Echeance{2023, 11, 30};
    // Pages printed is the default answer; a test that wants the preview closed without output
    // sets ui::mrCancel.
    int Reponse = kPagesSorties;
    int Rafraichissements = 0;
    std::vector<TTravailImpression> Impressions;
};

// Every refusal shows its "Remarque..." and ends the run before TbCalcul is
// touched or anything is printed.
TEST_F(BatchEditionsTest, ChecksRefuseARunBeforeAnythingIsWritten)
{
    // Preparer spoils one thing in a request that is otherwise valid, so the message shown can be
    // traced to that one change.
    struct Cas {
        const char *Nom;
        TTypeDemande TypeDde;
        std::function<void()> Preparer;
        QString Message;
    };
    const QString selection = u"Les documents doivent être sélectionnés en cochant les cases.\r"
                              u"Il est nécessaire de cocher une ou plusieurs cases de la dernière colonne."_s;
    // The preparers index Lignes[0] and Lignes[1] and change the fixture's dates, so they must run
    // after both invoices have been built.
    const Cas cas[] = {
        {"nothing ticked", demandes::Relances, [this] { demande.Lignes[0].Coche = demande.Lignes[1].Coche = false; },
         selection},
        {"two levels", demandes::Relances, [this] { demande.Lignes[1].DispC = u"2"_s; },
         u"Des niveaux différents de relance ont été sélectionnés.\r"
         u"Il ne faut sélectionner qu'un seul niveau de relance par édition."_s},
        {"no reminder date", demandes::Relances, [this] { Edition = QDate(); },
         u"Vérifiez la date d'édition.\rIl faut saisir une date d'édition pour la (ou les) relance(s)."_s},
        {"no statement date", demandes::TitrePaiementFrn, [this] { Edition = QDate(); },
         u"Vérifiez la date d'édition.\rIl faut saisir une date d'édition pour la (ou les) relevé(s)."_s},
        {"no bill date", demandes::TraitesClts, [this] { Edition = QDate(); },
         u"Vérifiez les dates.\rIl faut saisir une date d'édition pour la traite."_s},
        {"no due date", demandes::TraitesClts, [this] { Echeance = QDate(); },
         u"Vérifiez les dates.\rIl faut saisir une date d'échéance pour la traite."_s},
        // Found while the rows are written: the first row goes back out.
        {"unreadable amount", demandes::Relances, [this] { demande.Lignes[1].Montant = u"12,3,4"_s; },
         u"Montant incorrect : 12,3,4"_s},
    };
    for (const Cas &c : cas) {
        // Everything a preparer can change is rebuilt for each case. TbFre is emptied because
        // Facture inserts ids 1 and 2 again each time.
        SCOPED_TRACE(c.Nom);
        Exec(u"DELETE FROM TbFre"_s);
        Exec(u"TRUNCATE TABLE TbCalcul"_s);
        // Row 999 is a marker. If a refused run had emptied TbCalcul or left a row of its own
        // there, the check below would no longer find exactly this one id.
        Exec(u"INSERT INTO TbCalcul (TbCalc_RefInt_IdDoc) VALUES (999)"_s);
        demande.Lignes.clear();
        Edition = QDate(2023, 10, 15);
        Echeance = QDate(2023, 11, 30);
        demande.TypeDde = c.TypeDde;
        Facture(1, 12, u"1"_s, u"10,00"_s, u"10,00"_s);
        Facture(2, 12, u"1"_s, u"20,00"_s, u"20,00"_s);
        c.Preparer();
        // The dialogs pile up over the cases, so each case compares with the count taken just
        // before its run.
        const size_t avant = host.Dialogs().size();
        EXPECT_FALSE(Lancer());
        ASSERT_EQ(host.Dialogs().size(), avant + 1);
        EXPECT_EQ(host.Dialogs().back().Title, u"Remarque..."_s);
        EXPECT_EQ(host.Dialogs().back().Text, c.Message);
        // For the unreadable amount this also shows that the rows already written are undone and
        // that the earlier content is back.
        EXPECT_EQ(Values(u"SELECT TbCalc_RefInt_IdDoc FROM TbCalcul"_s), QStringList{u"999"_s});
        EXPECT_TRUE(Impressions.empty());
    }
}

// The empty due day stops every "Valider"; each date warning stops only the
// first one of the form's opening; the same day passes.
TEST_F(BatchEditionsTest, BillDateWarningsAreGivenOncePerOpening)
{
    // Bills need both an edition date and a due date; the invoice made here is dated 01/09/2023
    // and the edition 15/10/2023.
    demande.TypeDde = demandes::TraitesClts;
    Facture(1, 12, QString(), u"10,00"_s, u"10,00"_s);
    Echeance = QDate();
    EXPECT_FALSE(Lancer());
    EXPECT_FALSE(Lancer());
    EXPECT_EQ(host.Dialogs().size(), 2u);

    // 31/12/2022 lies before the invoice and the edition, by year as well as by day, so both
    // warnings apply. The first run gives the one on the year, the second the one on the day, and
    // the third prints with the same date.
    Echeance = QDate(2022, 12, 31);
    EXPECT_FALSE(Lancer());
    EXPECT_EQ(host.Dialogs().back().Text,
              u"Vérifiez les dates.\rL'année d'échéance est inférieure à celle du document."_s);
    EXPECT_FALSE(Lancer());
    EXPECT_EQ(host.Dialogs().back().Text, u"Vérifiez la date d'échéance [Traite] avant de valider.\r"
                                          u"La date d'échéance est inférieure à la date du document."_s);
    EXPECT_TRUE(Impressions.empty());
    EXPECT_TRUE(Lancer());
    ASSERT_EQ(Impressions.size(), 1u);
    // value_or gives an empty batch when none was sent, so a missing Lot fails the comparison
    // instead of dereferencing an empty optional.
    EXPECT_EQ(Impressions[0].Lot.value_or(TImpressionLot{}).DateTraiteEcheance, u"31/12/2022"_s);

    // Both flags are put back first. Without this the next run could pass because its warnings had
    // already been given, and would prove nothing about a due day equal to the edition day.
    demande.DejaPasseA = demande.DejaPasseB = u"Z"_s;
    Echeance = Edition;
    EXPECT_TRUE(Lancer());
    EXPECT_EQ(Impressions.size(), 2u);
}

// Unregistered parties give one entry per document, first; a customer one
// entry with its count and exact sums; the grid's texts reach TbCalcul as
// numbers with a decimal point.
TEST_F(BatchEditionsTest, TheSelectionIsGroupedByPartyWithExactSums)
{
    // The documents of customer 12 are mixed with unregistered ones, so grouping cannot rely on
    // neighbouring rows. Amount and remaining amount differ on document 42, which shows which of
    // the two is summed.
    Facture(42, 12, u"2"_s, u"1 234,50"_s, u"1 000,10"_s);
    Facture(43, 0, u"2"_s, u"5,00"_s, u"5,00"_s);
    Facture(44, 12, u"2"_s, u"0,10"_s, u"0,10"_s);
    // An empty remaining amount is accepted; it does not stop the row from being written.
    Facture(45, 0, u"2"_s, u"7,00"_s, u""_s);
    Facture(46, 12, u"2"_s, u"0,20"_s, u"0,20"_s);
    // An unticked copy under id 47 must appear neither among the rows of TbCalcul nor in the count
    // of customer 12.
    demande.Lignes.push_back(demande.Lignes[0]);
    demande.Lignes.back().IdDoc = 47;
    demande.Lignes.back().Coche = false;
    EXPECT_TRUE(Handler([this] { ChargSelectionTbCalcul(demande); }));
    // Sorted by line number, the rows come back in the order of the grid; the grouping by party
    // happens later, when they are read.
    EXPECT_EQ(Values(u"SELECT TbCalc_RefInt_IdDoc FROM TbCalcul ORDER BY TbCalc_IdLgn"_s),
              (QStringList{u"42"_s, u"43"_s, u"44"_s, u"45"_s, u"46"_s}));
    EXPECT_EQ(Values(u"SELECT TbCalc_MontantTotal FROM TbCalcul WHERE TbCalc_RefInt_IdDoc = 42"_s),
              QStringList{u"1234,5"_s});
    EXPECT_EQ(Values(u"SELECT TbCalc_Date_Doc_Str FROM TbCalcul WHERE TbCalc_RefInt_IdDoc = 42"_s),
              QStringList{u"01/09/2023"_s});

    const auto m = TMontant::Centimes;
    // The sum uses the amount, not the remaining amount: 1234,50 + 0,10 + 0,20 = 1234,80, that is
    // 123480 cents, where the remaining amounts would give 100040. A group of several documents
    // leaves IdDoc at its default, while an unregistered party's entry keeps the id of its single
    // document.
    EXPECT_EQ(ChargtTslGroupes(principal),
              (TGroupesEdition{{0, {.IdDoc = 43, .NbDocs = 1, .Niveau = 2, .Ttc = m(500)}},
                               {0, {.IdDoc = 45, .NbDocs = 1, .Niveau = 2, .Ttc = m(700)}},
                               {12, {.NbDocs = 3, .Niveau = 2, .Ttc = m(123480)}}}));
}

// The largest amounts a grid shows come back from TbCalcul to the cent, and
// a customer's sums of them reach beyond the cents a double holds.
TEST_F(BatchEditionsTest, TheLargestAmountsAddUpToTheCent)
{
    // Ten times 9 999 999 999 999,99 makes 99 999 999 999 999,90, and the 0,01 of document 61
    // brings it to 99 999 999 999 999,91. The remaining amounts end in other cents, so reading the
    // wrong column would show.
    for (int id = 51; id <= 60; ++id)
        Facture(id, 12, u"1"_s, u"9 999 999 999 999,99"_s, u"9 999 999 999 999,97"_s);
    Facture(61, 12, u"1"_s, u"0,01"_s, u"0,03"_s);
    // A negative amount of the same size checks that the sign survives the way through TbCalcul.
    Facture(62, 0, u"1"_s, u"-9 999 999 999 999,99"_s, u"1 234 567 890 123,45"_s);
    EXPECT_TRUE(Handler([this] { ChargSelectionTbCalcul(demande); }));
    const auto m = TMontant::Centimes;
    // 9999999999999991 is odd and lies above 2^53 = 9007199254740992, where a double no longer
    // holds odd integers. A sum kept in a double would therefore miss it by one cent.
    EXPECT_EQ(ChargtTslGroupes(principal),
              (TGroupesEdition{{0, {.IdDoc = 62, .NbDocs = 1, .Niveau = 1, .Ttc = m(-999999999999999)}},
                               {12, {.NbDocs = 11, .Niveau = 1, .Ttc = m(9999999999999991)}}}));
}

// The levels rise, and the edition date is recorded, only once the pages
// left; level 3 stays 3; a preview closed without output changes nothing.
TEST_F(BatchEditionsTest, ARemindersRunRaisesTheLevelsOnlyOncePrinted)
{
    Facture(1, 12, u"1"_s, u"10,00"_s, u"10,00"_s);
    Facture(2, 0, u"1"_s, u"20,00"_s, u"20,00"_s);
    Facture(3, 12, u"1"_s, u"30,00"_s, u"30,00"_s);
    // Document 3 shares its customer with document 1 but is not ticked, so it must stay out of the
    // count and keep its level.
    demande.Lignes[2].Coche = false;

    Reponse = ui::mrCancel;
    EXPECT_TRUE(Lancer());
    ASSERT_EQ(Impressions.size(), 1u);
    // This reference is good until the next Lancer, whose push_back may move the vector's
    // elements, so everything about this run is read before it.
    const TTravailImpression &r = Impressions[0];
    // One entry per group, holding the party id: 0 for document 2 and 12 for the customer.
    // Lot->Lignes follows the same order, and its second line has IdDoc 0 because a customer's
    // group names no single document.
    EXPECT_EQ(r.Entrees, (std::vector<int>{0, 12}));
    EXPECT_EQ(r.TypIdDoc, sortes::Lot);
    EXPECT_EQ(r.EditionSpeciale, u"Rlc"_s);
    ASSERT_TRUE(r.Lot);
    EXPECT_EQ(r.Lot->DateTraiteReleve, u"15/10/2023"_s);
    ASSERT_EQ(r.Lot->Lignes.size(), 2u);
    EXPECT_EQ(r.Lot->Lignes[0].IdDoc, 2);
    EXPECT_EQ(r.Lot->Lignes[1].IdDoc, 0);
    EXPECT_EQ(r.Lot->Lignes[1].NbDocs, 1);
    EXPECT_EQ(Doc("TbDoc_Niv_relance", 1), u"1"_s);
    EXPECT_EQ(Doc("TbDoc_DateRlcIso", 1), u"<NULL>"_s);
    EXPECT_EQ(Rafraichissements, 0);

    // The same request is run again unchanged, which works because the cancelled run moved
    // nothing.
    Reponse = kPagesSorties;
    EXPECT_TRUE(Lancer());
    for (int id : {1, 2})
        EXPECT_EQ(Doc("TbDoc_Niv_relance", id), u"2"_s) << id;
    EXPECT_EQ(Doc("TbDoc_Niv_relance", 3), u"1"_s);
    // Two dated rows, not three: the unticked document gets no reminder date.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbFre WHERE TbDoc_DateRlcIso = '2023-10-15'"_s), QStringList{u"2"_s});
    EXPECT_EQ(Rafraichissements, 1);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbRlvEnctDect"_s), QStringList{u"0"_s});

    // Table and grid are both set to 3. Rafraichir merely counts its calls here, so the grid rows
    // still hold the "1" they were built with although the table has moved on.
    Exec(u"UPDATE TbFre SET TbDoc_Niv_relance = '3'"_s);
    for (auto &l : demande.Lignes)
        l.DispC = u"3"_s;
    EXPECT_TRUE(Lancer());
    EXPECT_EQ(Doc("TbDoc_Niv_relance", 1), u"3"_s);
}

TEST(ReminderLevel, StepsUpAndDownWithinOneToThree)
{
    // The step stops at both ends, so "3" up stays "3" and "1" down stays "1". Spaces around the
    // digit are ignored. A text that is no level gives "1" whatever the direction, so an empty
    // level going up becomes "1" and not "2".
    const std::tuple<const char *, int, const char *> cas[] = {
        {"1", 1, "2"}, {"2", 1, "3"}, {"3", 1, "3"}, {" 2 ", 1, "3"}, {"1", -1, "1"},
        {"2", -1, "1"}, {"3", -1, "2"}, {"", 1, "1"},   {"x", -1, "1"},
    };
    for (const auto &[niveau, sens, attendu] : cas)
        EXPECT_EQ(ChangtNumRlcMaj(QString::fromLatin1(niveau), sens), QString::fromLatin1(attendu))
            << niveau << " " << sens;
}

// By hand: the levels move, the reminder date stays; refused while an
// archive is consulted and without a ticked row.
TEST_F(BatchEditionsTest, TheMenuMovesTheLevelsAndKeepsTheReminderDate)
{
    // The two levels differ on purpose: the print run refuses such a selection, but the menu moves
    // each row from its own level, 2 to 1 and 3 to 2.
    Facture(1, 12, u"2"_s, u"10,00"_s, u"10,00"_s);
    Facture(2, 12, u"3"_s, u"10,00"_s, u"10,00"_s);
    Exec(u"UPDATE TbFre SET TbDoc_DateRlcIso = '2023-01-05'"_s);
    EXPECT_TRUE(Handler([this] { MajRlcLgnVersHautBas(demande, -1); }));
    EXPECT_EQ(Doc("TbDoc_Niv_relance", 1), u"1"_s);
    EXPECT_EQ(Doc("TbDoc_Niv_relance", 2), u"2"_s);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbFre WHERE TbDoc_DateRlcIso = '2023-01-05'"_s), QStringList{u"2"_s});
    EXPECT_EQ(Rafraichissements, 1);
    EXPECT_TRUE(host.Dialogs().empty());

    principal.ConsultArchiveYN = u"Y"_s;
    // With an archive open the call ends normally after its message, so the unchanged level is the
    // proof of the refusal; without a ticked row, further down, the handler itself reports false.
    EXPECT_TRUE(Handler([this] { MajRlcLgnVersHautBas(demande, 1); }));
    EXPECT_EQ(Doc("TbDoc_Niv_relance", 1), u"1"_s);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"[Attention: La consultation d'archives est activée...]"_s));

    principal.ConsultArchiveYN = u"N"_s;
    for (auto &l : demande.Lignes)
        l.Coche = false;
    EXPECT_FALSE(Handler([this] { MajRlcLgnVersHautBas(demande, 1); }));
    EXPECT_EQ(host.Dialogs().size(), 2u);
    // Still 1 from the first move: neither refusal refreshes the grid.
    EXPECT_EQ(Rafraichissements, 1);
}

TEST_F(BatchEditionsTest, TheNextStatementNumberIsOneAboveTheHighest)
{
    // An empty register starts at 1, so the missing maximum must not end up as 0 or an error.
    EXPECT_EQ(SelectMaxTbEncDec(principal), 1);
    // The gap at 3 and 4 is not filled: the highest number is 5, so the next is 6. The rows are
    // marked as archived and count all the same.
    for (int id : {1, 2, 5})
        Exec(u"INSERT INTO TbRlvEnctDect (IdRef, ArchiveYN) VALUES (%1, 'Y')"_s.arg(id));
    EXPECT_EQ(SelectMaxTbEncDec(principal), 6);
    Exec(u"DELETE FROM TbRlvEnctDect"_s);
    EXPECT_EQ(SelectMaxTbEncDec(principal), 1);
}

// One row per group with consecutive numbers; each document of a group
// carries its number, total and count.
TEST_F(BatchEditionsTest, ABillsRunRegistersOneStatementPerGroup)
{
    demande.TypeDde = demandes::TraitesClts;
    // Number 7 is already taken, so this run must begin at 8.
    Exec(u"INSERT INTO TbRlvEnctDect (IdRef) VALUES (7)"_s);
    // Six documents make five groups. The unregistered ones come first, so documents 2, 5 and 6
    // take 8, 9 and 10; customer 12 with documents 1 and 3 takes 11, and customer 30 takes 12.
    Facture(1, 12, QString(), u"100,00"_s, u"100,00"_s);
    Facture(2, 0, QString(), u"5,50"_s, u"5,50"_s);
    Facture(3, 12, QString(), u"0,25"_s, u"0,25"_s);
    Facture(4, 30, QString(), u"8,00"_s, u"8,00"_s);
    Facture(5, 0, QString(), u"9,00"_s, u"9,00"_s);
    Facture(6, 0, QString(), u"1,00"_s, u"1,00"_s);
    EXPECT_TRUE(Lancer());
    EXPECT_EQ(Impressions.at(0).EditionSpeciale, u"TrtC"_s);
    EXPECT_EQ(Values(u"SELECT IdRef FROM TbRlvEnctDect WHERE IdRef > 7 ORDER BY IdRef"_s),
              (QStringList{u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s}));
    EXPECT_EQ(Values(u"SELECT IdTiers FROM TbRlvEnctDect WHERE IdRef > 7 ORDER BY IdRef"_s),
              (QStringList{u"0"_s, u"0"_s, u"0"_s, u"12"_s, u"30"_s}));
    EXPECT_EQ(Values(u"SELECT NbDocsLies FROM TbRlvEnctDect WHERE IdRef = 11"_s), QStringList{u"2"_s});
    // 100,00 of document 1 plus 0,25 of document 3.
    EXPECT_EQ(Values(u"SELECT TotalTTC FROM TbRlvEnctDect WHERE IdRef = 11"_s), QStringList{u"100,25"_s});
    EXPECT_EQ(Values(u"SELECT DateIso FROM TbRlvEnctDect WHERE IdRef = 11"_s), QStringList{u"15/10/2023"_s});
    EXPECT_EQ(Values(u"SELECT DateStrd FROM TbRlvEnctDect WHERE IdRef = 11"_s), QStringList{u"15/10/2023"_s});
    EXPECT_EQ(Values(u"SELECT ValInt FROM TbRlvEnctDect WHERE IdRef = 11"_s), QStringList{u"16"_s});
    EXPECT_EQ(Values(u"SELECT IdTypeTiers FROM TbRlvEnctDect WHERE IdRef = 11"_s), QStringList{u"1"_s});
    EXPECT_EQ(Values(u"SELECT ArchiveYN FROM TbRlvEnctDect WHERE IdRef = 11"_s), QStringList{u"<NULL>"_s});
    // Both documents of customer 12 carry the total and count of the whole group, not their own
    // amount.
    for (int id : {1, 3})
        EXPECT_EQ((QStringList{Doc("TbDoc_IdRlvPmt", id), Doc("TbDoc_TotalTtcRlvPmt", id),
                               Doc("TbDoc_TotalDocsRlvPmt", id)}),
                  (QStringList{u"11"_s, u"100,25"_s, u"2"_s}))
            << id;
    EXPECT_EQ((QStringList{Doc("TbDoc_IdRlvPmt", 5), Doc("TbDoc_TotalDocsRlvPmt", 5)}),
              (QStringList{u"9"_s, u"1"_s}));
    // One refresh for the whole run, although five groups were registered.
    EXPECT_EQ(Rafraichissements, 1);
}

// The statement and bill runs of both kinds.
struct RunAttente {
    // The three values are copied together into the request, since the supplier kinds work on
    // purchase invoices in TbAchat and the customer kind on TbFre.
    TTypeDemande TypeDde;
    TSorteDoc TypeDoc;
    QString Table;
};
const RunAttente kRunsAttente[] = {{demandes::TitrePaiementFrn, sortes::FactureAchat, u"TbAchat"_s},
                                   {demandes::TraitesFrn, sortes::FactureAchat, u"TbAchat"_s},
                                   {demandes::TraitesClts, sortes::Facture, u"TbFre"_s}};

// A statement or bill run marks its ticked invoices awaiting settlement and
// registers them once the pages left; a preview closed without output
// changes nothing.
TEST_F(BatchEditionsTest, StatementRunsMarkTheirInvoicesAwaitingOncePrinted)
{
    for (const RunAttente &c : kRunsAttente) {
        SCOPED_TRACE(c.TypeDde);
        demande.TypeDde = c.TypeDde;
        demande.TypeDoc = c.TypeDoc;
        demande.IdTbDocs = c.Table;
        demande.Lignes.clear();
        // Ids 1 to 3 are used again for each kind, and the checks on the register expect to find
        // nothing but the rows of the current one.
        Exec(u"DELETE FROM TbRlvEnctDect"_s);
        Exec(u"DELETE FROM "_s + c.Table);
        Facture(1, 12, QString(), u"100,00"_s, u"100,00"_s, c.Table);
        Facture(2, 12, QString(), u"50,00"_s, u"50,00"_s, c.Table);
        Facture(3, 12, QString(), u"70,00"_s, u"70,00"_s, c.Table);
        demande.Lignes[2].Coche = false;
        // Both flags start from an explicit N, so a later Y or N can be told from a column nobody
        // wrote.
        Exec(u"UPDATE "_s + c.Table + u" SET TbDoc_PmtTotal_YN = 'N', TbDoc_PmtAttente_YN = 'N'"_s);
        // Ordered by document id, so the three values read as documents 1, 2 and 3, the last being
        // the unticked one.
        const QString attente = u"SELECT TbDoc_PmtAttente_YN FROM "_s + c.Table + u" ORDER BY TbDoc_NmIdDoc"_s;
        Rafraichissements = 0;

        Reponse = ui::mrCancel;
        EXPECT_TRUE(Lancer());
        EXPECT_EQ(Values(attente), (QStringList{u"N"_s, u"N"_s, u"N"_s}));
        EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbRlvEnctDect"_s), QStringList{u"0"_s});
        EXPECT_EQ(Rafraichissements, 0);

        Reponse = kPagesSorties;
        EXPECT_TRUE(Lancer());
        EXPECT_EQ(Values(attente), (QStringList{u"Y"_s, u"Y"_s, u"N"_s}));
        EXPECT_EQ(Values(u"SELECT COUNT(*) FROM "_s + c.Table + u" WHERE TbDoc_PmtTotal_YN = 'Y'"_s),
                  QStringList{u"0"_s})
            << "awaiting, not paid";
        // The list holds a single value, so this proves one register row for the customer as well
        // as its count of two documents.
        EXPECT_EQ(Values(u"SELECT NbDocsLies FROM TbRlvEnctDect"_s), QStringList{u"2"_s});
        // The link is compared with the number found in the register, so the test does not depend
        // on where the numbering starts.
        EXPECT_EQ(Doc("TbDoc_IdRlvPmt", 2, c.Table), Values(u"SELECT IdRef FROM TbRlvEnctDect"_s).value(0));
        EXPECT_EQ(Rafraichissements, 1) << "the grid searched again once, after the commit";
        EXPECT_TRUE(host.Dialogs().empty());
    }
}

// A register row that cannot be written takes back the awaiting flags and
// the links of the documents written before it.
TEST_F(BatchEditionsTest, TheFollowUpsAreAllOrNothing)
{
    // The new table lacks IdTiers, TotalTTC and the other columns of a statement row, so writing
    // that row fails although the table exists.
    Exec(u"DROP TABLE TbRlvEnctDect"_s);
    Exec(u"CREATE TABLE TbRlvEnctDect (IdRef INTEGER)"_s);
    for (const RunAttente &c : kRunsAttente) {
        SCOPED_TRACE(c.TypeDde);
        demande.TypeDde = c.TypeDde;
        demande.TypeDoc = c.TypeDoc;
        demande.IdTbDocs = c.Table;
        demande.Lignes.clear();
        Impressions.clear();
        Rafraichissements = 0;
        Exec(u"DELETE FROM "_s + c.Table);
        Facture(1, 12, QString(), u"100,00"_s, u"100,00"_s, c.Table);
        Exec(u"UPDATE "_s + c.Table + u" SET TbDoc_PmtAttente_YN = 'N'"_s);
        // The run reports failure although its pages did leave: the print request below is
        // recorded, and what is taken back is the database work that follows it.
        EXPECT_FALSE(Lancer());
        EXPECT_EQ(Impressions.size(), 1u);
        EXPECT_EQ(Doc("TbDoc_PmtAttente_YN", 1, c.Table), u"N"_s);
        EXPECT_EQ(Doc("TbDoc_IdRlvPmt", 1, c.Table), u"<NULL>"_s);
        // The grid is not searched again, as nothing was kept.
        EXPECT_EQ(Rafraichissements, 0);
    }
}

// Statements and reminders write no register row.
TEST_F(BatchEditionsTest, StatementsChangeNoDocument)
{
    // The register is not emptied between these kinds, so the count of 0 after each run also
    // covers the runs before it.
    for (TTypeDemande r : {demandes::ReleveImpayes, demandes::ReleveFrn, demandes::ReleveFactures}) {
        SCOPED_TRACE(r);
        demande.TypeDde = r;
        demande.Lignes.clear();
        Exec(u"DELETE FROM TbFre"_s);
        Facture(1, 12, QString(), u"100,00"_s, u"100,00"_s);
        EXPECT_TRUE(Lancer());
        EXPECT_EQ(Impressions.back().EditionSpeciale, EditionSpecialeDe(r));
        EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbRlvEnctDect"_s), QStringList{u"0"_s});
        EXPECT_EQ(Doc("TbDoc_IdRlvPmt", 1), u"<NULL>"_s);
    }
}

TEST_F(BatchEditionsTest, ABookPrintsTheLastSearchUnderItsCaptions)
{
    principal.NomDeLaSocieteOuverte = u"Crémerie Dupont"_s;
    // The book takes the text of the last search as its query, and the test expects it unchanged
    // in SqlTxt.
    demande.IdStrRqNg = u"SELECT TbDoc_NmIdDoc FROM TbFre"_s;
    demande.MemoEdtTxt = u"Recettes du: 01/10/2023 Au: 31/10/2023"_s;
    for (const auto &[livre, titre] : {std::pair{u"Rec"_s, u"Etat des recettes"_s}, {u"Dep"_s, u"Etat des dépenses"_s}}) {
        EXPECT_TRUE(Handler([&] { Proc19EdtLivreRecetteDepense(demande, livre); }));
        // Each book overwrites the title, so it is checked inside the loop; the fields checked
        // after it do not depend on the book.
        EXPECT_EQ(principal.NomDocumentImpr, titre);
    }
    EXPECT_EQ(principal.NomSocieteEnCoursImpr, u"Crémerie Dupont"_s);
    EXPECT_EQ(principal.CriteresImpression, demande.MemoEdtTxt);
    // The test sets no clock of its own and relies on the fixture it derives from to hold the time
    // at this moment.
    EXPECT_EQ(principal.DateImpression, u"02/03/2026"_s);
    EXPECT_EQ(principal.HeureImpression, u"10:15:20"_s);
    ASSERT_EQ(Impressions.size(), 2u);
    EXPECT_EQ(Impressions[0].TypIdDoc, sortes::Livres);
    // A book is asked for as one entry, with no list of parties behind it.
    EXPECT_EQ(Impressions[0].Entrees, std::vector<int>{1});
    EXPECT_EQ(Impressions[0].SqlTxt, demande.IdStrRqNg);
}

} // namespace

namespace {

TEST(BatchRequestTable, TheEditionCodesNeedThePrintEngine)
{
    // The table of request codes is filled before any code is looked up; this test has no fixture
    // to do it.
    InscrireTableDemandes();
    const TTypeDemande codes[] = {demandes::Relances,      demandes::TitrePaiementFrn, demandes::TraitesFrn,
                                  demandes::TraitesClts,   demandes::ReleveImpayes,    demandes::LivreDepenses,
                                  demandes::LivreRecettes, demandes::ReleveFrn,        demandes::ReleveFactures};
    // This opener does nothing and returns 0, because its being registered is what the test is
    // about.
    TFormOpeners::Instance().Register(formes::MoteurImpression, [](TPrincipal &, const TFormRequest &) { return 0; });
    for (TTypeDemande c : codes)
        EXPECT_TRUE(DemandeDisponible(c)) << c;
    // The same codes must turn unavailable without filling the table again, so availability
    // follows the registry at the time of the question. It also leaves no opener behind for later
    // tests.
    TFormOpeners::Instance().Unregister(formes::MoteurImpression);
    for (TTypeDemande c : codes)
        EXPECT_FALSE(DemandeDisponible(c)) << c;
}

} // namespace
