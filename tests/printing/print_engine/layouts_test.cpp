/*
 * Prints the shipped layouts on a seeded company and checks what reaches the page, first as
 * drawing operations and then as text read back from the PDF. A test changes rows of the company
 * or print database, renders through TMainForm (FormCreation, then Rendre) and inspects Pages().
 * Textes serves checks on wording, Chevauchements checks on geometry, and Mots with ChiffresCoupes
 * checks on figures as the PDF holds them. Database changes have to come before the rendering they
 * are meant to affect, and the quote, delivery note, order and purchase exist only once
 * Documents() has run. The layout parser is tested on its own, without the fixture. Setting
 * QUIVANE_SHOTS keeps copies of the PDFs for looking at.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/core/values/number_text.h"
#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"
#include "platform/folders/folders.h"
#include "printing/frm_main_form_xx.h"
#include "printing/frm_save_pdf.h"
#include "printing/print_engine/main_form.h"
#include "printing/print_engine/print_fixture.h"
#include "printing/presentation/presentation_rules.h"
#include "requests/editions/batch_editions.h"
#include "resources/layout_source.h"

using namespace Qt::Literals::StringLiterals;
using canvas::Operation;

namespace {

// The shipped layouts, on the seeded company with the example invoice and a
// document of every other kind made from it.
class ShippedLayoutTest : public PrintLayoutTest {
protected:
    // Runs on the print database and returns the first selected field of each row, in the order
    // the query gives them. A null becomes an empty string rather than being dropped, so the size
    // of the list is the number of rows, which the row counts below depend on.
    QStringList Colonne(const QString &Sql)
    {
        TKLDQuery q;
        q.SetDatabaseName("dbImp");
        q.SetSQLText(Sql.toStdString());
        q.Open();
        QStringList values;
        for (q.First(); !q.Eof(); q.Next())
            values << (q.Fields(0).IsNull() ? QString() : QString::fromStdString(q.Fields(0).AsString()));
        q.Close();
        return values;
    }
    // FormCreation takes the job and must come before Rendre, which draws the pages. The pages
    // belong to the returned form, so a caller holding a reference to their operations has to keep
    // the form alive. Textes(*Rendu(1, 4)) is fine because the temporary lives until the end of
    // the expression and the string is returned by value.
    std::unique_ptr<TMainForm> Rendu(int Id, int Kind)
    {
        auto f = ui::Form::Create<TMainForm>(principal);
        f->FormCreation(TravailImpression({Id}, 1, static_cast<TSorteDoc>(Kind), u"N"_s));
        f->Rendre();
        return f;
    }
    // Texts "A" and "B" give "|A|B|". The bars at both ends let a search for "|A|" match a whole
    // text wherever it stands, first and last included, while a search without bars matches any
    // part of one. Only one page is read, the first unless another is asked for.
    static QString Textes(TMainForm &f, int page = 0)
    {
        QStringList t;
        for (const auto &op : f.Pages().Page(page).Operations)
            if (op.What == Operation::Text)
                t << op.Texte;
        return u"|"_s + t.join(u'|') + u"|"_s;
    }
    // Document 1 of the header and line tables of a kind, copied from the
    // example invoice: the same customer (or the example supplier), lines,
    // totals and dates.
    void Document(const QString &Doc, const QString &Ligne, int Bloc, const QString &Chiffre = u"Y"_s)
    {
        // Successive arg() calls fill %1, %2 and %3 in turn: the table, the footer block and the
        // priced flag. The figures agree with the product line: 2300 x 12.90 = 29670, less 2 % =
        // 29076.60, and with 20 % VAT 34891.92.
        Essai(u"INSERT INTO %1 (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_RefExt, TbDoc_Date_Doc_Str, TbDoc_Total_ttc, "
             u"TbDoc_TypeBlocBasId, TbDoc_BaseTvaHt_Ttc, TbDoc_NomTbTva, TbDoc_Mode_Pmt, TbDoc_Code_ech, "
             u"TbDoc_Date_EchIso, TbDoc_ChiffrageB_OkY_N, TbDoc_TvaExoDebEnctId, TbDoc_AffMentionTvaYN) "
             u"VALUES (1, 1, 'FA-2021-0815', '20210820', 34891.92, %2, 'HT', 'TbTva002', 1, 7, '2021-09-19', "
             u"'%3', 52, 'Y')"_s.arg(Doc)
                 .arg(Bloc)
                 .arg(Chiffre));
        // One list names both the columns written and the columns selected, so values cannot land
        // in the wrong field when the two tables order theirs differently. arg() replaces both
        // places of %2 with it.
        const QString colonnes = u"TbLg_NmIdLgDoc, TbLg_NmIdDoc, TbLg_NmIdCltFeur, TbLg_Libre, TbLg_Position_Serie, "
                                 u"TbLg_Position_Seq, TbLg_Position_TypLgn, TbLg_IdPrdtInt, TbLg_Designation, TbLg_Qte, "
                                 u"TbLg_TxtUnite, TbLg_Pc_remise, TbLg_PU_HT, TbLg_PU_TTC, TbLg_Total_HT, "
                                 u"TbLg_Total_TTC, TbLg_Code_Tva"_s;
        // Purchase lines hold shorter designations: the product line only.
        if (Ligne == u"TbLgAchat")
            Essai(u"INSERT INTO TbLgAchat (%1) VALUES (14, 1, 1, 0, 1, 2, 'P', '0001', 'NOUVEAU PRODUIT - EXEMPLE', "
                  u"2300, 'Mètres', '2', 12.9, 15.48, 29076.6, 34891.92, 1)"_s.arg(colonnes));
        else
            Essai(u"INSERT INTO %1 (%2) SELECT %2 FROM TbLgFr"_s.arg(Ligne, colonnes));
    }
    // Runs a statement and, when it throws, records a test failure that shows the SQL before
    // passing the exception on. Recording alone would let the test go on with the row missing and
    // fail later on something unrelated.
    void Essai(const QString &Sql)
    {
        try {
            Exec(Sql);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what() << ": " << Sql.toStdString();
            throw;
        }
    }
    // Gives the other kinds a document number 1 each, so that Rendu(1, kind) finds one. Orders and
    // purchases read their party from the suppliers, which is why supplier 1 has to exist as well.
    void Documents()
    {
        Document(u"TbDev"_s, u"TbLgDev"_s, 30);
        Document(u"TbBdl"_s, u"TbLgBdl"_s, 40);
        Document(u"TbBdC"_s, u"TbLgBdC"_s, 50);
        Document(u"TbAchat"_s, u"TbLgAchat"_s, 0);
        // The supplier is added only when number 1 is free, so a seeded one is kept and no second
        // row with the same number appears.
        if (Values(u"SELECT TbDCF_NmIdCltFr FROM TbFR WHERE TbDCF_NmIdCltFr = 1"_s).isEmpty())
            Essai(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Adr1, TbDCF_CP, TbDCF_Ville) VALUES (1, "
                 u"'FOURNISSEUR EXEMPLE', '3 RUE DU FOURNISSEUR', '69000', 'LYON')"_s);
    }
    // The longest values the fields hold: 50-character names and address
    // lines, 15-character numbers.
    void ValeursLongues()
    {
        const QString nom = u"SOCIETE NOUVELLE DES ETABLISSEMENTS MARTIN ET FILS"_s;
        const QString rue = u"BATIMENT DES ENTREPOTS - 128 BOULEVARD DU COMMERCE"_s;
        Exec(u"UPDATE TbDoss SET TbDoss_Nom = '%1', TbDoss_Adr1 = '%2', TbDoss_Adr2 = '%2', TbDoss_Cp = '75000', "
             u"TbDoss_Ville = 'SAINT-REMY-EN-BOUZEMONT-SAINT-GENEST-ET-ISSON', TbDoss_Siren = '123 456 789 00012', "
             u"TbDoss_Intracom = 'FR 12 123456789', TbDoss_Email = 'comptabilite.clients@etablissements-martin.fr', "
             u"TbDoss_Site_web = 'www.etablissements-martin-et-fils.fr'"_s.arg(nom, rue));
        // These updates have no WHERE and change the rows already there, so a supplier has to be
        // in TbFR before this method runs. On an empty table nothing would change, and supplier
        // documents would not be tested with long values.
        for (const QString &t : {u"TbCLT"_s, u"TbFR"_s})
            Exec(u"UPDATE %1 SET TbDCF_Nom = '%2', TbDCF_Adr1 = '%3', TbDCF_Adr2 = '%3', TbDCF_Adr3 = '%3', "
                 u"TbDCF_Ville = 'SAINT-REMY-EN-BOUZEMONT-SAINT-GENEST-ET-ISSON', TbDCF_Pays = 'FRANCE'"_s
                     .arg(t, nom, rue));
        Exec(u"UPDATE TbFre SET TbDoc_RefExt = 'FA-2021-0000815'"_s);
    }
    // The identity lines of the presentation settings, empty as in a
    // company created from the menu.
    void SansLignesIdentite()
    {
        // The fields of c are pointers to the settings held by principal, so the assignment
        // empties those settings themselves although c is const. It has to happen before the form
        // is created for the pages to show it.
        for (int k = 1; k <= 6; ++k) {
            const auto c = presentation::ChampsAffDoc(principal, k);
            *c->Tel = *c->Fax = *c->Ape = *c->Srt = QString();
        }
    }
    // Chooses the style through the settings row of the kind. Kind 9 has no row of its own here
    // and goes through row 5, so setting one of the two changes the other: the loops over kinds
    // set the style again just before each rendering.
    void Style(int Kind, int Style)
    {
        ExecImp(u"UPDATE TbModLogDoc SET TypeStyleApp = %1 WHERE IdDoc = %2"_s.arg(Style).arg(Kind == 9 ? 5 : Kind));
    }
    // The folder disappears with the fixture, which is why PDFs meant to be looked at are copied
    // or written elsewhere.
    QTemporaryDir dir;
};

// Where the text of an operation lies: its advance and line height placed
// in its rectangle by its alignment (single-line texts), or the wrapped
// block.
QRectF Encre(const Operation &op)
{
    // The measured size is not cut to the rectangle. A text 1200 wide, centred in a rectangle from
    // 0 to 1000, gives a box from -100 to 1100, and that overflow is what Chevauchements looks
    // for.
    const QFontMetricsF fm(canvas::PageFont(op.FontUsed));
    const QRectF r(op.Rect);
    // Wrapped text is laid out from the top left whatever its flags say. Qt keeps the width and
    // lets the block grow downwards, so too many lines show as a box taller than the rectangle.
    if (op.Flags.Wrap)
        return fm.boundingRect(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, op.Texte);
    const double w = fm.horizontalAdvance(op.Texte), h = fm.height();
    const double x = op.Flags.H == canvas::HAlign::Left     ? r.left()
                     : op.Flags.H == canvas::HAlign::Center ? r.center().x() - w / 2
                                                            : r.right() - w;
    const double y = op.Flags.V == canvas::VAlign::Top      ? r.top()
                     : op.Flags.V == canvas::VAlign::Center ? r.center().y() - h / 2
                                                            : r.bottom() - h;
    return QRectF(x, y, w, h);
}

// Every text of every page inside its rectangle and on the sheet, and no
// two texts over one another (from Haut down); the faults, one a line.
QStringList Chevauchements(const canvas::TCanvasDocument &doc, int Haut = 0)
{
    QStringList faults;
    for (int p = 0; p < doc.PageCount(); ++p) {
        const canvas::CanvasPage &page = doc.Page(p);
        // Started anew for each page, so texts are compared only with those of their own page.
        std::vector<std::pair<QRectF, QString>> encres;
        for (const Operation &op : page.Operations) {
            // Blank texts leave no ink and would only give false overlaps. Haut compares with the
            // top of the rectangle, in 0.01 mm from the top of the sheet, and leaves out what
            // begins higher.
            if (op.What != Operation::Text || op.Texte.trimmed().isEmpty() || op.Rect.top() < Haut)
                continue;
            const QRectF e = Encre(op);
            // Half a point of tolerance for the rounding of the metrics.
            const QRectF large = QRectF(op.Rect).adjusted(-18, -18, 18, 18);
            if (!large.contains(e))
                faults << u"page %1: \"%2\" leaves its rectangle (%3 x %4 in %5 x %6)"_s.arg(p + 1)
                              .arg(op.Texte)
                              .arg(qRound(e.width()))
                              .arg(qRound(e.height()))
                              .arg(op.Rect.width())
                              .arg(op.Rect.height());
            // This looks at the rectangle, not the ink, and without tolerance: a short text that
            // fits is still a fault when its rectangle sticks out of the sheet.
            if (!QRectF(QPointF(0, 0), QSizeF(page.Size())).contains(QRectF(op.Rect)))
                faults << u"page %1: \"%2\" off the sheet"_s.arg(p + 1).arg(op.Texte);
            // The ink is clipped to its rectangle and then drawn in by 0.1 mm on each side. Two
            // texts therefore have to overlap by more than 0.2 mm both across and down to count,
            // and neighbours that merely touch do not.
            const QRectF coeur = e.intersected(QRectF(op.Rect)).adjusted(10, 10, -10, -10);
            for (const auto &[autre, texte] : encres)
                if (coeur.intersects(autre))
                    faults << u"page %1: \"%2\" over \"%3\""_s.arg(p + 1).arg(op.Texte, texte);
            // Stored after the comparison, so a text never meets itself and each overlapping pair
            // is reported once, under the later text.
            encres.emplace_back(coeur, op.Texte);
        }
    }
    return faults;
}

// The first field of a layout row is its index, and the rows must come back at even steps from the
// starting index. A missing, extra or displaced row would shift the elements that the page code
// finds by position.
TEST_F(ShippedLayoutTest, EveryModelHasEachRowInItsPlaceAndTheStylesAreListed)
{
    struct Table {
        QString Name, First, Key;
        int Rows, Step, Debut = 0;
    };
    // The last indexes follow from rows and step: 79 x 50 = 3950 for rectangles, 44 x 21 = 924 for
    // lines and 11 x 50 = 550 for columns. Debut is left at 0.
    const Table documents[] = {{u"TbImpARect"_s, u"TbRect_IdLgn"_s, u"TbRect_ID_Doc"_s, 80, 50},
                               {u"TbImpTrait"_s, u"TbTrait_IdLgn"_s, u"TbTrait_ID_Doc"_s, 45, 21},
                               {u"TbImpCols"_s, u"TbCols_IdLgn"_s, u"TbCols_ID_Doc"_s, 12, 50}};
    // The query has no ORDER BY on purpose: the order in which the table gives its rows is part of
    // what is checked. The size comes first because the loop indexes the list. A failed ASSERT
    // leaves only the lambda, so the remaining tables are still verified.
    const auto verifier = [&](const Table &t, int model, const QString &filter) {
        const QStringList first = Colonne(u"SELECT %1 FROM %2 WHERE %3 = '%4' AND %5 = '1'"_s.arg(t.First, t.Name, t.Key)
                                              .arg(model)
                                              .arg(filter));
        ASSERT_EQ(first.size(), t.Rows) << t.Name.toStdString() << " " << model;
        for (int i = 0; i < t.Rows; ++i)
            ASSERT_EQ(first[i], QString::number(t.Debut + i * t.Step)) << t.Name.toStdString() << " " << model;
    };
    // Document models are those below 100 and are marked in Tb_Dc01. The models from 100 up are
    // marked in Tb_Dc02, and filtering on the wrong column would find no rows for them.
    for (int model : {1, 2, 3, 4, 5, 6, 100, 200, 300, 301}) {
        const QString filter = model < 100 ? u"Tb_Dc01"_s : u"Tb_Dc02"_s;
        for (const Table &t : documents)
            verifier(t, model, filter);
        // The address zones have one table per kind, TbImpZAdr1 to TbImpZAdr6. The document models
        // are checked in all six, the models from 100 up only in the fifth.
        for (int kind = 1; kind <= 6; ++kind)
            if (model < 100 || kind == 5)
                verifier({u"TbImpZAdr"_s + QString::number(kind), u"TbAdr_IdLgn"_s, u"TbAdr_ID_Doc"_s, 20, 50}, model,
                         filter);
    }
    // The bill's rows go on from the last index of any model's.
    for (const Table &t : {Table{u"TbImpTrARect"_s, u"TbRect_IdLgn"_s, u"TbRect_ID_Doc"_s, 42, 50, 4000},
                           Table{u"TbImpTrZAdr"_s, u"TbAdr_IdLgn"_s, u"TbAdr_ID_Doc"_s, 26, 50, 1000},
                           Table{u"TbImpTrTrait"_s, u"TbTrait_IdLgn"_s, u"TbTrait_ID_Doc"_s, 62, 21, 945}})
        verifier(t, 1, u"Tb_Dc01"_s);
    // Row 19, the last of the 20, has index 19 x 50 = 950 and carries that index in its name.
    // value() gives an empty string when the row is missing, so the test fails instead of reading
    // past the end.
    EXPECT_EQ(Colonne(u"SELECT TbAdr_ID_Rect FROM TbImpZAdr1 WHERE TbAdr_ID_Doc = '3'"_s).value(19), u"M01_0950"_s);
    EXPECT_EQ(Colonne(u"SELECT IdRef FROM TbStyleDoc"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    for (const QString &d : Colonne(u"SELECT Designation FROM TbStyleDoc"_s))
        EXPECT_FALSE(d.trimmed().isEmpty());
}

// Comparing the whole journal fixes the queries, their order and their number. The kind selects
// the settings row and the address table, while the model behind the kind's style selects the
// layout rows.
TEST_F(ShippedLayoutTest, PreparationReadsTheSettingsRowAndTheModelOfTheKindsStyle)
{
    struct Cas {
        int Kind, Model;
    };
    // Invoices print in style 3 as seeded, the other kinds in style 1.
    for (const Cas c : {Cas{1, 3}, Cas{3, 1}, Cas{5, 1}}) {
        QStringList journal;
        auto f = ui::Form::Create<TMainForm>(principal);
        // Connected before FormCreation, because the reads happen there. Nothing is rendered, so
        // the journal holds the preparation alone.
        f->JournalSql = &journal;
        f->FormCreation(TravailImpression({1}, 1, static_cast<TSorteDoc>(c.Kind), u"N"_s));
        const QString m = QString::number(c.Model);
        const QStringList attendu{
            u"SELECT * FROM TbModLogDoc WHERE IdDoc = '%1'"_s.arg(c.Kind),
            u"SELECT * FROM TbImpARect where TbRect_ID_Doc = '%1' AND Tb_Dc01 = '1'"_s.arg(m),
            u"SELECT * FROM TbImpTrait where TbTrait_ID_Doc = '%1' AND Tb_Dc01 = '1'"_s.arg(m),
            u"SELECT * FROM TbImpCols where TbCols_ID_Doc = '%1' AND Tb_Dc01 = '1' order by TbCols_RequeteID"_s.arg(m),
            u"SELECT * FROM TbImpZAdr%1 where TbAdr_ID_Doc = '%2' AND Tb_Dc01 = '1'"_s.arg(c.Kind).arg(m),
            u"SELECT * FROM TbImpTrARect where TbRect_ID_Doc = '1' AND Tb_Dc01 = '1'"_s,
            u"SELECT * FROM TbImpTrZAdr where TbAdr_ID_Doc = '1' AND Tb_Dc01 = '1'"_s,
            u"SELECT * FROM TbImpTrTrait where TbTrait_ID_Doc = '1' AND Tb_Dc01 = '1'"_s};
        EXPECT_EQ(journal, attendu) << c.Kind;
        EXPECT_GE(f->TslR.size(), 80 * 50) << c.Kind;
        // Each column row adds 50 entries, the same as the step between two row indexes: 12 rows
        // make 600. The address list is only required to hold whole rows.
        EXPECT_EQ(f->TslC.size(), 12 * 50) << c.Kind;
        EXPECT_EQ(f->TslA.size() % 50, 0) << c.Kind;
    }
}

TEST_F(ShippedLayoutTest, ExampleInvoiceInStyleThreeSavedAsPdfReadsAsTheInvoice)
{
    // Given without its extension: the save form adds ".pdf", and the later reads use the
    // completed name.
    const QString path = dir.filePath(u"facture"_s);
    // The handlers are registered before the call that opens their forms. The inner one has to be
    // in place before the click, since the click opens the save form and would otherwise wait for
    // an answer.
    host.OnForm<TMainForm>([&](TMainForm &f) {
        host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &s) {
            s.Dialogue->selectFile(path);
            // QFileDialog keeps accept() protected, so it is called by name through the
            // meta-object, which does what pressing Save would.
            QMetaObject::invokeMethod(s.Dialogue, "accept");
        });
        f.SBtnCreerPdf->click();
        // Ends the viewer once the PDF is written. Without it the modal form would stay open and
        // Imprimer would not return.
        f.SetModalResult(ui::mrOk);
    });
    Imprimer(1, 1, TAffichage::Apercu);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    const QString texte = Sortie(u"pdftotext"_s, {u"-layout"_s, path + u".pdf"_s, u"-"_s});
    if (qEnvironmentVariableIsSet("QUIVANE_SHOTS"))
        QFile::copy(path + u".pdf"_s, QDir::temp().filePath(u"quivane_exemple.pdf"_s));
    // These are looked for in the PDF rather than in the operations, so they also prove that the
    // accents and the euro sign survive the writing and can be read back. The amounts hang
    // together: 20 % of 29 076,60 is 5 815,32, and the sum is 34 891,92.
    for (const QString &attendu :
         {u"NOM DE LA SOCIETE"_s, u"75000"_s, u"PARIS"_s, u"Sa capital de 5000 euros"_s, u"FACTURE"_s, u"00001"_s,
          u"20/08/2021"_s, u"EXEMPLE DE CLIENT"_s, u"12 RUE DE L'EXEMPLE"_s, u"NOUVEAU PRODUIT - EXEMPLE"_s,
          u"2 300,00"_s, u"12,90"_s, u"29 076,60"_s, u"20,00"_s, u"5 815,32"_s, u"34 891,92"_s, u"Chèque"_s,
          u"NET A PAYER (en euro)"_s, u"La propriété des marchandises"_s, u"Aucun escompte"_s,
          u"En cas de retard de paiement"_s, u"Indemnité forfaitaire pour frais de recouvrement : 40 €"_s,
         u"NV - 01"_s})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();

    // The legal identity typed in the company settings, then without its
    // SIRET.
    SansLignesIdentite();
    Exec(u"UPDATE TbDoss SET TbDoss_Siret = '123 456 789 00012', TbDoss_Code_Ape = '6201Z', "
         u"TbDoss_Rcs = 'Paris B 123 456 789', TbDoss_K_Forme = 'SARL', TbDoss_K_Montant = '8000'"_s);
    // Prints the invoice again and returns the text of the PDF saved under the given name. The
    // handlers are registered anew at each call, and a separate name per call keeps one result
    // from being read as another.
    const auto pdf = [&](const QString &nom) {
        host.OnForm<TMainForm>([&](TMainForm &f) {
            host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &s) {
                s.Dialogue->selectFile(dir.filePath(nom));
                QMetaObject::invokeMethod(s.Dialogue, "accept");
            });
            f.SBtnCreerPdf->click();
            f.SetModalResult(ui::mrOk);
        });
        Imprimer(1, 1, TAffichage::Apercu);
        return Sortie(u"pdftotext"_s, {dir.filePath(nom + u".pdf"_s), u"-"_s});
    };
    const QString identite = pdf(u"identite"_s);
    for (const QString &attendu : {u"SIRET : 123 456 789 00012"_s, u"APE : 6201Z"_s, u"RCS Paris B 123 456 789"_s,
                                   u"SARL au capital de 8 000 €"_s})
        EXPECT_TRUE(identite.contains(attendu)) << attendu.toStdString() << "\n" << identite.toStdString();
    // Only the SIRET is emptied, and the APE check below shows that the other identity lines still
    // print. TbDoss_Siren has to be empty too, since a number kept there is printed as the SIRET,
    // as the second case of the next test shows.
    Exec(u"UPDATE TbDoss SET TbDoss_Siret = ''"_s);
    const QString sansSiret = pdf(u"sans_siret"_s);
    EXPECT_FALSE(sansSiret.contains(u"SIRET"_s)) << sansSiret.toStdString();
    EXPECT_TRUE(sansSiret.contains(u"APE : 6201Z"_s));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
}

// Renders each set of company values for five kinds in six styles. Documents() comes first because
// only the invoice is seeded, and the identity lines of the presentation settings are cleared so
// that the company's own values are what prints.
TEST_F(ShippedLayoutTest, LegalIdentityPrintsLabelledOnEveryKindAndStyleAndNothingOfAnEmptyValue)
{
    Documents();
    SansLignesIdentite();
    // Printed entries must be whole texts, as they are searched for between bars. Absent entries
    // must not occur even as part of a text, which also catches a label left without its value.
    struct Cas {
        QString Settings;
        QStringList Printed, Absent;
    };
    // The updates build on one another: a field that a case does not name keeps its value from the
    // case before, so the last case still runs without phone or legal form. A capital without a
    // form prints nothing, because the form is the main value of that line. The colon in "N° TVA
    // :" keeps the customer's "N° TVA intracom. :" from matching.
    const Cas cases[] = {
        {u"TbDoss_Tel = '01 23 45 67 89', TbDoss_Fax = '01 23 45 67 90', TbDoss_Siret = '123 456 789 00012', "
         u"TbDoss_Code_Ape = '6201Z', TbDoss_Rcs = 'Paris B 123 456 789', TbDoss_K_Forme = 'SARL', "
         u"TbDoss_K_Montant = '7500,5', TbDoss_Intracom = 'FR 12 123456789'"_s,
         {u"Tél. : 01 23 45 67 89 - Fax : 01 23 45 67 90"_s, u"SIRET : 123 456 789 00012"_s, u"APE : 6201Z"_s,
          u"RCS Paris B 123 456 789"_s, u"SARL au capital de 7 500,50 €"_s, u"N° TVA : FR 12 123456789"_s},
         {}},
        // A SIRET kept where older company files had it; a form without its
        // capital.
        {u"TbDoss_Tel = '01 23 45 67 89', TbDoss_Fax = '', TbDoss_Siret = '', TbDoss_Siren = '987 654 321', "
         u"TbDoss_Code_Ape = '', TbDoss_Rcs = '', TbDoss_K_Forme = 'SAS', TbDoss_K_Montant = '', "
         u"TbDoss_Intracom = ''"_s,
         {u"Tél. : 01 23 45 67 89"_s, u"SIRET : 987 654 321"_s, u"SAS"_s},
         {u"Fax"_s, u"APE"_s, u"RCS"_s, u"capital"_s, u"N° TVA :"_s}},
        {u"TbDoss_Tel = '', TbDoss_Fax = '', TbDoss_Siret = '', TbDoss_Siren = '', TbDoss_Code_Ape = '', "
         u"TbDoss_Rcs = '', TbDoss_K_Forme = '', TbDoss_K_Montant = '8000', TbDoss_Intracom = ''"_s,
         {},
         {u"Tél"_s, u"SIRET"_s, u"APE"_s, u"RCS"_s, u"capital"_s, u"N° TVA :"_s}},
        // Values typed with their labels print them once.
        {u"TbDoss_Siret = 'SIRET 123 456 789 00012', TbDoss_Code_Ape = 'APE 6201Z', "
         u"TbDoss_Rcs = 'RCS Lyon 123 456 782', TbDoss_Intracom = 'TVA FR 12 123456789'"_s,
         {u"SIRET 123 456 789 00012"_s, u"APE 6201Z"_s, u"RCS Lyon 123 456 782"_s, u"TVA FR 12 123456789"_s},
         {u"RCS RCS"_s, u"SIRET : SIRET"_s, u"APE : APE"_s, u"TVA : TVA"_s}},
    };
    const bool photos = qEnvironmentVariableIsSet("QUIVANE_SHOTS");
    for (const Cas &c : cases) {
        Exec(u"UPDATE TbDoss SET "_s + c.Settings);
        for (int kind : {1, 3, 4, 5, 9})
            for (int style = 1; style <= 6; ++style) {
                Style(kind, style);
                auto f = Rendu(1, kind);
                // c is a reference into the array, so its address equals cases for the first
                // element only. The pictures are thus taken once per kind and style, with the
                // fullest set of values.
                if (photos && &c == cases)
                    canvas::WritePdf(f->Pages(),
                                     QDir::temp().filePath(u"quivane_id_k%1_s%2.pdf"_s.arg(kind).arg(style)), u"x"_s);
                const QString page = Textes(*f);
                for (const QString &t : c.Printed)
                    EXPECT_TRUE(page.contains(u"|"_s + t + u"|"_s))
                        << "kind " << kind << " style " << style << " " << t.toStdString() << "\n"
                        << page.toStdString();
                for (const QString &t : c.Absent)
                    EXPECT_FALSE(page.contains(t)) << "kind " << kind << " style " << style << " " << t.toStdString();
                // A label added in front of a value makes the line longer, so the wording checks
                // alone would miss a text that now runs into its neighbour.
                const QStringList faults = Chevauchements(f->Pages());
                EXPECT_TRUE(faults.isEmpty()) << "kind " << kind << " style " << style << "\n"
                                              << faults.join(u'\n').toStdString();
            }
    }
}

TEST_F(ShippedLayoutTest, BodyPrintsTheLinesReferenceAndListRowsInOneType)
{
    // The reference the line dialog writes and the editor's grid shows.
    Exec(u"UPDATE TbLgFr SET TbLg_IdPrdtExt = '0042' WHERE TbLg_Position_TypLgn = 'P'"_s);
    // A discount as a modification writes it prints as one written first.
    Exec(u"UPDATE TbLgFr SET TbLg_Pc_remise = '0' WHERE TbLg_Position_TypLgn = 'P'"_s);
    for (int style = 1; style <= 6; ++style) {
        Style(1, style);
        auto f = Rendu(1, 1);
        const auto &ops = f->Pages().Page(0).Operations;
        // The whole text is compared, so a number that merely contains 0042 is not taken for the
        // reference.
        const auto ref = std::find_if(ops.begin(), ops.end(),
                                      [](const Operation &op) { return op.What == Operation::Text && op.Texte == u"0042"_s; });
        ASSERT_NE(ref, ops.end()) << style << Textes(*f).toStdString();
        // Measured in 0.01 mm: the rectangle of the reference ends within 25 mm of the left edge
        // of the sheet.
        EXPECT_LT(ref->Rect.right(), 2500) << "the reference column, left of the designation";
        const auto texte = [&](const QString &t) {
            return std::any_of(ops.begin(), ops.end(),
                               [&](const Operation &op) { return op.What == Operation::Text && op.Texte == t; });
        };
        EXPECT_TRUE(texte(u"0,00"_s)) << style << Textes(*f).toStdString();
        // Compares whole texts, so "0,00" does not count as "0". A discount stored as '0' must not
        // reach the page as it was typed.
        EXPECT_FALSE(texte(u"0"_s)) << style;
    }

    // A customer list: fields 10 and 11 of its rows hold the customer's
    // data and id, not a line kind nor a style code.
    for (int i = 1; i <= 30; ++i)
        Exec(u"INSERT INTO TbImpressProv (Cols1, Cols2, Cols5, Cols6, Cols10, ValeurB) VALUES ('CLIENT %1', "
             u"'%1 RUE DE LA LISTE', '75000', 'PARIS', 'C%1', %1)"_s.arg(i));
    principal.NomDocumentImpr = u"Liste des clients"_s;
    auto f = Rendu(1, 300);
    // Collects over all the pages, since the rows may run past the first. Fonts are taken from the
    // address column, where a row's own data read as a line kind or style would show as bold,
    // italic, underlined or different type.
    std::vector<canvas::Font> polices;
    QStringList adresses, noms;
    for (int p = 0; p < f->Pages().PageCount(); ++p)
        for (const Operation &op : f->Pages().Page(p).Operations) {
            if (op.What != Operation::Text)
                continue;
            if (op.Texte.endsWith(u"RUE DE LA LISTE"_s)) {
                adresses << op.Texte;
                polices.push_back(op.FontUsed);
            } else if (op.Texte.startsWith(u"CLIENT "_s)) {
                noms << op.Texte;
            }
        }
    EXPECT_EQ(adresses.size(), 30);
    EXPECT_EQ(noms.size(), 30) << "no row loses its other columns";
    for (const canvas::Font &police : polices) {
        // Each font is compared with the first. With no address found the loop does not run, so
        // front() is never called on an empty vector, and the count above reports the failure.
        EXPECT_EQ(police, polices.front());
        EXPECT_FALSE(police.Bold || police.Italic || police.Underline);
    }
}

// Takes the longest stored values through each kind and style, then the issuer zone with address
// lines removed, then the two lists. The order of the first two calls matters: the long values are
// written over the rows that Documents() adds.
TEST_F(ShippedLayoutTest, EveryKindAndStyleKeepsItsLongestTextsInsideTheirRectangles)
{
    Documents();
    ValeursLongues();
    const bool photos = qEnvironmentVariableIsSet("QUIVANE_SHOTS");
    for (int kind : {1, 3, 4, 5, 9})
        for (int style = 1; style <= 6; ++style) {
            Style(kind, style);
            auto f = Rendu(1, kind);
            // Long values must not push the document onto a second page. It is an ASSERT because
            // the geometry below would otherwise describe a different page flow.
            ASSERT_EQ(f->Pages().PageCount(), 1);
            const QStringList faults = Chevauchements(f->Pages());
            EXPECT_TRUE(faults.isEmpty()) << "kind " << kind << " style " << style << "\n"
                                          << faults.join(u'\n').toStdString();
            if (photos)
                canvas::WritePdf(f->Pages(), QDir::temp().filePath(u"quivane_k%1_s%2.pdf"_s.arg(kind).arg(style)),
                                 u"x"_s);
        }
    // The issuer zone compacted when its address lines are empty: what
    // moves up lands on nothing.
    Style(1, 1);
    for (const QString &vides : {u"TbDoss_Adr1 = ''"_s, u"TbDoss_Adr2 = ''"_s, u"TbDoss_Adr1 = '', TbDoss_Adr2 = ''"_s})
        for (int style = 1; style <= 6; ++style) {
            // Both lines are filled again before the chosen ones are emptied. Otherwise the line
            // emptied in the round before would stay empty, and the case meant to empty only the
            // second would test both.
            Exec(u"UPDATE TbDoss SET TbDoss_Adr1 = 'RUE A', TbDoss_Adr2 = 'RUE B'"_s);
            Exec(u"UPDATE TbDoss SET "_s + vides);
            Style(1, style);
            auto f = Rendu(1, 1);
            const QStringList faults = Chevauchements(f->Pages());
            EXPECT_TRUE(faults.isEmpty()) << vides.toStdString() << " style " << style << "\n"
                                          << faults.join(u'\n').toStdString();
        }
    // The lists, full pages of them.
    principal.EnvoiImpression(sortes::ListeProduits, u"TbPrdt"_s, QString());
    principal.NomDocumentImpr = u"Liste des produits"_s;
    principal.NomSocieteEnCoursImpr = u"NOM DE LA SOCIETE"_s;
    principal.DateImpression = u"20/08/2021"_s;
    principal.HeureImpression = u"10:00"_s;
    principal.CriteresImpression = u"Tous les produits"_s;
    for (TSorteDoc kind : {sortes::ListeProduits, sortes::ListeTiers}) {
        // The parties need their own table and title set before their rows go in. The products
        // were prepared the same way just above the loop.
        if (kind == sortes::ListeTiers) {
            principal.EnvoiImpression(sortes::ListeTiers, u"TbCLT"_s, QString());
            principal.NomDocumentImpr = u"Liste des clients"_s;
        }
        // Rows as the list fills them: products (code, external code,
        // designation, stock, family) or parties (name, address lines,
        // postcode, town, phone).
        for (int i = 0; i < 40; ++i)
            Exec(kind == sortes::ListeProduits
                     ? u"INSERT INTO TbImpressProv (Cols1, Cols2, Cols3, Cols4, Cols5) VALUES ('PRD-%1', "
                       u"'EXT-%1', 'DESIGNATION DU PRODUIT DE LA LISTE NUMERO %1', '12', '3')"_s.arg(i)
                     : u"INSERT INTO TbImpressProv (Cols1, Cols2, Cols3, Cols4, Cols5, Cols6, Cols7) VALUES "
                       u"('NOM %1', '12 RUE DE LA LISTE', '', '', '75000', 'PARIS', '01 02 03 04 05')"_s.arg(i));
        auto f = Rendu(1, kind);
        // Forty rows must need a second page and fit on it, so the checks that follow cover a full
        // page as well as the page after it.
        EXPECT_EQ(f->Pages().PageCount(), 2) << kind;
        EXPECT_TRUE(Textes(*f).contains(principal.NomDocumentImpr)) << Textes(*f).toStdString();
        const QStringList faults = Chevauchements(f->Pages());
        EXPECT_TRUE(faults.isEmpty()) << kind << "\n" << faults.join(u'\n').toStdString();
        if (photos)
            canvas::WritePdf(f->Pages(), QDir::temp().filePath(u"quivane_k%1.pdf"_s.arg(kind)), u"x"_s);
    }
}

// The book prints the rows of the request form's search, 26 a landscape
// page, under the captions the request set.
TEST_F(ShippedLayoutTest, ABookPrintsTheSearchRowsOnLandscapePages)
{
    // The documents are numbered 101 to 130, clear of the example invoice. Each amounts to 1234.50
    // + 246.90 = 1481.40, so thirty of them give the 37 035,00, 7 407,00 and 44 442,00 quoted in
    // the criteria text.
    for (int i = 1; i <= 30; ++i)
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, "
             u"TbDoc_Total_ttc, TbDoc_Total_Tva, TbDoc_Total_Ht, TbDoc_Date_Ech, TbDoc_DateIsoFmt) VALUES (%1, 1, "
             u"'FA-2023-%1', '2023-10-05', 'SOCIETE NOUVELLE DES ETABLISSEMENTS MARTIN ET FILS', 1481.4, 246.9, "
             u"1234.5, '2023-11-04', '2023-10-05')"_s.arg(100 + i));
    principal.NomDocumentImpr = u"Etat des recettes"_s;
    principal.NomSocieteEnCoursImpr = u"NOM DE LA SOCIETE"_s;
    principal.DateImpression = u"02/03/2026"_s;
    principal.HeureImpression = u"10:15:20"_s;
    principal.CriteresImpression = u"Recettes du: 01/10/2023 Au: 31/10/2023 . Soit Totaux HT: 37 035,00 - Tva: "
                                   u"7 407,00 - Ttc: 44 442,00 >> 30 Facture(s). "_s;
    auto f = ui::Form::Create<TMainForm>(principal);
    TTravailImpression livre = TravailImpression({1}, 301, sortes::Livres, u"N"_s);
    // The filter compares dates as text, which works because year-month-day sorts in date order.
    // It leaves out the example invoice of August 2021, so exactly the thirty rows remain. The
    // text has to be set before FormCreation receives the job.
    livre.SqlTxt = u"SELECT TbDoc_NmIdCltFeur, TbDoc_NmIdDoc, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, "
                   u"TbDoc_Total_ttc, TbDoc_Total_Tva, TbDoc_Total_Ht, TbDoc_Total_Ht, TbDoc_Date_Ech FROM TbFre "
                   u"WHERE TbDoc_DateIsoFmt >= '2023-10-01' AND TbDoc_DateIsoFmt <= '2023-10-31'"_s;
    f->FormCreation(livre);
    f->Rendre();
    // Thirty rows at 26 a page make 26 and 4, hence two pages.
    ASSERT_EQ(f->Pages().PageCount(), 2);
    EXPECT_GT(f->Pages().Page(0).Size().width(), f->Pages().Page(0).Size().height());
    const QString page1 = Textes(*f, 0), page2 = Textes(*f, 1);
    for (const QString &t : {u"|Etat des recettes|"_s, u"|NOM DE LA SOCIETE|"_s, principal.CriteresImpression,
                             u"|Total HT|"_s, u"|Échéance|"_s, u"|1 234,50|"_s, u"|246,90|"_s, u"|1 481,40|"_s,
                             u"|FA-2023-101|"_s, u"|SOCIETE NOUVELLE DES ETABLISSEMENTS MARTIN ET FILS|"_s})
        EXPECT_TRUE(page1.contains(t)) << t.toStdString() << "\n" << page1.toStdString();
    EXPECT_TRUE(page2.contains(u"|FA-2023-130|"_s)) << page2.toStdString();
    // FA-2023-126 is the 26th row and so the last of the first page. Finding it on the second
    // would mean that the page break came a row early or that a row was printed twice.
    EXPECT_FALSE(page2.contains(u"|FA-2023-126|"_s)) << page2.toStdString();
    const QStringList faults = Chevauchements(f->Pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    const QString pdf = dir.filePath(u"livre.pdf"_s);
    ASSERT_TRUE(canvas::WritePdf(f->Pages(), pdf, u"x"_s));
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    ASSERT_TRUE(info.waitForFinished());
    // A landscape A4 sheet is 297 x 210 mm, which is 841.9 x 595.3 points, shown rounded by
    // pdfinfo.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(u"842 x 595 pts"_s));
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(shots) + u"/livre.pdf"_s);

    auto g = ui::Form::Create<TMainForm>(principal);
    // The query text travels with the job, so a statement that changes data is tried in its place.
    // It has to be refused when rendered, and the count below proves that no row was deleted
    // before the refusal.
    livre.SqlTxt = u"DELETE FROM TbFre"_s;
    g->FormCreation(livre);
    EXPECT_THROW(g->Rendre(), std::runtime_error);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbFre WHERE TbDoc_NmIdDoc > 100"_s), QStringList{u"30"_s});
}

// A reprint for the export sheet: one entry per printed invoice in every
// recap list, whatever its copies, and the run's sums by rate; a new run
// starts them afresh.
TEST_F(ShippedLayoutTest, AnExportReprintFillsTheRecapListsOncePerInvoice)
{
    Exec(u"UPDATE TbDoss SET TbDoss_DuplDoc1T = 1"_s);
    // The second run repeats the first on the same principal. Lists that were not emptied would
    // hold four entries instead of two, and the sums would double.
    for (int run = 0; run < 2; ++run) {
        auto f = ui::Form::Create<TMainForm>(principal);
        // The same invoice is asked for twice, which makes two entries. The duplicate copy set
        // above must not add more, and that would show as a count above two.
        TTravailImpression reimpression = TravailImpression({1, 1}, 1, sortes::Facture, u"N"_s);
        reimpression.ExportTva = true;
        f->FormCreation(reimpression);
        f->Rendre();
        const TPrincipal &p = principal;
        ASSERT_EQ(p.Xp_Quoi.Count(), 2);
        // The lists are read side by side by position, so each must have one entry per invoice.
        // The fifth rate has its two entries as well although the invoice uses only one rate: they
        // are empty strings, not missing ones.
        for (const ui::StringList *l : {&p.Xp_NDoc, &p.Xp_Date_Id, &p.Xp_Ttc_Tx, &p.Xp_Ht, &p.Xp_Tva, &p.Xp_Qui,
                                        &p.Xp_QuiId, &p.Xp_Tx1, &p.Xp_Vx1, &p.Xp_Ht1, &p.Xp_Tx5, &p.Xp_Vx5, &p.Xp_Ht5})
            EXPECT_EQ(l->Count(), 2);
        EXPECT_EQ(p.Xp_NDoc.Strings(1), u"000001"_s);
        EXPECT_TRUE(p.Xp_Quoi.Strings(0).startsWith(u"FACTURE "_s)) << p.Xp_Quoi.Strings(0).toStdString();
        EXPECT_EQ(p.Xp_Date_Id.Strings(0), u"20/08/2021"_s);
        EXPECT_EQ(p.Xp_Ht.Strings(0), u"29 076,60"_s);
        EXPECT_EQ(p.Xp_Tva.Strings(0), u"5 815,32"_s);
        EXPECT_EQ(p.Xp_Ttc_Tx.Strings(0), u"34 891,92"_s);
        EXPECT_EQ(p.Xp_Tx1.Strings(0), u"20,00"_s);
        EXPECT_TRUE(p.Xp_Tx5.Strings(0).isEmpty());
        // Both invoices have the same rate, so the run has one sum by rate, over the two: 2 x 29
        // 076,60 = 58 153,20 before tax and 2 x 5 815,32 = 11 630,64 of VAT.
        ASSERT_EQ(p.Xp_Glb_Tx.Count(), 1);
        EXPECT_EQ(p.Xp_Glb_Tx.Strings(0), u"20,00"_s);
        // StringRe with "Y" gives the amount without its thousands spaces, so the comparison does
        // not depend on the grouping.
        EXPECT_EQ(StringRe(p.Xp_Glb_Ht.Strings(0), u"Y"_s), u"58153,20"_s);
        EXPECT_EQ(StringRe(p.Xp_Glb_Tva.Strings(0), u"Y"_s), u"11630,64"_s);
    }
    auto f = ui::Form::Create<TMainForm>(principal);
    f->FormCreation(TravailImpression({1}, 1, sortes::Facture, u"N"_s));
    f->Rendre();
    EXPECT_EQ(principal.Xp_Quoi.Count(), 2) << "a run without export leaves the recap as it was";
}

// Goes through the kinds and then through variants of single documents. The variants change stored
// rows and are not undone, so the order counts, and the credit note comes last because it changes
// the total of the example invoice itself.
TEST_F(ShippedLayoutTest, EachKindPrintsItsOwnTitleAndTotalLabel)
{
    Documents();
    struct Case {
        int Kind;
        QStringList Present, Absent;
    };
    // The bars around the titles matter: "|FACTURE|" does not match "|FACTURE FOURNISSEUR|",
    // whereas the bare word would. The customer's name among the absent texts shows that kind 9
    // takes its party from the suppliers.
    const Case cases[] = {
        {1, {u"|FACTURE|"_s, u"NET A PAYER (en euro)"_s, u"Indemnité forfaitaire"_s}, {u"TOTAL EN"_s}},
        {3, {u"|DEVIS|"_s, u"TOTAL EN (euro)"_s, u"Bon pour accord, date et signature"_s},
         {u"NET A PAYER"_s, u"Indemnité"_s}},
        {4, {u"|BON DE LIVRAISON|"_s, u"Mode Liv."_s, u"Date Liv."_s, u"Remarques / Livraison"_s, u"|29 076,60|"_s},
         {u"NET A PAYER"_s, u"Indemnité"_s}},
        {5, {u"|BON DE COMMANDE|"_s, u"Réf Frn"_s, u"FOURNISSEUR EXEMPLE"_s}, {u"NET A PAYER"_s}},
        {9, {u"|FACTURE FOURNISSEUR|"_s, u"|FA-2021-0815|"_s, u"Réf Frn"_s, u"FOURNISSEUR EXEMPLE"_s,
             u"TOTAL FACTURE (en euro)"_s, u"|34 891,92|"_s},
         {u"NET A PAYER"_s, u"Indemnité"_s, u"La propriété des marchandises"_s, u"EXEMPLE DE CLIENT"_s}},
    };
    for (const Case &c : cases) {
        auto f = Rendu(1, c.Kind);
        const QString page = Textes(*f);
        for (const QString &t : c.Present)
            EXPECT_TRUE(page.contains(t)) << c.Kind << " " << t.toStdString() << "\n" << page.toStdString();
        for (const QString &t : c.Absent)
            EXPECT_FALSE(page.contains(t)) << c.Kind << " " << t.toStdString();
    }
    // An unpriced delivery note: no unit price, amount or total.
    Exec(u"UPDATE TbBdl SET TbDoc_ChiffrageB_OkY_N = 'N'"_s);
    // Documents() wrote the note as priced, so the flag changed just before is the only
    // difference. The designation must still print, or an empty page would pass the absence
    // checks.
    const QString page = Textes(*Rendu(1, 4));
    for (const QString &t : {u"12,90"_s, u"29 076,60"_s, u"34 891,92"_s, u"Total Livraison"_s})
        EXPECT_FALSE(page.contains(t)) << t.toStdString();
    EXPECT_TRUE(page.contains(u"NOUVEAU PRODUIT - EXEMPLE"_s));
    // The customer's VAT number with its label, neither when it has none.
    Exec(u"UPDATE TbCLT SET TbDCF_Tva_Int = 'FR 11 222333444'"_s);
    EXPECT_TRUE(Textes(*Rendu(1, 1)).contains(u"|N° TVA intracom. : FR 11 222333444|"_s));
    Exec(u"UPDATE TbCLT SET TbDCF_Tva_Int = ''"_s);
    EXPECT_FALSE(Textes(*Rendu(1, 1)).contains(u"N° TVA intracom."_s));
    // A credit note: an invoice with a negative total, nothing due.
    Exec(u"UPDATE TbFre SET TbDoc_Total_ttc = -100"_s);
    // The form is kept in a variable because its pages are used twice, for the text and for the
    // optional PDF. Only the stored total was changed: its sign is enough to turn the invoice into
    // a credit note.
    const auto pageAvoir = Rendu(1, 1);
    const QString avoir = Textes(*pageAvoir);
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        canvas::WritePdf(pageAvoir->Pages(), QString::fromLocal8Bit(shots) + u"/avoir.pdf"_s, u"x"_s);
    EXPECT_TRUE(avoir.contains(u"|AVOIR|"_s));
    EXPECT_TRUE(avoir.contains(u"TOTAL AVOIR (en euro)"_s));
    EXPECT_FALSE(avoir.contains(u"Indemnité forfaitaire"_s));
}

// Takes rows out of the layout of model 3, the invoice's seeded style, and writes them back in
// reverse. The page must not change, which shows that rows are placed by their index and not by
// the order in which the table returns them.
TEST_F(ShippedLayoutTest, LayoutRowsStoredOutOfOrderPrintTheSamePage)
{
    // Writes each operation as a line of text with its kind, rectangle, wording, face and weight.
    // Comparing the lists compares the painting order too, so an element drawn earlier or later
    // than before also shows.
    const auto page = [&] {
        auto f = Rendu(1, 1);
        QStringList ops;
        for (const Operation &op : f->Pages().Page(0).Operations)
            ops << u"%1 %2,%3 %4x%5 %6 %7 %8"_s.arg(op.What)
                       .arg(op.Rect.x())
                       .arg(op.Rect.y())
                       .arg(op.Rect.width())
                       .arg(op.Rect.height())
                       .arg(op.Texte, op.FontUsed.Face)
                       .arg(op.FontUsed.Bold);
        return ops;
    };
    const QStringList avant = page();
    // Rows deleted, then written again in another order: they take the
    // freed slots, out of their place in the table.
    for (const QString &table : {u"TbImpARect"_s, u"TbImpZAdr1"_s}) {
        const QString cle = table == u"TbImpARect" ? u"TbRect"_s : u"TbAdr"_s;
        // Index 1400 exists only among the rectangles, which run to 3950. The address zones stop
        // at 950, so they give three rows here and the rectangles four, hence the minimum of three
        // below.
        const QString ou = u" WHERE %1_ID_Doc = 3 AND %1_IdLgn IN (0, 100, 550, 1400)"_s.arg(cle);
        TKLDQuery q;
        q.SetDatabaseName("dbImp");
        q.SetSQLText((u"SELECT * FROM "_s + table + ou).toStdString());
        q.Open();
        QStringList lignes;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList v;
            // A null is written back as NULL. Quoting it would turn it into an empty text, a
            // different value, and the page might then change for a reason other than the order.
            for (int i = 0; i < q.FieldCount(); ++i)
                v << (q.Fields(i).IsNull() ? u"NULL"_s : QuotedStr(QString::fromStdString(q.Fields(i).AsString())));
            // Prepending reverses the rows: read as 0, 100, 550, they go back as 550, 100, 0. The
            // INSERT names no columns and relies on SELECT * giving the fields in the order of the
            // table.
            lignes.prepend(u"INSERT INTO "_s + table + u" VALUES ("_s + v.join(u',') + u")"_s);
        }
        // The query is closed before the rows it read are deleted.
        q.Close();
        ASSERT_GE(lignes.size(), 3) << table.toStdString();
        ExecImp(u"DELETE FROM "_s + table + ou);
        for (const QString &l : lignes)
            ExecImp(l);
    }
    EXPECT_EQ(page(), avant);
}

// The first check shows that the name prints while the element is on; without it the absence below
// would prove nothing. The update names no model, so the element is switched off in each document
// model, and the address line must stay.
TEST_F(ShippedLayoutTest, IssuerElementSwitchedOffIsNotPrinted)
{
    EXPECT_TRUE(Textes(*Rendu(1, 1)).contains(u"|NOM DE LA SOCIETE|"_s));
    ExecImp(u"UPDATE TbImpZAdr1 SET TbAdr_ActifY_N = 'N' WHERE TbAdr_ID_Rect = 'M01_0000' AND Tb_Dc01 = '1'"_s);
    const QString page = Textes(*Rendu(1, 1));
    EXPECT_FALSE(page.contains(u"NOM DE LA SOCIETE"_s));
    EXPECT_TRUE(page.contains(u"|ADRESSE A|"_s));
}

TEST_F(ShippedLayoutTest, PrintDatabaseOfACompanyCreatedLaterPrintsItsInvoice)
{
    // The print database as a company created after the first run gets it:
    // the copy of the one the program carries, without the example step.
    const QString path = principal.DossChemAppliLoc + principal.StrMilieuDossBaseImp + principal.NomBaseImp;
    // Closed before the file is deleted, so that no connection stays open on a file that is gone.
    // CreationBddImp then makes the database anew.
    principal.KLDDatabase2->Close();
    ASSERT_TRUE(platform::DeleteFile(path));
    principal.CreationBddImp();
    ASSERT_TRUE(host.Dialogs().empty());
    auto f = Rendu(1, 1);
    // The streamed message is evaluated only when the check fails, that is when there is a dialog,
    // so front() is not called on an empty list.
    EXPECT_TRUE(host.Dialogs().empty()) << host.Dialogs().front().Text.toStdString();
    EXPECT_TRUE(Textes(*f).contains(u"La propriété des marchandises"_s));
}

// The text of a PDF's first page inside a box of it, in 0.01 mm.
QString TexteDans(const QString &Pdf, const QRect &Box)
{
    // Turns 0.01 mm into points: 10000, or 100 mm, becomes 283.
    const auto pt = [](int v) { return QString::number(qRound(v * 72.0 / 2540.0)); };
    // At a resolution of 72 one pixel is one point, so the box can be given to pdftotext in
    // points. Another resolution would need the box scaled with it.
    return Sortie(u"pdftotext"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-r"_s, u"72"_s, u"-x"_s, pt(Box.left()),
                                   u"-y"_s, pt(Box.top()), u"-W"_s, pt(Box.width()), u"-H"_s, pt(Box.height()),
                                   u"-layout"_s, Pdf, u"-"_s});
}

// The bills runs of the request form, customers' and suppliers', through the
// engine to the viewer's PDF: the shipped bill under the statement, the
// parties and the bank codes each in their box.
TEST_F(ShippedLayoutTest, BillsRunsPrintTheBillWithDrawerAndDraweeTheRightWayRound)
{
    Exec(u"UPDATE TbDoss SET TbDoss_Nom = 'NOM DE LA SOCIETE', TbDoss_Ville = 'PARIS', TbDoss_Rib_Bque = '10107', "
         u"TbDoss_Rib_Guichet = '00175', TbDoss_Rib_Compte = '00098765432', TbDoss_Rib_Cle = '17', "
         u"TbDoss_Rib_Domiciliation = 'BANQUE SOCIETE PARIS'"_s);
    Exec(u"UPDATE TbCLT SET TbDCF_Ville = 'BORDEAUX', TbDCF_Rib_Bque = '30004', TbDCF_Rib_Guichet = '01234', "
         u"TbDCF_Rib_Compte = '00012345678', TbDCF_Rib_Cle = '42', TbDCF_Rib_NmTire = 'BANQUE CLIENT BORDEAUX' "
         u"WHERE TbDCF_NmIdCltFr = 1"_s);
    Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Adr1, TbDCF_CP, TbDCF_Ville, TbDCF_Rib_Bque) "
         u"VALUES (7, 'FOURNISSEUR SEPT', '3 RUE DU FOURNISSEUR', '69000', 'LYON', '99999')"_s);
    // The numbers 601 and 602 are put in both tables, so a run reading the wrong one would still
    // find documents. What tells the runs apart is the parties and their banks.
    for (int id : {601, 602}) {
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_Date) VALUES (%1, 1, '2023-09-01')"_s.arg(id));
        Exec(u"INSERT INTO TbAchat (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_Date) VALUES (%1, 7, '2023-09-01')"_s.arg(id));
    }
    // Boxes in 0.01 mm from the top left of the sheet. The first spans 100 to 200 mm across and
    // 187 to 218 mm down; the others hold the drawee, the bank codes and the paying branch.
    const QRect tireur(QPoint(10000, 18700), QPoint(20000, 21800)), tire(QPoint(1000, 24800), QPoint(10800, 27000)),
        rib(QPoint(1000, 23200), QPoint(12000, 24500)), domiciliation(QPoint(11200, 24800), QPoint(20000, 25800));
    // The bank printed is the drawee's, the party that pays: the customer when the company draws
    // on a customer, the company when a supplier draws on it. AutreBanque is the drawer's bank
    // code and must not appear in the box. The three bank codes differ, so an exchange cannot pass
    // unnoticed.
    const struct {
        TTypeDemande Requete;
        QString Docs, Tireur, Tire, VilleTireur;
        QStringList Banque;
        QString Domiciliation, AutreBanque;
    } cas[] = {
        {demandes::TraitesClts, u"TbFre"_s, u"NOM DE LA SOCIETE"_s, u"EXEMPLE DE CLIENT"_s, u"PARIS"_s,
         {u"30004"_s, u"01234"_s, u"00012345678"_s, u"42"_s}, u"BANQUE CLIENT BORDEAUX"_s, u"10107"_s},
        {demandes::TraitesFrn, u"TbAchat"_s, u"FOURNISSEUR SEPT"_s, u"NOM DE LA SOCIETE"_s, u"LYON"_s,
         {u"10107"_s, u"00175"_s, u"00098765432"_s, u"17"_s}, u"BANQUE SOCIETE PARIS"_s, u"99999"_s},
    };
    principal.DOSS_SCDECR_IMPR = u"Y"_s;
    const QString folder = principal.DossChemAppliLoc + principal.StrFinDossBaseArcImpPdf;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Requete);
        // Clears what an earlier run left, the previous case included, so that the single file
        // expected afterwards is the one just printed.
        for (const QString &f : QDir(folder).entryList({u"*.pdf"_s}, QDir::Files))
            QFile::remove(folder + u"/"_s + f);
        TDemandeEnCours d;
        d.Principal = &principal;
        d.TypeDde = c.Requete;
        d.TypeDoc = c.Requete == demandes::TraitesClts ? sortes::Facture : sortes::FactureAchat;
        d.IntgIdTbTiers = c.Requete == demandes::TraitesClts ? sortes_tiers::Clients : sortes_tiers::Fournisseurs;
        d.IdTbDocs = c.Docs;
        d.InfosRefTire = u"REF-TIRE-42"_s;
        // The dates come from functions that return fixed days, so the expected texts do not
        // depend on the day the test is run.
        d.DateEdition = [] { return QDate(2023, 10, 15); };
        d.DateEcheance = [] { return QDate(2023, 11, 30); };
        d.Rafraichir = [] {};
        for (int id : {601, 602}) {
            TLigneDemande l;
            l.IdTiers = c.Requete == demandes::TraitesClts ? 1 : 7;
            l.IdDoc = id;
            l.RefExt = u"F%1"_s.arg(id);
            l.Date = u"01/09/2023"_s;
            l.NomTiers = c.Requete == demandes::TraitesClts ? u"EXEMPLE DE CLIENT"_s : u"FOURNISSEUR SEPT"_s;
            // Two documents at 617,25 make the 1 234,50 looked for on the bill.
            l.Montant = u"617,25"_s;
            l.DispA = u"617,25"_s;
            l.DispB = u"30/09/2023"_s;
            l.Coche = true;
            d.Lignes.push_back(l);
        }
        // Registered before the run, which opens the viewer: the handler closes it again so that
        // the call can return.
        host.OnForm<TMainFormXX>([](TMainFormXX &v) { v.BtnQuitter->click(); });
        EXPECT_TRUE(Handler([&] { LanctEdtDocsRlcPmtTrtRlv(d); }));
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
        const QStringList files = QDir(folder).entryList({u"*.pdf"_s}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        const QString pdf = folder + u"/"_s + files[0];
        const QString texte = Sortie(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        for (const QString &t : {u"RELEVE TRAITE"_s, u"601"_s, u"602"_s, u"LETTRE DE CHANGE RELEVÉ"_s, u"SANS FRAIS"_s,
                                 u"Le 15/10/2023"_s, u"30/11/2023"_s, u"REF-TIRE-42"_s, u"ÉCHÉANCE"_s,
                                 u"ACCEPTATION OU AVAL"_s, u"SIGNATURE DU TIREUR"_s, u"VALEUR EN"_s})
            EXPECT_TRUE(texte.contains(t)) << t.toStdString() << "\n" << texte.toStdString();
        EXPECT_EQ(texte.count(u"1 234,50 €"_s), 2) << "the amount and its control\n" << texte.toStdString();
        const QString deTireur = TexteDans(pdf, tireur), deTire = TexteDans(pdf, tire), deRib = TexteDans(pdf, rib);
        EXPECT_TRUE(deTireur.contains(c.Tireur) && deTireur.contains(c.VilleTireur)) << deTireur.toStdString();
        // Each box is checked for the name that must not be there as well. Both names in one box
        // would otherwise satisfy the presence checks.
        EXPECT_FALSE(deTireur.contains(c.Tire)) << deTireur.toStdString();
        EXPECT_TRUE(deTire.contains(c.Tire)) << deTire.toStdString();
        EXPECT_FALSE(deTire.contains(c.Tireur)) << deTire.toStdString();
        for (const QString &code : c.Banque)
            EXPECT_TRUE(deRib.contains(code)) << code.toStdString() << "\n" << deRib.toStdString();
        // The drawer's bank code may stand elsewhere on the page, so only the text of the code box
        // is searched for it.
        EXPECT_FALSE(deRib.contains(c.AutreBanque)) << deRib.toStdString();
        EXPECT_TRUE(TexteDans(pdf, domiciliation).contains(c.Domiciliation));
        if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(shots) + u"/traite_%1.pdf"_s.arg(c.Requete));
    }
}

// The bill with the longest names and addresses the cards hold: every text
// in its box (the letter above it is the statement's).
TEST_F(ShippedLayoutTest, BillKeepsTheLongestPartiesInsideTheirBoxes)
{
    // ValeursLongues only updates rows, so the supplier has to exist first, even with nothing but
    // its number.
    if (Values(u"SELECT TbDCF_NmIdCltFr FROM TbFR WHERE TbDCF_NmIdCltFr = 1"_s).isEmpty())
        Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr) VALUES (1)"_s);
    ValeursLongues();
    Exec(u"UPDATE TbCLT SET TbDCF_Rib_Bque = '30004', TbDCF_Rib_Guichet = '01234', TbDCF_Rib_Compte = "
         u"'0001234567A', TbDCF_Rib_Cle = '42', TbDCF_Rib_NmTire = 'CREDIT MUTUEL DE BRETAGNE'"_s);
    // The document line of the statement is written directly, since no request form runs here to
    // prepare it. Its amount is the one given to the batch below.
    Exec(u"INSERT INTO TbCalcul (TbCalc_RefInt_IdTiers, TbCalc_RefInt_IdDoc, TbCalc_RefExt_Doc, TbCalc_Date_Ech_Str, "
         u"TbCalc_Date_Doc_Str, TbCalc_MontantTTC) VALUES (1, 1, 'FA-2021-0000815', '30/09/2023', '01/09/2023', "
         u"9999999.99)"_s);
    for (const QString &run : {u"TrtC"_s, u"TrtF"_s}) {
        auto f = ui::Form::Create<TMainForm>(principal);
        TTravailImpression t = TravailImpression({1}, 100, sortes::Lot, u"N"_s);
        t.EditionSpeciale = run;
        // Given in cents: 999999999 is 9 999 999,99 and has to print with its spaces and euro
        // sign.
        const TMontant montant = TMontant::Centimes(999999999);
        t.Lot = TImpressionLot{u"15/10/2023"_s, u"30/11/2023"_s, u"REF-TIRE-0000000042"_s, {{.NbDocs = 1, .Ttc = montant}}};
        f->FormCreation(t);
        f->Rendre();
        ASSERT_EQ(f->Pages().PageCount(), 1);
        EXPECT_TRUE(Textes(*f).contains(u"|9 999 999,99 €|"_s)) << Textes(*f).toStdString();
        // Texts whose rectangle begins less than 179 mm from the top are left out, so the
        // statement's letter above the bill is not judged here.
        const QStringList faults = Chevauchements(f->Pages(), 17900);
        EXPECT_TRUE(faults.isEmpty()) << run.toStdString() << "\n" << faults.join(u'\n').toStdString();
        if (qEnvironmentVariableIsSet("QUIVANE_SHOTS"))
            canvas::WritePdf(f->Pages(), QDir::temp().filePath(u"quivane_traite_longue_%1.pdf"_s.arg(run)), u"x"_s);
    }
}

// The layout source tool refuses what would shift the page code's elements.
TEST(LayoutSource, RefusesWhatWouldPutARowOutOfItsPlace)
{
    const std::string head = "modele 3 documents\n";
    struct Case {
        std::string Text, Fault;
    };
    // An index must be one of the rows its table holds: 560 is no multiple of 50, 4000 is one step
    // past 3950, and 22 is no multiple of 21. The bill's rows start where the others end, so
    // rectangles go from 4000 to 6050, and 3950 and 6100 are refused on either side. In the
    // reversed case the second bound, 0, lies before the first, 10.
    const Case cases[] = {
        {head + "rect 560 0 10 0 10\n", "hors des 80"},
        {head + "rect 4000 0 10 0 10\n", "hors des 80"},
        {head + "trait 22 0 0 1 1\n", "hors des 45"},
        {head + "col 600 0 10 0 10 champ=1 source=1\n", "hors des 12"},
        {head + "zone 1000 0 10 0 10\n", "hors des 20"},
        {head + "rect 50 0 10 0 10\nrect 50 0 10 0 10\n", "déjà décrit"},
        {head + "rect 50 0 10 0 10 donnee=72\n", "hors des valeurs"},
        {head + "col 50 0 10 0 10 champ=1 source=1 si=apayer\n", "sans objet"},
        {head + "rect 50 0 10 0 10 si=toujours\n", "mal formée"},
        {"modele 200 liste\nrect 50 0 10 0 10 donnee=25\n", "hors des valeurs"},
        {"modele 300 liste\nrect 50 0 10 0 10 donnee=0\n", "hors des valeurs"},
        {head + "col 50 0 10 0 10 champ=1\n", "champ= et source="},
        {head + "rect 50 10 0 0 10\n", "vide ou renversé"},
        {head + "rect 50 0 10 0 10 couleur=3\n", "option inconnue"},
        {"rect 50 0 10 0 10\n", "première ligne"},
        {"modele 2 traite\n", "hors des bornes"},
        {"modele 1 traite\nrect 3950 0 10 0 10\n", "hors des 42"},
        {"modele 1 traite\nrect 6100 0 10 0 10\n", "hors des 42"},
        {"modele 1 traite\nzone 950 0 10 0 10\n", "hors des 26"},
        {"modele 1 traite\ntrait 924 0 0 1 1\n", "hors des 62"},
        {"modele 1 traite\ncol 0 0 10 0 10 champ=1 source=1\n", "pas de colonnes"},
        {"modele 1 traite\nzone 1000 0 10 0 10 donnee=1\n", "sans objet"},
    };
    // Reaching the line after ParseModel means the text was accepted, which is a failure. Only
    // LayoutError is caught, so another exception ends the test. The message must contain the
    // expected words and begin with the file name, so whoever edits the layout knows where to
    // look.
    for (const Case &c : cases) {
        try {
            layouts::ParseModel(c.Text, "m.txt");
            ADD_FAILURE() << "accepted: " << c.Text;
        } catch (const layouts::LayoutError &e) {
            EXPECT_NE(std::string(e.what()).find(c.Fault), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("m.txt:", 0), 0u) << e.what();
        }
    }
    const layouts::Model m = layouts::ParseModel(head + "rect 3950 0 10 0 10 texte=\"Fin\"\n", "m.txt");
    // Describing one rectangle still yields a statement for each row of the model, 80 + 45 + 12 +
    // 6 x 20 = 257. Rows that are not described are written with 'N', which keeps the others at
    // their index: row 0 here is off and row 79, index 3950, is on.
    ASSERT_EQ(m.Statements.size(), 80u + 45u + 12u + 6u * 20u);
    EXPECT_EQ(m.Statements[79].rfind("INSERT INTO TbImpARect VALUES (3950, 3, 'Y'", 0), 0u) << m.Statements[79];
    EXPECT_EQ(m.Statements[0].rfind("INSERT INTO TbImpARect VALUES (0, 3, 'N'", 0), 0u) << m.Statements[0];
    EXPECT_EQ(layouts::CheckRows(m.Checks[0], {"0", "50"}), "TbImpARect : 2 lignes au lieu de 80");

    // The bill: its three tables only, under key 1 and the documents' filter.
    const layouts::Model b = layouts::ParseModel("modele 1 traite\nrect 6050 0 10 0 10 texte=\"\"\n", "t.txt");
    // The statements follow table by table: 42 rectangles at positions 0 to 41, 62 lines from 42
    // and 26 zones from 42 + 62 = 104. Position 41 is index 4000 + 41 x 50 = 6050, the one
    // described.
    ASSERT_EQ(b.Statements.size(), 42u + 62u + 26u);
    EXPECT_EQ(b.Statements[0].rfind("INSERT INTO TbImpTrARect VALUES (4000, 1, 'N'", 0), 0u) << b.Statements[0];
    EXPECT_EQ(b.Statements[41].rfind("INSERT INTO TbImpTrARect VALUES (6050, 1, 'Y'", 0), 0u) << b.Statements[41];
    EXPECT_NE(b.Statements[41].find("'1', '0');"), std::string::npos) << b.Statements[41];
    EXPECT_EQ(b.Statements[42].rfind("INSERT INTO TbImpTrTrait VALUES (945, ", 0), 0u) << b.Statements[42];
    EXPECT_EQ(b.Statements[104].rfind("INSERT INTO TbImpTrZAdr VALUES (1000, 1, ", 0), 0u) << b.Statements[104];
    std::vector<std::string> rows;
    for (int i = 0; i < 42; ++i)
        rows.push_back(std::to_string(4000 + 50 * i));
    EXPECT_EQ(layouts::CheckRows(b.Checks[0], rows), "");
    // The count is still right after the exchange, so only the check of order can find it. Lines
    // are numbered from one in the message: the second should begin with 4050 and begins with
    // 4100.
    std::swap(rows[1], rows[2]);
    EXPECT_EQ(layouts::CheckRows(b.Checks[0], rows), "TbImpTrARect : la ligne 2 commence par 4100 au lieu de 4050");
}

// The lists, landscape and portrait: the grey band under the column headings is painted
// first, each heading over it and inside it, and the PDF reads them in their
// order.
TEST_F(ShippedLayoutTest, EveryListWritesItsHeadingsOverTheirBand)
{
    // Three rows for each source: the customers' and the suppliers' documents for the two books,
    // and TbImpressProv for the two lists. They give the headings something to stand over.
    for (int i = 1; i <= 3; ++i) {
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, "
             u"TbDoc_Total_ttc, TbDoc_Total_Tva, TbDoc_Total_Ht, TbDoc_Date_Ech, TbDoc_DateIsoFmt) VALUES (%1, 1, "
             u"'FA-%1', '2023-10-05', 'CLIENT', 120, 20, 100, '2023-11-04', '2023-10-05')"_s.arg(100 + i));
        Exec(u"INSERT INTO TbAchat (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, "
             u"TbDoc_Total_ttc, TbDoc_Total_Tva, TbDoc_Total_Ht, TbDoc_Date_Ech, TbDoc_DateIsoFmt) VALUES (%1, 1, "
             u"'FF-%1', '2023-10-05', 'FOURNISSEUR', 60, 10, 50, '2023-11-04', '2023-10-05')"_s.arg(100 + i));
        Exec(u"INSERT INTO TbImpressProv (Cols1, Cols2, Cols5, Cols6, Cols7) VALUES ('NOM %1', 'RUE', '75000', "
             u"'PARIS', '01 02 03 04 05')"_s.arg(i));
    }
    const QStringList livre{u"Date"_s,     u"N° pièce"_s, u"Réf. Ext."_s, u"Nom"_s,
                            u"Total HT"_s, u"TVA"_s,      u"Total TTC"_s, u"Échéance"_s};
    const struct {
        QString Titre, Table;
        int Kind;
        QStringList Entetes;
    } cas[] = {{u"Etat des recettes"_s, u"TbFre"_s, 301, livre},
               {u"Etat des dépenses"_s, u"TbAchat"_s, 301, livre},
               {u"Liste des clients"_s, QString(), 300, {u"Nom"_s, u"Adresse"_s, u"CP"_s, u"Ville"_s, u"Téléphone"_s}},
               {u"Liste des produits - services"_s,
                QString(),
                200,
                {u"Code"_s, u"Réf. externe"_s, u"Désignation"_s, u"Stock"_s, u"Famille"_s}}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Titre.toStdString());
        principal.NomDocumentImpr = c.Titre;
        auto f = ui::Form::Create<TMainForm>(principal);
        TTravailImpression liste = TravailImpression({1}, c.Kind, static_cast<TSorteDoc>(c.Kind), u"N"_s);
        liste.SqlTxt = u"SELECT TbDoc_NmIdCltFeur, TbDoc_NmIdDoc, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, "
                       u"TbDoc_Total_ttc, TbDoc_Total_Tva, TbDoc_Total_Ht, TbDoc_Total_Ht, TbDoc_Date_Ech FROM "_s +
                       c.Table;
        f->FormCreation(liste);
        f->Rendre();
        const auto &ops = f->Pages().Page(0).Operations;
        // Only filled rectangles can hide a text, so outlines are left out of both checks below.
        const auto rempli = [](const Operation &op) { return op.What == Operation::Rectangle && op.BrushUsed.Filled; };
        for (const QString &entete : c.Entetes) {
            const auto texte = std::find_if(ops.begin(), ops.end(), [&](const Operation &op) {
                return op.What == Operation::Text && op.Texte == entete;
            });
            // The checks below read the rectangle of the heading found, so the test has to stop
            // when there is none.
            ASSERT_NE(texte, ops.end()) << entete.toStdString();
            // Operations are painted in the order of the list, and searching only up to the
            // heading finds what was painted before it. The band must contain the whole rectangle
            // of the heading, not just touch it.
            EXPECT_TRUE(std::any_of(ops.begin(), texte, [&](const Operation &op) {
                return rempli(op) && op.Rect.contains(texte->Rect);
            })) << entete.toStdString() << " inside a band drawn before it";
            // From the heading to the end, no filled rectangle may even touch it. A band moved
            // later in the list would pass a check of position alone and still hide the words.
            EXPECT_TRUE(std::none_of(texte, ops.end(), [&](const Operation &op) {
                return rempli(op) && op.Rect.intersects(texte->Rect);
            })) << entete.toStdString() << " painted over";
        }
        const QString pdf = dir.filePath(u"liste.pdf"_s);
        ASSERT_TRUE(canvas::WritePdf(f->Pages(), pdf, u"x"_s));
        if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(shots) + u"/liste_%1.pdf"_s.arg(c.Kind));
        const QString lu = Sortie(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QStringList motif;
        // Escaped because headings such as "Réf. Ext." contain a dot, which would match any
        // character. Joined by blanks only, the pattern accepts the headings next to one another
        // in this order and nothing between them.
        for (const QString &entete : c.Entetes)
            motif << QRegularExpression::escape(entete);
        EXPECT_TRUE(lu.contains(QRegularExpression(motif.join(u"\\s+"_s)))) << lu.toStdString();
    }
}

// A document's own delivery address, in every style: one heading, then the
// name, the street and the postcode with the town on one line.
TEST_F(ShippedLayoutTest, TheDeliveryAddressReadsUnderOneHeadingWithItsTownBesideItsPostcode)
{
    // Makes the example invoice use a delivery address of its own. The address added next carries
    // the number of that invoice.
    Exec(u"UPDATE TbFre SET TbDoc_IdNonListeBBY_N = '1' WHERE TbDoc_NmIdDoc = 1"_s);
    Exec(u"INSERT INTO TbAdr (TbAdr_TypeIdDocX, TbAdr_TypeListeAB, TbAdr_TypeDocId, TbAdr_Nom, TbAdr_Adr1, TbAdr_CP, "
         u"TbAdr_Ville) VALUES (1, 'LB', '1', 'ENTREPOT DU PORT', '4 QUAI DES BRUMES', '75005', 'Paris')"_s);
    for (int style = 1; style <= 6; ++style) {
        SCOPED_TRACE(style);
        Style(1, style);
        auto f = Rendu(1, 1);
        const QString page = Textes(*f);
        EXPECT_TRUE(page.contains(u"|Adresse Livraison:|"_s)) << page.toStdString();
        // With its bars this looks for a second heading standing alone. The heading expected above
        // also ends in "Livraison:" but is not matched.
        EXPECT_FALSE(page.contains(u"|Livraison:|"_s)) << page.toStdString();
        const QStringList faults = Chevauchements(f->Pages());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        const auto &ops = f->Pages().Page(0).Operations;
        // Finds a text on the page, ignoring blanks around it, and returns where its ink lies. A
        // text not found gives a null rectangle, which the ASSERT below tests before the positions
        // are compared.
        const auto texte = [&](const QString &t) {
            const auto it = std::find_if(ops.begin(), ops.end(), [&](const Operation &op) {
                return op.What == Operation::Text && op.Texte.trimmed() == t;
            });
            return it == ops.end() ? QRectF() : Encre(*it);
        };
        const QRectF titre = texte(u"Adresse Livraison:"_s), nom = texte(u"ENTREPOT DU PORT"_s),
                     cp = texte(u"75005"_s), ville = texte(u"Paris"_s);
        ASSERT_FALSE(titre.isNull() || nom.isNull() || cp.isNull() || ville.isNull()) << page.toStdString();
        // The heading may reach 0.2 mm into the line under it, for the rounding of the font's
        // height.
        EXPECT_LE(titre.bottom(), nom.top() + 20);
        // One line: the town one or two blanks after the postcode.
        EXPECT_NEAR(ville.top(), cp.top(), 20);
        // The ink is measured rather than the rectangles, since a wide rectangle could hide a gap.
        // The town must start after the postcode and less than 3 mm from it.
        EXPECT_GT(ville.left(), cp.right());
        EXPECT_LT(ville.left() - cp.right(), 300);
        if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
            canvas::WritePdf(f->Pages(), QString::fromLocal8Bit(shots) + u"/livraison_s%1.pdf"_s.arg(style), u"x"_s);
    }
}

// Every style keeps what it prints 5 mm inside the sheet, the example logo
// included; a print database made for a new company prints no logo that
// nobody chose, though the logo stays ticked.
TEST_F(ShippedLayoutTest, EveryStyleKeepsItsPageFiveMillimetresInsideTheSheetAndANewCompanyHasNoLogo)
{
    // The example invoice's logo, as the first run sets it.
    principal.OuvertureMajBdImpressExemples(1, 1);
    // The image folder is made before the call that sets up the example logo. mkpath also succeeds
    // when the folder is already there.
    ASSERT_TRUE(QDir().mkpath(principal.DossChemAppliLoc + principal.NomDossImgs));
    principal.OuvertureCrPictoExemple(3, 3);
    // Coordinates are in 0.01 mm, so 500 on each side is the 5 mm margin.
    const QRect imprimable = QRect(0, 0, canvas::kA4Width, canvas::kA4Height).adjusted(500, 500, -500, -500);
    for (int style = 1; style <= 6; ++style) {
        Style(1, style);
        auto f = Rendu(1, 1);
        const auto &ops = f->Pages().Page(0).Operations;
        // The logo must be there, once. Without this the margin check could pass on a page that
        // had lost it.
        EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const Operation &op) { return op.What == Operation::Picture; }),
                  1) << style;
        if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
            canvas::WritePdf(f->Pages(), QString::fromLocal8Bit(shots) + u"/logo_s%1.pdf"_s.arg(style), u"x"_s);
        for (const Operation &op : ops) {
            // A line is held as two points, not as a rectangle. normalized() orders them, because
            // a line drawn leftwards or upwards would give a negative size and make the test of
            // containment meaningless.
            const QRect r = op.What == Operation::Line ? QRect(op.From, op.To).normalized() : op.Rect;
            EXPECT_TRUE(imprimable.contains(r)) << "style " << style << " op " << op.What << " \""
                                                 << op.Texte.toStdString() << "\" at " << r.x() << "," << r.y();
        }
    }
    const QString path = principal.DossChemAppliLoc + principal.StrMilieuDossBaseImp + principal.NomBaseImp;
    principal.KLDDatabase2->Close();
    ASSERT_TRUE(platform::DeleteFile(path));
    principal.CreationBddImp();
    // The new database still has the logo ticked, so the missing picture below comes from there
    // being no image chosen and not from the option being off.
    EXPECT_EQ(Colonne(u"SELECT Logo FROM TbModLogDoc WHERE IdDoc = 1"_s), QStringList{u"Y"_s});
    const auto g = Rendu(1, 1);
    const auto &ops = g->Pages().Page(0).Operations;
    EXPECT_TRUE(std::none_of(ops.begin(), ops.end(), [](const Operation &op) { return op.What == Operation::Picture; }));
}

// The words of a PDF's first page as pdftotext reads them, each with its box
// in 0.01 mm from the sheet's top left.
struct Mot {
    QString Texte;
    QRectF Boite;
};
std::vector<Mot> Mots(const QString &Pdf)
{
    // Compiled once and reused. Groups 1 to 4 are the left, top, right and bottom of the word,
    // group 5 its text.
    static const QRegularExpression mot(
        uR"x(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)x"_s);
    // With -bbox pdftotext writes one word element per word, with its box in points. Limited to
    // the first page, so the words can be compared with page 0 of the document.
    const QString html = Sortie(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, Pdf, u"-"_s});
    // 72 points are 2540 hundredths of a millimetre. The boxes thus come in the unit of the page's
    // operations and can be compared with them directly.
    const auto unites = [](const QString &pt) { return pt.toDouble() * 2540.0 / 72.0; };
    std::vector<Mot> mots;
    for (auto it = mot.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        mots.push_back({m.captured(5), QRectF(QPointF(unites(m.captured(1)), unites(m.captured(2))),
                                              QPointF(unites(m.captured(3)), unites(m.captured(4))))});
    }
    return mots;
}

// Every figure of a page ("-1 234,50", "20,00") as the PDF shows it: the
// words on its line that reach into its box, read left to right, must make
// the whole figure, and lie inside the box. The faults, one a line.
QStringList ChiffresCoupes(const canvas::CanvasPage &Page, const std::vector<Mot> &Mots)
{
    // An optional minus, digits with their grouping spaces and an optional decimal part. "-1
    // 234,50" and a bare "75000" are figures; "20/08/2021", "FA-2021-0815" and an amount followed
    // by a euro sign are not.
    static const QRegularExpression chiffre(uR"(^-?\d[\d ]*(,\d+)?$)"_s);
    QStringList faults;
    for (const Operation &op : Page.Operations) {
        if (op.What != Operation::Text || !chiffre.match(op.Texte).hasMatch())
            continue;
        const QRectF boite(op.Rect);
        // A word is taken when the middle of its height lies within the box and it reaches into it
        // from either side. A figure that runs over from the next column is therefore collected
        // too and spoils the reading.
        std::vector<const Mot *> lus;
        for (const Mot &m : Mots) {
            const double milieu = m.Boite.center().y();
            if (milieu > boite.top() && milieu < boite.bottom() && m.Boite.right() > boite.left() &&
                m.Boite.left() < boite.right())
                lus.push_back(&m);
        }
        // Sorted from left to right, since the order in which pdftotext lists its words need not
        // be the order on the line.
        std::sort(lus.begin(), lus.end(), [](const Mot *a, const Mot *b) { return a->Boite.left() < b->Boite.left(); });
        QString lu;
        for (const Mot *m : lus) {
            // Words are joined without blanks. The box is more generous in height, 1 mm, than in
            // width, 0.1 mm, because the word's height comes from the font and not from the
            // digits.
            lu += m->Texte;
            // A tenth of a millimetre for the rounding of the boxes.
            if (!boite.adjusted(-10, -100, 10, 100).contains(m->Boite))
                faults << u"\"%1\" of \"%2\" leaves its box: %3 to %4 in %5 to %6"_s.arg(m->Texte, op.Texte)
                              .arg(qRound(m->Boite.left()))
                              .arg(qRound(m->Boite.right()))
                              .arg(op.Rect.left())
                              .arg(op.Rect.right());
        }
        // The grouping spaces are removed before comparing, because a figure may come back as
        // several words: "-1" and "234,50" join to "-1234,50". A lost sign or digit, or one from a
        // neighbour, makes the two differ.
        if (lu != QString(op.Texte).remove(u' '))
            faults << u"\"%1\" reads \"%2\""_s.arg(op.Texte, lu);
    }
    return faults;
}

// The largest figures a line takes (a quantity and a unit price of twelve
// typed characters, four unit-price decimals, a total of the largest amount
// a stored line keeps to the cent), negative and positive, print whole
// inside their columns in every style, drawn smaller where a column is too
// narrow; the VAT table and the totals as well.
TEST_F(ShippedLayoutTest, TheLargestFiguresPrintWholeInsideTheirColumnsInEveryStyle)
{
    // Unit prices print with four decimals, the widest form: 7434.48 becomes "7 434,4800".
    Exec(u"UPDATE TbDoss SET TbDoss_ArrondisVirgulePU = '4'"_s);
    // The totals expected come from the line's stored amount and not from the header, which
    // Document() fills with 34891.92. Third case: 32487 x 7434.48 = 241 523 951,76, VAT at 20 % 48
    // 304 790,35, together 289 828 742,11, all negative. In the first two the amount is simply the
    // largest, unrelated to quantity times price, and its VAT of 1 999 999 999 999,998 rounds to 2
    // 000 000 000 000,00.
    const struct {
        QString Qte, Pu, Remise, Total;
        QStringList Vus;
    } cas[] = {
        {u"-99999999999"_s, u"999999999999"_s, u"-999"_s, u"-9999999999999.99"_s,
         {u"-99 999 999 999,00"_s, u"999 999 999 999,0000"_s, u"-999,00"_s, u"-9 999 999 999 999,99"_s,
          u"-2 000 000 000 000,00"_s, u"-11 999 999 999 999,99"_s}},
        {u"999999999999"_s, u"-99999999999"_s, u"99.9"_s, u"9999999999999.99"_s,
         {u"999 999 999 999,00"_s, u"-99 999 999 999,0000"_s, u"99,90"_s, u"9 999 999 999 999,99"_s,
          u"2 000 000 000 000,00"_s, u"11 999 999 999 999,99"_s}},
        // The quote that showed a negative quantity without its sign.
        {u"-32487"_s, u"7434.48"_s, QString(), u"-241523951.76"_s,
         {u"-32 487,00"_s, u"7 434,4800"_s, u"-241 523 951,76"_s, u"-48 304 790,35"_s, u"-289 828 742,11"_s}},
    };
    for (const auto &c : cas) {
        // Document() writes number 1 each time, so the quote and the delivery note of the case
        // before have to go first.
        Exec(u"DELETE FROM TbLgDev"_s);
        Exec(u"DELETE FROM TbLgBdl"_s);
        Exec(u"DELETE FROM TbDev"_s);
        Exec(u"DELETE FROM TbBdl"_s);
        // The invoice's product line is changed before Document() runs, because the quote and the
        // delivery note copy their lines from it. One update thus reaches the three kinds printed
        // below.
        Exec(u"UPDATE TbLgFr SET TbLg_Qte = %1, TbLg_PU_HT = %2, TbLg_Pc_remise = '%3', TbLg_Total_HT = %4 "
             u"WHERE TbLg_Position_TypLgn = 'P'"_s.arg(c.Qte, c.Pu, c.Remise, c.Total));
        Document(u"TbDev"_s, u"TbLgDev"_s, 30);
        Document(u"TbBdl"_s, u"TbLgBdl"_s, 40);
        for (int kind : {1, 3, 4})
            for (int style = 1; style <= 6; ++style) {
                SCOPED_TRACE((u"%1 kind %2 style %3"_s.arg(c.Qte).arg(kind).arg(style)).toStdString());
                Style(kind, style);
                auto f = Rendu(1, kind);
                // The name holds the kind and the style but not the case, so a later case writes
                // over the file of an earlier one. Each is read back in the same round, before
                // that happens.
                const QString pdf = (qEnvironmentVariableIsSet("QUIVANE_SHOTS") ? QDir::temp() : QDir(dir.path()))
                                        .filePath(u"quivane_chiffres_%1_%2.pdf"_s.arg(kind).arg(style));
                ASSERT_TRUE(canvas::WritePdf(f->Pages(), pdf, u"x"_s));
                const QString textes = Textes(*f);
                for (const QString &vu : c.Vus)
                    EXPECT_TRUE(textes.contains(u"|"_s + vu + u"|"_s)) << vu.toStdString() << textes.toStdString();
                // The check on operations above shows that the right figure was sent to the page.
                // This one reads the PDF, where a figure cut or covered by its neighbour would
                // show although the operation is correct.
                const QStringList faults = ChiffresCoupes(f->Pages().Page(0), Mots(pdf));
                EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            }
    }
}

} // namespace
