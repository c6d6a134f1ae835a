// Reading one part of a .zbmodel file: its placement, bone and physics
// settings, texture and colours taken with its parent's, its bend, its
// shapes and, depth first, its child parts.
#include "scripts/model/file/model_file.h"

#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/model/file/model_file_kit.h"
#include "scripts/render/color/color.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace CppProject {

using namespace ModelKit;

namespace {

int readDepth = 0;

struct DepthGuard {
    DepthGuard() { ++readDepth; }
    ~DepthGuard() { --readDepth; }
};

// Axis names of the file: "x" 0, "y" 2 (up), "z" 1; -1 for any other text.
int AxisOf(const VarType& v) {
    const QString t = v.ToStr().ToQString();
    if (t == QLatin1String("x")) return 0;
    if (t == QLatin1String("y")) return 2;
    if (t == QLatin1String("z")) return 1;
    return -1;
}

int DirectionOf(const VarType& v) {
    const QString t = v.ToStr().ToQString();
    if (t == QLatin1String("forward")) return 0;
    if (t == QLatin1String("backward")) return 1;
    if (t == QLatin1String("both")) return 2;
    return -1;
}

double Num(const VarType& v, double fallback) { return IsNumber(v) ? v.ToReal() : fallback; }

// A per-axis key of the bend object: a number with one listed axis fills
// every slot (`allSlots`) or that axis's slot; a list fills the listed axes
// in order.
void PerAxis(const VarType& bend, const char* key, const std::vector<int>& axes, VecType& out, bool allSlots) {
    const VarType v = Get(bend, key);
    if (IsNumber(v) && axes.size() == 1) {
        if (allSlots) out = VecType(v.ToReal(), v.ToReal(), v.ToReal());
        else out.v[axes[0]] = v.ToReal();
    } else if (IsList(v)) {
        for (size_t n = 0; n < axes.size() && int64_t(n) < Size(v); ++n) out.v[axes[n]] = Num(At(v, n), 0);
    }
}

// The values a part takes from its parent, the model file or a part.
struct Parent {
    obj_model_part* part = nullptr;
    VecType scale{1, 1, 1};
    int64_t owner = -4, materialOwner = -4, normalOwner = -4;
    VarType blend, alpha, emissive, mix, mixPercent, floorBoxUvs;
    VecType* boundsMin = nullptr;
    VecType* boundsMax = nullptr;
};

template <class T>
Parent ParentOf(T& o) {
    Parent p;
    p.scale = Vec(o.scale);
    p.owner = o.texture_inherit;
    p.materialOwner = o.texture_material_inherit;
    p.normalOwner = o.texture_normal_inherit;
    p.blend = o.color_blend;
    p.alpha = o.color_alpha;
    p.emissive = o.color_emissive;
    p.mix = o.color_mix;
    p.mixPercent = o.color_mix_percent;
    p.floorBoxUvs = o.floor_box_uvs;
    p.boundsMin = &o.bounds_start;
    p.boundsMax = &o.bounds_end;
    return p;
}

// The bend object; false after logging its failure.
bool ReadBend(obj_model_part& p, const VarType& bend, const VecType& scale) {
    p.bend_inherit = Real(bend, "inherit_bend", VarType(false));
    p.bend_end_offset = Real(bend, "end_offset", VarType(int64_t(0)));
    p.bend_size = Real(bend, "size", VarType(int64_t(-4)));
    const VarType offset = Get(bend, "offset");
    if (!IsNumber(offset)) {
        Log({VarType("Missing parameter \"offset\"")});
        return false;
    }
    const VarType side = Get(bend, "part");
    if (side.type != VarType::TString) {
        Log({VarType("Missing parameter \"part\"")});
        return false;
    }
    static const char* const sides[] = {"right", "left", "front", "back", "upper", "lower"};
    int code = -1;
    for (int i = 0; i < 6; ++i)
        if (side.ToStr().ToQString() == QLatin1String(sides[i])) code = i;
    if (code < 0) {
        Log({VarType("Invalid parameter \"part\"")});
        return false;
    }
    p.bend_part = code;
    const int k = BendDirectionIndex(code);
    p.bend_offset = VarType(offset.ToReal() * scale.v[k]);
    if (p.bend_size.ToReal() != -4) p.bend_size = VarType(p.bend_size.ToReal() * scale.v[k]);
    p.bend_offset_point = VecType(0, 0, 0);
    p.bend_offset_point.v[k] = p.bend_offset.ToReal();

    p.bend_axis = VecType(0, 0, 0);
    std::vector<int> axes;
    const VarType axis = Get(bend, "axis");
    std::vector<VarType> names;
    if (axis.type == VarType::TString) names.push_back(axis);
    else if (IsList(axis))
        for (int64_t i = 0; i < Size(axis); ++i) names.push_back(At(axis, i));
    else {
        Log({VarType("Missing parameter \"axis\"")});
        return false;
    }
    for (const VarType& n : names) {
        const int a = AxisOf(n);
        if (a < 0) {
            Log({VarType("Invalid parameter \"axis\"")});
            return false;
        }
        p.bend_axis.v[a] = 1;
        axes.push_back(a);
    }
    p.bend_direction_min = VecType(-180, -180, -180);
    PerAxis(bend, "direction_min", axes, p.bend_direction_min, false);
    p.bend_direction_max = VecType(180, 180, 180);
    PerAxis(bend, "direction_max", axes, p.bend_direction_max, false);

    p.bend_direction = VecType(0, 0, 0);
    p.has_bend_direction = false;
    const VarType direction = Get(bend, "direction");
    if (direction.type == VarType::TString) {
        const int d = DirectionOf(direction);
        if (d < 0) {
            Log({VarType("Invalid parameter \"direction\"")});
            return false;
        }
        if (!axes.empty()) p.bend_direction.v[axes[0]] = d;
        p.has_bend_direction = true;
    } else if (IsList(direction)) {
        for (size_t n = 0; n < axes.size() && int64_t(n) < Size(direction); ++n) {
            const int d = DirectionOf(At(direction, n));
            if (d < 0) {
                Log({VarType("Invalid parameter \"direction\"")});
                return false;
            }
            p.bend_direction.v[axes[n]] = d;
            p.has_bend_direction = true;
        }
    }
    p.bend_invert = VecType(0, 0, 0);
    const VarType invert = Get(bend, "invert");
    if (IsNumber(invert) && axes.size() == 1) {
        const double v = invert.ToReal();
        p.bend_invert = VecType(v, v, v);
    } else if (IsList(invert)) {
        for (size_t n = 0; n < axes.size() && int64_t(n) < Size(invert); ++n)
            p.bend_invert.v[axes[n]] = Num(At(invert, n), 0);
    }
    if (p.has_bend_direction)
        for (int a = 0; a < 3; ++a) {
            const int d = int(p.bend_direction.v[a]);
            p.bend_direction_min.v[a] = d == 2 ? -180 : 0;
            p.bend_direction_max.v[a] = 180;
            if (d == 0) p.bend_invert.v[a] = p.bend_invert.v[a] == 0 ? 1 : 0;
        }
    p.bend_angle = VecType(0, 0, 0);
    PerAxis(bend, "angle", axes, p.bend_angle, true);
    return true;
}

void ReadBone(obj_model_part& p, const VarType& bone) {
    p.bone_chain = Real(bone, "chain", VarType(int64_t(0)));
    p.bone_smooth = Real(bone, "smooth", VarType(false));
    const VarType range = Get(bone, "ik_range");
    if (Size(range) >= 2) {
        p.ik_range_min = std::clamp(Num(At(range, 0), 0), 0.0, 180.0);
        p.ik_range_max = std::clamp(Num(At(range, 1), 180), p.ik_range_min, 180.0);
    }
    const VarType joint = Get(bone, "joint");
    if (IsNumber(joint)) p.joint_size = VarType(std::max(0.0, joint.ToReal()));
    const VarType limits = Get(bone, "limits");
    if (Size(limits) >= 1) {
        ArrType slots;
        for (int i = 0; i < 3; ++i) slots.Push(VarType(180.0));
        for (int64_t i = 0; i < std::min<int64_t>(3, Size(limits)); ++i) {
            const VarType e = At(limits, i);
            if (IsNumber(e)) slots.data[i] = VarType(std::clamp(e.ToReal(), 0.0, 180.0));
            else Log({VarType("Invalid bone limit"), VarType(i)});
        }
        p.bone_limits = VarType(slots);
    }
}

// A bone tail is a list whose first three entries are numbers.
bool TailValid(const VarType& tail) {
    if (Size(tail) <= 2) return false;
    for (int i = 0; i < 3; ++i)
        if (!At(tail, i).IsPlainNumber()) return false;
    return true;
}

bool BoundsEmpty(const VecType& a, const VecType& b) {
    for (int k = 0; k < 3; ++k)
        for (double v : {a.v[k], b.v[k]})
            if (!std::isfinite(v) || std::fabs(v) >= 1e8) return true;
    return false;
}

void Append(int64_t list, const VarType& value) {
    if (List* l = IsList(VarType(list)) ? DsFindList(VarType(list)) : nullptr) l->Append(value);
}

// Reads the part into `p`; false after logging the failure.
bool ReadPart(obj_model_part& p, const Parent& parent, const VarType& entry, obj_model_file& file,
              const VarType& resource) {
    p.name = Get(entry, "name");
    p.depth = Real(entry, "depth", VarType(int64_t(0)));
    {
        const int64_t byDepth = file.part_depth_list;
        int64_t at = Size(VarType(byDepth));
        for (int64_t i = 0; i < Size(VarType(byDepth)); ++i)
            if (auto* q = Instance<obj_model_part>(At(VarType(byDepth), i)); q && q->depth.ToReal() > p.depth.ToReal()) {
                at = i;
                break;
            }
        ds_list_insert(byDepth, at, VarType(p.id));
    }
    p.description = Text(entry, "description", VarType(""));
    p.morph = Text(entry, "morph", VarType(""));
    p.has_morph = !p.morph.ToStr().ToQString().isEmpty();
    const QString physics = Text(entry, "physics", VarType("")).ToStr().ToQString();
    p.physics_spring = physics == QLatin1String("spring");
    p.spring_chain_start = p.physics_spring && !(parent.part && parent.part->physics_spring);
    p.physics_cloth = physics == QLatin1String("cloth");

    const VarType bone = Get(entry, "bone");
    if (IsMap(bone)) ReadBone(p, bone);

    const VarType texture = Get(entry, "texture");
    if (texture.type == VarType::TString) {
        p.texture_name = texture;
        p.texture_inherit = p.texture_material_inherit = p.texture_normal_inherit = p.id;
        if (!IsList(Get(entry, "texture_size"))) {
            Log({VarType("Missing array \"texture_size\"")});
            return false;
        }
        if (!Instance<obj_resource>(resource)) {
            p.texture_material_name = p.texture_normal_name = texture;
        } else {
            model_file_load_texture(texture, resource);
            p.texture_material_name = Text(entry, "texture_material", VarType(""));
            p.texture_normal_name = Text(entry, "texture_normal", VarType(""));
            if (!p.texture_material_name.ToStr().ToQString().isEmpty())
                model_file_load_texture_material(p.texture_material_name, resource);
            else p.texture_material_inherit = parent.materialOwner;
            if (!p.texture_normal_name.ToStr().ToQString().isEmpty())
                model_file_load_tex_normal(p.texture_normal_name, resource);
            else p.texture_normal_inherit = parent.normalOwner;
        }
        VecType square;
        p.texture_size_declared = VarType(SizePair(entry, "texture_size", square));
        p.texture_size = VarType(square);
        p.texture_scroll_speed = Real(entry, "texture_scroll_speed", VarType(int64_t(0)));
        p.texture_scroll_direction = Real(entry, "texture_scroll_direction", VarType(int64_t(0)));
    } else {
        p.texture_name = p.texture_material_name = p.texture_normal_name = VarType("");
        p.texture_inherit = parent.owner;
        p.texture_material_inherit = parent.materialOwner;
        p.texture_normal_inherit = parent.normalOwner;
        OwnerTexture(p.texture_inherit, p.texture_size, p.texture_size_declared, p.texture_scroll_speed,
                     p.texture_scroll_direction);
    }

    p.color_inherit = Real(entry, "color_inherit", VarType(true));
    p.color_blend = Color(entry, "color_blend", 0xFFFFFF);
    p.color_alpha = Real(entry, "color_alpha", VarType(int64_t(1)));
    p.color_emissive = IsNumber(Get(entry, "color_emissive")) ? Get(entry, "color_emissive")
                                                              : Real(entry, "color_brightness", VarType(int64_t(0)));
    p.color_mix = Color(entry, "color_mix", 0);
    p.color_mix_percent = Real(entry, "color_mix_percent", VarType(int64_t(0)));
    p.has_color_mix = false;
    if (Above0(p.color_inherit)) {
        p.color_blend = VarType(color_multiply(p.color_blend.ToInt(), parent.blend.ToInt()));
        p.color_alpha = VarType(p.color_alpha.ToReal() * parent.alpha.ToReal());
        p.color_emissive = VarType(std::clamp(p.color_emissive.ToReal() + parent.emissive.ToReal(), 0.0, 1.0));
        p.color_mix = VarType(color_add(p.color_mix.ToInt(), parent.mix.ToInt()));
        p.color_mix_percent = VarType(std::clamp(p.color_mix_percent.ToReal() + parent.mixPercent.ToReal(), 0.0, 1.0));
    }
    p.has_color_mix = p.color_mix_percent.ToReal() > 0;

    const VecType position = Point3(entry, "position", VecType(0, 0, 0));
    VecType scaled(position.v[0] * parent.scale.v[0], position.v[1] * parent.scale.v[1],
                   position.v[2] * parent.scale.v[2]);
    const VecType rotation = Point3(entry, "rotation", VecType(0, 0, 0));
    const VecType own = Point3(entry, "scale", VecType(1, 1, 1));
    const VecType scale(own.v[0] * parent.scale.v[0], own.v[1] * parent.scale.v[1], own.v[2] * parent.scale.v[2]);
    p.position_unscaled = VarType(position);
    p.rotation = VarType(rotation);
    p.scale = VarType(scale);

    if (IsMap(bone)) {
        const VarType tail = Get(bone, "tail");
        if (TailValid(tail))
            p.bone_tail = VarType(VecType(Num(At(tail, 0), 0) * scale.v[0], Num(At(tail, 2), 0) * scale.v[1],
                                          Num(At(tail, 1), 0) * scale.v[2]));
        else if (Has(bone, "tail"))
            Log({VarType("Invalid bone tail"), p.name});
    }
    p.floor_box_uvs = parent.floorBoxUvs;
    p.show_position = Real(entry, "show_position", VarType(false));
    p.locked = parent.part && Above0(parent.part->locked) ? VarType(true) : Real(entry, "locked", VarType(false));

    p.lock_bend = VarType(true);
    const bool parentBends = parent.part && parent.part->bend_part != -4;
    if (parentBends) {
        const VarType lock = Get(entry, "lock_bend");
        if (IsNumber(lock)) p.lock_bend = lock;
        if (Above0(p.lock_bend)) {
            const int k = BendDirectionIndex(parent.part->bend_part);
            if (k >= 0) scaled.v[k] -= parent.part->bend_offset.ToReal();
        }
    }
    p.position = VarType(scaled);
    p.backfaces = Real(entry, "backfaces", VarType(false));
    p.shadows = Real(entry, "shadows", VarType(true));

    const VarType bend = Get(entry, "bend");
    if (Has(entry, "bend")) {
        if (!ReadBend(p, bend, scale)) return false;
        p.bend_angle_total = p.bend_angle;
        if (Above0(p.bend_inherit) && parent.part) {
            const VecType& t = parent.part->bend_angle_total;
            p.bend_angle_total = VecType(p.bend_angle.v[0] + t.v[0], p.bend_angle.v[1] + t.v[1],
                                         p.bend_angle.v[2] + t.v[2]);
        }
        const VecType& ax = p.bend_axis;
        p.ik_supported = p.bend_end_offset.ToReal() > 0 && p.bend_part == 5 && ax.v[0] == 1 && ax.v[1] == 0 &&
                                 ax.v[2] == 0
                             ? 1
                             : 0;
    } else {
        p.bend_part = -4;
        p.bend_offset_point = VecType(0, 0, 0);
        p.bend_axis = VecType(0, 0, 0);
        p.bend_direction_min = VecType(-180, -180, -180);
        p.bend_direction_max = VecType(180, 180, 180);
        p.bend_direction = VecType(0, 0, 0);
        p.bend_invert = VecType(0, 0, 0);
        p.bend_angle = p.bend_angle_total = VecType(0, 0, 0);
    }
    if (Above0(p.bone_smooth)) {
        bool keep = p.bend_part != -4 && p.bend_offset.ToReal() == 0 && p.bend_end_offset.ToReal() == 0;
        for (int a = 0; a < 3 && keep; ++a)
            keep = p.bend_axis.v[a] != 0 && p.bend_invert.v[a] == 0 && p.bend_direction_min.v[a] <= -180 &&
                   p.bend_direction_max.v[a] >= 180;
        if (!keep) p.bone_smooth = VarType(false);
    }

    p.matrix = matrix_create(VecType(0, 0, 0), rotation, VecType(1, 1, 1));
    VarType transform = matrix_create(scaled, rotation, VecType(1, 1, 1));
    if (parentBends && Above0(p.lock_bend))
        transform = matrix_multiply(*transform.Mat(), ModelBendMatrix(parent.part->id, -4, parent.part->bend_angle_total,
                                                                      VecType(0, 0, 0), VecType(1, 1, 1)));
    p.rest_matrix = *transform.Mat();
    p.shape_bounds_start = VecType(1e8, 1e8, 1e8);
    p.shape_bounds_end = VecType(-1e8, -1e8, -1e8);
    p.has_3d_plane = false;

    const VarType shapes = Get(entry, "shapes");
    if (IsList(shapes)) {
        p.shape_list = ds_list_create();
        for (int64_t i = 0; i < Size(shapes); ++i) {
            const VarType s = At(shapes, i);
            if (IsMap(s) && Get(s, "replaced_by_mesh").type == VarType::TString &&
                CallScriptNamed("model_shape_map_skip", {shapes, s}, "CppProject::model_file_load_part").ToReal() > 0)
                continue;
            const int64_t r = model_file_load_shape(ScriptScope::FromId(p.id, -4), s, resource);
            if (r == -4) return false;
            if (r > 0) Append(p.shape_list, VarType(r));
        }
    } else {
        p.shape_list = -4;
    }
    p.joint_size = VarType(p.joint_size.ToReal() * std::max({scale.v[0], scale.v[1], scale.v[2]}));
    model_part_joint_setup(ScriptScope::FromId(p.id, -4));
    p.bounds_start = p.shape_bounds_start;
    p.bounds_end = p.shape_bounds_end;

    const VarType parts = Get(entry, "parts");
    if (IsList(parts)) {
        p.part_list = ds_list_create();
        for (int64_t i = 0; i < Size(parts); ++i) {
            const int64_t r = model_file_load_part(ScriptScope::FromId(p.id, -4), At(parts, i), VarType(file.id),
                                                   resource, VarType(file.id));
            if (r == -4) return false;
            if (r > 0) Append(p.part_list, VarType(r));
        }
    } else {
        p.part_list = -4;
    }
    if (!BoundsEmpty(p.bounds_start, p.bounds_end)) {
        const VecType a = point3D_mul_matrix(p.bounds_start, p.rest_matrix);
        const VecType b = point3D_mul_matrix(p.bounds_end, p.rest_matrix);
        for (int k = 0; k < 3; ++k) {
            parent.boundsMin->v[k] = std::min(parent.boundsMin->v[k], a.v[k]);
            parent.boundsMax->v[k] = std::max(parent.boundsMax->v[k], b.v[k]);
        }
    }
    Append(file.all_part_list, VarType(p.id));
    if (p.has_3d_plane) file.has_3d_plane = true;
    return true;
}

}  // namespace

int64_t model_file_load_part(ScriptScope scope, const VarType& entry, const VarType& file, const VarType& resource,
                             const VarType&) {
    if (Has(entry, "visible") && !Above0(Get(entry, "visible"))) return 0;
    if (!IsMap(entry)) return 0;
    if (Get(entry, "name").type != VarType::TString) {
        Log({VarType("Missing parameter \"name\"")});
        return -4;
    }
    if (!IsList(Get(entry, "position"))) {
        Log({VarType("Missing array \"position\"")});
        return -4;
    }
    auto* f = Instance<obj_model_file>(file);
    if (!f) return -4;
    const VarType name = Get(entry, "name");
    for (int64_t i = 0; i < Size(VarType(f->all_part_list)); ++i)
        if (auto* q = Instance<obj_model_part>(At(VarType(f->all_part_list), i)); q && q->name == name) {
            Log({VarType("Duplicate part name found"), name});
            return -4;
        }
    // A tree nested deeper than any model needs would run the reader out of
    // stack; such a file is refused.
    if (readDepth >= MaxDepth) {
        Log({VarType("Model parts are nested too deeply"), VarType(int64_t(MaxDepth))});
        return -4;
    }
    DepthGuard guard;

    Parent parent;
    const int64_t self = scope.SelfId();
    if (auto* pp = Instance<obj_model_part>(VarType(self))) {
        parent = ParentOf(*pp);
        parent.part = pp;
    } else if (auto* pf = Instance<obj_model_file>(VarType(self))) {
        parent = ParentOf(*pf);
    } else {
        return -4;
    }
    auto* p = new obj_model_part();
    const int64_t id = p->id;
    if (!ReadPart(*p, parent, entry, *f, resource)) {
        // The part is in no list of its parent yet: it goes now, with
        // whatever it read below it.
        ds_list_delete(f->part_depth_list, ds_list_find_index(f->part_depth_list, VarType(id)));
        if (auto* q = Instance<obj_model_part>(VarType(id))) Object::Destroy(q);
        return -4;
    }
    return id;
}

ZB_SCRIPT(model_file_load_part);

}  // namespace CppProject
