// Customer payments on the seeded company: the state read from an invoice
// row, the amount rules, and the payment dialog opened by the routines of
// requests 0 and 11 as the request form runs them, down to the rows of TbFre
// and TbCae.

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/principal/company_opening_fixture.h"
#include "requests/payments/frm_modif_doc_x.h"
#include "requests/payments/payment_requests.h"
#include "requests/payments/payment_state.h"
#include "requests/request_routines.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRefus = u"Vérifier les dates et les montants indiqués.\rL'opération ne peut avoir lieu."_s;

TMontant M(const char *texte) { return *TMontant::Lire(QString::fromUtf8(texte)); }

TEST(PaymentStateTest, FlagsGiveTheState)
{
    const struct {
        const char *Total, *Partiel, *Attente;
        TEtatPaiement Etat;
    } cas[] = {
        {"N", "N", "N", TEtatPaiement::Impaye},
        {"", "", "", TEtatPaiement::Impaye},
        {"N", "Y", "N", TEtatPaiement::PartiellementPaye},
        {"Y", "N", "N", TEtatPaiement::Paye},
        {"N", "N", "Y", TEtatPaiement::EnAttente},
        {"Y", "N", "Y", TEtatPaiement::PaiementFournisseurValide},
    };
    for (const auto &c : cas)
        EXPECT_EQ(EtatPaiement(QString::fromUtf8(c.Total), QString::fromUtf8(c.Partiel), QString::fromUtf8(c.Attente)),
                  c.Etat)
            << c.Total << c.Partiel << c.Attente;
}

TEST(PaymentStateTest, AnAmountIsCheckedAgainstTheRestDue)
{
    const struct {
        const char *Reste, *Montant;
        TIssuePaiement Issue;
    } cas[] = {
        {"35,40", "35,41", TIssuePaiement::MontantTropGrand},
        {"35,40", "35,40", TIssuePaiement::Paye},
        {"35,40", "0,01", TIssuePaiement::PartiellementPaye},
        {"35,40", "0", TIssuePaiement::MontantNul},
        {"35,40", "-12", TIssuePaiement::MauvaisSigne},
        // A credit note is settled by negative amounts down to its rest.
        {"-50", "-20", TIssuePaiement::PartiellementPaye},
        {"-50", "-50", TIssuePaiement::Paye},
        {"-50", "-50,01", TIssuePaiement::MontantTropGrand},
        {"-50", "20", TIssuePaiement::MauvaisSigne},
        // Nothing left to pay.
        {"0", "1", TIssuePaiement::MontantTropGrand},
    };
    for (const auto &c : cas) {
        TFacturePaiement f;
        f.ResteDu = M(c.Reste);
        EXPECT_EQ(ControlerMontant(f, M(c.Montant)), c.Issue) << c.Reste << " / " << c.Montant;
    }
}

// Invoices of the customer 7 "L'Épicerie"; the request form's grid row of
// each, and the dialog worked through the modal seam.
class PaymentTest : public SeededCompanyTest {
protected:
    void Facture(int Id, const char *Total, const char *Paye = "NULL", const char *Reste = nullptr,
                 const char *Partiel = "N")
    {
        Exec(QString::fromUtf8("INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_Total_ttc, "
                               "TbDoc_Mtant_paye, TbDoc_Reste_du, TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, "
                               "TbDoc_PmtAttente_YN) VALUES (%1, 7, %2, %3, %4, 'N', '%5', 'N')")
                 .arg(Id)
                 .arg(QString::fromUtf8(Total), QString::fromUtf8(Paye), QString::fromUtf8(Reste ? Reste : Total),
                      QString::fromUtf8(Partiel)));
    }

    TDemandeEnCours Demande(TTypeDemande TypeDde, const QString &TypeSousDde, int IdDoc, const QString &ResteGrille)
    {
        TDemandeEnCours d;
        d.Principal = &principal;
        d.TypeDde = TypeDde;
        d.TypeDoc = sortes::Facture;
        d.IntgIdTbTiers = sortes_tiers::Clients;
        d.TypeSousDde = TypeSousDde;
        TLigneDemande l;
        l.IdTiers = 7;
        l.IdDoc = IdDoc;
        l.Date = u"02/03/2026"_s;
        l.NomTiers = u"L'Épicerie"_s;
        l.Montant = u"999,99"_s; // the dialog shows the row's own total
        l.DispA = ResteGrille;
        d.Lignes = {l};
        d.LigneChoisie = 0;
        d.Rafraichir = [this] { ++recherches; };
        return d;
    }

    // Runs request 0 on invoice Id; the script works the payment dialog.
    bool Payer(int Id, const QString &TypeSousDde, const std::function<void(TFrmModifDocX &)> &Script)
    {
        TDemandeEnCours d = Demande(demandes::Paiement, TypeSousDde, Id, u"1,00"_s);
        host.OnForm<TFrmModifDocX>(Script);
        return Handler([&] { Proc0Pmt(d); });
    }
    // Types Montant and presses "OK"; closes the dialog when it stays open.
    bool PayerMontant(int Id, const QString &Montant, const QString &TypeSousDde = u"CHQ"_s)
    {
        bool resteOuvert = false;
        Payer(Id, TypeSousDde, [&](TFrmModifDocX &f) {
            f.EdtInfoPmt->SetText(Montant);
            f.BtnPmtOk->click();
            resteOuvert = f.isVisible();
            f.Close();
        });
        return !resteOuvert;
    }

    // Flags total and partial, paid, rest due, payment information, date.
    QString Etat(int Id)
    {
        const QString w = u" FROM TbFre WHERE TbDoc_NmIdDoc = "_s + QString::number(Id);
        QStringList r;
        for (const char *c : {"TbDoc_PmtTotal_YN", "TbDoc_PmtPartiel_YN", "TbDoc_Mtant_paye", "TbDoc_Reste_du",
                              "TbDoc_Inf_reglt", "TbDoc_Date_modif"})
            r << Values(u"SELECT "_s + QString::fromUtf8(c) + w).value(0);
        return r.join(u'|');
    }
    QStringList Cheques(int Id)
    {
        return Values(u"SELECT CaeMontant FROM TbCae WHERE CaeIdDocPaye = "_s + QString::number(Id) +
                      u" ORDER BY CaeIdChq"_s);
    }
    QStringList Textes() const
    {
        QStringList t;
        for (const auto &d : host.Dialogs())
            t << d.Text;
        return t;
    }
    void SansProbleme() const { EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString(); }

    int recherches = 0;
};

TEST_F(PaymentTest, TwoChequesPayAnInvoiceInFull)
{
    Facture(42, "250");
    ASSERT_TRUE(Payer(42, u"CHQ"_s, [&](TFrmModifDocX &f) {
        EXPECT_EQ(f.Caption(), u"Modifications sur document."_s);
        EXPECT_EQ(f.BtnPmtIntegral->Caption(), u"Paiement intégral [Chèque]..."_s);
        EXPECT_EQ(f.sPageControl2->ActivePage(), f.SPmt);
        EXPECT_EQ(f.LblNmDoc->Caption(), u"42"_s);
        EXPECT_EQ(f.LblMontantInit->Caption(), u"250,00"_s);
        EXPECT_EQ(f.LblResteDu->Caption(), u"250,00"_s);
        EXPECT_EQ(f.EdtJourDu->Text(), u"02"_s);
        EXPECT_EQ(f.CbxAnDu->Text(), u"2026"_s);
        EXPECT_EQ(f.EdtIdMdPmt->Text(), u"1"_s);
        ui::TypeText(f.EdtInfoPmt, u"90"_s);
        f.BtnPmtOk->click();
        EXPECT_FALSE(f.isVisible());
    }));
    EXPECT_EQ(Textes(), QStringList{u"Paiement enregistré. Cette facture est partiellement payée.\r"_s});
    EXPECT_EQ(Etat(42), u"N|Y|90|160|1|02/03/2026"_s);
    EXPECT_EQ(Cheques(42), QStringList{u"90"_s});
    EXPECT_EQ(recherches, 1);
    // The cheque as the deposit slip reads it; the name's apostrophe whole.
    EXPECT_EQ(Values(u"SELECT CaeNomTiers FROM TbCae"_s), QStringList{u"L'Épicerie"_s});
    EXPECT_EQ(Values(u"SELECT CaeIdClient FROM TbCae"_s), QStringList{u"7"_s});
    EXPECT_EQ(Values(u"SELECT CaeDateStr FROM TbCae"_s), QStringList{u"20260302"_s});
    EXPECT_EQ(Values(u"SELECT CaeAnnee FROM TbCae"_s), QStringList{u"2026"_s});
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCae WHERE CaeDate = '2026-03-02' AND CaeDateRem = '2026-03-02'"_s),
              QStringList{u"1"_s});

    EXPECT_TRUE(PayerMontant(42, u"160"_s));
    EXPECT_EQ(Textes().last(), u"Paiement enregistré. Cette facture est payée.\r"_s);
    EXPECT_EQ(Etat(42), u"Y|N|250|0|1|02/03/2026"_s);
    EXPECT_EQ(Cheques(42), (QStringList{u"90"_s, u"160"_s}));
    EXPECT_EQ(recherches, 2);
    SansProbleme();
}

TEST_F(PaymentTest, RefusedInputWritesNothingAndKeepsTheDialogOpen)
{
    Facture(42, "35.40");
    const struct {
        const char *Jour, *Montant, *Message;
    } cas[] = {
        {"02", "35,41", "Le montant indiqué doit être inférieur au montant restant à payer.\r"},
        {"02", "0", "Indiquer un montant différent de 0 pour le paiement.\r"},
        {"02", "-12", "Indiquer un montant positif pour le paiement."},
        {"02", " ", "Indiquer un montant pour le paiement.\rOu cliquer sur Paiement intégral."},
        {"02", "12a", "Vérifier les dates et les montants indiqués.\rL'opération ne peut avoir lieu."},
        // 31 February: the date's message, then the payment's.
        {"31", "10", "Merci de renseigner une date valide (date de paiement).\r"},
    };
    for (const auto &c : cas) {
        const size_t avant = host.Dialogs().size();
        bool ouvert = false;
        QString garde;
        Payer(42, u"CHQ"_s, [&](TFrmModifDocX &f) {
            f.EdtJourDu->SetText(QString::fromUtf8(c.Jour));
            f.CbxMoisDu->SetItemIndex(1);
            f.EdtInfoPmt->SetText(QString::fromUtf8(c.Montant));
            f.sSpeedButton2->click();
            ouvert = f.isVisible();
            garde = f.EdtInfoPmt->Text();
            f.Close();
        });
        EXPECT_TRUE(ouvert) << c.Montant;
        EXPECT_EQ(garde, QString::fromUtf8(c.Montant));
        ASSERT_GT(host.Dialogs().size(), avant) << c.Montant;
        EXPECT_EQ(host.Dialogs()[avant].Text, QString::fromUtf8(c.Message));
        EXPECT_EQ(Etat(42), u"N|N|<NULL>|35,4|<NULL>|<NULL>"_s) << c.Montant;
    }
    EXPECT_EQ(Textes().last(), kRefus);
    EXPECT_TRUE(Cheques(42).isEmpty());

    EXPECT_TRUE(PayerMontant(42, u"35,40"_s));
    EXPECT_EQ(Etat(42), u"Y|N|35,4|0|1|02/03/2026"_s);
    SansProbleme();
}

TEST_F(PaymentTest, CentsAddUpExactly)
{
    Facture(42, "0.30");
    EXPECT_TRUE(PayerMontant(42, u"0,10"_s));
    EXPECT_EQ(Etat(42), u"N|Y|0,1|0,2|1|02/03/2026"_s);
    EXPECT_TRUE(PayerMontant(42, u"0,20"_s));
    EXPECT_EQ(Textes().last(), u"Paiement enregistré. Cette facture est payée.\r"_s);
    EXPECT_EQ(Etat(42), u"Y|N|0,3|0|1|02/03/2026"_s);
    SansProbleme();
}

TEST_F(PaymentTest, AFullPaymentByOtherMeansQueuesNoCheque)
{
    Exec(u"DELETE FROM TbModPmt"_s);
    Facture(42, "250", "90", "160", "Y");
    host.Answer(ui::mrYes);
    ASSERT_TRUE(Payer(42, u"HCHQ"_s, [&](TFrmModifDocX &f) {
        EXPECT_EQ(f.BtnPmtIntegral->Caption(), u"Paiement intégral ..."_s);
        EXPECT_EQ(f.LblResteDu->Caption(), u"160,00"_s);
        f.BtnPmtIntegral->click();
    }));
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Client: L'Épicerie.\rFacture N° : 42 - Date: 02/03/2026 - Montant: 250,00.\r"
                                      u"Enregistrer le paiement intégral de cette facture ?"_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Paiement enregistré.\r"_s);
    EXPECT_EQ(Etat(42), u"Y|N|250|0|NR|02/03/2026"_s);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCae"_s), QStringList{u"0"_s});
    SansProbleme();
}

TEST_F(PaymentTest, AFullChequePaymentQueuesTheRestDue)
{
    Facture(42, "250", "90", "160", "Y");
    host.Answer(ui::mrYes);
    ASSERT_TRUE(Payer(42, u"CHQ"_s, [&](TFrmModifDocX &f) { f.BtnPmtIntegral->click(); }));
    EXPECT_EQ(Etat(42), u"Y|N|250|0|1|02/03/2026"_s);
    EXPECT_EQ(Cheques(42), QStringList{u"160"_s});
    SansProbleme();
}

TEST_F(PaymentTest, CancellingRemovesEveryChequeOfTheInvoice)
{
    Facture(42, "250");
    Facture(43, "80");
    ASSERT_TRUE(PayerMontant(42, u"90"_s));
    ASSERT_TRUE(PayerMontant(42, u"100"_s));
    ASSERT_TRUE(PayerMontant(43, u"80"_s));
    ASSERT_EQ(Cheques(42).size(), 2);

    TDemandeEnCours d = Demande(demandes::AnnulationPaiement, {}, 42, u"60,00"_s);
    host.Answer(ui::mrYes);
    host.OnForm<TFrmModifDocX>([&](TFrmModifDocX &f) {
        EXPECT_EQ(f.sPageControl2->ActivePage(), f.SAnnulPmt);
        f.sSpeedButton2->click();
        EXPECT_FALSE(f.isVisible());
    });
    const int avant = recherches;
    ASSERT_TRUE(Handler([&] { Proc11AnnulPmt(d); }));
    EXPECT_EQ(host.Dialogs().back().Text, u"Paiement annulé.\r"_s);
    EXPECT_TRUE(host.Dialogs()[host.Dialogs().size() - 2].Text.endsWith(
        u"Voulez-vous supprimer tous les paiements liés à cette facture ?"_s));
    EXPECT_EQ(Etat(42), u"N|N|<NULL>|250|<NULL>|<NULL>"_s);
    EXPECT_TRUE(Cheques(42).isEmpty());
    EXPECT_EQ(Cheques(43), QStringList{u"80"_s});
    EXPECT_EQ(recherches, avant + 1);
    SansProbleme();
}

TEST_F(PaymentTest, AFailedChequeLeavesTheInvoiceUnpaid)
{
    Facture(42, "250");
    Exec(u"DROP TABLE TbCae"_s);
    EXPECT_FALSE(PayerMontant(42, u"90"_s));
    ASSERT_GE(Textes().size(), 2);
    EXPECT_TRUE(Textes()[0].startsWith(u"Erreur dans ExeSql ppal: "_s)) << Textes()[0].toStdString();
    EXPECT_EQ(Textes().last(), kRefus);
    EXPECT_EQ(Etat(42), u"N|N|<NULL>|250|<NULL>|<NULL>"_s);
    SansProbleme();
}

TEST_F(PaymentTest, ARowChangedSinceTheDialogOpenedIsRefused)
{
    Facture(42, "250");
    bool ouvert = false;
    Payer(42, u"CHQ"_s, [&](TFrmModifDocX &f) {
        // Paid meanwhile from another window.
        Exec(u"UPDATE TbFre SET TbDoc_PmtTotal_YN = 'Y', TbDoc_Reste_du = 0, TbDoc_Mtant_paye = 250"_s);
        f.EdtInfoPmt->SetText(u"90"_s);
        f.BtnPmtOk->click();
        ouvert = f.isVisible();
        f.Close();
    });
    EXPECT_TRUE(ouvert);
    EXPECT_EQ(Textes(), QStringList{kRefus});
    EXPECT_EQ(Etat(42), u"Y|N|250|0|<NULL>|<NULL>"_s);
    EXPECT_TRUE(Cheques(42).isEmpty());
    SansProbleme();
}

TEST_F(PaymentTest, AnArchiveWritesNothing)
{
    Facture(42, "250");
    principal.ConsultArchiveYN = u"Y"_s;
    EXPECT_FALSE(PayerMontant(42, u"90"_s));
    ASSERT_EQ(Textes().size(), 1);
    EXPECT_TRUE(Textes()[0].startsWith(u"[Attention: La consultation d'archives est activée...]"_s));
    EXPECT_EQ(Etat(42), u"N|N|<NULL>|250|<NULL>|<NULL>"_s);
    SansProbleme();
}

TEST_F(PaymentTest, WithoutAChosenRowNothingOpens)
{
    TDemandeEnCours d = Demande(demandes::AnnulationPaiement, {}, 42, {});
    d.LigneChoisie = -1;
    EXPECT_TRUE(Handler([&] { Proc11AnnulPmt(d); }));
    EXPECT_EQ(Textes(), QStringList{u"données manquantes"_s});
    d.TypeDde = demandes::Paiement;
    EXPECT_FALSE(Handler([&] { Proc0Pmt(d); }));
    EXPECT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Forms().isEmpty());
}

TEST_F(PaymentTest, TheAmountEditIsFormattedOnLeaving)
{
    Facture(42, "250");
    Payer(42, u"CHQ"_s, [&](TFrmModifDocX &f) {
        f.EdtInfoPmt->SetText(u"12,5"_s);
        EXPECT_TRUE(ui::RunHandler([&] { f.EdtInfoPmtExit(); }));
        EXPECT_EQ(f.EdtInfoPmt->Text(), u"12,50"_s);
        // The half cent goes up, as the payment then reads it.
        f.EdtInfoPmt->SetText(u"2,675"_s);
        EXPECT_TRUE(ui::RunHandler([&] { f.EdtInfoPmtExit(); }));
        EXPECT_EQ(f.EdtInfoPmt->Text(), u"2,68"_s);
        f.EdtInfoPmt->SetText(u"1%"_s);
        EXPECT_FALSE(ui::RunHandler([&] { f.EdtInfoPmtExit(); }));
        EXPECT_EQ(f.EdtInfoPmt->Color(), QColor(Qt::red));
        f.Close();
    });
    EXPECT_EQ(Textes(), QStringList{u"La valeur indiquée est incorrecte."_s});
}

// A typed amount of more decimals taken by "OK" before its field was left
// is the amount the field then shows: 2,67499999 pays 2,67, no more.
TEST_F(PaymentTest, OkTakesTheAmountTheFieldShows)
{
    Facture(42, "2.67");
    QString vu;
    ASSERT_TRUE(Payer(42, u"CHQ"_s, [&](TFrmModifDocX &f) {
        ui::TypeText(f.EdtInfoPmt, u"2,67499999"_s);
        f.BtnPmtOk->click();
        EXPECT_FALSE(f.isVisible());
        vu = f.EdtInfoPmt->Text();
        EXPECT_TRUE(ui::RunHandler([&] { f.EdtInfoPmtExit(); }));
        EXPECT_EQ(f.EdtInfoPmt->Text(), u"2,67"_s);
    }));
    EXPECT_EQ(vu, u"2,67499999"_s);
    EXPECT_EQ(Textes(), QStringList{u"Paiement enregistré. Cette facture est payée.\r"_s});
    EXPECT_EQ(Etat(42), u"Y|N|2,67|0|1|02/03/2026"_s);
    EXPECT_EQ(Cheques(42), QStringList{u"2,67"_s});
    SansProbleme();
}

// An amount typed with trailing zeros, or many decimals, is the same number
// as its short text: shown, compared and paid alike, to the cent on its own
// digits.
TEST_F(PaymentTest, AnAmountOfManyDecimalsPaysAsItsShortText)
{
    const struct {
        const char *Total;
        QString Tape, Montre, Etat, Message;
    } cas[] = {
        {"100", u"6,935"_s, u"6,94"_s, u"N|Y|6,94|93,06|1|02/03/2026"_s,
         u"Paiement enregistré. Cette facture est partiellement payée.\r"_s},
        {"100", u"6,9350000000"_s, u"6,94"_s, u"N|Y|6,94|93,06|1|02/03/2026"_s,
         u"Paiement enregistré. Cette facture est partiellement payée.\r"_s},
        {"1.07", u"1,065000000000"_s, u"1,07"_s, u"Y|N|1,07|0|1|02/03/2026"_s,
         u"Paiement enregistré. Cette facture est payée.\r"_s},
        {"1.07", u"1,06499999999"_s, u"1,06"_s, u"N|Y|1,06|0,01|1|02/03/2026"_s,
         u"Paiement enregistré. Cette facture est partiellement payée.\r"_s},
        {"2.67", u"2,6750000000"_s, u"2,68"_s, u"N|N|<NULL>|2,67|<NULL>|<NULL>"_s,
         u"Le montant indiqué doit être inférieur au montant restant à payer.\r"_s},
        {"2.67", u"2,6749999999999"_s, u"2,67"_s, u"Y|N|2,67|0|1|02/03/2026"_s,
         u"Paiement enregistré. Cette facture est payée.\r"_s},
    };
    int id = 40;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Tape.toStdString());
        Facture(++id, c.Total);
        const qsizetype avant = Textes().size();
        QString montre;
        Payer(id, u"CHQ"_s, [&](TFrmModifDocX &f) {
            ui::TypeText(f.EdtInfoPmt, c.Tape);
            EXPECT_TRUE(ui::RunHandler([&] { f.EdtInfoPmtExit(); }));
            montre = f.EdtInfoPmt->Text();
            f.BtnPmtOk->click();
            f.Close();
        });
        EXPECT_EQ(montre, c.Montre);
        EXPECT_EQ(Textes().mid(avant), QStringList{c.Message});
        EXPECT_EQ(Etat(id), c.Etat);
    }
    SansProbleme();
}

// Not a check: with QUIVANE_SHOTS set to a folder, writes the dialog on its
// payment page and on its cancellation page.
TEST_F(PaymentTest, Pictures)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    Facture(42, "1250.50", "90", "1160.50", "Y");
    for (const char *page : {"payment", "cancellation"}) {
        TDemandeEnCours d = Demande(page[0] == 'p' ? demandes::Paiement : demandes::AnnulationPaiement, u"CHQ"_s, 42, u"1 160,50"_s);
        host.OnForm<TFrmModifDocX>([&](TFrmModifDocX &f) {
            QCoreApplication::processEvents();
            const QPixmap shot = f.grab();
            EXPECT_FALSE(shot.isNull());
            if (!folder.isEmpty())
                shot.save(folder + u"/requests_payment_"_s + QString::fromUtf8(page) + u".png"_s);
            f.Close();
        });
        EXPECT_TRUE(Handler([&] { page[0] == 'p' ? Proc0Pmt(d) : Proc11AnnulPmt(d); }));
    }
    SansProbleme();
}

} // namespace
