// Removing a timeline: out of every list that names it, its keyframes,
// particles, buffers, maps and surfaces released, references to it cleared,
// for it and its whole subtree. The instances themselves are destroyed by
// the caller (or by the destroy event, which cleans first when needed).
#include "scripts/timeline/tree/tree.h"

#include "project/objects/member_by_name.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/timeline/remove_refs/remove_refs.h"

#include <unordered_set>

namespace CppProject {

namespace {

constexpr int64_t None = -4;

bool IsNone(const VarType& v) { return v.IsNumeric() && v.ToInt() == None; }

// The render list is filtered once when the outermost clean-up ends, so a
// subtree of n timelines costs one pass over the list rather than n.
struct RemovalRun {
    int64_t depth = 0;
    std::unordered_set<int64_t> removed;
};
RemovalRun& Run() {
    static RemovalRun run;
    return run;
}

void RenderListDrop(const std::unordered_set<int64_t>& ids) {
    List* list = DsFindList(VarType(render_list));
    if (!list || ids.empty()) return;
    const std::vector<VarType> kept = [&] {
        std::vector<VarType> out;
        for (int64_t i = 0; i < list->Size(); ++i) {
            const VarType& v = list->Get(i).value;
            if (!(v.IsNumeric() && ids.count(v.ToInt()))) out.push_back(v);
        }
        return out;
    }();
    list->Clear();
    for (const VarType& v : kept) list->Append(v);
    for (int64_t id : ids) TimelineTree::RenderListNoteOut(id);
}

void ListDestroy(int64_t list) {
    if (DsFindList(VarType(list))) ds_list_destroy(list);
}

void MapDestroy(int64_t map) {
    if (DsFindMap(VarType(map))) ds_map_destroy(map);
}

void VbufferFree(VarType& buffer) {
    if (buffer.IsNumeric() && buffer.ToInt() >= 0) vertex_delete_buffer(buffer.ToInt());
    buffer = VarType(int64_t(None));
}

void LowerCount(const VarType& id, int64_t type) {
    if (!id.IsNumeric() || id.ToInt() < 0) return;
    Object* o = static_cast<Object*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, type)));
    if (!o || !o->IsLive()) return;
    if (type == obj_template::TypeNumber) --static_cast<obj_template*>(o)->count;
    if (type == obj_resource::TypeNumber) --static_cast<obj_resource*>(o)->count;
}

void DestroyInstance(int64_t id) {
    if (Object* o = static_cast<Object*>(Asset::Find(id, AssetKey(AssetKind::Object))); o && o->IsLive())
        Object::Destroy(o);
}

// Releases what the timeline owns (the steps after its children are clean).
void ReleaseOwned(obj_timeline& x) {
    ListDestroy(x.tree_list);
    ListDestroy(x.list_children);
    ListDestroy(x.path_point_list);
    VbufferFree(x.path_shape_vbuffer);
    VbufferFree(x.path_vbuffer);
    VbufferFree(x.cloth_vbuffer);
    CallScriptNamedOn("volume_voxel_free", x.id, {}, "tl_remove_clean");
    if (x.part_list != None) ListDestroy(x.part_list);
    if (IsNone(x.part_of) && !IsNone(x.temp)) LowerCount(x.temp, obj_template::TypeNumber);
    if (x.type.IsNumeric() && x.type.ToInt() == 23)
        if (obj_timeline* path = TimelineTree::Find(x.parent)) path->path_update = true;

    tl_remove_refs_add(VarType(x.id));
    app& a = TimelineTree::App("tl_remove_clean");
    if (a.timeline_ref.IsNumeric() && a.timeline_ref.ToInt() == x.id) a.timeline_ref = VarType(int64_t(None));

    // The list is emptied first, so a keyframe's destroy event finds none.
    const std::vector<VarType> keyframes = TimelineTree::ListValues(x.keyframe_list);
    if (DsFindList(VarType(x.keyframe_list))) ds_list_clear(x.keyframe_list);
    for (const VarType& k : keyframes)
        if (k.IsNumeric()) DestroyInstance(k.ToInt());
    ListDestroy(x.keyframe_list);

    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_particle::TypeNumber, false))) {
        auto* p = static_cast<obj_particle*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_particle::TypeNumber)));
        if (p && p->IsLive() && p->creator.IsNumeric() && p->creator.ToInt() == x.id) Object::Destroy(p);
    }
    if (x.particle_list > 0) ListDestroy(x.particle_list);

    if (x.temp.IsNumeric() && x.temp.ToInt() == x.id) {
        if (x.type.IsNumeric() && x.type.ToInt() == 1) {
            for (const char* map : {"model_tex_preview", "model_tex_material_preview", "model_tex_normal_preview"})
                MapDestroy(TimelineTree::OptionalMember(x, map, -1));
            ListDestroy(TimelineTree::OptionalMember(x, "model_shape_alpha", -1));
            if (const int64_t map = TimelineTree::OptionalMember(x, "model_color_map_material", None); map != None)
                MapDestroy(map);
            if (x.model_color_map != None) MapDestroy(x.model_color_map);
        } else if (x.type.IsNumeric() && x.type.ToInt() == 4) {
            CallScriptNamedOn("block_vbuffer_destroy", x.id, {}, "tl_remove_clean");
        }
    }

    for (const char* script : {"tl_joint_free", "tl_skin_remove", "tl_scene_free", "tl_shape_cube_free",
                               "tl_shape_surface_free", "drawing_tl_free", "tl_mesh_mod_free"})
        CallScriptNamedOn(script, x.id, {}, "tl_remove_clean");

    // A model shape's own buffer is shared: only the timeline's copies go.
    if (!IsNone(x.model_shape_vbuffer_map)) {
        const int64_t map = x.model_shape_vbuffer_map.ToInt();
        if (DsFindMap(VarType(map))) {
            for (VarType key = ds_map_find_first(map); key.type != VarType::TUndefined && !x.model_shape_update;
                 key = ds_map_find_next(map, key)) {
                const VarType buffer = ds_map_find_value(map, key);
                auto* shape = key.IsNumeric() && key.ToInt() >= 0
                                  ? static_cast<obj_model_shape*>(Asset::Find(
                                        key.ToInt(), AssetKey(AssetKind::Object, obj_model_shape::TypeNumber)))
                                  : nullptr;
                if (shape && shape->IsLive() && !(shape->vbuffer == buffer) && buffer.IsNumeric())
                    vertex_delete_buffer(buffer.ToInt());
            }
            ds_map_destroy(map);
        }
        x.model_shape_vbuffer_map = VarType(int64_t(None));
    }
    if (const int64_t map = TimelineTree::OptionalMember(x, "model_shape_bend_vbuffer_map", None); map != None) {
        if (DsFindMap(VarType(map))) {
            for (VarType key = ds_map_find_first(map); key.type != VarType::TUndefined; key = ds_map_find_next(map, key)) {
                const VarType buffer = ds_map_find_value(map, key);
                if (buffer.IsNumeric() && buffer.ToInt() >= 0) vertex_delete_buffer(buffer.ToInt());
            }
            ds_map_destroy(map);
        }
        MemberSet(x, "model_shape_bend_vbuffer_map", VarType(int64_t(None)));
    }
    if (x.model_shape_alpha_map != None) MapDestroy(x.model_shape_alpha_map);
    if (const int64_t surface = TimelineTree::OptionalMember(x, "shape_tex_surface", None);
        surface >= 0 && surface_exists(surface))
        surface_free(surface);
    LowerCount(x.glint_tex, obj_resource::TypeNumber);
}

void Clean(obj_timeline& x) {
    tl_deselect(ScriptScope(&x, -4));
    Run().removed.insert(x.id);
    const int64_t siblings = TimelineTree::ChildList(x.parent);
    if (siblings >= 0) TimelineTree::ListDeleteValue(siblings, VarType(x.id));
    if (!IsNone(x.part_of))
        if (obj_timeline* owner = TimelineTree::Find(x.part_of)) TimelineTree::ListDeleteValue(owner->part_list, VarType(x.id));

    // Children from a snapshot: a child that names another parent does not
    // leave this list when it is cleaned, so looping until the list is empty
    // would never end. The list is emptied first, which also spares every
    // child a search in it.
    const std::vector<VarType> children = TimelineTree::ListValues(x.tree_list);
    if (DsFindList(VarType(x.tree_list))) ds_list_clear(x.tree_list);
    for (const VarType& c : children)
        if (obj_timeline* child = TimelineTree::Find(c); child && !child->removing) {
            VarType id(child->id);
            tl_remove_clean(ScriptScope(child, -4), VarArgs(&id, &id + 1));
        }
    ReleaseOwned(x);
    x.removing = true;
}

}  // namespace

void tl_remove_clean(ScriptScope scope, const VarArgs& args) {
    RemovalRun& run = Run();
    ++run.depth;
    tl_remove_refs_begin();
    obj_timeline* x = args.Count() > 0 ? TimelineTree::Find(args[0])
                      : scope.self && scope.self->index == obj_timeline::TypeNumber
                          ? static_cast<obj_timeline*>(scope.self)
                          : nullptr;
    if (x && !x->removing) Clean(*x);
    tl_remove_refs_end();
    if (--run.depth == 0) {
        RenderListDrop(run.removed);
        run.removed.clear();
    }
}

ZB_SCRIPT(tl_remove_clean);

}  // namespace CppProject
