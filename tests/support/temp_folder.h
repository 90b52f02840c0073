#pragma once
// A folder of the test's own under the temporary folder ($TMPDIR, else
// /tmp), removed with everything in it when the object goes, so that tests
// never meet each other's files and can run side by side.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempFolder {
public:
    explicit TempFolder(std::string_view Prefix = "quivane")
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + std::string(Prefix) + "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("cannot make a folder like " + pattern);
        FPath = name.data();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &Path() const { return FPath; }
    // The full name of a file in the folder.
    std::string operator/(std::string_view Name) const { return FPath + "/" + std::string(Name); }

private:
    std::string FPath;
};

} // namespace testsupport
