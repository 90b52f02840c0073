#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

#include "app/core/services/save_step.h"
#include "platform/ui/scripted_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every failure of a step ends the save silently after the step's message;
// a data service that failed inside it has shown its own message first.
TEST(SaveStep, AFailureShowsTheStepsMessageAfterAnyOtherAndEndsTheSave)
{
    struct Case {
        const char *Name;
        std::function<void()> Step;
        QStringList Shown;
        bool Ends;
    };
    const Case cases[] = {
        {"done", [] {}, {}, false},
        {"engine error", [] { throw std::runtime_error("index violé"); }, {u"Bloque TES 6287"_s}, true},
        {"data service told its own",
         [] {
             ui::ShowMessage(u"Erreur dans InterroX: \r"_s);
             ui::Abort();
         },
         {u"Erreur dans InterroX: \r"_s, u"Bloque TES 6287"_s},
         true},
    };
    for (const Case &c : cases) {
        ui::ScriptedHost host;
        bool ended = false;
        try {
            Bloque(u"Bloque TES 6287"_s, c.Step);
        } catch (const SilentAbort &) {
            ended = true;
        }
        QStringList shown;
        for (const auto &d : host.Dialogs())
            shown << d.Text;
        EXPECT_EQ(shown, c.Shown) << c.Name;
        EXPECT_EQ(ended, c.Ends) << c.Name;
    }
}

} // namespace
