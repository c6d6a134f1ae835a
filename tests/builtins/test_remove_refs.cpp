// Clearing references to removed timelines: the sweep over templates, bench
// settings, timelines and keyframes, which values count as a removed id, the
// timelines' matrix update flag, and the nesting of removal brackets.
#include "runtime/builtins/app_natives.h"
#include "scripts/timeline/remove_refs/remove_refs.h"
#include "scripts/timeline/remove_refs/rig_obj_values.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_events.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace CppProject {
namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

// Value slots of the sweep.
constexpr int64_t TextureObj = 240, TextureMaterialObj = 241, PathObj = 259, IkTarget = 263, LookAtTarget = 268,
                  HoldTarget = 350, Attractor = 39, BendIkTarget = 459, ToonFacePart = 480;
constexpr int64_t ValueCount = 500;

VarType Values() {
    VarType v;
    for (int64_t i = 0; i < ValueCount; ++i) v[i] = VarType(int64_t(-4));
    return v;
}

class RemoveRefs : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* e : {"tl_event_create", "tl_event_destroy", "keyframe_event_destroy", "temp_event_create",
                              "temp_event_destroy"})
            ObjectEvents::Bind(e, ScriptCallable{&NoOp, nullptr});
        rigScript = std::make_unique<Script>("rig_obj_values", 6326,
                                             MakeScriptCallable<&rig_obj_values>("rig_obj_values"));
    }
    void TearDown() override {
        for (Object* o : made)
            if (o->IsLive()) Object::Destroy(o);
        Object::FreeDestroyed();
        rigScript.reset();
    }
    template <class T>
    T* Make() {
        T* o = new T();
        made.push_back(o);
        return o;
    }
    obj_timeline* Timeline() {
        auto* t = Make<obj_timeline>();
        t->value = Values();
        t->update_matrix = false;
        return t;
    }
    obj_keyframe* Keyframe() {
        auto* k = Make<obj_keyframe>();
        k->value = Values();
        return k;
    }
    // One bracket removing the given ids.
    static void Remove(std::initializer_list<int64_t> ids) {
        tl_remove_refs_begin();
        for (int64_t id : ids) tl_remove_refs_add(VarType(id));
        tl_remove_refs_end();
    }
    std::vector<Object*> made;
    std::unique_ptr<Script> rigScript;
};

TEST_F(RemoveRefs, TargetsOfTimelinesAndKeyframesAreClearedAndMovedTimelinesUpdate) {
    obj_timeline* removed = Timeline();
    obj_timeline* camera = Timeline();
    obj_timeline* kept = Timeline();
    const int64_t id = removed->id;

    obj_timeline* follower = Timeline();  // IK target: a moving slot
    follower->value[IkTarget] = VarType(id);
    follower->value[LookAtTarget] = VarType(kept->id);
    obj_keyframe* followerKey = Keyframe();
    followerKey->value[IkTarget] = VarType(id);
    followerKey->value[TextureObj] = VarType(camera->id);
    followerKey->value[BendIkTarget] = VarType(id);

    obj_timeline* looker = Timeline();  // look-at target only: cleared, no update
    looker->value[LookAtTarget] = VarType(id);
    obj_timeline* rigged = Timeline();  // rig slot: cleared and updated
    rigged->value[ToonFacePart] = VarType(id);
    obj_timeline* onPath = Timeline();  // inherited path: updated, inherited values untouched
    onPath->value_inherit[PathObj] = VarType(id);
    onPath->value[Attractor] = VarType(id);
    obj_timeline* held = Timeline();
    held->value[HoldTarget] = VarType(id);

    Remove({id, camera->id});

    EXPECT_EQ(follower->value.Value(IkTarget).ToInt(), -4);
    EXPECT_EQ(follower->value.Value(IkTarget).type, VarType::TInteger);
    EXPECT_EQ(follower->value.Value(LookAtTarget).ToInt(), kept->id) << "an id never reported stays";
    EXPECT_TRUE(follower->update_matrix);
    EXPECT_EQ(followerKey->value.Value(IkTarget).ToInt(), -4);
    EXPECT_EQ(followerKey->value.Value(TextureObj).ToInt(), -4) << "a keyframe's texture naming a removed camera";
    EXPECT_EQ(followerKey->value.Value(BendIkTarget).ToInt(), -4);

    EXPECT_EQ(looker->value.Value(LookAtTarget).ToInt(), -4);
    EXPECT_FALSE(looker->update_matrix);
    EXPECT_EQ(rigged->value.Value(ToonFacePart).ToInt(), -4);
    EXPECT_TRUE(rigged->update_matrix);
    EXPECT_EQ(onPath->value.Value(Attractor).ToInt(), -4);
    EXPECT_TRUE(onPath->update_matrix);
    EXPECT_EQ(onPath->value_inherit.Get(PathObj).ToInt(), id) << "only the current values are cleared";
    EXPECT_TRUE(held->update_matrix);
    EXPECT_FALSE(kept->update_matrix);
}

TEST_F(RemoveRefs, OnlyWholeNumbersInRangeThatWereReportedCountAsRemoved) {
    obj_timeline* removed = Timeline();
    const int64_t id = removed->id;
    constexpr int64_t huge = 1000000000000000;  // 10^15: outside the id range
    struct Case {
        const char* what;
        VarType value;
        bool cleared;
    };
    const Case cases[] = {
        {"Integer id", VarType(id), true},
        {"Real id", VarType(double(id)), true},
        {"fraction of the id", VarType(double(id) + 0.5), false},
        {"String of the digits", VarType(StringType::FromQString(QString::number(id))), false},
        {"id never reported", VarType(id + 1), false},
        {"10^15, reported", VarType(huge), false},
        {"negative, reported", VarType(int64_t(-7)), false},
        {"Undefined", VarType(), false},
    };
    std::vector<obj_keyframe*> keys;
    for (const Case& c : cases) {
        keys.push_back(Keyframe());
        keys.back()->value[HoldTarget] = c.value;
    }
    Remove({id, huge, -7});
    for (size_t i = 0; i < keys.size(); ++i) {
        const VarType after = keys[i]->value.Value(HoldTarget);
        if (cases[i].cleared)
            EXPECT_TRUE(after.type == VarType::TInteger && after.ToInt() == -4) << cases[i].what;
        else
            EXPECT_TRUE(after == cases[i].value) << cases[i].what;
    }
}

TEST_F(RemoveRefs, RealReferencesAreWrittenThroughAndShortArraysAreNotGrown) {
    obj_timeline* removed = Timeline();
    obj_keyframe* key = Keyframe();
    double target = double(removed->id);
    key->value[TextureMaterialObj].MakeRealRef(&target);
    obj_keyframe* shortKey = Make<obj_keyframe>();
    shortKey->value[0] = VarType(int64_t(1));
    obj_keyframe* noArray = Make<obj_keyframe>();
    noArray->value = VarType(removed->id);

    Remove({removed->id});
    EXPECT_EQ(target, -4.0);
    EXPECT_EQ(shortKey->value.Arr()->length, 1);
    EXPECT_EQ(noArray->value.ToInt(), removed->id) << "a value that is no array is no value array";
}

TEST_F(RemoveRefs, TemplateAndBenchTexturesAndParticleSpawnPaths) {
    obj_timeline* removed = Timeline();
    const VarType id(removed->id);
    auto* particles = Make<obj_template>();
    particles->type = VarType(int64_t(6));
    particles->shape_tex = id;
    particles->pc_spawn_region_path = id;
    auto* shape = Make<obj_template>();
    shape->type = VarType(int64_t(3));
    shape->shape_tex_normal = id;
    shape->pc_spawn_region_path = id;
    auto* bench = Make<obj_bench_settings>();
    bench->shape_tex_material = id;
    bench->pc_spawn_region_path = id;

    Remove({removed->id});
    EXPECT_EQ(particles->shape_tex.ToInt(), -4);
    EXPECT_EQ(particles->pc_spawn_region_path.ToInt(), -4);
    EXPECT_EQ(shape->shape_tex_normal.ToInt(), -4);
    EXPECT_EQ(shape->pc_spawn_region_path.ToInt(), removed->id) << "only particle templates spawn on a path";
    EXPECT_EQ(bench->shape_tex_material.ToInt(), -4);
    EXPECT_EQ(bench->pc_spawn_region_path.ToInt(), removed->id);
}

TEST_F(RemoveRefs, NestedBracketsSweepOnceAtTheOutermostEndAndForgetTheIds) {
    obj_timeline* removed = Timeline();
    obj_keyframe* key = Keyframe();
    key->value[IkTarget] = VarType(removed->id);

    tl_remove_refs_begin();
    tl_remove_refs_begin();
    tl_remove_refs_add(VarType(double(removed->id) + 0.75));  // truncated to the id
    tl_remove_refs_end();
    EXPECT_EQ(key->value.Value(IkTarget).ToInt(), removed->id) << "inner end: nothing yet";
    tl_remove_refs_end();
    EXPECT_EQ(key->value.Value(IkTarget).ToInt(), -4);

    // The set was emptied: a later bracket without reports clears nothing.
    key->value[IkTarget] = VarType(removed->id);
    tl_remove_refs_begin();
    tl_remove_refs_end();
    EXPECT_EQ(key->value.Value(IkTarget).ToInt(), removed->id);

    // An end without a begin sweeps at once, and leaves no bracket open.
    tl_remove_refs_add(VarType(removed->id));
    tl_remove_refs_end();
    EXPECT_EQ(key->value.Value(IkTarget).ToInt(), -4);
    key->value[IkTarget] = VarType(removed->id);
    Remove({removed->id});
    EXPECT_EQ(key->value.Value(IkTarget).ToInt(), -4);
}

}  // namespace
}  // namespace CppProject
