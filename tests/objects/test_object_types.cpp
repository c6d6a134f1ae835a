// Object types: the generated layouts against the catalogue, construction
// and destruction with events, by-name access, aliases and undeclared names.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "runtime/log/log.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script_scope.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace CppProject {
namespace {

struct CatalogueRow {
    int64_t number;
    const char* name;
    int64_t total;
    int64_t kinds[8];
    bool hasId;
};
const CatalogueRow catalogue[] = {
#include "tests/objects/catalogue_counts.inc"
};
// Members the catalogue counts but no table names yet (obj_popup: 179 counted,
// 172 listed); the layout holds the others.
struct Unnamed {
    int64_t number;
    int64_t total;
    int64_t kinds[8];
};
const Unnamed unnamed[] = {{61, 7, {2, 1, 1, 3, 0, 0, 0, 0}}};

constexpr uint8_t kindCodes[8] = {VarType::TReal,   VarType::TInteger, VarType::TBoolean, VarType::TString,
                                  VarType::TVector, VarType::TMatrix,  VarType::TArray,   VarType::TVariant};

// Event recorder: every test event notes what it saw.
struct EventLog {
    std::vector<QString> calls;
    bool foundById = false;
    bool foundByWith = false;
    bool failCreate = false;
} events;

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

VarType MarkerCreate(int64_t self, int64_t other, const VarArgs&) {
    events.calls.push_back(QStringLiteral("create %1 %2").arg(self).arg(other));
    return VarType();
}

VarType MarkerDestroy(int64_t self, int64_t, const VarArgs&) {
    events.calls.push_back(QStringLiteral("destroy %1").arg(self));
    events.foundById = Asset::FindOfKind(self, AssetKind::Object) != nullptr;
    ScriptScope scope;
    scope.BeginWith(InstanceList::Find(obj_marker::TypeNumber, false), NoInstance);
    for (; scope.self; scope.NextInstance())
        if (scope.self->id == self) events.foundByWith = true;
    return VarType();
}

VarType ToastCreate(int64_t, int64_t, const VarArgs&) {
    events.calls.push_back(QStringLiteral("toast create"));
    if (events.failCreate) FatalError(QStringLiteral("create failed"));
    return VarType();
}

VarType ToastDestroy(int64_t, int64_t, const VarArgs&) {
    events.calls.push_back(QStringLiteral("toast destroy"));
    return VarType();
}

// Fills every event slot with a no-op, then the ones the tests watch.
class ObjectTypes : public ::testing::Test {
  protected:
    void SetUp() override {
        try {
            BindAll();
        } catch (const QString& text) {
            FAIL() << text.toStdString();
        }
        events = EventLog();
        SetUndeclaredMembersFatal(true);
    }
    static void BindAll() {
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++) {
            if (types[i].createEvent) ObjectEvents::Bind(types[i].createEvent, ScriptCallable{&NoOp, nullptr});
            if (types[i].destroyEvent) ObjectEvents::Bind(types[i].destroyEvent, ScriptCallable{&NoOp, nullptr});
        }
        ObjectEvents::Bind("marker_event_create", ScriptCallable{&MarkerCreate, nullptr});
        ObjectEvents::Bind("marker_event_destroy", ScriptCallable{&MarkerDestroy, nullptr});
        ObjectEvents::Bind("toast_event_create", ScriptCallable{&ToastCreate, nullptr});
        ObjectEvents::Bind("toast_event_destroy", ScriptCallable{&ToastDestroy, nullptr});
    }
    void TearDown() override { Object::FreeDestroyed(); }

    static void End(Object* o) {
        Object::Destroy(o);
        Object::FreeDestroyed();
    }
};

TEST_F(ObjectTypes, LayoutsMatchTheCatalogue) {
    for (const CatalogueRow& row : catalogue) {
        SCOPED_TRACE(row.name);
        const TypeInfo* info = FindTypeInfo(row.number);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, row.name);
        Object* o = info->make();
        int64_t counts[8] = {};
        int64_t total = 0, ids = 0;
        std::set<int32_t> offsets;
        for (int64_t m = 0; m < info->memberCount; m++) {
            const int64_t nameId = MemberNameId(QString::fromUtf8(info->members[m].name));
            ASSERT_GE(nameId, 0);
            ASSERT_LT(nameId, 8192);
            const VariableLayout::Entry e = VariableLayout::Get(row.number).entries[nameId];
            if (info->members[m].isId) {
                EXPECT_EQ(e.code, VariableLayout::IdCode);
                ids++;
                continue;
            }
            EXPECT_EQ(e.code, info->members[m].code) << info->members[m].name;
            EXPECT_TRUE(offsets.insert(e.offset).second) << "two members share a slot: " << info->members[m].name;
            total++;
            for (int k = 0; k < 8; k++)
                if (e.code == kindCodes[k]) counts[k]++;
        }
        int64_t wantTotal = row.total;
        int64_t want[8];
        for (int k = 0; k < 8; k++) want[k] = row.kinds[k];
        for (const Unnamed& u : unnamed)
            if (u.number == row.number) {
                wantTotal -= u.total;
                for (int k = 0; k < 8; k++) want[k] -= u.kinds[k];
            }
        EXPECT_EQ(total, wantTotal);
        for (int k = 0; k < 8; k++) EXPECT_EQ(counts[k], want[k]) << "kind " << int(kindCodes[k]);
        EXPECT_EQ(ids, row.hasId ? 1 : 0);
        End(o);
    }
    // Members without storage: no layout is ever made for them.
    EXPECT_FALSE(VariableLayout::Exists(40));
    EXPECT_FALSE(VariableLayout::Exists(50));
}

TEST_F(ObjectTypes, DeclarationOrderFollowsTheNumberColumn) {
    // obj_timeline's table numbers its members; the layout places them in
    // that order, so offsets grow with the number.
    const TypeInfo* info = FindTypeInfo(obj_timeline::TypeNumber);
    obj_timeline* tl = new obj_timeline();
    int32_t last = -1;
    int32_t lastOrder = -1;
    for (int64_t m = 0; m < info->memberCount; m++) {
        EXPECT_GT(info->members[m].order, lastOrder);
        lastOrder = info->members[m].order;
        if (info->members[m].isId) continue;
        const VariableLayout::Entry e =
            VariableLayout::Get(73).entries[MemberNameId(QString::fromUtf8(info->members[m].name))];
        EXPECT_GT(e.offset, last) << info->members[m].name;
        last = e.offset;
    }
    End(tl);
}

TEST_F(ObjectTypes, MarkerInstancesAreFoundByTypeNumber) {
    obj_marker* first = new obj_marker();
    const InstanceList* list = InstanceList::Find(48, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->typeNameGiven, 1);
    obj_marker* second = new obj_marker();
    EXPECT_EQ(Asset::IndexByName(QStringLiteral("obj_marker")), 48);
    EXPECT_EQ(asset_index_by_name(StringType::FromCStr("obj_marker")).ToInt(), 48);
    EXPECT_EQ(Asset::FindOfKind(48, AssetKind::Object), second);
    // The create event ran with self = the instance and other = none.
    ASSERT_EQ(events.calls.size(), 2u);
    EXPECT_EQ(events.calls[1], QStringLiteral("create %1 -4").arg(second->id));
    End(second);
    EXPECT_EQ(Asset::FindOfKind(48, AssetKind::Object), first);
    End(first);
    EXPECT_EQ(Asset::FindOfKind(48, AssetKind::Object), nullptr);
}

TEST_F(ObjectTypes, DestroyEventSeesTheLiveInstanceAndMembersAreReleasedAfterwards) {
    obj_marker* marker = new obj_marker();
    ArrType outside;
    outside.Push(VarType(int64_t(7)));
    ArrType owned;
    owned.Push(VarType("heap text"));
    marker->save_id = VarType(std::move(owned));
    marker->load_id.MakeArrRef(&outside);
    const int64_t id = marker->id;
    End(marker);
    EXPECT_EQ(events.calls.back(), QStringLiteral("destroy %1").arg(id));
    EXPECT_TRUE(events.foundById);
    EXPECT_TRUE(events.foundByWith);
    // The referenced array belongs to its owner and is untouched; the owned
    // one is freed with the instance (checked by the sanitizer builds).
    ASSERT_EQ(outside.length, 1);
    EXPECT_EQ(outside.Get(0).ToInt(), 7);
}

TEST_F(ObjectTypes, FailedCreateEventLeavesNoInstance) {
    const InstanceList* before = InstanceList::Find(obj_toast::TypeNumber, true);
    const int64_t live = before->liveCount;
    events.failCreate = true;
    EXPECT_THROW(new obj_toast(), QString);
    EXPECT_EQ(InstanceList::Find(obj_toast::TypeNumber, false)->liveCount, live);
    EXPECT_EQ(events.calls, std::vector<QString>{QStringLiteral("toast create")});
    EXPECT_EQ(Asset::FindOfKind(obj_toast::TypeNumber, AssetKind::Object), nullptr);
}

TEST_F(ObjectTypes, EmptyEventSlotIsFatalNamingTypeAndEvent) {
    ObjectEvents::Bind("toast_event_destroy", ScriptCallable{});
    try {
        new obj_toast();
        FAIL() << "constructed without its destroy event";
    } catch (const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("obj_toast"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("toast_event_destroy"))) << text.toStdString();
    }
    EXPECT_TRUE(events.calls.empty());
    EXPECT_THROW(ObjectEvents::Bind("no_such_event", ScriptCallable{&NoOp, nullptr}), QString);
}

TEST_F(ObjectTypes, ByNameAccessChecksKindsAndDeclarations) {
    obj_keyframe* kf = new obj_keyframe();
    // Starts: declared start values, zero elsewhere.
    EXPECT_EQ(kf->sound_play, -4);
    EXPECT_EQ(kf->selected, 0.0);
    EXPECT_EQ(kf->timeline.type, VarType::TUndefined);
    // A by-name write lands in the member's field.
    *kf->GetRealRef(MemberName::selected) = 2.5;
    EXPECT_EQ(kf->selected, 2.5);
    // Reading a member as another kind is the wrong-kind fatal error.
    EXPECT_THROW(kf->GetRealRef(MemberName::sound_play), QString);
    EXPECT_THROW(kf->GetVarRef(MemberName::selected), QString);
    // The id pseudo-member reads as the Integer id and can't be written.
    VarType* idRef = kf->GetVarRef(MemberName::id);
    EXPECT_EQ(idRef->type, VarType::TInteger);
    EXPECT_EQ(idRef->integer, kf->id);
    *idRef = VarType("not an id");
    EXPECT_EQ(kf->GetIntRef(MemberName::id)[0], kf->id);
    // A name that no layout declares is refused instead of becoming a
    // dynamic variable; it is only a warning outside test builds.
    EXPECT_THROW(kf->GetVarRef(MemberName::goal_smooth), QString);
    EXPECT_THROW(kf->GetRealRef(MemberName::goal_smooth), QString);
    // Names that scripts add as dynamic variables are accepted.
    kf->GetVarRef(MemberName::tree_level)->AssignInt(3);
    EXPECT_EQ(kf->GetVarRef(MemberName::tree_level)->integer, 3);
    SetUndeclaredMembersFatal(false);
    EXPECT_NO_THROW(kf->GetVarRef(MemberName::goal_smooth));
    End(kf);
}

TEST_F(ObjectTypes, AliasesReachTheSameSlot) {
    obj_popup* popup = new obj_popup();
    *popup->GetVarRef(MemberName::no_caption) = VarType(true);
    EXPECT_EQ(popup->custom.type, VarType::TBoolean);
    EXPECT_TRUE(popup->custom.boolean);
    *popup->GetBoolRef(MemberName::first_run) = true;
    EXPECT_TRUE(popup->first_start);
    EXPECT_EQ(popup->GetVarRef(MemberName::height_current), &popup->height_shown);
    obj_preview* preview = new obj_preview();
    *preview->GetBoolRef(MemberName::turn_only) = true;
    EXPECT_TRUE(preview->rotate_only);
    End(preview);
    // An alias is no dynamic variable: nothing was added beside the members.
    EXPECT_EQ(popup->dynamicVars, nullptr);
    End(popup);
}

TEST_F(ObjectTypes, NamesOfOneRecordEachReachTheirOwnSlot) {
    // Names that one script reads as separate fields of a record must stay
    // separate values when they are other names of the layout's members: two
    // of them on one slot would silently overwrite each other.
    struct Group {
        int64_t type;
        std::vector<const char*> names;
    };
    const Group groups[] = {
        {obj_history::TypeNumber,
         {"rot_hist_amount", "rot_hist_tl", "rot_hist_pos", "rot_hist_old_x", "rot_hist_old_y", "rot_hist_old_z",
          "rot_hist_old_channels", "rot_hist_new_x", "rot_hist_new_y", "rot_hist_new_z", "rot_hist_new_channels",
          "rot_hist_mode_amount", "rot_hist_mode_tl", "rot_hist_mode_old", "rot_hist_project_old"}},
        {obj_history::TypeNumber,
         {"history_script", "history_action", "value", "history_value_amount", "history_kf_amount", "history_kf_tl",
          "history_kf_index", "history_kf_new", "history_kf_channels"}},
        {obj_history::TypeNumber,
         {"tl_save_ids", "keys_before_tl", "keys_before_pos", "keys_before_values", "keys_before_amount",
          "keys_after_tl", "keys_after_pos", "keys_after_values", "keys_after_amount", "auto_ik_keys_amount",
          "auto_ik_keys_tl", "auto_ik_keys_pos", "auto_ik_keys_new", "auto_ik_keys_old_target",
          "auto_ik_keys_old_pole", "auto_ik_keys_old_blend", "auto_ik_keys_old_channels"}},
        {obj_builder_thread::TypeNumber,
         {"build_edge_east", "build_edge_west", "build_edge_south", "build_edge_north", "build_edge_up",
          "build_edge_down", "neighbour_full_east", "neighbour_full_west", "neighbour_full_south",
          "neighbour_full_north", "neighbour_full_up", "neighbour_full_down", "neighbour_from_east",
          "neighbour_from_west", "neighbour_from_south", "neighbour_from_north", "neighbour_from_up",
          "neighbour_from_down", "neighbour_to_east", "neighbour_to_west", "neighbour_to_south", "neighbour_to_north",
          "neighbour_to_up", "neighbour_to_down", "neighbour_depth_east", "neighbour_depth_west",
          "neighbour_depth_south", "neighbour_depth_north", "neighbour_depth_up", "neighbour_depth_down"}},
        {obj_timeline::TypeNumber,
         {"ik_cache_target", "ik_cache_target_pos", "ik_cache_angle_target", "ik_cache_angle_pos", "ik_cache_blend",
          "ik_cache_angle_offset", "ik_cache_part", "ik_cache_matrix"}},
        {obj_timeline::TypeNumber,
         {"rot_keys", "keyframe_list", "value", "selected", "keys_changed", "update_matrix", "quat_mode", "value_type",
          "keyframe_select", "keyframe_select_amount", "view_pos"}},
        {obj_history::TypeNumber,
         {"kf_set_amount", "kf_set_tl", "kf_set_index", "kf_set_baked", "kf_set_baked_edited",
          "kf_set_baked_edited_new", "kf_set_follow_old", "kf_set_channels_old", "kf_set_channels_new", "kf_set_old",
          "kf_set_new", "kf_add_amount", "kf_add_tl", "kf_add_index", "kf_add_pos", "kf_add_phys_lock",
          "kf_add_values", "kf_carry_amount", "kf_carry_tl", "kf_carry_index", "kf_carry_slot", "kf_carry_old",
          "kf_carry_new", "kf_carry_set", "kf_carry_pass", "kf_pin", "kf_pin_amount", "value_amount", "value_marker",
          "tl_old"}},
        {obj_history::TypeNumber,
         {"tl_select_amount", "tl_select_save_id", "tl_select_kf_amount", "tl_select_kf_index", "tl_select_new_amount",
          "tl_select_new_save_id", "tl_select_new_kf_amount", "tl_select_new_kf_index", "shift", "extend_amount",
          "extend_save_id", "extend_value", "new_parent_save_id", "old_parent_save_id", "new_tree_index",
          "new_parent_part_of_save_id", "new_parent_part_name", "old_parent_part_of_save_id", "old_parent_part_name"}},
        {obj_history::TypeNumber,
         {"kf_amount", "kf_tl_save_id", "kf_position", "kf_added", "kf_ik_target", "kf_ik_target_angle",
          "kf_ik_blend", "kf_key_channels", "ik_tl_save_id", "kf_move_tl_save_id", "kf_move_old_index",
          "kf_move_new_index", "kf_move_old_pos", "kf_move_new_pos"}},
        {obj_keyframe::TypeNumber,
         {"position", "selected", "edit_target", "edit_touched", "move_start_pos", "sound_resize_position",
          "sound_handle"}},
        {obj_timeline::TypeNumber,
         {"shake_on", "shake_time", "shake_position", "shake_rotation", "shake_seed", "shake_last",
          "keyframe_current_previous", "keyframe_resume_index", "keyframe_interpolate"}},
        {obj_tab::TypeNumber,
         {"onion_before_textbox", "onion_after_textbox", "onion_step_textbox", "onion_alpha_textbox",
          "time_scrollbar", "row_scrollbar", "scrollbar", "channel_row_scroll"}},
        {obj_bench_settings::TypeNumber, {"draw_x", "draw_y", "height", "height_goal", "item_slot", "particles_list"}},
        {app::TypeNumber,
         {"gimbal_swapped", "gimbal_z", "gimbal_hint_view", "gimbal_hint_view_drawn", "gimbal_hint_anchor_x",
          "gimbal_hint_anchor_y", "gimbal_hint_x", "gimbal_hint_y", "gimbal_hint_width", "gimbal_hint_height",
          "gimbal_hint_hover", "project_rotation_quaternion", "project_rotation_quaternion_offered", "rot_use_native",
          "test_mode", "history_undo", "history_redo"}},
    };
    for (const Group& g : groups) {
        Object* o = FindTypeInfo(g.type)->make();
        const VariableLayout& layout = VariableLayout::Get(g.type);
        std::set<int32_t> offsets;
        for (const char* name : g.names) {
            const int64_t id = MemberNameId(QString::fromUtf8(name));
            ASSERT_GE(id, 0) << name;
            EXPECT_NE(layout.entries[id].code, 0) << FindTypeInfo(g.type)->name << " does not declare " << name;
            EXPECT_TRUE(offsets.insert(layout.entries[id].offset).second) << name << " shares a slot in its record";
        }
        End(o);
    }
    // The rotation history written under its own names is read back under
    // the entry's member names, and the other way round.
    obj_history* h = new obj_history();
    *h->GetIntRef(MemberName::rot_hist_amount) = 2;
    h->GetArrRef(MemberName::rot_hist_new_channels)->Push(VarType(StringType::FromCStr("3,4")));
    *h->GetVarRef(MemberName::rot_hist_project_old) = VarType(true);
    EXPECT_EQ(h->rot_amount, 2);
    EXPECT_EQ(h->rot_j.length, 1);
    EXPECT_TRUE(h->rot_convert_value.boolean);
    h->value_edit_amount = 5;
    EXPECT_EQ(*h->GetIntRef(MemberName::history_kf_amount), 5);
    EXPECT_EQ(h->dynamicVars, nullptr);
    End(h);
    // The gimbal state under the names of both of its users is one value.
    app* state = new app();
    *state->GetBoolRef(MemberName::gimbal_swap_active) = true;
    EXPECT_TRUE(state->gimbal_swapped);
    *state->GetVarRef(MemberName::gimbal_z) = VarType(30.0);
    EXPECT_EQ(state->GetVarRef(MemberName::gimbal_swap_rot_z)->ToReal(), 30.0);
    End(state);
}

TEST_F(ObjectTypes, RenderSettingsHaveBothSpellingsInStateAndSnapshot) {
    // Copies between the program state and its undo snapshot go by name:
    // "project_render_<x>" and "render_<x>" must reach one slot in each.
    app* state = new app();
    obj_history_save* snapshot = new obj_history_save();
    const VariableLayout& stateLayout = VariableLayout::Get(app::TypeNumber);
    const VariableLayout& snapshotLayout = VariableLayout::Get(obj_history_save::TypeNumber);
    const TypeInfo* info = FindTypeInfo(obj_history_save::TypeNumber);
    int64_t pairs = 0;
    for (int64_t m = 0; m < info->memberCount; m++) {
        const QString name = QString::fromUtf8(info->members[m].name);
        if (!name.startsWith(QLatin1String("render_"))) continue;
        SCOPED_TRACE(name.toStdString());
        const int64_t plain = MemberNameId(name);
        const int64_t prefixed = MemberNameId(QStringLiteral("project_") + name);
        // Two members have an older name in the state object.
        const int64_t other = name == QLatin1String("render_curves_data")              ? MemberName::project_render_curves
                              : name == QLatin1String("render_emissive_light_enabled") ? MemberName::project_render_emissive_light
                                                                                         : prefixed;
        for (int64_t id : {prefixed, other}) {
            if (id < 0) continue;
            pairs++;
            EXPECT_EQ(snapshotLayout.entries[id].code, snapshotLayout.entries[plain].code);
            EXPECT_EQ(snapshotLayout.entries[id].offset, snapshotLayout.entries[plain].offset);
            EXPECT_NE(stateLayout.entries[id].code, 0);
            EXPECT_EQ(stateLayout.entries[id].offset, stateLayout.entries[plain].offset);
        }
    }
    EXPECT_GT(pairs, 0);

    // A copy by name, as the undo scripts make it.
    *state->GetVarRef(MemberName::render_glow_strength) = VarType(0.75);
    *snapshot->GetVarRef(MemberName::project_render_glow_strength) =
        *state->GetVarRef(MemberName::project_render_glow_strength);
    EXPECT_EQ(snapshot->render_glow_strength.ToReal(), 0.75);
    EXPECT_EQ(snapshot->dynamicVars, nullptr);
    End(snapshot);
    End(state);
}

TEST_F(ObjectTypes, ProgramStateObject) {
    app* state = new app();
    EXPECT_EQ(AppInstance, state);
    EXPECT_GE(VariableLayout::Get(app::TypeNumber).size, 8192);
    *state->GetRealRef(MemberName::setting_reduced_motion) = 1;
    EXPECT_EQ(state->setting_reduced_motion, 1.0);
    End(state);
    EXPECT_EQ(AppInstance, nullptr);
}

TEST_F(ObjectTypes, MatrixAndVectorMembersStartZeroed) {
    obj_timeline* tl = new obj_timeline();
    const TypeInfo* info = FindTypeInfo(obj_timeline::TypeNumber);
    for (int64_t m = 0; m < info->memberCount; m++) {
        const MemberInfo& mi = info->members[m];
        const int64_t nameId = MemberNameId(QString::fromUtf8(mi.name));
        if (mi.code == VarType::TMatrix) {
            for (double e : tl->GetMatRef(nameId)->m.m) EXPECT_EQ(e, 0.0) << mi.name;
        } else if (mi.code == VarType::TVector) {
            const VecType* v = tl->GetVecRef(nameId);
            EXPECT_EQ(v->size, 4);
            for (double e : v->v) EXPECT_EQ(e, 0.0) << mi.name;
        } else if (mi.code == VarType::TArray) {
            EXPECT_EQ(tl->GetArrRef(nameId)->length, 0) << mi.name;
        }
    }
    End(tl);
}

}  // namespace
}  // namespace CppProject
