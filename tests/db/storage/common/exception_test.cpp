/*
 * Fixes the exact wording of engine exceptions: the error text, then " - Native error: " and the
 * code in five places. The constructor without arguments pads the code with zeros, the one with an
 * argument list pads it with spaces. When arguments do not suit the text, the exception still
 * carries its code and the unformatted text.
 */
#include "db/storage/common/exception.h"

#include <gtest/gtest.h>

TEST(EKLDException, PlainFormPadsCodeWithZeros)
{
    EXPECT_STREQ(EKLDException(TKLDNativeError{30016, "Value is Null"}).what(),
                 "Value is Null - Native error: 30016");
    EKLDException e(TKLDNativeError{2011, "Parse error"});
    EXPECT_EQ(e.Message(), "Parse error - Native error: 02011");
    EXPECT_EQ(e.NativeError, 2011);
}

TEST(EKLDException, FormattedFormPadsCodeWithSpaces)
{
    EXPECT_EQ(EKLDException(TKLDNativeError{2156, "'%s' found at line %d"}, {"FROM", 3}).Message(),
              "'FROM' found at line 3 - Native error:  2156");
    EXPECT_EQ(EKLDException(TKLDNativeError{30004, "Memory limit exceeded (Limit = %d bytes)"}, {1024}).Message(),
              "Memory limit exceeded (Limit = 1024 bytes) - Native error: 30004");
}

TEST(EKLDException, ArgumentsThatDoNotFitKeepTheRawText)
{
    struct Case {
        const char *fmt;
        std::initializer_list<EKLDFormatArg> args;
    };
    // The three cases are a number for %s, one argument too few, and a text for %d.
    for (const Case &c : {Case{"Table '%s'", {42}}, Case{"%d and %d", {1}},
                          Case{"%d", {"x"}}}) {
        EKLDException e(TKLDNativeError{20017, c.fmt}, c.args);
        EXPECT_EQ(e.Message(), std::string(c.fmt) + " Arguments are invalid! - Native error: 20017");
    }
}

TEST(KLDFormat, Conversions)
{
    // A precision (%.5d) pads with zeros and a width (%5d) with spaces.
    EXPECT_EQ(KLDFormat("%.5d|%5d|%-4d|%x|%%", {42, 42, 7, 255}), "00042|   42|7   |ff|%");
    EXPECT_EQ(KLDFormat("%.2f", {1.5}), "1.50");
    EXPECT_EQ(KLDFormat("%d", {-5}), "-5");
}
