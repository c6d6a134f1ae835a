// Legacy numeric block ids: every data value of an id gets its entry's
// block, and the "data" object overrides single values and bit groups.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/assets/assets.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;

// The text helpers belong to the interface's string scripts; the doubles
// read "name=value,..." and numbers as those scripts are specified to.
VarType StateVars(int64_t, int64_t, const VarArgs& args) {
    ArrType vars;
    for (const QString& pair : args[0].ToStr().ToQString().split(',')) {
        const int eq = int(pair.indexOf('='));
        if (eq < 0) return VarType(int64_t(-4));
        vars.Push(VarType(StringType::FromQString(pair.left(eq))));
        vars.Push(VarType(StringType::FromQString(pair.mid(eq + 1))));
    }
    return VarType(vars);
}
VarType RealOf(int64_t, int64_t, const VarArgs& args) {
    bool ok = false;
    const double v = args[0].ToStr().ToQString().toDouble(&ok);
    return ok ? VarType(v) : args[1];
}

QString Vars(const VarType& v) {
    if (v.type != VarType::TArray) return v.ToStr().ToQString();
    QStringList out;
    for (int64_t i = 0; i < v.Arr()->length; ++i) out << v.Value(i).ToStr().ToQString();
    return out.join(',');
}

TEST(LegacyIds, DataValuesAndBitGroups) {
    SyntheticTree tree;
    AssetsState s;
    RowDouble vars("string_get_state_vars", &StateVars), real("string_get_real", &RealOf);
    QJsonObject index = SyntheticIndex(0);
    index["blocks"] = QJsonArray{
        QJsonObject{{"name", "stone"}, {"states", QJsonObject{{"variant", QJsonArray{"stone", "granite"}}}},
                    {"id", QJsonObject{{"minecraft:stone", "variant=stone"}, {"minecraft:granite", "variant=granite"}}}},
        QJsonObject{{"name", "log"}, {"id", "minecraft:oak_log"}}};
    tree.Shipped("26.3", index);
    legacy_block_table = json_load_from_string(StringType::FromCStr(R"({
        "1": {"id": "minecraft:stone", "data": {"2": "id=minecraft:granite"}},
        "17": {"id": "minecraft:oak_log", "data": {"0x4+0x8": {"1": "axis=x", "2": "axis=z"}}},
        "99": {}})"), VarType());
    ASSERT_TRUE(minecraft_assets_startup(ScriptScope(s.state, NoInstance)));
    ASSERT_GT(LoadToEnd(), 0);

    auto cell = [](const VarType& table, int i, int d) { return table.Value(i).Value(d); };
    EXPECT_EQ(cell(legacy_block_names, 1, 0).ToStr().ToQString(), "stone");
    EXPECT_EQ(Vars(cell(legacy_block_state_vars, 1, 0)), "variant,stone");
    EXPECT_EQ(cell(legacy_block_state_ids, 1, 0).ToReal(), 0);
    EXPECT_EQ(cell(legacy_block_names, 1, 2).ToStr().ToQString(), "granite");
    EXPECT_EQ(Vars(cell(legacy_block_state_vars, 1, 2)), "variant,granite,id,minecraft:granite");
    EXPECT_EQ(cell(legacy_block_state_ids, 1, 2).ToReal(), 1) << "granite is the stone block's second value";
    EXPECT_EQ(cell(legacy_blocks, 1, 2).ToInt(), cell(legacy_blocks, 1, 0).ToInt());

    for (int d : {4, 5, 6, 7}) EXPECT_EQ(Vars(cell(legacy_block_state_vars, 17, d)), "axis,x") << d;
    for (int d : {8, 11}) EXPECT_EQ(Vars(cell(legacy_block_state_vars, 17, d)), "axis,z") << d;
    EXPECT_EQ(cell(legacy_block_state_vars, 17, 0).ToInt(), -4) << "an id without state variables";
    EXPECT_EQ(cell(legacy_block_names, 17, 9).ToStr().ToQString(), "oak_log");
    EXPECT_TRUE(legacy_block_ids_seen.Value(99).ToBool());
    EXPECT_EQ(cell(legacy_blocks, 99, 0).ToInt(), -4);
    EXPECT_FALSE(legacy_block_ids_seen.Value(2).ToBool());
    ds_map_destroy(legacy_block_table);
    legacy_block_table = -4;
}

}  // namespace
}  // namespace CppProject
