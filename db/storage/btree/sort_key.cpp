#include "db/storage/btree/sort_key.h"

#include "db/storage/btree/key_ref.h"
#include "db/storage/common/bits_array.h"
#include "platform/locale/collation.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace {

template <typename T> T Load(const std::uint8_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void AppendBigEndian(std::uint64_t Value, int Bytes, std::string &Key)
{
    for (int i = Bytes - 1; i >= 0; --i)
        Key.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
}

// Signed numbers have their sign bit flipped: then their unsigned order is theirs.
template <typename T> void AppendSigned(const std::uint8_t *p, std::string &Key)
{
    constexpr int bytes = sizeof(T);
    const auto v = static_cast<std::uint64_t>(static_cast<std::int64_t>(Load<T>(p)));
    AppendBigEndian(v ^ (std::uint64_t{1} << (8 * bytes - 1)), bytes, Key);
}

// Length is set to the bytes of a text read (up to its terminating 0 or
// TextBytes); it is left alone for any other type.
bool AppendValue(const TKLDKeyPart &Part, const std::uint8_t *Data, std::int32_t TextBytes,
                 std::size_t &Length, std::string &Key)
{
    switch (Part.DataType) {
    case bftChar:
    case bftVarchar: {
        const char *text = reinterpret_cast<const char *>(Data);
        Length = ::strnlen(text, static_cast<std::size_t>(TextBytes));
        return platform::AppendSimpleSortKeyCp1252(std::string_view(text, Length), Part.CaseInsensitive, Key);
    }
    case bftSignedInt8: AppendSigned<std::int8_t>(Data, Key); return true;
    case bftSignedInt16: AppendSigned<std::int16_t>(Data, Key); return true;
    case bftSignedInt32:
    case bftDate:
    case bftTime: AppendSigned<std::int32_t>(Data, Key); return true;
    case bftSignedInt64: AppendSigned<std::int64_t>(Data, Key); return true;
    case bftUnsignedInt8: AppendBigEndian(Load<std::uint8_t>(Data), 1, Key); return true;
    case bftUnsignedInt16: AppendBigEndian(Load<std::uint16_t>(Data), 2, Key); return true;
    case bftUnsignedInt32: AppendBigEndian(Load<std::uint32_t>(Data), 4, Key); return true;
    case bftDouble:
    case bftCurrency: {
        double d = Load<double>(Data);
        // NaN orders nothing; -0 equals 0.
        if (std::isnan(d))
            return false;
        if (d == 0)
            d = 0;
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        bits = (bits >> 63) ? ~bits : bits ^ (std::uint64_t{1} << 63);
        AppendBigEndian(bits, 8, Key);
        return true;
    }
    default:
        return false;
    }
}

// The section of one part; Full reads the whole value rather than the
// indexed prefix. Cut tells whether the prefix is full, so the value may go on.
bool AppendPart(const TKLDKeyPart &Part, const std::uint8_t *RecordBuffer, bool Full, bool &Cut,
                std::string &Key)
{
    Cut = false;
    const std::size_t start = Key.size();
    if (IsBitSet(Part.FieldNo, RecordBuffer)) {
        Key.push_back('\0');
    } else {
        Key.push_back('\1');
        const std::uint8_t *data = RecordBuffer + Part.OffsetInRecordBuffer;
        const std::int32_t prefix = Part.ShortSize - Part.AddedSize - 1;
        // A text read to its prefix tells its own length there; the bytes of
        // any other value are measured as the index measures them.
        std::size_t length = std::string::npos;
        if (!AppendValue(Part, data, Full ? Part.FullSize - 1 : prefix, length, Key))
            return false;
        if (!Full && Part.AddedSize != 0) {
            if (length == std::string::npos)
                length = ::strnlen(reinterpret_cast<const char *>(data), static_cast<std::size_t>(prefix));
            Cut = length == static_cast<std::size_t>(prefix);
        }
    }
    if (Part.Descending)
        for (std::size_t i = start; i < Key.size(); ++i)
            Key[i] = static_cast<char>(~static_cast<unsigned char>(Key[i]));
    return true;
}

} // namespace

bool AppendEntrySortKey(const TKLDRecordKeyRef &KeyRef, const std::uint8_t *RecordBuffer,
                        const TKLDPageItemID &RecordID, std::string &Key)
{
    if (KeyRef.FCompareFieldCount != KeyRef.GetPartCount())
        return false;
    for (const std::int32_t length : KeyRef.FCompareLengths)
        if (length >= 0)
            return false;
    const std::size_t start = Key.size();
    const auto refuse = [&] {
        Key.resize(start);
        return false;
    };
    for (std::size_t i = 0; i < KeyRef.Parts.size(); ++i) {
        bool cut = false;
        if (!AppendPart(KeyRef.Parts[i], RecordBuffer, false, cut, Key))
            return refuse();
        if (!cut)
            continue;
        for (std::size_t k = i; k < KeyRef.Parts.size(); ++k)
            if (!AppendPart(KeyRef.Parts[k], RecordBuffer, true, cut, Key))
                return refuse();
        break;
    }
    const auto page = static_cast<std::uint32_t>(RecordID.PageNo) ^ 0x80000000u;
    const auto item = static_cast<std::uint16_t>(RecordID.PageItemNo);
    const char id[6] = {static_cast<char>(page >> 24), static_cast<char>(page >> 16), static_cast<char>(page >> 8),
                        static_cast<char>(page),       static_cast<char>(item >> 8),  static_cast<char>(item)};
    Key.append(id, sizeof id);
    return true;
}
