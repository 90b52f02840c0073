// The batch runs from the request form's buttons to the printed PDF on the
// real print engine: the reminders of two ticked invoices and a supplier
// payment statement, each with its follow-ups, and the same reminder run
// closed in the preview without output.

#include <QFileDialog>
#include <QRegularExpression>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "printing/frm_save_pdf.h"
#include "printing/print_engine/main_form.h"
#include "printing/print_engine/print_fixture.h"
#include "requests/openers.h"
#include "requests/request_form/frm_dmde.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class BatchRunTest : public PrintLayoutTest {
protected:
    void SetUp() override
    {
        PrintLayoutTest::SetUp();
        RegisterRequestsForms();
        principal.DOSS_SCDECR_IMPR = u"N"_s; // the preview, where the user chooses the output
    }

    // An unpaid invoice of party Tiers, due 30/09/2023, into Table.
    void Facture(const QString &Table, int Id, int Tiers, const QString &Nom, const QString &Total)
    {
        Exec(u"INSERT INTO %1 (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_RefExt2Tr, TbDoc_Date, "
             u"TbDoc_DateIsoFmt, TbDoc_Date_Ech, TbDoc_Date_EchIso, TbDoc_Total_ttc, TbDoc_Reste_du, "
             u"TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_PmtAttente_YN, TbDoc_Niv_relance) VALUES (%2, %3, "
             u"'%4', 'F%2', '2023-09-01', '2023-09-01', '2023-09-30', '2023-09-30', %5, %5, 'N', 'N', 'N', '1')"_s
                 .arg(Table)
                 .arg(Id)
                 .arg(Tiers)
                 .arg(Nom, Total));
    }

    // On the request form of request Dde, ticks the rows of Ids, dates the
    // edition 15/10/2023 and presses "Valider"; Apercu is what the user does
    // in the preview. Then checks the grid with Apres. Avant fills what else
    // the request asks for before "Valider".
    void Valider(int Dde, int Doc, int Tiers, std::initializer_list<int> Ids,
                 std::function<void(TMainForm &)> Apercu, std::function<void(TFrmDmde &)> Apres,
                 std::function<void(TFrmDmde &)> Avant = {})
    {
        Ouvrir(Dde, Doc, Tiers, [&](TFrmDmde &f) {
            Cocher(f, Ids);
            f.EdtJour->SetText(u"15"_s);
            f.CbxMois->SetItemIndex(9);
            f.CbxAn->SetText(u"2023"_s);
            if (Avant)
                Avant(f);
            host.OnForm<TMainForm>([&](TMainForm &m) { Apercu(m); });
            QTest::mouseClick(f.NxBtnValiderX, Qt::LeftButton);
            Apres(f);
        });
        for (const auto &d : host.Dialogs())
            ADD_FAILURE() << d.Title.toStdString() << ": " << d.Text.toStdString();
    }

    // Opens the request form on request Dde, lets Script work it, closes it.
    void Ouvrir(int Dde, int Doc, int Tiers, std::function<void(TFrmDmde &)> Script)
    {
        host.OnForm<TFrmDmde>([&](TFrmDmde &f) {
            Script(f);
            f.Close();
        });
        TFormOpeners::Instance().Open(principal, formes::Demande,
                                      {{demande::TypeDde, QString::number(Dde)},
                                       {demande::TypeDoc, QString::number(Doc)},
                                       {demande::IntgIdTbTiers, QString::number(Tiers)}});
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    }

    // Lists every party's documents due in 2023 and ticks the rows of Ids.
    static void Cocher(TFrmDmde &f, std::initializer_list<int> Ids)
    {
        QTest::mouseClick(f.RbtnCltCpltBis, Qt::LeftButton);
        f.EdtJourDuBis->SetText(u"01"_s);
        f.CbxMoisDuBis->SetItemIndex(0);
        f.CbxAnDuBis->SetText(u"2023"_s);
        f.EdtJourAuBis->SetText(u"31"_s);
        f.CbxMoisAuBis->SetItemIndex(11);
        f.CbxAnAuBis->SetText(u"2023"_s);
        QTest::mouseClick(f.BtnRechNomBis, Qt::LeftButton);
        int cochees = 0;
        for (int r = 0; r < f.NextGrid1->RowCount(); ++r)
            if (std::count(Ids.begin(), Ids.end(), f.NextGrid1->Cell(1, r).toInt())) {
                f.NextGrid1->item(r, 10)->setCheckState(Qt::Checked);
                ++cochees;
            }
        EXPECT_EQ(cochees, int(Ids.size()));
    }

    // The preview's "PDF" button, a file chosen, then the preview closed.
    std::function<void(TMainForm &)> EnPdf(const QString &Chemin)
    {
        return [this, Chemin](TMainForm &m) {
            host.OnForm<TFrmSavePdf>([Chemin](TFrmSavePdf &s) {
                s.Dialogue->selectFile(Chemin);
                QMetaObject::invokeMethod(s.Dialogue, "accept");
            });
            m.SBtnCreerPdf->click();
            m.SetModalResult(ui::mrOk);
        };
    }
    static QString Texte(const QString &Pdf) { return Sortie(u"pdftotext"_s, {u"-layout"_s, Pdf, u"-"_s}); }
    static QStringList Colonne(const ui::Grid &g, int Col)
    {
        QStringList c;
        for (int r = 0; r < g.RowCount(); ++r)
            c << g.Cell(Col, r);
        return c;
    }

    QTemporaryDir dir;
};

TEST_F(BatchRunTest, RemindersPrintedToPdfRaiseTheLevelsAndAPreviewClosedChangesNothing)
{
    Facture(u"TbFre"_s, 501, 1, u"EXEMPLE DE CLIENT"_s, u"617.25"_s);
    Facture(u"TbFre"_s, 502, 1, u"EXEMPLE DE CLIENT"_s, u"100.5"_s);
    Facture(u"TbFre"_s, 503, 1, u"EXEMPLE DE CLIENT"_s, u"10"_s);
    const QString niveaux = u"SELECT TbDoc_Niv_relance FROM TbFre WHERE TbDoc_NmIdDoc >= 501 ORDER BY TbDoc_NmIdDoc"_s;
    const QString dates = u"SELECT TbDoc_NmIdDoc FROM TbFre WHERE TbDoc_DateRlcIso = '2023-10-15'"_s;

    Valider(1, 1, 1, {501, 502}, [](TMainForm &m) { m.SBtnSortir->click(); }, [](TFrmDmde &) {});
    EXPECT_EQ(Values(niveaux), (QStringList{u"1"_s, u"1"_s, u"1"_s}));
    EXPECT_TRUE(Values(dates).isEmpty());

    const QString pdf = dir.filePath(u"relances.pdf"_s);
    Valider(1, 1, 1, {501, 502}, EnPdf(pdf), [](TFrmDmde &f) {
        // The grid searched again shows the new levels.
        QStringList niveaux;
        for (int r = 0; r < f.NextGrid1->RowCount(); ++r)
            if (f.NextGrid1->Cell(1, r).toInt() >= 501)
                niveaux << f.NextGrid1->Cell(8, r);
        EXPECT_EQ(niveaux, (QStringList{u"2"_s, u"2"_s, u"1"_s}));
    });
    const QString texte = Texte(pdf);
    for (const QString &t : {u"Objet > Relance factures."_s, u"501"_s, u"502"_s, u"Total Document: 717,75 euro"_s,
                             u"Sauf erreur ou omission"_s, u"Le 15/10/2023"_s})
        EXPECT_TRUE(texte.contains(t)) << t.toStdString() << "\n" << texte.toStdString();
    EXPECT_FALSE(texte.contains(u"503"_s)) << "not ticked";
    EXPECT_EQ(Values(niveaux), (QStringList{u"2"_s, u"2"_s, u"1"_s}));
    EXPECT_EQ(Values(dates), (QStringList{u"501"_s, u"502"_s}));
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, pdf, QString::fromLocal8Bit(shots) + u"/relances"_s});
}

TEST_F(BatchRunTest, ASupplierPaymentStatementPrintedToPdfMarksItsInvoicesAwaiting)
{
    Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Adr1, TbDCF_CP, TbDCF_Ville) "
         u"VALUES (7, 'MINOTERIE LE BIHAN', '4 RUE DU MOULIN', '29000', 'QUIMPER')"_s);
    Facture(u"TbAchat"_s, 601, 7, u"MINOTERIE LE BIHAN"_s, u"1200"_s);
    Facture(u"TbAchat"_s, 602, 7, u"MINOTERIE LE BIHAN"_s, u"34.5"_s);
    Facture(u"TbAchat"_s, 603, 7, u"MINOTERIE LE BIHAN"_s, u"80"_s);
    const QString pdf = dir.filePath(u"paiements.pdf"_s);
    Valider(13, 9, 2, {601, 602}, EnPdf(pdf), [](TFrmDmde &f) {
        EXPECT_EQ(Colonne(*f.NextGrid1, 1), QStringList{u"000603"_s}) << "the awaiting invoices leave the list";
    });
    const QString texte = Texte(pdf);
    for (const QString &t : {u"601"_s, u"602"_s, u"MINOTERIE LE BIHAN"_s, u"1 234,50"_s, u"Le 15/10/2023"_s})
        EXPECT_TRUE(texte.contains(t)) << t.toStdString() << "\n" << texte.toStdString();
    EXPECT_EQ(Values(u"SELECT TbDoc_PmtAttente_YN FROM TbAchat WHERE TbDoc_NmIdDoc >= 601 ORDER BY TbDoc_NmIdDoc"_s),
              (QStringList{u"Y"_s, u"Y"_s, u"N"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_IdRlvPmt FROM TbAchat WHERE TbDoc_NmIdDoc >= 601 ORDER BY TbDoc_NmIdDoc"_s),
              (QStringList{u"1"_s, u"1"_s, u"<NULL>"_s}));
    EXPECT_EQ(Values(u"SELECT NbDocsLies FROM TbRlvEnctDect WHERE IdRef = 1"_s), QStringList{u"2"_s});
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, pdf, QString::fromLocal8Bit(shots) + u"/paiements"_s});
}

// An empty day is named by the run's own check, before any date is read.
TEST_F(BatchRunTest, AnEmptyEditionOrDueDayIsNamedByTheRunsCheck)
{
    Facture(u"TbFre"_s, 501, 1, u"EXEMPLE DE CLIENT"_s, u"617.25"_s);
    const struct {
        int dde;
        bool jourVide, echeanceVide;
        QString texte;
    } cases[] = {
        {1, true, false,
         u"Vérifiez la date d'édition.\rIl faut saisir une date d'édition pour la (ou les) relance(s)."_s},
        {16, true, false, u"Vérifiez les dates.\rIl faut saisir une date d'édition pour la traite."_s},
        {16, false, true, u"Vérifiez les dates.\rIl faut saisir une date d'échéance pour la traite."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.texte.toStdString());
        const size_t avant = host.Dialogs().size();
        Ouvrir(c.dde, 1, 1, [&](TFrmDmde &f) {
            Cocher(f, {501});
            f.EdtJour->SetText(c.jourVide ? QString() : u"15"_s);
            if (c.dde == 16)
                f.EdtJourEch->SetText(c.echeanceVide ? QString() : u"30"_s);
            QTest::mouseClick(f.NxBtnValiderX, Qt::LeftButton);
        });
        ASSERT_EQ(host.Dialogs().size(), avant + 1);
        EXPECT_EQ(host.Dialogs().back().Text, c.texte);
    }
    // Nothing printed, nothing written.
    EXPECT_EQ(Values(u"SELECT TbDoc_PmtAttente_YN FROM TbFre WHERE TbDoc_NmIdDoc = 501"_s), QStringList{u"N"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Niv_relance FROM TbFre WHERE TbDoc_NmIdDoc = 501"_s), QStringList{u"1"_s});
}

// The drawee reference typed under "<< Info réf. Tiré" reaches the bill's
// "RÉF. TIRÉ" box.
TEST_F(BatchRunTest, ACustomerBillPrintsTheDraweeReferenceTyped)
{
    Facture(u"TbFre"_s, 501, 1, u"EXEMPLE DE CLIENT"_s, u"617.25"_s);
    const QString pdf = dir.filePath(u"traite.pdf"_s);
    Valider(16, 1, 1, {501}, EnPdf(pdf), [](TFrmDmde &) {}, [](TFrmDmde &f) {
        f.EdtJourEch->SetText(u"30"_s);
        f.CbxMoisEch->SetItemIndex(10);
        f.CbxAnEch->SetText(u"2023"_s);
        ui::TypeText(f.EdtInfoRefTire, u"Réf. 2026-02"_s);
    });
    // The box and its caption (114 to 200 mm across, 220 to 229 mm down),
    // in points.
    const QString boite = Sortie(u"pdftotext"_s, {u"-x"_s, u"320"_s, u"-y"_s, u"620"_s, u"-W"_s, u"250"_s,
                                                 u"-H"_s, u"32"_s, u"-layout"_s, pdf, u"-"_s});
    EXPECT_TRUE(boite.contains(u"RÉF. TIRÉ"_s) && boite.contains(u"Réf. 2026-02"_s))
        << boite.toStdString() << "\n" << Texte(pdf).toStdString();
}

// A customer statement lists each ticked invoice with its stored due date,
// its total and what remains due on it: a paid invoice reads as paid.
TEST_F(BatchRunTest, ACustomerStatementPrintsEachInvoicesDueDateTotalAndRest)
{
    Facture(u"TbFre"_s, 501, 1, u"EXEMPLE DE CLIENT"_s, u"617.25"_s);
    Facture(u"TbFre"_s, 502, 1, u"EXEMPLE DE CLIENT"_s, u"100.5"_s);
    Exec(u"UPDATE TbFre SET TbDoc_Reste_du = 0, TbDoc_PmtTotal_YN = 'Y', TbDoc_Date_Ech = '2023-10-31', "
         u"TbDoc_Date_EchIso = '2023-10-31' WHERE TbDoc_NmIdDoc = 502"_s);
    const QString pdf = dir.filePath(u"releve.pdf"_s);
    Valider(23, 1, 1, {501, 502}, EnPdf(pdf), [](TFrmDmde &) {});
    const QString texte = Texte(pdf);
    for (const QString &ligne : {u"N° facture\\s+Date\\s+Échéance\\s+Reste dû\\s+Montant TTC\n"_s,
                                 u"\\b501\\s+01/09/2023\\s+30/09/2023\\s+617,25\\s+617,25\n"_s,
                                 u"\\b502\\s+01/09/2023\\s+31/10/2023\\s+0,00\\s+100,50\n"_s})
        EXPECT_TRUE(texte.contains(QRegularExpression(ligne))) << ligne.toStdString() << "\n" << texte.toStdString();
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, pdf, QString::fromLocal8Bit(shots) + u"/releve"_s});
}

} // namespace
