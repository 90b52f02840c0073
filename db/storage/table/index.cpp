/*
 * Gives an index its own copy of a definition, finished before it replaces the previous one.
 */
#include "db/storage/table/index.h"

void TKLDIndex::CreateIndex(TKLDStorageCursor *, TKLDIndexDef &aIndexDef)
{
    // Replacing the definition would free the very object aIndexDef refers to.
    if (&aIndexDef == FIndexDef.get())
        return;
    auto copy = std::make_unique<TKLDIndexDef>();
    copy->Assign(aIndexDef);
    FIndexDef = std::move(copy);
}

void TKLDIndex::OpenIndex(const TKLDIndexDef &aIndexDef)
{
    auto copy = std::make_unique<TKLDIndexDef>();
    copy->Assign(aIndexDef);
    FIndexDef = std::move(copy);
}
