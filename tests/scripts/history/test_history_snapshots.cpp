// Timeline, keyframe and selection snapshots, through actions that delete a
// subtree and hold an object, undone and redone.
#include "tests/scripts/history/history_fixture.h"

#include "project/objects/instance_of.h"
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/history/core/history.h"
#include "scripts/history/snapshots/snapshots.h"
#include "scripts/hold/eval/hold.h"
#include "scripts/timeline/channels/channels.h"
#include "scripts/timeline/history/history_data.h"

#include <string>
#include <vector>

extern "C" const ::CppProject::ScriptCallable zb_script_callable_action_tl_hold;

namespace CppProject {

void action_toolbar_undo();
void action_toolbar_redo();

namespace HistoryTest {
namespace {

constexpr int64_t IkTarget = 263;
const VarType None(int64_t(-4));

// Deleting the selected timelines with their subtrees, as the remove action
// records and replays it.
VarType ActionRemove(int64_t, int64_t, const VarArgs&) {
    app* a = AppInstance;
    if (a->history_undo != 0) {
        obj_history* e = HistoryEntry(VarType(history_data));
        for (int64_t i = 0; i < e->removed_tl_amount; ++i) history_restore_tl(e->removed_tl_snapshot.Get(i), None);
        history_restore_tl_select(ScriptScope(e, a->id));
        return VarType();
    }
    std::vector<obj_timeline*> doomed;
    if (a->history_redo != 0) {
        obj_history* e = HistoryEntry(VarType(history_data));
        for (int64_t i = 0; i < e->removed_tl_amount; ++i)
            doomed.push_back(InstanceOf<obj_timeline>(
                save_id_find(InstanceOf<obj_history_save>(e->removed_tl_snapshot.Get(i))->save_id)));
    } else {
        obj_history* e = HistoryEntry(VarType(history_set(VarType(Asset::IndexByName(QStringLiteral("action_tl_remove"))))));
        const ScriptScope entry(e, a->id);
        e->removed_tl_amount = 0;
        history_save_tl_select(entry);
        history_save_tl_tree(entry, VarType(a->id));
        for (int64_t i = 0; i < e->removed_tl_amount; ++i)
            doomed.push_back(InstanceOf<obj_timeline>(
                save_id_find(InstanceOf<obj_history_save>(e->removed_tl_snapshot.Get(i))->save_id)));
    }
    for (obj_timeline* t : doomed) {
        // What pointed at the removed timelines points at nothing now.
        for (obj_timeline* u : InstancesOf<obj_timeline>())
            if (ArrayElement(u->value, IkTarget).IsNumeric())
                for (obj_timeline* gone = t; gone; gone = nullptr)
                    if (ArrayElement(u->value, IkTarget).ToInt() == gone->id) SetSlotValue(u->value, IkTarget, None);
        DeleteTree(t);
    }
    return VarType();
}

class Snapshots : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        Bind("action_tl_remove", &ActionRemove);
        Bind("action_tl_hold", zb_script_callable_action_tl_hold.function);
    }
    void Remove() {
        NoFatal([] { CallScriptNamed("action_tl_remove", {}, "test"); });
    }
    void Undo() {
        NoFatal([] { action_toolbar_undo(); });
    }
    void Redo() {
        NoFatal([] { action_toolbar_redo(); });
    }
    obj_timeline* Find(const char* saveId) { return InstanceOf<obj_timeline>(save_id_find(VarType(saveId))); }
    std::vector<std::string> Children(int64_t tree) {
        std::vector<std::string> out;
        for (int64_t i = 0; i < ds_list_size(tree); ++i)
            out.push_back(InstanceOf<obj_timeline>(ds_list_find_value(tree, i))->save_id.ToStr().ToQString().toStdString());
        return out;
    }
    std::vector<double> Frames(obj_timeline* t) {
        std::vector<double> out;
        for (int64_t i = 0; i < ds_list_size(t->keyframe_list); ++i)
            out.push_back(InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, i))->position.ToReal());
        return out;
    }
};

TEST_F(Snapshots, UndoingADeletionBringsTheSubtreeBackWithItsIdsPlaceAndReferences) {
    MakeTimeline("A", a->id);
    obj_timeline* parent = MakeTimeline("P", a->id);
    MakeTimeline("B", a->id);
    obj_timeline* first = MakeTimeline("C1", parent->id);
    obj_timeline* second = MakeTimeline("C2", parent->id);
    MakeTimeline("G", second->id);
    MakeKeyframe(parent, 5)->selected = 1;
    SetSlotValue(MakeKeyframe(first, 0)->value, 0, VarType(1.5));
    MakeKeyframe(first, 10);
    obj_timeline* user = MakeTimeline("X", a->id);
    SetSlotValue(user->value, IkTarget, VarType(first->id));
    SetSlotValue(MakeKeyframe(user, 3)->value, SlotHoldTarget, VarType(parent->id));
    parent->selected = 1;

    Remove();
    ASSERT_EQ(Find("P"), nullptr);
    ASSERT_EQ(Find("C1"), nullptr);
    EXPECT_EQ(Children(a->tree_list), (std::vector<std::string>{"A", "B", "X"}));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Undo();
        obj_timeline* p = Find("P");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Children(a->tree_list), (std::vector<std::string>{"A", "P", "B", "X"})) << "the same sibling index";
        EXPECT_EQ(Children(p->tree_list), (std::vector<std::string>{"C1", "C2"}));
        EXPECT_EQ(Children(Find("C2")->tree_list), (std::vector<std::string>{"G"}));
        EXPECT_EQ(p->parent, VarType(a->id));
        EXPECT_EQ(Find("G")->parent, VarType(Find("C2")->id));
        EXPECT_EQ(Frames(Find("C1")), (std::vector<double>{0, 10}));
        EXPECT_EQ(Frames(p), (std::vector<double>{5}));
        EXPECT_EQ(ArrayElement(InstanceOf<obj_keyframe>(ds_list_find_value(Find("C1")->keyframe_list, 0))->value, 0),
                  VarType(1.5));
        // References are re-pointed at the new instances.
        EXPECT_EQ(ArrayElement(user->value, IkTarget), VarType(Find("C1")->id));
        EXPECT_EQ(ArrayElement(InstanceOf<obj_keyframe>(ds_list_find_value(user->keyframe_list, 0))->value,
                               SlotHoldTarget),
                  VarType(p->id));
        // The selection of before: P and its keyframe.
        EXPECT_GT(p->selected, 0);
        EXPECT_GT(InstanceOf<obj_keyframe>(ds_list_find_value(p->keyframe_list, 0))->selected, 0);
        EXPECT_EQ(Find("C1")->selected, 0);
        Redo();
        EXPECT_EQ(Find("P"), nullptr);
        EXPECT_EQ(Find("G"), nullptr);
    }
}

TEST_F(Snapshots, ARestoreWhoseParentIsGoneLandsAtTheRootOnce) {
    obj_timeline* parent = MakeTimeline("P", a->id);
    obj_timeline* child = MakeTimeline("C", parent->id);
    child->parent_tree_index = VarType(int64_t(99));  // beyond the list: appended
    obj_history* e = HistoryEntry(VarType(new_history(VarType(Index("action_tl_remove")))));
    const int64_t snapshot = history_save_tl(ScriptScope(e, a->id), VarType(child->id));
    DeleteTree(parent);
    int64_t restored = -4;
    NoFatal([&] { restored = history_restore_tl(VarType(snapshot), None); });
    EXPECT_EQ(InstanceOf<obj_timeline>(VarType(restored))->parent, VarType(a->id));
    EXPECT_EQ(Children(a->tree_list), (std::vector<std::string>{"C"}));

    // Restoring into the listed timeline again does not list it twice.
    NoFatal([&] { history_restore_tl(VarType(snapshot), VarType(restored)); });
    EXPECT_EQ(Children(a->tree_list), (std::vector<std::string>{"C"}));
}

TEST_F(Snapshots, KeyframeSnapshotsPutBackEveryKeyframeOfTheRecordedTimelines) {
    obj_timeline* three = MakeTimeline("T3", a->id);
    obj_timeline* none = MakeTimeline("T0", a->id);
    obj_timeline* target = MakeTimeline("TGT", a->id);
    for (double f : {0.0, 4.0, 9.0}) SetSlotValue(MakeKeyframe(three, f)->value, IkTarget, VarType(target->id));
    obj_history* e = HistoryEntry(VarType(new_history(VarType(Index("action_tl_hold")))));
    const ScriptScope entry(e, a->id);
    ArrType list;
    for (int64_t id : {three->id, int64_t(-4), none->id}) list.Push(VarType(id));
    history_save_tl_kf_snapshot(entry, VarType(list));
    EXPECT_EQ(e->kf_snapshot_tl_amount, 2) << "a missing timeline takes no index";
    MakeKeyframe(none, 2);
    for (obj_timeline* t : {three, none}) {
        for (int64_t i = 0; i < ds_list_size(t->keyframe_list); ++i)
            Object::Destroy(InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, i)));
        ds_list_clear(t->keyframe_list);
    }
    // The target is re-created with its save id in between.
    DeleteTree(target);
    obj_timeline* again = MakeTimeline("TGT", a->id);
    NoFatal([&] { history_restore_tl_kf_snapshot(entry); });
    EXPECT_EQ(Frames(three), (std::vector<double>{0, 4, 9}));
    EXPECT_TRUE(Frames(none).empty());
    for (int64_t i = 0; i < 3; ++i)
        EXPECT_EQ(ArrayElement(InstanceOf<obj_keyframe>(ds_list_find_value(three->keyframe_list, i))->value, IkTarget),
                  VarType(again->id));
}

TEST_F(Snapshots, UndoOfAGrabRestoresTheKeyframesAndSelectionOfBefore) {
    obj_timeline* object = MakeTimeline("OBJ", a->id);
    obj_timeline* hand = MakeTimeline("HAND", a->id, 5);
    hand->model_part_name = VarType("hand_r");
    MakeKeyframe(object, 30);
    object->selected = 1;
    a->timeline_marker = VarType(19.5);  // applied at frame 20
    NoFatal([&] { CallScriptNamed("action_tl_hold", {VarType(hand->id)}, "test"); });
    ASSERT_EQ(Frames(object), (std::vector<double>{0, 20, 30}));
    object->selected = 0;
    Undo();
    EXPECT_EQ(Frames(object), (std::vector<double>{30}));
    EXPECT_EQ(ArrayElement(InstanceOf<obj_keyframe>(ds_list_find_value(object->keyframe_list, 0))->value, SlotHoldTarget),
              None);
    EXPECT_GT(object->selected, 0);
    Redo();
    EXPECT_EQ(Frames(object), (std::vector<double>{0, 20, 30}));
    EXPECT_EQ(ArrayElement(InstanceOf<obj_keyframe>(ds_list_find_value(object->keyframe_list, 2))->value, SlotHoldTarget),
              VarType(hand->id));

    // Nothing the holder may hold: no entry.
    hand->lock = VarType(true);
    object->lock = VarType(true);
    const double entries = a->history_amount;
    NoFatal([&] { CallScriptNamed("action_tl_hold", {VarType(hand->id)}, "test"); });
    EXPECT_EQ(a->history_amount, entries);
}

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

TEST_F(Snapshots, ARestoredResourceIsUsedAgainWithTheRightCounts) {
    Bind("res_load", &NoOp);
    Bind("render_generate_item", &NoOp);
    Bind("sortlist_add", &NoOp);
    Bind("background_ground_update_texture", &NoOp);
    auto* removed = new obj_resource();
    removed->save_id = VarType("RES");
    removed->filename = VarType("skin.png");
    removed->count = 4;
    auto* fallback = new obj_resource();
    fallback->save_id = VarType("DEF");
    std::vector<obj_template*> users;
    for (const char* id : {"T1", "T2", "T3"}) {
        users.push_back(new obj_template());
        users.back()->save_id = VarType(id);
    }
    users[0]->model_tex = users[1]->model_tex = VarType(removed->id);
    users[2]->item_tex_material = VarType(removed->id);
    obj_timeline* t = MakeTimeline("TL", a->id);
    for (double f : {0.0, 5.0, 9.0}) SetSlotValue(MakeKeyframe(t, f)->value, 244, VarType(removed->id));
    a->background_ground_tex = VarType(removed->id);

    obj_history* e = HistoryEntry(VarType(new_history(VarType(Index("action_res_remove")))));
    int64_t snapshot = -4;
    NoFatal([&] { snapshot = history_save_res(ScriptScope(e, a->id), VarType(removed->id)); });
    // The removal hands every use to the fallback resource.
    for (obj_template* u : users) {
        if (u->model_tex == VarType(removed->id)) u->model_tex = VarType(fallback->id);
        if (u->item_tex_material == VarType(removed->id)) u->item_tex_material = VarType(fallback->id);
    }
    a->background_ground_tex = VarType(fallback->id);
    fallback->count = 4;
    Object::Destroy(removed);

    int64_t restored = -4;
    NoFatal([&] { restored = history_restore_res(VarType(snapshot)); });
    auto* r = InstanceOf<obj_resource>(VarType(restored));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->save_id, VarType("RES"));
    EXPECT_EQ(r->filename, VarType("skin.png"));
    // Two model textures, three sound keys and the ground; the item material
    // is not counted.
    EXPECT_EQ(r->count, 2 + 3 + 1);
    EXPECT_EQ(fallback->count, 0) << "the two model textures, the item material and the ground gave their use back";
    EXPECT_EQ(users[0]->model_tex, VarType(r->id));
    EXPECT_EQ(users[2]->item_tex_material, VarType(r->id));
    EXPECT_EQ(a->background_ground_tex, VarType(r->id));
    for (int64_t i = 0; i < 3; ++i)
        EXPECT_EQ(ArrayElement(InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, i))->value, 244),
                  VarType(r->id));
}

TEST_F(Snapshots, AKeyframeIdThatIsGoneIsNotSaved) {
    obj_timeline* t = MakeTimeline("T", a->id);
    MakeKeyframe(t, 1);
    obj_keyframe* dead = MakeKeyframe(t, 2);
    MakeKeyframe(t, 3);
    Object::Destroy(dead);  // still listed
    obj_history* e = HistoryEntry(VarType(new_history(VarType(Index("action_tl_remove")))));
    const int64_t snapshot = history_save_tl(ScriptScope(e, a->id), VarType(t->id));
    EXPECT_EQ(InstanceOf<obj_history_save>(VarType(snapshot))->keyframe_amount, 2);
    DeleteTree(t);
    int64_t restored = -4;
    NoFatal([&] { restored = history_restore_tl(VarType(snapshot), None); });
    EXPECT_EQ(Frames(InstanceOf<obj_timeline>(VarType(restored))), (std::vector<double>{1, 3}));
}

TEST_F(Snapshots, RecordedKeyframesComeBackAndOverwriteAKeyAtTheirFrame) {
    obj_timeline* one = MakeTimeline("ONE", a->id);
    obj_timeline* two = MakeTimeline("TWO", a->id);
    obj_timeline* target = MakeTimeline("TGT", a->id);
    for (auto [t, f] : {std::pair{one, 10.0}, std::pair{one, 20.0}, std::pair{two, 30.0}}) {
        obj_keyframe* k = MakeKeyframe(t, f);
        k->selected = 1;
        SetSlotValue(k->value, 0, VarType(f * 2));
        SetSlotValue(k->value, IkTarget, VarType(target->id));
    }
    obj_history* e = HistoryEntry(VarType(new_history(VarType(Index("action_tl_keyframes_remove")))));
    history_save_keyframes(ScriptScope(e, a->id));
    EXPECT_EQ(e->keyframes_snapshot_amount, 3);
    for (obj_timeline* t : {one, two}) {
        for (int64_t i = 0; i < ds_list_size(t->keyframe_list); ++i)
            Object::Destroy(InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, i)));
        ds_list_clear(t->keyframe_list);
    }
    SetSlotValue(MakeKeyframe(one, 20)->value, 0, VarType(-1.0));  // a key made at 20 meanwhile
    DeleteTree(target);
    obj_timeline* again = MakeTimeline("TGT", a->id);
    NoFatal([&] { history_restore_keyframes(ScriptScope(e, a->id)); });
    EXPECT_EQ(Frames(one), (std::vector<double>{10, 20}));
    EXPECT_EQ(Frames(two), (std::vector<double>{30}));
    for (obj_timeline* t : {one, two})
        for (int64_t i = 0; i < ds_list_size(t->keyframe_list); ++i) {
            const obj_keyframe* k = InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, i));
            EXPECT_EQ(ArrayElement(k->value, 0), VarType(k->position.ToReal() * 2)) << k->position.ToReal();
            EXPECT_EQ(ArrayElement(k->value, IkTarget), VarType(again->id));
        }
}

TEST_F(Snapshots, RenderSettingsGoIntoASnapshotAndBackAndNothingElse) {
    Bind("render_look_copy", &NoOp);
    Bind("render_curves_copy", &NoOp);
    Bind("render_glow_emission_copy", &NoOp);
    MemberSet(*a, "render_ssao_radius", VarType(12.0));
    MemberSet(*a, "render_gamma", VarType(2.2));
    MemberSet(*a, "render_distance", VarType(5000.0));
    auto* s = new obj_history_save();
    NoFatal([&] { history_copy_render_settings(ScriptScope(s, a->id), VarType(a->id)); });
    EXPECT_EQ(MemberGet(*s, "render_ssao_radius"), VarType(12.0));
    MemberSet(*a, "render_ssao_radius", VarType(1.0));
    MemberSet(*a, "render_gamma", VarType(1.0));
    MemberSet(*a, "render_distance", VarType(7000.0));
    NoFatal([&] { history_copy_render_settings(ScriptScope(a, a->id), VarType(s->id)); });
    EXPECT_EQ(MemberGet(*a, "render_ssao_radius"), VarType(12.0));
    EXPECT_EQ(MemberGet(*a, "render_gamma"), VarType(2.2));
    EXPECT_EQ(MemberGet(*a, "render_distance"), VarType(7000.0)) << "a setting outside the list stays";
}

}  // namespace
}  // namespace HistoryTest
}  // namespace CppProject
