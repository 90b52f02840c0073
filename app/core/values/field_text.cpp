#include "app/core/values/field_text.h"

#include "db/access/field.h"
#include "platform/locale/cp1252.h"
#include "platform/locale/formats.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// Stored 8-bit text straight to UTF-16. An ASCII text, nearly every one,
// goes through Qt's bulk Latin-1 widening, the same characters there; the
// others through the code page, character by character.
QString Cp1252Text(std::string_view Bytes)
{
    const auto n = static_cast<qsizetype>(Bytes.size());
    if (n > 0 && platform::IsAscii(Bytes))
        return QString::fromLatin1(QByteArrayView(Bytes.data(), n));
    QString text(n, Qt::Uninitialized);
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

std::optional<TMontant> MontantChamp(const TField &Field)
{
    if (Field.IsNull())
        return std::nullopt;
    // The engine's text of the stored number gives back the decimal that
    // was written: the largest amounts, scaled in a double, no longer hold
    // their cents.
    if (auto m = TMontant::LireValeur(TexteChamp(Field)))
        return m;
    // A number below a ten-thousandth is written with an exponent; it
    // rounds to no cent.
    const double v = Field.AsFloat();
    return std::fabs(v) < 0.005 ? std::optional(TMontant()) : std::nullopt;
}
