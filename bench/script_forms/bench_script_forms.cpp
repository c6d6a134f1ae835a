// The loops scripts run most, in three forms side by side: as scripts write
// them (VarType values, indexed and added through the value operators), as
// plain C++ over doubles, and in Lua 5.4 as a reference interpreter. Also the
// map walks that delete, texts built piece by piece and keys built from a
// text and a number, with their allocations counted.
#include "runtime/core/arr_type.h"
#include "runtime/core/map.h"
#include "runtime/core/map_hash.h"
#include "runtime/core/string_table.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QThread>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<int64_t> allocations{0};
}  // namespace

// Every heap block of the process is counted, Qt's texts included (they come
// from malloc, not from operator new): the C library's allocator is called
// through these.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}

namespace {

using namespace CppProject;

constexpr int kCount = 1024;

void EnsureMainTable() {
    if (StringType::Table::Main()) return;
    StringType::Table::AddThread(QThread::currentThread());
    StringType::InternLiteral("");
}

void CountAllocations(benchmark::State& state, int64_t before) {
    state.counters["allocs_per_iter"] = benchmark::Counter(double(allocations.load() - before) / double(state.iterations()));
}

// A Lua state with the loop's source compiled; each run calls it once.
class LuaLoop {
  public:
    explicit LuaLoop(const char* source) : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        if (luaL_dostring(L_, source) != LUA_OK) std::abort();
        lua_getglobal(L_, "run");
        ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    }
    ~LuaLoop() { lua_close(L_); }
    void Run() {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
        if (lua_pcall(L_, 0, 0, 0) != LUA_OK) std::abort();
    }

  private:
    lua_State* L_;
    int ref_;
};

VarType RealArray(int n, double fill) {
    ArrType arr;
    for (int i = 0; i < n; ++i) arr.Push(VarType(fill + i));
    return VarType(std::move(arr));
}

// ---- a[i] = b[i] + c[i] -----------------------------------------------------

void ArrayAdd_Plain(benchmark::State& state) {
    std::vector<double> a(kCount), b(kCount, 1.25), c(kCount, 2.5);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) a[i] = b[i] + c[i];
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ArrayAdd_Plain);

void ArrayAdd_Script(benchmark::State& state) {
    VarType a = RealArray(kCount, 0), b = RealArray(kCount, 1.25), c = RealArray(kCount, 2.5);
    const int64_t before = allocations.load();
    for (auto _ : state) {
        for (int64_t i = 0; i < kCount; ++i) a[i] = b[i] + c[i];
        benchmark::DoNotOptimize(a);
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ArrayAdd_Script);

// The loop idiom of the runtime headers: the arrays looked up once.
void ArrayAdd_ScriptView(benchmark::State& state) {
    VarType a = RealArray(kCount, 0), b = RealArray(kCount, 1.25), c = RealArray(kCount, 2.5);
    const int64_t before = allocations.load();
    for (auto _ : state) {
        ArrView av(a), bv(b), cv(c);
        for (int64_t i = 0; i < kCount; ++i) av[i] = bv[i] + cv[i];
        benchmark::DoNotOptimize(a);
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ArrayAdd_ScriptView);

// The plain loop kept scalar: one addition per element, as a value loop does.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void ArrayAdd_PlainScalar(benchmark::State& state) {
    std::vector<double> a(kCount), b(kCount, 1.25), c(kCount, 2.5);
    for (auto _ : state) {
#if defined(__clang__)
#pragma clang loop vectorize(disable)
#endif
        for (int i = 0; i < kCount; ++i) a[i] = b[i] + c[i];
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ArrayAdd_PlainScalar);

void ArrayAdd_Lua(benchmark::State& state) {
    LuaLoop loop(R"(
        local n = 1024
        local a, b, c = {}, {}, {}
        for i = 1, n do a[i] = 0.0; b[i] = 1.25 + i; c[i] = 2.5 + i end
        function run() for i = 1, n do a[i] = b[i] + c[i] end end)");
    for (auto _ : state) loop.Run();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ArrayAdd_Lua);

// ---- s = s + step * i --------------------------------------------------------

void RunningSum_Plain(benchmark::State& state) {
    for (auto _ : state) {
        double sum = 0, step = 0.5;
        benchmark::DoNotOptimize(step);
        for (int i = 0; i < kCount; ++i) sum = sum + step * double(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(RunningSum_Plain);

void RunningSum_Script(benchmark::State& state) {
    for (auto _ : state) {
        VarType sum(0.0), step(0.5);
        benchmark::DoNotOptimize(step);
        for (int64_t i = 0; i < kCount; ++i) sum = sum + step * VarType(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(RunningSum_Script);

void RunningSum_Lua(benchmark::State& state) {
    LuaLoop loop(R"(
        function run() local s, step = 0.0, 0.5; for i = 0, 1023 do s = s + step * i end; return s end)");
    for (auto _ : state) loop.Run();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(RunningSum_Lua);

// ---- draining a map: take the first key, delete it ------------------------

template <class M>
void Drain(benchmark::State& state) {
    EnsureMainTable();
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        M m;
        for (int64_t k = 0; k < n; ++k) m.GetEntryRef(VarType(k)).value = VarType(double(k));
        state.ResumeTiming();
        for (VarType k = m.FindFirst(); k.type != VarType::TUndefined; k = m.FindFirst()) m.Delete(k);
        benchmark::DoNotOptimize(m.Size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
void MapDrain_Ordered(benchmark::State& state) { Drain<Map>(state); }
void MapDrain_IntHash(benchmark::State& state) { Drain<IntHashMap>(state); }
BENCHMARK(MapDrain_Ordered)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapDrain_IntHash)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMicrosecond);

void MapDrain_Lua(benchmark::State& state) {
    const std::string source = "local n = " + std::to_string(state.range(0)) + R"(
        function run()
            local m = {}
            for k = 0, n - 1 do m[k] = k end
            local k = next(m)
            while k ~= nil do m[k] = nil; k = next(m) end
        end)";
    LuaLoop loop(source.c_str());
    for (auto _ : state) loop.Run();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MapDrain_Lua)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// ---- a text built one character at a time ----------------------------------

void AppendChars_Script(benchmark::State& state) {
    EnsureMainTable();
    const int n = int(state.range(0));
    const StringType piece = StringType::FromCStr("x");
    int64_t peakDead = 0;
    for (auto _ : state) {
        StringType s;
        for (int i = 0; i < n; ++i) {
            s = s + piece;
            if ((i & 1023) == 0) peakDead = std::max(peakDead, StringType::Table::Main()->DeadBytes());
        }
        benchmark::DoNotOptimize(s);
        StringType::Table::Collect(StringType::Table::Main());
    }
    state.counters["peak_dead_MB"] = double(peakDead) / (1 << 20);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AppendChars_Script)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

void AppendChars_Lua(benchmark::State& state) {
    const std::string source = "local n = " + std::to_string(state.range(0)) + R"(
        function run() local s = ""; for i = 1, n do s = s .. "x" end; return s end)";
    LuaLoop loop(source.c_str());
    for (auto _ : state) loop.Run();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AppendChars_Lua)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- "key" + number, the key already interned ------------------------------

void KeyPlusNumber_Script(benchmark::State& state) {
    EnsureMainTable();
    const StringType key = StringType::FromCStr("key");
    std::vector<StringType> keep;
    for (int i = 0; i < 100; ++i) keep.push_back(StringType::AddVar(key, VarType(int64_t(i))));
    const int64_t before = allocations.load();
    int64_t i = 0;
    for (auto _ : state) {
        StringType k = StringType::AddVar(key, VarType(i++ % 100));
        benchmark::DoNotOptimize(k);
    }
    CountAllocations(state, before);
}
BENCHMARK(KeyPlusNumber_Script);

void KeyPlusNumber_Lua(benchmark::State& state) {
    LuaLoop loop(R"(
        local t = {}
        for i = 0, 99 do t["key" .. i] = i end
        local i = 0
        function run() local k = "key" .. (i % 100); i = i + 1; return t[k] end)");
    for (auto _ : state) loop.Run();
}
BENCHMARK(KeyPlusNumber_Lua);

}  // namespace
