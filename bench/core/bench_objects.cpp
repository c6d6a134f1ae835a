// Speed of member access by member-name id (the fast path after an instance's
// first lookup) against reading a plain struct field through a pointer. Each
// read goes to its own slot, so no chain of additions hides the access.
#include "runtime/core/object.h"
#include "runtime/core/variable_layout.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using CppProject::Object;
using CppProject::VariableLayout;
using CppProject::VarType;

constexpr int kInstances = 1024;
constexpr int64_t kType = 9901;
constexpr int64_t kSpeedName = 2345;

// An object type with a few members; `speed` is read by name.
struct Mover : Object {
    double x = 0;
    double y = 0;
    double speed = 0;
    VarType tag;

    Mover() : Object("bench_mover", kType) { RegisterVariableLayout(); }
    void RegisterVariableLayout() override {
        if (VariableLayout::Exists(kType)) return;
        VariableLayout& layout = VariableLayout::Get(kType);
        layout.At(kSpeedName) = VariableLayout::MakeEntry(VarType::TReal, MemberOffset(&speed));
        layout.At(kSpeedName + 1) = VariableLayout::MakeEntry(VarType::TReal, MemberOffset(&x));
        layout.At(kSpeedName + 2) = VariableLayout::MakeEntry(VarType::TVariant, MemberOffset(&tag));
    }
};

// The same fields in a plain struct of the same size class, one heap block each.
struct PlainMover {
    void* header[10];
    double x = 0;
    double y = 0;
    double speed = 0;
    VarType tag;
};

void MemberByNameId(benchmark::State& state) {
    std::vector<Mover*> movers;
    for (int i = 0; i < kInstances; ++i) {
        movers.push_back(new Mover);
        movers.back()->speed = i * 0.5;
        movers.back()->GetRealRef(kSpeedName);  // the first lookup switches to the fast table
    }
    std::vector<double> out(kInstances);
    for (auto _ : state) {
        for (int i = 0; i < kInstances; ++i) {
            Mover* m = movers[size_t(i)];
            benchmark::DoNotOptimize(m);
            out[size_t(i)] = *m->GetRealRef(kSpeedName);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
    for (Mover* m : movers) Object::Destroy(m);
    Object::FreeDestroyed();
}
BENCHMARK(MemberByNameId);

void PlainFieldThroughPointer(benchmark::State& state) {
    std::vector<PlainMover*> movers;
    for (int i = 0; i < kInstances; ++i) {
        movers.push_back(new PlainMover);
        movers.back()->speed = i * 0.5;
    }
    std::vector<double> out(kInstances);
    for (auto _ : state) {
        for (int i = 0; i < kInstances; ++i) {
            PlainMover* m = movers[size_t(i)];
            benchmark::DoNotOptimize(m);
            out[size_t(i)] = m->speed;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
    for (PlainMover* m : movers) delete m;
}
BENCHMARK(PlainFieldThroughPointer);

}  // namespace
