// FBX export of a scene with one mesh of 1,000,000 vertices (a 1000 x 1000
// grid with normals and UVs, about two million triangles), binary and ASCII.
#include "runtime/natives/export/fbx_export.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace CppProject {
namespace {

const Import::Scene& GridScene() {
    static const Import::Scene scene = [] {
        constexpr int n = 1000;
        Import::Scene s;
        Import::SceneNode node;
        node.name = "grid";
        node.mesh = 0;
        s.nodes.push_back(node);
        Import::SceneMesh mesh;
        mesh.name = "grid";
        mesh.positions.reserve(3 * n * n);
        mesh.normals.reserve(3 * n * n);
        mesh.uvs.reserve(2 * n * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float h = 0.01f * static_cast<float>((x * 7 + y * 13) % 17);
                mesh.positions.insert(mesh.positions.end(), {x * 0.1f, h, y * 0.1f});
                mesh.normals.insert(mesh.normals.end(), {0.0f, 1.0f, 0.0f});
                mesh.uvs.insert(mesh.uvs.end(), {x / float(n - 1), y / float(n - 1)});
            }
        mesh.indices.reserve(6 * (n - 1) * (n - 1));
        for (uint32_t y = 0; y + 1 < n; ++y)
            for (uint32_t x = 0; x + 1 < n; ++x) {
                const uint32_t a = y * n + x, b = a + 1, c = a + n, d = c + 1;
                mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
            }
        s.meshes.push_back(std::move(mesh));
        return s;
    }();
    return scene;
}

void ExportGrid(benchmark::State& state, bool binary) {
    const Import::Scene& scene = GridScene();
    const auto path = std::filesystem::temp_directory_path() /
                      ("bench_export_" + std::to_string(::getpid()) + (binary ? ".fbx" : "_ascii.fbx"));
    FbxWriteOptions options;
    options.binary = binary;
    std::string message;
    for (auto _ : state) {
        if (!WriteFbxFile(path.string(), scene, message, options)) throw std::runtime_error(message);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["vertices"] = static_cast<double>(scene.meshes[0].vertexCount());
    std::filesystem::remove(path);
}

void BM_FbxExportBinary1MVertices(benchmark::State& state) { ExportGrid(state, true); }
void BM_FbxExportAscii1MVertices(benchmark::State& state) { ExportGrid(state, false); }

BENCHMARK(BM_FbxExportBinary1MVertices)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FbxExportAscii1MVertices)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace CppProject
