// The missing blocks report: which names are recorded, the placeholder
// block, and the one log line and notification at the end.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/list.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;
using McKit::InstanceOf;

QString Text(const VarType& v) { return v.ToStr().ToQString(); }

// The notification's text id and arguments, and the toasts shown.
QStringList shownTexts;
int toasts = 0;
VarType TextGet(int64_t, int64_t, const VarArgs& args) {
    QStringList parts;
    for (int64_t i = 0; i < args.Count(); ++i) parts << Text(args[i]);
    shownTexts << parts.join(QStringLiteral(" | "));
    return VarType("text");
}
VarType ToastNew(int64_t, int64_t, const VarArgs& args) {
    EXPECT_EQ(args[0].ToInt(), 2) << "a warning";
    ++toasts;
    return VarType(int64_t(-4));
}

class MissingBlocks : public ::testing::Test {
  protected:
    void SetUp() override {
        shownTexts.clear();
        toasts = 0;
        builder = new obj_builder();
        scenery_builder = builder->id;
        set = new obj_minecraft_assets();
        set->block_name_map = ds_map_create();
        minecraft_assets = set->id;
    }
    void AddTestBlock() {
        const int64_t entry = json_decode(StringType::FromCStr(R"({"name": "test_block", "states": {"mode": ["ok", "fail"]}})"));
        testBlock = block_load(VarType(entry), VarType(int64_t(-4)));
        ds_map_destroy(entry);
        ds_map_add(set->block_name_map, VarType("test_block"), VarType(testBlock));
    }
    QStringList Names() const {
        QStringList names;
        const List* l = DsFindList(VarType(builder->block_missing));
        for (int64_t i = 0; i < l->Size(); ++i) names << Text(l->Get(i).value);
        return names;
    }
    QString LastLogLine() const { return tree.LogLines().isEmpty() ? QString() : tree.LogLines().last(); }

    SyntheticTree tree;
    AssetsState s;
    RowDouble text{"text_get", &TextGet};
    RowDouble toast{"toast_new", &ToastNew};
    obj_builder* builder = nullptr;
    obj_minecraft_assets* set = nullptr;
    int64_t testBlock = -4;
};

TEST_F(MissingBlocks, WhichNamesAreRecorded) {
    block_missing_start(VarType(false));
    const struct {
        VarType name;
        bool recorded;
    } cases[] = {
        {VarType("minecraft:air"), false}, {VarType("air"), false},        {VarType("minecraft:cave_air"), false},
        {VarType("end_gateway"), false},   {VarType(""), false},           {VarType(int64_t(3)), false},
        {VarType("mod:air"), true},        {VarType("minecraft:airship"), true},
        {VarType("foo"), true},            {VarType("minecraft:foo"), true}, {VarType("foo"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(block_missing_add(c.name), c.recorded) << Text(c.name).toStdString();
    block_missing_add_lines(VarType("a\n\nb"));
    EXPECT_EQ(Names(), QStringList({"mod:air", "minecraft:airship", "minecraft:foo", "minecraft:a", "minecraft:b"}));
}

TEST_F(MissingBlocks, TheReportIsOneLineAndOneNotification) {
    block_missing_start(VarType(int64_t(0)));
    block_missing_add(VarType("foo"));
    block_missing_add(VarType("minecraft:bar"));
    EXPECT_EQ(block_missing_done(VarType("house.schem")), 2);
    EXPECT_TRUE(LastLogLine().endsWith("Unknown blocks in house.schem: 2, left out, minecraft:foo, minecraft:bar"))
        << LastLogLine().toStdString();
    EXPECT_EQ(shownTexts, QStringList({"alertmissingblocks | 2 | foo, bar"}));
    EXPECT_EQ(toasts, 1);
    EXPECT_EQ(block_missing_done(VarType("house.schem")), 0) << "the report was emptied";
    EXPECT_EQ(toasts, 1);

    // Five names: the notification lists four and "...", the log all five.
    block_missing_start(VarType("on"));
    block_missing_add_lines(VarType("a\nb\nc\nd\ne"));
    EXPECT_EQ(block_missing_done(VarType("w")), 5);
    EXPECT_EQ(shownTexts.last(), "alertmissingblocksshown | 5 | a, b, c, d, ...");
    EXPECT_TRUE(LastLogLine().endsWith(
        "shown as placeholders, minecraft:a, minecraft:b, minecraft:c, minecraft:d, minecraft:e"));
    EXPECT_EQ(builder->block_missing_shown.type, VarType::TBoolean) << "placeholders go back to off";
}

TEST_F(MissingBlocks, NamesFromTheFileAreEscapedAndCapped) {
    block_missing_start(VarType(false));
    block_missing_add(VarType("evil\nINFO: forged"));
    for (int i = 0; i < 150; ++i) block_missing_add(VarType(StringType::FromQString(QString("b%1").arg(i))));
    block_missing_done(VarType(StringType::FromQString(QString("world\r\n") + QString(500, 'x'))));
    const QString line = LastLogLine();
    for (const QString& l : tree.LogLines()) EXPECT_FALSE(l.startsWith("INFO: forged")) << "no forged line";
    EXPECT_TRUE(line.contains(", evil\\nINFO: forged, minecraft:b0"));
    EXPECT_TRUE(line.contains("Unknown blocks in world\\r\\nxxx"));
    EXPECT_TRUE(line.contains("... (51 more)"));
    EXPECT_LT(line.size(), 2000);
}

TEST_F(MissingBlocks, PlaceholderBlock) {
    block_missing_start(VarType(true));
    EXPECT_EQ(block_missing_palette(VarType("foo")), -4) << "no test_block in the set";
    EXPECT_EQ(block_missing_state_id(), 0);
    AddTestBlock();
    EXPECT_EQ(block_missing_palette(VarType("foo")), testBlock);
    EXPECT_EQ(block_missing_state_id(), 1);
    EXPECT_EQ(block_missing_palette(VarType("air")), -4);
    block_missing_start(VarType(false));
    EXPECT_EQ(block_missing_palette(VarType("foo")), -4) << "placeholders off";
}

}  // namespace
}  // namespace CppProject
