// The timeline panel's rows, rebuilt from the tree: the filter, the search,
// collapsed rows with their hidden-type counts, colour tags, the list of all
// timelines in tree order, and the rows' indents and connecting lines.
#include "scripts/timeline/tree/tree.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace CppProject {

namespace {

constexpr int64_t None = -4;
constexpr int64_t HiddenTypeSlots = 29;

// The walk's working state; it means something only during a rebuild.
struct Walk {
    int64_t parentCurrent = None;
    bool visibleCurrent = true;
    VarType colorTagCurrent{int64_t(None)};
    int64_t collapsedRoot = None;
};
Walk walk;

int64_t EnsureList(int64_t& member) {
    if (!DsFindList(VarType(member))) member = ds_list_create();
    return member;
}

void Append(int64_t list, const VarType& v) { DsFindList(VarType(list))->Append(v); }

int64_t FilterListOf(const VarType& id) {
    app& a = TimelineTree::App("tl_update_list");
    if (id.IsNumeric() && id.ToInt() == a.id) return EnsureList(a.tree_list_filter);
    obj_timeline* t = TimelineTree::Find(id);
    if (!t) return -1;
    if (!DsFindList(VarType(t->list_children))) t->list_children = ds_list_create();
    return t->list_children;
}

using TimelineTree::Above0;

void Children(int64_t list, double level, bool hiddenArgument, size_t depth, size_t limit);

void Step(obj_timeline& t, double level, size_t depth, size_t limit) {
    app& a = TimelineTree::App("tl_update_list");
    t.list_indent = VarType(level);
    t.list_lines = ArrType();
    ArrType hidden;
    for (int64_t i = 0; i < HiddenTypeSlots; ++i) hidden.Push(VarType());
    t.list_group = std::move(hidden);
    if (!DsFindList(VarType(t.list_children))) t.list_children = ds_list_create();
    ds_list_clear(t.list_children);
    t.list_parent = walk.parentCurrent;

    if (!(t.color_tag.IsNumeric() && t.color_tag.ToInt() == None)) walk.colorTagCurrent = t.color_tag;
    t.list_filtered = walk.colorTagCurrent;

    if (tl_update_list_filter(VarType(t.id)) != 0) {
        if (walk.visibleCurrent) {
            Append(EnsureList(a.tree_visible), VarType(t.id));
            CallScriptNamedOn("tl_channel_rows_add", t.id, {}, "tl_update_list");
            walk.visibleCurrent = Above0(t.tree_extend);
        }
        if (!Above0(t.tree_extend) && walk.collapsedRoot == None) walk.collapsedRoot = t.id;
        const int64_t under = FilterListOf(VarType(t.list_parent));
        if (under >= 0) Append(under, VarType(t.id));
        // A timeline whose type is not set yet has no count to add to.
        const int64_t type = t.type.IsNumeric() ? t.type.ToInt() : -1;
        if (walk.collapsedRoot != None && walk.collapsedRoot != t.id && type >= 0)
            if (obj_timeline* root = TimelineTree::Find(VarType(walk.collapsedRoot))) {
                VarType& count = root->list_group[type];
                count = VarType(count.IsNumeric() ? count.ToReal() + 1 : 1.0);
            }
        walk.parentCurrent = t.id;
    }
    Append(EnsureList(a.timeline_list), VarType(t.id));
    Children(t.tree_list, level, walk.collapsedRoot != None, depth, limit);
}

// The children of one row, each started from the state the row left.
void Children(int64_t list, double level, bool hiddenArgument, size_t depth, size_t limit) {
    const Walk saved = walk;
    if (depth < limit)
        for (const VarType& c : TimelineTree::ListValues(list)) {
            walk.parentCurrent = saved.parentCurrent;
            walk.visibleCurrent = saved.visibleCurrent;
            walk.colorTagCurrent = saved.colorTagCurrent;
            if (obj_timeline* child = TimelineTree::Find(c))
                Step(*child, level + 1, depth + 1, limit);
        }
    if (!hiddenArgument) walk.collapsedRoot = None;
}

// A parent chain that (from a damaged file) closes on itself or reaches a
// parent that no longer exists has its first broken link moved to the top
// level, so that every walk up or down the tree ends. Chains that end at the
// app, and timelines not placed yet (parent -4), are left alone.
bool RerootBroken(const std::unordered_set<int64_t>& reached) {
    const int64_t appId = TimelineTree::AppId();
    bool moved = false;
    for (obj_timeline* t : TimelineTree::AllTimelines()) {
        if (t->removing || reached.count(t->id) || (t->parent.IsNumeric() && t->parent.ToInt() == None)) continue;
        std::unordered_set<int64_t> seen;
        obj_timeline* at = t;
        while (at) {
            seen.insert(at->id);
            const VarType& p = at->parent;
            if (p.IsNumeric() && (p.ToInt() == appId || p.ToInt() == None)) break;
            obj_timeline* up = TimelineTree::Find(p);
            if (!up || seen.count(up->id)) {
                TimelineTree::Log({VarType("Timeline tree: a broken parent link was moved to the top level"),
                                   VarType(at->id)},
                                  "tl_update_list");
                if (up) TimelineTree::ListDeleteValue(up->tree_list, VarType(at->id));
                at->parent = VarType(int64_t(None));
                tl_set_parent_root(ScriptScope(at, -4));
                moved = true;
                break;
            }
            at = up;
        }
    }
    return moved;
}

void Rebuild(app& a, size_t limit) {
    walk = Walk{};
    walk.parentCurrent = a.id;
    for (int64_t* list : {&a.tree_visible, &a.timeline_row_codes, &a.tree_list_filter, &a.timeline_list})
        ds_list_clear(EnsureList(*list));
    a.channel_rows_listed = false;
    a.DynamicVar(MemberName::tree_level) = VarType(-1.0);
    a.DynamicVar(MemberName::tree_indent) = VarType(-1.0);
    Children(a.tree_list, -1, false, 0, limit);
}

}  // namespace

double tl_update_list_filter(const VarType& timeline) {
    obj_timeline* t = TimelineTree::Find(timeline);
    if (!t) return 0;
    app& a = TimelineTree::App("tl_update_list_filter");
    if (t->tl_flag_extra) return 0;
    if (Above0(a.setting_timeline_hide_ghosts) && Above0(t->ghost)) return 0;
    if (!a.tl_search.Length() == 0) {
        const QString shown = t->display_name.type == VarType::TString ? t->display_name.ToStr().ToQString() : QString();
        if (!shown.toUpper().contains(a.tl_search.ToQString().toUpper())) return 0;
    }
    if (!(t->list_filtered.IsNumeric() && t->list_filtered.ToInt() == None) && t->list_filtered.IsNumeric() &&
        Above0(a.tl_filter_color_tag.Get(t->list_filtered.ToInt())))
        return 0;
    return 1;
}

// Lines follow the shown rows: a row's connector column is its indent less
// one, which differs from its tree level when ancestors are filtered out.
void tl_update_list_indent(ScriptScope scope, double indent) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_update_list_indent");
    const int64_t appId = TimelineTree::AppId();
    t.list_x = indent;
    if (t.list_parent != appId)
        if (obj_timeline* p = TimelineTree::Find(VarType(t.list_parent))) {
            t.list_lines = p->list_lines;
            t.list_lines.Push(VarType(true));
            if (p->list_parent != appId)
                if (obj_timeline* g = TimelineTree::Find(VarType(p->list_parent))) {
                    const int64_t siblings = g->list_children;
                    const int64_t column = int64_t(indent) - 2;
                    if (column >= 0 && ds_list_find_index(siblings, VarType(p->id)) == ds_list_size(siblings) - 1)
                        t.list_lines[column] = VarType(false);
                }
        }
    for (const VarType& c : TimelineTree::ListValues(t.list_children))
        if (obj_timeline* child = TimelineTree::Find(c)) tl_update_list_indent(ScriptScope(child, -4), indent + 1);
}

// With the app (or no timeline) as self this is the rebuild; with a timeline
// as self and a first argument that is neither above 0 nor a text, the
// timeline's own step of it.
void tl_update_list(ScriptScope scope, const VarArgs& args) {
    app& a = TimelineTree::App("tl_update_list");
    const VarType& root = args.Count() > 0 ? args[0] : VarType::SharedUndefined();
    const bool rebuild = args.Count() == 0 || root.type == VarType::TString || Above0(root);
    const size_t limit = TimelineTree::LiveCount() + 1;
    if (!rebuild) {
        obj_timeline& t = TimelineTree::Self(scope, "tl_update_list");
        Step(t, args[1].IsNumeric() ? args[1].ToReal() : -1, 0, limit);
        return;
    }
    Rebuild(a, limit);
    std::unordered_set<int64_t> reached;
    for (const VarType& id : TimelineTree::ListValues(a.timeline_list)) reached.insert(id.ToInt());
    if (RerootBroken(reached)) Rebuild(a, limit);

    if (args.Count() == 0 && a.tl_search.Length() == 0)
        for (const VarType& c : TimelineTree::ListValues(a.tree_list_filter))
            if (obj_timeline* t = TimelineTree::Find(c)) tl_update_list_indent(ScriptScope(t, -4), 0);
}

// The project length: the last keyframe of each timeline, or for a sound
// the end of the longest-playing keyframe sound.
void tl_update_length() {
    double length = 0;
    for (obj_timeline* t : TimelineTree::AllTimelines()) {
        const std::vector<VarType> keys = TimelineTree::ListValues(t->keyframe_list);
        if (keys.empty()) continue;
        if (t->type.IsNumeric() && t->type.ToInt() == 21) {
            for (const VarType& k : keys)
                if (auto* kf = TimelineTree::Live<obj_keyframe>(k))
                    length = std::max(length, kf->position.ToReal() +
                                                  CallScriptNamed("tl_keyframe_length", {k}, "tl_update_length").ToReal());
        } else if (auto* last = TimelineTree::Live<obj_keyframe>(keys.back())) {
            length = std::max(length, last->position.ToReal());
        }
    }
    TimelineTree::App("tl_update_length").timeline_length =
        length == std::floor(length) ? VarType(int64_t(length)) : VarType(length);
}

void tl_update_marker_length() {
    app& a = TimelineTree::App("tl_update_marker_length");
    a.tl_marker_length = 0;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_marker::TypeNumber, false)))
        if (auto* m = TimelineTree::Live<obj_marker>(VarType(id)); m && m->pos.IsNumeric())
            a.tl_marker_length = std::max(m->pos.ToReal(), a.tl_marker_length);
}

ZB_SCRIPT(tl_update_list, true, -1, false);
ZB_SCRIPT(tl_update_length);
ZB_SCRIPT(tl_update_marker_length);
ZB_SCRIPT(tl_update_list_filter);
ZB_SCRIPT(tl_update_list_indent);

}  // namespace CppProject
