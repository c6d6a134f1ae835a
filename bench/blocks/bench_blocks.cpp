// Meshing a 256 x 256 x 64 region of mixed synthetic blocks (air, stone,
// glass, leaves, slabs, a rotated element) with the render model writer, on
// 1 and 8 workers; the quad writer packs 36-byte vertices into each worker's
// own array. The baseline writes the same number of quads' vertex data alone.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QThread>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace CppProject {
namespace {

using namespace Testing;

constexpr int SizeX = 256, SizeY = 256, SizeZ = 64;

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

// One worker's vertex array: 4 vertices of 36 bytes per quad.
std::vector<std::vector<uint8_t>> vertexData(32);

void PackQuad(int worker, const double corners[12], const double uv[8], int64_t colour) {
    std::vector<uint8_t>& out = vertexData[worker];
    const size_t at = out.size();
    out.resize(at + 4 * 36);
    uint8_t* v = out.data() + at;
    for (int k = 0; k < 4; ++k, v += 36) {
        const float p[3] = {float(corners[3 * k]), float(corners[3 * k + 1]), float(corners[3 * k + 2])};
        const float t[2] = {float(uv[2 * k]), float(uv[2 * k + 1])};
        const uint32_t words[4] = {0x7F7F7Fu, uint32_t(colour), 0u, 0x7F7F7Fu};
        std::memcpy(v, p, 12);
        std::memcpy(v + 12, &words[0], 4);
        std::memcpy(v + 16, &words[1], 4);
        std::memcpy(v + 20, t, 8);
        std::memcpy(v + 28, &words[2], 8);
    }
}

void WriteQuad(obj_builder_thread& t, const double corners[12], const double uv[8], const VarType&) {
    PackQuad(int(t.thread_index), corners, uv, t.block_color);
}

// The literal pool the scripts' texts come from, ready before anything else.
struct LiteralPool {
    LiteralPool() {
        if (StringType::Table::Main()) return;
        StringType::Table::AddThread(QThread::currentThread());
        InternLiteralTable();
    }
};

// The asset set, the models and the region, made once.
struct Region {
    LiteralPool pool;
    SyntheticTree tree;
    AssetsState state;
    std::vector<obj_block_render_model*> models;  // index 0: air
    std::vector<uint8_t> blocks;                  // model index per position

    Region() {
        block_files_dir = StringType::FromQString(tree.root.path() + "/set/");
        block_model_file_cache = ds_map_create();
        const char* destroy = "block_load_model_file_event_destroy";
        ObjectEvents::Bind(QLatin1String(destroy), ScriptNamed(destroy, "bench").callable);
        ObjectEvents::Bind(QStringLiteral("builder_thread_event_create"), ScriptCallable{&NoEvent, nullptr});
        auto* set = new obj_minecraft_assets();
        minecraft_assets = set->id;
        auto list = [](std::initializer_list<const char*> names) {
            const int64_t l = ds_list_create();
            for (const char* n : names) DsFindList(VarType(l))->Append(VarType(n));
            return l;
        };
        set->block_texture_list = VarType(list({"block/stone", "block/leaves", "block/glass nocull"}));
        set->block_texture_ani_list = VarType(list({"block/water_still"}));
        set->block_texture_color_map = VarType(ds_map_create());
        auto* res = new obj_resource();
        const int64_t depths = ds_list_create();
        for (int d : {0, 1, 2}) DsFindList(VarType(depths))->Append(VarType(int64_t(d)));
        res->block_sheet_depth_list = depths;
        minecraft_resource = res->id;
        ArrType size;
        size.Push(VarType(int64_t(2)));
        size.Push(VarType(int64_t(2)));
        block_sheet_size = VarType(size);
        block_texture_slot_maps_update();

        auto* builder = new obj_builder();
        scenery_builder = builder->id;
        ArrType grid;
        for (int64_t i = 0; i < 3; ++i) {
            ArrType row;
            for (int64_t j = 0; j < 13; ++j) row.Push(VarType(100 * i + j));
            grid.Push(VarType(row));
        }
        builder->vbuffer_current = grid;

        const char* faces = R"({"east": {"texture": "#t"}, "west": {"texture": "#t"}, "south": {"texture": "#t"},
                                "north": {"texture": "#t"}, "up": {"texture": "#t"}, "down": {"texture": "#t"}})";
        const struct {
            const char* texture;
            const char* elements;
        } kinds[] = {
            {"block/stone", R"([{"from": [0, 0, 0], "to": [16, 16, 16], "faces": %2}])"},
            {"block/glass", R"([{"from": [0, 0, 0], "to": [16, 16, 16], "faces": %2}])"},
            {"block/leaves", R"([{"from": [0, 0, 0], "to": [16, 16, 16], "faces": %2}])"},
            {"block/stone", R"([{"from": [0, 0, 0], "to": [16, 8, 16], "faces": %2}])"},
            {"block/leaves", R"([{"from": [0, 0, 8], "to": [16, 16, 8], "rotation": {"axis": "y", "angle": 45},
                                  "faces": %2}])"},
        };
        models.push_back(nullptr);
        int n = 0;
        for (const auto& k : kinds) {
            const QString path = tree.root.path() + QString("/set/m%1.json").arg(n++);
            SyntheticTree::Write(path, QString(R"({"textures": {"t": "%1"}, "elements": )" + QString(k.elements) + "}")
                                           .arg(k.texture, faces)
                                           .toUtf8());
            const int64_t file = block_load_model_file(StringType::FromQString(path), -4, 0);
            models.push_back(McKit::InstanceOf<obj_block_render_model>(VarType(
                block_load_render_model(ScriptScope(), VarType(file), VecType(0, 0, 0), VarType(false), false,
                                        VarType(int64_t(1)), -4))));
        }
        // Terrain-like: solid below a wavy surface, air above, a mix of kinds.
        blocks.resize(size_t(SizeX) * SizeY * SizeZ);
        uint32_t seed = 12345;
        for (int z = 0; z < SizeZ; ++z)
            for (int y = 0; y < SizeY; ++y)
                for (int x = 0; x < SizeX; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const int surface = 24 + int(8 * std::sin(x * 0.05) * std::cos(y * 0.07));
                    uint8_t kind = 0;
                    if (z < surface) kind = 1;
                    else if (z < surface + 6) kind = uint8_t((seed >> 24) % 6);
                    blocks[At(x, y, z)] = kind;
                }
    }
    static size_t At(int x, int y, int z) { return (size_t(z) * SizeY + y) * SizeX + x; }
    obj_block_render_model* ModelAt(int x, int y, int z) const {
        if (x < 0 || y < 0 || z < 0 || x >= SizeX || y >= SizeY || z >= SizeZ) return nullptr;
        return models[blocks[At(x, y, z)]];
    }
};

Region& TheRegion() {
    static Region region;
    return region;
}

// The neighbour summary of a model's facing side, as the builder copies it.
void Neighbour(obj_builder_thread& t, int d, const obj_block_render_model* n) {
    const int side = d ^ 1;
    int64_t* depth[] = {&t.neighbour_depth_xp, &t.neighbour_depth_xn, &t.neighbour_depth_yp,
                        &t.neighbour_depth_yn, &t.neighbour_depth_zp, &t.neighbour_depth_zn};
    bool* full[] = {&t.neighbour_full_xp, &t.neighbour_full_xn, &t.neighbour_full_yp,
                    &t.neighbour_full_yn, &t.neighbour_full_zp, &t.neighbour_full_zn};
    VarType* from[] = {&t.neighbour_model_xp, &t.neighbour_model_xn, &t.neighbour_model_yp,
                       &t.neighbour_model_yn, &t.neighbour_model_zp, &t.neighbour_model_zn};
    VarType* to[] = {&t.neighbour_face_xp, &t.neighbour_face_xn, &t.neighbour_face_yp,
                     &t.neighbour_face_yn, &t.neighbour_face_zp, &t.neighbour_face_zn};
    *depth[d] = n ? n->face_side_slot.Get(side).ToInt() : -4;
    *full[d] = n && n->face_full.Get(side).ToBool();
    *from[d] = n ? n->face_cover_start.Get(side) : VarType(int64_t(-4));
    *to[d] = n ? n->face_cover_end.Get(side) : VarType(int64_t(-4));
}

void MeshLayers(const Region& r, obj_builder_thread* t, int first, int step) {
    const ScriptScope scope(t, NoInstance);
    static const int offsets[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int z = first; z < SizeZ; z += step)
        for (int y = 0; y < SizeY; ++y)
            for (int x = 0; x < SizeX; ++x) {
                const obj_block_render_model* m = r.ModelAt(x, y, z);
                if (!m) continue;
                t->block_pos_a = 16 * x;
                t->block_pos_b = 16 * y;
                t->block_pos_c = 16 * z;
                t->block_current = VarType(int64_t(-4));
                t->block_emissive = VarType(int64_t(-4));
                for (int d = 0; d < 6; ++d)
                    Neighbour(*t, d, r.ModelAt(x + offsets[d][0], y + offsets[d][1], z + offsets[d][2]));
                block_render_model_generate(scope, m->id);
            }
}

void BM_MeshRegion(benchmark::State& state) {
    Region& r = TheRegion();
    const int workers = int(state.range(0));
    BlockQuadWriter() = &WriteQuad;
    std::vector<obj_builder_thread*> threads;
    for (int w = 0; w < workers; ++w) {
        threads.push_back(new obj_builder_thread());
        threads.back()->thread_index = w;
    }
    size_t quads = 0;
    for (auto _ : state) {
        for (auto& v : vertexData) v.clear();
        std::vector<std::thread> running;
        for (int w = 0; w < workers; ++w) running.emplace_back(MeshLayers, std::cref(r), threads[w], w, workers);
        for (std::thread& th : running) th.join();
        quads = 0;
        for (const auto& v : vertexData) quads += v.size() / (4 * 36);
    }
    state.counters["quads"] = double(quads);
    state.counters["quads_per_s_per_thread"] =
        benchmark::Counter(double(quads) / workers, benchmark::Counter::kIsIterationInvariantRate);
    for (obj_builder_thread* t : threads) Object::Destroy(t);
}
BENCHMARK(BM_MeshRegion)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The same number of quads' vertex data written without meshing.
void BM_VertexDataAlone(benchmark::State& state) {
    Region& r = TheRegion();
    BlockQuadWriter() = &WriteQuad;
    auto* t = new obj_builder_thread();
    for (auto& v : vertexData) v.clear();
    MeshLayers(r, t, 0, 1);
    const size_t quads = vertexData[0].size() / (4 * 36);
    Object::Destroy(t);
    const double corners[12] = {0, 0, 16, 16, 0, 16, 16, 16, 16, 0, 16, 16};
    const double uv[8] = {0, 0, 0.5, 0, 0.5, 0.5, 0, 0.5};
    for (auto _ : state) {
        vertexData[0].clear();
        for (size_t q = 0; q < quads; ++q) PackQuad(0, corners, uv, -1);
        benchmark::DoNotOptimize(vertexData[0].data());
    }
    state.counters["quads"] = double(quads);
    state.counters["quads_per_s"] = benchmark::Counter(double(quads), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VertexDataAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace CppProject
