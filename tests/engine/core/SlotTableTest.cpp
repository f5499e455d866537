// The slot table behind the worlds' ids: a removed entry's storage goes to the next entry of its slot.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SlotTable.h"

namespace {

struct Handle {
    uint32_t index = 0, stamp = 0;
    bool IsNull() const { return stamp == 0; }
};

int g_live = 0;

struct Entry {
    Entry() { ++g_live; }
    ~Entry() { --g_live; }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    int value = 0;
    std::string name;  // owns memory: a destructor left out shows as a leak under the sanitizers
};

TEST(SlotTable, AReusedSlotHoldsAFreshEntryAndItsOldHandleFindsNothing) {
    g_live = 0;
    {
        engine::SlotTable<Entry> table;
        const uint32_t a = table.Add();
        const Handle first{a, table.Stamp(a)};
        table.Get(first)->value = 7;
        table.Get(first)->name = std::string(40, 'x');
        table.Remove(a);
        EXPECT_EQ(g_live, 0) << "an entry is destroyed when it is removed";
        EXPECT_EQ(table.Get(first), nullptr);
        EXPECT_EQ(table.At(a), nullptr);
        table.Remove(a);  // a second removal does nothing

        const uint32_t b = table.Add();
        ASSERT_EQ(b, a);
        const Handle second{b, table.Stamp(b)};
        EXPECT_EQ(table.Get(first), nullptr);
        ASSERT_NE(table.Get(second), nullptr);
        EXPECT_EQ(table.Get(second)->value, 0) << "nothing of the removed entry shows through";
        EXPECT_TRUE(table.Get(second)->name.empty());

        table.Add();
        int seen = 0;
        table.ForEach([&](Entry&) { ++seen; });
        EXPECT_EQ(seen, 2);
        EXPECT_EQ(g_live, 2);
    }
    EXPECT_EQ(g_live, 0) << "the table destroys the entries still in it";
}

}  // namespace
