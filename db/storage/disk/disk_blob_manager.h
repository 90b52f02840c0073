#pragma once
// The BLOB values of a table in a database file (layouts in blob_page.h):
// small values share pages found through the table's BLOB page index, large
// ones get pages of their own. The stored bytes are the image of the
// compressed BLOB stream, kept as they are.
//
// A row buffer that read or changed a value keeps it in a cache entry of the
// manager, named in the field's last 4 bytes by a 32-bit handle. Handles are
// unique in the process, so a row buffer copied from another table object
// never reaches an entry of this one: its field is read from the pages again.
//
// Metadata (in the table's metadata): 4  root page of the BLOB page index, -1 for none
//
// No lock of its own: the table calls it under its database's lock.

#include "db/storage/disk/blob_page.h"
#include "db/storage/btree/page_index.h"
#include "db/storage/compression/compressed_blob_stream.h"
#include "db/storage/table/navigation.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TKLDBaseFieldManager;
class TKLDBaseRecordManager;
class TKLDFieldDef;
class TKLDLocalBLOBStream;
class TKLDPageManager;
class TKLDStorageCursor;
class TKLDStream;
class TKLDTableData;

class TKLDDiskBlobManager {
public:
    TKLDDiskBlobManager(TKLDPageManager &PageManager, TKLDBaseFieldManager &FieldManager,
                        TKLDBaseRecordManager &RecordManager);
    TKLDDiskBlobManager(const TKLDDiskBlobManager &) = delete;
    TKLDDiskBlobManager &operator=(const TKLDDiskBlobManager &) = delete;
    // Frees the entries still listed; owners call CheckBlobCacheReleased first.
    ~TKLDDiskBlobManager();

    // 20150 while cache entries are listed.
    void CheckBlobCacheReleased() const;

    // The index's root page, in the engine's own session.
    void CreateBlobPageIndex();
    void SaveMetadata(TKLDStream &Stream) const;
    void LoadMetadata(TKLDStream &Stream);

    // Loads the field's value into a cache entry unless it has one.
    void ReadBlob(std::int32_t SessionID, unsigned char *RecordBuffer, std::int32_t FieldNo);
    // Stores a modified value in place of the old one, writes the new
    // reference into the row buffer and releases the entry.
    void WriteBlob(std::int32_t SessionID, unsigned char *RecordBuffer, std::int32_t FieldNo);
    // Deletes the stored value of a row being deleted; the row buffer keeps
    // its reference.
    void DeleteBlob(std::int32_t SessionID, unsigned char *RecordBuffer, std::int32_t FieldNo);
    void WriteBlobs(std::int32_t SessionID, unsigned char *RecordBuffer);
    void DeleteBlobs(std::int32_t SessionID, unsigned char *RecordBuffer);

    // Deletes the values of every row, then empties the index.
    void Empty(std::int32_t SessionID);
    // Empties, then drops the index.
    void Delete(std::int32_t SessionID);

    // Writes the stored image of the field into Stream; a NULL field writes nothing.
    void CopyBlobFromRecordBufferToStream(std::int32_t SessionID, unsigned char *RecordBuffer,
                                          std::int32_t FieldNo, TKLDBLOBDescriptor &BLOBDescriptor,
                                          TKLDStream &Stream);
    // Takes the value of a stream from CreateBlobStream when it was modified;
    // a stream of size 0 leaves the field NULL.
    void CopyBlobFromStreamToRecordBuffer(unsigned char *RecordBuffer, std::int32_t FieldNo,
                                          TKLDStream &BLOBStream);
    // Sets the field to Size bytes of Data as a stream from CreateBlobStream
    // opened for writing, written once and closed would: the same image, the
    // field NULL when Size is 0. False, with nothing changed, for a
    // compressed value longer than one block, which goes through a stream.
    bool SetBlobValue(unsigned char *RecordBuffer, std::int32_t FieldNo, const void *Data, std::int64_t Size);
    // Releases the field's entry; a modified one only with ForceClear.
    void ClearBlobInRecordBuffer(unsigned char *RecordBuffer, std::int32_t FieldNo, bool ForceClear);

    // The stored image, not copied: valid until the entry is released.
    void GetDirectBlobInfoFromRecordBuffer(std::int32_t SessionID, unsigned char *RecordBuffer,
                                           std::int32_t FieldNo,
                                           TKLDPartialTemporaryBLOBDescriptor &BLOBDescriptor,
                                           const std::uint8_t *&pBlobData);
    void SetDirectBlobInfoFromRecordBuffer(unsigned char *RecordBuffer, std::int32_t FieldNo,
                                           const TKLDPartialTemporaryBLOBDescriptor &BLOBDescriptor,
                                           const std::uint8_t *pBlobData);

    // The cursor's stream over the field of its current record buffer
    // (local_blob_stream.h). A write open, a missing record buffer or a NULL
    // field start an empty value.
    std::unique_ptr<TKLDLocalBLOBStream> CreateBlobStream(TKLDTableData &TableData, TKLDStorageCursor &Cursor,
                                                 std::int32_t FieldNo, TKLDBLOBOpenMode OpenMode);

    // The field's entry in the row buffer, or nil.
    TKLDDiskBLOBCache *FindBlobCache(const unsigned char *RecordBuffer, std::int32_t FieldNo);
    std::size_t BlobCacheCount() const { return FBlobCacheList.size(); }
    TKLDBTreeBlobPageIndex &BlobPageIndex() { return *FBlobPageIndex; }

private:
    const TKLDFieldDef &BlobField(std::int32_t FieldNo) const;
    TKLDPageItemID GetReference(const unsigned char *RecordBuffer, std::int32_t FieldNo) const;
    void SetReference(unsigned char *RecordBuffer, std::int32_t FieldNo, const TKLDPageItemID &Ref) const;
    TKLDDiskBLOBCache &NewBlobCache(unsigned char *RecordBuffer, std::int32_t FieldNo);
    void ReleaseBlobCache(unsigned char *RecordBuffer, std::int32_t FieldNo);
    // The entry, loaded now when there is none and a value is stored.
    TKLDDiskBLOBCache *LoadBlobCache(std::int32_t SessionID, unsigned char *RecordBuffer,
                                     std::int32_t FieldNo);

    // Whether a reference with item id 255 reads as a large value.
    bool LooksLarge(std::int32_t SessionID, std::int32_t PageNo);
    void ReadStored(std::int32_t SessionID, const TKLDPageItemID &Ref, TKLDDiskBLOBCache &Cache);
    void DeleteStored(std::int32_t SessionID, const TKLDPageItemID &Ref);
    TKLDPageItemID StoreSmall(std::int32_t SessionID, const TKLDDiskBLOBCache &Cache);
    TKLDPageItemID StoreLarge(std::int32_t SessionID, const TKLDDiskBLOBCache &Cache);
    void ReadSmall(std::int32_t SessionID, const TKLDPageItemID &Ref, TKLDDiskBLOBCache &Cache);
    void ReadLarge(std::int32_t SessionID, std::int32_t PageNo, TKLDDiskBLOBCache &Cache);
    void DeleteSmall(std::int32_t SessionID, const TKLDPageItemID &Ref);
    void DeleteLarge(std::int32_t SessionID, std::int32_t PageNo);
    // The data pages of a large value in order, and the pages of its list.
    void ReadPageList(std::int32_t SessionID, std::int32_t PageNo, std::vector<std::int32_t> &DataPages,
                      std::vector<std::int32_t> &ListPages);

    TKLDPageManager *LPageManager;
    TKLDBaseFieldManager *LFieldManager;
    TKLDBaseRecordManager *LRecordManager;
    using BlobCacheList = std::unordered_map<std::uint32_t, TKLDDiskBLOBCache>;
    BlobCacheList FBlobCacheList;
    // Nodes of released entries, emptied, kept for the next entries: a row
    // written with a BLOB takes and releases one entry per field, and would
    // otherwise allocate and free a node each time.
    std::vector<BlobCacheList::node_type> FSpareBlobCaches;
    std::unique_ptr<TKLDBTreeBlobPageIndex> FBlobPageIndex;
    // Where the next small value would go on the page the last one went to,
    // so that adding to the page being filled needs no walk of its items.
    // Trusted only for that session while the page manager's change epoch
    // has not moved, no value of the table was deleted since, the file has
    // no other writer, and the page still holds the count it left.
    struct NextSmallPlace {
        TKLDPageEpochMark Mark;
        std::int32_t PageNo = -1;
        TKLDSmallBlobPage::NewItemPlace Place{0, 0, false};
    };
    NextSmallPlace FNextSmall;
};
