/*
 * Exercises BLOB values of a memory table: the row carries a null bit and a handle, while the
 * value sits in a separate block of the blob table. Write compresses into an image stream and
 * hands it to WriteField; Read gets image and descriptor back from ReadField and decompresses
 * them. The record manager works on the same blob table as the row buffers, so the count of live
 * blocks shows when the last record that uses a value has gone.
 */
#include "db/storage/common/exception.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/memory/memory_blob_table.h"
#include "db/storage/memory/memory_record_manager.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/stream.h"
#include "support/engine_error.h"
#include "support/param_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A table of two fields: an integer and a BLOB.
class MemoryBlobTest : public ::testing::Test {
protected:
    MemoryBlobTest()
    {
        Defs.AddCreated()->SetFieldDefDataType(bftSignedInt32, 0);
        Blob = Defs.AddCreated();
        Blob->SetFieldDefDataType(bftBlob, 0);
        Defs.RecalcFieldOffsets();
        Table.SetBlobFields(Defs);
        Row.assign(static_cast<std::size_t>(Defs.GetMemoryRecordBufferSize()), 0);
        // Bit 1 belongs to the BLOB field and means null when set, so a fresh row has neither
        // value nor handle.
        SetBitInBuffer(true, 1, Row.data());
    }

    void Write(std::vector<std::uint8_t> &row, const std::string &value)
    {
        TKLDTemporaryStream image(true);
        // The three sizes start at 0 because nothing is compressed yet; only block size, algorithm
        // and mode come from the field definition.
        TKLDBLOBDescriptor d{Blob->FBLOBBlockSize, 0, 0, 0, Blob->FBLOBCompressionAlgorithm,
                             Blob->FBLOBCompressionMode, {}};
        TKLDCompressedBLOBStream cs(&image, d, true, false);
        if (!value.empty()) {
            ASSERT_EQ(cs.Write(value.data(), static_cast<std::int64_t>(value.size())),
                      static_cast<std::int64_t>(value.size()));
        }
        // Both streams are passed on: the compressing one and the one that holds its output. With
        // an empty value nothing was written to either, and the field becomes null.
        Table.WriteField(row.data(), 1, *Blob, cs, image);
    }
    // The value, or "<NULL>".
    std::string Read(const std::vector<std::uint8_t> &row)
    {
        if (IsBitSet(1, row.data()))
            return "<NULL>";
        TKLDTemporaryStream image(true);
        TKLDBLOBDescriptor d{Blob->FBLOBBlockSize, 0, 0, 0, Blob->FBLOBCompressionAlgorithm,
                             Blob->FBLOBCompressionMode, {}};
        // ReadField has to run before the decompressing stream is built, since it fills both the
        // image and the descriptor that the stream starts from.
        Table.ReadField(row.data(), 1, *Blob, image, d);
        TKLDCompressedBLOBStream cs(&image, d, false, false);
        std::string out(static_cast<std::size_t>(cs.GetSize()), '\0');
        EXPECT_EQ(cs.Read(out.data(), cs.GetSize()), cs.GetSize());
        return out;
    }

    TKLDFieldDefs Defs;
    // Owned by Defs. Tests change the compression through this pointer after SetBlobFields, but
    // before their first write.
    TKLDFieldDef *Blob;
    TKLDMemoryBlobTable Table;
    std::vector<std::uint8_t> Row;
};

TEST_F(MemoryBlobTest, ATenByteZlibValueIsOneBlockOfTwelvePlusItsImage)
{
    Blob->FBLOBCompressionAlgorithm = 1;
    Blob->FBLOBCompressionMode = 6;
    Write(Row, "0123456789");
    ASSERT_FALSE(IsBitSet(1, Row.data()));
    const std::uint8_t *block = Table.Block(Table.GetFieldHandle(Row.data(), *Blob));
    ASSERT_NE(block, nullptr);
    std::int32_t numBlocks;
    std::int64_t size;
    // The block opens with a 4-byte block count, then an 8-byte uncompressed size at offset 4; the
    // image follows at offset 12, hence the 12 in the size check below.
    std::memcpy(&numBlocks, block, 4);
    std::memcpy(&size, block + 4, 8);
    EXPECT_EQ(numBlocks, 1);
    EXPECT_EQ(size, 10);

    TKLDPartialTemporaryBLOBDescriptor d{};
    std::uint8_t *data = nullptr;
    Table.GetDirect(Row.data(), 1, *Blob, d, data);
    const std::int64_t imageSize = d.CompressedSize, uncompressed = d.UncompressedSize;
    const std::int32_t blocks = d.NumBlocks;
    EXPECT_EQ(MemoryManager().GetMemoryBufferSize(block), 12 + imageSize);
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(uncompressed, 10);
    ASSERT_NE(data, nullptr);
    // The image is one block header and its compressed bytes.
    std::int32_t compressed;
    std::memcpy(&compressed, data, 4);
    // The image's first 4 bytes give the compressed length, and the block header takes 20 bytes:
    // if the ten digits packed into 18 bytes, the image would be 38 and the whole block 50.
    EXPECT_EQ(imageSize, 20 + compressed);

    // Handed over to another row, the image reads back the same value.
    std::vector<std::uint8_t> other(Row.size(), 0);
    Table.SetDirect(other.data(), 1, *Blob, d, data);
    // The buffer from GetDirect is the caller's to free. Freeing it before the read proves that
    // SetDirect keeps its own copy.
    MemoryManager().FreeAndNil(data);
    EXPECT_EQ(Read(other), "0123456789");
}

TEST_F(MemoryBlobTest, AnEmptyValueLeavesTheFieldNullWithoutBlock)
{
    Write(Row, "abc");
    // Writing nothing over "abc" must also release the old block, or the live count below would
    // stay at 1.
    Write(Row, "");
    EXPECT_EQ(Read(Row), "<NULL>");
    EXPECT_EQ(Table.GetFieldHandle(Row.data(), *Blob), 0u);
    EXPECT_EQ(Table.LiveCount(), 0);
    TKLDPartialTemporaryBLOBDescriptor d{1, 2, 3};
    // Descriptor and pointer start with junk so that the checks fail unless GetDirect resets both
    // for a null field. The pointer is compared, not followed.
    std::uint8_t *data = reinterpret_cast<std::uint8_t *>(1);
    Table.GetDirect(Row.data(), 1, *Blob, d, data);
    const std::int64_t imageSize = d.CompressedSize;
    EXPECT_EQ(imageSize, 0);
    EXPECT_EQ(data, nullptr);
}

TEST_F(MemoryBlobTest, ClearingAFieldWithoutValueIsRefused)
{
    // The null bit now claims a value while the handle is still 0. Clearing and reading must both
    // stop with an error on such a row.
    SetBitInBuffer(false, 1, Row.data());
    EXPECT_EQ(NativeErrorOf([&] { Table.ClearField(Row.data(), 1, *Blob); }), kErrNilPointerInClearField.Code);
    TKLDTemporaryStream image(true);
    TKLDBLOBDescriptor d{};
    EXPECT_EQ(NativeErrorOf([&] { Table.ReadField(Row.data(), 1, *Blob, image, d); }), kErrNilPointerInReadField.Code);
}

TEST_F(MemoryBlobTest, RecordCopiesKeepTheirValueWhileAnEditChangesIt)
{
    // Given the blob table, the record manager can keep a value alive as long as one of its
    // records uses it.
    TKLDMemoryRecordManager rm(static_cast<std::int32_t>(Row.size()), 1000, &Table);
    Write(Row, "first");
    TKLDPageItemID id{};
    ASSERT_TRUE(rm.AddRecord(0, Row.data(), id));

    // Two cursors read the record: their buffers share its value.
    std::vector<std::uint8_t> reader(Row.size()), editor(Row.size());
    TKLDNavigationInfo info;
    info.RecordID = id;
    info.RecordBuffer = reader.data();
    rm.GetRecordBuffer(0, info);
    info.RecordBuffer = editor.data();
    rm.GetRecordBuffer(0, info);

    // The editor replaces the value and then cancels: the record keeps it.
    Write(editor, "second");
    // Clearing the field stands for the cancel: it drops "second", which no record has taken, so
    // only "first" stays live.
    Table.ClearField(editor.data(), 1, *Blob);
    EXPECT_EQ(Read(reader), "first");
    EXPECT_EQ(Table.LiveCount(), 1);

    // The editor replaces it and posts: the old value goes with its last record.
    info.RecordBuffer = editor.data();
    rm.GetRecordBuffer(0, info);
    Write(editor, "third");
    // The update makes "third" the record's value and releases "first", which leaves one live
    // block although two were in use a moment before.
    ASSERT_TRUE(rm.UpdateRecord(0, editor.data(), id));
    EXPECT_EQ(Table.LiveCount(), 1);
    EXPECT_EQ(Read(editor), "third");
    // The reader's stale copy is refused, never read from freed memory.
    EXPECT_EQ(NativeErrorOf([&] { Read(reader); }), kErrNilPointerInReadField.Code);
    // The reader's handle still points to "first", so the row cannot be stored. The refused call
    // must leave id alone, as it names the record deleted below.
    EXPECT_FALSE(rm.AddRecord(0, reader.data(), id));

    // A copy inserted as a second record shares the value until both are gone.
    TKLDPageItemID second{};
    ASSERT_TRUE(rm.AddRecord(0, editor.data(), second));
    // The value "third" now has two records. Deleting one leaves it readable, and emptying the
    // table removes the other and with it the block.
    ASSERT_TRUE(rm.DeleteRecord(0, id));
    EXPECT_EQ(Read(editor), "third");
    rm.Empty(0);
    EXPECT_EQ(Table.LiveCount(), 0);
}

struct RoundTrip {
    std::uint8_t Algorithm, Mode;
};

class MemoryBlobRoundTrip : public MemoryBlobTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(MemoryBlobRoundTrip, ValuesOfEverySizeReadBack)
{
    Blob->FBLOBCompressionAlgorithm = GetParam().Algorithm;
    Blob->FBLOBCompressionMode = GetParam().Mode;
    // A fixed seed gives the same text on each run, so a failing size can be repeated.
    std::mt19937 gen(7);
    const char words[][8] = {"devis", "facture", "client", "avoir", "ligne", "stock"};
    // The sizes run from one byte to 10 << 20 = 10485760 bytes. All go into the same row, so each
    // write after the first also replaces a value.
    for (std::size_t size : {std::size_t{1}, std::size_t{4056}, std::size_t{4096}, std::size_t{10} << 20}) {
        std::string value;
        while (value.size() < size)
            value += words[gen() % 6];
        value.resize(size);
        Write(Row, value);
        ASSERT_EQ(Read(Row), value) << size;
    }
    Write(Row, "");
    EXPECT_EQ(Read(Row), "<NULL>");
}

INSTANTIATE_TEST_SUITE_P(Algorithms, MemoryBlobRoundTrip,
                         ::testing::Values(RoundTrip{0, 0}, RoundTrip{1, 6}, RoundTrip{2, 9}, RoundTrip{3, 6}),
                         [](const auto &Info) { return CompressionName(Info.param.Algorithm, Info.param.Mode); });

} // namespace
