// The local cursor end to end, on a database file and on the built-in
// "MEMORY": through a local session, as the dataset layer drives it (its own
// record buffers, the record id written into the bookmark area after each
// read, the record as it was kept while editing).

#include "db/access/local_cursor.h"
#include "db/access/local_session.h"
#include "db/sql/variant.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/stream.h"
#include "db/storage/table/local_blob_stream.h"
#include "platform/locale/cp1252.h"
#include "support/engine_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Fields of the test table, by physical number.
enum { ID, NOM, SOLDE, CREE, PHOTO };

// Dates count days from 30 December 1899, and a whole number carries no time of day, so the value
// can be compared after a round trip through a date field.
constexpr double March15th2023 = 45000.0;

// One cursor on table "TbCLT" with the buffers a dataset would give it.
class Rows {
public:
    // The cursor keeps a pointer to the session, so the session has to outlive it. The tests
    // declare the session first, which makes it go last.
    explicit Rows(TKLDLocalSession &Session, const std::string &TableName = "TbCLT")
    {
        FCursor.FSession = &Session;
        FCursor.FTableName = TableName;
        FCursor.FInMemory = Session.FDatabaseName == "MEMORY";
    }
    // The cursor's FEditRecordBuffer is the same memory as FEdit and is therefore not released
    // separately. FEdit and FKey are still null when Open or Find was never called.
    ~Rows()
    {
        FCursor.FreeRecordBuffer(FEdit);
        FCursor.FreeRecordBuffer(FCursor.FCurrentRecordBuffer);
        FCursor.FreeRecordBuffer(FKey);
    }

    void Create()
    {
        TKLDFieldDefs fields;
        AddField(fields, "ID", aftInteger);
        AddField(fields, "NOM", aftString, 40);
        AddField(fields, "SOLDE", aftDouble);
        AddField(fields, "CREE", aftDate);
        AddField(fields, "PHOTO", aftBlob);
        TKLDIndexDefs indexes;
        TKLDIndexDef *pk = indexes.AddCreated();
        // Find builds the same name from the table name to select this index, so the two must stay
        // in step.
        pk->SetName("PK_" + FCursor.FTableName);
        pk->AssignByNames({"ID"}, {"ASC"}, {"CASE"});
        pk->FPrimary = pk->FUnique = true;
        TKLDConstraintDefs constraints;
        FCursor.CreateTable(fields, indexes, constraints);
    }

    void Open()
    {
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        TKLDConstraintDefs constraints;
        FCursor.OpenTableByFieldDefs(fields, indexes, constraints);
        FCursor.InternalInitFieldDefs();
        // The buffers are allocated last, once the table is open and its fields are known, because
        // the fields decide how long a record is.
        FCursor.FCurrentRecordBuffer = FCursor.AllocateRecordBuffer();
        FEdit = FCursor.AllocateRecordBuffer();
        FCursor.FEditRecordBuffer = FEdit;
    }

    // Reads as the dataset does, keeping the record id in the bookmark area.
    TKLDGetRecordResult Read(TKLDGetRecordMode Mode)
    {
        const TKLDGetRecordResult result = FCursor.GetRecordBuffer(Mode);
        if (result == grrOK) {
            // The id takes six bytes: four for the page number, then two for the item on that
            // page. After any other result there is no record to identify, and the area keeps what
            // it held.
            std::memcpy(FCursor.FCurrentRecordBuffer + FCursor.FBookmarkOffset, &FCursor.CurrentRecordID.PageNo, 4);
            std::memcpy(FCursor.FCurrentRecordBuffer + FCursor.FBookmarkOffset + 4,
                        &FCursor.CurrentRecordID.PageItemNo, 2);
        }
        return result;
    }

    // The IDs in the cursor's order, forwards from the first or backwards from the last.
    std::vector<std::int32_t> Ids(bool Forwards = true)
    {
        // InternalFirst and InternalLast stop outside the records, so the first Read returns the
        // first or last record itself and skips none. The walk ends at any result but grrOK.
        std::vector<std::int32_t> ids;
        Forwards ? FCursor.InternalFirst() : FCursor.InternalLast();
        while (Read(Forwards ? grmNext : grmPrior) == grrOK)
            ids.push_back(Int(ID));
        return ids;
    }

    // Without a Buffer the value goes into the record being inserted or edited. Find passes its
    // key buffer instead.
    void Set(std::int32_t FieldNo, const Variant &Value, unsigned char *Buffer = nullptr)
    {
        TKLDVariant v;
        v.SetAsVariant(Value);
        FCursor.SetFieldValue(v, FieldNo, false, Buffer);
    }
    TKLDVariant Get(std::int32_t FieldNo)
    {
        TKLDVariant v;
        FCursor.GetFieldValue(v, FieldNo, false);
        return v;
    }
    std::int32_t Int(std::int32_t FieldNo) { return Get(FieldNo).AsInteger(); }
    // Texts leave the engine as UTF-8.
    std::string Text(std::int32_t FieldNo) { return platform::Cp1252ToUtf8(Get(FieldNo).AsAnsiString()); }

    // Exactly one of the two leading flags is true, for an insertion or for an edit, and it has to
    // agree with the flag given to InternalPost afterwards. The stream is closed through the
    // cursor and never deleted here.
    void WriteBlob(std::int32_t FieldNo, const std::string &Bytes, bool ToInsert)
    {
        TKLDStream *stream = FCursor.InternalCreateBlobStream(ToInsert, !ToInsert, FieldNo, bomWrite, false);
        ASSERT_NE(stream, nullptr);
        stream->WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        FCursor.InternalCloseBLOB(FieldNo);
    }
    std::string ReadBlob(std::int32_t FieldNo)
    {
        TKLDStream *stream = FCursor.InternalCreateBlobStream(false, false, FieldNo, bomRead, true);
        // A marker text is returned so that a missing stream cannot pass for an empty picture in a
        // comparison.
        if (!stream)
            return "<no stream>";
        std::string bytes(static_cast<std::size_t>(stream->GetSize()), '\0');
        stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        FCursor.InternalCloseBLOB(FieldNo);
        return bytes;
    }

    // The record is initialised before the insertion begins, so nothing of the record read last
    // shows through in fields the caller leaves unset.
    void BeginInsert()
    {
        FCursor.InternalInitRecord(FCursor.FCurrentRecordBuffer, true);
        FCursor.InternalInsert();
    }

    void Insert(std::int32_t Id, const std::string &Nom, double Solde, const std::string &Photo = {})
    {
        BeginInsert();
        Set(ID, Variant(Id));
        Set(NOM, Variant(platform::Utf8ToUtf16(Nom)));
        Set(SOLDE, Variant(Solde));
        Set(CREE, Variant::Date(March15th2023));
        // The picture has to be written between the start of the insertion and its post. With an
        // empty Photo the field is not touched at all.
        if (!Photo.empty())
            WriteBlob(PHOTO, Photo, true);
        FCursor.InternalPost(true);
        // The cursor reports a failed post through its error code and not by an exception, so it
        // is checked after each one.
        EXPECT_EQ(FCursor.ErrorCode(), 0) << FCursor.ErrorMessage();
    }

    // Positions on the record of that key through the primary index.
    bool Find(std::int32_t Id)
    {
        // The key buffer is allocated at the first search and reused. InternalInitKeyBuffer clears
        // the key of the search before.
        if (!FKey)
            FKey = FCursor.AllocateKeyRecordBuffer();
        // The primary index stays selected after the search, so a later walk through Ids follows
        // key order.
        FCursor.SetIndexName("PK_" + FCursor.FTableName);
        FCursor.InternalInitKeyBuffer(FKey);
        Set(ID, Variant(Id), FKey);
        FCursor.FKeyBuffer = FKey;
        FCursor.FKeyFieldCount = 1;
        // FindKey only positions the cursor. The Read that follows brings the record into the
        // current buffer, and when the key is not found it is skipped and that buffer is not
        // refreshed.
        return FCursor.FindKey(scEqual) && Read(grmCurrent) == grrOK;
    }

    void BeginEdit()
    {
        // The copy is taken before InternalEdit, since it must hold the record as it stood. A Find
        // or Read has to come first to fill the current buffer.
        std::memcpy(FEdit, FCursor.FCurrentRecordBuffer, static_cast<std::size_t>(FCursor.FRecordBufferSize));
        FCursor.InternalEdit();
        ASSERT_EQ(FCursor.ErrorCode(), 0);
    }

    TKLDLocalCursor FCursor;

private:
    static void AddField(TKLDFieldDefs &Fields, const std::string &Name, TKLDAdvancedFieldType Type,
                         std::int32_t Size = 0)
    {
        TKLDFieldDef *def = Fields.AddCreated();
        def->SetName(Name);
        def->SetFieldDefDataType(Type, Size);
    }

    unsigned char *FEdit = nullptr;
    unsigned char *FKey = nullptr;
};

// A database file in a fresh folder, or the built-in "MEMORY".
class LocalCursor : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!InMemory()) {
            // A session of its own creates the file and ends before the test connects. MEMORY is
            // built in and needs no such step.
            TKLDLocalSession creator;
            Name(creator);
            creator.CreateDatabase();
        }
    }
    void TearDown() override
    {
        // A table in MEMORY outlives its session and would meet the next test's Create, so it is
        // deleted through a new connection. A database file needs no deletion, because each test
        // has a fresh folder.
        if (InMemory()) {
            auto session = Connect();
            Rows(*session).FCursor.DeleteTable();
        }
    }

    bool InMemory() const { return GetParam(); }
    void Name(TKLDLocalSession &Session) const
    {
        Session.FDatabaseName = InMemory() ? "MEMORY" : "Societe";
        Session.FDatabaseFileName = InMemory() ? "" : FFolder + "/Rezuvora.kld";
    }
    std::unique_ptr<TKLDLocalSession> Connect() const
    {
        auto session = std::make_unique<TKLDLocalSession>();
        Name(*session);
        session->SetConnected(true);
        return session;
    }

    testsupport::TempFolder FTemp{"quivane-cursor"};
    // This initialiser reads FTemp, so FTemp must stay declared above it.
    std::string FFolder = FTemp.Path();
};

TEST_P(LocalCursor, RowsWrittenInOneSessionReadBackInTheNext)
{
    // The picture is longer than the 65535 bytes a 16-bit length can express.
    const std::string photo(70000, '\x7f');
    {
        auto session = Connect();
        Rows rows(*session);
        rows.Create();
        EXPECT_FALSE(rows.FCursor.IsOpen());
        rows.Open();
        // The keys go in as 3, 1, 2, so the ascending list below can come from the index alone and
        // not from the order of insertion.
        rows.Insert(3, "Boulangerie", -12.5);
        rows.Insert(1, "Crémerie", 1250.75, photo);
        rows.Insert(2, "Épicerie", 0.0);
        EXPECT_EQ(rows.FCursor.GetRecordCount(), 3);

        rows.FCursor.SetIndexName("PK_TbCLT");
        EXPECT_EQ(rows.Ids(true), (std::vector<std::int32_t>{1, 2, 3}));
        EXPECT_EQ(rows.Ids(false), (std::vector<std::int32_t>{3, 2, 1}));

        ASSERT_TRUE(rows.Find(2));
        EXPECT_EQ(rows.Text(NOM), "Épicerie");
        EXPECT_FALSE(rows.Find(7));

        // Update: a new name and a new picture on record 2.
        ASSERT_TRUE(rows.Find(2));
        // The search for 7 failed in between, so record 2 was found again above: an edit copies
        // whatever the current buffer holds.
        rows.BeginEdit();
        rows.Set(NOM, Variant(platform::Utf8ToUtf16("Épicerie fine")));
        rows.WriteBlob(PHOTO, "PNG", false);
        rows.FCursor.InternalPost(false);
        EXPECT_EQ(rows.FCursor.ErrorCode(), 0) << rows.FCursor.ErrorMessage();

        ASSERT_TRUE(rows.Find(3));
        // The deletion takes no key. It acts on the record that Find made current.
        rows.FCursor.InternalDelete();
        EXPECT_EQ(rows.FCursor.ErrorCode(), 0);
        EXPECT_EQ(rows.Ids(), (std::vector<std::int32_t>{1, 2}));
    }
    // The first cursor and session ended with the block above, so what is read from here on was
    // really stored, in MEMORY as well as in the file.
    auto session = Connect();
    Rows rows(*session);
    rows.Open();
    rows.FCursor.SetIndexName("PK_TbCLT");
    EXPECT_EQ(rows.Ids(), (std::vector<std::int32_t>{1, 2}));
    ASSERT_TRUE(rows.Find(1));
    EXPECT_EQ(rows.Text(NOM), "Crémerie");
    EXPECT_DOUBLE_EQ(rows.Get(SOLDE).AsDouble(), 1250.75);
    EXPECT_DOUBLE_EQ(rows.Get(CREE).AsTDate(), March15th2023);
    EXPECT_EQ(rows.ReadBlob(PHOTO), photo);
    ASSERT_TRUE(rows.Find(2));
    EXPECT_EQ(rows.Text(NOM), "Épicerie fine");
    EXPECT_EQ(rows.ReadBlob(PHOTO), "PNG");
}

TEST_P(LocalCursor, SearchesAndRestrictedViewsFollowTheirChanges)
{
    auto session = Connect();
    Rows rows(*session);
    rows.Create();
    rows.Open();
    // The balances run from 10 to 50. "SOLDE > 25" leaves 30, 40 and 50, and "SOLDE < 25" leaves
    // 10 and 20. Were the second filter added to the first, no record would remain.
    for (std::int32_t id = 1; id <= 5; ++id)
        rows.Insert(id, id == 4 ? "Crémerie" : "Client " + std::to_string(id), id * 10.0);

    ASSERT_TRUE(rows.FCursor.Locate("NOM", Variant(platform::Utf8ToUtf16("Crémerie")), false, false));
    // Locate has already loaded the record it found, so its fields can be read without a Read in
    // between.
    EXPECT_EQ(rows.Int(ID), 4);
    EXPECT_FALSE(rows.FCursor.Locate("NOM", Variant(u"Fromagerie"), false, false));

    // Each change of filter or range starts the set of visible records anew.
    rows.FCursor.ActivateFilters("SOLDE > 25", false, false);
    EXPECT_EQ(rows.FCursor.GetRecordCount(), 3);
    rows.FCursor.ActivateFilters("SOLDE < 25", false, false);
    EXPECT_EQ(rows.FCursor.GetRecordCount(), 2);
    rows.FCursor.DeactivateFilters();
    EXPECT_EQ(rows.FCursor.GetRecordCount(), 5);

    rows.FCursor.SetIndexName("PK_TbCLT");
    unsigned char *low = rows.FCursor.AllocateKeyRecordBuffer();
    rows.FCursor.InternalInitKeyBuffer(low);
    rows.Set(ID, Variant(std::int32_t{4}), low);
    // The lower bound uses one key field and the upper bound is absent, so the range runs from 4,
    // included, to the end of the index.
    rows.FCursor.ApplyRange(low, nullptr, 1, 0, false, false);
    EXPECT_EQ(rows.Ids(), (std::vector<std::int32_t>{4, 5}));
    rows.FCursor.ResetRange();
    EXPECT_EQ(rows.FCursor.GetRecordCount(), 5);
    // The test allocated this buffer itself, and Rows releases just its own three. It is freed
    // after ResetRange, when the range no longer needs it.
    rows.FCursor.FreeRecordBuffer(low);
}

TEST_P(LocalCursor, ARefusedTextOrACancelledEditChangesNothing)
{
    auto session = Connect();
    Rows rows(*session);
    rows.Create();
    rows.Open();
    rows.Insert(1, "Crémerie", 1.0, "ancienne");
    ASSERT_TRUE(rows.Find(1));
    rows.BeginEdit();
    // Windows-1252 has no Omega: refused, naming the character.
    std::string message;
    // The text is refused as a whole: the part after the Omega could be stored, but the field
    // still reads "Crémerie" afterwards.
    EXPECT_EQ(NativeErrorOf([&] { rows.Set(NOM, Variant(u"Ω Électricité")); }, &message), kErrCastUnrepresentableCharacter.Code);
    EXPECT_NE(message.find("U+03A9"), std::string::npos) << message;
    EXPECT_EQ(rows.Text(NOM), "Crémerie");

    rows.WriteBlob(PHOTO, "nouvelle", false);
    rows.FCursor.InternalCancel(false);
    EXPECT_EQ(rows.FCursor.ErrorCode(), 0);
    // The record is searched for again so that the picture is read from the table and not from
    // what the cancelled edit left behind.
    ASSERT_TRUE(rows.Find(1));
    EXPECT_EQ(rows.ReadBlob(PHOTO), "ancienne");
}

// A field number outside the record is refused with its own code and both
// numbers, whichever way the field is read or written.
TEST_P(LocalCursor, AFieldNumberOutsideTheRecordIsRefused)
{
    auto session = Connect();
    Rows rows(*session);
    rows.Create();
    rows.Open();
    rows.Insert(1, "Crémerie", 1.0, "ancienne");
    ASSERT_TRUE(rows.Find(1));
    TKLDVariant value;
    const TKLDFieldDef *def = nullptr;
    const unsigned char *record = rows.FCursor.FCurrentRecordBuffer;
    struct Case {
        std::function<void()> Call;
        int Error;
    };
    // The calls with true as their flag report other codes than those with false. Fields are
    // numbered from 0, so the count of visible fields is itself the first number past the end, and
    // that boundary is tried beside 99 and -1.
    const Case cases[] = {
        {[&] { rows.FCursor.GetFieldValue(value, 99, false); }, 10317},
        {[&] { rows.FCursor.GetFieldValue(value, -1, true); }, 20191},
        {[&] { rows.FCursor.IsFieldNull(99, false); }, 10317},
        {[&] { rows.FCursor.FieldCell(99, record, def); }, 10317},
        {[&] { rows.FCursor.FieldCell(-1, record, def); }, 10317},
        {[&] { rows.FCursor.FieldCell(rows.FCursor.FVisibleFieldDefs.GetCount(), record, def); }, 10317},
        {[&] { rows.FCursor.IsCellNull(99, record); }, 10317},
        {[&] { rows.FCursor.IsCellNull(-1, record); }, 10317},
        {[&] { rows.FCursor.SetFieldValue(value, 99, false, nullptr); }, 20193},
        {[&] { rows.FCursor.SetFieldValue(value, -1, true, nullptr); }, 20192},
    };
    for (const Case &c : cases) {
        std::string message;
        EXPECT_EQ(NativeErrorOf(c.Call, &message), c.Error) << message;
        EXPECT_NE(message.find("Invalid field number - FieldNo = "), std::string::npos) << message;
    }
    EXPECT_EQ(rows.Text(NOM), "Crémerie");
}

TEST_P(LocalCursor, RecordsCopiedFieldByFieldKeepTheirPictures)
{
    // Into a table of the other kind of database, and back into this one.
    const std::string photo(5000, 'J');
    auto session = Connect();
    TKLDLocalSession other;
    // On a file the copy goes to MEMORY, and on MEMORY it goes to a second file, which has to be
    // created first. The names differ from those of the fixture's own database.
    other.FDatabaseName = InMemory() ? "Autre" : "MEMORY";
    other.FDatabaseFileName = FFolder + "/Autre.kld";
    if (InMemory())
        other.CreateDatabase();
    other.SetConnected(true);
    // The source and the returned copy share one session, so the latter needs a table name of its
    // own. Both sessions are declared before the cursors that point to them.
    Rows source(*session), copy(other, "TbCopie"), back(*session, "TbRetour");
    for (Rows *rows : {&source, &copy, &back}) {
        rows->Create();
        rows->Open();
    }
    source.Insert(1, "Crémerie", 2.5, photo);
    const auto copyRecord = [](Rows &From, Rows &To) {
        ASSERT_TRUE(From.Find(1));
        To.BeginInsert();
        // The loop relies on the field numbers being consecutive, from ID at 0 to PHOTO at 4. The
        // picture takes the same path as the plain fields, and the target must already be
        // inserting.
        for (std::int32_t field = ID; field <= PHOTO; ++field)
            From.FCursor.CopyFieldValue(field, false, field, To.FCursor);
        To.FCursor.InternalPost(true);
        ASSERT_EQ(To.FCursor.ErrorCode(), 0) << To.FCursor.ErrorMessage();
    };
    copyRecord(source, copy);
    copyRecord(copy, back);
    for (Rows *rows : {&copy, &back}) {
        ASSERT_TRUE(rows->Find(1));
        EXPECT_EQ(rows->Text(NOM), "Crémerie");
        EXPECT_EQ(rows->ReadBlob(PHOTO), photo);
    }
    // TearDown deletes TbCLT alone. When the fixture runs on a file, the copy is the table in
    // MEMORY that would otherwise remain for later tests.
    if (!InMemory())
        copy.FCursor.DeleteTable();
    back.FCursor.DeleteTable();
}

// Each test runs twice, and the last part of its name, File or Memory, tells which database
// failed.
INSTANTIATE_TEST_SUITE_P(Databases, LocalCursor, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Memory" : "File"; });

} // namespace
