// Duplicating subtrees, removing them, and marking them for a save.
#include "tree_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/timeline/selection/selection.h"

namespace CppProject {
namespace {

using Ids = std::vector<int64_t>;

// A reference slot that the project-wide sweep clears in keyframe values.
constexpr int64_t TextureObjSlot = 240;

TEST_F(TreeTest, DuplicatingCopiesChildrenInOrderWithTheirPartsAndKeyframes) {
    obj_timeline* o = Timeline();
    o->name = VarType("walker");
    o->inherit_modifier_frameskip = VarType(true);
    obj_timeline* a = Timeline(o->id);
    obj_timeline* b = Timeline(o->id);
    obj_timeline* grand = Timeline(a->id);
    o->part_list = ds_list_create();
    for (obj_timeline* part : {a, b}) {
        part->part_of = VarType(o->id);
        DsFindList(VarType(o->part_list))->Append(VarType(part->id));
    }
    obj_keyframe* k = Keyframe(*o, 12);
    k->selected = 1;

    obj_timeline* n = TimelineTree::Find(tl_duplicate(ScriptScope(o, -4)));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(o->duplicate_index, n->id);
    EXPECT_EQ(n->duplicate_index, -4);
    EXPECT_EQ(n->duplicate_offset, -4);
    EXPECT_EQ(n->name, VarType("walker"));
    EXPECT_FALSE(n->save_id == o->save_id);
    EXPECT_EQ(n->inherit_modifier_frameskip, VarType(false)) << "the frame-skip flag is not copied";
    EXPECT_EQ(n->parent, o->parent);
    EXPECT_EQ(Children(theApp->tree_list), (Ids{o->id})) << "the caller places the duplicate";

    const Ids kids = Children(n->tree_list);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0], a->duplicate_index);
    EXPECT_EQ(kids[1], b->duplicate_index);
    for (int64_t kid : kids) EXPECT_EQ(TimelineTree::Find(VarType(kid))->parent, VarType(n->id));
    EXPECT_EQ(Children(TimelineTree::Find(VarType(kids[0]))->tree_list), (Ids{grand->duplicate_index}));
    EXPECT_EQ(TimelineTree::Find(VarType(grand->duplicate_index))->parent, VarType(kids[0]));

    EXPECT_EQ(Children(n->part_list), kids);
    for (int64_t kid : kids) EXPECT_EQ(TimelineTree::Find(VarType(kid))->part_of, VarType(n->id));
    EXPECT_EQ(Children(o->part_list), (Ids{a->id, b->id})) << "the source's parts stay";

    const Ids keys = Children(n->keyframe_list);
    ASSERT_EQ(keys.size(), 1u);
    auto* nk = static_cast<obj_keyframe*>(Asset::Find(keys[0], AssetKey(AssetKind::Object, obj_keyframe::TypeNumber)));
    EXPECT_NE(nk->id, k->id);
    EXPECT_EQ(nk->position, k->position);
    EXPECT_EQ(nk->timeline, VarType(n->id));
    EXPECT_EQ(nk->selected, 0);
    EXPECT_EQ(nk->value.Arr()->Get(300), k->value.Arr()->Get(300));
}

TEST_F(TreeTest, ATemplateReferenceMovesOnlyToACopyOfTheSameRun) {
    obj_timeline* owner = Timeline();
    obj_timeline* source = Timeline(owner->id);  // a body part serving as template
    source->part_of = VarType(owner->id);
    obj_timeline* user = Timeline(owner->id);
    user->temp = VarType(source->id);

    obj_timeline* outside = Timeline();  // same kind, outside the subtree, with a stale copy
    outside->part_of = VarType(owner->id);
    outside->duplicate_index = user->id;
    obj_timeline* loner = Timeline();
    loner->temp = VarType(outside->id);

    obj_timeline* ownerCopy = TimelineTree::Find(tl_duplicate(ScriptScope(owner, -4)));
    obj_timeline* userCopy = TimelineTree::Find(VarType(user->duplicate_index));
    ASSERT_NE(ownerCopy, nullptr);
    ASSERT_NE(userCopy, nullptr);
    EXPECT_EQ(userCopy->temp, VarType(source->duplicate_index)) << "inside the subtree: the copy of this run";

    obj_timeline* lonerCopy = TimelineTree::Find(tl_duplicate(ScriptScope(loner, -4)));
    EXPECT_EQ(lonerCopy->temp, VarType(outside->id)) << "a copy left from another run is not taken";
    outside->duplicate_index = 0;
    lonerCopy = TimelineTree::Find(tl_duplicate(ScriptScope(loner, -4)));
    EXPECT_EQ(lonerCopy->temp, VarType(outside->id)) << "nor the empty copy 0";
}

TEST_F(TreeTest, RemovingASubtreeCleansEveryMemberAndSweepsReferencesOnce) {
    obj_timeline* keep = Timeline();
    obj_timeline* x = Timeline();
    obj_timeline* a = Timeline(x->id);
    obj_timeline* b = Timeline(x->id);
    obj_timeline* grand = Timeline(a->id);
    for (obj_timeline* t : {keep, x, a, b, grand}) tl_update_depth(ScriptScope(t, -4));
    obj_keyframe* held = Keyframe(*keep, 0);
    held->value[TextureObjSlot] = VarType(grand->id);
    obj_keyframe* own = Keyframe(*a, 4);
    const int64_t ownId = own->id;
    const int64_t aTree = a->tree_list;
    theApp->timeline_ref = VarType(b->id);
    tl_select(ScriptScope(b, -4));

    VarType arg(x->id);
    tl_remove_clean(ScriptScope(), VarArgs(&arg, &arg + 1));
    EXPECT_EQ(RenderOrder(), (Ids{keep->id}));
    EXPECT_EQ(Children(theApp->tree_list), (Ids{keep->id}));
    for (obj_timeline* t : {x, a, b, grand}) {
        EXPECT_TRUE(t->removing) << t->id;
        EXPECT_TRUE(t->IsLive()) << "cleaning does not destroy";
    }
    EXPECT_EQ(DsFindList(VarType(aTree)), nullptr) << "owned lists are destroyed";
    EXPECT_EQ(Asset::Find(ownId, AssetKey(AssetKind::Object)), nullptr) << "keyframes are destroyed";
    EXPECT_EQ(Calls("rig_obj_values"), 1) << "one sweep for the whole subtree";
    EXPECT_EQ(held->value.Arr()->Get(TextureObjSlot), VarType(int64_t(-4)));
    EXPECT_EQ(theApp->timeline_ref, VarType(int64_t(-4)));
    EXPECT_EQ(b->selected, 0);
    EXPECT_EQ(theApp->tl_edit_amount, VarType(int64_t(0)));

    // Destroying a cleaned timeline does not clean it again.
    Object::Destroy(b);
    EXPECT_EQ(Calls("rig_obj_values"), 1);
    // Destroying one that was not cleaned cleans it first.
    obj_timeline* y = Timeline();
    Object::Destroy(y);
    EXPECT_EQ(Children(theApp->tree_list), (Ids{keep->id}));
    EXPECT_EQ(Calls("rig_obj_values"), 2);
}

TEST_F(TreeTest, RemovalEndsWhenAChildNamesAnotherParent) {
    obj_timeline* x = Timeline();
    obj_timeline* other = Timeline();
    obj_timeline* stray = Timeline(other->id);
    DsFindList(VarType(x->tree_list))->Append(VarType(stray->id));  // listed twice, parent is `other`
    obj_timeline* path = Timeline();
    obj_timeline* point = Timeline(path->id);
    point->type = VarType(int64_t(23));

    VarType arg(x->id);
    tl_remove_clean(ScriptScope(), VarArgs(&arg, &arg + 1));
    EXPECT_TRUE(x->removing);
    EXPECT_TRUE(stray->removing);
    EXPECT_TRUE(Children(other->tree_list).empty()) << "the stray child left its own parent's list";

    VarType pointArg(point->id);
    tl_remove_clean(ScriptScope(), VarArgs(&pointArg, &pointArg + 1));
    EXPECT_TRUE(path->path_update) << "a removed path point marks its path";

    VarType gone(int64_t(123456789));
    tl_remove_clean(ScriptScope(), VarArgs(&gone, &gone + 1));  // names nothing: only the bracket runs
}

TEST_F(TreeTest, SaveMarksTheSubtreeOnceAndSaveIdsRoundTrip) {
    obj_timeline* t = Timeline();
    obj_timeline* a = Timeline(t->id);
    obj_timeline* b = Timeline(t->id);
    obj_timeline* grand = Timeline(a->id);
    obj_timeline* outside = Timeline();
    Keyframe(*t, 0);
    Keyframe(*grand, 3);

    tl_save(ScriptScope(t, -4));
    for (obj_timeline* m : {t, a, b, grand}) EXPECT_TRUE(m->save) << m->id;
    EXPECT_FALSE(outside->save);
    EXPECT_EQ(Calls("tl_keyframe_save"), 2);
    tl_save(ScriptScope(t, -4));
    EXPECT_EQ(Calls("tl_keyframe_save"), 2) << "a marked timeline is not walked again";

    auto* temp = new obj_template();
    temp->save_id = VarType(save_id_create());
    grand->temp = VarType(temp->id);
    grand->part_of = VarType(a->id);
    const VarType before[] = {grand->temp, grand->parent, grand->part_of};
    tl_get_save_ids(ScriptScope(grand, -4));
    EXPECT_EQ(grand->temp, temp->save_id);
    EXPECT_EQ(grand->parent, a->save_id);
    tl_find_save_ids(ScriptScope(grand, -4));
    EXPECT_EQ(grand->temp, before[0]);
    EXPECT_EQ(grand->parent, before[1]);
    EXPECT_EQ(grand->part_of, before[2]);

    grand->part_of = VarType("NOSUCHSAVEID0000");
    tl_find_save_ids(ScriptScope(grand, -4));
    EXPECT_EQ(grand->part_of, VarType(int64_t(-4)));
}

}  // namespace
}  // namespace CppProject
