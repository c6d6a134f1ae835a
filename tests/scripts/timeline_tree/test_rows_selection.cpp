// The timeline panel's rows (search, collapsed rows, indents), the
// selection, and a parent cycle from a damaged file.
#include "tree_fixture.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/timeline/selection/selection.h"

namespace CppProject {
namespace {

using Ids = std::vector<int64_t>;

void Rebuild(std::initializer_list<VarType> args = {}) {
    std::vector<VarType> list(args);
    try {
        tl_update_list(ScriptScope(), VarArgs(list.data(), list.data() + list.size()));
    } catch (const QString& text) {
        ADD_FAILURE() << text.toStdString();
    }
}

class TreeRows : public TreeTest {
  protected:
    obj_timeline* Named(const char* name, int64_t parent = -1, bool extended = true) {
        obj_timeline* t = Timeline(parent);
        t->display_name = VarType(name);
        t->tree_extend = VarType(extended);
        return t;
    }
    Ids Rows() const { return Children(theApp->tree_visible); }
};

TEST_F(TreeRows, ASearchShowsAMatchingGrandchildAsATopLevelRow) {
    obj_timeline* folder = Named("Folder", -1, false);  // collapsed and not matching
    obj_timeline* child = Named("Arm", folder->id);
    obj_timeline* grand = Named("Left hand", child->id);
    obj_timeline* other = Named("Camera");
    theApp->tl_search = VarType("HAND").ToStr();

    Rebuild();
    EXPECT_EQ(Rows(), (Ids{grand->id}));
    EXPECT_EQ(grand->list_parent, theApp->id);
    EXPECT_EQ(Children(theApp->tree_list_filter), (Ids{grand->id}));
    EXPECT_EQ(Children(theApp->timeline_list), (Ids{folder->id, child->id, grand->id, other->id}))
        << "every timeline is listed, shown or not";
    EXPECT_EQ(grand->list_indent, VarType(2.0));
    EXPECT_EQ(Calls("tl_channel_rows_add"), 1);

    theApp->tl_search = StringType();
    Rebuild();
    EXPECT_EQ(Rows(), (Ids{folder->id, other->id})) << "the collapsed folder hides its subtree";
    EXPECT_EQ(child->list_parent, folder->id);
    EXPECT_EQ(grand->list_parent, child->id);
}

TEST_F(TreeRows, CollapsedRowsCountHiddenDescendantsByTypeInTheTopmostOne) {
    obj_timeline* top = Named("Top", -1, false);
    obj_timeline* inner = Named("Inner", top->id, false);
    obj_timeline* light = Named("Light", inner->id);
    light->type = VarType(int64_t(29));
    inner->type = VarType(int64_t(19));

    Rebuild();
    EXPECT_EQ(Rows(), (Ids{top->id}));
    ASSERT_EQ(top->list_group.length, 30) << "type 29 grows the 29 entries by one";
    EXPECT_EQ(top->list_group.Get(29), VarType(1.0));
    EXPECT_EQ(top->list_group.Get(19), VarType(1.0));
    for (int64_t i = 0; i < inner->list_group.length; ++i)
        EXPECT_EQ(inner->list_group.Get(i).type, VarType::TUndefined) << "the inner row counts nothing";
}

TEST_F(TreeRows, IndentLinesFollowTheShownRowsWhenAnAncestorIsFilteredOut) {
    obj_timeline* ghost = Named("Ghost");
    ghost->ghost = VarType(true);
    obj_timeline* p = Named("P", ghost->id);
    obj_timeline* first = Named("First", p->id);
    obj_timeline* deep = Named("Deep", first->id);
    obj_timeline* last = Named("Last", p->id);
    obj_timeline* after = Named("After");
    theApp->setting_timeline_hide_ghosts = VarType(true);

    Rebuild();
    EXPECT_EQ(Rows(), (Ids{p->id, first->id, deep->id, last->id, after->id}));
    EXPECT_EQ(p->list_x, 0);
    EXPECT_EQ(first->list_x, 1);
    EXPECT_EQ(deep->list_x, 2);
    EXPECT_EQ(deep->list_indent, VarType(3.0)) << "its tree level counts the hidden ghost";
    ASSERT_EQ(deep->list_lines.length, 2);
    EXPECT_EQ(deep->list_lines.Get(0), VarType(true)) << "First is not P's last row: the line goes on";
    EXPECT_EQ(deep->list_lines.Get(1), VarType(true));

    Named("Tail", first->id);
    obj_timeline* under = Named("Under", last->id);
    Rebuild();
    ASSERT_EQ(under->list_lines.length, 2);
    EXPECT_EQ(under->list_lines.Get(0), VarType(false)) << "Last ends P's column";
    EXPECT_EQ(under->list_lines.Get(1), VarType(true));

    Rebuild({VarType(true)});
    EXPECT_EQ(under->list_lines.length, 0) << "a rebuild with an argument skips the indent pass";
}

TEST_F(TreeTest, SelectionKeepsTheEditedTimelineAndTheCount) {
    obj_timeline* a = Timeline();
    obj_timeline* b = Timeline();
    obj_timeline* c = Timeline();
    obj_timeline* child = Timeline(b->id);
    obj_keyframe* ka = Keyframe(*a, 0);
    obj_keyframe* kc = Keyframe(*c, 0);
    ka->selected = 1;
    kc->selected = 1;

    tl_select(ScriptScope(c, -4));
    tl_select(ScriptScope(a, -4));
    tl_select(ScriptScope(b, -4));
    EXPECT_EQ(tl_edit, b->id);
    EXPECT_EQ(theApp->tl_edit_amount, VarType(int64_t(3)));
    EXPECT_TRUE(child->parent_is_selected);
    const int64_t serial = theApp->selection_serial;
    tl_select(ScriptScope(b, -4));
    EXPECT_EQ(theApp->selection_serial, serial) << "selecting again changes nothing";
    EXPECT_EQ(theApp->tl_edit_amount, VarType(int64_t(3)));

    tl_deselect(ScriptScope(b, -4));
    EXPECT_EQ(tl_edit, a->id) << "the earlier created of the two still selected";
    EXPECT_EQ(theApp->tl_edit_amount, VarType(int64_t(2)));
    EXPECT_FALSE(child->parent_is_selected);
    tl_deselect(ScriptScope(b, -4));
    EXPECT_EQ(theApp->tl_edit_amount, VarType(int64_t(2))) << "an unselected timeline is not counted down";

    tl_select_single(ScriptScope(c, -4));
    EXPECT_EQ(a->selected, 0);
    EXPECT_EQ(tl_edit, c->id);
    EXPECT_EQ(ka->selected, 0);
    EXPECT_EQ(kc->selected, 1) << "its own keyframes keep their selection";

    theApp->channel_sel_chan.Push(VarType(int64_t(4)));
    tl_deselect_all();
    tl_deselect_all();
    EXPECT_EQ(c->selected, 0);
    EXPECT_EQ(kc->selected, 0);
    EXPECT_EQ(theApp->channel_sel_chan.length, 0);
    EXPECT_EQ(tl_edit, -4);
    EXPECT_EQ(theApp->tl_edit_amount, VarType(int64_t(0)));
    EXPECT_EQ(theApp->selection_serial, serial + 4);
}

TEST_F(TreeTest, AParentCycleFromAFileIsBrokenByTheRebuildAndWalksEnd) {
    obj_timeline* a = Timeline(-4);
    obj_timeline* b = Timeline(-4);
    obj_timeline* c = Timeline(-4);
    obj_timeline* orphan = Timeline(-4);
    // As loading leaves them: a and b name each other, c hangs below b, and
    // the orphan names a parent that no longer exists.
    a->parent = VarType(b->id);
    b->parent = VarType(a->id);
    c->parent = VarType(b->id);
    orphan->parent = VarType(int64_t(987654321));
    DsFindList(VarType(b->tree_list))->Append(VarType(a->id));
    DsFindList(VarType(a->tree_list))->Append(VarType(b->id));
    DsFindList(VarType(b->tree_list))->Append(VarType(c->id));

    // The walks down a circular list end before the repair as well.
    EXPECT_EQ(tl_has_child(ScriptScope(a, -4), VarType(orphan->id)), 0);
    tl_select(ScriptScope(a, -4));

    tl_update_list(ScriptScope(), VarArgs());
    const Ids all = Children(theApp->timeline_list);
    EXPECT_EQ(all.size(), 4u) << "every timeline is reachable from the root once";
    for (obj_timeline* t : {a, b, c, orphan}) EXPECT_EQ(std::count(all.begin(), all.end(), t->id), 1) << t->id;
    EXPECT_EQ(orphan->parent, VarType(theApp->id)) << "a missing parent is treated as the root";
    for (obj_timeline* t : {a, b, c}) EXPECT_FALSE(TimelineIsOrBelow(VarType(t->id), VarType(t->id)) &&
                                                   tl_has_child(ScriptScope(t, -4), VarType(t->id)) == 1);
    EXPECT_TRUE(TimelineIsOrBelow(VarType(c->id), VarType(theApp->id)));
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

TEST_F(TreeTest, TheProjectLengthEndsAtTheLastKeyframeOrTheLongestSound) {
    tl_update_length();
    EXPECT_EQ(theApp->timeline_length, VarType(int64_t(0))) << "no keyframes";
    obj_timeline* moving = Timeline();
    Keyframe(*moving, 10);
    Keyframe(*moving, 40);
    obj_timeline* audio = Timeline();
    audio->type = VarType(int64_t(21));
    Keyframe(*audio, 5);   // its sound ends at 105
    Keyframe(*audio, 0);   // listed last, starts earlier
    tl_update_length();
    EXPECT_EQ(theApp->timeline_length, VarType(int64_t(105)));

    auto* marker = new obj_marker();
    marker->pos = VarType(int64_t(70));
    tl_update_marker_length();
    EXPECT_EQ(theApp->tl_marker_length, 70);
    Object::Destroy(marker);
}

}  // namespace
}  // namespace CppProject
