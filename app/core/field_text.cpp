#include "app/core/field_text.h"

#include "db/access/field.h"
#include "platform/locale/cp1252.h"
#include "platform/locale/formats.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Stored 8-bit text straight to UTF-16. An ASCII text, nearly every one,
// goes through Qt's bulk Latin-1 widening, the same characters there; the
// others through the code page, character by character.
QString Cp1252Text(std::string_view Bytes)
{
    const char *p = Bytes.data();
    const std::size_t n = Bytes.size();
    const auto load = [](const char *At, auto Word) {
        std::memcpy(&Word, At, sizeof Word);
        return static_cast<std::uint64_t>(Word);
    };
    // Whole words, the last one ending at the text's end (it may overlap the
    // one before); a text shorter than a word in pieces of 4, 2 and 1.
    std::uint64_t high = 0;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8)
            high |= load(p + i, std::uint64_t{});
        high |= load(p + n - 8, std::uint64_t{});
    } else {
        const char *at = p;
        if (n & 4) {
            high |= load(at, std::uint32_t{});
            at += 4;
        }
        if (n & 2) {
            high |= load(at, std::uint16_t{});
            at += 2;
        }
        if (n & 1)
            high |= load(at, std::uint8_t{});
    }
    if (n > 0 && (high & 0x8080808080808080u) == 0)
        return QString::fromLatin1(QByteArrayView(p, static_cast<qsizetype>(n)));
    QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b < 0x80 ? char16_t(b) : platform::Cp1252ToUnicode(b));
    }
    return text;
}

} // namespace

QString TexteChamp(const TField &Field) { return TexteChamp(Field, Field.StoredCell()); }

QString TexteChamp(const TField &Field, const TField::TStoredCell &Cell)
{
    // Stored 8-bit text straight to UTF-16, an integer's digits and a
    // double's text straight to their characters, without a UTF-8 form
    // between and with the cell found once: grids and exports read
    // thousands of cells.
    switch (Cell.Kind) {
    case TField::TStoredKind::Null: return {};
    case TField::TStoredKind::Text: return Cp1252Text(Cell.Text);
    case TField::TStoredKind::Integer: {
        char digits[24];
        const char *end = std::to_chars(digits, digits + sizeof digits, Cell.Integer).ptr;
        QString text(static_cast<qsizetype>(end - digits), Qt::Uninitialized);
        QChar *out = text.data();
        for (const char *d = digits; d != end; ++d)
            *out++ = QChar(char16_t(*d));
        return text;
    }
    // The engine's text of a double (its decimal separator is a byte of
    // the code page, as AsString converts it).
    case TField::TStoredKind::Double: return Cp1252Text(platform::FormatFloat(Cell.Real));
    case TField::TStoredKind::Other: break;
    }
    if (Field.IsNull())
        return {};
    if (Field.DataType() == ftBlob)
        return QString::fromStdString(platform::Cp1252ToUtf8(Field.AsString()));
    return QString::fromStdString(Field.AsString());
}
