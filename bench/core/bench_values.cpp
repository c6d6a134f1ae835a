// Speed of the value model: number arithmetic through VarType against plain
// doubles (which must not allocate), and pushing onto a script array against
// std::vector<double>.
#include "runtime/core/var_type.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Counts every operator new of the process, so a benchmark can show that a
// loop allocates nothing.
std::atomic<int64_t> allocations{0};

}  // namespace

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using CppProject::ArrType;
using CppProject::VarType;

// Element counts of the arithmetic loops: 256 keeps all three arrays of values
// (32 bytes each) in the first-level cache, as the doubles always are; at 1024
// the value arrays (96 KiB) spill to the second level while the doubles
// (24 KiB) do not, so that figure also measures the value layout's size.
constexpr int kCount = 1024;

// Keeps a baseline loop scalar, one operation per element as a value operation is.
#if defined(__GNUC__) && !defined(__clang__)
#define ZB_SCALAR_LOOP __attribute__((optimize("no-tree-vectorize")))
#elif defined(__clang__)
#define ZB_SCALAR_LOOP
#define ZB_SCALAR_PRAGMA _Pragma("clang loop vectorize(disable)")
#endif
#ifndef ZB_SCALAR_PRAGMA
#define ZB_SCALAR_PRAGMA
#endif

// The arrays of one loop, each in a block of its own at a fixed place: the
// output starts 512 bytes (modulo 4 KiB) below the inputs. A store then never
// shares the low twelve address bits with a load still ahead of it, which the
// processor would take for a dependence and stall on. Left to the allocator,
// the placement changes from run to run and so would the timings of either loop.
template <class T>
class Placed {
  public:
    Placed(int n, size_t offset, const T& fill)
        : block_(static_cast<char*>(std::aligned_alloc(4096, (size_t(n) * sizeof(T) + offset + 4095) & ~size_t(4095)))),
          items_(reinterpret_cast<T*>(block_ + offset)), count_(n) {
        if (!block_) throw std::bad_alloc();
        for (int i = 0; i < n; ++i) new (&items_[i]) T(fill);
    }
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;
    ~Placed() {
        for (int i = 0; i < count_; ++i) items_[i].~T();
        std::free(block_);
    }
    T* data() { return items_; }

  private:
    char* block_;
    T* items_;
    int count_;
};
constexpr size_t kInputOffset = 512;
constexpr size_t kOutputOffset = 0;

void ReportAllocations(benchmark::State& state, int64_t before) {
    state.counters["allocs_per_iter"] =
        benchmark::Counter(double(allocations.load() - before) / double(state.iterations()));
}

void RealPlusReal_Double(benchmark::State& state) {
    const int n = int(state.range(0));
    Placed<double> a(n, kInputOffset, 1.25), b(n, kInputOffset, 2.5), out(n, kOutputOffset, 0.0);
    const double *x = a.data(), *y = b.data();
    double* z = out.data();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) z[i] = x[i] + y[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(RealPlusReal_Double)->Arg(256)->Arg(1024);

void RealPlusReal_VarType(benchmark::State& state) {
    const int n = int(state.range(0));
    Placed<VarType> a(n, kInputOffset, VarType(1.25)), b(n, kInputOffset, VarType(2.5)),
        out(n, kOutputOffset, VarType());
    const VarType *x = a.data(), *y = b.data();
    VarType* z = out.data();
    const int64_t before = allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) z[i] = x[i] + y[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(RealPlusReal_VarType)->Arg(256)->Arg(1024);

ZB_SCALAR_LOOP void RealPlusReal_DoubleScalar(benchmark::State& state) {
    const int n = int(state.range(0));
    Placed<double> a(n, kInputOffset, 1.25), b(n, kInputOffset, 2.5), out(n, kOutputOffset, 0.0);
    const double *x = a.data(), *y = b.data();
    double* z = out.data();
    for (auto _ : state) {
        ZB_SCALAR_PRAGMA
        for (int i = 0; i < n; ++i) z[i] = x[i] + y[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(RealPlusReal_DoubleScalar)->Arg(256)->Arg(1024);

ZB_SCALAR_LOOP void RealTimesInteger_DoubleScalar(benchmark::State& state) {
    const int n = int(state.range(0));
    Placed<double> a(n, kInputOffset, 1.25), out(n, kOutputOffset, 0.0);
    Placed<int64_t> b(n, kInputOffset, 3);
    const double* x = a.data();
    const int64_t* y = b.data();
    double* z = out.data();
    for (auto _ : state) {
        ZB_SCALAR_PRAGMA
        for (int i = 0; i < n; ++i) z[i] = x[i] * double(y[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(RealTimesInteger_DoubleScalar)->Arg(256)->Arg(1024);

void RealTimesInteger_Double(benchmark::State& state) {
    const int n = int(state.range(0));
    Placed<double> a(n, kInputOffset, 1.25), out(n, kOutputOffset, 0.0);
    Placed<int64_t> b(n, kInputOffset, 3);
    const double* x = a.data();
    const int64_t* y = b.data();
    double* z = out.data();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) z[i] = x[i] * double(y[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(RealTimesInteger_Double)->Arg(256)->Arg(1024);

void RealTimesInteger_VarType(benchmark::State& state) {
    const int n = int(state.range(0));
    Placed<VarType> a(n, kInputOffset, VarType(1.25)), b(n, kInputOffset, VarType(3)),
        out(n, kOutputOffset, VarType());
    const VarType *x = a.data(), *y = b.data();
    VarType* z = out.data();
    const int64_t before = allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) z[i] = x[i] * y[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(RealTimesInteger_VarType)->Arg(256)->Arg(1024);

// A running sum kept in one variable, as a script loop keeps it.
void RunningSum_Double(benchmark::State& state) {
    for (auto _ : state) {
        double sum = 0, step = 0.5;
        benchmark::DoNotOptimize(step);
        for (int i = 0; i < kCount; ++i) sum = sum + step * double(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(RunningSum_Double);

void RunningSum_VarType(benchmark::State& state) {
    const int64_t before = allocations.load();
    for (auto _ : state) {
        VarType sum(0.0), step(0.5);
        benchmark::DoNotOptimize(step);
        for (int i = 0; i < kCount; ++i) sum = sum + step * VarType(i);
        benchmark::DoNotOptimize(sum);
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(RunningSum_VarType);

constexpr int64_t kPushes = 10000000;

void Push10M_StdVector(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> v;
        for (int64_t i = 0; i < kPushes; ++i) v.push_back(double(i));
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(Push10M_StdVector)->Unit(benchmark::kMillisecond);

void Push10M_ArrType(benchmark::State& state) {
    for (auto _ : state) {
        ArrType a;
        for (int64_t i = 0; i < kPushes; ++i) a.Push(VarType(double(i)));
        benchmark::DoNotOptimize(a.data);
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(Push10M_ArrType)->Unit(benchmark::kMillisecond);

}  // namespace
