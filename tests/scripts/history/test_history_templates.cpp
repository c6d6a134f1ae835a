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

namespace CppProject::HistoryTest {
namespace {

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

}  // namespace
}  // namespace CppProject::HistoryTest
