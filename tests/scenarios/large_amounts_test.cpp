// Amounts of ten million to a thousand million, negative ones among them,
// typed in the line dialog on either basis: the stored line, the invoice,
// its statistics row and the printed page hold each figure whole.

#include "app/principal/registry_store.h"
#include "documents/line/frm_sai_ligne.h"
#include "platform/ui/text_controls.h"
#include "scenarios/scenario_company.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs a table of cases through one test, each case giving the typed text and the figures expected
// from it. For each row the test sets the unit price decimals, creates an invoice through the
// editor and line dialog, then reads the result back from the editor's totals, the database and
// the reprinted page. Expected figures are formatted text, so stored values go through the same
// rounding helper before being compared. Each row's invoice must be read before the next is
// created, because it is found as the latest one.
struct Cas {
    bool Ttc;
    int Decimales; // of unit prices
    QString Qte, Pu;
    QString QteVue, PuVu;  // as stored and printed
    // The trailing underscore keeps the total with VAT apart from the Ttc flag, which tells
    // whether the price is typed with VAT included.
    QString Ht, Tva, Ttc_; // the line's and the invoice's, at 20 %
};

// Third row: -32487 x 7434,48 = -241 523 951,76 net; VAT at 20 % is -48 304 790,352, kept as -48
// 304 790,35. Fifth row starts with VAT included: 100 x 1234567,1234 = 123 456 712,34, which
// divided by 1,2 gives 102 880 593,62 net.
const Cas kCas[] = {
    {false, 2, u"12345678,91"_s, u"1"_s, u"12 345 678,91"_s, u"1,00"_s, u"12 345 678,91"_s, u"2 469 135,78"_s,
     u"14 814 814,69"_s},
    {false, 3, u"1000"_s, u"1234567,891"_s, u"1 000,00"_s, u"1 234 567,891"_s, u"1 234 567 891,00"_s,
     u"246 913 578,20"_s, u"1 481 481 469,20"_s},
    {false, 2, u"-32487"_s, u"7434,48"_s, u"-32 487,00"_s, u"7 434,48"_s, u"-241 523 951,76"_s,
     u"-48 304 790,35"_s, u"-289 828 742,11"_s},
    {false, 4, u"-1000"_s, u"12345,6789"_s, u"-1 000,00"_s, u"12 345,6789"_s, u"-12 345 678,90"_s,
     u"-2 469 135,78"_s, u"-14 814 814,68"_s},
    {true, 4, u"100"_s, u"1234567,1234"_s, u"100,00"_s, u"1 234 567,1234"_s, u"102 880 593,62"_s,
     u"20 576 118,72"_s, u"123 456 712,34"_s},
    {true, 2, u"-1000"_s, u"1234567,89"_s, u"-1 000,00"_s, u"1 234 567,89"_s, u"-1 028 806 575,00"_s,
     u"-205 761 315,00"_s, u"-1 234 567 890,00"_s},
};

class LargeAmountsScenario : public ScenarioCompanyTest {
protected:
    void SetUp() override
    {
        ScenarioCompanyTest::SetUp();
        SerieTvaSansChangement(u"TbTva002"_s);
        // The name must match the one Facturer passes to the editor.
        Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_CP, TbDCF_Ville, TbDCF_Visible) "
             u"VALUES (905, 'Boulangerie Martin', '75011', 'Paris', 'Y')"_s);
    }

    // Joining the figures lets one comparison cover several and show them all on failure.
    static std::string Liste(const QStringList &L) { return L.join(u" | "_s).toStdString(); }
    // A stored number shown with Decimales decimals.
    static QString Chiffre(const QString &Texte, int Decimales = 2)
    {
        // Text that cannot be rounded comes back behind a question mark, so the comparison fails
        // and still shows what was stored.
        return ArrondiTexte(Texte, Decimales).value_or(u"?"_s + Texte);
    }
    // A field typed as a user types it, then left.
    static void Taper(ui::Edit *e, const QString &Texte)
    {
        e->setFocus();
        // Selecting the old content makes the typed text replace it.
        e->selectAll();
        ui::TypeText(e, Texte);
        ui::RunHandler(e->OnExit);
    }

    // An invoice of one line typed in the line dialog at 20 %.
    void Facturer(const Cas &C)
    {
        FactureEditeur(u"Boulangerie Martin"_s, C.Ttc, [&](TListFact &f) {
            // The dialog's handler is registered before the click on BtnAjoutLigne that brings the
            // dialog up.
            host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                d.EdtEcrLgDesignation->SetText(u"Ouvrage d'art"_s);
                // The rate is found by its attached code 1, not by its position; the search skips
                // entry 0.
                for (int i = 1; i < d.CbxTxTvaS->Count(); ++i)
                    if (d.CbxTxTvaS->Object(i) == 1)
                        d.CbxTxTvaS->SetItemIndex(i);
                d.CbxTxTvaSChange();
                Taper(d.EdtQte, C.Qte);
                Taper(C.Ttc ? d.EdtPrxUnitTTC : d.EdtPU, C.Pu);
                d.BtnValidB->click();
            });
            f.BtnAjoutLigne->click();
            EXPECT_EQ(Liste({f.NextGrid2->Cell(2, 0), f.NextGrid2->Cell(3, 0), f.LblTotTtc->Caption()}),
                      Liste({C.Ht, C.Tva, C.Ttc_}));
        });
    }
};

TEST_F(LargeAmountsScenario, TheLineDialogStoresAndPrintsLargeAmountsWhole)
{
    clock.Now = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
    for (const Cas &c : kCas) {
        SCOPED_TRACE(((c.Ttc ? u"TTC "_s : u"HT "_s) + c.Qte + u" x "_s + c.Pu).toStdString());
        // Written before the invoice is made, since the number of decimals changes from row to
        // row.
        EcritRegistreDoss(u"Doss_ArrondisVirgulePU"_s, QString::number(c.Decimales));
        Facturer(c);
        const QString id = DerniereFacture();
        const QString ligne = u" FROM TbLgFr WHERE TbLg_Position_TypLgn = 'P' AND TbLg_NmIdDoc = "_s + id;
        const auto stocke = [&](const QString &Colonne) { return Values(u"SELECT "_s + Colonne + ligne).value(0); };
        // The price keeps the row's own decimals: at two, 12 345,6789 would become 12 345,68 and a
        // lost digit would go unnoticed.
        EXPECT_EQ(Liste({Chiffre(stocke(u"TbLg_Qte"_s)),
                         Chiffre(stocke(c.Ttc ? u"TbLg_PU_TTC"_s : u"TbLg_PU_HT"_s), c.Decimales),
                         Chiffre(stocke(u"TbLg_Total_HT"_s))}),
                  Liste({c.QteVue, c.PuVu, c.Ht}));
        if (c.Ttc) {
            EXPECT_EQ(Chiffre(stocke(u"TbLg_Total_TTC"_s)), c.Ttc_);
        }
        const QString doc = u" FROM TbFre WHERE TbDoc_NmIdDoc = "_s + id;
        EXPECT_EQ(Liste({Chiffre(Values(u"SELECT TbDoc_Total_Ht"_s + doc).value(0)),
                         Chiffre(Values(u"SELECT TbDoc_Total_Tva"_s + doc).value(0)),
                         Chiffre(Values(u"SELECT TbDoc_Total_ttc"_s + doc).value(0))}),
                  Liste({c.Ht, c.Tva, c.Ttc_}));
        const QString stat = u" FROM TbTvaVteRepart WHERE TbDoc_RefInt = '"_s + id + u"'"_s;
        EXPECT_EQ(Liste({Chiffre(Values(u"SELECT TbDoc_Total_Ht"_s + stat).value(0)),
                         Chiffre(Values(u"SELECT TbDoc_Total_Tva"_s + stat).value(0))}),
                  Liste({c.Ht, c.Tva}));
        const QString page = Reimprimer(id);
        // The searches use the tightened text, while a failure prints the page as it came.
        const QString texte = Resserre(page);
        // The page's layout prints unit prices with two decimals.
        for (const QString &attendu :
             {c.QteVue, Chiffre(c.PuVu), c.Ttc ? c.Ttc_ : c.Ht, u"20,00 "_s + c.Ht + u" "_s + c.Tva, c.Ttc_})
            EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << page.toStdString();
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

} // namespace
