#include "app/core/field_text.h"

#include "db/access/field.h"
#include "platform/locale/cp1252.h"

QString TexteChamp(const TField &Field)
{
    if (Field.IsNull())
        return {};
    if (Field.DataType() == ftBlob)
        return QString::fromStdString(platform::Cp1252ToUtf8(Field.AsString()));
    // Stored 8-bit text straight to UTF-16, without its UTF-8 form between:
    // grids and exports read thousands of cells.
    if (const std::optional<std::string_view> stored = Field.StoredText()) {
        QString text(static_cast<qsizetype>(stored->size()), Qt::Uninitialized);
        QChar *out = text.data();
        for (const char c : *stored)
            *out++ = QChar(platform::Cp1252ToUnicode(static_cast<unsigned char>(c)));
        return text;
    }
    return QString::fromStdString(Field.AsString());
}
