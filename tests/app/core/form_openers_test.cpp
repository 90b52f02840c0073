/*
 * Takes one form opener through its life in the shared registry: registered, opened with a
 * request, then removed, after which opening it throws.
 */
#include <gtest/gtest.h>

#include "app/core/form_openers.h"
#include "app/principal/principal.h"

TEST(FormOpenersTest, OpensARegisteredFormWithItsRequestAndRefusesAnUnknownOne)
{
    TPrincipal principal;
    auto &openers = TFormOpeners::Instance();
    TFormRequest seen;
    openers.Register(QStringLiteral("TFrmEssai"), [&](TPrincipal &, const TFormRequest &request) {
        seen = request;
        return 1;
    });
    EXPECT_TRUE(openers.Has(QStringLiteral("TFrmEssai")));
    EXPECT_EQ(openers.Open(principal, QStringLiteral("TFrmEssai"), {{QStringLiteral("TypSai"), QStringLiteral("INSERT")}}), 1);
    EXPECT_EQ(seen.value(QStringLiteral("TypSai")), QStringLiteral("INSERT"));

    // The registry outlives this test while the opener holds a reference to the local request, so
    // it must not stay registered.
    openers.Unregister(QStringLiteral("TFrmEssai"));
    EXPECT_FALSE(openers.Has(QStringLiteral("TFrmEssai")));
    EXPECT_THROW(openers.Open(principal, QStringLiteral("TFrmEssai")), std::logic_error);
}
