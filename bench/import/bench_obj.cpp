// OBJ import speed on a grid of 1,000,000 triangles with positions, texture
// coordinates and normals, against a plain std::from_chars pass over the
// same text (every number read and nothing built: the parse limit).
#include "runtime/natives/import/obj_context.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

const std::string& GridObj()
{
    static const std::string text = [] {
        const int columns = 1001, rows = 501;  // 1000 x 500 quads, 2 triangles each
        std::string out;
        out.reserve(80u << 20);
        char line[128];
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const float x = c * 0.01f, z = r * 0.01f, y = 0.05f * float((c * 7 + r * 13) % 17);
                out.append(line, size_t(std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", x, y, z)));
                out.append(line, size_t(std::snprintf(line, sizeof line, "vt %.5f %.5f\n", c / 1000.0, r / 500.0)));
            }
        out += "vn 0 1 0\n";
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c) {
                const int a = r * columns + c + 1, b = a + 1, d = a + columns, e = d + 1;
                out.append(line, size_t(std::snprintf(line, sizeof line, "f %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, d, d, b, b)));
                out.append(line, size_t(std::snprintf(line, sizeof line, "f %d/%d/1 %d/%d/1 %d/%d/1\n", b, b, d, d, e, e)));
            }
        return out;
    }();
    return text;
}

void ObjImport(benchmark::State& state)
{
    const std::string& text = GridObj();
    for (auto _ : state) {
        CppProject::Import::Scene scene;
        std::string error;
        CppProject::ObjImportReport report;
        const bool ok = CppProject::Import::LoadObjBuffer(text.data(), text.size(), "/nonexistent-bench/grid.obj",
                                                          scene, error, CppProject::ObjImportOptions(), &report);
        if (!ok || report.triangles != 1000000)
            state.SkipWithError("the grid did not import as 1,000,000 triangles");
        benchmark::DoNotOptimize(scene.meshes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["triangles"] = 1000000;
}
BENCHMARK(ObjImport)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every number of the text through std::from_chars, skipping keywords,
// blanks and slashes: no faster reader of this text exists.
void FromCharsLimit(benchmark::State& state)
{
    const std::string& text = GridObj();
    for (auto _ : state) {
        const char* p = text.data();
        const char* end = p + text.size();
        double sum = 0;
        while (p < end) {
            const char c = *p;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
                double value = 0;
                auto result = std::from_chars(p, end, value);
                sum += value;
                p = result.ec == std::errc() ? result.ptr : p + 1;
            } else {
                ++p;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(FromCharsLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
