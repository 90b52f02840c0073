/*
 * Holds the table list in memory and moves it to and from its internal file as one block of
 * entries. Load and Save carry the whole list, while adding, removing and renaming work on the
 * memory copy and end with ListChanged, which marks the index by name as stale. Look-ups by name
 * go through Find, which rebuilds a stale index first. OpenFile has to come before Load or Save,
 * as CreateFile leaves the file closed.
 */
#include "db/storage/disk/table_list_file.h"
#include "db/storage/pages/page.h"

#include "db/storage/disk/database_format.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"

#include <algorithm>
#include <cstring>

void TKLDTableListItem::SetName(std::string_view Value)
{
    // The length has to fit the single length byte, so a name of 300 characters is stored as its
    // first 255. The zero fill keeps the tail of a longer old name from staying behind a shorter
    // new one.
    std::size_t n = std::min<std::size_t>(Value.size(), 255);
    std::memset(TableName, 0, sizeof TableName);
    TableName[0] = static_cast<std::uint8_t>(n);
    std::memcpy(TableName + 1, Value.data(), n);
}

TKLDTableListFile::TKLDTableListFile(TKLDDiskPageManager *PageManager) : FHandle(PageManager, ptTableList) {}

std::int32_t TKLDTableListFile::CreateFile()
{
    FHandle.CreateFile(KLDSystemSessionID);
    // Taken while the file is still open; OpenFile needs this number to find the list again.
    std::int32_t start = FHandle.StartPageNo();
    FHandle.CloseFile();
    return start;
}

void TKLDTableListFile::OpenFile(std::int32_t aStartPageNo)
{
    if (FHandle.IsOpened())
        throw EKLDException(kErrTableListFileOpened);
    FHandle.OpenFile(aStartPageNo);
}

void TKLDTableListFile::CloseFile()
{
    FHandle.CloseFile();
    FTableList.clear();
    ListChanged();
}

void TKLDTableListFile::Load()
{
    std::int32_t size = FHandle.GetSize(KLDSystemSessionID);
    // A partial last entry is dropped: 600 bytes give 2 entries, and only 544 bytes are read.
    std::vector<TKLDTableListItem> list(static_cast<std::size_t>(std::max(size, 0)) / sizeof(TKLDTableListItem));
    FHandle.ReadFile(KLDSystemSessionID, list.data(),
                     static_cast<std::int32_t>(list.size() * sizeof(TKLDTableListItem)), true);
    FTableList = std::move(list);
    ListChanged();
}

void TKLDTableListFile::Save()
{
    FHandle.WriteFile(KLDSystemSessionID, FTableList.data(),
                      static_cast<std::int32_t>(FTableList.size() * sizeof(TKLDTableListItem)), 0, 0);
}

std::ptrdiff_t TKLDTableListFile::Find(std::string_view TableName) const
{
    // Cut the same way as in SetName, so a name of more than 255 characters still finds its entry.
    const std::string_view wanted = TableName.substr(0, 255);
    // The index maps hashes to positions in FTableList, so it holds only as long as the list stays
    // unchanged.
    if (!FByNameValid) {
        FByName.clear();
        FByName.reserve(FTableList.size());
        for (std::size_t i = 0; i < FTableList.size(); ++i)
            FByName.emplace(SameTextHash(FTableList[i].NameView()), i);
        FByNameValid = true;
    }
    // The first entry of that name, as a walk of the list would find it.
    std::ptrdiff_t found = -1;
    // Different names can share a hash, so SameText decides. Entries with equal keys come in no
    // promised order, so the lowest position is kept: matches at 7 and 3 give 3.
    const auto [begin, end] = FByName.equal_range(SameTextHash(wanted));
    for (auto it = begin; it != end; ++it) {
        const auto i = static_cast<std::ptrdiff_t>(it->second);
        if ((found < 0 || i < found) && SameText(FTableList[it->second].NameView(), wanted))
            found = i;
    }
    return found;
}

void TKLDTableListFile::AddTable(std::int32_t TableID, std::string_view TableName, std::int32_t MetadataFilePageNo,
                                 std::int32_t MostUpdatedFilePageNo, std::int32_t LocksFilePageNo)
{
    // Letter case does not count here: with Orders in the list, ORDERS is refused as well.
    if (Find(TableName) >= 0)
        throw EKLDException(kErrCannotCreateTableInAddTable, {TableName});
    TKLDTableListItem item{};
    item.SetName(TableName);
    item.TableID = TableID;
    item.MetaDataFilePageNo = MetadataFilePageNo;
    item.MostUpdatedFilePageNo = MostUpdatedFilePageNo;
    item.LocksFilePageNo = LocksFilePageNo;
    FTableList.push_back(item);
    ListChanged();
}

void TKLDTableListFile::OpenTable(std::string_view TableName, std::int32_t &TableID,
                                  std::int32_t &MetadataFilePageNo, std::int32_t &MostUpdatedFilePageNo,
                                  std::int32_t &LocksFilePageNo) const
{
    std::ptrdiff_t i = Find(TableName);
    if (i < 0)
        throw EKLDException(kErrTableDoesNotExistInOpenTable, {TableName});
    const TKLDTableListItem &item = FTableList[static_cast<std::size_t>(i)];
    TableID = item.TableID;
    MetadataFilePageNo = item.MetaDataFilePageNo;
    MostUpdatedFilePageNo = item.MostUpdatedFilePageNo;
    LocksFilePageNo = item.LocksFilePageNo;
}

void TKLDTableListFile::RemoveTable(std::string_view TableName)
{
    std::ptrdiff_t i = Find(TableName);
    if (i < 0)
        throw EKLDException(kErrTableDoesNotExistInRemoveTable, {TableName});
    // The entries behind this one move down by one, which makes their positions in the index wrong
    // until it is rebuilt.
    FTableList.erase(FTableList.begin() + i);
    ListChanged();
}

void TKLDTableListFile::RenameTable(std::string_view TableName, std::string_view NewTableName)
{
    std::ptrdiff_t i = Find(TableName);
    if (i < 0)
        throw EKLDException(kErrTableDoesNotExistInRenameTable, {TableName});
    FTableList[static_cast<std::size_t>(i)].SetName(NewTableName);
    ListChanged();
}

bool TKLDTableListFile::TableExists(std::string_view TableName) const { return Find(TableName) >= 0; }

void TKLDTableListFile::GetTablesList(std::vector<std::string> &List)
{
    // Replaces the memory copy, so changes that were not saved are gone after this call.
    Load();
    List.clear();
    for (const auto &item : FTableList)
        List.push_back(item.Name());
}
