// legacy_startup: the id tables of "Data/legacy.zbdata" as the readers of
// older files find them, and the start's failure without a readable file.
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"
#include "scripts/minecraft/biomes/legacy_biomes.h"
#include "scripts/project/load/legacy.h"
#include "tests/scripts/startup/startup_fixture.h"

#include <QProcess>

namespace CppProject::Testing {
namespace {

using LegacyTables = StartupTest;

QString Lookup(int64_t map, const char* key) { return ds_map_find_value(map, VarType(key)).ToStr().ToQString(); }

TEST_F(LegacyTables, TheCommonModelNumbersReplaceAndJoinEachFormatsTable) {
    WriteFile(QStringLiteral("Data/legacy.zbdata"), R"({
        "legacy_model_id_05": {"1": "old_one", "2": "old_two"},
        "legacy_model_id_06": {"7": "six_only"},
        "legacy_model_id_100_demo": {},
        "legacy_model_id": {"1": "common_one", "9": "common_nine"},
        "legacy_biomes": {"a": "b", "b": "c"},
        "legacy_biome_ids": {"12": "desert", "0": "ocean", "x": "skipped"},
        "legacy_block_id": {"1": {"id": "minecraft:stone"}}
    })");
    ASSERT_TRUE(legacy_startup());
    EXPECT_TRUE(Logged(QStringLiteral("Loading legacy file | ") + ProgramPath(QStringLiteral("Data/legacy.zbdata"))));
    for (int64_t table : {legacyTables.model_id_05, legacyTables.model_id_06, legacyTables.model_id_100_demo}) {
        EXPECT_EQ(Lookup(table, "1"), QStringLiteral("common_one"));
        EXPECT_EQ(Lookup(table, "9"), QStringLiteral("common_nine"));
    }
    EXPECT_EQ(Lookup(legacyTables.model_id_05, "2"), QStringLiteral("old_two"));
    EXPECT_EQ(Lookup(legacyTables.model_id_06, "7"), QStringLiteral("six_only"));
    EXPECT_FALSE(ds_map_exists(legacyTables.model_id_05, VarType("7")));
    EXPECT_FALSE(ds_map_exists(legacyTables.model_id_100_demo, VarType("7")));

    EXPECT_EQ(ds_map_find_value(legacyTables.biome_id_map, VarType(int64_t(12))).ToStr().ToQString(), QStringLiteral("desert"));
    EXPECT_EQ(ds_map_find_value(legacyTables.biome_id_map, VarType(int64_t(0))).ToStr().ToQString(), QStringLiteral("ocean"));
    EXPECT_EQ(ds_map_size(legacyTables.biome_id_map), 2) << "a key that is no number is left out";
    EXPECT_EQ(Lookup(legacy_biomes, "a"), QStringLiteral("b"));

    // Tables the file lacks are there, empty, for their readers.
    EXPECT_EQ(ds_map_size(legacyTables.model_part), 0);
    EXPECT_EQ(ds_list_size(legacyTables.block_05_textures), 0);
    EXPECT_EQ(ds_map_size(legacyTables.block_state_values), 0);

    // Until an asset set is loaded every old block is unknown.
    auto at = [](const VarType& table, int id, int data) {
        ArrType rows, row;
        table.ToArr(rows);
        rows.Get(id).ToArr(row);
        return row.Get(data);
    };
    ArrType seen;
    legacy_block_ids_seen.ToArr(seen);
    ASSERT_EQ(seen.length, 256);
    for (int id : {0, 1, 255}) {
        EXPECT_EQ(seen.Get(id), VarType(false));
        for (int data : {0, 15}) {
            EXPECT_EQ(at(legacy_blocks, id, data), VarType(int64_t(-4)));
            EXPECT_EQ(at(legacy_block_state_ids, id, data), VarType(int64_t(0)));
            EXPECT_EQ(at(legacy_block_names, id, data).ToStr().ToQString(), QString());
        }
    }
}

TEST_F(LegacyTables, WithoutBiomeNumbersTheMapIsEmptyAndTheStartGoesOn) {
    WriteFile(QStringLiteral("Data/legacy.zbdata"), "{}");
    ASSERT_TRUE(legacy_startup());
    EXPECT_EQ(ds_map_size(legacyTables.biome_id_map), 0);
}

TEST_F(LegacyTables, AMissingOrUnreadableFileStopsTheStart) {
    for (const char* contents : {static_cast<const char*>(nullptr), "[1, 2, 3]", "\"text\""}) {
        QFile::remove(ProgramPath(QStringLiteral("Data/legacy.zbdata")));
        if (contents) WriteFile(QStringLiteral("Data/legacy.zbdata"), contents);
        Record().logLines.clear();
        EXPECT_FALSE(legacy_startup()) << (contents ? contents : "(missing)");
        EXPECT_TRUE(Logged(QStringLiteral("Error loading legacy.zbdata")));
        EXPECT_FALSE(Logged(QStringLiteral("Loading legacy file")));
    }
}

TEST_F(LegacyTables, TheDeliveredFileLoadsWithEveryTable) {
    // The build writes it from its source with the generator; do the same here.
    QProcess generator;
    QDir().mkpath(ProgramPath(QStringLiteral("Data")));
    generator.start(QStringLiteral(ZB_PYTHON),
                    {QStringLiteral(ZB_LEGACY_GENERATOR), QStringLiteral("--data"), QStringLiteral(ZB_LEGACY_SOURCE),
                     QStringLiteral("--out"), ProgramPath(QStringLiteral("Data/legacy.zbdata"))});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    ASSERT_TRUE(legacy_startup());
    const VarType stone = ds_map_find_value(legacy_block_table, VarType("1"));
    ASSERT_NE(DsFindMap(stone), nullptr);
    EXPECT_EQ(Lookup(stone.ToInt(), "id"), QStringLiteral("minecraft:stone"));
    EXPECT_GT(ds_map_size(legacyTables.biome_id_map), 0);
    EXPECT_GT(ds_list_size(legacyTables.block_100_textures), 0);
}

}  // namespace
}  // namespace CppProject::Testing
