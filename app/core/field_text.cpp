#include "app/core/field_text.h"

#include "db/access/field.h"
#include "platform/locale/cp1252.h"

QString TexteChamp(const TField &Field)
{
    if (Field.IsNull())
        return {};
    if (Field.DataType() == ftBlob)
        return QString::fromStdString(platform::Cp1252ToUtf8(Field.AsString()));
    return QString::fromStdString(Field.AsString());
}
