// World folders: level names, spawn and player data in their several forms,
// dimension folders, and the region files a folder opens.
#include "runtime/log/log.h"
#include "runtime/natives/world/gzip.h"
#include "runtime/natives/world/region.h"
#include "runtime/natives/world/world_folder.h"
#include "tests/natives/world/world_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace CppProject {
namespace {

using WorldFixture::Tree;

void Put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void Level(const QString& world, Tree data) {
    QDir().mkpath(world);
    ASSERT_TRUE(Gzip::Compress(Tree().Compound("Data", std::move(data)).Bytes(), world + "/level.dat"));
}

Tree Player(const char* dimension) {
    return std::move(Tree().Doubles("Pos", {10.5, 64, -3.5}).Floats("Rotation", {90, 30}).Str("Dimension", dimension));
}

TEST(WorldFolder, NamesSpawnsAndPlayers) {
    QTemporaryDir dir;
    EXPECT_EQ(World::PlainName(QString::fromUtf8("\xC2\xA7" "aGreen \xC2\xA7lBold\xC2\xA7")), "Green Bold");
    const struct {
        const char* what;
        int version;
        std::array<double, 3> position;
    } versions[] = {{"19133", 19133, {10.5, 65.5, -3.5}}, {"19132", 19132, {10.5, 64, -3.5}}};
    for (const auto& v : versions) {
        const QString world = dir.filePath(v.what);
            Tree data;
        data.Str("LevelName", "Test").Int("version", v.version).Int("SpawnX", 1).Int("SpawnY", 70).Int("SpawnZ", 2)
            .Compound("Player", Player("minecraft:the_nether"));
        Level(world, std::move(data));
        ASSERT_TRUE(World::AddSave(world)) << v.what;
        const WorldSave* s = World::Save(world);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name, "Test");
        EXPECT_TRUE(s->hasSpawn);
        EXPECT_EQ(s->spawn, (std::array<double, 3>{1, 70, 2}));
        EXPECT_TRUE(s->hasPlayer);
        EXPECT_EQ(s->playerPosition, v.position) << v.what;
        EXPECT_EQ(s->playerRotation, (std::array<double, 3>{-30, 90, 0}));
        EXPECT_EQ(s->playerDimension, "the_nether");
    }
    // A player file named by the single-player UUID; a Dimension Int of 7
    // leaves the overworld.
    const QString world = dir.filePath("uuid");
    Tree data;
    data.Str("LevelName", "U").Ints("singleplayer_uuid", {1, 2, 3, -4});
    Level(world, std::move(data));
    QDir().mkpath(world + "/players/data");
    // A newer file of another name is not the one the UUID names.
    ASSERT_TRUE(Gzip::Compress(Tree().Doubles("Pos", {9, 9, 9}).Bytes(), world + "/players/data/other.dat"));
    ASSERT_TRUE(Gzip::Compress(Tree().Doubles("Pos", {1, 2, 3}).Int("Dimension", 7).Bytes(),
                               world + "/players/data/00000001-0000-0002-0000-0003fffffffc.dat"));
    ASSERT_TRUE(World::AddSave(world));
    EXPECT_TRUE(World::Save(world)->hasPlayer);
    EXPECT_EQ(World::Save(world)->playerPosition, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(World::Save(world)->playerDimension, "overworld");
}

TEST(WorldFolder, DamagedFilesAndWorldsThatAreNone) {
    QTemporaryDir dir;
    EXPECT_FALSE(World::AddSave(dir.filePath("nothing")));
    const QString noName = dir.filePath("noname");
    QDir().mkpath(noName);
    Level(noName, std::move(Tree().Int("version", 1)));
    EXPECT_FALSE(World::AddSave(noName));
    // A LevelName of the wrong kind: the level file's warning, no entry.
    const QString wrong = dir.filePath("wrong");
    QDir().mkpath(wrong);
    Level(wrong, std::move(Tree().Int("LevelName", 5).Int("Dimension", 0)));
    // (An Int "LevelName" does not pass the filter and counts as absent.)
    EXPECT_FALSE(World::AddSave(wrong));
    // A player file whose Pos holds floats: its own warning, the world stays.
    const QString badPlayer = dir.filePath("badplayer");
    QDir().mkpath(badPlayer + "/players/data");
    Level(badPlayer, std::move(Tree().Str("LevelName", "B")));
    ASSERT_TRUE(Gzip::Compress(Tree().Floats("Pos", {1, 2, 3}).Bytes(), badPlayer + "/players/data/p.dat"));
    LogCapture log;
    ASSERT_TRUE(World::AddSave(badPlayer));
    EXPECT_FALSE(World::Save(badPlayer)->hasPlayer);
    bool warned = false;
    for (const QString& line : log.Lines())
        warned = warned || line.contains("Error loading " + badPlayer + "/players/data/p.dat: Unexpected list type of key "
                                         "Pos compound: 5 in CppProject::World::AddSave:538");
    EXPECT_TRUE(warned);
}

TEST(WorldFolder, DimensionsAndRegionFiles) {
    QTemporaryDir dir;
    const QString world = dir.filePath("w");
    Level(world, std::move(Tree().Str("LevelName", "W")));
    const QByteArray region(8192, 0);
    Put(world + "/dimensions/minecraft/overworld/region/r.0.0.mca", region);
    Put(world + "/dimensions/minecraft/overworld/region/r.-1.2.MCA", region);
    Put(world + "/dimensions/minecraft/overworld/region/r.1.1.mcr", region);
    Put(world + "/dimensions/minecraft/overworld/region/r.0.0.mca.bak", region);
    Put(world + "/dimensions/minecraft/overworld/region/r.2.2.mca", QByteArray());
    Put(world + "/dimensions/minecraft/the_end/region/r.0.0.mca", region);
    ASSERT_TRUE(World::AddSave(world));
    const WorldSave* s = World::Save(world);
    EXPECT_EQ(s->dimensions.keys(), (QStringList{"overworld", "the_end"}));
    EXPECT_EQ(s->pattern, "*.mca");
    World::Open(s->dimensions.value("overworld"));
    QStringList names;
    for (const auto& r : World::Regions()) names << QFileInfo(r->path).fileName();
    names.sort();
    EXPECT_EQ(names, (QStringList{"r.-1.2.MCA", "r.0.0.mca", "r.1.1.mcr"}));
    const BlockBox bounds = World::RegionBounds();
    EXPECT_TRUE(bounds.set);
    EXPECT_EQ(bounds.min, (BlockPos{-512, -64, 0}));
    EXPECT_EQ(bounds.max, (BlockPos{1024, 320, 1536}));
    World::Close();
    EXPECT_TRUE(World::Regions().empty());
    EXPECT_FALSE(World::RegionBounds().set);
    // Only .mcr files: the older pattern for every dimension.
    const QString old = dir.filePath("old");
    Level(old, std::move(Tree().Str("LevelName", "O")));
    Put(old + "/region/r.0.0.mcr", region);
    Put(old + "/DIM-1/region/r.0.0.mcr", region);
    ASSERT_TRUE(World::AddSave(old));
    EXPECT_EQ(World::Save(old)->pattern, "*.mcr");
    EXPECT_EQ(World::Save(old)->dimensions.keys(), (QStringList{"overworld", "the_nether"}));
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

// A region file whose location table names the given chunk entries.
QByteArray RegionWith(std::initializer_list<int> entries, int size = 8192) {
    QByteArray bytes(size, 0);
    for (int i : entries) bytes[4 * i + 2] = 2;
    return bytes;
}

TEST(WorldFolder, TheViewStartsAtTheNearestGeneratedChunk) {
    QTemporaryDir dir;
    const QString world = dir.filePath("v");
    Level(world, std::move(Tree().Str("LevelName", "V")));
    // Only r.5.5.mca: the chunk of it nearest to (0, 0) is its first.
    Put(world + "/region/r.5.5.mca", RegionWith({0, 1, 33}));
    Put(world + "/region/r.0.0.mca", RegionWith({0}, 8191));  // too short to count
    ASSERT_TRUE(World::AddSave(world));
    LogCapture log;
    const auto origin = World::ViewOrigin(*World::Save(world), "overworld");
    EXPECT_EQ(origin, (std::array<double, 3>{5 * 512 + 8, 80, 5 * 512 + 8}));
    bool logged = false;
    for (const QString& line : log.Lines())
        logged = logged || line == "World import view: nothing generated at 0, 0, the nearest chunk at 2568, 2568";
    EXPECT_TRUE(logged);

    // A player standing in a generated chunk starts exactly there.
    const QString home = dir.filePath("h");
    Tree data;
    data.Str("LevelName", "H").Int("version", 1).Compound("Player", std::move(Tree().Doubles("Pos", {20.5, 70, 5.25})));
    Level(home, std::move(data));
    Put(home + "/region/r.0.0.mca", RegionWith({1}));  // chunk (1, 0) holds x 16..31
    ASSERT_TRUE(World::AddSave(home));
    EXPECT_EQ(World::ViewOrigin(*World::Save(home), "overworld"), (std::array<double, 3>{20.5, 70, 5.25}));
    // In another dimension with no region files: the origin as it is.
    EXPECT_EQ(World::ViewOrigin(*World::Save(home), "the_end"), (std::array<double, 3>{0, 80, 0}));
}

}  // namespace
}  // namespace CppProject
