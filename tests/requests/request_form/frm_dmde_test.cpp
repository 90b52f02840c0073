#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/services/app_settings.h"
#include "app/core/openers/mail_request.h"
#include "app/core/openers/print_request.h"
#include "app/forms/frm_reglts.h"
#include "app/principal/commands.h"
#include "app/principal/registry_store.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/sheet/sheet.h"
#include "requests/editions/batch_print_list.h"
#include "requests/editions/export_sheet.h"
#include "requests/request_form/frm_a_rech_tiers.h"
#include "requests/frm_aut_frm_action.h"
#include "requests/openers.h"
#include "requests/request_form/frm_dmde.h"
#include "support/grid_check.h"
#include "support/print_job.h"
#include "support/python_sheets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RequestFormTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        RegisterRequestsForms();
    }
    void TearDown() override
    {
        for (TTypeDemande code : {demandes::Paiement, demandes::Reedition, demandes::Validation,
                                  demandes::AnnulationPaiement, demandes::AnnulationValidation,
                                  demandes::LivreRecettes})
            RetirerDemande(code);
        SeededCompanyTest::TearDown();
    }

    // Total goes into both the total and the rest due, even for a paid invoice: Payee changes the
    // PmtTotal flag alone. No due date is stored, so tests that search by due date insert their
    // own rows. Nom is placed between quotes as it stands and so must not contain an apostrophe.
    void Facture(int Tiers, const char *Nom, const char *Total, bool Payee, const char *Date = "2026-03-05")
    {
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, TbDoc_Total_ttc, "
             u"TbDoc_Reste_du, TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_NmIdDoss) VALUES (%1, '%2', '%3', %4, "
             u"%4, '%5', 'N', 1)"_s.arg(Tiers)
                 .arg(QString::fromUtf8(Nom), QString::fromUtf8(Date), QString::fromUtf8(Total),
                      Payee ? u"Y"_s : u"N"_s));
    }
    // Writes the party's own record. An invoice carries its party's number and name by itself, so
    // a party can have invoices and still be unknown to the name search until this is called.
    void Client(int Id, const char *Nom)
    {
        Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible) VALUES (%1, '%2', 'Y')"_s.arg(Id).arg(
            QString::fromUtf8(Nom)));
    }
    // A stand-in routine for a request: counts its runs, keeps its rows.
    void StandIn(TTypeDemande Code)
    {
        // Only the first of the four entries is filled, the one that "Valider" runs. The rows are
        // copied out because the request object belongs to the run, while the test looks at them
        // after the form has closed.
        InscrireDemande(Code, {[this](TDemandeEnCours &d) {
                                   ++runs;
                                   rows = d.Lignes;
                               },
                               {}, {}, {}});
    }
    // Opens the request form on a request with Script.
    void Ouvrir(int Dde, int Doc, int Tiers, std::function<void(TFrmDmde &)> Script)
    {
        // A failed ASSERT leaves Script alone, so Close() still runs and the modal call can end.
        // Scripts may therefore assert freely, but must not count on anything after Open() to
        // close the form.
        host.OnForm<TFrmDmde>([Script = std::move(Script)](TFrmDmde &f) {
            Script(f);
            f.Close();
        });
        // Returns once the form has closed, which is why callers can check dialogs and runs on the
        // next line. References captured by Script stay valid for the same reason.
        TFormOpeners::Instance().Open(principal, formes::Demande,
                                      {{u"TypeDde"_s, QString::number(Dde)},
                                       {u"TypeDoc"_s, QString::number(Doc)},
                                       {u"IntgIdTbTiers"_s, QString::number(Tiers)},
                                       {u"TypeSousDde"_s, u"CHQ"_s}});
    }
    // Reads one column in display order, so comparisons check the sorting too. Column 4 holds the
    // party's name; column 5, used for the amounts, is the other one read this way.
    QStringList Noms(const ui::Grid &g, int Col = 4)
    {
        QStringList n;
        for (int r = 0; r < g.RowCount(); ++r)
            n << g.Cell(Col, r);
        return n;
    }

    int runs = 0;
    std::vector<TLigneDemande> rows;
};

TEST_F(RequestFormTest, PaymentCommandsWaitForTheRoutineThenListTheUnpaidInvoices)
{
    Facture(1, "Alpha", "100", false);
    Facture(2, "Beta", "200", false);
    Facture(3, "Gamma", "300", false);
    Facture(4, "Delta", "400", true);

    // Starts from a request without routine: the command and both payment buttons must then be
    // unavailable. The same command becomes available below as soon as a routine is registered,
    // with no other change.
    RetirerDemande(demandes::Paiement);
    EXPECT_FALSE(CommandeDisponible(u"SmnBtnPmtChqClick"_s));
    auto reglts = ui::Form::Create<TFrmReglts>(principal);
    host.OnForm<TFrmReglts>([](TFrmReglts &f) {
        EXPECT_FALSE(f.Btn_Cheque->isEnabled());
        EXPECT_FALSE(f.Btn_HorsCheque->isEnabled());
        f.Close();
    });
    reglts->ShowModal();

    StandIn(demandes::Paiement);
    EXPECT_TRUE(CommandeDisponible(u"SmnBtnPmtChqClick"_s));
    // Queued before the command is run, because the command opens the form modally. Delta is paid
    // and so is missing from the list expected here.
    host.OnForm<TFrmDmde>([&](TFrmDmde &f) {
        EXPECT_EQ(f.Caption(), u"Paiements Clients"_s);
        EXPECT_EQ(f.size(), QSize(1250, 800));
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.TabDerniers);
        EXPECT_EQ(Noms(*f.NextGrid1), (QStringList{u"Alpha"_s, u"Beta"_s, u"Gamma"_s}));
        EXPECT_TRUE(f.NextGrid1->isColumnHidden(10));
        // The selection does not narrow what the routine gets: with row 1 selected, the run still
        // receives the three listed rows, and Beta is found at index 1 of them.
        f.NextGrid1->SetSelectedRow(1);
        QTest::mouseClick(f.NxBtnValiderX, Qt::LeftButton);
        // Neither value is the form's opening geometry, so the reopening below can tell that the
        // size is remembered and the position is not.
        f.resize(1000, 700);
        f.move(37, 41);
        f.Close();
    });
    ExecuterCommande(principal, u"SmnBtnPmtChqClick"_s);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].NomTiers, u"Beta"_s);
    // The amount reaches the routine as the grid's text: 200 in the table becomes "200,00".
    EXPECT_EQ(rows[1].Montant, u"200,00"_s);

    // Reopened at its new size, centred again rather than where it was left.
    Ouvrir(0, 1, 1, [](TFrmDmde &f) {
        EXPECT_EQ(f.size(), QSize(1000, 700));
        EXPECT_NE(f.pos(), QPoint(37, 41));
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(RequestFormTest, ValiderNeedsRowsAndRefusesWhileAnArchiveIsConsulted)
{
    Facture(1, "Alpha", "100", false);
    StandIn(demandes::Paiement);
    // Empties the table, seeded rows included, so that the form opens on an empty grid and
    // "Valider" has nothing to pass on.
    Exec(u"DELETE FROM TbFre"_s);
    Ouvrir(0, 1, 1, [](TFrmDmde &f) { QTest::mouseClick(f.NxBtnValiderX, Qt::LeftButton); });
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].Text.startsWith(u"Aucune sélection.\rMerci de lancer une recherche"_s));

    Facture(1, "Alpha", "100", false);
    // Consulting an archive must stop the run even with a row present. The double click is tried
    // here instead of the button, and the count of runs stays at 0 for both ways in.
    principal.ConsultArchiveYN = u"Y"_s;
    Ouvrir(0, 1, 1, [](TFrmDmde &f) {
        f.NextGrid1->SetSelectedRow(0);
        f.NextGrid1DblClick();
    });
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_TRUE(host.Dialogs()[1].Text.contains(u"consultation d'archives"_s));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(RequestFormTest, AmountTabSearchesWithinTheMarginAndRefusesAWrongAmount)
{
    StandIn(demandes::Paiement);
    // Around 100 the chosen margin runs from 95.00 to 105.00, so 96 is inside it and 110 is
    // outside.
    Facture(1, "Alpha", "96", false);
    Facture(2, "Beta", "110", false);
    Ouvrir(0, 1, 1, [&](TFrmDmde &f) {
        f.MontrerOnglet(f.TabMontants);
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);
        f.EdtSomme->SetText(u"100"_s);
        // Choosing the margin starts the search by itself: the statement, the caption and the grid
        // are checked without any press of the search button.
        f.RbtnEcart5->SetChecked(true);
        EXPECT_TRUE(f.IdStrRqNg.contains(u"WHERE TbDoc_Total_ttc BETWEEN 95.00 AND 105.00 AND "
                                         u"(TbDoc_PmtTotal_YN = 'N' OR TbDoc_PmtPartiel_YN = 'Y')"_s));
        EXPECT_EQ(f.LblInfosEcart->Caption(), u"De : 95.00 à : 105.00"_s);
        EXPECT_EQ(Noms(*f.NextGrid1), QStringList{u"Alpha"_s});

        const QString avant = f.IdStrRqNg;
        f.EdtSomme->SetText(u"1,2,3"_s);
        // "1,2,3" is not a number. The field goes back to "0" and the search is not run, so the
        // former statement and its one row both stay in place.
        QTest::mouseClick(f.BtnRechercheSomme, Qt::LeftButton);
        EXPECT_EQ(f.IdStrRqNg, avant);
        EXPECT_EQ(f.EdtSomme->Text(), u"0"_s);
        EXPECT_EQ(f.NextGrid1->RowCount(), 1);
    });
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].Text.contains(u"La valeur indiquée est incorrecte."_s));
}

// The conversion lists (a delivery note, an invoice, a quote to convert)
// and the payments' list, whose rest due is an amount too, show amounts of a
// hundred million and more whole, negative ones too.
TEST_F(RequestFormTest, TheListsShowTheirAmountsWhole)
{
    StandIn(demandes::Paiement);
    const struct {
        int Dde, Doc;
        QString Table;
    } listes[] = {{6, 4, u"TbBdl"_s}, {7, 1, u"TbFre"_s}, {8, 3, u"TbDev"_s}, {0, 1, u"TbFre"_s}};
    for (const auto &l : listes) {
        SCOPED_TRACE(l.Dde);
        // TbFre serves two of the cases, so each turn empties its table first, or the second would
        // also list the rows of the first. The transfer flags are all 'N', so the documents still
        // count as waiting for conversion.
        Exec(u"DELETE FROM "_s + l.Table);
        for (const QString &total : {u"241523951.76"_s, u"-1234567890"_s, u"-1234567890123.45"_s})
            Exec(u"INSERT INTO %1 (TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, TbDoc_Total_ttc, "
                 u"TbDoc_Reste_du, TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_TransfBlToFr_YN, "
                 u"TbDoc_TransfFrToBl_YN, TbDoc_TransfDvToFr_YN, TbDoc_NmIdDoss) VALUES (1, 'Alpha', '2026-03-05', "
                 u"%2, %2, 'N', 'N', 'N', 'N', 'N', 1)"_s.arg(l.Table, total));
        Ouvrir(l.Dde, l.Doc, 1, [&](TFrmDmde &f) {
            // The payments' list is read as the form opens it; the conversion requests are
            // switched to another list length first.
            if (l.Dde != 0)
                QTest::mouseClick(f.Rbtn50, Qt::LeftButton);
            QStringList montants = Noms(*f.NextGrid1, 5);
            // The sort is by text, not by value: the minus sign comes before the digit 2, and a
            // space before a comma, which puts "-1 234 567 890 123,45" ahead of "-1 234 567
            // 890,00".
            montants.sort();
            EXPECT_EQ(montants,
                      (QStringList{u"-1 234 567 890 123,45"_s, u"-1 234 567 890,00"_s, u"241 523 951,76"_s}));
            // CutCells returns the cells whose text does not fit its column, so an empty string
            // means that each amount can be read in full.
            EXPECT_EQ(CutCells(*f.NextGrid1).join(u"; "_s).toStdString(), "");
        });
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(RequestFormTest, NameAndDatesTabSearchesEveryPartyOrTenYearsOn)
{
    StandIn(demandes::Paiement);
    Facture(1, "Alpha", "96", false, "2030-01-01");
    Ouvrir(0, 1, 1, [&](TFrmDmde &f) {
        f.MontrerOnglet(f.TabNomDate);
        QTest::mouseClick(f.RbtnCltCpltBis, Qt::LeftButton);
        EXPECT_EQ(f.EdtNomRechBis->Text(), u"*"_s);
        EXPECT_FALSE(f.EdtNomRechBis->isEnabled());
        // No end date is given, so the search covers ten years. From 29/02/2024 that would end on
        // 29/02/2034, a day that does not exist, and the statement stops at 2034-02-28. The month
        // index counts from 0, hence 1 for February. The invoice of 2030 falls inside the period.
        f.EdtJourDuBis->SetText(u"29"_s);
        f.CbxMoisDuBis->SetItemIndex(1);
        f.CbxAnDuBis->SetText(u"2024"_s);
        QTest::mouseClick(f.BtnRechNomBis, Qt::LeftButton);
        EXPECT_TRUE(f.IdStrRqNg.contains(u"WHERE TbDoc_NomIdentifiant LIKE '%' AND"_s)) << f.IdStrRqNg.toStdString();
        EXPECT_TRUE(f.IdStrRqNg.contains(u"BETWEEN '2024-02-29' AND '2034-02-28'"_s));
        EXPECT_EQ(f.LblIdClt->Caption(), u"%"_s);
        EXPECT_EQ(f.EdtJourAuBis->Text(), u"29"_s);
        EXPECT_EQ(Noms(*f.NextGrid1), QStringList{u"Alpha"_s});

        // A date that does not exist is refused and lists nothing.
        f.EdtJourDuBis->SetText(u"30"_s);
        // Alpha was listed by the search before. An invalid date must clear that row rather than
        // leave it under dates it no longer matches.
        QTest::mouseClick(f.BtnRechNomBis, Qt::LeftButton);
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);
    });
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Merci de renseigner une date valide (Date de départ - Du:).\r"_s);
}

TEST_F(RequestFormTest, LeavingADayPointsOutADayOutOfTheMonthAndPadsOneDigit)
{
    StandIn(demandes::Paiement);
    Ouvrir(0, 1, 1, [](TFrmDmde &f) {
        // 45 and 0 are each pointed out by a message, while 7 is accepted and only padded to "07".
        // OnExit is called directly, so the check does not depend on where the focus is. Two
        // dialogs for three values show that 7 raised none.
        for (const char *jour : {"45", "0", "7"}) {
            f.EdtJourDu->SetText(QString::fromUtf8(jour));
            f.EdtJourDu->OnExit();
        }
        EXPECT_EQ(f.EdtJourDu->Text(), u"07"_s);
    });
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Date incorrecte - La valeur ne peut être inférieure à 1.\r"_s);
}

TEST_F(RequestFormTest, ATypedNameIsTakenAtOnceOrPickedAmongSeveral)
{
    StandIn(demandes::Paiement);
    // Bertin alone has a party record; Bernard has an invoice but no record. Typing "ber"
    // therefore matches one party, whatever the case of its letters, and Return takes it without
    // asking.
    Client(7, "Bertin");
    Facture(7, "Bertin", "10", false);
    Facture(8, "Bernard", "20", false);
    Ouvrir(0, 1, 1, [&](TFrmDmde &f) {
        f.MontrerOnglet(f.TabNom);
        ui::TypeText(f.EdtNomrech, u"ber"_s);
        QTest::keyClick(f.EdtNomrech, Qt::Key_Return);
        EXPECT_EQ(f.EdtNomrech->Text(), u"Bertin"_s);
        EXPECT_EQ(f.LblIdClt->Caption(), u"7"_s);
        EXPECT_EQ(Noms(*f.NextGrid1), QStringList{u"Bertin"_s});
    });

    // With a second record the same beginning becomes ambiguous, and Return now opens the party
    // search.
    Client(8, "Bernard");
    Ouvrir(0, 1, 1, [&](TFrmDmde &f) {
        f.MontrerOnglet(f.TabNom);
        // Queued inside the outer script because the search opens while the request form is still
        // up. Bernard was inserted last yet is expected first, so the list is sorted by name. The
        // pick then has to come back as identifier 8, and the grid has to follow it.
        host.OnForm<TFrmARechTiers>([](TFrmARechTiers &r) {
            EXPECT_EQ(r.Caption(), u"Recherche de clients"_s);
            ASSERT_EQ(r.NGListTiers->RowCount(), 2);
            EXPECT_EQ(r.NGListTiers->Cell(1, 0), u"Bernard"_s);
            EXPECT_EQ(r.NGListTiers->Cell(1, 1), u"Bertin"_s);
            r.NGListTiers->SetSelectedRow(0);
            QTest::mouseClick(r.sSpeedButton2, Qt::LeftButton);
        });
        ui::TypeText(f.EdtNomrech, u"Ber"_s);
        QTest::keyClick(f.EdtNomrech, Qt::Key_Return);
        EXPECT_EQ(f.LblIdClt->Caption(), u"8"_s);
        EXPECT_EQ(Noms(*f.NextGrid1), QStringList{u"Bernard"_s});
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(RequestFormTest, PartySearchMatchesTypedWildcardsAsTyped)
{
    Client(1, "50% Remise");
    Client(2, "5000 Pièces");
    auto r = ui::Form::Create<TFrmARechTiers>(principal);
    r->IdTypeTiersTrait = sortes_tiers::Clients;
    host.OnForm<TFrmARechTiers>([](TFrmARechTiers &f) {
        // As a wildcard, "50%" would also match "5000 Pièces"; taken as typed, it leaves one
        // party. "L'A" checks that an apostrophe does not break the statement: it finds nothing
        // and raises no error.
        f.ChargtLwClts(u"50%"_s);
        ASSERT_EQ(f.NGListTiers->RowCount(), 1);
        EXPECT_EQ(f.NGListTiers->Cell(1, 0), u"50% Remise"_s);
        f.ChargtLwClts(u"L'A"_s);
        EXPECT_EQ(f.NGListTiers->RowCount(), 0);
        f.Close();
    });
    r->ShowModal();
    // Closing the search without picking a party must not count as a choice, since the caller goes
    // by this flag.
    EXPECT_FALSE(r->Choisi);
}

TEST_F(RequestFormTest, InactiveRequestAndTheDisabledPopUpItems)
{
    // The stored due date, 10/03/2026, differs from the document date, as this request searches by
    // due date.
    Exec(u"INSERT INTO TbAchat (TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, TbDoc_Date_EchIso, "
         u"TbDoc_Total_ttc, TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_PmtAttente_YN) "
         u"VALUES (1, 'Fourni', '2026-03-05', '2026-03-10', 50, 'N', 'N', 'N')"_s);
    Ouvrir(20, 9, 2, [](TFrmDmde &f) {
        EXPECT_FALSE(f.TabDerniers->TabVisible());
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.TabNomDate);
        EXPECT_TRUE(f.RbtnDateEchBis->Checked());
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);
        // Only the days are typed. The months and years stay as the form opened with them, and
        // that period has to contain the invoice's due date for the row to be found.
        f.EdtJourDuBis->SetText(u"01"_s);
        f.EdtJourAuBis->SetText(u"31"_s);
        QTest::mouseClick(f.BtnRechNomBis, Qt::LeftButton);
        ASSERT_EQ(f.NextGrid1->RowCount(), 1);
        // A row is present, so the message is not about an empty list: the request has no routine
        // to run, and the form says so instead of doing nothing.
        QTest::mouseClick(f.NxBtnValiderX, Qt::LeftButton);
    });
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"INACTIF"_s);

    StandIn(demandes::Validation);
    Ouvrir(4, 1, 1, [](TFrmDmde &f) {
        EXPECT_EQ(f.NextGrid1->PopupMenu(), f.PopupDiffRlc);
        EXPECT_FALSE(f.ModifierEtatCommentaire1->isEnabled());
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(RequestFormTest, ARejectedStatementIsReportedAndLeavesTheGridEmpty)
{
    StandIn(demandes::Paiement);
    Facture(1, "Alpha", "100", false);
    Ouvrir(0, 1, 1, [&](TFrmDmde &f) {
        ASSERT_EQ(f.NextGrid1->RowCount(), 1);
        // Makes the next statement fail while the form is open on a valid list. The row already
        // shown must go, and the failure must be reported once.
        Exec(u"DROP TABLE TbFre"_s);
        QTest::mouseClick(f.Rbtn10, Qt::LeftButton);
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);
        EXPECT_EQ(host.Dialogs().size(), 1u);

        // "Nom + dates" says it in its own words.
        f.MontrerOnglet(f.TabNomDate);
        // The same failure on this tab gives the second dialog, with its own title and text, so
        // the two searches handle a rejected statement separately.
        QTest::mouseClick(f.RbtnCltCpltBis, Qt::LeftButton);
        f.EdtJourDuBis->SetText(u"01"_s);
        QTest::mouseClick(f.BtnRechNomBis, Qt::LeftButton);
    });
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[1].Title, u"Erreur..."_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Merci de vérifier les conditions de recherche. \r"_s);
}

TEST_F(RequestFormTest, ChooserOffersWhatTheKindHasAndOpensTheRequest)
{
    const TFormRequest devis{{u"DocOrigine"_s, u"3"_s}};
    // The quotes' two actions, validation and its cancellation, stand
    // unavailable until the test gives the first a routine.
    RetirerDemande(demandes::Validation);
    RetirerDemande(demandes::AnnulationValidation);
    EXPECT_FALSE(TFormOpeners::Instance().Disponible(u"TAutFrmAction"_s, devis));
    StandIn(demandes::Validation);
    EXPECT_TRUE(TFormOpeners::Instance().Disponible(u"TAutFrmAction"_s, devis));
    auto quotes = ui::Form::Create<TAutFrmAction>(principal);
    quotes->AppliquerRequete({{u"DocOrigine"_s, u"3"_s}});
    host.OnForm<TAutFrmAction>([](TAutFrmAction &f) {
        // Two different states are checked: choices that quotes do not have are hidden, while a
        // choice they do have but which lacks a routine stays shown and disabled. isHidden tells
        // what was set on the button itself, whatever the state of its parents.
        EXPECT_TRUE(f.sRadioButton1->isHidden());
        EXPECT_FALSE(f.sRadioButton2->isHidden());
        EXPECT_TRUE(f.sRadioButton3->isHidden());
        EXPECT_FALSE(f.sRadioButton4->isHidden());
        EXPECT_FALSE(f.sRadioButton4->isEnabled());
        EXPECT_EQ(f.NxHeaderPanel1->Caption(), u"Devis - Autres actions"_s);
        // Nothing is selected yet, so the button gives a message and leaves the chooser open for
        // another try.
        QTest::mouseClick(f.sButton1, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        f.Close();
    });
    quotes->ShowModal();
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Faire une sélection\r"_s);

    StandIn(demandes::AnnulationPaiement);
    Facture(1, "Alpha", "100", true);
    auto factures = ui::Form::Create<TAutFrmAction>(principal);
    factures->AppliquerRequete({{u"DocOrigine"_s, u"1"_s}});
    host.OnForm<TAutFrmAction>([](TAutFrmAction &f) {
        f.sRadioButton3->SetChecked(true);
        QTest::mouseClick(f.sButton1, Qt::LeftButton);
    });
    // Both handlers are queued before ShowModal, because confirming the choice in the chooser
    // opens the request form within the same call. Afterwards the chooser must have closed by
    // itself.
    host.OnForm<TFrmDmde>([](TFrmDmde &f) {
        EXPECT_EQ(f.TypeDde, 11);
        EXPECT_EQ(f.Caption(), u"Annulation d'un paiement"_s);
        f.Close();
    });
    factures->ShowModal();
    EXPECT_FALSE(factures->isVisible());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(RequestFormTest, TheBooksSumThePeriodAboveTheGrid)
{
    StandIn(demandes::LivreRecettes);
    // The three totals are stored apart, since the caption sums each of them: 1000 before tax, 200
    // of tax and 1200 in all.
    Exec(u"INSERT INTO TbFre (TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, TbDoc_Total_Ht, "
         u"TbDoc_Total_Tva, TbDoc_Total_ttc) VALUES (1, 'Alpha', '2026-03-05', 1000, 200, 1200)"_s);
    Ouvrir(19, 1, 1, [](TFrmDmde &f) {
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.TabDates);
        EXPECT_FALSE(f.TabNom->TabVisible());
        // Months and years are left as opened, and the caption below shows that this gives March
        // 2026.
        f.EdtJourDu->SetText(u"01"_s);
        f.EdtJourAu->SetText(u"31"_s);
        QTest::mouseClick(f.BtnDateRecherche, Qt::LeftButton);
        EXPECT_EQ(f.LblResultRqLivres->Caption(),
                  u"Recettes du: 01/03/2026 Au: 31/03/2026 . Soit Totaux HT: 1 000,00 - Tva: 200,00 - "
                  u"Ttc: 1 200,00 >> 1 Facture(s). "_s);
        EXPECT_EQ(f.NextGrid1->RowCount(), 1);
        // Index 3 is April, which has 30 days, so the end day is lowered as well. The period is
        // then valid but empty: the caption must say so and the March totals must be cleared
        // rather than kept.
        f.CbxMoisDu->SetItemIndex(3);
        f.CbxMoisAu->SetItemIndex(3);
        f.EdtJourAu->SetText(u"30"_s);
        QTest::mouseClick(f.BtnDateRecherche, Qt::LeftButton);
        EXPECT_EQ(f.LblResultRqLivres->Caption(), u"Recettes du: 01/04/2026 Au: 30/04/2026 . Soit  Pas de résultat ..."_s);
        EXPECT_TRUE(f.TotHT.isEmpty());
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// One row's "Sélection" box follows a click and the space bar, in every
// request that shows the column.
TEST_F(RequestFormTest, ASelectionBoxIsTickedByAClickOrTheSpaceBar)
{
    // TbFre is named twice on purpose: with two invoices the last row has a neighbour, so the loop
    // at the end can show that ticking one box leaves the others alone.
    for (const char *table : {"TbFre", "TbFre", "TbAchat"})
        Exec(u"INSERT INTO %1 (TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, TbDoc_Date_EchIso, "
             u"TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_PmtAttente_YN, "
             u"TbDoc_NmIdDoss) VALUES (1, 'Alpha', '2026-03-05', '2026-03-05', 50, 50, 'N', 'N', 'N', 1)"_s.arg(
                 QLatin1String(table)));
    const struct {
        int dde, doc, tiers;
    } cases[] = {{1, 1, 1}, {13, 9, 2}, {16, 1, 1}, {23, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dde);
        Ouvrir(c.dde, c.doc, c.tiers, [](TFrmDmde &f) {
            f.show();
            QTest::mouseClick(f.RbtnCltCpltBis, Qt::LeftButton);
            f.EdtJourDuBis->SetText(u"01"_s);
            f.CbxMoisDuBis->SetItemIndex(0);
            f.CbxAnDuBis->SetText(u"2026"_s);
            f.EdtJourAuBis->SetText(u"31"_s);
            f.CbxMoisAuBis->SetItemIndex(11);
            f.CbxAnAuBis->SetText(u"2026"_s);
            QTest::mouseClick(f.BtnRechNomBis, Qt::LeftButton);
            ui::Grid &g = *f.NextGrid1;
            ASSERT_GE(g.RowCount(), 1);
            ASSERT_FALSE(g.isColumnHidden(10));
            const int r = g.RowCount() - 1;
            // A click ticks the box, the space bar unticks it and ticks it again. Going both ways
            // catches a key press that is handled twice or not at all.
            ClickCheckBox(g, r, 10);
            EXPECT_EQ(g.item(r, 10)->checkState(), Qt::Checked);
            KeyCheckBox(g, r, 10);
            EXPECT_EQ(g.item(r, 10)->checkState(), Qt::Unchecked);
            KeyCheckBox(g, r, 10);
            EXPECT_EQ(g.item(r, 10)->checkState(), Qt::Checked);
            for (int o = 0; o < r; ++o)
                EXPECT_EQ(g.item(o, 10)->checkState(), Qt::Unchecked);
        });
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// The first-choice button mails the list queued for one recipient whole.
TEST_F(RequestFormTest, TheFirstChoiceButtonSendsTheListQueuedForOneRecipient)
{
    for (int id : {61, 62})
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, "
             u"TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_NmIdDoss) "
             u"VALUES (%1, 1, 'Alpha', '2026-03-05', 10, 10, 'N', 'N', 1)"_s.arg(id));
    std::vector<TFormRequest> seen;
    // Takes the place of the print engine and keeps what it is asked to do, so nothing is printed.
    // The mail form's opener below just reports success.
    TFormOpeners::Instance().Register(formes::MoteurImpression, [&](TPrincipal &, const TFormRequest &r) {
        seen.push_back(r);
        return 1;
    });
    TFormOpeners::Instance().Register(envoimail::Forme, [](TPrincipal &, const TFormRequest &) { return 1; });
    Ouvrir(2, 1, 1, [](TFrmDmde &f) {
        ASSERT_EQ(f.NextGrid1->RowCount(), 2);
        // Adds both listed invoices to the batch list. One row is then selected, and the button
        // must still send the whole list: a single job with entries 61 and 62, not one job for
        // each invoice or the selected row alone.
        QTest::mouseClick(f.ListeImpression->Btn_AjoutListe_GLOBALE, Qt::LeftButton);
        f.NextGrid1->SetSelectedRow(0);
        ASSERT_TRUE(f.NxBtnPremierChoixX->isEnabled());
        QTest::mouseClick(f.NxBtnPremierChoixX, Qt::LeftButton);
    });
    // The recorder refers to a local vector, so it has to leave the table of openers before the
    // test returns.
    TFormOpeners::Instance().Unregister(formes::MoteurImpression);
    TFormOpeners::Instance().Unregister(envoimail::Forme);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(TravailDe(seen[0]).Entrees, (std::vector<int>{61, 62}));
    EXPECT_TRUE(TravailDe(seen[0]).Mail);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// A reprint run fills the export panel; "Exporter - Enregistrer" offers
// both types, .xlsx first, and saves the sheet in the type chosen: a name
// typed without an extension takes the chosen type's, one typed with an
// extension keeps its own. python3-xlrd reads the .xls cell for cell as the
// panel shows it.
TEST_F(RequestFormTest, TheExportPanelSavesTheRunAsXlsOrXlsx)
{
    // Œ, ’ and € lie outside Latin-1, so the names show whether text survives both file formats
    // and not just plain accents.
    for (const auto &[id, nom, total] : {std::tuple{71, "Crème & Cie", "120"}, {72, "Œufs de l’Été €", "1234.5"}})
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, "
             u"TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_NmIdDoss) "
             u"VALUES (%1, 1, '%2', '2026-03-05', %3, %3, 'N', 'N', 1)"_s.arg(id).arg(QString::fromUtf8(nom),
                                                                                   QString::fromUtf8(total)));
    // The print engine's recap of the run, one entry a printed invoice.
    InscrireDemande(demandes::Reedition, {[this](TDemandeEnCours &d) {
                            // The recap lists run side by side: each invoice adds one entry to
                            // each of them, so that an index means the same invoice throughout.
                            // Leaving one out would shift the columns against each other.
                            // Xp_Glb_Tx gets a single entry for the run.
                            for (const TLigneDemande &l : d.Lignes) {
                                principal.Xp_Quoi.Add(u"Facture"_s);
                                principal.Xp_NDoc.Add(QString::number(l.IdDoc));
                                principal.Xp_Date_Id.Add(l.Date);
                                principal.Xp_Ttc_Tx.Add(l.Montant);
                                principal.Xp_Qui.Add(l.NomTiers);
                                principal.Xp_QuiId.Add(QString::number(l.IdTiers));
                                principal.Xp_Tx1.Add(u"20"_s);
                            }
                            principal.Xp_Glb_Tx.Add(u"20"_s);
                        },
                        {}, {}, {}});
    // The panel's visibility is read from the company's settings when the form opens, so this has
    // to be written before Ouvrir.
    EcritRegistreDoss(u"Dmde_Aff_PnlFlt_ExportEdtYN"_s, u"Y"_s);
    QTemporaryDir dir;
    // The second argument is the index of the chosen type, 0 for .xlsx and 1 for .xls. The answers
    // are used in order, one a click: "run" becomes run.xls, then run.xlsx, while "autre.XLS"
    // keeps its extension although .xlsx is chosen.
    host.AnswerFile(dir.filePath(u"run"_s), 1);
    host.AnswerFile(dir.filePath(u"run"_s), 0);
    host.AnswerFile(dir.filePath(u"autre.XLS"_s), 0);
    std::vector<std::vector<QString>> shown;
    Ouvrir(2, 1, 1, [&](TFrmDmde &f) {
        ASSERT_EQ(f.NextGrid1->RowCount(), 2);
        ASSERT_TRUE(f.PnlFloat_Excel->isVisible());
        QTest::mouseClick(f.NxBtnValiderX, Qt::LeftButton);
        // The panel's texts are copied while the form is alive and serve as the reference for the
        // files read after it has closed.
        for (int r = 0; r < f.ExportEditions->SpreadSheet->RowCount(); ++r) {
            std::vector<QString> &row = shown.emplace_back();
            for (int c = 0; c < 23; ++c)
                row.push_back(f.ExportEditions->Texte(r, c));
        }
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(f.ExportEditions->BtnExportExcel, Qt::LeftButton);
    });
    ASSERT_EQ(host.FileDialogs().size(), 3u);
    EXPECT_EQ(host.FileDialogs()[0].Title, u"Exporter - Enregistrer"_s);
    EXPECT_EQ(host.FileDialogs()[0].Filters,
              (QStringList{u"MS Excel 2007-2013 (*.xlsx)"_s, u"MS Excel 97-2003 (*.xls)"_s}));
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[4][6], u"Œufs de l’Été €"_s);

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{u"autre.XLS"_s, u"run.xls"_s, u"run.xlsx"_s}));
    const sheet::ReadSheet xlsx = sheet::ReadWorkbook(dir.filePath(u"run.xlsx"_s)).Sheets.at(0);
    for (const QString &xls : {dir.filePath(u"run.xls"_s), dir.filePath(u"autre.XLS"_s)}) {
        SCOPED_TRACE(xls.toStdString());
        // The script prints the sheet's name first and then its rows, so row r of the panel is at
        // index r + 1 here. Numeric cells would come back from xlrd as floats, 120 as "120.0", so
        // the comparison also requires the cells to be stored as text.
        const QJsonArray rows = QJsonDocument::fromJson(testsupport::RunPython(uR"(
import json, sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps([s.name] + [[str(v) for v in s.row_values(r)] for r in range(s.nrows)]))
)"_s, {xls}).toUtf8()).array();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows[0].toString(), u"Export Éditions"_s);
        for (std::size_t r = 0; r < shown.size(); ++r)
            for (std::size_t c = 0; c < shown[r].size(); ++c) {
                // A row or cell that the file lacks is read as empty, so a short file is reported
                // as a mismatch at its row and column instead of being read past its end.
                const QJsonArray row = rows.size() > qsizetype(r) + 1 ? rows[qsizetype(r) + 1].toArray() : QJsonArray{};
                EXPECT_EQ(c < std::size_t(row.size()) ? row[qsizetype(c)].toString() : QString(), shown[r][c])
                    << r << "," << c;
                EXPECT_EQ(xlsx.Text(int(r), int(c)), shown[r][c]) << r << "," << c;
            }
    }
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// A name typed with a suffix of neither type takes the chosen type's:
// "bilan.2026" is written as "bilan.2026.xlsx", and the file of that name
// is kept until the user, asked about that very name, says yes.
TEST_F(RequestFormTest, TheExportAsksBeforeReplacingTheFileItWrites)
{
    EcritRegistreDoss(u"Dmde_Aff_PnlFlt_ExportEdtYN"_s, u"Y"_s);
    QTemporaryDir dir;
    const QString existant = dir.filePath(u"bilan.2026.xlsx"_s);
    // Reads the file afresh at each call, as the export may have replaced it in between. A file
    // that cannot be opened reads as empty, which differs from "ancien".
    const auto contenu = [&] {
        QFile f(existant);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        // The inner block closes the file, so its content is on disk before the export looks at
        // it.
        QFile f(existant);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien");
    }
    // The first click uses up the first name, the "no" and the cancelled dialog; the second click
    // uses the other name and the "yes". That makes three file dialogs and two questions in all.
    host.AnswerFile(dir.filePath(u"bilan.2026"_s));
    host.Answer(ui::mrNo);
    host.AnswerFile(QString()); // the dialog comes back: cancelled
    host.AnswerFile(dir.filePath(u"bilan.2026"_s));
    host.Answer(ui::mrYes);
    Ouvrir(2, 1, 1, [&](TFrmDmde &f) {
        ASSERT_TRUE(f.PnlFloat_Excel->isVisible());
        QTest::mouseClick(f.ExportEditions->BtnExportExcel, Qt::LeftButton);
        // Checked between the two clicks, because after the second one the old content is gone and
        // a replacement made too early could no longer be seen.
        EXPECT_EQ(contenu(), "ancien");
        QTest::mouseClick(f.ExportEditions->BtnExportExcel, Qt::LeftButton);
    });
    EXPECT_EQ(host.FileDialogs().size(), 3u);
    ASSERT_EQ(host.Dialogs().size(), 2u);
    for (const auto &d : host.Dialogs()) {
        EXPECT_EQ(d.Title, u"Exporter - Enregistrer"_s);
        EXPECT_EQ(d.Text, u"bilan.2026.xlsx existe déjà.\rVoulez-vous le remplacer ?"_s);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"bilan.2026.xlsx"_s});
    EXPECT_NE(contenu(), "ancien");
    // The content must not merely have changed: it has to open as a workbook with one sheet.
    EXPECT_EQ(sheet::ReadWorkbook(existant).Sheets.size(), 1u);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(RequestFormTest, BatchPanelOpensWhereItWasLeftWithinTheForm)
{
    StandIn(demandes::Reedition);
    // A left position of -150 would put the panel outside the form, so it is brought back to 5,
    // while the top of 40 is acceptable and kept.
    EcritRegistreGlob(u"RgPnlLeftDde"_s, u"-150"_s);
    EcritRegistreGlob(u"RgPnlTopDde"_s, u"40"_s);
    Ouvrir(2, 1, 1, [](TFrmDmde &f) {
        EXPECT_FALSE(f.Chk_Multi_Edition->isHidden());
        EXPECT_FALSE(f.Chk_Export_Edition->isHidden());
        EXPECT_FALSE(f.PnlFloat_Impress->isHidden());
        EXPECT_TRUE(f.PnlFloat_Excel->isHidden());
        EXPECT_EQ(f.PnlFloat_Impress->pos(), QPoint(5, 40));
        const int w = f.frameGeometry().width();
        // 25 pixels from the right edge the panel would not fit, so it is moved left by its own
        // width: in a frame 1250 wide, a panel 300 wide would land at 1250 - 25 - 300 = 925.
        // ReperagePositionsPnl reads the settings again, so the form need not be reopened.
        EcritRegistreGlob(u"RgPnlLeftDde"_s, QString::number(w - 25));
        f.ReperagePositionsPnl(u"RgPnlLeftDde"_s, u"RgPnlTopDde"_s);
        EXPECT_EQ(f.PnlFloat_Impress->x(), w - 25 - f.PnlFloat_Impress->width());
        // With one of the two coordinates missing, the stored left is not used on its own: the
        // panel goes to its default place on both axes.
        EcritRegistreGlob(u"RgPnlTopDde"_s, QString());
        f.ReperagePositionsPnl(u"RgPnlLeftDde"_s, u"RgPnlTopDde"_s);
        EXPECT_EQ(f.PnlFloat_Impress->pos(), QPoint(815, 410));
        // Clearing the box hides the panel at once and stores "N", so the choice holds for the
        // next opening.
        QTest::mouseClick(f.Chk_Multi_Edition, Qt::LeftButton);
        EXPECT_TRUE(f.PnlFloat_Impress->isHidden());
    });
    EXPECT_EQ(LectRegistreDoss(u"Dmde_Aff_PnlFlt_MultiEdtYN"_s), u"N"_s);
    // Reprinting purchase invoices does not offer the batch option at all, whatever is stored.
    Ouvrir(2, 9, 2, [](TFrmDmde &f) { EXPECT_TRUE(f.Chk_Multi_Edition->isHidden()); });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// Not a check: with QUIVANE_SHOTS set to a folder, writes the form for
// requests 0, 1 and 26 at its first size, the chooser and the party search.
TEST_F(RequestFormTest, Pictures)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    // The form is drawn even when no folder is set, so an ordinary run still checks that each
    // window can be rendered.
    const auto save = [&](QWidget &w, const QString &name) {
        QCoreApplication::processEvents(); // lays out the captions set at opening
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        if (!folder.isEmpty())
            shot.save(folder + u"/"_s + name + u".png"_s);
    };
    // Six invoices with totals from 1234.50 to 7407.00, each with a due date and a reminder level,
    // so that the payment, reminder and reprint lists all have rows. The count is checked against
    // the batch list further down.
    for (int i = 1; i <= 6; ++i)
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, TbDoc_Date, "
             u"TbDoc_Date_EchIso, TbDoc_Date_Ech, TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_PmtTotal_YN, "
             u"TbDoc_PmtPartiel_YN, TbDoc_RefExt, TbDoc_Niv_relance) VALUES (%1, 'Client numéro %1', "
             u"'2026-02-05', '2026-02-05', '2026-03-05', '2026-03-05', %2, %2, 'N', 'N', 'R%1', '2')"_s.arg(i).arg(
                 1234.5 * i));
    Exec(u"INSERT INTO TbReappro (TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, TbDoc_Date, "
         u"TbDoc_Total_ttc) VALUES (3, 'Minoterie Le Bihan', '2026-03-05', '2026-03-05', 99.5)"_s);
    // A reprint of invoices with both floating panels, the batch list
    // holding every listed invoice.
    EcritRegistreDoss(u"Dmde_Aff_PnlFlt_MultiEdtYN"_s, u"Y"_s);
    EcritRegistreDoss(u"Dmde_Aff_PnlFlt_ExportEdtYN"_s, u"Y"_s);
    for (auto [dde, doc, tiers] : {std::tuple{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {26, 8, 2}}) {
        // Routines that do nothing, registered so that the form does not treat the request as
        // unavailable in the pictures.
        InscrireDemande(static_cast<TTypeDemande>(dde), {[](TDemandeEnCours &) {}, [](TDemandeEnCours &) {}, {}, {}});
        // dde is captured under its own name because, before C++20, a lambda cannot capture a
        // structured binding directly.
        Ouvrir(dde, doc, tiers, [&, dde = dde](TFrmDmde &f) {
            if (dde == 1) {
                // The reminder request lists nothing until it is searched, so its picture needs a
                // start day and a press of the button.
                f.EdtJourDuBis->SetText(u"01"_s);
                QTest::mouseClick(f.BtnRechNomBis, Qt::LeftButton);
            }
            if (dde == 2) {
                EXPECT_TRUE(f.PnlFloat_Impress->isVisible());
                EXPECT_TRUE(f.PnlFloat_Excel->isVisible());
                QTest::mouseClick(f.ListeImpression->Btn_AjoutListe_GLOBALE, Qt::LeftButton);
                EXPECT_EQ(f.ListeImpression->DocumentsAjoutes().size(), 6u);
            }
            save(f, u"request_form_%1"_s.arg(dde));
            if (dde == 0)
                for (ui::TabSheet *t : {f.TabNom, f.TabDates, f.TabMontants, f.TabIdPiece, f.TabNomDate}) {
                    f.MontrerOnglet(t);
                    save(f, u"request_form_0_"_s + t->objectName());
                }
        });
        RetirerDemande(static_cast<TTypeDemande>(dde));
    }
    // The loop has withdrawn the requests it stood in for. The table is entered again before the
    // chooser is drawn, as its choices depend on which requests have a routine.
    InscrireTableDemandes();
    StandIn(demandes::Validation);
    auto a = ui::Form::Create<TAutFrmAction>(principal);
    a->AppliquerRequete({{u"DocOrigine"_s, u"1"_s}});
    host.OnForm<TAutFrmAction>([&](TAutFrmAction &f) {
        save(f, u"other_actions"_s);
        f.Close();
    });
    a->ShowModal();
    Client(8, "Bernard");
    auto r = ui::Form::Create<TFrmARechTiers>(principal);
    r->IdTypeTiersTrait = sortes_tiers::Clients;
    host.OnForm<TFrmARechTiers>([&](TFrmARechTiers &f) {
        save(f, u"party_search"_s);
        f.Close();
    });
    r->ShowModal();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

} // namespace
