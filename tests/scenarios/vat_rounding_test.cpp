// The VAT of a rate on a tie, and a line amount on a half cent, typed in the
// document editor and in the quick entry: the screen, the stored invoice,
// its statistics rows, the scratch rows and the printed page give the same
// figures.

#include <QTest>

#include "app/principal/registry_store.h"
#include "documents/company_settings.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/header/frm_list_sai_fre.h"
#include "documents/line/frm_sai_ligne.h"
#include "platform/ui/text_controls.h"
#include "scenarios/scenario_company.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct LigneCas {
    QString Qte, Pu;
    int Code; // of TbTva002: 1 at 20 %, 2 at 5,5 %
};

struct Cas {
    bool Ttc;
    std::vector<LigneCas> Lignes;
    QString Taux, Ht, Tva, Ttc_; // the one VAT row and the totals
};

// Ties of the VAT of a rate go to the even cent; a line's own total rounds
// its half cent away from zero (3 x 2,675 = 8,025).
const Cas kCas[] = {
    {false, {{u"1"_s, u"3,00"_s, 2}}, u"5,50"_s, u"3,00"_s, u"0,16"_s, u"3,16"_s},
    {true, {{u"1"_s, u"0,15"_s, 1}}, u"20,00"_s, u"0,13"_s, u"0,02"_s, u"0,15"_s},
    {true, {{u"1"_s, u"10,00"_s, 2}}, u"5,50"_s, u"9,48"_s, u"0,52"_s, u"10,00"_s},
    {false, {{u"1"_s, u"0,03"_s, 1}, {u"1"_s, u"0,03"_s, 1}}, u"20,00"_s, u"0,06"_s, u"0,01"_s, u"0,07"_s},
    {false, {{u"3"_s, u"2,675"_s, 1}}, u"20,00"_s, u"8,03"_s, u"1,61"_s, u"9,64"_s},
};

class VatRoundingScenario : public ScenarioCompanyTest {
protected:
    void SetUp() override
    {
        ScenarioCompanyTest::SetUp();
        SerieTvaSansChangement(u"TbTva002"_s);
        EcritRegistreDoss(u"Doss_ArrondisVirgulePU"_s, u"3"_s);
        Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_CP, TbDCF_Ville, TbDCF_Visible) "
             u"VALUES (905, 'Boulangerie Martin', '75011', 'Paris', 'Y')"_s);
    }

    static std::string Liste(const QStringList &L) { return L.join(u" | "_s).toStdString(); }
    static QString Montant(const QString &Texte)
    {
        const auto m = TMontant::LireValeur(Texte);
        return m ? m->Affiche() : u"?"_s + Texte;
    }

    // What the company keeps of invoice Id and what its page shows, against
    // the case: totals, statistics rows, scratch rows, the page's VAT row
    // and total.
    void Verifier(const Cas &C, const QString &Id, const QString &Page)
    {
        const QString ou = u" FROM TbFre WHERE TbDoc_NmIdDoc = "_s + Id;
        EXPECT_EQ(Liste(QStringList{Montant(Values(u"SELECT TbDoc_Total_Ht"_s + ou).value(0)),
                               Montant(Values(u"SELECT TbDoc_Total_Tva"_s + ou).value(0)),
                               Montant(Values(u"SELECT TbDoc_Total_ttc"_s + ou).value(0))}),
                  Liste(QStringList{C.Ht, C.Tva, C.Ttc_}));
        const QString stat = u" FROM TbTvaVteRepart WHERE TbDoc_RefInt = '"_s + Id + u"'"_s;
        EXPECT_EQ(Liste(Values(u"SELECT TbDoc_NomValTaux"_s + stat)), Liste({C.Taux}));
        EXPECT_EQ(Liste(QStringList{Montant(Values(u"SELECT TbDoc_Total_Ht"_s + stat).value(0)),
                               Montant(Values(u"SELECT TbDoc_Total_Tva"_s + stat).value(0))}),
                  Liste(QStringList{C.Ht, C.Tva}));
        EXPECT_EQ(Liste(QStringList{Montant(Values(u"SELECT TbStTva_TotHT FROM TbStTva"_s).value(0)),
                               Montant(Values(u"SELECT TbStTva_TotTVA FROM TbStTva"_s).value(0)),
                               Montant(Values(u"SELECT TbStTva_TotTTC FROM TbStTva"_s).value(0))}),
                  Liste(QStringList{C.Ht, C.Tva, C.Ttc_}));
        const QString page = Resserre(Page);
        EXPECT_TRUE(page.contains(C.Taux + u" "_s + C.Ht + u" "_s + C.Tva)) << Page.toStdString();
        EXPECT_TRUE(page.contains(C.Ttc_)) << Page.toStdString();
    }

    // One line through the line dialog, its VAT code picked in the list.
    void AjouterLigne(TListFact &f, const LigneCas &L, bool Ttc)
    {
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            d.EdtEcrLgDesignation->SetText(u"Pain de campagne"_s);
            for (int i = 1; i < d.CbxTxTvaS->Count(); ++i)
                if (d.CbxTxTvaS->Object(i) == L.Code)
                    d.CbxTxTvaS->SetItemIndex(i);
            d.CbxTxTvaSChange();
            for (const auto &[e, t] : {std::pair{d.EdtQte, L.Qte}, {Ttc ? d.EdtPrxUnitTTC : d.EdtPU, L.Pu}}) {
                e->setFocus();
                e->SetText(t);
                ui::RunHandler(e->OnExit);
            }
            d.BtnValidB->click();
        });
        f.BtnAjoutLigne->click();
    }
};

TEST_F(VatRoundingScenario, TheDocumentEditorStoresAndPrintsEachRoundingByItsRule)
{
    clock.Now = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
    for (const Cas &c : kCas) {
        SCOPED_TRACE(((c.Ttc ? u"TTC "_s : u"HT "_s) + c.Lignes.front().Qte + u" x "_s + c.Lignes.front().Pu).toStdString());
        QStringList vu;
        FactureEditeur(u"Boulangerie Martin"_s, c.Ttc, [&](TListFact &f) {
            for (const LigneCas &l : c.Lignes)
                AjouterLigne(f, l, c.Ttc);
            vu = {f.NextGrid2->Cell(2, 0), f.NextGrid2->Cell(3, 0), f.LblTotHT->Caption(), f.LblTotTva->Caption(),
                  f.LblTotTtc->Caption()};
        });
        EXPECT_EQ(Liste(vu), Liste({c.Ht, c.Tva, c.Ht, c.Tva, c.Ttc_}));
        const QString id = DerniereFacture();
        if (c.Lignes.front().Pu == u"2,675"_s) {
            EXPECT_EQ(Montant(Values(u"SELECT TbLg_Total_HT FROM TbLgFr WHERE TbLg_NmIdDoc = "_s + id +
                                     u" AND TbLg_Position_TypLgn = 'P'"_s)
                                  .value(0))
                          .toStdString(),
                      "8,03");
        }
        Verifier(c, id, Reimprimer(id));
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(VatRoundingScenario, TheQuickEntryStoresAndPrintsEachRoundingByItsRule)
{
    clock.Now = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
    const QString noms[] = {{}, u"Taux 20 %"_s, u"Taux 5,5"_s};
    for (const Cas &c : kCas) {
        SCOPED_TRACE(((c.Ttc ? u"TTC "_s : u"HT "_s) + c.Lignes.front().Qte + u" x "_s + c.Lignes.front().Pu).toStdString());
        std::vector<LigneSaisie> lignes;
        for (const LigneCas &l : c.Lignes)
            lignes.push_back({u"Pain de campagne"_s, l.Qte, l.Pu, {}, noms[l.Code]});
        BaseTtc = c.Ttc;
        Ecran vu;
        const QString page = FactureRapide(QDate(2026, 3, 10), lignes, vu);
        EXPECT_EQ(Liste({vu.Ht, vu.Tva, vu.Ttc}), Liste({c.Ht, c.Tva, c.Ttc_}));
        Verifier(c, DerniereFacture(), page);
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

} // namespace
