// glTF reading speed on a GLB of 1,000,000 vertices (positions, normals, UVs,
// joints, weights, 1,000,000 indices): accessor decoding against a plain
// float-to-double loop over the same bytes (the memory-speed limit), and the
// whole load.
#include "runtime/natives/import/gltf.h"
#include "runtime/natives/import/gltf_document.h"
#include "tools/gen_gltf/gltf_writer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

using namespace CppProject::Import;
using CppProject::GltfWriter::Builder;

constexpr int kVertices = 1000000;

struct Fixture {
    std::vector<uint8_t> glb;
    int position = -1, uv = -1, joints = -1, indices = -1;
    std::vector<float> positions;  // the same values the position accessor holds
};

const Fixture& Glb() {
    static const Fixture f = [] {
        Fixture out;
        Builder b;
        std::vector<float> pos(kVertices * 3), nrm(kVertices * 3), uv(kVertices * 2), w(kVertices * 4, 0.25f);
        std::vector<uint16_t> j(kVertices * 4);
        std::vector<uint32_t> idx(kVertices);
        for (int i = 0; i < kVertices; ++i) {
            pos[i * 3] = float(i % 1000);
            pos[i * 3 + 1] = float(i / 1000);
            pos[i * 3 + 2] = float(i % 7) * 0.1f;
            nrm[i * 3 + 1] = 1.0f;
            uv[i * 2] = float(i % 1000) / 1000.0f;
            uv[i * 2 + 1] = float(i / 1000) / 1000.0f;
            for (int k = 0; k < 4; ++k) j[i * 4 + k] = uint16_t((i + k) % 64);
            idx[i] = uint32_t(i);
        }
        out.position = b.AddFloats(pos, "VEC3", 3);
        const int n = b.AddFloats(nrm, "VEC3", 3);
        out.uv = b.AddFloats(uv, "VEC2", 2);
        out.joints = b.AddData(j, 5123, "VEC4", 4);
        const int weights = b.AddFloats(w, "VEC4", 4);
        out.indices = b.AddData(idx, 5125, "SCALAR", 1);
        b.AddNode({{"mesh", b.AddMesh({{"POSITION", out.position}, {"NORMAL", n}, {"TEXCOORD_0", out.uv},
                                       {"JOINTS_0", out.joints}, {"WEIGHTS_0", weights}},
                                      out.indices)}});
        out.glb = b.Glb();
        out.positions = std::move(pos);
        return out;
    }();
    return f;
}

// state.range(0): which accessor (0 positions, 1 UVs, 2 joints as ushort, 3 indices).
void GltfAccessorDecode(benchmark::State& state) {
    const Fixture& f = Glb();
    Scene scene;
    GltfDocument doc;
    doc.scene = &scene;
    if (!OpenGltfBytes(f.glb.data(), f.glb.size(), doc)) {
        state.SkipWithError("the GLB doesn't open");
        return;
    }
    const int which[] = {f.position, f.uv, f.joints, f.indices};
    const int64_t bytes[] = {kVertices * 12, kVertices * 8, kVertices * 8, kVertices * 4};
    const int accessor = which[state.range(0)];
    std::vector<double> values;
    int comps = 0;
    for (auto _ : state) {
        if (!ReadGltfAccessor(doc, accessor, values, comps)) state.SkipWithError("the accessor doesn't read");
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(GltfAccessorDecode)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The limit: the position bytes widened to doubles in a reused list, no checks.
void GltfDecodeLimit(benchmark::State& state) {
    const std::vector<float>& src = Glb().positions;
    std::vector<double> out(src.size());
    for (auto _ : state) {
        for (size_t i = 0; i < src.size(); ++i) out[i] = src[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(src.size() * 4));
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(GltfDecodeLimit)->Unit(benchmark::kMillisecond);

void GltfLoadGlb(benchmark::State& state) {
    const Fixture& f = Glb();
    for (auto _ : state) {
        Scene scene;
        std::string error;
        if (!LoadGltfBytes(f.glb.data(), f.glb.size(), "bench.glb", "", scene, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(scene.meshes.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(f.glb.size()));
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(GltfLoadGlb)->Unit(benchmark::kMillisecond);


// A small GLB as users bring them: one cube and three embedded 512 KB images,
// loaded from its file. The work is almost all moving the image bytes.
void GltfLoadSmallGlbWithImages(benchmark::State& state) {
    static const std::string path = [] {
        Builder b;
        std::vector<float> pos(24 * 3);
        for (int i = 0; i < 24 * 3; ++i) pos[i] = float((i * 7) % 5) - 2.0f;
        std::vector<uint16_t> idx(36);
        for (int i = 0; i < 36; ++i) idx[i] = uint16_t(i % 24);
        const int position = b.AddFloats(pos, "VEC3", 3);
        const int indices = b.AddData(idx, 5123, "SCALAR", 1);
        b.AddNode({{"mesh", b.AddMesh({{"POSITION", position}}, indices)}});
        for (int k = 0; k < 3; ++k) {
            std::vector<uint8_t> image(512 * 1024);
            const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            std::memcpy(image.data(), png, 8);
            for (size_t i = 8; i < image.size(); ++i) image[i] = uint8_t(i * 131 + k);
            const int view = b.AddView(image.data(), image.size());
            b.Append("images", QJsonObject{{"bufferView", view}, {"mimeType", "image/png"}});
            b.Append("textures", QJsonObject{{"source", k}});
        }
        const std::vector<uint8_t> glb = b.Glb();
        const std::string file = QDir::tempPath().toStdString() + "/zb_bench_small_images.glb";
        QFile out(QString::fromStdString(file));
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(glb.data()), qint64(glb.size())) != qint64(glb.size()))
            return std::string();
        return file;
    }();
    if (path.empty()) {
        state.SkipWithError("the GLB can't be written");
        return;
    }
    for (auto _ : state) {
        Scene scene;
        std::string error;
        if (!LoadGltf(path, scene, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(scene.textures.data());
    }
}
BENCHMARK(GltfLoadSmallGlbWithImages)->Unit(benchmark::kMicrosecond);

}  // namespace
