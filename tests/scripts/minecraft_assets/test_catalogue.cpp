// The catalogue: shipped and built sets, their order, the set found for a
// version, the recipe folders and the user's assets folder.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "scripts/minecraft/assets/assets.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

using Testing::SyntheticIndex;
using Testing::SyntheticTree;

QStringList Versions(const ArrType& sets) {
    QStringList out;
    for (int64_t i = 0; i < sets.length; ++i) out << sets.Get(i).Value(0).ToStr().ToQString();
    return out;
}

QString Found(const char* version) {
    const ArrType set = minecraft_assets_find(VarType(version));
    return set.length ? set.Get(0).ToStr().ToQString() : QStringLiteral("[]");
}

TEST(AssetsCatalogue, FindsTheOwnSetElseTheNearestNewerElseTheNewest) {
    SyntheticTree tree;
    EXPECT_EQ(Found("26.3"), "[]") << "an empty catalogue has no set";
    for (const char* v : {"26.1", "26.4", "26.3"}) tree.Shipped(v, SyntheticIndex(1));
    EXPECT_EQ(Versions(minecraft_assets_sets()), QStringList({"26.4", "26.3", "26.1"}));
    const struct {
        const char* wanted;
        const char* found;
    } cases[] = {{"26.3", "26.3"}, {"26.2", "26.3"}, {"27", "26.4"}, {"1.20", "26.1"}, {"26.4", "26.4"}};
    for (const auto& c : cases) EXPECT_EQ(Found(c.wanted), c.found) << c.wanted;
}

TEST(AssetsCatalogue, BuiltSetsTheirIdsAndTheNoneSet) {
    SyntheticTree tree;
    tree.Shipped("26.3", SyntheticIndex(1));
    tree.Built("26.3", SyntheticIndex(1), "{}");
    tree.Built("26.2", SyntheticIndex(1), R"({"date":"2026-01-05T10:20:30","jar":"/x/26.2.jar","missing":["a",2]})");
    tree.Built("26.1", SyntheticIndex(1), "not json {");
    tree.Built("26.0", SyntheticIndex(1), "");  // no build record: not listed
    tree.Built("none", SyntheticIndex(1), "{}");
    tree.Built("1.21.4", SyntheticIndex(1), "{}");
    SyntheticTree::Write(tree.Program() + "Data/Minecraft/27.zbdata", "{}");  // no archive: not listed

    const ArrType sets = minecraft_assets_sets();
    EXPECT_EQ(Versions(sets), QStringList({"26.3", "26.2", "26.1", "1.21.4", "none"}));
    EXPECT_EQ(sets.Get(0).Value(4).ToStr().ToQString(), "bundled") << "a shipped set wins over a built one";
    const VarType built = sets.Get(1);
    EXPECT_EQ(built.Value(3).ToStr().ToQString(), "built_26.2_20260105102030");
    EXPECT_EQ(built.Value(4).ToStr().ToQString(), "built");
    EXPECT_EQ(built.Value(5).ToStr().ToQString(), "/x/26.2.jar");
    EXPECT_EQ(built.Value(6).Value(1).ToStr().ToQString(), "2");
    EXPECT_EQ(sets.Get(2).Value(3).ToStr().ToQString(), "built_26.1_") << "an unreadable record: no date";
    EXPECT_EQ(sets.Get(4).Value(4).ToStr().ToQString(), "none");
    EXPECT_EQ(Found("none"), "none");
    EXPECT_EQ(Found("1.0"), "1.21.4") << "the none set comes last of all";

    qputenv("ZB_MC_ASSETS", "built");
    EXPECT_EQ(Versions(minecraft_assets_sets()), QStringList({"26.3", "26.2", "26.1", "1.21.4", "none"}));
    EXPECT_EQ(minecraft_assets_sets().Get(0).Value(4).ToStr().ToQString(), "built");
}

TEST(AssetsCatalogue, TheNoneSetIsFoundOnlyWhenItIsAlone) {
    SyntheticTree tree;
    tree.Built("none", SyntheticIndex(1), "{}");
    EXPECT_EQ(Found("26.3"), "none");
    tree.Shipped("26.1", SyntheticIndex(1));
    EXPECT_EQ(Found("26.3"), "26.1");
}

TEST(AssetsCatalogue, RecipeFolders) {
    SyntheticTree tree;
    EXPECT_EQ(minecraft_assets_recipe(VarType("26.3")).ToQString(), "");
    EXPECT_EQ(minecraft_assets_recipe_newest().ToQString(), "");
    tree.Recipe("26.3");
    tree.Recipe("1.21.4");
    tree.Recipe("27", false);
    const QString root = tree.Program() + "Data/MinecraftRecipe/";
    const struct {
        const char* version;
        const char* folder;
    } cases[] = {{"26.3", "26.3"}, {"26.4", "26.3"}, {"1.21.9", "1.21.4"}, {"1.20", "1.21.4"}, {"28", "26.3"}};
    for (const auto& c : cases)
        EXPECT_EQ(minecraft_assets_recipe(VarType(c.version)).ToQString(), root + c.folder + "/") << c.version;
    EXPECT_EQ(minecraft_assets_recipe_newest().ToQString(), "26.3");
}

TEST(AssetsCatalogue, FolderListingAndTheUserFolder) {
    SyntheticTree tree;
    EXPECT_EQ(minecraft_assets_dirs(StringType::FromQString(tree.root.path() + "/nowhere/")).length, 0);
    SyntheticTree::Write(tree.root.path() + "/list/a/x", "");
    SyntheticTree::Write(tree.root.path() + "/list/file.txt", "");
    SyntheticTree::Write(tree.root.path() + "/list/.hidden/x", "");
    const ArrType dirs = minecraft_assets_dirs(StringType::FromQString(tree.root.path() + "/list/"));
    ASSERT_EQ(dirs.length, 1);
    EXPECT_EQ(dirs.Get(0).ToStr().ToQString(), "a");

    qputenv("ZB_MC_ASSETS_DIR", (tree.root.path() + "//deep/../assets").toUtf8());
    EXPECT_EQ(mc_assets_user_dir().ToQString(), tree.root.path() + "/assets/");
    EXPECT_TRUE(QFileInfo(tree.root.path() + "/assets").isDir());
    qunsetenv("ZB_MC_ASSETS_DIR");
    EXPECT_EQ(mc_assets_user_dir().ToQString(), tree.Shared() + "Minecraft assets/")
        << "unset, the folder is in the platform's shared data folder";
}

}  // namespace
}  // namespace CppProject
