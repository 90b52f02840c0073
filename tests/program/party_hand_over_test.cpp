// A document started on a party, by the two routes that hand a party from
// the party forms to the header step: the party list's "Nouveau document"
// (the party in the opener request's typed slot) and a pick in the party
// selector (the pick target). Both must leave the header step with the
// same party, address and settings of the party.

#include <QTest>

#include "parties/openers.h"
#include "parties/party_form/frm_chx_lw.h"
#include "platform/ui/menus.h"
#include "tests/documents/header_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PartyHandOverTest : public HeaderTest {
protected:
    void SetUp() override
    {
        HeaderTest::SetUp();
        RegisterPartiesForms();
        Exec(u"DELETE FROM TbCLT"_s);
        Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Adr1, TbDCF_Adr2, TbDCF_CP, TbDCF_Ville, "
             u"TbDCF_Pays, TbDCF_Tva_Int, TbDCF_Visible) VALUES (5, 'Boulangerie Martin', '3 rue de l''Église', "
             u"'Bâtiment B', '75011', 'Paris', 'France', 'FR12345678901', 'Y')"_s);
        Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_CP, TbDCF_Ville, TbDCF_Visible) "
             u"VALUES (6, 'Épicerie Durand', '13001', 'Marseille', 'Y')"_s);
    }
    void TearDown() override
    {
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
        for (const char *f : {"TFrmChxLw", "TFrmChxLwBis", "TZFrmChxLwBis"})
            TFormOpeners::Instance().Unregister(QString::fromLatin1(f));
        HeaderTest::TearDown();
    }

    // Selects the party of that name in a party list's grid.
    static void Choisir(TFrmChxLwBase &l, const QString &Nom)
    {
        for (int r = 0; r < l.NextGrid1->RowCount(); ++r)
            if (l.NextGrid1->Cell(1, r) == Nom)
                l.NextGrid1->SetSelectedRow(r);
        ASSERT_EQ(l.NextGrid1->Cell(1, l.NextGrid1->SelectedRow()), Nom);
    }

    // What the header step shows of its party, one control a line.
    static QString Tiers(const TFrmListSaiFre &h)
    {
        QStringList t;
        for (const ui::Edit *e : {h.EdtChxClient, h.EdtListARapNom, h.EdtMemoRechTiers, h.EdtCiviliteTiers,
                                  h.EdtRapAdrA, h.EdtRapAdrB, h.EdtRapCP, h.EdtRapVille, h.EdtPaysTiers,
                                  h.EdtTvaTiers, h.EdtReportModePmt})
            t << e->objectName() + u'=' + e->Text();
        t << u"LblIdClt="_s + h.LblIdClt->Caption();
        return t.join(u'\n');
    }
};

TEST_F(PartyHandOverTest, TheNewDocumentOfThePartyListAndAPickFillTheSameHeader)
{
    // The party list's "Nouvelle Facture" on the selected party.
    QString depuisListe;
    host.OnForm<TFrmChxLw>([&](TFrmChxLw &l) {
        Choisir(l, u"Boulangerie Martin"_s);
        host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
            EXPECT_EQ(h.IdTypeDocTrait, 1);
            EXPECT_EQ(h.EdtTypeAction->Caption(), u"C"_s);
            depuisListe = Tiers(h);
            if (const QString folder = qEnvironmentVariable("QUIVANE_SHOTS"); !folder.isEmpty()) {
                QTest::qWait(50);
                h.grab().save(folder + u"/entete_depuis_liste_tiers.png"_s);
            }
            host.Answer(ui::mrYes);
            h.Close();
        });
        l.NouvelleFacture1->Click();
        EXPECT_FALSE(l.isVisible());
    });
    TFormOpeners::Instance().Open(
        principal, u"TFrmChxLw"_s,
        TFormRequest::Remise(
            TOuvertureListeTiers{sortes_tiers::Clients, TModeTiers::Gestion, false, TSaisieListe::Inchangee, {}, {}}));
    ASSERT_FALSE(depuisListe.isEmpty());
    EXPECT_TRUE(depuisListe.contains(u"LblIdClt=5"_s)) << depuisListe.toStdString();
    EXPECT_TRUE(depuisListe.contains(u"EdtListARapNom=Boulangerie Martin"_s));
    EXPECT_TRUE(depuisListe.contains(u"EdtRapAdrA=3 rue de l'Église"_s));
    EXPECT_TRUE(depuisListe.contains(u"EdtRapVille=Paris"_s));

    // The same party picked in the selector of a new invoice.
    QString depuisChoix;
    Ouvrir(1, [&](TFrmListSaiFre &h) {
        host.OnForm<TFrmChxLwBis>([&](TFrmChxLwBis &s) {
            Choisir(s, u"Boulangerie Martin"_s);
            s.NextGrid1DblClick();
            EXPECT_FALSE(s.isVisible());
        });
        h.sBtnChoixListCltFr->click();
        depuisChoix = Tiers(h);
    });
    EXPECT_EQ(depuisListe.toStdString(), depuisChoix.toStdString());
}

} // namespace
