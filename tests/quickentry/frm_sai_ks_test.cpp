/*
 * Works the quick entry form the way a user would and checks what reaches the grid, the captions,
 * the tables and the print request. Each test passes a script to Ouvrir, which hands it to the
 * host and then opens the form through TFormOpeners. Inside the script, small helpers type cells,
 * rows and a customer, and press the print button. Dialogs are read back from the host, and print
 * requests collect in a vector in place of a real print. Database rows, registry values and the
 * clock have to be set before Ouvrir when the form is to open with them.
 */
#include <QTest>

#include "app/core/form_openers.h"
#include "app/principal/registry_store.h"
#include "quickentry/entry_form/frm_sai_ks.h"
#include "quickentry/frm_xx_sai.h"
#include "quickentry/openers.h"
#include "tests/quickentry/quick_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace saisierapide;

namespace {

class QuickFormTest : public QuickEntryTest {
protected:
    void SetUp() override
    {
        QuickEntryTest::SetUp();
        RegisterQuickentryForms();
        // The print engine, faked: the requests it receives.
        TFormOpeners::Instance().Register(formes::MoteurImpression, [this](TPrincipal &, const TFormRequest &R) {
            Impressions.push_back(R);
            return 1;
        });
    }
    void TearDown() override
    {
        // TFormOpeners is a shared instance that outlives the test, and the faked handler captures
        // this fixture. Leaving it registered would let a later test call into a destroyed object.
        TFormOpeners::Instance().Unregister(formes::MoteurImpression);
        TFormOpeners::Instance().Unregister(saisierapide::Forme);
        QuickEntryTest::TearDown();
    }

    // Opens the quick entry as the main window's commands do; the script
    // works it and it is closed afterwards if still open.
    void Ouvrir(const std::function<void(TFrmSaiKs &)> &Script)
    {
        // The script is handed over before Open, which brings up the form. Script is captured by
        // reference, so it has to run before Ouvrir returns. Close is skipped when the form is
        // already gone, as after a successful print.
        host.OnForm<TFrmSaiKs>([&](TFrmSaiKs &f) {
            Script(f);
            if (f.isVisible())
                f.Close();
        });
        TFormOpeners::Instance().Open(principal, saisierapide::Forme,
                                      {{u"IdTypeDocTrait"_s, u"1"_s}, {u"EdtTypeAction"_s, u"C"_s},
                                       {u"IdTypeTiers"_s, u"1"_s}});
    }

    // Depuis is an index into the recorded dialogs: a test notes the count before an action and
    // passes it here to read only the texts that action caused.
    QStringList Textes(size_t Depuis = 0) const
    {
        QStringList t;
        for (size_t i = Depuis; i < host.Dialogs().size(); ++i)
            t << host.Dialogs()[i].Text;
        return t;
    }

    // Pending events are processed after the validation, so that work posted for later is done
    // before a test reads the cells.
    static void Valider(TFrmSaiKs &f, int Colonne, int Ligne, const QString &Texte)
    {
        f.cxGrid1->ValidateCell(Colonne, Ligne, Texte);
        QCoreApplication::processEvents();
    }

    // Types the customer's address by hand without picking a stored customer, which is why the
    // printed invoice carries customer id 0.
    static void Client(TFrmSaiKs &f)
    {
        f.FrmXXSai->EdtListARapNom->SetText(u"Boulangerie Martin"_s);
        f.FrmXXSai->EdtRapCP->SetText(u"75011"_s);
        f.FrmXXSai->EdtRapVille->SetText(u"Paris"_s);
        f.FrmXXSai->BtnValiderClick();
    }

    // A product line typed in row r at 20 %.
    static void Ligne(TFrmSaiKs &f, int r, const QString &Designation, const QString &Qte, const QString &Pu)
    {
        Valider(f, ColDesignation, r, Designation);
        Valider(f, ColPuHt, r, Pu);
        Valider(f, ColQte, r, Qte);
        // The rate comes last because it completes the row: with designation, price and quantity
        // already there, the line becomes type P and enters the totals.
        Valider(f, ColCbxTva, r, u"Taux 20 %"_s);
    }

    static void Imprimer(TFrmSaiKs &f)
    {
        f.BtnImprimer->click();
        QCoreApplication::processEvents();
    }

    // Filled by the faked print engine in order of arrival; it starts empty because each test gets
    // its own fixture object.
    std::vector<TFormRequest> Impressions;
};

TEST_F(QuickFormTest, OpensWithTheNumberTitleAndDueDateOfTheCompany)
{
    Exec(u"UPDATE TbDoss SET TbDoss_IdDmrDoc1 = 250 WHERE TbDoss_IdDoss = '1'"_s);
    EcritRegistreDoss(u"Doss_AvantId1B"_s, u"F-"_s);
    clock.Now = QDateTime(QDate(2026, 1, 31), QTime(9, 0));
    Ouvrir([&](TFrmSaiKs &f) {
        EXPECT_EQ(f.Caption(), u"Création d'une facture."_s);
        EXPECT_EQ(f.IdRefCrDoc->Caption(), u"250"_s);
        EXPECT_EQ(f.LblRefExterne->Caption(), u"F-00250"_s);
        EXPECT_EQ(f.EdtJour->Text(), u"31"_s);
        EXPECT_EQ(f.cxGrid1->RowCount(), 500);
        // The years start one before the clock's 2026.
        EXPECT_EQ(f.CbxAn->Count(), 12);
        EXPECT_EQ(f.CbxAn->Item(0), u"2025"_s);
        f.BtnJour->click();
        f.CbxEchJours->SetItemIndex(f.CbxEchJours->findText(u"30 Jours"_s));
        // The change handler is called by hand after the index is set; it turns 31 January plus 30
        // days into 02/03/2026 and fills the due day with two digits.
        f.CbxEchJoursChange();
        EXPECT_EQ(f.LblEquivDateEchJours->Caption(), u"02/03/2026"_s);
        EXPECT_EQ(f.EdtJourEch->Text(), u"02"_s);
        EXPECT_TRUE(f.BtnImprimer->isVisibleTo(&f));
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(QuickFormTest, LineComputationAndItsRemarks)
{
    Ouvrir([&](TFrmSaiKs &f) {
        Valider(f, ColDesignation, 0, u"Pain"_s);
        Valider(f, ColRemise, 0, u"10"_s);
        // The remark names one missing entry at a time: price first, then quantity, then VAT. A
        // discount alone asks for the price.
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), u"Saisir PU HT"_s);
        Valider(f, ColPuHt, 0, u"10,00"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), u"Saisir Quantité"_s);
        Valider(f, ColQte, 0, u"2,5"_s);
        // The total appears before a VAT rate is chosen: 2,5 x 10,00 less 10 %. The rate then
        // brings the total with tax to 22,50 x 1,20 = 27,00.
        EXPECT_EQ(f.cxGrid1->Cell(ColTotalHt, 0), u"22,50"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), u"Choisir Tva"_s);
        Valider(f, ColCbxTva, 0, u"Taux 20 %"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, 0), u"P"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), QString());
        EXPECT_EQ(f.LblTotTtc->Caption(), u"27,00"_s);
        // A value that is no number: the column's message, the text kept.
        Valider(f, ColQte, 0, u"2,,5"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColQte, 0), u"2,,5"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), u"Erreur Quantité"_s);
        EXPECT_TRUE(Textes().contains(u"Quantité - Revoir la saisie."_s));
        // Emptying the quantity undoes the line.
        Valider(f, ColQte, 0, QString());
        EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, 0), QString());
        EXPECT_EQ(f.cxGrid1->Cell(ColPuHt, 0), QString());
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 0), u"Pain"_s);
        EXPECT_EQ(f.LblTotTtc->Caption(), u"0,00"_s);
        // A style on a product row is refused.
        Ligne(f, 1, u"Farine"_s, u"1"_s, u"2,00"_s);
        Valider(f, ColIdStyle, 1, u"Titre"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, 1), u"P"_s);
    });
}

TEST_F(QuickFormTest, ThirteenthKeypadDigitPlacesTheScannedProduct)
{
    Produit(4, u"Baguette"_s, u"2001234567893"_s);
    Ouvrir([&](TFrmSaiKs &f) {
        const QString code = u"2001234567893"_s;
        // The character codes of the digits 0 to 9 equal Qt's key codes, so each character can be
        // cast to a key.
        for (int i = 0; i < 12; ++i)
            QTest::keyRelease(f.cxGrid1, static_cast<Qt::Key>(code.at(i).unicode()), Qt::KeypadModifier);
        EXPECT_EQ(f.DernLigne_UtilsId(), 0);
        QTest::keyRelease(f.cxGrid1, static_cast<Qt::Key>(code.at(12).unicode()), Qt::KeypadModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 0), u"Baguette"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColSerie, 0), u"1"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColQte, 0), u"1,00"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTotalHt, 0), u"10,00"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, 0), u"P"_s);
        EXPECT_EQ(f.cxGrid1->RowCount(), 490);
        // The collector is emptied after a scan. Otherwise the next digit would slide the window
        // and look up a code made of the last twelve digits plus the new one.
        EXPECT_TRUE(f.Div_Str_Frm_Kup.Chiffres().isEmpty());
    });
}

TEST_F(QuickFormTest, RowLimitAndDateWindowOfThePrintButton)
{
    Ouvrir([&](TFrmSaiKs &f) {
        // Index 479 is the 480th row, the first that printing refuses here; index 478 further down
        // gets past this check.
        Valider(f, ColDesignation, 479, u"Texte"_s);
        const size_t avant = host.Dialogs().size();
        Imprimer(f);
        EXPECT_EQ(Textes(avant),
                  QStringList{u"Ne pas utiliser les 10 dernières lignes de la grille.\rSupprimez des lignes."_s});
        Valider(f, ColDesignation, 479, QString());
        f.cxGrid1->SetCell(ColDesignation, 479, QString());
        Valider(f, ColDesignation, 478, u"Texte"_s);
        Imprimer(f);
        // The first attempt added exactly one dialog, as checked above, so avant + 1 starts at the
        // texts of the second attempt.
        EXPECT_FALSE(Textes(avant + 1).contains(
            u"Ne pas utiliser les 10 dernières lignes de la grille.\rSupprimez des lignes."_s));
    });
    Ouvrir([&](TFrmSaiKs &f) {
        Client(f);
        const QDate loin = clock.Now.date().addDays(61);
        f.EdtJour->SetText(AddLeadingZerosDt(QString::number(loin.day())));
        f.CbxMois->SetItemIndex(loin.month() - 1);
        f.CbxAn->SetItemIndex(f.CbxAn->findText(QString::number(loin.year())));
        f.BtnDate->click();
        // The due date is set equal to the invoice date, so that it does not fall before it.
        f.EdtJourEch->SetText(f.EdtJour->Text());
        f.CbxMoisEch->SetItemIndex(f.CbxMois->ItemIndex());
        f.CbxAnEch->SetItemIndex(f.CbxAn->ItemIndex());
        // The date, 61 days ahead of the test clock, is refused four times with the same message.
        // The fifth attempt gets past it and stops at the next check, since the grid has no line.
        // Each attempt must raise exactly one dialog, which also makes reading element 0 valid.
        for (int i = 0; i < 5; ++i) {
            const size_t avant = host.Dialogs().size();
            Imprimer(f);
            ASSERT_EQ(Textes(avant).size(), 1) << i;
            EXPECT_EQ(Textes(avant)[0].startsWith(u"La date [ "_s), i < 4) << i;
        }
        EXPECT_TRUE(Textes().last().startsWith(u"Un document doit obligatoirement contenir une ligne."_s));
    });
}

TEST_F(QuickFormTest, PrintWritesTheInvoicePrintsItAndCloses)
{
    Ouvrir([&](TFrmSaiKs &f) {
        Client(f);
        Ligne(f, 0, u"Baguette"_s, u"3"_s, u"1,10"_s);
        Ligne(f, 1, u"Farine d'épeautre"_s, u"2"_s, u"4,00"_s);
        Valider(f, ColDesignation, 2, u"Livraison le matin"_s);
        Valider(f, ColIdStyle, 2, u"Commentaire"_s);
        Imprimer(f);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Compte(u"TbFre"_s), 1);
    EXPECT_EQ(Values(u"SELECT TbLg_Designation FROM TbLgFr ORDER BY TbLg_NmIdLgDoc"_s),
              (QStringList{u"Baguette"_s, u"Farine d'épeautre"_s, u"Livraison le matin"_s}));
    // 3 x 1,10 plus 2 x 4,00 is 11,30, and 20 % VAT makes 13,56. The comment row is stored as a
    // line but adds nothing.
    EXPECT_EQ(Values(u"SELECT TbDoc_Total_ttc FROM TbFre"_s), QStringList{u"13,56"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_NmIdCltFeur FROM TbFre"_s), QStringList{u"0"_s});
    ASSERT_EQ(Impressions.size(), 1u);
    // The print request carries the id of the invoice just written, so the write has to come
    // before the request.
    EXPECT_EQ(Impressions[0].value(u"LstFr"_s), Values(u"SELECT TbDoc_NmIdDoc FROM TbFre"_s).value(0));
    EXPECT_EQ(Impressions[0].value(u"TypIdDoc"_s), u"1"_s);
}

TEST_F(QuickFormTest, ArchiveConsultationHidesThePrintButton)
{
    // Set before opening, because the button's visibility is checked as soon as the script starts.
    principal.ConsultArchiveYN = u"Y"_s;
    Ouvrir([&](TFrmSaiKs &f) {
        EXPECT_FALSE(f.BtnImprimer->isVisibleTo(&f));
        Client(f);
        Ligne(f, 0, u"Baguette"_s, u"3"_s, u"1,10"_s);
        // Calls the handler directly, which shows that hiding the button is not the only barrier:
        // the click itself writes no invoice and sends no print request.
        f.BtnImprimerClick();
    });
    EXPECT_EQ(Compte(u"TbFre"_s), 0);
    EXPECT_TRUE(Impressions.empty());
}

// Not a check: with QUIVANE_SHOTS naming a folder, the form with three
// lines and a customer is saved there.
TEST_F(QuickFormTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    Ouvrir([&](TFrmSaiKs &f) {
        Client(f);
        Ligne(f, 0, u"Baguette tradition"_s, u"3"_s, u"1,10"_s);
        Ligne(f, 1, u"Farine d'épeautre 1 kg"_s, u"2"_s, u"4,00"_s);
        Ligne(f, 2, u"Croissant pur beurre"_s, u"12"_s, u"0,95"_s);
        f.resize(1180, 760);
        QCoreApplication::processEvents();
        f.grab().save(folder + u"/quick_entry.png"_s);
        f.FrmXXSai->show();
        QCoreApplication::processEvents();
        f.FrmXXSai->grab().save(folder + u"/quick_entry_addresses.png"_s);
        // The address form is hidden again here because Ouvrir closes only the main form.
        f.FrmXXSai->hide();
    });
}

} // namespace
