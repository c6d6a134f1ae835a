// Clean runs of the build-time generators into fresh folders: the sprite
// generator (every frame, every 4x sheet and the resource list) with the
// bytes and files it hands to the resource bundle, and the sound synthesis.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const char* name) {
    const fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    return dir;
}

void Run(benchmark::State& state, const std::string& command) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

void BM_SpriteGeneratorCleanRun(benchmark::State& state) {
    const fs::path out = FreshFolder("zb_bench_sprites");
    const std::string command = std::string(ZB_PYTHON) + " -B " ZB_SOURCE_DIR "/tools/sprites/gen_sprites.py --table " +
                                ZB_SOURCE_DIR "/project/tables/asset_table.txt --jobs 4 --out " + out.string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        Run(state, command);
    }
    std::uintmax_t bytes = 0, files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_regular_file() && entry.path().extension() == ".png") bytes += entry.file_size(), ++files;
    state.counters["bundle_bytes"] = double(bytes);
    state.counters["pictures"] = double(files);
    fs::remove_all(out);
}
BENCHMARK(BM_SpriteGeneratorCleanRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SoundSynthesis(benchmark::State& state) {
    const fs::path out = FreshFolder("zb_bench_sounds");
    const std::string command =
        std::string(ZB_PYTHON) + " -B " ZB_SOURCE_DIR "/tools/sprites/gen_sounds.py --out " + out.string();
    for (auto _ : state) Run(state, command);
    fs::remove_all(out);
}
BENCHMARK(BM_SoundSynthesis)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
