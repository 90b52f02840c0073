#include "db/storage/common/unique_name.h"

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

// The hexadecimal digits of any locale, without the library's call per character.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

} // namespace

bool IsGeneratedUniqueName(std::string_view Name)
{
    constexpr std::size_t Length = 38; // "{" 32 digits, 4 dashes "}"
    if (Name.size() < Length || Name.back() != '}')
        return false;
    const std::string_view guid = Name.substr(Name.size() - Length);
    if (guid.front() != '{' || guid[9] != '-' || guid[14] != '-' || guid[19] != '-' || guid[24] != '-')
        return false;
    for (std::size_t i = 1; i < Length - 1; ++i)
        if (i != 9 && i != 14 && i != 19 && i != 24 && !IsHexDigit(guid[i]))
            return false;
    return true;
}
