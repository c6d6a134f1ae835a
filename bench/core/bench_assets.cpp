// Asset lookups by id against a hash map, and a script call by index through
// its callable against a direct call through a function pointer (with the
// number of allocations per call).
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"

#include <benchmark/benchmark.h>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

// Counts every allocation of the process (operator new ends here too).
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
static std::atomic<int64_t> allocationCount{0};
extern "C" void* malloc(size_t n) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}

using namespace CppProject;

namespace {

constexpr int64_t kAssets = 100000;

struct BenchAsset : Asset {
    BenchAsset() : Asset(AssetKind::Buffer, 0) {}
};

struct Registry {
    std::vector<std::unique_ptr<BenchAsset>> assets;
    std::unordered_map<int64_t, Asset*> byId;
    std::vector<int64_t> probes;  // ids in random order

    Registry() {
        assets.reserve(kAssets);
        for (int64_t i = 0; i < kAssets; ++i) {
            assets.push_back(std::make_unique<BenchAsset>());
            byId.emplace(assets.back()->id, assets.back().get());
        }
        std::mt19937_64 random(7);
        probes.resize(4096);
        for (int64_t& id : probes) id = assets[random() % kAssets]->id;
    }
};

Registry& Assets() {
    static Registry registry;
    return registry;
}

void BM_AssetFindFastPath(benchmark::State& state) {
    Registry& r = Assets();
    const uint32_t key = AssetKey(AssetKind::Buffer);
    size_t i = 0;
    for (auto _ : state) {
        Asset* a = Asset::Find(r.probes[i], key);
        benchmark::DoNotOptimize(a);
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_AssetFindFastPath);

void BM_UnorderedMapFind(benchmark::State& state) {
    Registry& r = Assets();
    size_t i = 0;
    for (auto _ : state) {
        auto it = r.byId.find(r.probes[i]);
        Asset* a = it == r.byId.end() ? nullptr : it->second;
        benchmark::DoNotOptimize(a);
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_UnorderedMapFind);

double three_scalars(double a, int64_t b, bool c) { return c ? a + double(b) : a - double(b); }

// A script row like the table's: index 5900, bound to three_scalars.
Script& ScalarScript() {
    static Script script(QStringLiteral("bench_three_scalars"), 5900,
                         MakeScriptCallable<&three_scalars>("bench_three_scalars"));
    return script;
}

void BM_ScriptCallByIndex(benchmark::State& state) {
    ScalarScript();
    VarType values[3] = {VarType(1.5), VarType(int64_t(2)), VarType(true)};
    const VarArgs args(values, values + 3);
    const int64_t before = allocationCount.load();
    for (auto _ : state) {
        auto* script = static_cast<Script*>(Asset::Find(5900, AssetKey(AssetKind::Script)));
        VarType result = script->callable(-4, -4, args);
        benchmark::DoNotOptimize(result.real);
    }
    state.counters["allocations_per_call"] =
        benchmark::Counter(double(allocationCount.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_ScriptCallByIndex);

void BM_DirectCallThroughPointer(benchmark::State& state) {
    double (*volatile function)(double, int64_t, bool) = &three_scalars;
    double a = 1.5;
    int64_t b = 2;
    bool c = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(c);
        double r = function(a, b, c);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DirectCallThroughPointer);

// The two halves of a call by index.
void BM_ScriptCallableOnly(benchmark::State& state) {
    Script& s = ScalarScript();
    VarType values[3] = {VarType(1.5), VarType(int64_t(2)), VarType(true)};
    const VarArgs args(values, values + 3);
    for (auto _ : state) {
        VarType result = s.callable(-4, -4, args);
        benchmark::DoNotOptimize(result.real);
    }
}
BENCHMARK(BM_ScriptCallableOnly);
void BM_FindByIndex(benchmark::State& state) {
    ScalarScript();
    for (auto _ : state) {
        auto* script = Asset::Find(5900, AssetKey(AssetKind::Script));
        benchmark::DoNotOptimize(script);
    }
}
BENCHMARK(BM_FindByIndex);

}  // namespace
