/*
 * Checks the list of tables kept in a database file: names, ids and the three page numbers stored
 * with each. A list is created in a page manager, opened at its start page and loaded; changes are
 * then made in memory and reach the pages only with Save. The first test reads a saved list back
 * through a second object, the other follows look-ups by name through a chain of changes that are
 * never saved.
 */
#include "db/storage/disk/table_list_file.h"

#include "db/storage/disk/disk_test_support.h"

namespace {

using namespace disktest;

class TableListFileTest : public TempFolder {};

TEST_F(TableListFileTest, EntriesAreFoundWhateverTheCaseAndKeepTheirOrder)
{
    TKLDDiskPageManager m;
    Create(m);
    TKLDTableListFile list(&m);
    std::int32_t start = list.CreateFile();
    list.OpenFile(start);
    EXPECT_EQ(NativeErrorOf([&] { list.OpenFile(start); }), kErrTableListFileOpened.Code);
    list.Load();
    EXPECT_TRUE(list.TableList().empty());

    list.AddTable(1, "TbDoc", 10, 11, 12);
    list.AddTable(2, "TbBdC", 20, 21, 22);
    // The escape ends before the t, which is no hex digit, so the byte is C9, a capital E with an
    // acute accent; E9 is the small one.
    list.AddTable(3, "Tb\xC9tat", 30, 31, 32);
    EXPECT_EQ(NativeErrorOf([&] { list.AddTable(4, "TBDOC", 0, 0, 0); }), kErrCannotCreateTableInAddTable.Code);
    // Names are Windows-1252 text: accented letters compare without case too.
    EXPECT_TRUE(list.TableExists("tb\xE9tat"));
    list.Save();
    m.ApplyChanges(-2);

    TKLDTableListFile again(&m);
    again.OpenFile(start);
    std::vector<std::string> names;
    // Load is not called on this object: asking for the names right after OpenFile already gives
    // the saved list.
    again.GetTablesList(names);
    EXPECT_EQ(names, (std::vector<std::string>{"TbDoc", "TbBdC", "Tb\xC9tat"}));
    std::int32_t id, meta, most, locks;
    again.OpenTable("tbbdc", id, meta, most, locks);
    EXPECT_EQ(std::vector<std::int32_t>({id, meta, most, locks}), std::vector<std::int32_t>({2, 20, 21, 22}));

    again.RemoveTable("TbBdC");
    // A name longer than 255 characters is cut, not refused: 300 go in and 255 come out below.
    again.RenameTable("TbDoc", std::string(300, 'x'));
    again.Save();
    again.GetTablesList(names);
    EXPECT_EQ(names, (std::vector<std::string>{std::string(255, 'x'), "Tb\xC9tat"}));
    EXPECT_EQ(again.TableList()[1].TableID, 3);
    // A missing name raises a different error for each of the three operations.
    EXPECT_EQ(NativeErrorOf([&] { again.OpenTable("TbBdC", id, meta, most, locks); }), kErrTableDoesNotExistInOpenTable.Code);
    EXPECT_EQ(NativeErrorOf([&] { again.RemoveTable("TbBdC"); }), kErrTableDoesNotExistInRemoveTable.Code);
    EXPECT_EQ(NativeErrorOf([&] { again.RenameTable("TbBdC", "y"); }), kErrTableDoesNotExistInRenameTable.Code);
    m.ApplyChanges(-2);
}

TEST_F(TableListFileTest, LookUpsFollowEveryChangeOfTheList)
{
    TKLDDiskPageManager m;
    Create(m);
    TKLDTableListFile list(&m);
    list.OpenFile(list.CreateFile());
    list.Load();
    // The id each name opens after a step, 0 for a name not in the list.
    const auto ids = [&](std::initializer_list<const char *> Names) {
        std::vector<std::int32_t> found;
        for (const char *name : Names) {
            std::int32_t id = 0, meta, most, locks;
            // OpenTable raises an error for an unknown name, so TableExists is asked first; each
            // check thus covers both look-ups.
            if (list.TableExists(name))
                list.OpenTable(name, id, meta, most, locks);
            found.push_back(id);
        }
        return found;
    };
    using Ids = std::vector<std::int32_t>;
    list.AddTable(1, "Un", 10, 11, 12);
    list.AddTable(2, "Deux", 20, 21, 22);
    EXPECT_EQ(ids({"UN", "deux", "Trois"}), (Ids{1, 2, 0}));
    list.AddTable(3, "Trois", 30, 31, 32);
    EXPECT_EQ(ids({"un", "Deux", "TROIS"}), (Ids{1, 2, 3}));
    // The entries after a removed one move up.
    list.RemoveTable("un");
    // Deux and Trois moved from places 1 and 2 to 0 and 1, and a look-up that kept the old places
    // would open the wrong table.
    EXPECT_EQ(ids({"Un", "Deux", "Trois"}), (Ids{0, 2, 3}));
    EXPECT_EQ(list.TableList()[0].TableID, 2);
    list.RenameTable("DEUX", "\xC9t\xE9");
    EXPECT_EQ(ids({"Deux", "\xE9T\xC9", "Trois"}), (Ids{0, 2, 3}));
    // A freed name can be taken again, by a new entry or a renamed one.
    list.AddTable(4, "Deux", 40, 41, 42);
    list.RenameTable("Trois", "UN");
    // Deux now belongs to the new entry 4, while the table that had that name keeps its id 2 under
    // the new one.
    EXPECT_EQ(ids({"deux", "un", "Trois", "\xC9T\xC9"}), (Ids{4, 3, 0, 2}));
    EXPECT_EQ(NativeErrorOf([&] { list.AddTable(5, "\xE9t\xE9", 0, 0, 0); }), kErrCannotCreateTableInAddTable.Code);
    // Loading reads the stored list again: the last save had none of this.
    list.Load();
    EXPECT_EQ(ids({"Un", "Deux", "\xC9t\xE9"}), (Ids{0, 0, 0}));
    m.ApplyChanges(-2);
}

} // namespace
