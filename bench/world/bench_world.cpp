// World reading speed. A region file of 1,024 chunks, each with 16 sections
// (a palette of 12 entries, 4-bit block data, sky and block light), written
// zlib-compressed as the game writes them: Region::Load for the preview
// against inflating the same chunk records alone (the floor), on 1 thread and
// on 16. And one 64 KiB LZ4 block decoded by our codec and by liblz4.
#include "runtime/core/string_table.h"
#include "runtime/natives/world/gzip.h"
#include "runtime/natives/world/lz4.h"
#include "runtime/natives/world/nbt.h"
#include "runtime/natives/world/region.h"
#include "tests/natives/world/world_fixture.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <omp.h>

#include <QDir>
#include <QThread>

#include <random>

namespace {

using namespace CppProject;
using WorldFixture::RegionFile;
using WorldFixture::Tree;

struct Fixture {
    QString path;
    QByteArray file;
};

const Fixture& RegionFixture() {
    static const Fixture f = [] {
        if (!StringType::Table::Main()) {
            StringType::Table::AddThread(QThread::currentThread());
            StringType::InternLiteral("");
        }
        std::mt19937 rng(5);
        RegionFile region;
        for (int i = 0; i < 1024; ++i) {
            std::vector<Tree> sections;
            for (int y = -4; y < 12; ++y) {
                std::vector<Tree> palette;
                for (const char* name : {"minecraft:stone", "minecraft:dirt", "minecraft:grass_block", "minecraft:air",
                                         "minecraft:water", "minecraft:oak_log", "minecraft:oak_leaves", "minecraft:sand",
                                         "minecraft:gravel", "minecraft:coal_ore", "minecraft:iron_ore", "minecraft:andesite"})
                    palette.push_back(std::move(Tree().Str("Name", name)));
                std::vector<uint16_t> values(4096);
                for (uint16_t& v : values) v = uint16_t(rng() % 12);
                Tree states;
                states.Compounds("palette", std::move(palette)).Longs("data", WorldFixture::Pack(values, 4, false));
                std::vector<int8_t> light(2048);
                for (int8_t& l : light) l = int8_t(rng());
                sections.push_back(std::move(Tree().Byte("Y", y).Compound("block_states", std::move(states))
                                                 .Bytes("SkyLight", light).Bytes("BlockLight", light)));
            }
            Tree chunk;
            chunk.Int("DataVersion", 3700).Int("xPos", i % 32).Int("zPos", i / 32).Str("Status", "minecraft:full")
                .Compounds("sections", std::move(sections)).Longs("Heightmap", std::vector<int64_t>(37, 7));
            region.Add(i, chunk.Bytes(), 2);
        }
        Fixture out;
        out.path = QDir::tempPath() + QStringLiteral("/zb_bench_region/r.0.0.mca");
        QDir().mkpath(QDir::tempPath() + QStringLiteral("/zb_bench_region"));
        out.file = region.Bytes();
        region.Write(out.path);
        return out;
    }();
    return f;
}

void RegionParse(benchmark::State& state) {
    const Fixture& f = RegionFixture();
    omp_set_num_threads(int(state.range(0)));
    Region region(f.path);
    for (auto _ : state) {
        region.Load(BlockBox());
        if (region.chunksRead != 1024) state.SkipWithError("the region did not read whole");
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(RegionParse)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: every chunk record inflated, nothing parsed.
void RegionInflateOnly(benchmark::State& state) {
    const Fixture& f = RegionFixture();
    omp_set_num_threads(int(state.range(0)));
    Region region(f.path);
    for (auto _ : state) {
        int64_t bytes = 0;
#pragma omp parallel for schedule(dynamic, 1) reduction(+ : bytes)
        for (int i = 0; i < 1024; ++i) {
            const auto* p = reinterpret_cast<const uint8_t*>(f.file.constData() + i * 4);
            const int64_t offset = int64_t(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 4096;
            QByteArray out;
            if (region.ReadChunkData(f.file, i, offset, out) == Read) bytes += out.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(RegionInflateOnly)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

QByteArray Compressible() {
    std::mt19937 rng(9);
    QByteArray input(65536, 0);
    for (int i = 0; i < input.size(); ++i) input[i] = char("abcdefgh"[rng() % 8] + ((i / 512) % 3));
    return input;
}

void Lz4DecodeOurs(benchmark::State& state) {
    const QByteArray input = Compressible();
    std::vector<uint8_t> block;
    Lz4::CompressBlock(input.constData(), input.size(), block);
    QByteArray out(input.size(), 0);
    for (auto _ : state) {
        if (!Lz4::DecompressBlock(block.data(), int64_t(block.size()), reinterpret_cast<uint8_t*>(out.data()), out.size()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(Lz4DecodeOurs);

void Lz4DecodeReference(benchmark::State& state) {
    const QByteArray input = Compressible();
    std::vector<uint8_t> block;
    Lz4::CompressBlock(input.constData(), input.size(), block);
    QByteArray out(input.size(), 0);
    for (auto _ : state) {
        if (LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), out.data(), int(block.size()), out.size()) !=
            input.size())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(Lz4DecodeReference);

}  // namespace
