// The math scripts through their script callables (argument values in,
// result value out) against the same maths on plain doubles: ease by
// transition name, quaternion slerp and a matrix product.
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "scripts/math/math.h"

#include <QThread>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace CppProject;

namespace {

constexpr int kEaseCalls = 1000000;

void EnsureLiteralPool() {
    if (StringType::Table::Main()) return;
    StringType::Table::AddThread(QThread::currentThread());
    InternLiteralTable();
}

const char* const kTransitions[] = {
    "linear",         "instant",          "easeinquad",  "easeoutquad",  "easeinoutquad",  "easeincubic",
    "easeoutcubic",   "easeinoutcubic",   "easeinquart", "easeoutquart", "easeinoutquart", "easeinquint",
    "easeoutquint",   "easeinoutquint",   "easeinsine",  "easeoutsine",  "easeinoutsine",  "easeinexpo",
    "easeoutexpo",    "easeinoutexpo",    "easeincirc",  "easeoutcirc",  "easeinoutcirc",  "easeinelastic",
    "easeoutelastic", "easeinoutelastic", "easeinback",  "easeoutback",  "easeinoutback",  "easeinbounce",
    "easeoutbounce",  "easeinoutbounce"};
constexpr int kTransitionCount = sizeof(kTransitions) / sizeof(kTransitions[0]);

// One million calls of the ease script by name, cycling through every
// transition at progress values spread over (0, 1).
void BM_EaseScriptByName(benchmark::State& state) {
    EnsureLiteralPool();
    std::vector<VarType> names;
    for (const char* n : kTransitions) names.emplace_back(StringType::FromCStr(n));
    const ScriptCallable call = MakeScriptCallable<&ease>("ease");
    VarType args[2];
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kEaseCalls; ++i) {
            args[0] = names[size_t(i % kTransitionCount)];
            args[1].AssignReal(double(i % 997 + 1) / 998.0);
            sum += call(-4, -4, VarArgs(args, args + 2)).ToReal();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEaseCalls);
}
BENCHMARK(BM_EaseScriptByName)->Unit(benchmark::kMillisecond);

// The same million evaluations on plain numbers (the name's id looked up once).
void BM_EasePlain(benchmark::State& state) {
    EnsureLiteralPool();
    std::vector<int64_t> ids;
    for (const char* n : kTransitions) ids.push_back(StringType::FromCStr(n).ResolvedId());
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kEaseCalls; ++i) sum += EaseById(ids[size_t(i % kTransitionCount)], (i % 997 + 1) / 998.0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEaseCalls);
}
BENCHMARK(BM_EasePlain)->Unit(benchmark::kMillisecond);

struct PlainQuat {
    double w, x, y, z;
};

PlainQuat PlainSlerp(const PlainQuat& a, PlainQuat b, double t) {
    double d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    if (d < 0) b = {-b.w, -b.x, -b.y, -b.z}, d = -d;
    double wa = 1 - t, wb = t;
    if (d <= 0.9995) {
        const double th = std::acos(d > 1 ? 1 : d), s = std::sin(th);
        wa = std::sin((1 - t) * th) / s;
        wb = std::sin(t * th) / s;
    }
    PlainQuat r{wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
    const double l = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    return {r.w / l, r.x / l, r.y / l, r.z / l};
}

VarType QuatValue(double w, double x, double y, double z) {
    ArrType a;
    for (double v : {w, x, y, z}) a.Push(VarType(v));
    return VarType(std::move(a));
}

void BM_SlerpScript(benchmark::State& state) {
    EnsureLiteralPool();
    const ScriptCallable call = MakeScriptCallable<&rot_quat_slerp>("rot_quat_slerp");
    VarType args[3] = {QuatValue(0.9, 0.1, 0.3, 0.3), QuatValue(0.2, 0.7, -0.5, 0.4), VarType(0.0)};
    int64_t i = 0;
    for (auto _ : state) {
        args[2].AssignReal(double(i++ % 100) / 100.0);
        benchmark::DoNotOptimize(call(-4, -4, VarArgs(args, args + 3)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlerpScript);

void BM_SlerpPlain(benchmark::State& state) {
    const PlainQuat a{0.9, 0.1, 0.3, 0.3}, b{0.2, 0.7, -0.5, 0.4};
    int64_t i = 0;
    for (auto _ : state) {
        const PlainQuat r = PlainSlerp(a, b, double(i++ % 100) / 100.0);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlerpPlain);

// A matrix product through a script: the ring-2 gimbal matrix is the base
// matrix carried through an identity turn, one 4x4 product.
void BM_MatrixMultiplyScript(benchmark::State& state) {
    EnsureLiteralPool();
    const ScriptCallable call = MakeScriptCallable<&rot_gimbal_ring_matrix>("rot_gimbal_ring_matrix");
    Matrix base;
    for (int k = 0; k < 16; ++k) base.m[k] = 0.1 * k + 0.5;
    VarType args[4] = {VarType(MatrixType(base)), VarType(VecType(10, 20, 30)), VarType(int64_t(2)), VarType(0.0)};
    for (auto _ : state) benchmark::DoNotOptimize(call(-4, -4, VarArgs(args, args + 4)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixMultiplyScript);

void BM_MatrixMultiplyPlain(benchmark::State& state) {
    double a[16], b[16], out[16];
    for (int k = 0; k < 16; ++k) a[k] = (k % 5 == 0) ? 1 : 0, b[k] = 0.1 * k + 0.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out[4 * r + c] =
                    a[4 * r] * b[c] + a[4 * r + 1] * b[4 + c] + a[4 * r + 2] * b[8 + c] + a[4 * r + 3] * b[12 + c];
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixMultiplyPlain);

}  // namespace
