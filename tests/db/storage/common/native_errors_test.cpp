#include "db/storage/common/native_errors.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>

namespace {

struct TNamedError {
    std::string_view Name;
    TKLDNativeError Error;
};

#define KLD_LIST_NATIVE_ERROR(Name, Code, Text) TNamedError{#Name, Name},
constexpr TNamedError kTable[] = {KLD_NATIVE_ERRORS(KLD_LIST_NATIVE_ERROR)};
#undef KLD_LIST_NATIVE_ERROR

} // namespace

// A code tells support which place raised a failure, so a new error must not
// take a code already in use. The codes below are raised with more than one
// text, each kept as users have seen it.
TEST(NativeErrors, ACodeIsSharedOnlyWhereKnown)
{
    const std::set<int> shared = {
        10082, 10112, 10115, 10118, 10120, 10183, 10185, 10186, 10221, 10223, 10225, 10233, 10234, 10235, 10236,
        10237, 10238, 10243, 10245, 10247, 10252, 10253, 10254, 10255, 10256, 10257, 10352, 10374, 10380, 10395,
        10462, 20020, 20034, 20127, 20162, 30051, 30212, 30221, 30297, 30305, 30306, 30307, 30308, 30309, 30311,
        30312, 30315, 30316, 30317, 30319, 30320, 30321, 30322, 30323, 30359, 30360, 30366, 30367, 30368, 30370,
        30371, 30372, 30374, 30376, 30377, 30388, 30430, 30447, 30450, 30451, 30452, 30494, 30495};
    std::map<int, std::set<std::string_view>> texts;
    for (const TNamedError &e : kTable) {
        EXPECT_FALSE(e.Error.Text.empty()) << e.Name;
        EXPECT_TRUE(texts[e.Error.Code].insert(e.Error.Text).second) << e.Name << " repeats another error";
    }
    std::set<int> found;
    for (const auto &[code, codeTexts] : texts)
        if (codeTexts.size() > 1)
            found.insert(code);
    EXPECT_EQ(found, shared);
}
