#include "app/core/field_text.h"

#include "db/access/field.h"
#include "platform/locale/cp1252.h"

#include <charconv>

QString TexteChamp(const TField &Field)
{
    // Stored 8-bit text straight to UTF-16 and an integer's digits straight
    // to their text, without a UTF-8 form between and with the cell found
    // once: grids and exports read thousands of cells.
    const TField::TStoredCell cell = Field.StoredCell();
    switch (cell.Kind) {
    case TField::TStoredKind::Null: return {};
    case TField::TStoredKind::Text: {
        QString text(static_cast<qsizetype>(cell.Text.size()), Qt::Uninitialized);
        QChar *out = text.data();
        for (const char c : cell.Text) {
            const auto b = static_cast<unsigned char>(c);
            *out++ = QChar(b < 0x80 ? char16_t(b) : platform::Cp1252ToUnicode(b));
        }
        return text;
    }
    case TField::TStoredKind::Integer: {
        char digits[24];
        const char *end = std::to_chars(digits, digits + sizeof digits, cell.Integer).ptr;
        QString text(static_cast<qsizetype>(end - digits), Qt::Uninitialized);
        QChar *out = text.data();
        for (const char *d = digits; d != end; ++d)
            *out++ = QChar(char16_t(*d));
        return text;
    }
    case TField::TStoredKind::Other: break;
    }
    if (Field.IsNull())
        return {};
    if (Field.DataType() == ftBlob)
        return QString::fromStdString(platform::Cp1252ToUtf8(Field.AsString()));
    return QString::fromStdString(Field.AsString());
}
