// FBX import of a 1,000,000-vertex mesh written by the exporter, binary and ASCII.
#include "runtime/natives/export/fbx_export.h"
#include "runtime/natives/export/fbx_import.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace CppProject;
namespace fs = std::filesystem;

// A 1000 x 1000 grid with normals and texture coordinates: one million vertices.
const std::string& GridFile(bool binary) {
    static std::string paths[2];
    std::string& path = paths[binary ? 1 : 0];
    if (!path.empty()) return path;
    Import::Scene scene;
    scene.nodes.resize(1);
    scene.nodes[0].name = "Grid";
    scene.nodes[0].mesh = 0;
    Import::SceneMesh mesh;
    mesh.name = "Grid";
    const int side = 1000;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            mesh.positions.insert(mesh.positions.end(), {float(x) * 0.01f, 0.0f, float(y) * 0.01f});
            mesh.normals.insert(mesh.normals.end(), {0.0f, 1.0f, 0.0f});
            mesh.uvs.insert(mesh.uvs.end(), {float(x) / side, float(y) / side});
        }
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            uint32_t a = uint32_t(y * side + x), b = a + 1, c = a + side, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    mesh.parts().push_back({-1, 0, uint32_t(mesh.indices.size())});
    scene.meshes.push_back(std::move(mesh));
    fs::path dir = fs::temp_directory_path() / ("bench_fbx_import_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = (dir / (binary ? "grid_binary.fbx" : "grid_ascii.fbx")).string();
    FbxWriteOptions options;
    options.binary = binary;
    std::string message;
    if (!WriteFbxFile(path, scene, message, options)) path.clear();
    return path;
}

void ImportGrid(benchmark::State& state, bool binary) {
    const std::string& path = GridFile(binary);
    if (path.empty()) {
        state.SkipWithError("the grid file can't be written");
        return;
    }
    std::error_code ec;
    state.counters["file_MB"] = double(fs::file_size(path, ec)) / 1e6;
    for (auto _ : state) {
        Import::Scene scene;
        std::string error;
        if (!Import::LoadFbx(path, scene, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (scene.meshes.empty() || scene.meshes[0].vertexCount() != 1000000u) {
            state.SkipWithError("the grid did not come back with a million vertices");
            return;
        }
        benchmark::DoNotOptimize(scene.meshes[0].indices.data());
    }
}

void BM_FbxImportBinary1M(benchmark::State& state) { ImportGrid(state, true); }
void BM_FbxImportAscii1M(benchmark::State& state) { ImportGrid(state, false); }

BENCHMARK(BM_FbxImportBinary1M)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FbxImportAscii1M)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
