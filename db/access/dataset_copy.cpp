#include "db/access/dataset_copy.h"

#include "db/access/blob_stream.h"
#include "db/access/dataset.h"
#include "db/access/field.h"
#include "db/sql/variant.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::string ReadBytes(TField &Field)
{
    auto stream = Field.DataSet().CreateBlobStream(Field, bmRead);
    std::string bytes(static_cast<std::size_t>(stream->GetSize()), '\0');
    stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

void WriteBytes(TField &Field, std::string_view Bytes)
{
    auto stream = Field.DataSet().CreateBlobStream(Field, bmWrite);
    stream->WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
}

// A stored graphic starts with the words 1 and 0x0100 and the size of what follows.
std::string_view WithoutGraphicHeader(std::string_view Bytes)
{
    if (Bytes.size() < 8)
        return Bytes;
    std::uint16_t kind = 0, version = 0;
    std::uint32_t size = 0;
    std::memcpy(&kind, Bytes.data(), 2);
    std::memcpy(&version, Bytes.data() + 2, 2);
    std::memcpy(&size, Bytes.data() + 4, 4);
    return kind == 1 && version == 0x0100 && size == Bytes.size() - 8 ? Bytes.substr(8) : Bytes;
}

void AssignField(TField &Source, TField &Dest)
{
    if (Source.IsNull()) {
        Dest.Clear();
    } else if (Source.IsBlob() || Dest.IsBlob()) {
        Dest.SetAsString(Source.AsString());
    } else {
        TKLDVariant value;
        Source.DataSet().ReadField(Source, value);
        Dest.DataSet().WriteField(Dest, value);
    }
}

} // namespace

void CopyDataSetFieldValue(TField &Source, TField &Dest)
{
    const TFieldType type = Source.DataType();
    if (type == ftVarBytes) {
        if (!(Dest.Value() == Source.Value()))
            AssignField(Source, Dest);
    } else if (type == ftLargeint) {
        if (Source.IsNull())
            Dest.Clear();
        else if (Dest.DataType() == ftLargeint)
            Dest.SetAsLargeInt(Source.AsLargeInt());
        else
            AssignField(Source, Dest);
    } else if (type == ftWideMemo) {
        Dest.SetAsString(Source.AsString());
    } else if (Source.IsBlob() && Dest.IsBlob()) {
        if (Dest.DataType() == ftWideMemo)
            Dest.SetAsString(Source.AsString());
        else
            WriteBytes(Dest, WithoutGraphicHeader(ReadBytes(Source)));
    } else if (type == ftWideString && Dest.IsBlob()) {
        const std::u16string text = platform::Utf8ToUtf16(Source.AsString());
        WriteBytes(Dest, std::string_view(reinterpret_cast<const char *>(text.data()), text.size() * 2));
    } else if (Source.IsBlob() && Dest.DataType() == ftWideString) {
        const std::string bytes = ReadBytes(Source);
        Dest.SetAsString(platform::Utf16ToUtf8(
            std::u16string_view(reinterpret_cast<const char16_t *>(bytes.data()), bytes.size() / 2)));
    } else if (Dest.DataType() == ftLargeint && !Source.IsNull()) {
        Dest.SetAsLargeInt(Source.AsInteger());
    } else {
        AssignField(Source, Dest);
    }
}

namespace {

std::string Quoted(std::string_view Text) { return "\"" + std::string(Text) + "\""; }

TField *DestinationField(TKLDDataSet &Source, TKLDDataSet &Dest, std::int32_t Position, bool MatchFieldsByObjectID)
{
    TField &source = Source.Fields(Position);
    if (MatchFieldsByObjectID && Position < Source.AdvFieldDefs().Count()) {
        const std::int32_t target =
            Source.RestructureFieldDefs().IndexOfObjectID(Source.AdvFieldDefs()[Position].ObjectID);
        if (target >= 0 && target < Dest.FieldCount())
            return &Dest.Fields(target);
    }
    return Dest.FindField(source.FieldName());
}

} // namespace

bool CopyDataSetRecords(std::string_view TableName, TKLDDataSet &Source, TKLDDataSet &Dest, std::string &Log,
                        bool &Continue, bool IgnoreErrors, bool MatchFieldsByObjectID,
                        const TKLDProgressEvent &OnProgress, std::int32_t MinProgress, std::int32_t MaxProgress)
{
    bool result = true;
    const std::string table = Quoted(TableName);
    if (Source.State() == dsEdit || Source.State() == dsInsert)
        Source.Post();
    std::int64_t recordNo = 1;
    // A source that cannot be read again is copied as it stands.
    try {
        Source.Refresh();
    } catch (const std::exception &) {
    }
    const std::int64_t count = Source.RecordCount();
    const std::int64_t step = MaxProgress == MinProgress ? 1 : count / (MaxProgress - MinProgress) + 1;
    const TBookmark bookmark = Source.GetBookmark();
    struct Returning {
        TKLDDataSet &Source;
        const TBookmark &Bookmark;
        ~Returning()
        {
            // Going back is a courtesy: a record gone since stays gone.
            try {
                if (!Bookmark.empty() && Source.Active() && Source.BookmarkValid(Bookmark))
                    Source.GotoBookmark(Bookmark);
            } catch (const std::exception &) {
            }
        }
    } returning{Source, bookmark};

    Source.First();
    while (!Source.Eof()) {
        Dest.Append();
        for (std::int32_t i = 0; i < Source.FieldCount(); ++i) {
            TField &source = Source.Fields(i);
            TField *dest = DestinationField(Source, Dest, i, MatchFieldsByObjectID);
            if (!dest)
                continue;
            try {
                CopyDataSetFieldValue(source, *dest);
            } catch (const std::exception &error) {
                Log += "Error copying table " + table + ". Record #" + std::to_string(recordNo) + ", field '" +
                       source.FieldName() + "' was copied with Null value due to error: " + error.what() + "\r\n";
                try {
                    dest->Clear();
                } catch (const std::exception &) {
                }
                if (!IgnoreErrors)
                    throw;
                result = false;
            }
        }
        try {
            Dest.Post();
        } catch (const std::exception &error) {
            Log += "Error copying table " + table + ". Record #" + std::to_string(recordNo) +
                   " was not imported due to error: " + error.what() + "\r\n\r\n";
            try {
                Dest.Cancel();
            } catch (const std::exception &) {
            }
            if (!IgnoreErrors)
                throw;
            result = false;
        }
        ++recordNo;
        try {
            Source.Next();
        } catch (const std::exception &) {
            // Skips damaged records by number until one can be read.
            for (bool placed = false; !placed && Source.RecordCount() > recordNo;) {
                try {
                    Source.SetRecNo(recordNo);
                    placed = true;
                } catch (const std::exception &) {
                    Log += "Record #" + std::to_string(recordNo) + " corrupted and skipped.\r\n";
                    ++recordNo;
                }
            }
        }
        if ((recordNo - 2) % std::min<std::int64_t>(step, 30) == 0 && count > 0) {
            const auto percent = static_cast<std::int32_t>(
                MinProgress + std::nearbyint(static_cast<double>(recordNo - 1) * (MaxProgress - MinProgress) /
                                             static_cast<double>(count)));
            if (OnProgress)
                OnProgress(percent, Continue);
            if (!Continue) {
                Log += "Terminated by User.\r\n";
                result = false;
                break;
            }
        }
    }
    return result;
}
