/*
 * Checks what the print engine records when it draws body cells, rectangles and zones, and how
 * amounts turn into text and back. The drawing tests fill the form's layout lists with strings, 50
 * to an element, call a drawing method and compare the operations found on page 0, so no paper or
 * PDF is involved. Operations pile up on that page until BeginDoc opens a new document: loops
 * therefore call it for each case, while the rectangle test counts on from its earlier totals. The
 * last test needs no form and calls the number functions directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "app/principal/principal_fixture.h"
#include "platform/canvas/page_canvas.h"
#include "printing/print_engine/main_form.h"
#include "printing/print_numbers.h"

using namespace Qt::Literals::StringLiterals;
using canvas::Operation;

namespace {

// One element of 50 values, shown, framed, with text.
QStringList Element(int top, int bottom, int left, int right)
{
    // Values are found by position, and lists are built by joining elements: the second starts at
    // 50, the third at 100. The size must stay 50 although most values are left empty.
    QStringList e(50);
    e[2] = u"Y"_s;
    e[4] = QString::number(top);
    e[5] = QString::number(bottom);
    e[6] = QString::number(left);
    e[7] = QString::number(right);
    e[8] = u"3"_s;
    e[9] = u"2"_s;
    e[10] = u"Y"_s;
    e[13] = u"Verdana"_s;
    e[14] = u"8"_s;
    e[21] = u"Y"_s;
    e[23] = u"5"_s;
    e[24] = u"C"_s;
    e[26] = u"1"_s;
    return e;
}

class DrawingTest : public PrincipalTest {
protected:
    // Ops() reads page 0, so a document has to be open before a test draws or counts anything.
    DrawingTest() : form(principal) { form.Pages().BeginDoc(false); }
    const std::vector<Operation> &Ops() { return form.Pages().Page(0).Operations; }
    TMainForm form;
};

TEST_F(DrawingTest, BodyCellLiesItsRowPitchesBelowAndFormatsItsAmount)
{
    struct Case {
        int Column;
        QString Value;
        int Decimals;
        QString Tva;
        QString Printed;
    };
    // Column 7 follows ArrondisSurPu, while column 2 keeps two decimals: 29076.6 with a setting of
    // 3 still gives 29 076,60. As doubles, 2.675 and 1.005 lie slightly below their written value,
    // so rounding the raw binary number would give 2,67 and 1,00.
    const Case cases[] = {
        {7, u"12.5"_s, 3, u"HT"_s, u"12,500"_s},     {7, u"12.5"_s, 4, u"HT"_s, u"12,5000"_s},
        {7, u"1234.5"_s, 2, u"HT"_s, u"1 234,50"_s}, {2, u"29076.6"_s, 3, u"HT"_s, u"29 076,60"_s},
        {7, u"1234.5"_s, 2, u"TTC"_s, u"99,00"_s},  // the TTC price is the next field
        // A stored price or quantity prints as the forms showed it.
        {7, u"2.675"_s, 2, u"HT"_s, u"2,68"_s},      {7, u"1.2345"_s, 3, u"HT"_s, u"1,235"_s},
        {2, u"1.005"_s, 2, u"HT"_s, u"1,01"_s},
    };
    for (const Case &c : cases) {
        form.Pages().BeginDoc(false);
        form.Id_Doc = sortes::Facture;
        form.ArrondisSurPu = c.Decimals;
        form.SelTva = c.Tva;
        form.TslC = Element(8000, 8450, 1000, 5000);
        // Value 27 picks the field of the line that the cell prints, here ligne[0]. With TTC the
        // engine moves on to ligne[1], hence 99,00 in place of 1 234,50.
        form.TslC[27] = u"0"_s;
        form.TslC[28] = u"Y"_s;
        form.TslC[40] = u"500"_s;
        QStringList ligne(12);
        ligne[0] = c.Value;
        ligne[1] = u"99"_s;
        ligne[10] = u"P"_s;
        form.DessCols(0, 3, c.Column, 0, ligne, 1);
        ASSERT_EQ(Ops().size(), 2u);
        EXPECT_EQ(Ops()[0].What, Operation::Rectangle);
        // Row 3 lies three pitches of 500, value 40, below the element's top of 8000.
        EXPECT_EQ(Ops()[0].Rect.top(), 8000 + 1500);
        EXPECT_EQ(Ops()[1].Rect, Ops()[0].Rect) << "the text moves with its cell, once";
        EXPECT_EQ(Ops()[0].PenUsed.Width, 50);
        EXPECT_EQ(Ops()[1].Texte, c.Printed) << c.Column << " " << c.Value.toStdString();
        EXPECT_EQ(Ops()[1].Flags.H, canvas::HAlign::Right);
        EXPECT_EQ(Ops()[1].Flags.V, canvas::VAlign::Center);
    }
}

TEST_F(DrawingTest, LineKindsStyleTheDesignationAndEmptyTheOtherColumns)
{
    form.Id_Doc = sortes::Facture;
    form.SelTva = u"HT"_s;
    form.TslC = Element(0, 400, 0, 5000);
    // Without a frame the text is the only operation, so a size of 1 or 0 tells whether the cell
    // was drawn.
    form.TslC[21] = u"N"_s;
    form.TslC[27] = u"0"_s;
    struct Case {
        QString Kind, Style;
        int Column;
        bool Drawn, Bold, Italic, Underline;
    };
    // A T line in column 0 and a C2 line in column 3 leave no trace. For a P line, an empty style
    // gives a bold designation and style 6 an italic one, while column 0 stays plain.
    const Case cases[] = {
        {u"T"_s, u""_s, 1, true, true, false, true},   {u"T"_s, u""_s, 0, false, false, false, false},
        {u"C1"_s, u""_s, 1, true, true, true, false},  {u"C2"_s, u""_s, 3, false, false, false, false},
        {u"P"_s, u""_s, 1, true, true, false, false},  {u"P"_s, u"6"_s, 1, true, false, true, false},
        {u"P"_s, u""_s, 0, true, false, false, false},
    };
    for (const Case &c : cases) {
        form.Pages().BeginDoc(false);
        QStringList ligne(12);
        // The ampersand has to reach the page as it is, not be taken for a shortcut mark.
        ligne[0] = u"A&B Services"_s;
        ligne[10] = c.Kind;
        ligne[11] = c.Style;
        form.DessCols(0, 1, c.Column, 0, ligne, 1);
        ASSERT_EQ(Ops().size(), c.Drawn ? 1u : 0u) << c.Kind.toStdString() << c.Column;
        if (!c.Drawn)
            continue;
        EXPECT_EQ(Ops()[0].Texte, u"A&B Services"_s);
        EXPECT_EQ(Ops()[0].FontUsed.Bold, c.Bold) << c.Kind.toStdString() << c.Column;
        EXPECT_EQ(Ops()[0].FontUsed.Italic, c.Italic);
        EXPECT_EQ(Ops()[0].FontUsed.Underline, c.Underline);
        EXPECT_EQ(Ops()[0].FontUsed.Face, u"Verdana"_s);
    }
}

TEST_F(DrawingTest, BodyPageDrawsEachCellAsTheCellAloneAndFollowsALayoutChangedBetweenPages)
{
    form.Id_Doc = sortes::Facture;
    form.SelTva = u"HT"_s;
    form.ArrondisSurPu = 2;
    // Designation in a frame, an amount in red without one, a hidden column.
    form.TslC = Element(8000, 8450, 1000, 5000) + Element(8000, 8450, 5000, 9000) + Element(8000, 8450, 9000, 12000);
    form.TslC[27] = u"0"_s;
    form.TslC[40] = u"500"_s;
    form.TslC[50 + 21] = u"N"_s;
    form.TslC[50 + 27] = u"1"_s;
    form.TslC[50 + 28] = u"Y"_s;
    form.TslC[50 + 40] = u" 450 "_s;
    form.TslC[50 + 15] = u"255"_s;
    form.TslC[100 + 2] = u"N"_s;
    for (int i = 1; i <= 30; ++i) {
        QStringList ligne(12);
        ligne[0] = u"Produit %1"_s.arg(i);
        ligne[1] = QString::number(i * 1.5);
        ligne[10] = i % 7 == 0 ? u"T"_s : u"P"_s;
        form.LignesCorps.push_back(ligne);
    }
    form.PaginTotal = 2;
    // Runs a drawing on a new document and reduces its operations to tuples that compare with ==,
    // so two ways of drawing can be checked for the same output in the same order.
    const auto texts = [&](const std::function<void()> &draw) {
        form.Pages().BeginDoc(false);
        draw();
        std::vector<std::tuple<QRect, QString, bool, QColor, int>> t;
        for (const Operation &op : Ops())
            t.emplace_back(op.Rect, op.Texte, op.FontUsed.Bold, op.FontUsed.Color, int(op.What));
        return t;
    };
    const auto alone = [&](int page) {
        return texts([&] {
            for (int c = 0; c < 3; ++c)
                for (int i = 25 * (page - 1) + 1; i <= qMin(30, 25 * page); ++i)
                    form.DessCols(50 * c, i - 25 * (page - 1), c, 0, form.LignesCorps[size_t(i - 1)], 1);
        });
    };
    for (int page : {1, 2}) {
        const auto body = texts([&] { form.ExtCorps(25, page, 30, 3); });
        EXPECT_EQ(body.size(), page == 1 ? 25u + 25u + 22u : 5u + 5u + 4u) << page;
        EXPECT_EQ(body, alone(page)) << page;
    }
    // The layout is changed in place after ExtCorps has run, so positions kept from the earlier
    // pages would show up as a difference.
    form.TslC[50 + 6] = u"6000"_s;
    form.TslC[100 + 2] = u"Y"_s;
    const auto changed = texts([&] { form.ExtCorps(25, 2, 30, 3); });
    EXPECT_EQ(changed, alone(2));
    ASSERT_EQ(changed.size(), 14u + 5u + 4u);
    // Column 0 takes indexes 0 to 8, its 5 frames and 4 texts, so index 9 is the first cell of
    // column 1.
    EXPECT_EQ(std::get<0>(changed[9]).left(), 6000) << "the new left edge, not the one read for page 1";
}

TEST_F(DrawingTest, RectanglesAndZonesFollowShownFrameFillAndCompaction)
{
    form.TslR = Element(1000, 1400, 2000, 6000);
    form.TslR[17] = u"20"_s; // rounded, flat vertical corners
    form.TslR[26] = u"Y"_s;
    form.TslR[27] = u"1"_s;
    form.TslR[28] = u"Y"_s;
    // Value 27 is 1 here, so the text comes from the second entry.
    form.DataTsl = {QString(), u"3,14159"_s};
    form.DessRect(0, u"NF"_s, QString(), 0);
    ASSERT_EQ(Ops().size(), 2u);
    EXPECT_EQ(Ops()[0].What, Operation::RoundRect);
    EXPECT_EQ(Ops()[0].RoundY, 0);
    EXPECT_FALSE(Ops()[0].BrushUsed.Filled);
    EXPECT_EQ(Ops()[1].Texte, u"3,14"_s);

    // The same value in a zone prints as it is; a compacted zone moves up.
    form.TslA = form.TslR;
    form.RDep = 0;
    // The zone rises by this amount: 1000 - 300 = 700.
    form.RAremt = 300;
    form.DessARect(0, u"NF"_s, QString(), 0);
    ASSERT_EQ(Ops().size(), 4u);
    EXPECT_EQ(Ops()[2].Rect.top(), 700);
    EXPECT_EQ(Ops()[3].Texte, u"3,14159"_s);

    form.TslR[2] = u"N"_s;
    form.DessRect(0, u"F"_s, u"rien"_s, 0);
    form.TslR[2] = u"Y"_s;
    form.TslR[21] = u"N"_s;
    form.TslR[24] = u"255"_s;
    // With "F" the text is the argument, not the DataTsl entry that value 27 still points to; an
    // empty argument therefore means no text.
    form.DessRect(0, u"F"_s, QString(), 0);
    EXPECT_EQ(Ops().size(), 4u) << "hidden, or neither frame nor text: nothing";
}

TEST(PrintNumbers, AmountsAsThePagesShowThem)
{
    EXPECT_EQ(FormatMontant(1234.5), u"1 234,50"_s);
    EXPECT_EQ(FormatMontant(-34891.92), u"-34 891,92"_s);
    // An amount that rounds to zero must lose its minus sign as well.
    EXPECT_EQ(FormatMontant(-0.001), u"0,00"_s);
    EXPECT_EQ(FormatMontant(12.5, 3), u"12,500"_s);
    // Both the printed form, with blanks and a comma, and the stored form with a point are read.
    // Text that is no number throws instead of counting as 0.
    EXPECT_DOUBLE_EQ(LireNombre(u" 5 815,32"_s), 5815.32);
    EXPECT_DOUBLE_EQ(LireNombre(u"29076.6"_s), 29076.6);
    EXPECT_THROW(LireNombre(u"abc"_s), std::runtime_error);
}

} // namespace
