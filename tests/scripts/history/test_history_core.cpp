// The undo history's entry list: merging, dropping the redo branch with its
// snapshots, the ends of the list, clearing, replay that must not record,
// the live-simulation rules, and a long random walk of edits, undos and redos
// checked against a model of the list.
#include "tests/scripts/history/history_fixture.h"

#include "project/objects/instance_of.h"
#include "project/objects/member_by_name.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/history/core/history.h"
#include "scripts/project/save/edit_state.h"
#include "scripts/timeline/history/history_data.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace CppProject {

void action_toolbar_undo();
void action_toolbar_redo();

namespace HistoryTest {
namespace {

// ---- Three actions in the three recording forms ---------------------------
// A single value, recorded with history_set_var; the call's second argument
// is the combine flag.
VarType theValue;
VarType ActionValue(int64_t, int64_t, const VarArgs& args) {
    if (!HistoryReplaying())
        history_set_var(VarType(Asset::IndexByName(QStringLiteral("action_tl_color_tag"))), theValue, args[0],
                        args[1].ToReal());
    theValue = args[0];
    return VarType();
}

// One name given to every timeline, recorded with history_save_var.
VarType ActionNames(int64_t, int64_t, const VarArgs& args) {
    auto* a = AppInstance;
    if (a->history_undo != 0 || a->history_redo != 0) {
        obj_history* e = HistoryEntry(VarType(history_data));
        const ArrType& values = a->history_undo != 0 ? e->save_var_old : e->save_var_new;
        for (int64_t i = 0; i < e->save_var_amount; ++i)
            if (auto* t = InstanceOf<obj_timeline>(save_id_find(e->save_var_obj.Get(i))))
                t->display_name = values.Get(i);
        return VarType();
    }
    const int64_t id =
        history_save_var_start(VarType(Asset::IndexByName(QStringLiteral("action_tl_name"))), args[1].ToReal());
    auto timelines = InstancesOf<obj_timeline>();
    std::sort(timelines.begin(), timelines.end(), [](auto* x, auto* y) { return x->id < y->id; });
    for (obj_timeline* t : timelines) {
        if (t->part_of == VarType("made")) continue;
        history_save_var(ScriptScope(HistoryEntry(VarType(id)), NoInstance), VarType(t->id), t->display_name, args[0]);
        t->display_name = args[0];
    }
    return VarType();
}

// Makes a timeline with a new save id, with one snapshot in its entry.
VarType ActionMake(int64_t, int64_t, const VarArgs&) {
    auto* a = AppInstance;
    if (a->history_undo != 0) {
        Object::Destroy(InstanceOf<obj_timeline>(save_id_find(HistoryEntry(VarType(history_data))->created_save_id)));
        return VarType();
    }
    obj_history* e = nullptr;
    if (a->history_redo != 0) {
        e = HistoryEntry(VarType(history_data));
    } else {
        e = HistoryEntry(VarType(history_set(VarType(Asset::IndexByName(QStringLiteral("action_tl_lock"))))));
        auto* snapshot = new obj_history_save();
        snapshot->history_entry = VarType(e->id);
    }
    auto* t = new obj_timeline();
    t->part_of = VarType("made");
    t->save_id = VarType(save_id_create());
    if (a->history_redo == 0) e->created_save_id = t->save_id;
    return VarType();
}

class HistoryCore : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        Bind("action_tl_color_tag", &ActionValue);
        Bind("action_tl_name", &ActionNames);
        Bind("action_tl_lock", &ActionMake);
        theValue = VarType(0.0);
    }
    void SetValue(double v, double combine) {
        NoFatal([&] { CallScriptNamed("action_tl_color_tag", {VarType(v), VarType(combine)}, "test"); });
    }
    void SetNames(const char* name, double combine) {
        NoFatal([&] { CallScriptNamed("action_tl_name", {VarType(name), VarType(combine)}, "test"); });
    }
    void Make() {
        NoFatal([&] { CallScriptNamed("action_tl_lock", {}, "test"); });
    }
    void Undo() {
        NoFatal([] { action_toolbar_undo(); });
    }
    void Redo() {
        NoFatal([] { action_toolbar_redo(); });
    }
    int64_t Amount() const { return int64_t(a->history_amount); }
    int64_t Pos() const { return int64_t(a->history_position); }
};

TEST_F(HistoryCore, SetVarMergesOnlyTheSameEditWithTheSameContext) {
    struct Case {
        const char* name;
        double combine;
        void (*between)(app&);
        int64_t entries;
    } cases[] = {
        {"combine 1, nothing between", 1, [](app&) {}, 1},
        {"combine 0", 0, [](app&) {}, 2},
        {"selection changed", 1, [](app& x) { x.selection_serial += 1; }, 2},
        {"other template edited", 1, [](app&) { temp_edit = (new obj_template())->id; }, 2},
        {"other axis", 1, [](app&) { axis_edit = VarType(int64_t(2)); }, 2},
        {"other timeline edited (not compared)", 1, [](app&) { tl_edit = 12345; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoFatal([] { history_clear(); });
        temp_edit = tl_edit = -4;
        axis_edit = VarType();
        theValue = VarType(1.0);
        SetValue(2, c.combine);
        c.between(*a);
        SetValue(3, c.combine);
        ASSERT_EQ(Amount(), c.entries);
        obj_history* newest = HistoryEntry(a->history.Get(0));
        ASSERT_NE(newest, nullptr);
        EXPECT_EQ(newest->old_value, VarType(c.entries == 1 ? 1.0 : 2.0));
        EXPECT_EQ(newest->new_value, VarType(3.0));
        EXPECT_TRUE(newest->has_values);
    }
    for (obj_template* t : InstancesOf<obj_template>()) Object::Destroy(t);
}

TEST_F(HistoryCore, AMergedSaveVarKeepsTheFirstOldValues) {
    obj_timeline* t = Timeline("T1");
    t->display_name = VarType("first");
    SetNames("second", 1);
    SetNames("third", 1);
    ASSERT_EQ(Amount(), 1);
    obj_history* e = HistoryEntry(a->history.Get(0));
    EXPECT_EQ(e->save_var_amount, 1);
    EXPECT_EQ(e->save_var_old.Get(0), VarType("first"));
    EXPECT_EQ(e->save_var_new.Get(0), VarType("third"));
    Undo();
    EXPECT_EQ(t->display_name, VarType("first"));
    Redo();
    EXPECT_EQ(t->display_name, VarType("third"));
}

TEST_F(HistoryCore, RecordingAfterUndosDropsTheUndoneEntriesWithTheirSnapshots) {
    Make();
    Make();
    Make();
    ASSERT_EQ(InstancesOf<obj_history_save>().size(), 3u);
    const VarType oldest = a->history.Get(2);
    Undo();
    Undo();
    EXPECT_EQ(Pos(), 2);
    const int64_t serial = a->history_serial;
    SetValue(5, 0);
    EXPECT_EQ(Amount(), 2);
    EXPECT_EQ(Pos(), 0);
    EXPECT_GT(a->history_serial, serial);
    EXPECT_EQ(a->history.Get(1), oldest);
    EXPECT_EQ(InstancesOf<obj_history_save>().size(), 1u) << "the undone entries' snapshots go with them";
    EXPECT_EQ(InstancesOf<obj_history>().size(), 2u);

    // With every entry undone the new one is the only one.
    Undo();
    Undo();
    SetValue(6, 0);
    EXPECT_EQ(Amount(), 1);
    EXPECT_EQ(InstancesOf<obj_history>().size(), 1u);
    EXPECT_TRUE(InstancesOf<obj_history_save>().empty());
}

TEST_F(HistoryCore, UndoAndRedoAtTheEndsChangeNothing) {
    Redo();
    Undo();
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(a->history_serial, 0);

    SetValue(1, 0);
    Undo();
    LogLines().clear();
    const int64_t serial = a->history_serial;
    Undo();  // history_pos = history_amount
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(a->history_serial, serial);
    EXPECT_EQ(a->history_undo, 0);
    Redo();
    Redo();  // history_pos = 0
    EXPECT_EQ(LogLines(), QStringList({QStringLiteral("Redo|action_tl_color_tag")}));
    EXPECT_EQ(theValue, VarType(1.0));
}

// An action that records again while it is replayed (as a path that records
// through a shared helper would) must leave the list alone.
VarType ActionRecordsAlways(int64_t, int64_t, const VarArgs&) {
    const int64_t id = history_set_var(VarType(Asset::IndexByName(QStringLiteral("action_tl_ghost"))), VarType(0.0),
                                       VarType(1.0), 0);
    if (HistoryReplaying()) EXPECT_EQ(id, -4);
    history_pop();
    return VarType();
}

TEST_F(HistoryCore, NothingRecordsWhileAnEntryIsReplayed) {
    Bind("action_tl_ghost", &ActionRecordsAlways);
    SetValue(1, 0);
    NoFatal([] { CallScriptNamed("action_tl_ghost", {}, "test"); });
    ASSERT_EQ(Amount(), 2);
    Undo();
    Undo();
    EXPECT_EQ(Amount(), 2);
    EXPECT_EQ(Pos(), 2);
    Redo();  // replays the ghost action: its recording must not drop the branch
    EXPECT_EQ(Amount(), 2);
    EXPECT_EQ(Pos(), 1);
    Redo();
    EXPECT_EQ(theValue, VarType(1.0));
}

TEST_F(HistoryCore, ClearLeavesNothingNamingADestroyedEntry) {
    Make();
    Make();
    Undo();
    ASSERT_NE(history_data, -4);
    NoFatal([] { history_clear(); });
    EXPECT_EQ(Amount(), 0);
    EXPECT_EQ(Pos(), 0);
    EXPECT_EQ(history_data, -4);
    EXPECT_EQ(a->history.Get(0), VarType(int64_t(-4)));
    EXPECT_TRUE(InstancesOf<obj_history>().empty());
    EXPECT_TRUE(InstancesOf<obj_history_save>().empty());
    Undo();
    Redo();
    EXPECT_TRUE(InstancesOf<obj_history>().empty());
}

TEST_F(HistoryCore, ARedoMakesTheSameSaveIdsAgain) {
    Make();
    const VarType made = HistoryEntry(a->history.Get(0))->created_save_id;
    save_id_create();  // the seed moves on meanwhile
    Undo();
    EXPECT_EQ(save_id_find(made), VarType(int64_t(-4)));
    Redo();
    EXPECT_NE(save_id_find(made), VarType(int64_t(-4)));
}

TEST_F(HistoryCore, WhichActionsKeepTheLiveSimulation) {
    const struct {
        const char* script;
        bool keeps;
        bool selectionOnly;
    } cases[] = {
        {"action_tl_select", true, true},
        {"action_tl_marker_delete", true, true},
        {"action_tl_hide", true, false},
        {"action_lib_name", true, false},
        {"action_project_render_ssao", true, false},
        {"action_background_ambient_color", true, false},
        {"action_background_wind", false, false},
        {"action_background_wind_speed", false, false},
        {"action_tl_keyframes_remove", false, false},
    };
    for (const auto& c : cases) {
        const int64_t index = Index(c.script);
        if (index < 0) continue;  // a name the table does not have
        EXPECT_EQ(history_script_keeps_live(VarType(index)), c.keeps) << c.script;
        EXPECT_EQ(history_script_selection_only(VarType(index)), c.selectionOnly) << c.script;
    }
    a->phys_live_ready = true;
    SetValue(1, 0);  // a colour tag keeps it
    EXPECT_TRUE(a->phys_live_ready);
    NoFatal([&] { history_set(VarType(Index("action_background_wind"))); });
    EXPECT_FALSE(a->phys_live_ready);
    EXPECT_GT(a->phys_live_changed, 0);
}

TEST_F(HistoryCore, TheSceneryTimelineChoiceComesBackOnUndoAndRedo) {
    auto* r = new obj_resource();
    r->save_id = VarType("RES");
    r->scenery_tl_add = VarType(false);
    r->scenery_tl_counted = VarType(true);
    const int64_t entry = new_history(VarType(Index("action_tl_lock")));
    history_tl_choice_save(VarType(entry), VarType(r->id), 0);
    r->scenery_tl_add = VarType(true);
    r->scenery_tl_counted = VarType(false);
    history_tl_choice_save(VarType(entry), VarType(r->id), 1);
    MemberSet(*r, "scenery_tl_asking", VarType(true));
    history_data = entry;
    history_tl_choice_restore(0);
    EXPECT_EQ(r->scenery_tl_add, VarType(false));
    EXPECT_EQ(r->scenery_tl_counted, VarType(true));
    EXPECT_EQ(MemberGet(*r, "scenery_tl_asking"), VarType(false));
    history_tl_choice_restore(1);
    EXPECT_EQ(r->scenery_tl_add, VarType(true));
    EXPECT_EQ(r->scenery_tl_counted, VarType(false));
}

// ---- The random walk --------------------------------------------------------
struct State {
    VarType value;
    std::vector<VarType> names;
    std::set<std::string> made;
    bool operator==(const State&) const = default;
};

struct ModelEntry {
    int kind;  // 0 value, 1 names, 2 make
    int64_t selection;
    State after;
};

TEST_F(HistoryCore, ARandomWalkOfEditsUndosAndRedosMatchesTheModel) {
    for (unsigned seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        NoFatal([] { history_clear(); });
        for (obj_timeline* t : InstancesOf<obj_timeline>()) Object::Destroy(t);
        std::vector<obj_timeline*> named = {Timeline("N1"), Timeline("N2"), Timeline("N3")};
        theValue = VarType(0.0);
        auto current = [&] {
            State s{theValue, {}, {}};
            for (obj_timeline* t : named) s.names.push_back(t->display_name);
            for (obj_timeline* t : InstancesOf<obj_timeline>())
                if (t->part_of == VarType("made")) s.made.insert(t->save_id.ToStr().ToQString().toStdString());
            return s;
        };
        const State start = current();
        std::vector<ModelEntry> entries;  // oldest first
        size_t undone = 0;
        std::mt19937 rng(seed);
        for (int step = 0; step < 1000; ++step) {
            const int roll = int(rng() % 100);
            if (roll < 15) {
                Undo();
                if (undone < entries.size()) ++undone;
            } else if (roll < 30) {
                Redo();
                if (undone > 0) --undone;
            } else if (roll < 35) {
                a->selection_serial += 1;
            } else {
                const int kind = roll < 70 ? 0 : roll < 90 ? 1 : 2;
                const double combine = (rng() % 2) ? 1 : 0;
                entries.resize(entries.size() - undone);
                undone = 0;
                const bool merges = kind != 2 && combine > 0 && !entries.empty() && entries.back().kind == kind &&
                                    entries.back().selection == a->selection_serial;
                if (kind == 0) SetValue(double(rng() % 1000), combine);
                if (kind == 1) SetNames(std::to_string(rng() % 1000).c_str(), combine);
                if (kind == 2) Make();
                if (merges)
                    entries.back().after = current();
                else
                    entries.push_back({kind, a->selection_serial, current()});
            }
            const State expected = undone == entries.size() ? start : entries[entries.size() - undone - 1].after;
            ASSERT_TRUE(current() == expected) << "step " << step;
            ASSERT_EQ(Amount(), int64_t(entries.size())) << "step " << step;
            ASSERT_EQ(Pos(), int64_t(undone)) << "step " << step;
        }
        size_t makes = 0;
        for (const ModelEntry& e : entries) makes += e.kind == 2;
        EXPECT_EQ(InstancesOf<obj_history_save>().size(), makes) << "only live entries keep snapshots";
        EXPECT_EQ(InstancesOf<obj_history>().size(), entries.size());
    }
}

}  // namespace
}  // namespace HistoryTest
}  // namespace CppProject
