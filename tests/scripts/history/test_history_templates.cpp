// Template and particle type snapshots: a particle template with its types in
// order and their save ids, the save id generator left exactly where it was,
// and the uses of the template's resources.
#include "tests/scripts/history/history_fixture.h"

#include "project/objects/instance_of.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/history/core/history.h"
#include "scripts/history/snapshots/snapshots.h"
#include "scripts/timeline/channels/channels.h"

namespace CppProject::HistoryTest {
namespace {

const VarType None(int64_t(-4));

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }
// A particle type's create event draws save ids of its own.
VarType DrawsIds(int64_t self, int64_t, const VarArgs&) {
    if (auto* p = InstanceOf<obj_particle_type>(VarType(self))) p->save_id = VarType(save_id_create());
    save_id_create();
    return VarType();
}

class Templates : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        for (const char* name : {"temp_update", "temp_particles_restart", "ptype_update_sprite_vbuffers", "sortlist_add"})
            Bind(name, &NoOp);
        ObjectEvents::Bind(QStringLiteral("ptype_event_create"), ScriptCallable{&DrawsIds, nullptr});
    }
    void TearDown() override {
        ObjectEvents::Bind(QStringLiteral("ptype_event_create"), ScriptCallable{&NoOp, nullptr});
        for (obj_particle_type* p : InstancesOf<obj_particle_type>()) Object::Destroy(p);
        Fixture::TearDown();
    }
};

TEST_F(Templates, AParticleTemplateComesBackWithItsTypesInOrder) {
    auto* sprite = new obj_resource();
    sprite->save_id = VarType("SPR");
    auto* t = new obj_template();
    t->save_id = VarType("PT");
    t->type = VarType(int64_t(6));
    t->pc_types = ds_list_create();
    for (int i = 0; i < 3; ++i) {
        auto* p = new obj_particle_type();
        p->save_id = VarType(StringType::FromQString(QStringLiteral("P%1").arg(i)));
        p->pc_type_index = i;
        p->creator = VarType(t->id);
        p->sprite_tex = VarType(sprite->id);
        ds_list_insert(t->pc_types, i, VarType(p->id));
    }
    sprite->count = 3;
    obj_history* e = HistoryEntry(VarType(new_history(VarType(Index("action_lib_remove")))));
    int64_t snapshot = -4;
    NoFatal([&] { snapshot = history_save_temp(ScriptScope(e, a->id), VarType(t->id)); });
    for (int64_t i = 0; i < 3; ++i) Object::Destroy(InstanceOf<obj_particle_type>(ds_list_find_value(t->pc_types, i)));
    ds_list_destroy(t->pc_types);
    Object::Destroy(t);
    sprite->count = 0;

    const int64_t seed = save_id_seed = 777;
    int64_t restored = -4;
    NoFatal([&] { restored = history_restore_temp(VarType(snapshot)); });
    EXPECT_EQ(save_id_seed, seed) << "the types' own draws are taken back exactly";
    const obj_template* back = InstanceOf<obj_template>(VarType(restored));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->save_id, VarType("PT"));
    ASSERT_EQ(ds_list_size(back->pc_types), 3);
    for (int64_t i = 0; i < 3; ++i) {
        const obj_particle_type* p = InstanceOf<obj_particle_type>(ds_list_find_value(back->pc_types, i));
        EXPECT_EQ(p->save_id, VarType(StringType::FromQString(QStringLiteral("P%1").arg(i))));
        EXPECT_EQ(p->creator, VarType(back->id));
        EXPECT_EQ(p->sprite_tex, VarType(sprite->id));
    }
    EXPECT_EQ(sprite->count, 3);
    ds_list_destroy(back->pc_types);
}

TEST_F(Templates, ATemplateUsesItsResourcesAgainButNotACameraTexture) {
    auto* tex = new obj_resource();
    tex->save_id = VarType("TEX");
    obj_timeline* camera = MakeTimeline("CAM", a->id, 16);
    auto* t = new obj_template();
    t->save_id = VarType("TT");
    t->model_tex = t->block_tex = VarType(tex->id);
    t->shape_tex = VarType(camera->id);
    obj_timeline* folder = MakeTimeline("FOLDER", a->id);
    obj_timeline* shown = MakeTimeline("SHOWN", folder->id);
    shown->temp = VarType(t->id);
    MakeTimeline("INNER", shown->id)->temp = VarType(t->id);
    obj_history* e = HistoryEntry(VarType(new_history(VarType(Index("action_lib_remove")))));
    int64_t snapshot = -4;
    NoFatal([&] { snapshot = history_save_temp(ScriptScope(e, a->id), VarType(t->id)); });
    EXPECT_EQ(InstanceOf<obj_history_save>(VarType(snapshot))->usage_tl_temp_amount, 1) << "only the outer timeline";
    DeleteTree(shown);
    Object::Destroy(t);
    int64_t restored = -4;
    NoFatal([&] { restored = history_restore_temp(VarType(snapshot)); });
    EXPECT_EQ(tex->count, 2);
    EXPECT_EQ(InstanceOf<obj_template>(VarType(restored))->shape_tex, VarType(camera->id));
    const obj_timeline* again = InstanceOf<obj_timeline>(save_id_find(VarType("SHOWN")));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->temp, VarType(restored));
    EXPECT_NE(save_id_find(VarType("INNER")), VarType(int64_t(-4)));
}

TEST_F(Templates, PartReferencesAreTestedRecordedAndPutBack) {
    obj_timeline* character = MakeTimeline("CHAR", a->id);
    obj_timeline* arm = MakeTimeline("ARM", character->id);
    obj_timeline* leg = MakeTimeline("LEG", character->id);
    obj_timeline* user = MakeTimeline("USER", a->id);
    obj_timeline* other = MakeTimeline("OTHER", a->id);
    obj_timeline* bender = MakeTimeline("BENDER", a->id);
    obj_timeline* benderOnly = MakeTimeline("BONLY", a->id);
    SetSlotValue(user->value, 263, VarType(arm->id));                       // IK target
    SetSlotValue(MakeKeyframe(other, 4)->value, 268, VarType(arm->id));     // look-at, on a keyframe
    SetSlotValue(MakeKeyframe(other, 8)->value, 273, VarType(leg->id));     // position target
    SetSlotValue(bender->value, 459, VarType(benderOnly->id));              // bend IK target only

    const struct {
        obj_timeline* part;
        bool referred;
    } tests[] = {{arm, true}, {leg, true}, {benderOnly, true}, {character, false}};
    for (const auto& t : tests) EXPECT_EQ(history_save_part_usage_tl(double(t.part->id), None), t.referred);

    obj_history* e = HistoryEntry(VarType(new_history(VarType(Index("action_lib_model")))));
    EXPECT_TRUE(history_save_part_usage_tl(double(arm->id), VarType(e->id)));
    EXPECT_TRUE(history_save_part_usage_tl(double(leg->id), VarType(e->id)));
    EXPECT_FALSE(history_save_part_usage_tl(double(benderOnly->id), VarType(e->id))) << "bend IK targets are not recorded";
    EXPECT_EQ(e->usage_tl_ik_target_amount, 1);
    EXPECT_EQ(e->usage_kf_look_at_target_amount, 1);
    EXPECT_EQ(e->usage_kf_pos_target_amount, 1);

    // The parts are made again under their save ids; the references follow.
    DeleteTree(arm);
    DeleteTree(leg);
    SetSlotValue(user->value, 263, None);
    obj_timeline* arm2 = MakeTimeline("ARM", character->id);
    obj_timeline* leg2 = MakeTimeline("LEG", character->id);
    NoFatal([&] { history_restore_part_usage_tl(VarType(e->id)); });
    EXPECT_EQ(ArrayElement(user->value, 263), VarType(arm2->id));
    EXPECT_EQ(ArrayElement(InstanceOf<obj_keyframe>(ds_list_find_value(other->keyframe_list, 0))->value, 268),
              VarType(arm2->id));
    EXPECT_EQ(ArrayElement(InstanceOf<obj_keyframe>(ds_list_find_value(other->keyframe_list, 1))->value, 273),
              VarType(leg2->id));
}

TEST_F(Templates, TheBenchGetsItsSettingsBackAndItsTemplatesAgain) {
    Bind("temp_particles_type_clear", &NoOp);
    auto* bench = new obj_bench_settings();
    a->bench_settings = bench->id;
    auto* tex = new obj_resource();
    tex->save_id = VarType("BTEX");
    bench->model_tex = VarType(tex->id);
    bench->type = VarType(int64_t(6));
    bench->pc_types = ds_list_create();
    auto* p = new obj_particle_type();
    p->save_id = VarType("BP");
    ds_list_insert(bench->pc_types, 0, VarType(p->id));
    auto* made = new obj_template();
    made->save_id = VarType("BT");
    made->creator = VarType(bench->id);
    obj_history* e = HistoryEntry(VarType(new_history(VarType(Index("action_bench_create")))));
    int64_t snapshot = -4;
    NoFatal([&] { snapshot = history_save_bench(ScriptScope(e, a->id)); });
    bench->model_tex = VarType(int64_t(-4));
    bench->pc_types = ds_list_create();  // the particle types were cleared
    NoFatal([&] { history_restore_bench(VarType(snapshot)); });
    EXPECT_EQ(bench->model_tex, VarType(tex->id));
    int64_t byBench = 0;
    for (obj_template* t : InstancesOf<obj_template>()) byBench += t->creator == VarType(bench->id);
    EXPECT_EQ(byBench, 2) << "the recorded template is made in addition";
    ASSERT_EQ(ds_list_size(bench->pc_types), 1);
    EXPECT_EQ(InstanceOf<obj_particle_type>(ds_list_find_value(bench->pc_types, 0))->save_id, VarType("BP"));
    Object::Destroy(bench);
}

}  // namespace
}  // namespace CppProject::HistoryTest
