#pragma once
// The seeded company file with a small print layout of the test's own: every
// slot of the model present in the order the page code addresses it, hidden
// unless the test shows it. Helpers read PDF files back with poppler.

#include <QFileDialog>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QToolButton>

#include "app/core/openers/print_request.h"
#include "app/core/values/sql_text.h"
#include "app/principal/company_opening_fixture.h"
#include "db/query/query.h"
#include "printing/frm_save_pdf.h"
#include "printing/openers.h"
#include "printing/print_engine/main_form.h"

// One element: its value positions (offset -> SQL literal).
using Valeurs = QMap<int, QString>;

inline QString Texte(const QString &t) { return QuotedStr(t); }

// A visible text element at a rectangle, font Arial 9.
inline Valeurs TexteA(int top, int bottom, int left, int right, const QString &caption = QString(),
                      int data = -1)
{
    Valeurs v{{2, Texte(QStringLiteral("Y"))}, {4, QString::number(top)},   {5, QString::number(bottom)},
              {6, QString::number(left)},      {7, QString::number(right)}, {8, QStringLiteral("1")},
              {9, QStringLiteral("2")},        {10, Texte(QStringLiteral("Y"))}, {13, Texte(QStringLiteral("Arial"))},
              {14, QStringLiteral("9")},       {15, QStringLiteral("0")},   {16, QStringLiteral("0")},
              {21, Texte(QStringLiteral("N"))}, {24, Texte(QStringLiteral("C"))}, {23, QStringLiteral("1")}};
    if (!caption.isEmpty())
        v[11] = Texte(caption);
    v[26] = Texte(data >= 0 ? QStringLiteral("Y") : QStringLiteral("N"));
    if (data >= 0)
        v[27] = QString::number(data);
    return v;
}

inline QString Sortie(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintLayoutTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        principal.OuvertureMajBddExemples(1, 11);
        ASSERT_TRUE(host.Dialogs().empty());
        RegisterPrintingForms();
    }

    // The preview's "PDF" button, its save dialog answered with Path, or
    // cancelled when Path is empty.
    void BoutonPdf(TMainForm &Apercu, const QString &Path) { BoutonPdf(*Apercu.SBtnCreerPdf, Path); }
    // The same for any button that saves a PDF through the save dialog.
    void BoutonPdf(QAbstractButton &Bouton, const QString &Path)
    {
        host.OnForm<TFrmSavePdf>([Path](TFrmSavePdf &s) {
            if (Path.isEmpty())
                QMetaObject::invokeMethod(s.Dialogue, "reject");
            else {
                s.Dialogue->selectFile(Path);
                QMetaObject::invokeMethod(s.Dialogue, "accept");
            }
        });
        Bouton.click();
    }

    void ExecImp(const QString &Sql)
    {
        TKLDQuery q;
        q.SetDatabaseName("dbImp");
        q.SetSQLText(Sql.toStdString());
        q.ExecSQL();
        q.Close();
    }

    // Rows of Table for model: Count slots of PerRow values, elements where
    // given. Key and filter columns by table.
    void Modele(const QString &Table, int Model, int Count, int PerRow, int KeyColumn, int FilterColumn,
                const QMap<int, Valeurs> &Elements, int OrderColumn = -1)
    {
        for (int slot = 0; slot < Count; ++slot) {
            const int start = slot * PerRow;
            QStringList row(PerRow, QStringLiteral("NULL"));
            row[0] = QString::number(start);
            row[KeyColumn] = QString::number(Model);
            row[FilterColumn] = Texte(QStringLiteral("1"));
            if (OrderColumn >= 0)
                row[OrderColumn] = QString::number(start);
            if (PerRow == 21)
                row[8] = Texte(QStringLiteral("N"));
            else
                row[2] = Texte(QStringLiteral("N"));
            const Valeurs element = Elements.value(start);
            for (auto it = element.cbegin(); it != element.cend(); ++it)
                row[it.key()] = it.value();
            ExecImp(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Table, row.join(u',')));
        }
    }

    // An invoice layout of the test's own as model 9 (no shipped model has
    // that number), which the settings row of kind 1 then names: title,
    // number, date, customer, page, body columns, VAT table, totals and their
    // label. Colonnes changes values of the body columns (offset -> values).
    void MiseEnPage(int Model = 9, int Kind = 1, const QMap<int, Valeurs> &Colonnes = {})
    {
        QMap<int, Valeurs> rect{
            {550, TexteA(1000, 1600, 12000, 20000)},
            {650, TexteA(1700, 2100, 12000, 20000)},
            {1250, TexteA(2200, 2600, 12000, 16000)},
            {1300, TexteA(2200, 2600, 16000, 20000)},
            {1350, TexteA(2700, 3100, 12000, 20000)},
            {1400, TexteA(4000, 4400, 12000, 20000, QString(), 30)},
            {1450, TexteA(4400, 4800, 12000, 20000, QString(), 31)},
            {2050, TexteA(8000, 8500, 2500, 11000, QStringLiteral("Désignation"))},
            {2200, TexteA(8000, 8500, 14000, 16500)},
            {2300, TexteA(8000, 8500, 17500, 20000)},
            {200, TexteA(24000, 24500, 15000, 20000)},
            {250, TexteA(24500, 25000, 15000, 20000)},
            {300, TexteA(25000, 25500, 15000, 20000)},
            {3100, TexteA(25500, 26000, 10000, 15000)},
            {3500, TexteA(27000, 27400, 1000, 20000)},
        };
        Modele(QStringLiteral("TbImpARect"), Model, 80, 50, 1, 48, rect);
        Modele(QStringLiteral("TbImpTrait"), Model, 45, 21, 9, 19, {});
        const auto col = [](int left, int right, int field, bool flottant, int source = 1) {
            Valeurs v = TexteA(8000, 8450, left, right);
            v[26] = QString::number(source);
            v[27] = QString::number(field);
            v[28] = Texte(flottant ? QStringLiteral("Y") : QStringLiteral("N"));
            v[40] = QStringLiteral("500");
            return v;
        };
        // Reference, designation (column 1), line total (column 2), quantity,
        // unit, unit price (column 7); then the VAT table.
        QMap<int, Valeurs> cols{
            {0, col(1000, 2500, 7, false)},      {50, col(2500, 11000, 12, false)},
            {100, col(17500, 20000, 20, true)},  {150, col(11000, 12500, 14, true)},
            {200, col(12500, 14000, 15, false)}, {350, col(14000, 16500, 18, true)},
            {400, col(1000, 3000, 0, false, 2)}, {450, col(3000, 6000, 1, true, 2)},
            {500, col(6000, 9000, 2, true, 2)},  {550, col(9000, 12000, 3, true, 2)},
        };
        for (int c : {400, 450, 500, 550})
            cols[c][4] = QStringLiteral("22000"), cols[c][5] = QStringLiteral("22450");
        for (auto c = Colonnes.cbegin(); c != Colonnes.cend(); ++c)
            for (auto v = c->cbegin(); v != c->cend(); ++v)
                cols[c.key()][v.key()] = v.value();
        Modele(QStringLiteral("TbImpCols"), Model, 12, 50, 1, 48, cols, 12);
        Modele(QStringLiteral("TbImpZAdr") + QString::number(Kind), Model, 20, 50, 1, 48,
               {{0, TexteA(1000, 1500, 1000, 9000, QString(), 1)}});
        ExecImp(QStringLiteral("UPDATE TbModLogDoc SET CadreBasMentAff = '3', TypeStyleApp = %1 WHERE IdDoc = %2")
                    .arg(Model)
                    .arg(Kind));
    }

    // Runs the print engine on document Id of Kind in the preview or the
    // viewer, as the grid's print command does.
    int Imprimer(int Id, int Kind, TAffichage Affichage)
    {
        TTravailImpression travail = TravailImpression({Id}, 1, static_cast<TSorteDoc>(Kind), QStringLiteral("N"));
        travail.Affichage = Affichage;
        return TFormOpeners::Instance().Open(principal, formes::MoteurImpression, RequeteImpression(std::move(travail)));
    }
};
