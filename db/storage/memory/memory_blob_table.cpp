/*
 * Keeps BLOB values in allocator blocks and hands out 32-bit handles that records and row buffers
 * carry in place of the data. WriteField and SetDirect first detach the buffer's old value, then
 * build a block and register it as pending. RetainRecord turns pending values into counted ones
 * when a record takes the row, and ReleaseRecord frees a block when its count falls to 0. Handles
 * are resolved through Find, which rejects those whose value is gone.
 */
#include "db/storage/memory/memory_blob_table.h"
#include "db/storage/common/bits_array.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/stream.h"

#include <cstring>

namespace {

constexpr std::uint32_t SlotBits = 24;
// Generation 3 and slot 5 make the handle 0x03000005; the mask gives back 5, the shift by 24 gives
// back 3.
constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;

// The image bytes are left for the caller to fill, and the block is the caller's to free until Add
// takes it over. The header is copied bytewise because the 8-byte size sits at offset 4, which
// need not be aligned for it.
std::uint8_t *NewBlock(std::int32_t NumBlocks, std::int64_t UncompressedSize, std::int64_t ImageSize)
{
    auto *block = MemoryManager().GetMemAs<std::uint8_t>(ImageSize + TKLDMemoryBlobTable::BlockHeaderSize);
    std::memcpy(block, &NumBlocks, 4);
    std::memcpy(block + 4, &UncompressedSize, 8);
    return block;
}

std::int32_t BlockNumBlocks(const std::uint8_t *Block)
{
    std::int32_t n;
    std::memcpy(&n, Block, 4);
    return n;
}

std::int64_t BlockUncompressedSize(const std::uint8_t *Block)
{
    std::int64_t n;
    std::memcpy(&n, Block + 4, 8);
    return n;
}

std::int64_t BlockImageSize(const std::uint8_t *Block)
{
    // No image length is stored, so this relies on the allocator reporting the size that was asked
    // for: a block of 112 bytes holds an image of 100.
    return MemoryManager().GetMemoryBufferSize(Block) - TKLDMemoryBlobTable::BlockHeaderSize;
}

} // namespace

TKLDMemoryBlobTable::~TKLDMemoryBlobTable()
{
    for (Entry &e : FEntries)
        if (e.Block)
            MemoryManager().FreeAndNil(e.Block);
}

void TKLDMemoryBlobTable::SetBlobFields(const TKLDFieldDefs &FieldDefs)
{
    // Retaining and releasing both walk this list, so a record has to be released under the same
    // fields it was retained with, or its counts no longer match.
    FFields.clear();
    for (std::int32_t i = 0; i < FieldDefs.GetCount(); ++i)
        if (const TKLDFieldDef *d = FieldDefs.GetDef(i); d->IsBLOB())
            FFields.push_back({i, d->FMemoryOffset});
}

TKLDMemoryBlobTable::Entry *TKLDMemoryBlobTable::Find(THandle Handle)
{
    const std::uint32_t slot = Handle & SlotMask;
    if (slot == 0 || slot >= FEntries.size())
        return nullptr;
    Entry &e = FEntries[slot];
    // The result points into FEntries and is valid only until Add grows the vector.
    return e.Block && e.Generation == (Handle >> SlotBits) ? &e : nullptr;
}

const TKLDMemoryBlobTable::Entry *TKLDMemoryBlobTable::Find(THandle Handle) const
{
    return const_cast<TKLDMemoryBlobTable *>(this)->Find(Handle);
}

std::uint8_t *TKLDMemoryBlobTable::Block(THandle Handle) const
{
    const Entry *e = Find(Handle);
    return e ? e->Block : nullptr;
}

TKLDMemoryBlobTable::THandle TKLDMemoryBlobTable::Add(std::uint8_t *Block)
{
    std::uint32_t slot;
    if (!FFreeSlots.empty()) {
        slot = FFreeSlots.back();
        FFreeSlots.pop_back();
    } else {
        // Slot numbers must fit in 24 bits. At size 16777215 the last slot is still given out; at
        // 16777216 the call fails, and the block, already owned here, is freed before raising.
        if (FEntries.size() > SlotMask) {
            MemoryManager().FreeAndNil(Block);
            throw EKLDException(kErrTooManyBlobValues);
        }
        slot = static_cast<std::uint32_t>(FEntries.size());
        FEntries.emplace_back();
    }
    // A reused slot keeps the generation that Free raised, so its new handle differs from the one
    // before.
    Entry &e = FEntries[slot];
    e.Block = Block;
    e.Records = 0;
    e.Pending = true;
    ++FLiveCount;
    return (static_cast<std::uint32_t>(e.Generation) << SlotBits) | slot;
}

// The handle is not checked here; callers pass only one that Find has just accepted.
void TKLDMemoryBlobTable::Free(THandle Handle)
{
    const std::uint32_t slot = Handle & SlotMask;
    Entry &e = FEntries[slot];
    MemoryManager().FreeAndNil(e.Block);
    e.Records = 0;
    e.Pending = false;
    // Generation 0 is skipped so that no live handle is ever 0.
    e.Generation = static_cast<std::uint8_t>(e.Generation == 255 ? 1 : e.Generation + 1);
    FFreeSlots.push_back(slot);
    --FLiveCount;
}

TKLDMemoryBlobTable::THandle TKLDMemoryBlobTable::GetFieldHandle(const std::uint8_t *RecordBuffer,
                                                                const TKLDFieldDef &Def) const
{
    THandle h;
    std::memcpy(&h, RecordBuffer + Def.FMemoryOffset, 4);
    return h;
}

bool TKLDMemoryBlobTable::RetainRecord(const std::uint8_t *RecordBuffer)
{
    // Every value first, so that a failure retains nothing.
    for (int pass = 0; pass < 2; ++pass)
        for (const BlobField &f : FFields) {
            if (IsBitSet(f.FieldNo, RecordBuffer))
                continue;
            THandle v;
            std::memcpy(&v, RecordBuffer + f.MemoryOffset, 4);
            if (v == 0)
                continue;
            // Nothing is freed between the passes, so a value found in the first pass is found
            // again in the second. The same handle in two fields is counted twice, and released
            // twice later.
            Entry *e = Find(v);
            if (!e)
                return false;
            if (pass == 1) {
                e->Pending = false; // a row buffer's hold passes to the record
                ++e->Records;
            }
        }
    return true;
}

// When a record is overwritten, the new image has to be retained before the old one is released.
// If both share a handle whose count is 1, releasing first would free the block that the new image
// still names.
void TKLDMemoryBlobTable::ReleaseRecord(const std::uint8_t *RecordBuffer)
{
    for (const BlobField &f : FFields) {
        if (IsBitSet(f.FieldNo, RecordBuffer))
            continue;
        THandle v;
        std::memcpy(&v, RecordBuffer + f.MemoryOffset, 4);
        Entry *e = Find(v);
        // A pending block has count 0 and is passed over, which also keeps the unsigned count from
        // wrapping. With two holders the count goes from 2 to 1 and the block stays; the next
        // release frees it.
        if (e && e->Records > 0 && --e->Records == 0)
            Free(v);
    }
}

void TKLDMemoryBlobTable::StoreField(std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def,
                                     THandle Handle)
{
    // The handle and the null flag change together, so handle 0 goes with NULL. The old value is
    // not released here, which is why callers detach first.
    std::memcpy(RecordBuffer + Def.FMemoryOffset, &Handle, 4);
    SetBitInBuffer(Handle == 0, FieldNo, RecordBuffer);
}

void TKLDMemoryBlobTable::DetachField(std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def)
{
    if (!IsBitSet(FieldNo, RecordBuffer)) {
        const THandle h = GetFieldHandle(RecordBuffer, Def);
        // Only a pending block belongs to the buffer alone. A stored one is left to the records
        // counting it, and a stale handle is simply overwritten.
        if (const Entry *e = Find(h); e && e->Pending)
            Free(h);
    }
    StoreField(RecordBuffer, FieldNo, Def, 0);
}

void TKLDMemoryBlobTable::ClearField(std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def)
{
    if (IsBitSet(FieldNo, RecordBuffer))
        return;
    // Only handle 0 raises; a nonzero handle whose value is gone passes and the field becomes
    // NULL.
    if (GetFieldHandle(RecordBuffer, Def) == 0)
        throw EKLDException(kErrNilPointerInClearField);
    DetachField(RecordBuffer, FieldNo, Def);
}

void TKLDMemoryBlobTable::WriteField(std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def,
                                     TKLDCompressedBLOBStream &Blob, TKLDStream &Image)
{
    // The old value goes before the new one is read, so after a short read the field is NULL.
    DetachField(RecordBuffer, FieldNo, Def);
    if (Blob.GetSize() == 0)
        return;
    const std::int64_t size = Image.GetSize();
    const TKLDBLOBDescriptor &d = Blob.BLOBDescriptor();
    std::uint8_t *block = NewBlock(static_cast<std::int32_t>(d.NumBlocks), d.UncompressedSize, size);
    Image.Seek(0, soBeginning);
    // An empty image with a non-empty Blob still gets a block, which then holds just the header.
    const std::int64_t read = size > 0 ? Image.Read(block + BlockHeaderSize, size) : 0;
    if (read != size) {
        MemoryManager().FreeAndNil(block);
        throw EKLDException(kErrCannotReadFromStreamInWriteField, {0, size, size, read});
    }
    StoreField(RecordBuffer, FieldNo, Def, Add(block));
}

void TKLDMemoryBlobTable::ReadField(const std::uint8_t *RecordBuffer, std::int32_t FieldNo,
                                    const TKLDFieldDef &Def, TKLDStream &Image,
                                    TKLDBLOBDescriptor &Descriptor) const
{
    Descriptor.NumBlocks = 0;
    Descriptor.UncompressedSize = 0;
    if (IsBitSet(FieldNo, RecordBuffer))
        return;
    // A NULL field has returned by now with zero counts and Image untouched, so a missing block
    // means a handle without a value.
    const std::uint8_t *block = Block(GetFieldHandle(RecordBuffer, Def));
    if (!block)
        throw EKLDException(kErrNilPointerInReadField);
    Descriptor.NumBlocks = BlockNumBlocks(block);
    Descriptor.UncompressedSize = BlockUncompressedSize(block);
    WriteBufferToStream(block + BlockHeaderSize, BlockImageSize(block), Image,
                        kErrCannotWriteStreamInMemoryBlobTableReadField);
    Image.Seek(0, soBeginning);
}

void TKLDMemoryBlobTable::GetDirect(const std::uint8_t *RecordBuffer, std::int32_t FieldNo,
                                    const TKLDFieldDef &Def, TKLDPartialTemporaryBLOBDescriptor &Descriptor,
                                    std::uint8_t *&Data) const
{
    Descriptor = {};
    Data = nullptr;
    if (IsBitSet(FieldNo, RecordBuffer))
        return;
    const std::uint8_t *block = Block(GetFieldHandle(RecordBuffer, Def));
    if (!block)
        throw EKLDException(kErrNilPointerInGetDirect);
    Descriptor.NumBlocks = BlockNumBlocks(block);
    Descriptor.UncompressedSize = BlockUncompressedSize(block);
    Descriptor.CompressedSize = BlockImageSize(block);
    // Data is a separate copy that the caller has to free, and later changes to the table do not
    // reach it. For an empty image it stays nil while the counts are still filled in.
    if (Descriptor.CompressedSize > 0) {
        Data = MemoryManager().GetMemAs<std::uint8_t>(Descriptor.CompressedSize);
        std::memcpy(Data, block + BlockHeaderSize, static_cast<std::size_t>(Descriptor.CompressedSize));
    }
}

void TKLDMemoryBlobTable::SetDirect(std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def,
                                    const TKLDPartialTemporaryBLOBDescriptor &Descriptor,
                                    const std::uint8_t *Data)
{
    DetachField(RecordBuffer, FieldNo, Def);
    if (Descriptor.CompressedSize <= 0)
        return;
    std::uint8_t *block = NewBlock(Descriptor.NumBlocks, Descriptor.UncompressedSize, Descriptor.CompressedSize);
    // Data is copied and stays the caller's.
    std::memcpy(block + BlockHeaderSize, Data, static_cast<std::size_t>(Descriptor.CompressedSize));
    StoreField(RecordBuffer, FieldNo, Def, Add(block));
}
