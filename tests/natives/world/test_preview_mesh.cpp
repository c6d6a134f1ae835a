// The world preview's meshes: visible faces and their brightness, greedy
// quads with shared corners, chunk parts at region borders, the region's
// edges, merge and progress, and preview-state lookups.
#include "runtime/natives/world/chunk.h"
#include "runtime/natives/world/region.h"
#include "runtime/natives/world/region_loader.h"
#include "runtime/natives/world/section.h"
#include "runtime/natives/world/world_folder.h"
#include "tests/natives/world/world_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

namespace CppProject {
namespace {

using WorldFixture::RegionFile;
using WorldFixture::Tree;

class PreviewMesh : public ::testing::Test {
  protected:
    void SetUp() override {
        WorldTables& w = WorldBlockTables();
        w = WorldTables();
        // 0 air, 1 stone (opaque, colours 5 and 6), 2 glass (see-through, 9).
        w.blockStyles = {BlockStyle{0, 0, 0, 0}, BlockStyle{5, 6, 0, 1}, BlockStyle{9, 9, 0, 2}};
        w.styleFlags = {0, 0x10 | 0x20, 0x10};
        w.styles.insert(WorldFixture::S("stone"), 1);
        w.styles.insert(WorldFixture::S("glass"), 2);
        w.effectiveStyles = w.styles;
    }
};

// One 2838 chunk whose section Y holds the given blocks (x, y, z, name) in air.
QByteArray ChunkBytes(int cx, int cz, int sectionY, const std::vector<std::tuple<int, int, int, const char*>>& blocks,
                      int sky = 0) {
    std::vector<Tree> palette;
    palette.push_back(std::move(Tree().Str("Name", "minecraft:air")));
    palette.push_back(std::move(Tree().Str("Name", "minecraft:stone")));
    palette.push_back(std::move(Tree().Str("Name", "minecraft:glass")));
    std::vector<uint16_t> values(4096, 0);
    for (const auto& [x, y, z, name] : blocks) values[size_t(x + 16 * z + 256 * y)] = std::string(name) == "stone" ? 1 : 2;
    Tree states;
    states.Compounds("palette", std::move(palette)).Longs("data", WorldFixture::Pack(values, 4, false));
    Tree section;
    section.Byte("Y", sectionY).Compound("block_states", std::move(states));
    if (sky) section.Bytes("SkyLight", std::vector<int8_t>(2048, int8_t(sky | sky << 4)));
    std::vector<Tree> list;
    list.push_back(std::move(section));
    return Tree().Int("xPos", cx).Int("zPos", cz).Int("DataVersion", 3000).Compounds("sections", std::move(list)).Bytes();
}

int WorldY(const WorldVertex& v) { return int((v.position >> 10) & 1023) - 64; }

TEST_F(PreviewMesh, AFlatLayerIsOneQuad) {
    Region region("/w/region/r.0.0.mca");
    std::vector<std::tuple<int, int, int, const char*>> layer;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) layer.emplace_back(x, 0, z, "stone");
    Chunk c(&region, ChunkBytes(5, 5, -4, layer), BlockBox());
    ASSERT_FALSE(c.failed);
    c.BuildMeshPart(0);
    // Below is the world's floor and beside it the unloaded chunks read as
    // filled: only the top is drawn.
    EXPECT_EQ(c.passes[0].vertices.size(), 4u);
    EXPECT_EQ(c.passes[0].indices.size(), 6u);
    for (const WorldVertex& v : c.passes[0].vertices) {
        EXPECT_EQ(WorldY(v), -63);
        EXPECT_EQ(v.data >> 6, 5u);          // the top colour
        EXPECT_EQ(v.data & 63, 26u);         // shade of the top face, no light
    }
    EXPECT_TRUE(c.passes[1].vertices.empty());
}

TEST_F(PreviewMesh, FacesBrightnessAndCulling) {
    Region region("/w/region/r.0.0.mca");
    // A lone stone in the middle of a section, light 0: six faces.
    Chunk lone(&region, ChunkBytes(5, 5, 0, {{8, 8, 8, "stone"}}), BlockBox());
    lone.BuildMeshPart(0);
    EXPECT_EQ(lone.passes[0].indices.size(), 36u);
    bool top26 = false, bottom10 = false;
    for (const WorldVertex& v : lone.passes[0].vertices) {
        top26 = top26 || (WorldY(v) == 9 && (v.data & 63) == 26);
        bottom10 = bottom10 || (WorldY(v) == 8 && (v.data & 63) == 10);
    }
    EXPECT_TRUE(top26);
    EXPECT_TRUE(bottom10);
    // With sky light 15 in every cell the top reads 37 + 26 = 63 and the
    // bottom 37 + 15 (the block's own light above its shade of 10).
    Chunk lit(&region, ChunkBytes(5, 5, 0, {{8, 8, 8, "stone"}}, 15), BlockBox());
    lit.BuildMeshPart(0);
    bool top63 = false, bottom = false;
    for (const WorldVertex& v : lit.passes[0].vertices) {
        if (WorldY(v) == 9 && (v.data & 63) == 63) top63 = true;
        if (WorldY(v) == 8 && (v.data & 63) == 52) bottom = true;
    }
    EXPECT_TRUE(top63);
    EXPECT_TRUE(bottom);
    // Two glass blocks side by side: the faces between them are not drawn.
    Chunk glass(&region, ChunkBytes(5, 5, 0, {{8, 8, 8, "glass"}, {9, 8, 8, "glass"}}), BlockBox());
    glass.BuildMeshPart(0);
    EXPECT_TRUE(glass.passes[0].indices.empty());
    // 5 quads: +y, -y, +z, -z grown over both blocks, and the two ends.
    EXPECT_EQ(glass.passes[1].indices.size(), 6u * 6u);
}

TEST_F(PreviewMesh, BorderColumnsWaitForTheirPart) {
    Region region("/w/region/r.0.0.mca");
    Chunk east(&region, ChunkBytes(31, 5, 0, {{15, 8, 8, "stone"}, {14, 8, 8, "stone"}}), BlockBox());
    ASSERT_TRUE(east.atEastEdge);
    for (int part : {2, 5, 8}) {
        east.BuildMeshPart(part);
        EXPECT_TRUE(east.passes[0].vertices.empty()) << part;
    }
    east.BuildMeshPart(0);
    const size_t inner = east.passes[0].indices.size();
    EXPECT_GT(inner, 0u);
    for (const WorldVertex& v : east.passes[0].vertices) EXPECT_LE(int(v.position >> 20), 31 * 16 + 15);
    east.BuildMeshPart(1);
    EXPECT_GT(east.passes[0].indices.size(), inner);
}

TEST_F(PreviewMesh, PreviewStatesAtTheWorldsLimits) {
    Region region("/w/region/r.0.0.mca");
    EXPECT_EQ(region.GetPreviewState({5, 320, 5}, false), 15);
    EXPECT_EQ(region.GetPreviewState({5, -65, 5}, false), 48);
    EXPECT_EQ(region.GetPreviewState({5, 0, 5}, false), 48);  // no section there
}

TEST_F(PreviewMesh, RegionsBuildTheirEdgesAsNeighboursArrive) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("region");
    QDir().mkpath(folder);
    for (const auto& [rx, name] : {std::pair{0, "r.0.0.mca"}, std::pair{1, "r.1.0.mca"}}) {
        RegionFile file;
        file.Add(31, ChunkBytes(rx * 32 + 31, 0, 0, {{15, 8, 8, "stone"}}));
        file.Add(0, ChunkBytes(rx * 32, 0, 0, {{0, 8, 8, "stone"}}));
        ASSERT_TRUE(file.Write(folder + "/" + name));
    }
    World::Open(folder);
    ASSERT_EQ(World::Regions().size(), 2u);
    Region* a = Region::Find(0, 0, 0);
    Region* b = Region::Find(1, 0, 0);
    ASSERT_TRUE(a && b);
    a->Load(BlockBox());
    EXPECT_EQ(a->edgeCount, 1);
    EXPECT_EQ(a->meshState.load(), 1u);
    a->MergeMeshes();
    EXPECT_EQ(a->meshState.load(), 2u);
    EXPECT_TRUE(a->passes[0].merged);
    b->Load(BlockBox());
    EXPECT_TRUE(a->edgesBuilt[1]);
    EXPECT_TRUE(b->edgesBuilt[2]);
    EXPECT_FALSE(a->edgesBuilt[6]);
    EXPECT_FALSE(a->edgesBuilt[7]);
    EXPECT_EQ(a->neighbours[0], b);
    EXPECT_EQ(b->neighbours[1], a);
    // Every chunk merged: the progress halves the distance left per call.
    a->MergeMeshes();
    EXPECT_DOUBLE_EQ(a->Progress(), 0.5);
    EXPECT_DOUBLE_EQ(a->Progress(), 0.75);
    EXPECT_DOUBLE_EQ(a->Progress(), 0.875);
    b->Unload();
    EXPECT_EQ(a->neighbours[0], nullptr);
    World::Close();
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

// The loader on its own thread: a requested region loads and merges; paused,
// a cycle does nothing but still reports its end.
TEST_F(PreviewMesh, TheLoaderLoadsRequestedRegionsAndReportsEveryCycle) {
    int argc = 0;
    QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, nullptr);
    QTemporaryDir dir;
    const QString folder = dir.filePath("region");
    QDir().mkpath(folder);
    RegionFile file;
    file.Add(0, ChunkBytes(0, 0, 0, {{3, 3, 3, "stone"}}));
    ASSERT_TRUE(file.Write(folder + "/r.0.0.mca"));
    World::Open(folder);
    Region* r = World::Regions()[0].get();
    RegionLoader loader;
    loader.running = false;
    std::atomic<int> cycles{0};
    QObject receiver;
    loader.ConnectUpdateDone(&receiver, [&] { ++cycles; });
    r->loadState = 1;
    QElapsedTimer wait;
    wait.start();
    while (cycles < 2 && wait.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(cycles.load(), 2);
    EXPECT_EQ(r->loadState.load(), 1u);  // paused: nothing loaded
    loader.running = true;
    while ((r->loadState.load() != 3 || r->meshState.load() != 2) && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(r->loadState.load(), 3u);
    EXPECT_EQ(r->meshState.load(), 2u);
    loader.running = false;
    loader.DisconnectUpdateDone();
    // Let a cycle finish before the folder closes.
    QThread::msleep(120);
    World::Close();
    loader.Thread()->quit();
    loader.Thread()->wait();
    delete app;
}

}  // namespace
}  // namespace CppProject
