// Entry point of the Qt test programs: an offscreen QApplication, and for each
// test settings and data folders of its own in a temporary directory removed
// when the test ends, so no test touches a user's files, test programs can run
// side by side, and no test sees what an earlier one of the same process left
// (a settings value, a key file made readable by others).

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class FoldersPerTest final : public ::testing::EmptyTestEventListener {
public:
    // Before the fixture is made, so that its constructor sees the test's folders.
    void OnTestStart(const ::testing::TestInfo &) override
    {
        FHome = std::make_unique<QTemporaryDir>();
        if (!FHome->isValid()) {
            std::fprintf(stderr, "no temporary folder for the test: %s\n", qPrintable(FHome->errorString()));
            std::abort();
        }
        qputenv("XDG_CONFIG_HOME", (FHome->path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (FHome->path() + "/data").toLocal8Bit());
    }
    // After the fixture is gone, with whatever it left behind.
    void OnTestEnd(const ::testing::TestInfo &) override { FHome.reset(); }

private:
    std::unique_ptr<QTemporaryDir> FHome;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What runs outside a test (the application's own start) has folders too.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FoldersPerTest);
    return RUN_ALL_TESTS();
}
