#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/pick_targets.h"
#include "app/principal/principal.h"
#include "platform/ui/scripted_host.h"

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

    openers.Unregister(QStringLiteral("TFrmEssai"));
    EXPECT_FALSE(openers.Has(QStringLiteral("TFrmEssai")));
    EXPECT_THROW(openers.Open(principal, QStringLiteral("TFrmEssai")), std::logic_error);
}

// A predicate makes a form available for some requests only; registering it
// again without one, or unregistering it, forgets the predicate.
TEST(FormOpenersTest, AvailabilityAsksThePredicateWithTheRequest)
{
    auto &openers = TFormOpeners::Instance();
    const QString form = QStringLiteral("TFrmEssaiDispo");
    const TFormRequest pair{{QStringLiteral("TypeDde"), QStringLiteral("2")}};
    const TFormRequest impair{{QStringLiteral("TypeDde"), QStringLiteral("3")}};
    const auto opener = [](TPrincipal &, const TFormRequest &) { return 0; };
    EXPECT_FALSE(openers.Disponible(form, pair));

    openers.Register(form, opener, [](const TFormRequest &r) {
        return r.value(QStringLiteral("TypeDde")).toInt() % 2 == 0;
    });
    EXPECT_TRUE(openers.Disponible(form, pair));
    EXPECT_FALSE(openers.Disponible(form, impair));
    EXPECT_TRUE(openers.Has(form));

    openers.Register(form, opener);
    EXPECT_TRUE(openers.Disponible(form, impair));
    openers.Register(form, opener, [](const TFormRequest &) { return false; });
    openers.Unregister(form);
    openers.Register(form, opener);
    EXPECT_TRUE(openers.Disponible(form, pair));
    openers.Unregister(form);
}

namespace {

// A form that records what its opener gave it; Montrer false makes its
// AppliquerRequete the whole opening.
class TFrmEssai : public ui::Form {
public:
    explicit TFrmEssai(TPrincipal &P) : Ppal(&P) {}
    bool AppliquerRequete(const TFormRequest &R)
    {
        Vue = R.value(QStringLiteral("TypSai"));
        Tiers = R.Remis<TPickedParty>() ? R.Remis<TPickedParty>()->Nom : QString();
        Document = R.Remis<TDocumentAOuvrir>() != nullptr;
        if (Vue == QStringLiteral("SANS")) {
            SetModalResult(ui::mrOk);
            return false;
        }
        return true;
    }
    TPrincipal *Ppal;
    inline static QString Vue, Tiers;
    inline static bool Document = false;
};

class TFrmSimple : public ui::Form {};

} // namespace

// The two helpers make the form (with the main window when its constructor
// takes it), apply the request and show the form, unless AppliquerRequete
// said the opening was done; the typed hand-over reaches the form only as
// the type it was given.
TEST(FormOpenersTest, TheHelpersApplyTheRequestAndTheHandOverIsReadAsItsOwnType)
{
    TPrincipal principal;
    ui::ScriptedHost host;
    RegisterWithRequest<TFrmEssai>(QStringLiteral("TFrmEssai"));
    RegisterModal<TFrmSimple>(QStringLiteral("TFrmSimple"));

    TFormRequest r{{QStringLiteral("TypSai"), QStringLiteral("INSERT")}};
    TPickedParty tiers;
    tiers.Id = QStringLiteral("5");
    tiers.Nom = QStringLiteral("Boulangerie Martin");
    r.Remettre(tiers);
    host.OnForm<TFrmEssai>([&](TFrmEssai &f) {
        EXPECT_EQ(f.Ppal, &principal);
        f.SetModalResult(ui::mrYes);
        f.Close();
    });
    EXPECT_EQ(TFormOpeners::Instance().Open(principal, QStringLiteral("TFrmEssai"), r), ui::mrYes);
    EXPECT_EQ(TFrmEssai::Vue, QStringLiteral("INSERT"));
    EXPECT_EQ(TFrmEssai::Tiers, QStringLiteral("Boulangerie Martin"));
    EXPECT_FALSE(TFrmEssai::Document);

    // Done without being shown: no script is used.
    EXPECT_EQ(TFormOpeners::Instance().Open(principal, QStringLiteral("TFrmEssai"),
                                            {{QStringLiteral("TypSai"), QStringLiteral("SANS")}}),
              ui::mrOk);
    EXPECT_TRUE(TFrmEssai::Tiers.isEmpty());

    host.OnForm<TFrmSimple>([](TFrmSimple &f) { f.Close(); });
    TFormOpeners::Instance().Open(principal, QStringLiteral("TFrmSimple"));
    EXPECT_EQ(host.Forms().size(), 2u);
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
    TFormOpeners::Instance().Unregister(QStringLiteral("TFrmEssai"));
    TFormOpeners::Instance().Unregister(QStringLiteral("TFrmSimple"));
}
