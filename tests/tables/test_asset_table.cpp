// The asset table created the way start-up creates it: rows by index and
// name, the gaps, lookups of the wrong kind, bound and unbound script rows,
// and a second creation that creates nothing.
#include "project/tables/asset_table.h"
#include "project/tables/table_assets.h"
#include "runtime/app/log.h"
#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "runtime/core/script_calls.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <QThread>
#include <gtest/gtest.h>
#include <vector>

using namespace CppProject;

namespace {

class TableEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        StringType::Table::AddThread(QThread::currentThread());
        InternLiteralTable();
        ASSERT_TRUE(CreateAssetTable());
    }
};

::testing::Environment* const tableEnvironment = ::testing::AddGlobalTestEnvironment(new TableEnvironment);

QString FatalText(const std::function<void()>& call) {
    try {
        call();
    } catch (const QString& text) {
        return text;
    }
    return QString();
}

VarType Execute(std::vector<VarType> args) {
    return script_execute(ScriptScope(), VarArgs(args.data(), args.data() + args.size()));
}

}  // namespace

TEST(AssetTable, RowsAreFoundByIndexAndKind) {
    struct Case {
        int64_t index;
        int64_t kind;
        const char* name;
    };
    for (const Case& c : {Case{81, AssetKind::Sprite, "spr_16"}, Case{132, AssetKind::Sprite, "spr_watermark"},
                          Case{133, AssetKind::Shader, "shader_add"}, Case{206, AssetKind::Shader, "shader_vignette"},
                          Case{207, AssetKind::Script, "access_error"}, Case{7836, AssetKind::Script, "yesno"}}) {
        SCOPED_TRACE(c.name);
        Asset* asset = Asset::Find(c.index, AssetKey(c.kind));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->index, c.index);
        EXPECT_EQ(Asset::NameOfIndex(c.index), QString::fromLatin1(c.name));
        EXPECT_EQ(Asset::IndexByName(QString::fromLatin1(c.name)), c.index);
    }
    EXPECT_STREQ(static_cast<TableSprite*>(Asset::Find(81, AssetKey(AssetKind::Sprite)))->row.name, "spr_16");
    EXPECT_STREQ(static_cast<TableShader*>(Asset::Find(206, AssetKey(AssetKind::Shader)))->row.name,
                 "shader_vignette");
    EXPECT_EQ(Asset::LiveCount(AssetKind::Sprite), 51);
    EXPECT_EQ(Asset::LiveCount(AssetKind::Shader), 74);
    EXPECT_EQ(Asset::LiveCount(AssetKind::Script), 7623);
}

TEST(AssetTable, GapsAndWrongKindsFindNothing) {
    std::vector<int64_t> empty = {131, 1876, 2463, 5774, 7304, 7305, 7423, 7424, 7837};
    for (int64_t i = 1; i <= 19; ++i) empty.push_back(i);
    for (int64_t index : empty) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Asset::IndexEntry(index), nullptr);
        for (int64_t kind : {AssetKind::Script, AssetKind::Sprite, AssetKind::Shader, AssetKind::Object})
            EXPECT_EQ(Asset::Find(index, AssetKey(kind)), nullptr);
    }
    EXPECT_EQ(Asset::Find(81, AssetKey(AssetKind::Script)), nullptr);
    EXPECT_EQ(FatalText([] { Asset::Find(81, AssetKey(AssetKind::Script, 0, true)); }),
              QStringLiteral("Unexpected type for id 81\nin CppProject::Asset::FindSlow:112"));
    EXPECT_EQ(FatalText([] { Asset::Find(131, AssetKey(AssetKind::Sprite, 0, true)); }),
              QStringLiteral("Invalid id 131\nin CppProject::Asset::FindSlow:100"));
}

TEST(AssetTable, NamesAreMatchedExactly) {
    EXPECT_EQ(asset_index_by_name(StringType::FromCStr("shader_SMAA_Antialiasing")).integer, 203);
    EXPECT_EQ(asset_index_by_name(StringType::FromCStr("shader_smaa_antialiasing")).integer, -1);
    EXPECT_EQ(asset_index_by_name(StringType::FromCStr("shader_high_dof_EX")).integer, 160);
    EXPECT_EQ(asset_index_by_name(StringType()).integer, -1);
    EXPECT_EQ(script_get_name(VarType(int64_t(7836))).ToQString(), QStringLiteral("yesno"));
    EXPECT_EQ(script_get_name(VarType(int64_t(81))).ToQString(), QString());
}

TEST(AssetTable, SpriteRowsKeepTheirSizesAndLogTheirMissingPicture) {
    auto* left = static_cast<TableSprite*>(Asset::Find(Asset::IndexByName("spr_pattern_left"), AssetKey(2)));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->row.originX, -1);
    EXPECT_EQ(left->row.originY, 0);
    EXPECT_EQ(left->row.width, 4);
    EXPECT_EQ(left->row.height, 13);
    auto* icons = static_cast<TableSprite*>(Asset::Find(108, AssetKey(AssetKind::Sprite)));
    EXPECT_EQ(icons->row.frames, 398);
    EXPECT_EQ(icons->row.sheetColumns, 20);
    EXPECT_EQ(icons->row.sheetRows, 20);

    LogCapture log;
    icons->DrawMissing();
    icons->DrawMissing();
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith("[WARNING] Sprite picture missing: spr_icons in ")) << log.Lines()[0].toStdString();
}

TEST(AssetTable, BoundRowsRunTheirFunctionAndUnboundRowsFailNamingThemselves) {
    // point2D (5678) is bound by the built-ins; yesno (7836) is not built yet.
    const VarType point = Execute({VarType(int64_t(5678)), VarType(3.0), VarType(int64_t(4))});
    ASSERT_EQ(point.storage, VarType::TVector);
    EXPECT_EQ(point.vec->size, 2);
    EXPECT_EQ(point.vec->v[0], 3.0);
    EXPECT_EQ(point.vec->v[1], 4.0);

    // log_message (7343) takes a String: other values arrive as their text.
    LogCapture log;
    EXPECT_EQ(Execute({VarType(int64_t(7343)), VarType(2.5)}).storage, VarType::TUndefined);
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("2.5")});

    auto* yesno = static_cast<Script*>(Asset::Find(7836, AssetKey(AssetKind::Script)));
    ASSERT_NE(yesno, nullptr);
    EXPECT_FALSE(yesno->callable.IsBound());
    const QString text = FatalText([] { Execute({VarType(int64_t(7836))}); });
    EXPECT_TRUE(text.startsWith("Script not implemented: yesno\nin ")) << text.toStdString();
}

TEST(AssetTable, ASecondCreationCreatesNothing) {
    const int64_t serials = Asset::SerialCount();
    EXPECT_FALSE(CreateAssetTable());
    EXPECT_EQ(Asset::SerialCount(), serials);
    EXPECT_EQ(Asset::LiveCount(AssetKind::Script), 7623);
    EXPECT_EQ(Asset::Find(7836, AssetKey(AssetKind::Script))->id, 10000 + 51 + 74 + 7623 - 1);
}

TEST(AssetTable, EveryBoundRowCountsForItsArea) {
    const AssetTableRows rows = AssetTableData();
    int64_t bound = 0;
    for (int64_t i = 0; i < rows.scriptCount; ++i) bound += rows.scripts[i].bound ? 1 : 0;
    int64_t perArea = 0;
    for (const AssetTableAreaCount& area : AssetTableBoundPerArea()) {
        EXPECT_FALSE(area.area.isEmpty());
        perArea += area.bound;
    }
    EXPECT_EQ(perArea, bound);
    EXPECT_GT(bound, 0);
}
