// Numbers across the features that make documents: after a year goes to an
// archive, and between a conversion and a document made by hand, every new
// document of a kind gets a number that kind never had.

#include <QSet>
#include <QTest>

#include "app/core/openers/form_openers.h"
#include "app/principal/settings_mirror.h"
#include "documents/header/frm_list_sai_fre.h"
#include "documents/openers.h"
#include "quickentry/entry_form/frm_sai_ks.h"
#include "quickentry/openers.h"
#include "requests/conversion/conversion_pipeline.h"
#include "tests/requests/conversion/conversion_fixture.h"
#include "tests/tools/archives/year_archive_fixture.h"
#include "tools/archives/frm_consult_crea_archive.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Sorte {
    int Kind;
    QString Entete, Lignes;
    TSorteConversion Conversion; // for the kinds a conversion reaches
};
const Sorte kFacture{1, u"TbFre"_s, u"TbLgFr"_s, TSorteConversion::Facture};
const Sorte kDevis{3, u"TbDev"_s, u"TbLgDev"_s, TSorteConversion::Devis};
const Sorte kLivraison{4, u"TbBdl"_s, u"TbLgBdl"_s, TSorteConversion::BonLivraison};
const Sorte kCommande{5, u"TbBdc"_s, u"TbLgBdC"_s, {}};

class NumberingScenario : public ConversionTest {
protected:
    void SetUp() override
    {
        ConversionTest::SetUp();
        LanctParamRegistreTva(principal);
        RegisterDocumentsForms();
        RegisterQuickentryForms();
        DossierArchivable(principal);
        for (const Sorte &s : {kFacture, kDevis, kLivraison, kCommande}) {
            Exec(u"DELETE FROM "_s + s.Entete);
            Exec(u"DELETE FROM "_s + s.Lignes);
        }
    }

    // A document of a kind dated in Annee, with one product line.
    void Document(const Sorte &S, int Numero, int Annee)
    {
        const QString a = QString::number(Annee);
        Entete(S.Entete, Numero, u", TbDoc_DateAnnee"_s, u", "_s + a);
        Ligne(S.Lignes, Numero, ++FLigne, u"P"_s, 12, u"1"_s, u"2"_s);
        Exec(u"UPDATE "_s + S.Lignes + u" SET TbLg_Annee = "_s + a + u" WHERE TbLg_NmIdDoc = "_s +
             QString::number(Numero));
    }

    // The number the header step offers for a new document of the kind; the
    // step is then abandoned.
    QString NumeroSaisi(const Sorte &S)
    {
        QString numero;
        host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &f) {
            numero = f.IdRefCrDoc->Caption();
            host.Answer(ui::mrYes);
            f.Close();
        });
        TFormOpeners::Instance().Open(principal, formes::SaisieEntete,
                                      {{u"IdTypeDocTrait"_s, QString::number(S.Kind)},
                                       {u"EdtTypeAction"_s, u"C"_s},
                                       {u"IdTypeTiers"_s, S.Kind == 5 ? u"2"_s : u"1"_s}});
        return numero;
    }
    // The number the quick entry offers for a new invoice.
    QString NumeroSaisieRapide()
    {
        QString numero;
        host.OnForm<TFrmSaiKs>([&](TFrmSaiKs &f) {
            numero = f.IdRefCrDoc->Caption();
            f.Close();
        });
        TFormOpeners::Instance().Open(principal, saisierapide::Forme,
                                      {{u"IdTypeDocTrait"_s, u"1"_s}, {u"EdtTypeAction"_s, u"C"_s},
                                       {u"IdTypeTiers"_s, u"1"_s}});
        return numero;
    }
    // Converts a document; the number of the new one, empty when refused.
    QString Convertir(int Id, const Sorte &Org, const Sorte &Dest)
    {
        TConversionDoc c(principal);
        c.IdDoc = Id;
        c.Origine = Org.Conversion;
        c.Destination = Dest.Conversion;
        c.PreparerDates(QDate(2026, 3, 2), QDate(2026, 4, 1));
        c.IdCbxNbJoursEch = u"7"_s;
        c.IdPageCtrlEchChx = u"2"_s;
        return c.TrsfDocVersDoc() ? c.IdRefIncNvDoc : QString();
    }
    // Archives the years up to Annee through the archive form.
    void Archiver(const QString &Nom, int Annee)
    {
        host.OnForm<TFrmConsultCreaArchive>([&](TFrmConsultCreaArchive &f) {
            QTest::mouseClick(f.BtnContinuerCreation, Qt::LeftButton);
            f.EdtNomArchive->SetText(Nom);
            f.CbxAnnee->SetItemIndex(f.CbxAnnee->findText(QString::number(Annee)));
            QTest::mouseClick(f.BtnCreer, Qt::LeftButton);
        });
        ui::Form::Create<TFrmConsultCreaArchive>(principal)->ShowModal();
    }
    // The numbers of a kind's headers in the live company and in the archive.
    QStringList Numeros(const Sorte &S, const QString &Archive = {})
    {
        const QString sql = u"SELECT TbDoc_NmIdDoc FROM "_s + S.Entete;
        return Archive.isEmpty() ? Values(sql)
                                 : ValeursFichier(principal.DossChemAppliLoc + principal.StrMilieuDossBaseArc + Archive, sql);
    }

private:
    int FLigne = 100;
};

TEST_F(NumberingScenario, AfterAYearIsArchivedEveryKindNumbersAboveItsArchivedDocuments)
{
    // Invoices 1, 3 and 4 of 2025 go to the archive; 2 of 2026 stays.
    for (int n : {1, 3, 4})
        Document(kFacture, n, 2025);
    Document(kFacture, 2, 2026);
    for (int n : {1, 2})
        Document(kDevis, n, 2025);
    Document(kLivraison, 4, 2025);
    Document(kLivraison, 3, 2026);
    Document(kCommande, 5, 2025);
    Archiver(u"Exercice 2025"_s, 2025);
    ASSERT_EQ(Numeros(kFacture), QStringList{u"2"_s});
    const QString archive = u"Exercice 20250002.kld"_s;
    ASSERT_EQ(Numeros(kFacture, archive).size(), 3);

    EXPECT_EQ(NumeroSaisi(kFacture), u"5"_s);
    EXPECT_EQ(NumeroSaisieRapide(), u"5"_s);
    EXPECT_EQ(NumeroSaisi(kDevis), u"3"_s);
    EXPECT_EQ(NumeroSaisi(kLivraison), u"5"_s);
    EXPECT_EQ(NumeroSaisi(kCommande), u"6"_s);
    // The conversion follows the same rule, and the next hand-made one after it.
    EXPECT_EQ(Convertir(2, kFacture, kLivraison), u"5"_s);
    EXPECT_EQ(NumeroSaisi(kLivraison), u"6"_s);

    // No number of a kind is held twice across the live company and the archive.
    for (const Sorte &s : {kFacture, kDevis, kLivraison, kCommande}) {
        const QStringList tous = Numeros(s) + Numeros(s, archive);
        EXPECT_EQ(QSet<QString>(tous.begin(), tous.end()).size(), tous.size()) << s.Entete.toStdString();
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(NumberingScenario, AConvertedQuoteAndAHandMadeInvoiceFollowOneRule)
{
    for (int n = 1; n <= 5; ++n)
        Document(kFacture, n, 2026);
    Document(kDevis, 42, 2026);
    // A start number above the existing invoices counts only for a first one.
    Exec(u"UPDATE TbDoss SET TbDoss_IdDmrDoc1 = 1000 WHERE TbDoss_IdDoss = 1"_s);
    EXPECT_EQ(NumeroSaisi(kFacture), u"6"_s);
    EXPECT_EQ(NumeroSaisieRapide(), u"6"_s);
    EXPECT_EQ(Convertir(42, kDevis, kFacture), u"6"_s);
    EXPECT_EQ(NumeroSaisi(kFacture), u"7"_s);
    EXPECT_EQ(NumeroSaisieRapide(), u"7"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

} // namespace
