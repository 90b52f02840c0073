#pragma once
// The bodies of TKLDDataSet::DataFieldCell and DataFieldIsNull, for the
// files whose getters read a field's bytes in place: they need the cursor's
// whole definition, which the dataset's header leaves out.

#include "db/access/cursor.h"
#include "db/access/dataset.h"
#include "db/access/field.h"

inline const unsigned char *TKLDDataSet::DataFieldCell(const TField &Field, const TKLDFieldDef *&Def) const
{
    // A closed dataset has no active buffer.
    const unsigned char *buffer = GetActiveRecordBuffer();
    if (!buffer)
        return nullptr;
    return RequireHandle(kErrNilPointerInDataFieldCell).FieldCell(Field.FieldNo() - 1, buffer, Def);
}

inline bool TKLDDataSet::DataFieldIsNull(const TField &Field) const
{
    const unsigned char *buffer = GetActiveRecordBuffer();
    return !buffer || RequireHandle(kErrNilPointerInDataFieldCell).IsCellNull(Field.FieldNo() - 1, buffer);
}
