// What a table shows beyond its own records: a detail table following its
// master, calculated and lookup fields, keys typed in the key-editing
// state; and the advanced definitions a table is created from.

#include "db/access/adv_defs.h"
#include "db/access/dataset_errors.h"
#include "db/access/field.h"
#include "db/access/table.h"
#include "db/storage/schema/constraint_defs.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/index_defs.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class DataSetLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        FInvoices = Table("TbFR_T", {{"IdDoc", ftInteger}, {"Client", ftString}});
        FInvoices->IndexDefs().Add("PK", "IdDoc", ixPrimary);
        FLines = Table("TbFR_L", {{"IdDoc", ftInteger}, {"NoLigne", ftInteger}, {"Libelle", ftString}});
        // IdDoc comes first in this key, so the index can follow a master on that column alone and
        // still keep the lines of one invoice in NoLigne order.
        FLines->IndexDefs().Add("IdxDoc", "IdDoc;NoLigne", ixPrimary);
        for (auto *table : {FInvoices.get(), FLines.get()})
            table->CreateTable();
        FInvoices->Open();
        for (const auto &[id, client] : std::vector<std::pair<int, std::string>>{{1, "Crémerie"}, {2, "Épicerie"}}) {
            FInvoices->Append();
            FInvoices->FieldByName("IdDoc").SetAsInteger(id);
            FInvoices->FieldByName("Client").SetAsString(client);
            FInvoices->Post();
        }
        FLines->Open();
        for (const auto &[doc, line] : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}}) {
            FLines->Append();
            FLines->FieldByName("IdDoc").SetAsInteger(doc);
            FLines->FieldByName("NoLigne").SetAsInteger(line);
            FLines->FieldByName("Libelle").SetAsString("Ligne " + std::to_string(doc) + "." + std::to_string(line));
            FLines->Post();
        }
    }
    void TearDown() override
    {
        // The tables stay in MEMORY after their components are gone, and the next test creates
        // tables of the same names, so both are deleted here.
        FLines->DeleteTable();
        FInvoices->DeleteTable();
    }

    // Describes a table without creating it, which leaves SetUp free to add the index definitions
    // before CreateTable. Strings get a size of 30 and other types 0.
    static std::unique_ptr<TKLDTable> Table(const std::string &Name,
                                            const std::vector<std::pair<std::string, TFieldType>> &Fields)
    {
        auto table = std::make_unique<TKLDTable>();
        table->SetDatabaseName("MEMORY");
        table->SetTableName(Name);
        for (const auto &[name, type] : Fields)
            table->FieldDefs().Add(name, type, type == ftString ? 30 : 0);
        return table;
    }
    // Walks the records the table shows at that moment, so a master link or a range is reflected
    // in the result. The table is left at its end, not where it stood before.
    static std::vector<std::string> Column(TKLDTable &Table, const std::string &Field)
    {
        std::vector<std::string> values;
        for (Table.First(); !Table.Eof(); Table.Next())
            values.push_back(Table.FieldByName(Field).AsString());
        return values;
    }

    std::unique_ptr<TKLDTable> FInvoices;
    std::unique_ptr<TKLDTable> FLines;
};

TEST_F(DataSetLinks, ADetailFollowsItsMaster)
{
    // The master field is matched with the leading column of the current index, so IdxDoc is
    // chosen before the link is made.
    FLines->SetIndexName("IdxDoc");
    FLines->SetMasterFields("IdDoc");
    FLines->SetMasterSource(FInvoices.get());
    FInvoices->First();
    EXPECT_EQ(Column(*FLines, "Libelle"), (std::vector<std::string>{"Ligne 1.1", "Ligne 1.2"}));
    // Moving the master is enough to change what the detail shows: nothing is called on FLines to
    // refresh it.
    FInvoices->Next();
    EXPECT_EQ(Column(*FLines, "Libelle"), (std::vector<std::string>{"Ligne 2.1", "Ligne 2.2", "Ligne 2.3"}));

    // A new detail record takes the master's key.
    FLines->Append();
    FLines->FieldByName("NoLigne").SetAsInteger(4);
    FLines->Post();
    EXPECT_EQ(FLines->FieldByName("IdDoc").AsInteger(), 2);
    // Invoice 2 had three lines and gained one, and the link hides the two lines of invoice 1.
    EXPECT_EQ(FLines->RecordCount(), 4);

    // FLines already follows FInvoices, so the reverse link would close a circle and is refused.
    EXPECT_THROW(FInvoices->SetMasterSource(FLines.get()), EDatabaseError);
    FInvoices->Close();
    // With the master closed the restriction falls away and the whole table is counted: the five
    // lines of SetUp plus the one appended here.
    EXPECT_EQ(FLines->RecordCount(), 6);
    FLines->SetMasterSource(nullptr);
}

TEST_F(DataSetLinks, CalculatedAndLookupFieldsReadLikeTheOthers)
{
    // The extra fields are added while the table is closed and appear with the next Open.
    FLines->Close();
    FLines->AddCalculatedField("Numero", ftString, 20);
    FLines->AddLookupField("NomClient", ftString, 30, *FInvoices, "IdDoc", "IdDoc", "Client");
    // Inside this handler Numero may be written like a plain field. The same assignment outside it
    // is refused, as the last check of the test shows.
    FLines->OnCalcFields = [](TKLDDataSet &DataSet) {
        DataSet.FieldByName("Numero").SetAsString(DataSet.FieldByName("IdDoc").AsString() + "-" +
                                                  DataSet.FieldByName("NoLigne").AsString());
    };
    FLines->Open();
    EXPECT_EQ(Column(*FLines, "Numero"), (std::vector<std::string>{"1-1", "1-2", "2-1", "2-2", "2-3"}));
    EXPECT_EQ(Column(*FLines, "NomClient"),
              (std::vector<std::string>{"Crémerie", "Crémerie", "Épicerie", "Épicerie", "Épicerie"}));
    FLines->Append();
    EXPECT_TRUE(FLines->FieldByName("Numero").IsNull());
    FLines->Cancel();
    EXPECT_THROW(FLines->FieldByName("Numero").SetAsString("x"), EKLDException);
}

TEST_F(DataSetLinks, KeysTypedInTheKeyEditingState)
{
    FLines->SetIndexName("IdxDoc");
    // From here until Post or Cancel, field assignments fill a search key and leave the records
    // alone. Just the columns of the current index may be set, so Libelle is refused below.
    FLines->SetKey();
    EXPECT_EQ(FLines->State(), dsSetKey);
    FLines->FieldByName("IdDoc").SetAsInteger(2);
    FLines->FieldByName("NoLigne").SetAsInteger(2);
    EXPECT_THROW(FLines->FieldByName("Libelle").SetAsString("x"), EKLDException);
    // In this state Post keeps the key and returns to browsing. The table does not move until
    // GotoKey looks for the key.
    FLines->Post();
    EXPECT_EQ(FLines->State(), dsBrowse);
    ASSERT_TRUE(FLines->GotoKey());
    EXPECT_EQ(FLines->FieldByName("Libelle").AsString(), "Ligne 2.2");

    // EditKey keeps the key; a cancelled edit leaves it as it was.
    FLines->EditKey();
    FLines->FieldByName("NoLigne").SetAsInteger(9);
    FLines->Cancel();
    FLines->First();
    ASSERT_TRUE(FLines->GotoKey());
    EXPECT_EQ(FLines->FieldByName("Libelle").AsString(), "Ligne 2.2");
    FLines->EditKey();
    FLines->FieldByName("NoLigne").SetAsInteger(9);
    // The stored key is now 2 and 9, since EditKey kept IdDoc. No record has it, so GotoKey fails.
    FLines->Post();
    EXPECT_FALSE(FLines->GotoKey());
    FLines->GotoNearest();
    EXPECT_EQ(FLines->FieldByName("Libelle").AsString(), "Ligne 2.3");

    // The table is browsing again, and the number of key fields can be set just while a key is
    // being typed.
    EXPECT_THROW(FLines->SetKeyFieldCount(1), EDatabaseError);
    for (const auto start : {true, false}) {
        start ? FLines->SetRangeStart() : FLines->SetRangeEnd();
        FLines->FieldByName("IdDoc").SetAsInteger(1);
        // Both bounds count their first column alone, so NoLigne plays no part and the range 1 to
        // 1 takes in both lines of invoice 1.
        FLines->SetKeyFieldCount(1);
        FLines->Post();
    }
    // Posting the two bounds restricted nothing yet. ApplyRange puts them into force.
    FLines->ApplyRange();
    EXPECT_EQ(Column(*FLines, "Libelle"), (std::vector<std::string>{"Ligne 1.1", "Ligne 1.2"}));
}

// The definition is returned by value because the list that created it ends with this function.
TKLDAdvIndexDef Def(const char *Name, const char *Fields, std::uint8_t Options = 0, const char *DescFields = "",
                    const char *Sizes = "")
{
    TKLDAdvIndexDefs defs;
    return defs.Add(Name, Fields, Options, false, DescFields, "", Sizes);
}

TEST(AdvancedDefinitions, IndexColumnsConstraintsAndLists)
{
    TFieldDefs fields;
    fields.Add("A", ftInteger);
    fields.Add("B", ftString, 10);
    struct Case {
        std::uint8_t Options;
        const char *Fields, *DescFields, *Sizes;
        bool DescA, DescB;
        std::int32_t SizeA, SizeB;
    };
    // With no DescFields, ixDescending turns both columns round. Once DescFields names B, A stays
    // ascending despite the option. Field names match whatever their case and surrounding spaces,
    // lists split at semicolons or commas, and a size left out, such as the first one in ";12",
    // becomes 20.
    const Case cases[] = {
        {ixDescending, "A;B", "", "", true, true, 20, 20},
        {ixDescending, "A,B", "B", "8;30", false, true, 8, 30},
        {0, "a ; b", "", ";12", false, false, 20, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Fields);
        TKLDIndexDef index;
        BuildEngineIndexDef(index, Def("I", c.Fields, c.Options, c.DescFields, c.Sizes), fields);
        ASSERT_EQ(index.ColumnCount(), 2);
        EXPECT_EQ(index.GetIndexColumn(0).FDescending, c.DescA);
        EXPECT_EQ(index.GetIndexColumn(1).FDescending, c.DescB);
        EXPECT_EQ(index.GetIndexColumn(0).FMaxIndexedSize, c.SizeA);
        EXPECT_EQ(index.GetIndexColumn(1).FMaxIndexedSize, c.SizeB);
    }
    TKLDIndexDef index;
    // An empty name, an empty field list and a field the table lacks each have a code of their
    // own. In "A;C" the first column is valid and C is the one reported.
    EXPECT_EQ(NativeErrorOf([&] { BuildEngineIndexDef(index, Def("", "A"), fields); }), kErrInvalidIndexNameInBuildEngineIndexDef.Code);
    EXPECT_EQ(NativeErrorOf([&] { BuildEngineIndexDef(index, Def("I", ""), fields); }), kErrCannotFindIndexFieldInBuildEngineIndexDef.Code);
    EXPECT_EQ(NativeErrorOf([&] { BuildEngineIndexDef(index, Def("I", "A;C"), fields); }), kErrCannotFindIndexFieldInBuildEngineIndexDef2.Code);

    TKLDIndexDef primary;
    BuildEngineIndexDef(primary, Def("PK", "Id;Code", ixPrimary), [] {
        TFieldDefs defs;
        defs.Add("Id", ftInteger);
        defs.Add("Code", ftString, 5);
        return defs;
    }());
    TKLDConstraintDefs constraints;
    ASSERT_NE(AddConstraintFromIndexDef(primary, "T", constraints), nullptr);
    // The constraint's name is built from "C_", the index name and each column after a dollar
    // sign: PK on Id and Code gives C_PK$Id$Code.
    EXPECT_EQ(constraints.GetDef(0)->Name(), "C_PK$Id$Code");
    // This index was never given the primary option, so no constraint comes from it and the answer
    // is null.
    EXPECT_EQ(AddConstraintFromIndexDef(index, "T", constraints), nullptr);

    TKLDAdvIndexDefs indexes;
    indexes.Add("PK", "A");
    EXPECT_EQ(NativeErrorOf([&] { indexes.DeleteIndexDef("Autre"); }), kErrIndexNotFoundInDeleteIndexDef.Code);
    TKLDAdvFieldDefs advFields;
    EXPECT_EQ(NativeErrorOf([&] { advFields.DeleteFieldDef("A"); }), kErrFieldNotFoundInDeleteFieldDef.Code);
}

TEST(AdvancedDefinitions, CreateTableNormalisesAndChecksThem)
{
    TKLDTable table;
    table.SetDatabaseName("MEMORY");
    table.SetTableName("TbAdv");
    TKLDAdvFieldDef &code = table.AdvFieldDefs().Add("CODE", aftInteger, 12, true);
    code.MinValue.SetAsAnsiString("1");
    code.MaxValue.SetAsAnsiString("10");
    table.AdvFieldDefs().Add("GUID", aftGuid);
    TKLDAdvFieldDef &label = table.AdvFieldDefs().Add("LIB", aftString, 20);
    label.DefaultValue.SetAsAnsiString("sans nom");
    // CODE is an integer, and the size of 40 asked for here is rewritten by CreateTable: the
    // definition reads "20" afterwards. In the same way the field's own size of 12 becomes 0.
    table.AdvIndexDefs().Add("PK", "CODE", ixPrimary, false, {}, {}, "40");
    table.CreateTable();
    // FieldDefs follow, with the sizes the types carry.
    ASSERT_EQ(table.FieldDefs().Count(), 3);
    EXPECT_EQ(table.FieldDefs()[0].Size, 0);
    EXPECT_EQ(table.FieldDefs()[1].Size, 38);
    EXPECT_EQ(table.AdvIndexDefs()[0].MaxIndexedSizes, "20");

    table.Open();
    // The two lists differ for a GUID: FieldDefs gives the 38 characters of its text form, the
    // advanced definition gives 0.
    EXPECT_EQ(table.AdvFieldDefs()[1].Size, 0);
    EXPECT_TRUE(table.AdvFieldDefs()[0].Required);
    // The limit was typed as the text "10" and comes back from the opened table as a number.
    EXPECT_EQ(table.AdvFieldDefs()[0].MaxValue.AsInteger(), 10);
    table.Append();
    table.FieldByName("CODE").SetAsInteger(11);
    // 11 is above the maximum of 10, so Post is refused, but the new record stays in edit.
    // Correcting CODE to 5 lets the same record through, with LIB filled from its default.
    EXPECT_ANY_THROW(table.Post());
    table.FieldByName("CODE").SetAsInteger(5);
    table.Post();
    EXPECT_EQ(table.FieldByName("LIB").AsString(), "sans nom");
    table.Close();
    table.DeleteTable();

    TKLDTable bad;
    bad.SetDatabaseName("MEMORY");
    bad.SetTableName("TbBad");
    bad.AdvFieldDefs().Add("PHOTO", aftBlob, 0, false, caZLIB, 0);
    EXPECT_EQ(NativeErrorOf([&] { bad.CreateTable(); }), kErrInvalidBlobCompressionMode.Code);
    // The blob field is dropped first, so that the error below comes from the nameless field.
    bad.AdvFieldDefs().Clear();
    bad.AdvFieldDefs().AddFieldDef().DataType = aftInteger;
    EXPECT_EQ(NativeErrorOf([&] { bad.CreateTable(); }), kErrMissingFieldName.Code);
}

TEST(AdvancedDefinitions, AReopenedComponentShowsOnlyItsNewTablesDefinitions)
{
    // One component opened on a table of constraints and defaults, then on
    // tables of the same field names without them, of fewer and of more
    // fields: nothing of the first table stays in the definitions it shows.
    const auto make = [](const char *Name, std::int32_t Fields, bool Constrained) {
        TKLDTable table;
        table.SetDatabaseName("MEMORY");
        table.SetTableName(Name);
        TKLDAdvFieldDef &code = table.AdvFieldDefs().Add("CODE", aftInteger, 0, Constrained);
        if (Constrained) {
            code.MinValue.SetAsAnsiString("1");
            code.MaxValue.SetAsAnsiString("10");
            code.DefaultValue.SetAsAnsiString("5");
        }
        if (Fields > 1)
            table.AdvFieldDefs().Add("LIB", Constrained ? aftString : aftInteger, 20);
        if (Fields > 2)
            table.AdvFieldDefs().Add("NOTE", aftString, 8);
        table.CreateTable();
    };
    make("TbContraint", 2, true);
    make("TbLibre", 2, false);
    make("TbCourt", 1, false);
    make("TbLong", 3, false);
    TKLDTable table;
    table.SetDatabaseName("MEMORY");
    table.SetTableName("TbContraint");
    table.Open();
    ASSERT_EQ(table.AdvFieldDefs().Count(), 2);
    EXPECT_TRUE(table.AdvFieldDefs()[0].Required);
    EXPECT_EQ(table.AdvFieldDefs()[0].MaxValue.AsInteger(), 10);
    EXPECT_EQ(table.AdvFieldDefs()[0].DefaultValue.AsInteger(), 5);
    // The order gives the same number of fields, then fewer, then more. A list that was not
    // rebuilt would still count two for TbCourt.
    for (const auto &[name, count] : {std::pair("TbLibre", 2), std::pair("TbCourt", 1), std::pair("TbLong", 3)}) {
        SCOPED_TRACE(name);
        table.Close();
        table.SetTableName(name);
        table.Open();
        ASSERT_EQ(table.AdvFieldDefs().Count(), count);
        const TKLDAdvFieldDef &code = table.AdvFieldDefs()[0];
        EXPECT_EQ(code.Name, "CODE");
        EXPECT_FALSE(code.Required);
        EXPECT_TRUE(code.MinValue.IsNull());
        EXPECT_TRUE(code.MaxValue.IsNull());
        EXPECT_TRUE(code.DefaultValue.IsNull());
        if (count > 1) {
            EXPECT_EQ(table.AdvFieldDefs()[1].DataType, aftInteger);
            EXPECT_EQ(table.AdvFieldDefs()[1].Size, 0);
        }
        if (count > 2) {
            EXPECT_EQ(table.AdvFieldDefs()[2].Name, "NOTE");
        }
    }
    table.Close();
    for (const char *name : {"TbContraint", "TbLibre", "TbCourt", "TbLong"}) {
        table.SetTableName(name);
        table.DeleteTable();
    }
}

} // namespace
