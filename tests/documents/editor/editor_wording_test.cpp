/*
 * Checks the small functions behind the editor's text: invoice captions, style codes, amounts
 * prepared for SQL, and the reading, rounding and typing of numbers. They need no database and no
 * open form; only the key filter works on a real edit field.
 */
#include <gtest/gtest.h>

#include "app/core/values/money.h"
#include "documents/editor/editor_wording.h"
#include "documents/number_entry.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

TEST(EditorWording, InvoiceWordingsAndTheirHeadings)
{
    const auto quittance = LibellesEditeurFacture(2);
    ASSERT_TRUE(quittance);
    EXPECT_EQ(quittance->BandeCreation, u"  QUITTANCE DE LOYER - CREATION"_s);
    EXPECT_EQ(quittance->BandeModification, u"  QUITTANCE DE LOYER - MODIFICATION"_s);
    EXPECT_EQ(quittance->Date, u"Date de la quittance: "_s);
    EXPECT_EQ(quittance->Total, QString(31, u' ') + u"Total Quittance"_s);
    EXPECT_EQ(LibellesEditeurFacture(0)->BandeCreation, u"  FACTURE - CRÉATION"_s);
    EXPECT_EQ(LibellesEditeurFacture(3)->Numero, u"N° de quittance: "_s);
    EXPECT_EQ(LibellesEditeurFacture(14)->Numero, u"N° de la quittance: "_s);
    EXPECT_FALSE(LibellesEditeurFacture(16));
}

TEST(EditorWording, StyleToggles)
{
    // The arguments are a style code from 1 to 8 and an attribute from 1 to 3. Toggling the same
    // attribute twice must return to the starting code, which the loop checks for all 24 pairs;
    // anything outside those ranges gives 0.
    EXPECT_EQ(RecupNvellePresMn(3, 1), 8);
    EXPECT_EQ(RecupNvellePresMn(1, 2), 2);
    EXPECT_EQ(RecupNvellePresMn(5, 3), 6);
    for (int code = 1; code <= 8; ++code)
        for (int attribut = 1; attribut <= 3; ++attribut)
            EXPECT_EQ(RecupNvellePresMn(RecupNvellePresMn(code, attribut), attribut), code) << code << attribut;
    EXPECT_EQ(RecupNvellePresMn(0, 1), 0);
    EXPECT_EQ(RecupNvellePresMn(4, 4), 0);
}

TEST(EditorWording, AmountsForSql)
{
    // Spaces go in both cases; only N also turns the decimal comma into a point.
    EXPECT_EQ(StringRe(u" 1 234,50 "_s, u"Y"_s), u"1234,50"_s);
    EXPECT_EQ(StringRe(u"1 234,50"_s, u"N"_s), u"1234.50"_s);
}

TEST(NumberEntry, PatternsOfTheForms)
{
    EXPECT_EQ(ArrondiTexte(u"12,5"_s, 3), u"12,500"_s);
    EXPECT_EQ(ArrondiTexte(u"12.5"_s, 4), u"12,5000"_s);
    EXPECT_EQ(ArrondiTexte(u"12,5"_s, 2), u"12,50"_s);
    EXPECT_EQ(ArrondiTexte(u"1234567,5"_s, 2), u"1 234 567,50"_s);
    EXPECT_EQ(ArrondiTexte(u"-120"_s, 2), u"-120,00"_s);
    // An amount that rounds to zero loses its minus sign.
    EXPECT_EQ(ArrondiTexte(u"-0,001"_s, 2), u"0,00"_s);
    EXPECT_EQ(ArrondiTexte(u"dix"_s, 2), std::nullopt);
    double v = 0;
    EXPECT_TRUE(LireNombre(u"1 234,5"_s, v));
    EXPECT_DOUBLE_EQ(v, 1234.5);
    EXPECT_FALSE(LireNombre(u"abc"_s, v));
}

TEST(NumberEntry, KeyFilterWithSignAndDecimals)
{
    ui::Edit e(nullptr, u"e"_s);
    // The filter may change the typed character or set it to null, so only what is left is
    // inserted, as a key press would do.
    const auto taper = [&](QChar c) {
        VerNumAll(&e, c, true, true);
        if (!c.isNull())
            e.insert(QString(c));
    };
    taper(u',');
    EXPECT_EQ(e.Text(), u"0,"_s);
    e.SetText(u"12,5"_s);
    // The minus key toggles the sign of the whole number wherever the cursor stands, and a second
    // comma is dropped.
    taper(u'-');
    EXPECT_EQ(e.Text(), u"-12,5"_s);
    taper(u'-');
    EXPECT_EQ(e.Text(), u"12,5"_s);
    taper(u',');
    EXPECT_EQ(e.Text(), u"12,5"_s);
    e.SetText(u"3"_s);
    e.SetSelStart(1);
    // A point is entered as a comma, a letter is refused, and a percent sign is let through.
    taper(u'.');
    EXPECT_EQ(e.Text(), u"3,"_s);
    taper(u'x');
    EXPECT_EQ(e.Text(), u"3,"_s);
    taper(u'%');
    EXPECT_EQ(e.Text(), u"3,%"_s);
}
