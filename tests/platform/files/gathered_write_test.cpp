#include "platform/files/crash_simulation.h"
#include "platform/files/files.h"

#include "support/file_content.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::contentOf;

// Buffers of 1 to 7 bytes, each of its own letter.
std::vector<std::string> pieces(int Count)
{
    std::vector<std::string> parts;
    for (int i = 0; i < Count; ++i)
        parts.emplace_back(static_cast<std::size_t>(1 + i % 7), static_cast<char>('a' + i % 26));
    return parts;
}

std::vector<platform::WriteBufferRef> refs(const std::vector<std::string> &Parts)
{
    std::vector<platform::WriteBufferRef> r;
    for (const auto &p : Parts)
        r.push_back({p.data(), static_cast<std::int64_t>(p.size())});
    return r;
}

class GatheredWriteTest : public ::testing::Test {
protected:
    void TearDown() override { platform::ClearFaultHooks(); }
    testsupport::TempFolder FFolder{"gathered"};
};

// More buffers than one system call takes, some on the stack and some not.
TEST_F(GatheredWriteTest, WritesEveryBufferInOrder)
{
    for (int count : {1, 32, 33, 3000}) {
        const std::string name = FFolder / ("f" + std::to_string(count));
        platform::FileHandle f = platform::CreateFile(name);
        ASSERT_TRUE(f.Valid());
        ASSERT_EQ(platform::WriteAt(f, "head", 4, 0), 4);
        const auto parts = pieces(count);
        std::string expected = "head";
        for (const auto &p : parts)
            expected += p;
        const auto r = refs(parts);
        EXPECT_EQ(platform::WriteAtGathered(f, r.data(), count, 4), static_cast<std::int64_t>(expected.size()) - 4);
        f.Close();
        EXPECT_EQ(contentOf(name), expected) << count << " buffers";
    }
}

// To the hooks each buffer is a write of its own, at its own offset; one cut
// short or refused ends the writes there.
TEST_F(GatheredWriteTest, HooksSeeOneWriteABuffer)
{
    const std::vector<std::string> parts = {"AAAA", "BBB", "CC", "D"};
    const struct {
        int Buffer;           // the buffer the hook stops
        std::int64_t Allowed; // of its bytes; -1 refuses it
        std::int64_t Result;
        const char *Content;
    } cases[] = {
        {-1, 0, 10, "AAAABBBCCD"}, {0, -1, -1, ""}, {0, 0, 0, ""},
        {1, 2, 6, "AAAABB"},       {2, -1, 7, "AAAABBB"}, {3, 0, 9, "AAAABBBCC"},
    };
    for (const auto &c : cases) {
        const std::string name = FFolder / "f";
        platform::FileHandle f = platform::CreateFile(name);
        std::vector<std::pair<std::int64_t, std::int64_t>> seen;
        platform::SetFaultHooks({[&](int, std::int64_t offset, std::int64_t count) {
                                     const bool stop = static_cast<int>(seen.size()) == c.Buffer;
                                     seen.emplace_back(offset, count);
                                     return stop ? c.Allowed : count;
                                 },
                                 {}});
        const auto r = refs(parts);
        EXPECT_EQ(platform::WriteAtGathered(f, r.data(), 4, 0), c.Result) << c.Buffer;
        platform::ClearFaultHooks();
        f.Close();
        EXPECT_EQ(contentOf(name), c.Content) << c.Buffer;
        const std::vector<std::pair<std::int64_t, std::int64_t>> offsets = {{0, 4}, {4, 3}, {7, 2}, {9, 1}};
        const std::size_t expectedCalls = c.Buffer < 0 ? 4 : static_cast<std::size_t>(c.Buffer) + 1;
        EXPECT_EQ(seen, std::vector(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(expectedCalls)));
    }
}

// A crash between two buffers loses the later ones, as between two writes;
// starting the write-back under a simulation changes nothing of it.
TEST_F(GatheredWriteTest, ACrashBetweenBuffersKeepsTheEarlierOnes)
{
    const std::string name = FFolder / "f";
    {
        platform::FileHandle f = platform::CreateFile(name);
        ASSERT_TRUE(platform::FlushFile(f));
    }
    const std::vector<std::string> parts = {"one", "two", "six"};
    {
        platform::CrashSimulation sim;
        platform::FileHandle f = platform::OpenFile(name, platform::FileAccess::ReadWrite);
        const std::int64_t before = sim.Steps();
        sim.CrashAtStep(before + 3, platform::CrashLoss::Nothing);
        const auto r = refs(parts);
        EXPECT_EQ(platform::WriteAtGathered(f, r.data(), 3, 0), 6);
        EXPECT_FALSE(platform::StartWriteBack(f, 0, 9));
        EXPECT_TRUE(sim.Crashed());
    }
    EXPECT_EQ(contentOf(name), "onetwo");
}

} // namespace
