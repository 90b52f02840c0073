/*
 * Keeps the system files and their first pages as a list in memory and stores it as one array in
 * an internal file. CreateFile only adds to the list; the entry reaches the file when
 * SaveDirectory next writes the whole array. CreateDirectory or LoadDirectory has to run before
 * that, since they create or open the file written to.
 */
#include "db/storage/disk/system_directory.h"
#include "db/storage/pages/page.h"

#include "db/storage/disk/database_format.h"
#include "db/storage/common/exception.h"

TKLDSystemDirectory::TKLDSystemDirectory(TKLDDiskPageManager *PageManager)
    : FHandle(PageManager, ptFileSystemDirectory)
{
}

void TKLDSystemDirectory::CreateDirectory()
{
    FHandle.CreateFile(KLDSystemSessionID);
    // LoadDirectory opens the file by this fixed number, so a file that starts elsewhere would not
    // be found again.
    if (FHandle.StartPageNo() != SystemDirectoryPageNo)
        throw EKLDException(kErrErrorCreatingSystemDirectory, {FHandle.StartPageNo(), SystemDirectoryPageNo});
}

void TKLDSystemDirectory::CreateFile(TKLDDBFileType FileType, std::int32_t FirstPageNo)
{
    FFileList.push_back({FileType, FirstPageNo});
}

void TKLDSystemDirectory::SaveDirectory()
{
    FHandle.WriteFile(KLDSystemSessionID, FFileList.data(),
                      static_cast<std::int32_t>(FFileList.size() * sizeof(TKLDSystemDirectoryListItem)), 0, 0);
}

void TKLDSystemDirectory::LoadDirectory()
{
    FHandle.OpenFile(SystemDirectoryPageNo);
    std::int32_t size = FHandle.GetSize(KLDSystemSessionID);
    // A negative size counts as empty and a partial last entry is dropped: 12 bytes give 2
    // entries.
    std::vector<TKLDSystemDirectoryListItem> list(
        static_cast<std::size_t>(size > 0 ? size : 0) / sizeof(TKLDSystemDirectoryListItem));
    FHandle.ReadFile(KLDSystemSessionID, list.data(),
                     static_cast<std::int32_t>(list.size() * sizeof(TKLDSystemDirectoryListItem)), true);
    // Replaced only after the read, so an exception on the way leaves the old list in place.
    FFileList = std::move(list);
}

std::int32_t TKLDSystemDirectory::GetFileFirstPageNo(TKLDDBFileType FileType) const
{
    for (const auto &item : FFileList)
        if (item.FileID == FileType)
            return item.FirstPageNo;
    return -1;
}
