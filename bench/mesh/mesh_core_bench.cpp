// Costs of the mesh core on a million-face mesh: the compaction and adjacency
// rebuild every edit pays, projection for picking, MeshText both ways and an
// undo push.
#include "runtime/natives/mesh/edit_mesh.h"

#include <benchmark/benchmark.h>

using namespace CppProject;

namespace {

// 1000 x 1000 quads: 1,002,001 vertices, 2,002,000 edges, 1,000,000 faces.
const EditMesh& MillionFaces() {
    static const EditMesh mesh = [] {
        EditMesh m;
        m.AddPrimitive("grid", {1000, 1000, 10}, MeshMatrixIdentity());
        return m;
    }();
    return mesh;
}

// Perspective looking down at the grid from above.
MeshMatrix TopView() {
    MeshMatrix m{};
    m[0] = 1;
    m[9] = 1;   // world z -> screen y
    m[6] = -1;  // depth from height
    m[7] = -1;  // w = 8 - y
    m[15] = 8;
    return m;
}

void BM_CompactAndRebuild(benchmark::State& state) {
    EditMesh m = MillionFaces();
    for (auto _ : state) {
        m.Compact();
        m.RebuildTopology();
        benchmark::DoNotOptimize(m.edge_faces.items.data());
    }
    state.counters["faces"] = double(m.faces.size());
}
BENCHMARK(BM_CompactAndRebuild)->Unit(benchmark::kMillisecond);

void BM_RebuildTopology(benchmark::State& state) {
    EditMesh m = MillionFaces();
    for (auto _ : state) {
        m.topology_valid = 0;
        m.RebuildTopology();
        benchmark::DoNotOptimize(m.edge_faces.items.data());
    }
}
BENCHMARK(BM_RebuildTopology)->Unit(benchmark::kMillisecond);

void BM_ProjectAndPick(benchmark::State& state) {
    EditMesh m = MillionFaces();
    const bool occlude = state.range(0) != 0;
    m.RebuildTopology();
    for (auto _ : state) {
        const int32_t visible = m.Project(TopView(), 1920, 1080, occlude);
        int32_t kind, index;
        double d;
        m.Pick(960, 540, 0, 10, kind, index, d);
        benchmark::DoNotOptimize(visible + index);
    }
}
BENCHMARK(BM_ProjectAndPick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TextWrite(benchmark::State& state) {
    const EditMesh& m = MillionFaces();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string t = m.WriteText();
        bytes = t.size();
        benchmark::DoNotOptimize(t.data());
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_TextWrite)->Unit(benchmark::kMillisecond);

void BM_TextRead(benchmark::State& state) {
    const std::string t = MillionFaces().WriteText();
    EditMesh m;
    for (auto _ : state) {
        const bool ok = m.ReadText(t);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_TextRead)->Unit(benchmark::kMillisecond);

void BM_UndoPush(benchmark::State& state) {
    EditMesh m = MillionFaces();
    for (auto _ : state) m.UndoPush();
    state.counters["snapshots"] = double(m.undo_stack.size());
}
BENCHMARK(BM_UndoPush)->Unit(benchmark::kMillisecond);

}  // namespace
