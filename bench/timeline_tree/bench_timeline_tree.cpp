// A scene of 10,000 timelines: 250 chains 20 deep below a folder, each link
// with a sibling leaf. Created (create event, parent, render order),
// duplicated as a whole from a folder, removed as a whole, and its rows
// rebuilt with a search that matches one timeline in ten.
#include "tree_standins.h"

#include "project/objects/app_instance.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/object.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "scripts/timeline/tree/tree.h"

#include <QThread>
#include <benchmark/benchmark.h>

using namespace CppProject;

namespace {

constexpr int kChains = 250;
constexpr int kDepth = 20;  // each link: one chain timeline and one leaf, 10,000 in all

void EnsureMainTable() {
    if (StringType::Table::Main()) return;
    StringType::Table::AddThread(QThread::currentThread());
    InternLiteralTable();
}

struct Scene {
    TreeStandIns standIns;
    app* state = nullptr;
    obj_timeline* folder = nullptr;

    Scene() {
        EnsureMainTable();
        standIns.Install();
        state = TreeStandIns::MakeApp();
    }
    ~Scene() {
        Object::Destroy(state);
        Object::FreeDestroyed();
        standIns.Remove();
    }
    obj_timeline* Place(const VarType& parent, int n) {
        auto* t = new obj_timeline();
        t->type = VarType(int64_t(19));
        t->display_name = VarType(n % 10 == 0 ? "Marked part" : "Part");
        t->tree_extend = VarType(true);
        VarType p = parent;
        tl_set_parent(ScriptScope(t, -4), VarArgs(&p, &p + 1));
        tl_update_depth(ScriptScope(t, -4));
        return t;
    }
    // Returns the number of timelines made.
    int64_t Build() {
        folder = Place(VarType(state->id), 0);
        int64_t made = 1;
        for (int c = 0; c < kChains; ++c) {
            VarType at(folder->id);
            for (int d = 0; d < kDepth; ++d) {
                obj_timeline* link = Place(at, int(made++));
                Place(VarType(link->id), int(made++));
                at = VarType(link->id);
            }
        }
        return made;
    }
    void Remove(obj_timeline* t) {
        VarType id(t->id);
        tl_remove_clean(ScriptScope(), VarArgs(&id, &id + 1));
    }
    void DestroyAll() {
        for (obj_timeline* t : TimelineTree::AllTimelines()) {
            t->removing = true;
            Object::Destroy(t);
        }
        Object::FreeDestroyed();
    }
};

void BM_CreateScene(benchmark::State& state) {
    Scene scene;
    int64_t made = 0;
    for (auto _ : state) {
        made = scene.Build();
        state.PauseTiming();
        scene.DestroyAll();
        ds_list_clear(scene.state->tree_list);
        ds_list_clear(render_list);
        state.ResumeTiming();
    }
    state.counters["timelines"] = double(made);
}

void BM_DuplicateScene(benchmark::State& state) {
    Scene scene;
    scene.Build();
    for (auto _ : state) {
        const VarType copy = tl_duplicate(ScriptScope(scene.folder, -4));
        state.PauseTiming();
        obj_timeline* c = TimelineTree::Find(copy);
        VarType root(scene.state->id);
        tl_set_parent(ScriptScope(c, -4), VarArgs(&root, &root + 1));
        scene.Remove(c);
        state.ResumeTiming();
    }
    scene.DestroyAll();
}

void BM_RemoveScene(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Build();
        state.ResumeTiming();
        scene.Remove(scene.folder);
        state.PauseTiming();
        scene.DestroyAll();
        state.ResumeTiming();
    }
}

void BM_RebuildRowsWithSearch(benchmark::State& state) {
    Scene scene;
    scene.Build();
    scene.state->tl_search = VarType("marked").ToStr();
    for (auto _ : state) tl_update_list(ScriptScope(), VarArgs());
    state.counters["rows"] = double(ds_list_size(scene.state->tree_visible));
    scene.DestroyAll();
}

}  // namespace

BENCHMARK(BM_CreateScene)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DuplicateScene)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RemoveScene)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RebuildRowsWithSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
