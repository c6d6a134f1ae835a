// A new timeline's starting state, and placing timelines in the tree and in
// the render order.
#include "tree_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "scripts/minecraft/common/mc_assets_state.h"

namespace CppProject {
namespace {

using Ids = std::vector<int64_t>;

TEST_F(TreeTest, ANewTimelineHoldsTheSlotDefaultsInThreeSeparateArrays) {
    auto* builtIn = new obj_resource();
    minecraft_resource = builtIn->id;
    obj_timeline* a = Timeline(-4);
    obj_timeline* b = Timeline(-4);
    EXPECT_EQ(builtIn->count, 2) << "each timeline uses the built-in resource for its glint";
    EXPECT_EQ(a->glint_tex, VarType(builtIn->id));
    VarType arg(b->id);
    tl_remove_clean(ScriptScope(), VarArgs(&arg, &arg + 1));
    EXPECT_EQ(builtIn->count, 1) << "and gives it back when removed";
    minecraft_resource = -4;
    Object::Destroy(builtIn);
    ASSERT_EQ(a->value_default.length, 507);
    ASSERT_EQ(a->value.type, VarType::TArray);
    ASSERT_EQ(a->value.Arr()->length, 507);
    ASSERT_EQ(a->value_inherit.length, 507);
    for (int64_t i : {int64_t(0), int64_t(10), int64_t(506)}) {
        EXPECT_EQ(a->value_default.Get(i), theApp->default_values.Get(i)) << i;
        EXPECT_EQ(a->value.Arr()->Get(i), theApp->default_values.Get(i)) << i;
        EXPECT_EQ(a->value_inherit.Get(i), theApp->default_values.Get(i)) << i;
    }
    a->value[3] = VarType(99.0);
    EXPECT_EQ(a->value_default.Get(3), theApp->default_values.Get(3)) << "value_default is its own array";
    EXPECT_EQ(a->value_inherit.Get(3), theApp->default_values.Get(3)) << "value_inherit is its own array";
    EXPECT_EQ(theApp->default_values.Get(3), VarType(2.5)) << "the app's defaults are untouched";

    EXPECT_EQ(a->save_id.ToStr().Length(), 16);
    EXPECT_FALSE(a->save_id == b->save_id) << "distinct timelines get distinct save ids";

    ASSERT_EQ(a->outline.type, VarType::TArray);
    const VarType outline[] = {VarType(false),    VarType(int64_t(0)), VarType(int64_t(2)),
                               VarType(true),     VarType(false),      VarType(int64_t(0)),
                               VarType(0.5),      VarType(int64_t(2)), VarType(int64_t(0))};
    for (int64_t i = 0; i < 9; ++i) EXPECT_EQ(a->outline.Arr()->Get(i), outline[i]) << "outline entry " << i;

    for (int64_t list : {a->tree_list, a->list_children, a->keyframe_list, a->path_point_list}) {
        ASSERT_NE(DsFindList(VarType(list)), nullptr);
        EXPECT_EQ(ds_list_size(list), 0);
    }
    EXPECT_NE(a->tree_list, b->tree_list);
    EXPECT_EQ(a->parent, VarType(int64_t(-4))) << "the create event does not parent";
    EXPECT_TRUE(RenderOrder().empty()) << "nor sort into the render list";
    EXPECT_EQ(a->list_group.length, 29);
    EXPECT_GE(a->modifier_seed, -1000);
    EXPECT_LT(a->modifier_seed, 1000);
}

TEST_F(TreeTest, SetParentPlacesByIndexAndMovesBetweenParents) {
    obj_timeline* p = Timeline();
    obj_timeline* q = Timeline();
    obj_timeline* a = Timeline(p->id);
    obj_timeline* b = Timeline(p->id);
    obj_timeline* c = Timeline(p->id);
    EXPECT_EQ(Children(p->tree_list), (Ids{a->id, b->id, c->id}));
    EXPECT_EQ(Children(theApp->tree_list), (Ids{p->id, q->id}));

    struct Case {
        obj_timeline* child;
        VarType index;
        bool hasIndex;
        Ids expected;
    } cases[] = {
        {c, VarType(int64_t(0)), true, {c->id, a->id, b->id}},    // to the front
        {c, VarType(int64_t(-1)), true, {a->id, b->id, c->id}},   // negative appends
        {a, VarType(), false, {b->id, c->id, a->id}},             // again without index: to the end
        {a, VarType(int64_t(1)), true, {b->id, a->id, c->id}},    // into the middle
        {b, VarType(int64_t(50)), true, {a->id, c->id, b->id}},   // beyond the end appends
    };
    for (const Case& k : cases) {
        k.child->update_matrix = false;
        SetParent(*k.child, VarType(p->id), k.hasIndex ? &k.index : nullptr);
        EXPECT_EQ(Children(p->tree_list), k.expected);
        EXPECT_TRUE(k.child->update_matrix);
    }

    SetParent(*a, VarType(q->id));
    EXPECT_EQ(Children(p->tree_list), (Ids{c->id, b->id}));
    EXPECT_EQ(Children(q->tree_list), (Ids{a->id}));
    EXPECT_EQ(a->parent, VarType(q->id));
}

TEST_F(TreeTest, AParentBelowTheChildIsRefused) {
    obj_timeline* p = Timeline();
    obj_timeline* child = Timeline(p->id);
    obj_timeline* grandchild = Timeline(child->id);
    for (obj_timeline* below : {p, child, grandchild}) {
        SetParent(*p, VarType(below->id));
        EXPECT_EQ(p->parent, VarType(theApp->id)) << "no cycle through " << below->id;
    }
    EXPECT_EQ(Children(theApp->tree_list), (Ids{p->id}));
    EXPECT_GE(Calls("log"), 3) << "each refusal is logged";
    EXPECT_EQ(tl_has_child(ScriptScope(p, -4), VarType(grandchild->id)), 1);
    EXPECT_EQ(tl_has_child(ScriptScope(p, -4), VarType(p->id)), 0) << "a timeline is not below itself";
    EXPECT_EQ(tl_has_child(ScriptScope(grandchild, -4), VarType(p->id)), 0);
    EXPECT_EQ(tl_has_child(ScriptScope(p, -4), VarType(theApp->id)), 0);
}

TEST_F(TreeTest, TheRenderListStaysSortedByDepthEqualDepthsLast) {
    obj_timeline* d0a = Timeline();
    obj_timeline* d0b = Timeline();
    obj_timeline* d1 = Timeline();
    d1->depth = VarType(int64_t(1));
    for (obj_timeline* t : {d1, d0a, d0b}) tl_update_depth(ScriptScope(t, -4));
    EXPECT_EQ(RenderOrder(), (Ids{d0a->id, d0b->id, d1->id}));

    obj_timeline* d0c = Timeline();
    tl_update_depth(ScriptScope(d0c, -4));
    EXPECT_EQ(RenderOrder(), (Ids{d0a->id, d0b->id, d0c->id, d1->id})) << "depth 0 into [0, 0, 1] lands at index 2";

    d0a->depth = VarType(2.5);
    tl_update_depth(ScriptScope(d0a, -4));
    EXPECT_EQ(RenderOrder(), (Ids{d0b->id, d0c->id, d1->id, d0a->id})) << "a new depth moves it, once";
    d0c->depth = VarType(-1.0);
    tl_update_depth(ScriptScope(d0c, -4));
    EXPECT_EQ(RenderOrder(), (Ids{d0c->id, d0b->id, d1->id, d0a->id}));
}

TEST_F(TreeTest, ANewBodyPartIsTheOwnersLastChildAndRendered) {
    obj_timeline* owner = Timeline();
    owner->temp = VarType(int64_t(-4));
    obj_timeline* first = Timeline(owner->id);
    auto* part = new obj_model_part();
    part->name = VarType("arm");
    part->depth = VarType(int64_t(3));
    part->has_color_mix = true;
    part->show_position = VarType(true);
    part->shadows = VarType(false);

    obj_timeline* t = TimelineTree::Find(tl_new_part(ScriptScope(owner, -4), VarType(part->id)));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Children(owner->tree_list), (Ids{first->id, t->id}));
    EXPECT_EQ(t->type, VarType(int64_t(5)));
    EXPECT_EQ(t->part_of, VarType(owner->id));
    EXPECT_EQ(t->model_part, VarType(part->id));
    EXPECT_EQ(t->model_part_name, VarType("arm"));
    EXPECT_EQ(t->depth, VarType(int64_t(3)));
    EXPECT_TRUE(t->has_color_mix && t->bake_tl_flag);
    EXPECT_EQ(t->shadows, VarType(false));
    EXPECT_EQ(t->inherit_alpha, VarType(true));
    EXPECT_EQ(t->scale_resize, VarType(false));
    EXPECT_EQ(RenderOrder(), (Ids{t->id}));
    EXPECT_EQ(owner->part_list, -4) << "the caller lists the part";
    EXPECT_EQ(Calls("tl_value_spawn"), 1);
}

}  // namespace
}  // namespace CppProject
