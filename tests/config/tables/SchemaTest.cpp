// The schema as data: counts, positions, keys and the type of every field kind.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/format/Config.h"
#include "config/tables/TableSchema.h"

using namespace table;

// Pins the size of the schema as a whole. The field total also equals the sum of the per-table
// counts listed in the next test, so adding a field means raising that table's count there as well
// as the 693 here.
TEST(ConfigSchema, CountsOfTablesAndFields) {
    std::size_t fields = 0;
    for (const TableInfo& t : Tables())
        fields += t.fields.size();
    EXPECT_EQ(Tables().size(), 27u);
    EXPECT_EQ(fields, 693u);
    EXPECT_EQ(GetTableInfo(TableId::Common).fields.size(), 307u);
}

TEST(ConfigSchema, RowTagsKeysAndLookups) {
    struct Case {
        const char* table;
        std::int32_t tag;
        const char* key;
        std::size_t fields;
    };
    // The order matters, because entry i is compared with Tables()[i]. A tag holds a row marker
    // above 16 low bits: Activity's 655360 is 0xA0000, and Boss's 655371 is 0xA000B, which is 11
    // further on.
    const Case cases[] = {
        {"Activity", 655360, "Id", 11},
        {"Boss", 655371, "Id", 17},
        {"BuffEffect", 655374, "Id", 6},
        {"Build", 655375, "Id", 30},
        {"LightHouse", 655376, "Level", 4},
        {"Common", 655390, nullptr, 307},
        {"Enemy", 655397, "Id", 29},
        {"EnemyGroup", 655398, "Id", 10},
        {"EnemyGroupChallenge", 655399, "Id", 6},
        {"EnemyGroupRob", 655400, "Id", 10},
        {"EnemyTroop", 655401, "Id", 6},
        {"EnemyGroupPortal", 655402, "Id", 17},
        {"EnemyGroupPillage1", 655403, "Id", 16},
        {"EnemyGroupPillage2", 655404, "Id", 16},
        {"EnemyGroupPillage3", 655405, "Id", 16},
        {"EnemyGroupEndless", 655406, "Id", 10},
        {"EnemyGroupEndlessAdd", 655407, "Id", 6},
        {"Region", 655482, "Id", 32},
        {"SkillMainLevel", 655491, "Level", 2},
        {"Soldier", 655496, "Id", 20},
        {"TowerIn", 655503, "Id", 26},
        {"TowerInLevel", 655505, "Level", 49},
        {"TowerMainLevel", 655509, "Level", 11},
        {"PVPAdvancingMatch", 655525, "Id", 12},
        {"PVPPointsCompete", 655526, "Id", 5},
        {"PVPRankingRewards", 655527, "Id", 5},
        {"HeroPve", 655529, "Id", 14},
    };
    // The loop indexes Tables() by the case number, so unequal sizes have to end the test first.
    ASSERT_EQ(std::size(cases), Tables().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TableInfo* t = FindTable(c.table);
        ASSERT_NE(t, nullptr) << c.table;
        // Compares addresses, not contents: a lookup by name must answer the very element that
        // Tables() holds, not a copy of it.
        EXPECT_EQ(&Tables()[i], t) << "container order at " << c.table;
        EXPECT_EQ(t->Tag(), c.tag) << c.table;
        EXPECT_EQ(FindTableByPosition(t->position), t) << c.table;
        EXPECT_EQ(t->fields.size(), c.fields) << c.table;
        // Common has no key column, and its keyName is null rather than an empty string.
        if (c.key == nullptr) {
            EXPECT_EQ(t->keyName, nullptr);
        } else {
            EXPECT_STREQ(t->keyName, c.key) << c.table;
            // In a keyed table the key is also the first field.
            EXPECT_STREQ(t->fields[0].name, c.key) << c.table;
        }
        // The set compares names as text, and insert answers false in second when a name is
        // already there, so a repeated field name fails at its second appearance.
        std::set<std::string> names;
        for (const FieldInfo& f : t->fields)
            EXPECT_TRUE(names.insert(f.name).second) << c.table << "." << f.name;
    }
    // Misses answer null. No tag above has 1 in its low half, and 0x10000 would become 0, the low
    // half of Activity's tag, if a lookup kept just 16 bits.
    EXPECT_EQ(FindTableByPosition(1), nullptr);
    EXPECT_EQ(FindTableByPosition(0x10000), nullptr);
    EXPECT_EQ(FindTable("Enemies"), nullptr);
}

TEST(ConfigSchema, FieldKindsAndTagsAsDocumented) {
    struct Case {
        const char* table;
        const char* field;
        std::int32_t tag;
        bool list;
    };
    // A field tag is the kind in the high half and the index in the low half: 0x70132 is kind 7,
    // index 306, the last of Common's 307 fields counted from zero. The tag does not tell a list
    // from a single value: Build0CostLevel (0x60018) is a list and L1Scense (0x60007) is not,
    // though both are kind 6. That is why isList is checked on its own.
    const Case cases[] = {
        {"Boss", "HP", 0x20003, false},
        {"Boss", "AttackReward", 0x1000C, true},
        {"Enemy", "AirGround", 0x8000B, false},
        {"TowerIn", "TowerType", 0x80005, false},
        {"Region", "CameraDarkEffect", 0x7001D, false},
        {"Common", "AssetsEffect", 0x60000, true},
        {"Common", "IdlegGroups", 0x5000F, true},
        {"Common", "IOSGiftSwitch", 0x70132, false},
        {"TowerInLevel", "Soldier_ATK_3", 0x5002F, false},
        {"Build", "Build0CostLevel", 0x60018, true},
        {"Region", "L1Scense", 0x60007, false},
        {"Enemy", "ParamsFloat", 0x50011, true},
    };
    for (const Case& c : cases) {
        const FieldInfo* f = FindField(*FindTable(c.table), c.field);
        ASSERT_NE(f, nullptr) << c.table << "." << c.field;
        EXPECT_EQ(MakeTag(f->kind, f->index), c.tag) << c.table << "." << c.field;
        EXPECT_EQ(f->isList, c.list) << c.table << "." << c.field;
    }
    const FieldInfo* airGround = FindField(GetTableInfo(TableId::Enemy), "AirGround");
    ASSERT_NE(airGround->enumInfo, nullptr);
    EXPECT_STREQ(airGround->enumInfo->name, "AirGround");
    EXPECT_EQ(airGround->enumInfo->members.size(), 3u);
}

TEST(ConfigSchema, FieldAccessThroughTheDescriptions) {
    EnemyDefine row;
    const TableInfo& t = GetTableInfo(TableId::Enemy);
    // PutValue sets a single value but appends to a list, so the two ParamsFloat calls leave {1.0,
    // 2.0}. An enum field takes its number as an int32.
    PutValue(&row, *FindField(t, "Hp"), 50.0f);
    PutValue(&row, *FindField(t, "ParamsFloat"), 1.0f);
    PutValue(&row, *FindField(t, "ParamsFloat"), 2.0f);
    PutValue(&row, *FindField(t, "AirGround"), std::int32_t{1});
    PutValue(&row, *FindField(t, "Name"), std::string("Raider"));
    EXPECT_EQ(row.Hp, 50.0f);
    EXPECT_EQ(row.ParamsFloat, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(row.AirGround, AirGround::Air);
    EXPECT_EQ(row.Name, "Raider");
    EXPECT_EQ(ValueCount(&row, *FindField(t, "ParamsFloat")), 2u);
    EXPECT_EQ(std::get<float>(GetValue(&row, *FindField(t, "ParamsFloat"), 1)), 2.0f);
    // The value's type has to match the field's kind exactly; an int is not converted for a float
    // field. Below, index 2 is one past the end of a two-element list.
    EXPECT_THROW(PutValue(&row, *FindField(t, "Hp"), std::int32_t{3}), std::invalid_argument);
    EXPECT_THROW(GetValue(&row, *FindField(t, "ParamsFloat"), 2), std::out_of_range);
    EXPECT_TRUE(IsDefault(&row, *FindField(t, "Atk")));
    // Negative zero equals 0.0f under ==, yet it must not count as the default, so IsDefault has
    // to look at more than float equality. This keeps the sign of a zero from being lost.
    row.Atk = -0.0f;
    EXPECT_FALSE(IsDefault(&row, *FindField(t, "Atk")));
}
