#pragma once
// The table list: a transacted internal file of 272-byte entries, one per
// table in creation order, naming each table and the first pages of its
// metadata, most-updated and table-locks files. The whole list is kept in
// memory; changes touch that copy only, and the caller saves right after
// each. Names are Windows-1252 text of up to 255 characters, found without
// regard to letter case.

#include "db/storage/disk/internal_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#pragma pack(push, 1)
//   offset  size  field                  meaning
//   0       256   TableName              length byte, then up to 255 characters
//   256     4     TableID                object id of the table
//   260     4     MetaDataFilePageNo     first page of the metadata file
//   264     4     MostUpdatedFilePageNo  first page of the most-updated file
//   268     4     LocksFilePageNo        first page of the table-locks file; the
//                                        key by which locks name the table
struct TKLDTableListItem {
    std::uint8_t TableName[256];
    std::int32_t TableID;
    std::int32_t MetaDataFilePageNo;
    std::int32_t MostUpdatedFilePageNo;
    std::int32_t LocksFilePageNo;

    std::string Name() const { return std::string(NameView()); }
    std::string_view NameView() const { return {reinterpret_cast<const char *>(TableName + 1), TableName[0]}; }
    void SetName(std::string_view Value);
};
#pragma pack(pop)
static_assert(sizeof(TKLDTableListItem) == 272);

class TKLDTableListFile {
public:
    explicit TKLDTableListFile(TKLDDiskPageManager *PageManager);

    // An empty list in session -2; the object stays closed.
    std::int32_t CreateFile();
    void OpenFile(std::int32_t aStartPageNo);
    void CloseFile();
    std::int32_t StartPageNo() const { return FHandle.StartPageNo(); }

    void Load();
    void Save();

    void AddTable(std::int32_t TableID, std::string_view TableName, std::int32_t MetadataFilePageNo,
                  std::int32_t MostUpdatedFilePageNo, std::int32_t LocksFilePageNo);
    void OpenTable(std::string_view TableName, std::int32_t &TableID, std::int32_t &MetadataFilePageNo,
                   std::int32_t &MostUpdatedFilePageNo, std::int32_t &LocksFilePageNo) const;
    void RemoveTable(std::string_view TableName);
    // NewTableName is not checked for being free: the caller does that.
    void RenameTable(std::string_view TableName, std::string_view NewTableName);
    bool TableExists(std::string_view TableName) const;
    // Loads first; the names in stored order.
    void GetTablesList(std::vector<std::string> &List);

    const std::vector<TKLDTableListItem> &TableList() const { return FTableList; }

private:
    std::ptrdiff_t Find(std::string_view TableName) const;
    // The list changed: the entries by name are made again when next asked.
    void ListChanged() { FByNameValid = false; }

    TKLDInternalDBTransactedAccessFile FHandle;
    std::vector<TKLDTableListItem> FTableList;
    // The entries of FTableList by the SameTextHash of their names, made by
    // Find on its first look-up after the list changed.
    mutable std::unordered_multimap<std::uint64_t, std::size_t> FByName;
    mutable bool FByNameValid = false;
};
