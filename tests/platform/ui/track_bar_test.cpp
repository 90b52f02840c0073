#include <QTest>
#include <gtest/gtest.h>

#include "platform/ui/form.h"
#include "platform/ui/scripted_host.h"
#include "platform/ui/track_bar.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(TrackBarTest, ChangeRunsForCodeAndUserAndThePositionStaysInRange)
{
    ui::ScriptedHost host;
    ui::Form form;
    auto *bar = new ui::TrackBar(&form, u"TrackBarEval"_s, 0, 5);
    std::vector<int> seen;
    bar->OnChange = [&] { seen.push_back(bar->Position()); };
    form.show();
    QCoreApplication::processEvents();

    bar->SetPosition(3);
    bar->SetPosition(3); // no change, no event
    bar->SetPosition(9);
    EXPECT_EQ(bar->Position(), 5);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(seen, (std::vector<int>{3, 5, 4}));
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 5);
}

} // namespace
