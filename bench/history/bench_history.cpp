// The deletion of a 5,000-timeline subtree (three keyframes each, a tenth of
// them targeted by other timelines) recorded, undone and redone. Saving must
// gather the references once for the whole subtree, not once per timeline.
#include "tests/scripts/history/history_scene.h"

#include "project/objects/instance_of.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/history/core/history.h"
#include "scripts/history/snapshots/snapshots.h"
#include "scripts/timeline/channels/channels.h"
#include "scripts/timeline/history/history_data.h"

#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <QThread>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace CppProject {

void action_toolbar_undo();
void action_toolbar_redo();

namespace {

using namespace HistoryTest;

constexpr int Subtree = 5000;
const VarType None(int64_t(-4));

std::vector<obj_timeline*> Doomed(obj_history& e) {
    std::vector<obj_timeline*> out;
    for (int64_t i = 0; i < e.removed_tl_amount; ++i)
        out.push_back(InstanceOf<obj_timeline>(
            save_id_find(InstanceOf<obj_history_save>(e.removed_tl_snapshot.Get(i))->save_id)));
    return out;
}

VarType ActionRemove(int64_t, int64_t, const VarArgs&) {
    app* a = AppInstance;
    obj_history* e = nullptr;
    if (a->history_undo != 0) {
        e = HistoryEntry(VarType(history_data));
        for (int64_t i = 0; i < e->removed_tl_amount; ++i) history_restore_tl(e->removed_tl_snapshot.Get(i), None);
        return VarType();
    }
    if (a->history_redo != 0) {
        e = HistoryEntry(VarType(history_data));
    } else {
        e = HistoryEntry(VarType(history_set(VarType(Asset::IndexByName(QStringLiteral("action_tl_remove"))))));
        e->removed_tl_amount = 0;
        history_save_tl_tree(ScriptScope(e, a->id), VarType(a->id));
    }
    for (obj_timeline* t : Doomed(*e)) DeleteTree(t);
    return VarType();
}

void BuildScene(app* a) {
    obj_timeline* top = MakeTimeline("TOP", a->id);
    top->selected = 1;
    std::vector<obj_timeline*> made = {top};
    for (int i = 1; i < Subtree; ++i) {
        obj_timeline* parent = made[size_t((i - 1) / 4)];  // a tree four wide
        const std::string id = "T" + std::to_string(i);
        obj_timeline* t = MakeTimeline(id.c_str(), parent->id);
        for (double f : {0.0, 10.0, 20.0}) MakeKeyframe(t, f);
        made.push_back(t);
    }
    for (int i = 0; i < Subtree / 10; ++i) {
        const std::string id = "U" + std::to_string(i);
        obj_timeline* user = MakeTimeline(id.c_str(), a->id);
        SetSlotValue(user->value, 263, VarType(made[size_t(i * 7 % Subtree)]->id));
    }
}

void BM_RemoveUndoRedoSubtree(benchmark::State& state) {
    if (!StringType::Table::Main()) {
        StringType::Table::AddThread(QThread::currentThread());
        InternLiteralTable();
    }
    if (!RegisterRows()) {
        state.SkipWithError("the asset table text was not found");
        return;
    }
    app* a = MakeScene();
    auto replaced = BindTimelineStandIns();
    Script* row = Row("action_tl_remove");
    const ScriptCallable saved = row->callable;
    row->callable = ScriptCallable{&ActionRemove, "action_tl_remove"};
    BuildScene(a);
    for (auto _ : state) {
        try {
            CallScriptNamed("action_tl_remove", {}, "bench");
            action_toolbar_undo();
            action_toolbar_redo();
            action_toolbar_undo();  // the subtree is back for the next round
        } catch (const QString& error) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        state.PauseTiming();
        history_clear();
        Object::FreeDestroyed();
        InstanceOf<obj_timeline>(save_id_find(VarType("TOP")))->selected = 1;
        state.ResumeTiming();
    }
    state.counters["timelines"] = Subtree;
    row->callable = saved;
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) it->first->callable = it->second;
    DestroyScene(a);
}
BENCHMARK(BM_RemoveUndoRedoSubtree)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace CppProject
