#pragma once
// The system directory: the transacted internal file at page 2 that tells
// where the other system files start. Its content is an array of 5-byte
// entries {FileID (TKLDDBFileType), FirstPageNo}, stored uncompressed; a new
// file holds {2, active-sessions file} and {1, table list}, in that order.

#include "db/storage/disk/internal_file.h"

#include <cstdint>
#include <vector>

enum TKLDDBFileType : std::uint8_t { dbftUnknown, dbftTablesList, dbftActiveSessionsList };

#pragma pack(push, 1)
struct TKLDSystemDirectoryListItem {
    std::uint8_t FileID;
    std::int32_t FirstPageNo;
};
#pragma pack(pop)
static_assert(sizeof(TKLDSystemDirectoryListItem) == 5);

class TKLDSystemDirectory {
public:
    static constexpr std::int32_t SystemDirectoryPageNo = 2;

    explicit TKLDSystemDirectory(TKLDDiskPageManager *PageManager);

    // In session -2; the file must land on page 2.
    void CreateDirectory();
    void CreateFile(TKLDDBFileType FileType, std::int32_t FirstPageNo);
    void SaveDirectory();
    void LoadDirectory();
    // The first entry of that type; -1 when none.
    std::int32_t GetFileFirstPageNo(TKLDDBFileType FileType) const;

    const std::vector<TKLDSystemDirectoryListItem> &FileList() const { return FFileList; }

private:
    TKLDInternalDBTransactedAccessFile FHandle;
    std::vector<TKLDSystemDirectoryListItem> FFileList;
};
