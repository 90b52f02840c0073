#include "db/storage/common/unique_name.h"

#include <array>
#include <cstdint>
#include <random>

std::string GenerateUniqueName(std::string_view Prefix)
{
    // A version-4 GUID from a generator seeded once per thread by the system.
    thread_local std::mt19937_64 gen{[] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }()};
    unsigned char b[16];
    for (int i = 0; i < 16; i += 8) {
        std::uint64_t r = gen();
        for (int k = 0; k < 8; ++k)
            b[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out(Prefix);
    out += '{';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 15];
    }
    out += '}';
    return out;
}

namespace {

// What each character of "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" may be: a
// hexadecimal digit of any locale (without the library's call for each), or
// the one character shown.
constexpr std::string_view GuidForm = "{........-....-....-....-............}";

constexpr std::array<bool, 256> HexDigits = [] {
    std::array<bool, 256> digits{};
    for (const char c : std::string_view("0123456789ABCDEFabcdef"))
        digits[static_cast<unsigned char>(c)] = true;
    return digits;
}();

} // namespace

bool IsGeneratedUniqueName(std::string_view Name)
{
    if (Name.size() < GuidForm.size())
        return false;
    const std::string_view guid = Name.substr(Name.size() - GuidForm.size());
    for (std::size_t i = 0; i < GuidForm.size(); ++i)
        if (GuidForm[i] == '.' ? !HexDigits[static_cast<unsigned char>(guid[i])] : guid[i] != GuidForm[i])
            return false;
    return true;
}
