// The asset table created the way start-up creates it: rows by index and
// name, the gaps, lookups of the wrong kind, sprites and shaders whose
// resources are not there, bound and unbound script rows, and a second
// creation that creates nothing. No graphics context exists here.
#include "project/tables/asset_table.h"
#include "project/tables/table_assets.h"
#include "runtime/log/log.h"
#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "runtime/core/script_calls.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/sprite.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

using namespace CppProject;

namespace {

// What the creation of the table logged.
QStringList creationLog;

class TableEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        StringType::Table::AddThread(QThread::currentThread());
        InternLiteralTable();
        LogCapture log;
        ASSERT_TRUE(CreateAssetTable());
        creationLog = log.Lines();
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
    EXPECT_EQ(static_cast<Sprite*>(Asset::Find(81, AssetKey(AssetKind::Sprite)))->name, QStringLiteral("spr_16"));
    EXPECT_EQ(static_cast<Shader*>(Asset::Find(206, AssetKey(AssetKind::Shader)))->name,
              QStringLiteral("shader_vignette"));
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

TEST(AssetTable, SpriteRowsKeepTheirRowData) {
    const SpriteRow* left = SpriteRowAt(Asset::IndexByName("spr_pattern_left"));
    ASSERT_NE(left, nullptr);
    EXPECT_STREQ(left->name, "spr_pattern_left");
    EXPECT_EQ(left->originX, -1);
    EXPECT_EQ(left->originY, 0);
    EXPECT_EQ(left->width, 4);
    EXPECT_EQ(left->height, 13);
    const SpriteRow* icons = SpriteRowAt(108);
    ASSERT_NE(icons, nullptr);
    EXPECT_STREQ(icons->name, "spr_icons");
    EXPECT_EQ(icons->frames, 398);
    EXPECT_EQ(icons->sheetColumns, 20);
    EXPECT_EQ(icons->sheetRows, 20);
    EXPECT_STREQ(ShaderRowAt(203)->name, "shader_SMAA_Antialiasing");
    // Gaps and other kinds' indexes have no row.
    for (int64_t index : {0, 80, 131, 133, 207}) EXPECT_EQ(SpriteRowAt(index), nullptr) << index;
    for (int64_t index : {132, 207, 7836}) EXPECT_EQ(ShaderRowAt(index), nullptr) << index;
}

TEST(AssetTable, SpritesAreMadeFromTheirRows) {
    // Each frame whose picture is embedded has the row's size; a frame
    // whose picture is missing stays empty and draws nothing.
    const AssetTableRows rows = AssetTableData();
    for (int64_t i = 0; i < rows.spriteCount; ++i) {
        const SpriteRow& row = rows.sprites[i];
        SCOPED_TRACE(row.name);
        auto* sprite = static_cast<Sprite*>(Asset::Find(row.index, AssetKey(AssetKind::Sprite)));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name, QString::fromLatin1(row.name));
        EXPECT_EQ(sprite->origin, QPoint(row.originX, row.originY));
        ASSERT_EQ(sprite->frames.size(), row.frames);
        bool anyPicture = false;
        for (int32_t n = 0; n < row.frames; ++n) {
            const QString path = QStringLiteral(":/Sprites/%1_frame_%2.png").arg(QString::fromLatin1(row.name)).arg(n);
            if (QFile::exists(path)) {
                anyPicture = true;
            } else {
                EXPECT_EQ(sprite->frames[n]->entry, nullptr) << n;
                EXPECT_TRUE(sprite->frames[n]->image.isNull()) << n;
                EXPECT_EQ(sprite->FrameTexture(n), -1) << n;
            }
        }
        EXPECT_EQ(sprite->size, anyPicture ? QSize(row.width, row.height) : QSize(0, 0));
    }
    EXPECT_EQ(Sprite::list.size(), rows.spriteCount);
}

TEST(AssetTable, ShadersWithoutProgramsWarnAndStayUnready) {
    // Without sources (no file and no program of the runtime's own) a shader
    // warns that its vertex text is missing; with sources but no graphics
    // context (as here) it warns that it failed.
    const AssetTableRows rows = AssetTableData();
    ASSERT_EQ(int64_t(Shader::AllShaders().size()), rows.shaderCount);
    for (int64_t i = 0; i < rows.shaderCount; ++i) {
        const ShaderRow& row = rows.shaders[i];
        SCOPED_TRACE(row.name);
        auto* shader = static_cast<Shader*>(Asset::Find(row.index, AssetKey(AssetKind::Shader)));
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(Shader::AllShaders()[size_t(i)], shader);
        EXPECT_FALSE(shader->IsReady());
        EXPECT_EQ(shader->vertexPath, QStringLiteral(":/Shaders/%1.vsh").arg(QString::fromLatin1(row.name)));
        // The runtime's own programs stand in for a missing file.
        const bool hasSource = QFile::exists(shader->vertexPath) || !BuiltInProgramSource(shader->name, 0).isEmpty();
        const QString expected = hasSource
                                     ? "[WARNING] Loading " + shader->name + " shader failed\n\tno graphics context"
                                     : "[WARNING] Shader: " + shader->vertexPath + " not found in ";
        EXPECT_EQ(creationLog.filter(expected).size(), 1) << expected.toStdString();
    }
}

TEST(AssetTable, BoundRowsRunTheirFunctionAndUnboundRowsFailNamingThemselves) {
    // point2D (5678) is bound by the built-ins; popup_armor_editor_draw_piece_type
    // (5707) is not built yet.
    const VarType point = Execute({VarType(int64_t(5678)), VarType(3.0), VarType(int64_t(4))});
    ASSERT_EQ(point.storage, VarType::TVector);
    EXPECT_EQ(point.vec->size, 2);
    EXPECT_EQ(point.vec->v[0], 3.0);
    EXPECT_EQ(point.vec->v[1], 4.0);

    // log_message (7343) takes a String: other values arrive as their text.
    LogCapture log;
    EXPECT_EQ(Execute({VarType(int64_t(7343)), VarType(2.5)}).storage, VarType::TUndefined);
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("2.5")});

    auto* unbuilt = static_cast<Script*>(Asset::Find(5707, AssetKey(AssetKind::Script)));
    ASSERT_NE(unbuilt, nullptr);
    EXPECT_FALSE(unbuilt->callable.IsBound());
    const QString text = FatalText([] { Execute({VarType(int64_t(5707))}); });
    EXPECT_TRUE(text.startsWith("Script not implemented: popup_armor_editor_draw_piece_type\nin ")) << text.toStdString();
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
