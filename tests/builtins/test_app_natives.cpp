// Application natives: keybinds against the key table (unbound, modifier-only,
// free modifiers, the camera take-over), the colour cache in front of its
// script, the hold-keyframe cache and the file cache's invalidation.
#include "runtime/builtins/app_natives.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

constexpr int64_t KeyW = 87, KeyS = 83, Ctrl = 17, Shift = 16;

VarType Keys(int64_t key, bool ctrl, bool shift, bool alt) {
    VarType v;
    v[0] = VarType(key);
    v[1] = VarType(ctrl);
    v[2] = VarType(shift);
    v[3] = VarType(alt);
    return v;
}

class Keybinds : public ::testing::Test {
  protected:
    void SetUp() override {
        ObjectEvents::Bind("keybind_event_create", ScriptCallable{&NoOp, nullptr});
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoOp, nullptr});
        InputState::ClearAll();
    }
    void TearDown() override {
        for (obj_keybind* k : made) Object::Destroy(k);
        if (appObject) Object::Destroy(appObject);
        Object::FreeDestroyed();
        InputState::ClearAll();
    }
    obj_keybind* Bind(const VarType& keys, bool freeModifiers = false) {
        auto* k = new obj_keybind();
        k->keybind = keys;
        k->loose_modifiers = freeModifiers;
        made.push_back(k);
        return k;
    }
    static void Key(int64_t code, bool down) {
        InputState::SetKeyState(InputState::KeyState(code), down);
        InputState::UpdateAnyKey();
    }
    // One step: the update, then the end of the frame.
    static void Step() {
        app_update_keybinds();
        InputState::EndFrame();
    }
    std::vector<obj_keybind*> made;
    app* appObject = nullptr;
};

TEST_F(Keybinds, UnboundNeverFiresAndModifierOnlyFiresWhileItsModifiersMatch) {
    obj_keybind* unbound = Bind(Keys(-1, false, false, false));
    obj_keybind* ctrlOnly = Bind(Keys(-4, true, false, false));
    obj_keybind* w = Bind(Keys(KeyW, false, false, false));

    Key(KeyW, true);
    app_update_keybinds();
    EXPECT_FALSE(unbound->pressed);
    EXPECT_FALSE(unbound->active.ToBool());
    EXPECT_TRUE(w->pressed);
    EXPECT_TRUE(w->active.ToBool());
    EXPECT_FALSE(ctrlOnly->active.ToBool());
    InputState::EndFrame();

    Key(Ctrl, true);
    app_update_keybinds();
    EXPECT_TRUE(ctrlOnly->active.ToBool());
    EXPECT_TRUE(ctrlOnly->pressed);  // every step, not only the first
    EXPECT_FALSE(w->active.ToBool()) << "Ctrl held: W without Ctrl does not match";
    InputState::EndFrame();
    Step();
    EXPECT_TRUE(ctrlOnly->pressed);

    Key(Ctrl, false);
    Step();
    EXPECT_FALSE(ctrlOnly->active.ToBool());
    EXPECT_TRUE(w->active.ToBool());
    EXPECT_FALSE(w->released);
    Key(KeyW, false);
    app_update_keybinds();
    EXPECT_FALSE(w->active.ToBool());
    EXPECT_TRUE(w->released);
}

TEST_F(Keybinds, FreeModifiersTolerateExtraModifiersOnly) {
    obj_keybind* strict = Bind(Keys(KeyW, false, false, false));
    obj_keybind* loose = Bind(Keys(KeyW, false, false, false), true);
    obj_keybind* wantsShift = Bind(Keys(KeyS, false, true, false), true);
    Key(Shift, true);
    Key(KeyW, true);
    Key(KeyS, true);
    app_update_keybinds();
    EXPECT_FALSE(strict->active.ToBool());
    EXPECT_TRUE(loose->active.ToBool());
    EXPECT_TRUE(wantsShift->active.ToBool());
    Key(Shift, false);
    app_update_keybinds();
    EXPECT_FALSE(wantsShift->active.ToBool()) << "a wanted modifier is still required";
}

TEST_F(Keybinds, CameraKeyTakesOverWhileTheInterfaceIsBusyWithTheCamera) {
    appObject = new app();
    obj_keybind* forward = Bind(Keys(KeyW, false, false, false), true);
    obj_keybind* save = Bind(Keys(KeyS, false, false, false));
    Key(KeyW, true);
    Key(KeyS, true);
    app_update_keybinds();
    EXPECT_TRUE(save->pressed) << "not busy: no take-over";
    InputState::EndFrame();

    Key(KeyW, false);
    Key(KeyS, false);
    InputState::EndFrame();
    appObject->interface_busy = VarType(StringType::FromQString("view_camera_move"));
    Key(KeyW, true);
    Key(KeyS, true);
    app_update_keybinds();
    EXPECT_TRUE(forward->pressed);
    EXPECT_TRUE(forward->active.ToBool());
    EXPECT_FALSE(save->pressed);
    EXPECT_FALSE(save->active.ToBool());
}

int64_t colourCalls = 0;
VarType CountingHex(int64_t, int64_t, const VarArgs& args) {
    ++colourCalls;
    return VarType(args[0].ToStr().ToQString().toLongLong(nullptr, 16));
}

TEST(AppNatives, ColourTextsAreParsedOncePerText) {
    Script script("hex_to_color_scripted", 2249, ScriptCallable{&CountingHex, "hex_to_color_scripted"});
    colourCalls = 0;
    const VarType text(StringType::FromQString("00ff80"));
    EXPECT_EQ(hex_to_color(text).ToInt(), 0x00ff80);
    const VarType result = hex_to_color(VarType(StringType::FromQString("00ff80")));
    EXPECT_EQ(result.type, VarType::TInteger);
    EXPECT_EQ(result.ToInt(), 0x00ff80);
    EXPECT_EQ(colourCalls, 1);
    // Other values are not cached.
    hex_to_color(VarType(int64_t(10)));
    hex_to_color(VarType(int64_t(10)));
    EXPECT_EQ(colourCalls, 3);
}

TEST(AppNatives, HoldCacheKeepsItsAnswerUntilSizeOrStampChange) {
    ObjectEvents::Bind("keyframe_event_destroy", ScriptCallable{&NoOp, nullptr});
    std::vector<obj_keyframe*> frames;
    const int64_t list = ds_list_create();
    auto add = [&](int64_t holdTarget) {
        auto* k = new obj_keyframe();
        VarType values;
        values[506] = VarType(int64_t(-4));
        values[350] = VarType(holdTarget);
        k->value = values;
        frames.push_back(k);
        static_cast<List*>(Asset::Find(list, AssetKey(AssetKind::List)))->Append(VarType(k->id));
        return k;
    };
    EXPECT_FALSE(hold_keyframes_any_target(list));
    add(-4);
    obj_keyframe* second = add(-4);
    const VarType stamp1(int64_t(1)), stamp2(int64_t(2));
    EXPECT_FALSE(hold_keyframes_any_target_kept(list, stamp1));
    (*second->value.Arr())[350] = VarType(int64_t(12345));
    EXPECT_TRUE(hold_keyframes_any_target(list));
    EXPECT_FALSE(hold_keyframes_any_target_kept(list, stamp1)) << "same size and stamp: the old answer";
    EXPECT_TRUE(hold_keyframes_any_target_kept(list, stamp2));
    (*second->value.Arr())[350] = VarType(int64_t(-4));
    add(-4);
    EXPECT_FALSE(hold_keyframes_any_target_kept(list, stamp2)) << "the list grew";
    ds_list_destroy(list);
    for (obj_keyframe* k : frames) Object::Destroy(k);
    Object::FreeDestroyed();
}

TEST(AppNatives, FileCacheStartsAfreshAfterAStateChangeOrNewContext) {
    QTemporaryDir dir;
    const QString path = dir.filePath("skin.png");
    const VarType p(StringType::FromQString(path)), c1(int64_t(1)), c2(StringType::FromQString("skins"));
    EXPECT_EQ(ui_file_exists_cached(p, c1, c2), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(ui_file_exists_cached(p, c1, c2), 0) << "cached while nothing changed";
    FileStateChanged();
    EXPECT_EQ(ui_file_exists_cached(p, c1, c2), 1);
    QFile::remove(path);
    EXPECT_EQ(ui_file_exists_cached(p, c1, c2), 1);
    EXPECT_EQ(ui_file_exists_cached(p, c1, VarType(StringType::FromQString("other"))), 0);
    EXPECT_EQ(ui_file_exists_cached(VarType(StringType()), c1, c2), 0);
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

int64_t springSourceOf[4];  // timeline index -> source index, -1 for none
std::vector<obj_timeline*>* springTimelines = nullptr;
VarType SpringSource(int64_t, int64_t, const VarArgs& args) {
    for (size_t i = 0; i < springTimelines->size(); ++i)
        if ((*springTimelines)[i]->id == args[0].ToInt())
            return VarType(springSourceOf[i] < 0 ? int64_t(-4) : (*springTimelines)[springSourceOf[i]]->id);
    return VarType(int64_t(-4));
}

class PhysicsTimelines : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* e : {"tl_event_create", "tl_event_destroy"})
            ObjectEvents::Bind(e, ScriptCallable{&NoOp, nullptr});
        springTimelines = &timelines;
    }
    void TearDown() override {
        for (obj_timeline* t : timelines)
            if (t->IsLive()) Object::Destroy(t);
        Object::FreeDestroyed();
        springTimelines = nullptr;
    }
    obj_timeline* Timeline(int64_t kind = 0, bool collide = false) {
        auto* t = new obj_timeline();
        t->phys_settings[0] = VarType(kind);
        t->phys_settings[26] = VarType(collide);
        timelines.push_back(t);
        return t;
    }
    std::vector<obj_timeline*> timelines;
};

TEST_F(PhysicsTimelines, InteractiveAnyCountsInteractiveSpringAndDeletedTimelines) {
    obj_timeline* plain = Timeline();
    obj_timeline* spring = Timeline(2);
    obj_timeline* interactive = Timeline();
    interactive->interactive_active = true;
    obj_timeline* gone = Timeline();
    const int64_t goneId = gone->id;
    Object::Destroy(gone);
    auto answer = [](std::initializer_list<int64_t> ids) {
        const int64_t list = ds_list_create();
        for (int64_t id : ids) static_cast<List*>(Asset::Find(list, AssetKey(AssetKind::List)))->Append(VarType(id));
        const bool result = phys_interactive_any(list);
        ds_list_destroy(list);
        return result;
    };
    EXPECT_FALSE(answer({}));
    EXPECT_FALSE(answer({plain->id}));
    EXPECT_TRUE(answer({plain->id, spring->id}));
    EXPECT_TRUE(answer({interactive->id}));
    EXPECT_TRUE(answer({plain->id, goneId}));
}

TEST_F(PhysicsTimelines, CollideCandidatesFollowTheirSpringSource) {
    Timeline(2, false);
    // No spring collides: answered without asking for any spring source
    // (the source script is not even registered yet).
    EXPECT_EQ(phys_spring_collide_candidates().length, 0);

    Script source("phys_tl_spring_source", 5656, ScriptCallable{&SpringSource, "phys_tl_spring_source"});
    obj_timeline* root = Timeline(2, true);       // 1
    obj_timeline* child = Timeline();             // 2, follows root
    obj_timeline* hidden = Timeline();            // 3, follows root but hidden
    hidden->hide = VarType(true);
    const int64_t map[4] = {-1, 1, 1, 1};
    std::copy(map, map + 4, springSourceOf);
    const ArrType result = phys_spring_collide_candidates();
    ASSERT_EQ(result.length, 2);
    EXPECT_EQ(result.Get(0).ToInt(), child->id);  // newest first
    EXPECT_EQ(result.Get(0).type, VarType::TInteger);
    EXPECT_EQ(result.Get(1).ToInt(), root->id);
}

}  // namespace
}  // namespace CppProject

#include "project/objects/micro_animation_registry.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/map.h"

namespace CppProject {
namespace {

class MicroAnimations : public ::testing::Test {
  protected:
    void SetUp() override {
        microAnimations.nameMap = ds_map_create();
        microAnimations.current = -4;
        microAnimations.prefix = StringType();
        microAnimations.result = VarType();  // as start-up makes it: 11 Integer zeros
        for (int64_t k = 0; k < 11; ++k) microAnimations.result[k] = VarType(int64_t(0));
        previousHook = microAnimationCreated;
        microAnimationCreated = [](micro_animation& m, const VarType& key) {
            static_cast<Map*>(Asset::Find(microAnimations.nameMap, AssetKey(AssetKind::Map)))->Set(key, DsEntry{VarType(m.id), 0});
        };
    }
    void TearDown() override {
        for (int64_t id : InstanceList::Ids(InstanceList::Find(micro_animation::TypeNumber, false)))
            if (Asset* a = Asset::Find(id, AssetKey(AssetKind::Object, micro_animation::TypeNumber)))
                Object::Destroy(static_cast<Object*>(a));
        Object::FreeDestroyed();
        ds_map_destroy(microAnimations.nameMap);
        microAnimationCreated = previousHook;
    }
    static void Set(const char* a, const VarType& b, double hover) {
        microani_set(VarType(StringType::FromQString(a)), b, VarType(hover), VarType(int64_t(1)), VarType(int64_t(3)),
                     VarType(true), VarType(1.5), VarType(false), VarType(0.25));
    }
    static VarType Result(int64_t i) { return microAnimations.result.Value(i); }
    MicroAnimationCreatedHook previousHook = nullptr;
};

TEST_F(MicroAnimations, NamesJoinPrefixAndBothParts) {
    const VarType btn(StringType::FromQString("btn"));
    EXPECT_EQ(microani_name(btn, VarType(int64_t(2))).ToQString(), "btn2");
    EXPECT_EQ(microani_name(btn, VarType(2.5)).ToQString(), "btn2.5");
    microAnimations.prefix = StringType::FromQString("toast3.");
    EXPECT_EQ(microani_name(btn, VarType(int64_t(2))).ToQString(), "toast3.btn2") << "the prefix is part of the cache key";
    EXPECT_EQ(microani_name(VarType(int64_t(7)), btn).ToQString(), "toast3.7btn");
}

TEST_F(MicroAnimations, MadeOnceWithTheFirstValuesAndPublished) {
    Set("apply", VarType(int64_t(1)), 0.5);
    const int64_t first = microAnimations.current;
    auto* m = static_cast<micro_animation*>(Asset::Find(first, AssetKey(AssetKind::Object, micro_animation::TypeNumber)));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->key.ToQString(), "apply1");
    // Published: eased values at 0, 2..6, linear ones at 7, 9..13, the extra at 14.
    const struct { int64_t index; double value; } expected[] = {
        {0, 0.5}, {2, 1}, {3, 3}, {4, 1}, {5, 0}, {6, 1}, {7, 0.5}, {9, 1}, {10, 3}, {11, 1}, {12, 0}, {13, 1}, {14, 0.25}};
    for (const auto& x : expected) EXPECT_EQ(Result(x.index).ToReal(), x.value) << x.index;
    EXPECT_EQ(Result(2).type, VarType::TBoolean);
    EXPECT_EQ(Result(1).type, VarType::TInteger) << "element 1 is not written";
    EXPECT_EQ(Result(8).type, VarType::TInteger);

    m->steps_idle = 50;
    Set("apply", VarType(int64_t(1)), 0.9);
    EXPECT_EQ(microAnimations.current, first);
    EXPECT_EQ(m->steps_idle, 0);
    EXPECT_EQ(Result(0).ToReal(), 0.5) << "initial values are set on creation only";

    Set("apply", VarType(int64_t(2)), 0.9);
    EXPECT_NE(microAnimations.current, first);
    Set("apply", VarType(int64_t(1)), 0.7);
    EXPECT_EQ(microAnimations.current, first);

    // An animation dropped by the step is made again under its name.
    Object::Destroy(m);
    Set("apply", VarType(int64_t(1)), 0.7);
    EXPECT_NE(microAnimations.current, first);
    EXPECT_EQ(Result(0).ToReal(), 0.7);
}

}  // namespace
}  // namespace CppProject
