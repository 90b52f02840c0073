/*
 * Keeps the table data and the connected sessions of one database, and carries a session's commit
 * or rollback to its pages and tables. The table list owns the table data; callers get plain
 * pointers that hold until FreeTableData or the destructor. Look-ups by name go through a map from
 * name hash to table, which is only a shortcut into that list. Apart from construction and
 * destruction, the methods work under one lock, FCSect.
 */
#include "db/storage/table/database_data.h"

#include "db/storage/schema/meta_object_def.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/table/table_data.h"
#include "db/storage/common/same_text.h"

#include <algorithm>

TKLDDatabaseData::TKLDDatabaseData() = default;

TKLDDatabaseData::~TKLDDatabaseData()
{
    // Table data use the lock while they go.
    while (!FTableDataList.empty())
        FTableDataList.pop_back();
}

// The list keeps a plain pointer, so a session must be disconnected before it is destroyed.
void TKLDDatabaseData::ConnectSession(TKLDStorageSession &Session)
{
    const std::lock_guard lock(FCSect);
    FSessionList.push_back(&Session);
    Session.FSessionID = 0;
}

void TKLDDatabaseData::DisconnectSession(TKLDStorageSession &Session)
{
    const std::lock_guard lock(FCSect);
    const auto it = std::find(FSessionList.begin(), FSessionList.end(), &Session);
    if (it != FSessionList.end())
        FSessionList.erase(it);
}

// Appends to List without clearing it first.
void TKLDDatabaseData::GetTablesList(std::vector<std::string> &List)
{
    const std::lock_guard lock(FCSect);
    for (const auto &table : FTableDataList)
        List.push_back(table->TableName());
}

TKLDTableData *TKLDDatabaseData::FindTableData(const TKLDStorageCursor &Cursor)
{
    const std::lock_guard lock(FCSect);
    const std::string_view name = Cursor.FTableName;
    const std::uint64_t hash = SameTextHash(name);
    // The name is compared again because the hash alone doesn't prove a match: after a collision
    // or a change of the table's name the entry is passed over, and the scan below replaces it.
    if (const auto found = FFoundTableData.find(hash);
        found != FFoundTableData.end() && SameText(found->second->TableName(), name))
        return found->second;
    for (const auto &table : FTableDataList)
        if (SameText(table->TableName(), name)) {
            FFoundTableData.insert_or_assign(hash, table.get());
            return table.get();
        }
    return nullptr;
}

// Search and creation share one hold of the lock, so two threads can't both create the table.
// FindTableData locks FCSect again on the same thread, which requires a recursive lock.
TKLDTableData *TKLDDatabaseData::FindOrCreateTableData(TKLDStorageCursor &Cursor)
{
    const std::lock_guard lock(FCSect);
    if (TKLDTableData *table = FindTableData(Cursor))
        return table;
    return CreateTableData(Cursor);
}

void TKLDDatabaseData::Commit(std::int32_t SessionID, bool)
{
    const std::lock_guard lock(FCSect);
    // Held-back writes come before ApplyChanges so that they can be part of what it applies; the
    // deletes are ended only after that.
    for (const auto &table : FTableDataList)
        table->WriteHeldBack(SessionID);
    if (FPageManager)
        FPageManager->ApplyChanges(SessionID);
    for (const auto &table : FTableDataList)
        table->EndTransactionDeletes(SessionID, false);
}

void TKLDDatabaseData::Rollback(std::int32_t SessionID)
{
    const std::lock_guard lock(FCSect);
    // The page changes are cancelled first, so each table rolls back over pages already restored.
    if (FPageManager)
        FPageManager->CancelChanges(SessionID);
    for (const auto &table : FTableDataList)
        table->Rollback(SessionID);
}

bool TKLDDatabaseData::TableExists(std::string_view TableName)
{
    // The names GetTablesList copies, read where they are: a work table
    // taken again for a statement's result is looked for at every run.
    const std::lock_guard lock(FCSect);
    return std::any_of(FTableDataList.begin(), FTableDataList.end(),
                       [&](const auto &t) { return SameText(t->TableName(), TableName); });
}

void TKLDDatabaseData::FreeTableData(TKLDTableData *TableData)
{
    const std::lock_guard lock(FCSect);
    const auto it = std::find_if(FTableDataList.begin(), FTableDataList.end(),
                                 [&](const auto &t) { return t.get() == TableData; });
    if (it == FTableDataList.end())
        return;
    // The shortcuts go before the table, since FindTableData follows them to read a name. Every
    // entry is searched, as one table may stand under several hashes.
    std::erase_if(FFoundTableData, [&](const auto &found) { return found.second == TableData; });
    FTableDataList.erase(it);
}

// Takes ownership. The returned pointer stays valid when the list grows, because only the owning
// pointers move.
TKLDTableData *TKLDDatabaseData::AddTableData(std::unique_ptr<TKLDTableData> TableData)
{
    const std::lock_guard lock(FCSect);
    FTableDataList.push_back(std::move(TableData));
    return FTableDataList.back().get();
}
