/*
 * Checks how page state is kept per session: a session's work table has a known state only while
 * that session holds a lock on it and a state was loaded. Each test locks, loads, begins work and
 * then reads the state back, in that order.
 */
#include "db/storage/disk/table_page_cache.h"

#include <gtest/gtest.h>

TEST(TKLDDiskTablePagesCacheManager, StateIsKnownOnlyWhileLockedAndLoaded)
{
    TKLDDiskTablePagesCacheManager c;
    std::int32_t state = 99;
    EXPECT_FALSE(c.GetWorkTableState(1, state)) << "no table in work";
    EXPECT_EQ(state, 99);

    c.TableIsSLocked(1, 10);
    c.TableIsSLocked(1, 10);
    c.SetIsMostUpdatedLoaded(1, 10, 5);
    c.SetIsMostUpdatedLoaded(1, 10, 7);
    c.BeginWorkWithTable(1, 10);
    EXPECT_TRUE(c.GetWorkTableState(1, state));
    EXPECT_EQ(state, 5) << "the first loaded state stays";

    c.TableIsSUnlocked(1, 10);
    EXPECT_TRUE(c.GetWorkTableState(1, state)) << "one shared lock is left";
    c.TableIsSUnlocked(1, 10);
    // Unlike the first call above, which left 99 untouched, a table in work without a lock sets
    // the output to -1.
    EXPECT_FALSE(c.GetWorkTableState(1, state));
    EXPECT_EQ(state, -1);
    EXPECT_FALSE(c.GetIsMostUpdatedLoaded(1, 10));
}

TEST(TKLDDiskTablePagesCacheManager, NestedWorkAndTheSystemSession)
{
    TKLDDiskTablePagesCacheManager c;
    for (std::int32_t session : {-2, 3}) {
        c.TableIsRWLocked(session, 1);
        // Session -2 loads 98 and 198, session 3 loads 103 and 203, so a state taken from the
        // wrong session or table shows in its value.
        c.SetIsMostUpdatedLoaded(session, 1, 100 + session);
        c.TableIsSLocked(session, 2);
        c.SetIsMostUpdatedLoaded(session, 2, 200 + session);
    }
    std::int32_t state = 0;
    c.BeginWorkWithTable(-2, 1);
    c.BeginWorkWithTable(-2, 2);
    EXPECT_TRUE(c.GetWorkTableState(-2, state));
    EXPECT_EQ(state, 198) << "the table entered last";
    c.EndWorkWithTable(-2, 2);
    EXPECT_TRUE(c.GetWorkTableState(-2, state));
    EXPECT_EQ(state, 98);
    EXPECT_FALSE(c.GetWorkTableState(3, state)) << "session 3 works with nothing";
}
