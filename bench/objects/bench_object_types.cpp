// Object types: a member read by name id against a plain field, and the cost
// of constructing and destroying keyframes and timelines.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <QThread>
#include <benchmark/benchmark.h>

#include <vector>

namespace CppProject {
namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    StringType::Table::AddThread(QThread::currentThread());
    InternLiteralTable();
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++) {
        if (types[i].createEvent) ObjectEvents::Bind(types[i].createEvent, ScriptCallable{&NoOp, nullptr});
        if (types[i].destroyEvent) ObjectEvents::Bind(types[i].destroyEvent, ScriptCallable{&NoOp, nullptr});
    }
}

struct PlainKeyframe {
    double value_set_touched = 0;
    double selected = 0;
};

void BM_PlainFieldThroughPointer(benchmark::State& state) {
    PlainKeyframe plain;
    PlainKeyframe* volatile p = &plain;
    double sum = 0;
    for (auto _ : state) {
        sum += p->selected;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainFieldThroughPointer);

void BM_MemberByNameId(benchmark::State& state) {
    Prepare();
    obj_keyframe* kf = new obj_keyframe();
    Object* volatile o = kf;
    o->GetRealRef(MemberName::selected);  // the first lookup switches to the type's table
    volatile int64_t nameId = MemberName::selected;
    double sum = 0;
    for (auto _ : state) {
        sum += *o->GetRealRef(nameId);
        benchmark::DoNotOptimize(sum);
    }
    Object::Destroy(kf);
    Object::FreeDestroyed();
}
BENCHMARK(BM_MemberByNameId);

template <class T>
void MakeAndDestroy(benchmark::State& state) {
    Prepare();
    const int64_t n = state.range(0);
    std::vector<T*> made(size_t(n), nullptr);
    for (auto _ : state) {
        for (int64_t i = 0; i < n; i++) made[size_t(i)] = new T();
        for (int64_t i = n - 1; i >= 0; i--) Object::Destroy(made[size_t(i)]);
        Object::FreeDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_KeyframesMadeAndDestroyed(benchmark::State& state) { MakeAndDestroy<obj_keyframe>(state); }
BENCHMARK(BM_KeyframesMadeAndDestroyed)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TimelinesMadeAndDestroyed(benchmark::State& state) { MakeAndDestroy<obj_timeline>(state); }
BENCHMARK(BM_TimelinesMadeAndDestroyed)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace CppProject
