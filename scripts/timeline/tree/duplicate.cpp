// Copying a timeline's settings onto another timeline or an undo snapshot,
// and duplicating a timeline with its keyframes, children and body parts.
#include "scripts/timeline/tree/tree.h"

#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

#include <unordered_set>

namespace CppProject {

namespace {

constexpr int64_t ValueSlots = 507;

// The members tl_copy writes, in its order, around the two it computes.
constexpr const char* CopiedBeforeParent[] = {
    "type", "name", "temp", "text", "color_tag", "lock", "hide", "ghost", "depth", "lock_bend", "joint_size",
    "part_mixing_shapes", "parent"};
constexpr const char* CopiedAfterParent[] = {
    "tree_extend", "model_part", "model_part_name", "part_of", "rotation_quaternion",
    // Fourteen inheritance flags; the modifier frame skip keeps the target's.
    "inherit_position", "inherit_rotation", "inherit_rot_point", "inherit_scale", "inherit_alpha", "inherit_color",
    "inherit_visibility", "inherit_bend", "inherit_texture", "inherit_surface", "inherit_subsurface",
    "inherit_glow_color", "inherit_select", "inherit_pose", "scale_resize", "rot_point_custom"};
constexpr const char* CopiedLooks[] = {
    "backfaces", "texture_blur", "texture_filtering", "shadows", "ssao", "glow", "glow_texture", "only_render_glow",
    "glint_mode", "glint_scale", "glint_speed", "glint_strength", "glint_tex", "fog", "wind", "wind_terrain",
    "hq_hiding", "lq_hiding", "hide_preview", "hide_final", "cut_hole", "blend_mode", "alpha_mode", "object_tag",
    "object_tag_hash", "depth_ignore"};
constexpr const char* CopiedText[] = {"text_separate", "text_letter", "text_letters_folder",
                                      "cloth_frames",  "cloth_start", "cloth_cells"};
constexpr const char* CopiedPath[] = {
    "path_closed", "path_smooth", "path_detail", "path_shape", "path_shape_radius", "path_shape_invert",
    "path_shape_smooth_segments", "path_shape_smooth_ring", "path_shape_detail", "path_shape_align",
    "path_shape_tex_mapped", "path_shape_tex_fixed", "path_shape_tex_hoffset", "path_shape_tex_voffset",
    "path_shape_tex_hrepeat", "path_shape_tex_vrepeat", "path_shape_tex_hmirror", "path_shape_tex_vmirror",
    "path_shape_tex_length"};

Object* AnyObject(const VarType& id) {
    if (!id.IsNumeric() || id.ToInt() < 0) return nullptr;
    Object* o = static_cast<Object*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object)));
    return o && o->IsLive() ? o : nullptr;
}

template <size_t N>
void CopyNamed(Object& from, Object& to, const char* const (&names)[N]) {
    for (const char* name : names) MemberSet(to, name, MemberGet(from, name));
}

VarType Point3(const VarType& v) {
    VecType p;
    v.ToVec(p);
    return VarType(VecType(p.v[0], p.v[1], p.v[2]));
}

VarType ArrayCopy(const VarType& v) {
    ArrType out;
    if (v.type == VarType::TArray) v.ToArr(out);
    return VarType(std::move(out));
}

// The duplicates made by the outermost tl_duplicate now running: a
// template reference is moved to a copy only when that copy is one of them
// (a `copy` left from an earlier run, or 0, names no copy of this run).
struct DuplicateRun {
    int64_t depth = 0;
    std::unordered_set<int64_t> made;
};
DuplicateRun& Run() {
    static DuplicateRun run;
    return run;
}

}  // namespace

void tl_copy(ScriptScope scope, const VarType& target) {
    if (!scope.self) FatalError(QStringLiteral("tl_copy runs on a timeline or a snapshot"));
    Object& src = *scope.self;
    Object* dst = AnyObject(target);
    if (!dst) FatalError(QStringLiteral("tl_copy: the target does not exist"));

    CopyNamed(src, *dst, CopiedBeforeParent);
    VarType index(int64_t(-1));
    if (src.index == obj_timeline::TypeNumber) {
        const int64_t siblings = TimelineTree::ChildList(static_cast<obj_timeline&>(src).parent);
        if (siblings >= 0) index = VarType(ds_list_find_index(siblings, VarType(src.id)));
    } else {
        index = MemberGet(src, "parent_tree_index");
    }
    MemberSet(*dst, "parent_tree_index", index);
    CopyNamed(src, *dst, CopiedAfterParent);
    MemberSet(*dst, "rot_point", Point3(MemberGet(src, "rot_point")));
    MemberSet(*dst, "rot_point_render", Point3(MemberGet(src, "rot_point_render")));
    CopyNamed(src, *dst, CopiedLooks);
    MemberSet(*dst, "physics", ArrayCopy(MemberGet(src, "physics")));
    MemberSet(*dst, "outline", ArrayCopy(MemberGet(src, "outline")));
    CopyNamed(src, *dst, CopiedText);
    MemberSet(*dst, "path_changed", VarType(true));
    CopyNamed(src, *dst, CopiedPath);

    CallScriptNamedOn("drawing_tl_copy", src.id, {target}, "tl_copy");
    CallScriptNamedOn("volume_voxel_tl_copy", src.id, {target}, "tl_copy");

    const VarType partOf = MemberGet(src, "part_of");
    if (!(partOf == VarType(int64_t(-4))) && !(partOf == VarType(""))) {
        const VarType type = MemberGet(src, "type");
        if (type.IsNumeric() && type.ToInt() == 1) {
            MemberSet(*dst, "model_name", MemberGet(src, "model_name"));
            MemberSet(*dst, "model_state", ArrayCopy(MemberGet(src, "model_state")));
        } else if (type.IsNumeric() && type.ToInt() == 4) {
            MemberSet(*dst, "block_name", MemberGet(src, "block_name"));
            MemberSet(*dst, "block_state", ArrayCopy(MemberGet(src, "block_state")));
        }
    }
}

VarType tl_duplicate(ScriptScope scope) {
    obj_timeline& o = TimelineTree::Self(scope, "tl_duplicate");
    DuplicateRun& run = Run();
    if (run.depth++ == 0) run.made.clear();
    struct Leave {
        DuplicateRun& run;
        ~Leave() {
            if (--run.depth == 0) run.made.clear();
        }
    } leave{run};

    auto* n = new obj_timeline();
    run.made.insert(n->id);
    o.duplicate_index = n->id;
    tl_copy(ScriptScope(&o, -4), VarType(n->id));
    n->duplicate_offset = -4;
    n->duplicate_index = -4;

    n->glint_tex = o.glint_tex;
    if (Object* res = AnyObject(o.glint_tex); res && res->index == obj_resource::TypeNumber)
        ++static_cast<obj_resource*>(res)->count;
    CallScriptNamedOn("tl_update_scenery_part", n->id, {}, "tl_duplicate");

    if (!(n->temp == VarType(int64_t(-4)))) {
        Object* temp = AnyObject(n->temp);
        if (temp && temp->index == obj_template::TypeNumber) {
            if (n->part_of == VarType(int64_t(-4))) ++static_cast<obj_template*>(temp)->count;
        } else if (n->temp == VarType(o.id)) {
            n->temp = VarType(n->id);
        } else if (obj_timeline* other = TimelineTree::Find(n->temp)) {
            if (!(other->part_of == VarType(int64_t(-4))) && run.made.count(other->duplicate_index)) n->temp = VarType(other->duplicate_index);
        }
    }

    // One name lookup for the 507 calls.
    const Script& findSaveId = ScriptNamed("tl_value_find_save_id", "tl_duplicate");
    for (int64_t i = 0; i < ValueSlots; ++i) {
        VarType args[3] = {VarType(i), VarType(int64_t(-4)), o.value_default.Get(i)};
        n->value_default[i] = findSaveId.Call(-4, -4, VarArgs(args, args + 3));
    }

    for (const VarType& kid : TimelineTree::ListValues(o.keyframe_list)) {
        obj_keyframe* k = TimelineTree::Live<obj_keyframe>(kid);
        if (!k) continue;
        auto* nk = new obj_keyframe();
        nk->position = k->position;
        nk->timeline = VarType(n->id);
        nk->selected = 0;
        nk->sound_play = -4;
        ArrType values;
        values.Reserve(ValueSlots);
        for (int64_t i = 0; i < ValueSlots; ++i) values.Push(k->value.type == VarType::TArray ? k->value.Arr()->Get(i) : VarType());
        nk->value = VarType(std::move(values));
        DsFindList(VarType(n->keyframe_list))->Append(VarType(nk->id));
    }

    // The snapshot keeps the loop finite whatever the children do.
    for (const VarType& child : TimelineTree::ListValues(o.tree_list)) {
        obj_timeline* c = TimelineTree::Find(child);
        if (!c) continue;
        const VarType copyId = tl_duplicate(ScriptScope(c, -4));
        DsFindList(VarType(n->tree_list))->Append(copyId);
        TimelineTree::Find(copyId)->parent = VarType(n->id);
    }

    if (o.part_list != -4) {
        n->part_list = ds_list_create();
        for (const VarType& p : TimelineTree::ListValues(o.part_list)) {
            obj_timeline* part = TimelineTree::Find(p);
            if (!part) continue;
            obj_timeline* partCopy = run.made.count(part->duplicate_index) ? TimelineTree::Find(VarType(part->duplicate_index)) : nullptr;
            if (!partCopy) continue;
            DsFindList(VarType(n->part_list))->Append(VarType(partCopy->id));
            partCopy->part_of = VarType(n->id);
        }
    }

    if (!(o.pattern_type == VarType("")) && !(o.pattern_base_color == VarType(int64_t(-4)))) {
        n->pattern_type = o.pattern_type;
        n->pattern_base_color = o.pattern_base_color;
        n->pattern_pattern_list = ArrayCopy(o.pattern_pattern_list);
        n->pattern_color_list = ArrayCopy(o.pattern_color_list);
        pattern_update_list.Push(VarType(n->id));
    }

    tl_update(ScriptScope(n, -4));
    CallScriptNamedOn("tl_update_values", n->id, {VarType(int64_t(1))}, "tl_duplicate");
    return VarType(n->id);
}

ZB_SCRIPT(tl_copy);
ZB_SCRIPT(tl_duplicate);

}  // namespace CppProject
