// Region files, chunk parsing and sections: formats, positions, statuses,
// light, builder boxes, palettes and packed indices, missing blocks, and the
// read results of every compression.
#include "runtime/log/log.h"
#include "runtime/natives/world/chunk.h"
#include "runtime/natives/world/region.h"
#include "runtime/natives/world/section.h"
#include "tests/natives/world/world_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace CppProject {
namespace {

using WorldFixture::RegionFile;
using WorldFixture::S;
using WorldFixture::Tree;

Tree Position(int x, int z) { return std::move(Tree().Int("xPos", x).Int("zPos", z)); }

bool Logged(const LogCapture& log, const QString& text) {
    for (const QString& line : log.Lines())
        if (line.contains(text)) return true;
    return false;
}

TEST(Chunk, FormatsPositionsAndStatuses) {
    Region mca("/w/region/r.0.0.mca"), mcr("/w/region/r.0.0.mcr");
    const struct {
        Region* region;
        int version;  // -1: none
        int32_t format;
    } formats[] = {{&mcr, -1, 0},     {&mca, -1, 1},     {&mca, 1450, 1},    {&mca, 1451, 1451}, {&mca, 2528, 1451},
                   {&mca, 2529, 2529}, {&mca, 2837, 2529}, {&mca, 2838, 2838}, {&mca, 3700, 2838}};
    for (const auto& f : formats) {
        Tree t = Position(3, 4);
        if (f.version >= 0) t.Int("DataVersion", f.version);
        Chunk c(f.region, t.Bytes(), BlockBox());
        EXPECT_EQ(c.format, f.format) << f.version;
        // McRegion sections come from the level itself, which must hold the
        // block arrays; the later formats simply have no sections here.
        EXPECT_EQ(c.failed, f.format == 0) << f.version;
    }
    Chunk west(&mca, Position(-1, 64).Bytes(), BlockBox());
    EXPECT_EQ(west.x, 31);
    EXPECT_TRUE(west.atEastEdge);
    EXPECT_EQ(west.z, 0);
    EXPECT_TRUE(west.atNorthEdge);
    EXPECT_EQ(west.index, 31);

    LogCapture log;
    Chunk none(&mca, Tree().Int("zPos", 1).Bytes(), BlockBox());
    EXPECT_TRUE(none.failed);
    EXPECT_EQ(none.index, 0);
    EXPECT_TRUE(Logged(log, "Error reading chunk at 0, 0: Key xPos not found in compound in CppProject::Chunk::Chunk:195"));

    const QByteArray whole = Position(0, 0).Int("DataVersion", 3000).Bytes();
    Chunk cut(&mca, whole.left(whole.size() - 3), BlockBox());
    EXPECT_TRUE(cut.failed);
    EXPECT_TRUE(Logged(log, "Error reading chunk at 0, 0: The chunk's data is cut short"));
    for (const char* status : {"full", "minecraft:full", "postprocessed"}) {
        Chunk c(&mca, Position(0, 0).Int("DataVersion", 3000).Str("Status", status).Bytes(), BlockBox());
        EXPECT_FALSE(c.incomplete) << status;
        EXPECT_NE(c.sections[0], nullptr) << status;  // every preview slot gets a section
    }
    Chunk unfinished(&mca, Position(0, 0).Int("DataVersion", 3000).Str("Status", "features").Bytes(), BlockBox());
    EXPECT_TRUE(unfinished.incomplete);
    EXPECT_FALSE(unfinished.failed);
    EXPECT_EQ(unfinished.sections[10], nullptr);
}

TEST(Chunk, SectionsOutsideTheColumnAreIgnored) {
    Region mca("/w/region/r.0.0.mca");
    std::vector<Tree> sections;
    for (int y : {-5, 20, 21}) sections.push_back(std::move(Tree().Byte("Y", y)));
    Chunk c(&mca, Position(0, 0).Int("DataVersion", 3000).Compounds("sections", std::move(sections)).Bytes(), BlockBox());
    ASSERT_FALSE(c.failed);
    ASSERT_NE(c.sections[24], nullptr);
    EXPECT_EQ(c.sections[24]->index, 24);
    EXPECT_EQ(c.sections[24]->origin.y, 320);
}

// One section at Y 0 of a 2838 chunk: its palette, data and light.
QByteArray ChunkWithSection(Tree section) {
    section.Byte("Y", 0);
    std::vector<Tree> list;
    list.push_back(std::move(section));
    return Position(0, 0).Int("DataVersion", 3000).Compounds("sections", std::move(list)).Bytes();
}

class WorldSections : public ::testing::Test {
  protected:
    void SetUp() override {
        WorldTables& w = WorldBlockTables();
        w = WorldTables();
        w.styleFlags = {0, 0x10 | 0x20 | 3, 0x10};  // 1 opaque with light 3, 2 see-through
        for (int i = 0; i < 9; ++i) {
            const StringType name = S(QStringLiteral("b%1").arg(i).toUtf8().constData());
            w.blocks.insert(name, WorldBlock{1000 + i, uint16_t(i + 1), i == 5});
            w.styles.insert(name, 1);
        }
        w.effectiveBlocks = w.blocks;
        w.effectiveStyles = w.styles;
        w.stateId = [](int64_t, const QVector<StringType>& pairs) { return double(pairs.size()); };
        ClearBuilderStateCache();
        MissingBlocks::Clear();
    }
    void TearDown() override { BuilderGrid().Free(); }
};

TEST_F(WorldSections, LightAddsUpToFifteen) {
    Region mca("/w/region/r.0.0.mca");
    std::vector<int8_t> sky(2048, int8_t(0xFF)), block(2048, int8_t(0xEE));
    Tree states;
    states.Compounds("palette", [] {
        std::vector<Tree> p;
        p.push_back(std::move(Tree().Str("Name", "minecraft:b1")));
        return p;
    }());
    Tree section;
    section.Bytes("SkyLight", sky).Bytes("BlockLight", block).Compound("block_states", std::move(states));
    Chunk c(&mca, ChunkWithSection(std::move(section)), BlockBox());
    ASSERT_FALSE(c.failed);
    const Section* s = c.sections[4];
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->hasLight);
    EXPECT_TRUE(s->hasBlocks);
    EXPECT_EQ(s->uniformStyle, 1);
    EXPECT_EQ(s->uniformState, 0x10 | 0x20 | 15);
    EXPECT_EQ(s->PreviewStateAt({5, 5, 5}), 0x10 | 0x20 | 15);
}

TEST_F(WorldSections, BuilderBoxesKeepTheInnerBlocksAndCompactTheirPalette) {
    Region mca("/w/region/r.0.0.mca");
    const BlockBox box{true, {3, 70, 5}, {20, 75, 9}};
    BuilderGrid().Make(box);
    // Section Y 4 of chunk (0, 0): blocks 64..79 high.
    std::vector<Tree> palette;
    for (int i = 0; i < 9; ++i) palette.push_back(std::move(Tree().Str("Name", QStringLiteral("b%1").arg(i).toUtf8().constData())));
    std::vector<uint16_t> values(4096);
    for (int i = 0; i < 4096; ++i) values[size_t(i)] = (i % 3 == 0) ? 5 : 0;
    Tree states;
    states.Compounds("palette", std::move(palette)).Longs("data", WorldFixture::Pack(values, 4, false));
    std::vector<Tree> list;
    list.push_back(std::move(Tree().Byte("Y", 4).Compound("block_states", std::move(states))));
    Chunk c(&mca, Position(0, 0).Int("DataVersion", 3000).Str("Status", "full").Compounds("sections", std::move(list))
                      .Compound("Level", Tree())  // an empty "Level" compound is taken as the level
                      .Bytes(),
            box);
    // The "Level" compound holds nothing, so the chunk fails on its position.
    EXPECT_TRUE(c.failed);

    std::vector<Tree> palette2;
    for (int i = 0; i < 9; ++i)
        palette2.push_back(std::move(Tree().Str("Name", QStringLiteral("b%1").arg(i).toUtf8().constData())));
    Tree states2;
    states2.Compounds("palette", std::move(palette2)).Longs("data", WorldFixture::Pack(values, 4, false));
    std::vector<Tree> list2;
    list2.push_back(std::move(Tree().Byte("Y", 4).Compound("block_states", std::move(states2))));
    Chunk d(&mca, Position(0, 0).Int("DataVersion", 3000).Compounds("sections", std::move(list2)).Compounds("block_entities", {}).Bytes(), box);
    ASSERT_FALSE(d.failed);
    EXPECT_EQ(d.sections[8], nullptr);  // handed to the builder grid
    Section* s = BuilderGrid().cells.empty() ? nullptr : BuilderGrid().cells[0];
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mode, Section::Builder);
    EXPECT_EQ((std::vector<int64_t>(s->start, s->start + 3)), (std::vector<int64_t>{3, 6, 5}));
    EXPECT_EQ((std::vector<int64_t>(s->end, s->end + 3)), (std::vector<int64_t>{16, 11, 9}));
    EXPECT_EQ(s->builderSize[0], 13);  // x
    EXPECT_EQ(s->builderSize[1], 4);   // z
    EXPECT_EQ(s->builderSize[2], 5);   // y
    ASSERT_EQ(s->palette.size, 2);
    EXPECT_EQ(s->indexBits, 4);
    EXPECT_EQ(s->palette[0].block, 1);
    EXPECT_EQ(s->palette[1].block, 6);
    EXPECT_EQ(s->entryRenderModels.size, 2);
    // Block (3, 70, 5) is the box's first: section-local (3, 6, 5), value
    // index 3 + 16 * 5 + 256 * 6 = 1619, not a multiple of 3: entry b0.
    EXPECT_EQ(s->BlockAt({0, 0, 0}).block, 1);
    // (4, 70, 5): local index 1620, a multiple of 3: b5, a timeline block.
    EXPECT_EQ(s->BlockAt({1, 0, 0}).block, 6);
    EXPECT_EQ(s->BlockAt({2, 0, 0}).block, 1);
    EXPECT_GT(d.markedBlocks, 0);
}

TEST_F(WorldSections, PackingUsesTheFewestBits) {
    const struct {
        int entries;
        int bits;
    } cases[] = {{1, 0}, {2, 4}, {16, 4}, {17, 8}, {256, 8}, {257, 16}};
    for (const auto& c : cases) {
        Section s;
        s.InitBuilder({0, 0, 0}, {16, 16, 16});
        std::vector<uint16_t> values(4096);
        for (int e = 0; e < c.entries; ++e) s.AddBlock({uint16_t(e + 1), 0, 0, -1});
        for (int i = 0; i < 4096; ++i) values[size_t(i)] = uint16_t(i % c.entries);
        s.PackIndices(values.data());
        EXPECT_EQ(s.indexBits, c.bits) << c.entries;
        ASSERT_EQ(s.palette.size, c.entries);
        for (int i : {0, 1, 4095}) EXPECT_EQ(s.PaletteIndexAt(i), i % c.entries) << c.entries;
    }
    // A value past the palette reads as entry 0; an empty palette gets air.
    Section s;
    s.InitBuilder({0, 0, 0}, {16, 16, 16});
    s.AddBlock({7, 0, 0, -1});
    std::vector<uint16_t> values(4096, 9);
    s.PackIndices(values.data());
    EXPECT_EQ(s.palette.size, 1);
    EXPECT_EQ(s.indexBits, 0);
    Section empty;
    empty.InitBuilder({0, 0, 0}, {16, 16, 16});
    empty.FinishPalette();
    EXPECT_EQ(empty.palette[0], kAirState);
}

TEST(Unpack, ValuesSpanLongsOnlyInFormat1451) {
    std::vector<uint16_t> values(4096);
    for (int i = 0; i < 4096; ++i) values[size_t(i)] = uint16_t((i * 7) % 17);
    for (const auto& [format, span] : {std::pair{1451, true}, std::pair{2529, false}, std::pair{2838, false}}) {
        const std::vector<int64_t> longs = WorldFixture::Pack(values, 5, span);
        Heap<int64_t> heap;
        heap.Alloc(int64_t(longs.size()));
        for (size_t i = 0; i < longs.size(); ++i) heap[int64_t(i)] = longs[i];
        std::vector<uint16_t> out(4096, 99);
        UnpackPaletteIndices(heap, out.data(), 17, format, 4);
        EXPECT_EQ(out, values) << format;
    }
    // The 13th value of format 1451 takes the top 4 bits of long 0 and the
    // lowest bit of long 1.
    Heap<int64_t> two;
    two.Alloc(2, true);
    two[0] = int64_t(uint64_t(0xA) << 60);
    two[1] = 1;
    uint16_t out[4096] = {};
    UnpackPaletteIndices(two, out, 17, 1451, 4);
    EXPECT_EQ(out[12], 0);  // 26 is past 17 entries: entry 0
    UnpackPaletteIndices(two, out, 32, 1451, 4);
    EXPECT_EQ(out[12], 0x1A);
}

TEST_F(WorldSections, MissingBlocksAreRegisteredByNameAndProperties) {
    Region mca("/w/region/r.0.0.mca");
    const BlockBox box{true, {0, 0, 0}, {16, 16, 16}};
    BuilderGrid().Make(box);
    Tree props;
    props.Str("b", "2").Str("a", "1").Int("n", 3);
    std::vector<Tree> palette;
    palette.push_back(std::move(Tree().Str("Name", "mod:gizmo").Compound("Properties", std::move(props))));
    palette.push_back(std::move(Tree().Str("Name", "gadget")));
    palette.push_back(std::move(Tree().Str("Name", "cave_air")));
    std::vector<uint16_t> values(4096, 0);
    values[1] = 1;
    values[2] = 2;
    Tree states;
    states.Compounds("palette", std::move(palette)).Longs("data", WorldFixture::Pack(values, 4, false));
    std::vector<Tree> list;
    list.push_back(std::move(Tree().Byte("Y", 0).Compound("block_states", std::move(states))));
    Chunk c(&mca, Position(0, 0).Int("DataVersion", 3000).Compounds("sections", std::move(list)).Compounds("block_entities", {}).Bytes(), box);
    ASSERT_FALSE(c.failed);
    EXPECT_EQ(MissingBlocks::All(), (std::vector<QString>{"mod:gizmo[a=1,b=2]", "minecraft:gadget"}));
    Section* s = BuilderGrid().cells[0];
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->palette.size, 3);
    EXPECT_EQ(s->palette[0].raw, 0);
    EXPECT_EQ(s->palette[1].raw, 1);
    EXPECT_EQ(s->palette[2], kAirState);
}

class RegionFiles : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString folder;
    void SetUp() override {
        folder = dir.filePath("region");
        QDir().mkpath(folder);
        Region::ResetTotals();
    }
};

TEST_F(RegionFiles, EveryCompressionAndEveryFailureIsCounted) {
    RegionFile file;
    auto chunk = [](int x, int z) { return Position(x, z).Int("DataVersion", 3000).Bytes(); };
    file.Add(0, chunk(0, 0), 2);
    file.Add(1, chunk(1, 0), 3);
    file.Add(2, chunk(2, 0), 4);
    file.Raw(3, 127, QByteArray(1, 'x'));
    file.Raw(4, 130, QByteArray());  // the external file is missing
    file.Raw(5, 9, QByteArray("abc"));
    file.Raw(6, 2, QByteArray("not zlib"));
    file.Add(7, Position(7, 0).Int("DataVersion", 3000).Str("Status", "empty").Bytes(), 2);
    file.Add(8, chunk(8, 0), 130);
    QByteArray bytes = file.Bytes();
    // Entry 9 starts inside the header: cut off.
    bytes[9 * 4 + 2] = 1;
    const QString path = folder + "/r.0.0.mca";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    {
        const QByteArray mcc = chunk(8, 0);
        uLongf n = compressBound(uLong(mcc.size()));
        QByteArray z(int(n), 0);
        compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(mcc.constData()), uLong(mcc.size()));
        z.resize(int(n));
        QFile f(folder + "/c.8.0.mcc");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(z);
    }
    Region region(path);
    LogCapture log;
    region.Load(BlockBox());
    EXPECT_EQ(region.loadState.load(), 3u);
    EXPECT_EQ(region.unread[CutOff], 1);
    EXPECT_EQ(region.unread[CustomCompression], 1);
    EXPECT_EQ(region.unread[UnknownCompression], 1);
    EXPECT_EQ(region.unread[MissingMcc], 1);
    EXPECT_EQ(region.unread[Damaged], 1);
    EXPECT_EQ(region.notGenerated, 1);
    EXPECT_EQ(region.chunksRead, 4);  // zlib, stored, LZ4, the external file
    for (int e : {0, 1, 2, 8}) {
        ASSERT_NE(region.chunks[size_t(e)], nullptr) << e;
        EXPECT_FALSE(region.chunks[size_t(e)]->failed) << e;
    }
    EXPECT_TRUE(Logged(log, "Chunk 3 of Region(0, 0) has a custom compression (?), it can't be read"));
    EXPECT_TRUE(Logged(log, "Chunk file missing: " + folder + "/c.0.4.mcc") ||
                Logged(log, "Chunk file missing: " + QDir(folder).filePath("c.4.0.mcc")));
    EXPECT_TRUE(Logged(log, "Chunk 5 of Region(0, 0) has an unknown compression (9)"));
    EXPECT_TRUE(Logged(log, "Region(0, 0): 5 chunks could not be read (cut off 1, custom compression 1, unknown "
                            "compression 1, missing .mcc 1, damaged 1)"));
    // Counted into the totals once, however often it loads.
    region.Load(BlockBox());
    EXPECT_EQ(Region::Totals(), (std::array<int64_t, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(Region::ResetTotals(), 1);
    // A box elsewhere leaves it as it is.
    region.Load(BlockBox{true, {1000, 0, 1000}, {1010, 10, 1010}});
    EXPECT_EQ(region.loadState.load(), 3u);
    EXPECT_NE(region.chunks[0], nullptr);
}

TEST_F(RegionFiles, ShortAndMissingFilesFail) {
    const QString shortPath = folder + "/r.1.-2.mca";
    {
        QFile f(shortPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(7000, 0));
    }
    LogCapture log;
    Region region(shortPath);
    EXPECT_EQ(region.x, 1);
    EXPECT_EQ(region.z, -2);
    EXPECT_EQ(region.origin, (BlockPos{512, 0, -1024}));
    region.Load(BlockBox());
    EXPECT_EQ(region.loadState.load(), 2u);
    EXPECT_TRUE(Logged(log, "Region file too short " + shortPath));
    EXPECT_DOUBLE_EQ(region.Progress(), 0.5);  // a failed region counts as done
    EXPECT_DOUBLE_EQ(region.Progress(), 0.75);
    Region missing(folder + "/r.5.5.mca");
    missing.Load(BlockBox());
    EXPECT_EQ(missing.loadState.load(), 2u);
    EXPECT_TRUE(Logged(log, "Could not open " + folder + "/r.5.5.mca"));
    // Dimensions come from the folder.
    EXPECT_EQ(Region("/w/DIM-1/region/r.0.0.mca").dimension, "the_nether");
    EXPECT_EQ(Region("/w/DIM1/region/r.0.0.mca").dimension, "the_end");
    EXPECT_FALSE(Region("/w/region/r.0.0.mcr").anvil);
}

}  // namespace
}  // namespace CppProject
