// Custom data: the merged index, the custom block textures, the files laid
// over the unpacked set and the fingerprint that tells when they changed.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "scripts/minecraft/assets/assets.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;

class CustomData : public ::testing::Test {
  protected:
    void SetUp() override {
        custom = mc_assets_custom_dir().ToQString();
        index = tree.root.path() + "/set.zbdata";
        merged = tree.root.path() + "/merged/set.custom.zbdata";
        unzip = tree.root.path() + "/unzip/";
        SyntheticTree::Write(index, QJsonDocument(QJsonObject{
                                                      {"format", 9},
                                                      {"block_textures", QJsonArray{"block/stone opaque", "block/dirt"}},
                                                      {"block_textures_animated", QJsonArray{"block/water_still"}},
                                                      {"blocks", QJsonArray{QJsonObject{{"name", "a"}, {"file", "a"}},
                                                                            QJsonObject{{"name", "b"}}}},
                                                      {"sherds", QJsonObject{{"x", 1}, {"y", 2}}},
                                                      {"item_sheet_size", QJsonArray{32, 32}},
                                                  })
                                            .toJson());
    }
    QJsonObject Merge() {
        const QString out = mc_assets_custom_zbdata(StringType::FromQString(index), StringType::FromQString(custom),
                                                    StringType::FromQString(merged))
                                .ToQString();
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        lastPath = out;
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    bool Changed() { return mc_assets_custom_changed(StringType::FromQString(unzip), StringType::FromQString(custom)); }
    int64_t Apply() { return mc_assets_custom_apply(StringType::FromQString(unzip), StringType::FromQString(custom)); }

    SyntheticTree tree;
    QString custom, index, merged, unzip, lastPath;
};

TEST_F(CustomData, AnEmptyFolderChangesNothing) {
    EXPECT_EQ(custom, tree.User() + "Custom/");
    Merge();
    EXPECT_EQ(lastPath, index);
    EXPECT_TRUE(mc_assets_custom_fingerprint(custom).isEmpty());
    EXPECT_FALSE(Changed());
    EXPECT_EQ(Apply(), 0);
    EXPECT_FALSE(QFile::exists(unzip + ".tav_custom"));
}

TEST_F(CustomData, TheCustomIndexIsMergedKeyByKey) {
    SyntheticTree::Write(custom + "custom.zbdata", QJsonDocument(QJsonObject{
        {"blocks", QJsonArray{QJsonObject{{"name", "a"}, {"type", "new"}}, QJsonObject{{"name", "c"}}}},
        {"block_textures", QJsonArray{"block/stone", "block/ruby"}},
        {"sherds", QJsonObject{{"y", 3}, {"z", 4}}},
        {"item_sheet_size", QJsonArray{64, 64}},
        {"biomes", QJsonArray{QJsonObject{{"name", "mine"}}}},
        {"blocks_preview", 5},
    }).toJson());
    const QJsonObject m = Merge();
    EXPECT_EQ(lastPath, merged);
    const QJsonArray blocks = m["blocks"].toArray();
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].toObject()["type"].toString(), "new") << "replaced in place, whole";
    EXPECT_FALSE(blocks[0].toObject().contains("file"));
    EXPECT_EQ(blocks[2].toObject()["name"].toString(), "c");
    EXPECT_EQ(m["block_textures"].toArray(), (QJsonArray{"block/stone opaque", "block/dirt", "block/ruby"}));
    EXPECT_EQ(m["sherds"].toObject(), (QJsonObject{{"x", 1}, {"y", 3}, {"z", 4}}));
    EXPECT_EQ(m["item_sheet_size"].toArray(), (QJsonArray{32, 32})) << "sheet sizes are the set's";
    EXPECT_EQ(m["biomes"].toArray().size(), 1);
}

TEST_F(CustomData, BlockTexturesJoinTheListsAnimatedOnesTheAnimatedList) {
    const QString block = custom + "assets/minecraft/textures/block/";
    SyntheticTree::Write(block + "ruby.png", PngBytes(16, 16, 0xFFFF0000));
    SyntheticTree::Write(block + "stone.png", PngBytes(16, 16, 0xFF000000));
    SyntheticTree::Write(block + "stone.png.mcmeta", R"({"animation":{}})");
    SyntheticTree::Write(block + "deep/lava.png", PngBytes(16, 16, 0xFFFF8000));
    SyntheticTree::Write(block + "deep/lava.png.mcmeta", R"({"animation":5})");
    const QJsonObject m = Merge();
    EXPECT_EQ(lastPath, merged) << "new textures alone write a merged index";
    EXPECT_EQ(m["block_textures"].toArray(), (QJsonArray{"block/dirt", "block/deep/lava", "block/ruby"}));
    EXPECT_EQ(m["block_textures_animated"].toArray(), (QJsonArray{"block/water_still", "block/stone opaque"}));
}

TEST_F(CustomData, AnUnreadableCustomIndexIsLeftOutWithAWarning) {
    SyntheticTree::Write(custom + "custom.zbdata", "{ nope");
    SyntheticTree::Write(custom + "assets/minecraft/textures/block/ruby.png", PngBytes(2, 2, 0xFFFF0000));
    const QJsonObject m = Merge();
    EXPECT_TRUE(m["block_textures"].toArray().contains("block/ruby"));
    bool warned = false;
    for (const QString& line : tree.LogLines()) warned |= line.contains("[WARNING] Custom Minecraft data: ");
    EXPECT_TRUE(warned);
}

TEST_F(CustomData, TheFingerprintFollowsTheFilesThatCount) {
    const QString ruby = custom + "assets/minecraft/textures/block/ruby.png";
    SyntheticTree::Write(ruby, PngBytes(4, 4, 0xFFFF0000));
    SyntheticTree::Write(unzip + "assets/minecraft/keep.txt", "set's own");
    EXPECT_TRUE(Changed()) << "before the first apply";
    EXPECT_EQ(Apply(), 1);
    EXPECT_TRUE(QFile::exists(unzip + "assets/minecraft/textures/block/ruby.png"));
    EXPECT_TRUE(QFile::exists(unzip + "assets/minecraft/keep.txt"));
    EXPECT_FALSE(Changed());

    SyntheticTree::Write(custom + "README.txt", "edited");
    EXPECT_FALSE(Changed()) << "the read-me does not count";
    SyntheticTree::Write(ruby, PngBytes(8, 8, 0xFFFF0000));
    EXPECT_TRUE(Changed()) << "a file that grew";
    Apply();
    QFile f(ruby);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_TRUE(Changed()) << "a touched file";
    Apply();
    SyntheticTree::Write(custom + "custom.zbdata", "{}");
    EXPECT_TRUE(Changed()) << "the custom index counts";
    Apply();
    QFile::remove(ruby);
    QFile::remove(custom + "custom.zbdata");
    EXPECT_TRUE(Changed()) << "removed files";
    EXPECT_EQ(Apply(), 0);
    EXPECT_FALSE(QFile::exists(unzip + ".tav_custom"));
    EXPECT_FALSE(Changed());
}

TEST_F(CustomData, TheReadMeComesFromTheProgramsDataFile) {
    SyntheticTree::Write(tree.Program() + "Data/MinecraftCustom.txt", "how to");
    mc_assets_custom_dir();
    QFile f(custom + "README.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "how to");
}

}  // namespace
}  // namespace CppProject
