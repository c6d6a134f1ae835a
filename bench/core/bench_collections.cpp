// The ordered Map against the StringHashMap at 100,000 string keys:
// inserting every key into a new map, and finding every key in a full one.
#include "runtime/core/map.h"
#include "runtime/core/map_hash.h"
#include "runtime/core/string_table.h"

#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace CppProject;

namespace {

constexpr int kKeys = 100000;

void EnsureMainTable() {
    if (StringType::Table::Main()) return;
    StringType::Table::AddThread(QThread::currentThread());
    StringType::InternLiteral("");
}

// The keys, interned once and held for the whole run, in a scrambled order
// so that interning order (the ordered map's order) differs from insertion.
const std::vector<VarType>& Keys() {
    static const std::vector<VarType> keys = [] {
        EnsureMainTable();
        std::vector<VarType> k;
        k.reserve(kKeys);
        for (int i = 0; i < kKeys; ++i) k.emplace_back(StringType::FromQString(QStringLiteral("key_%1").arg(i)));
        std::vector<VarType> scrambled;
        scrambled.reserve(kKeys);
        for (int i = 0; i < kKeys; ++i) scrambled.push_back(k[size_t((uint64_t(i) * 7919u) % kKeys)]);
        return scrambled;
    }();
    return keys;
}

template <class M>
void BM_Insert(benchmark::State& state) {
    const std::vector<VarType>& keys = Keys();
    const VarType value(1.0);
    for (auto _ : state) {
        auto map = std::make_unique<M>();
        for (const VarType& k : keys) map->GetEntryRef(k).value = value;
        benchmark::DoNotOptimize(map->Size());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

template <class M>
void BM_Find(benchmark::State& state) {
    const std::vector<VarType>& keys = Keys();
    M map;
    for (size_t i = 0; i < keys.size(); ++i) map.GetEntryRef(keys[i]).value = VarType(double(i));
    double sum = 0;
    for (auto _ : state) {
        for (const VarType& k : keys) sum += map.Find(k).real;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kKeys);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Insert, Map)->Name("Collections/OrderedMap/Insert100k")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Insert, StringHashMap)->Name("Collections/StringHashMap/Insert100k")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Find, Map)->Name("Collections/OrderedMap/Find100k")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Find, StringHashMap)->Name("Collections/StringHashMap/Find100k")->Unit(benchmark::kMillisecond);
