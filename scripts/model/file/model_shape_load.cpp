// Reading one shape of a part: its box, texture, colours, corner moves,
// taper, face rectangles, wind and mesh file, its load-time vertex buffer,
// and its bounds in part space.
#include "scripts/model/file/model_file.h"

#include "runtime/builtins/core/point_scripts.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/model/file/model_file_kit.h"
#include "scripts/render/color/color.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

using namespace ModelKit;

namespace {

constexpr const char* Caller = "CppProject::model_file_load_shape";

// Whether the entry is shown: a map; a "mesh" shown by "tav_visible"; else a
// missing "visible" or one above 0.
bool Shown(const VarType& entry) {
    if (!IsMap(entry)) return false;
    const QString type = Text(entry, "type", VarType("block")).ToStr().ToQString();
    if (type == QLatin1String("mesh") && Above0(Get(entry, "tav_visible"))) return true;
    return !Has(entry, "visible") || Above0(Get(entry, "visible"));
}

VecType Mul(const VecType& a, const VecType& b) {
    return VecType(a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2]);
}

VarType RunOn(const char* script, int64_t self, std::initializer_list<VarType> args) {
    return CallScriptNamedOn(script, self, args, Caller);
}

bool ReadShape(obj_model_shape& s, obj_model_part& part, const VarType& entry, const VarType& resource) {
    const QString type = s.type.ToStr().ToQString();
    // The modifier members keep the start values of a new shape; the mesh
    // modifier scripts fill them for mesh shapes only.
    s.modifier_base_mesh = VarType(int64_t(-4));
    s.modifier_mesh = VarType(int64_t(-4));
    s.bend_mesh = VarType(int64_t(-4));
    s.has_bend_mesh = false;
    s.has_taper = false;
    s.taper = VecType(1, 1);
    s.taper_offset = VecType(0, 0);
    s.texture_tile = VarType(int64_t(0));
    s.has_face_uv = false;
    s.face_uv = ArrType();
    s.description = Text(entry, "description", VarType(""));
    s.use_model_color = Real(entry, "use_model_color", VarType(false));

    const VarType texture = Get(entry, "texture");
    if (texture.type == VarType::TString) {
        s.texture_name = texture;
        s.texture_inherit = s.texture_material_inherit = s.texture_normal_inherit = s.id;
        if (!IsList(Get(entry, "texture_size"))) {
            Log({VarType("Missing array \"texture_size\"")});
            return false;
        }
        if (!Instance<obj_resource>(resource)) {
            s.texture_material_name = s.texture_normal_name = texture;
        } else {
            model_file_load_texture(texture, resource);
            s.texture_material_name = Text(entry, "texture_material", VarType(""));
            s.texture_normal_name = Text(entry, "texture_normal", VarType(""));
            if (!s.texture_material_name.ToStr().ToQString().isEmpty())
                model_file_load_texture_material(s.texture_material_name, resource);
            else s.texture_material_inherit = part.texture_material_inherit;
            if (!s.texture_normal_name.ToStr().ToQString().isEmpty())
                model_file_load_tex_normal(s.texture_normal_name, resource);
            else s.texture_normal_inherit = part.texture_normal_inherit;
        }
        VecType square;
        s.texture_size_declared = VarType(SizePair(entry, "texture_size", square));
        s.texture_size = VarType(square);
        s.texture_scroll_speed = Real(entry, "texture_scroll_speed", VarType(int64_t(0)));
        s.texture_scroll_direction = Real(entry, "texture_scroll_direction", VarType(int64_t(0)));
    } else {
        s.texture_name = s.texture_material_name = s.texture_normal_name = VarType("");
        s.texture_inherit = part.texture_inherit;
        s.texture_material_inherit = part.texture_material_inherit;
        s.texture_normal_inherit = part.texture_normal_inherit;
        OwnerTexture(s.texture_inherit, s.texture_size, s.texture_size_declared, s.texture_scroll_speed,
                     s.texture_scroll_direction);
    }

    s.color_inherit = Real(entry, "color_inherit", VarType(true));
    s.color_blend = Color(entry, "color_blend", 0xFFFFFF);
    s.color_alpha = Real(entry, "color_alpha", VarType(int64_t(1)));
    s.color_emissive = IsNumber(Get(entry, "color_emissive")) ? Get(entry, "color_emissive")
                                                              : Real(entry, "color_brightness", VarType(int64_t(0)));
    s.color_mix = Color(entry, "color_mix", 0);
    s.color_mix_percent = Real(entry, "color_mix_percent", VarType(int64_t(0)));
    if (Above0(s.color_inherit)) {
        s.color_blend = VarType(color_multiply(s.color_blend.ToInt(), part.color_blend.ToInt()));
        s.color_alpha = VarType(s.color_alpha.ToReal() * part.color_alpha.ToReal());
        s.color_emissive = VarType(std::clamp(s.color_emissive.ToReal() + part.color_emissive.ToReal(), 0.0, 1.0));
        s.color_mix = VarType(color_add(s.color_mix.ToInt(), part.color_mix.ToInt()));
        s.color_mix_percent =
            VarType(std::clamp(s.color_mix_percent.ToReal() + part.color_mix_percent.ToReal(), 0.0, 1.0));
    }
    if (s.color_mix_percent.ToReal() > 0) part.has_color_mix = true;
    s.shape_color = 16777215;

    s.texture_mirror = Real(entry, "texture_mirror", VarType(false));
    s.texture_mirror_y = Real(entry, "texture_mirror_y", VarType(false));
    s.invert = Real(entry, "invert", VarType(false));
    s.hide_front = Real(entry, "hide_front", VarType(false));
    s.hide_back = Real(entry, "hide_back", VarType(false));
    if (Get(entry, "hide_backface").type == VarType::TBoolean) s.hide_back = Get(entry, "hide_backface");
    s.face_camera = Real(entry, "face_camera", VarType(false));
    s.item_bounce = Real(entry, "item_bounce", VarType(false));
    const VecType moveRequired = Point3(entry, "move_required", VecType(-1, -1, -1));
    s.move_required = VarType(moveRequired);
    s.has_move_required = moveRequired.v[0] != -1 || moveRequired.v[1] != -1 || moveRequired.v[2] != -1;
    s.floor_box_uvs = part.floor_box_uvs;

    VecType from = Point3(entry, "from", VecType(0, 0, 0)), to = Point3(entry, "to", VecType(0, 0, 0));
    const double i = Real(entry, "inflate", VarType(int64_t(0))).ToReal();
    VecType inflate(i, i, i);
    s.plane_3d = VarType(false);
    if (type == QLatin1String("plane")) {
        to.v[1] = from.v[1];
        s.plane_3d = Real(entry, "3d", VarType(false));
        if (Above0(s.plane_3d)) {
            part.has_3d_plane = true;
            to.v[1] += 1;
        } else {
            inflate.v[1] = 0;
        }
    }
    s.from = VarType(from);
    s.to = VarType(to);
    s.inflate = inflate;
    const VecType position = Point3(entry, "position", VecType(0, 0, 0));
    const VecType partScale = Vec(part.scale);
    const VecType positionScaled = Mul(position, partScale);
    const VecType rotation = Point3(entry, "rotation", VecType(0, 0, 0));
    const VecType scale = Mul(Point3(entry, "scale", VecType(1, 1, 1)), partScale);
    s.position_unscaled = VarType(position);
    s.position = VarType(positionScaled);
    s.rotation = VarType(rotation);
    s.scale = VarType(scale);
    s.from_scaled = VarType(Mul(VecType(from.v[0] - i, from.v[1] - inflate.v[1], from.v[2] - i), scale));
    s.to_scaled = VarType(Mul(VecType(to.v[0] + i, to.v[1] + inflate.v[1], to.v[2] + i), scale));

    VarType* verts[8] = {&s.vert1, &s.vert2, &s.vert3, &s.vert4, &s.vert5, &s.vert6, &s.vert7, &s.vert8};
    for (VarType* v : verts) *v = VarType(int64_t(-4));
    const VarType moves = model_vert_pelkwork_moves(entry);
    if (const ArrType* m = moves.type == VarType::TArray ? moves.Arr() : nullptr; m && m->length == 8) {
        for (int k = 0; k < 8; ++k) *verts[k] = VarType(Mul(Vec(m->data[k]), scale));
    } else {
        static const char* const keys[] = {"vert1", "vert2", "vert3", "vert4", "vert5", "vert6", "vert7", "vert8"};
        for (int k = 0; k < 8; ++k)
            if (Size(Get(entry, keys[k])) >= 3) *verts[k] = VarType(Point3(entry, keys[k], VecType()));
    }
    s.has_verts = false;
    for (VarType* v : verts) s.has_verts = s.has_verts || !v->IsPlainNumber();
    if (s.has_verts)
        for (VarType* v : verts)
            if (v->IsPlainNumber()) *v = VarType(VecType(0, 0, 0));
    s.vertex_normals = s.has_verts && Above0(Real(entry, "vertex_normals", VarType(false)));

    s.vertex_offsets = ArrType();
    if (type == QLatin1String("mesh")) {
        const VarType offsets = Get(entry, "vertex_offsets");
        for (int64_t k = 0; k + 3 < Size(offsets); k += 4) {
            const VarType index = At(offsets, k);
            const double n = IsNumber(index) ? index.ToReal() : -1;
            if (n < 0 || n != std::floor(n)) continue;
            s.vertex_offsets.Push(VarType(n));
            for (int j = 1; j <= 3; ++j)
                s.vertex_offsets.Push(VarType(IsNumber(At(offsets, k + j)) ? At(offsets, k + j).ToReal() : 0.0));
        }
    }
    if (type == QLatin1String("block") && !s.has_verts) {
        const VarType taper = Get(entry, "taper");
        if (Size(taper) > 1) {
            auto num = [](const VarType& v, double d) { return IsNumber(v) ? v.ToReal() : d; };
            s.has_taper = true;
            s.taper = VecType(std::max(0.0, num(At(taper, 0), 1)), std::max(0.0, num(At(taper, 1), 1)));
            const VarType offset = Get(entry, "taper_offset");
            if (Size(offset) > 1) s.taper_offset = VecType(num(At(offset, 0), 0), num(At(offset, 1), 0));
        }
        s.texture_tile = VarType(std::max(0.0, Real(entry, "texture_tile", VarType(int64_t(0))).ToReal()));
        const VarType faceUv = Get(entry, "face_uv");
        if (IsMap(faceUv)) {
            s.has_face_uv = true;
            const VarType read = RunOn("model_shape_face_uv_read", s.id, {faceUv});
            if (const ArrType* a = read.type == VarType::TArray ? read.Arr() : nullptr) s.face_uv = *a;
        }
    }

    s.locked = Real(entry, "locked", VarType(false));
    s.bend = Real(entry, "bend", VarType(true));
    s.joint = Real(entry, "joint", VarType(true));
    s.has_joint_ring = false;
    s.joint_ring_axis = 2;
    s.joint_ring_pos = 0;
    s.joint_ring_dir = 1;
    s.bend_part = part.bend_part;
    s.bend_axis = part.bend_axis;
    s.bend_direction_min = part.bend_direction_min;
    s.bend_direction_max = part.bend_direction_max;
    s.bend_angle = part.bend_angle;
    s.bend_offset = part.bend_offset;
    s.bend_size = part.bend_size;
    s.bend_invert = part.bend_invert;
    s.matrix = matrix_create(positionScaled, VecType(0, 0, 0), VecType(1, 1, 1));
    s.uv = VarType(Point2(entry, "uv", VecType(0, 0)));
    s.wind_axis = 0;
    s.wind_ymin = s.wind_ymax = VarType(int64_t(-4));
    const VarType wind = Get(entry, "wind");
    if (IsMap(wind)) {
        const VarType axis = Get(wind, "axis");
        if (axis.type == VarType::TString) s.wind_axis = axis.ToStr().ToQString() == QLatin1String("y") ? 1 : 2;
        if (IsNumber(Get(wind, "ymin"))) s.wind_ymin = Get(wind, "ymin");
        if (IsNumber(Get(wind, "ymax"))) s.wind_ymax = Get(wind, "ymax");
    }
    s.mesh_file = Text(entry, "file", VarType(""));
    s.has_material = Get(entry, "material").type == VarType::TString;
    s.material = Text(entry, "material", VarType(""));

    const VecType zero(0, 0, 0);
    if (type == QLatin1String("block")) {
        s.vbuffer = s.has_verts ? RunOn("model_shape_generate_block_vertex", s.id, {VarType(zero)})
                                : RunOn("model_shape_generate_block", s.id, {VarType(zero), VarType(int64_t(-4))});
        if (part.name.type == VarType::TString && part.name.ToStr().ToQString() == QLatin1String("head") &&
            head_preview_vbuffer.IsPlainNumber() && head_preview_vbuffer.ToReal() == -4)
            head_preview_vbuffer = s.vbuffer;
    } else if (type == QLatin1String("plane")) {
        s.vbuffer = RunOn(s.has_verts ? "model_shape_generate_plane_vertex" : "model_shape_generate_plane", s.id,
                          {VarType(zero)});
    } else if (type == QLatin1String("mesh")) {
        s.bend = Real(entry, "bend", VarType(false));
        const QString folder = AppInstance ? AppInstance->model_folder.ToQString() : QString();
        const QString path = JoinInside(folder, s.mesh_file.ToStr().ToQString());
        const VarType mesh = path.isEmpty() ? VarType(int64_t(-4))
                                            : CallScriptNamed("model_obj_cached", {VarType(StringType::FromQString(path))},
                                                              Caller);
        if (mesh.IsPlainNumber() && mesh.ToReal() == -4) {
            s.vbuffer = VarType(int64_t(-4));
            Log({VarType("Could not read mesh file"), s.mesh_file});
            return false;
        }
        s.vbuffer = RunOn("model_shape_generate_mesh", s.id, {mesh});
        if (Above0(s.bend) && s.bend_part != -4) s.bend_mesh = mesh;
        RunOn("mesh_modifier_shape_load", s.id, {entry});
        if (s.has_modifiers && s.bend_mesh.type == VarType::TArray && s.modifier_mesh.type == VarType::TArray) {
            s.bend_mesh = s.modifier_mesh;
            s.has_bend_mesh = true;
        }
        s.modifier_mesh = VarType(int64_t(-4));
    } else {
        s.vbuffer = VarType(int64_t(-4));
        Log({VarType("Invalid shape type"), s.type});
        return false;
    }

    const MatrixType m = *matrix_create(positionScaled, rotation, VecType(1, 1, 1)).Mat();
    const VecType a = point3D_mul_matrix(Vec(s.from_scaled), m), b = point3D_mul_matrix(Vec(s.to_scaled), m);
    VecType lo(std::min(a.v[0], b.v[0]), std::min(a.v[1], b.v[1]), std::min(a.v[2], b.v[2]));
    VecType hi(std::max(a.v[0], b.v[0]), std::max(a.v[1], b.v[1]), std::max(a.v[2], b.v[2]));
    if (s.has_taper) {
        const VarType corners = CallScriptNamed("model_shape_taper_corners", {VarType(s.id)}, Caller);
        if (const ArrType* c = corners.type == VarType::TArray ? corners.Arr() : nullptr)
            for (int64_t k = 0; k < c->length; ++k) {
                const VecType q = point3D_mul_matrix(Vec(c->data[k]), m);
                for (int j = 0; j < 3; ++j) {
                    lo.v[j] = std::min(lo.v[j], q.v[j]);
                    hi.v[j] = std::max(hi.v[j], q.v[j]);
                }
            }
    }
    s.shape_bounds_start = lo;
    s.shape_bounds_end = hi;
    for (int j = 0; j < 3; ++j) {
        part.shape_bounds_start.v[j] = std::min(part.shape_bounds_start.v[j], lo.v[j]);
        part.shape_bounds_end.v[j] = std::max(part.shape_bounds_end.v[j], hi.v[j]);
    }
    return true;
}

}  // namespace

int64_t model_file_load_shape(ScriptScope scope, const VarType& entry, const VarType& resource) {
    if (!Shown(entry)) return 0;
    const VarType type = Get(entry, "type");
    if (type.type != VarType::TString) {
        Log({VarType("Missing parameter \"type\"")});
        return -4;
    }
    if (type.ToStr().ToQString() == QLatin1String("mesh")) {
        if (Get(entry, "file").type != VarType::TString) {
            Log({VarType("Missing parameter \"file\"")});
            return -4;
        }
    } else {
        for (const char* key : {"from", "to", "uv"})
            if (!IsList(Get(entry, key))) {
                Log({VarType(StringType::FromQString(QStringLiteral("Missing array \"%1\"").arg(QLatin1String(key))))});
                return -4;
            }
    }
    auto* part = Instance<obj_model_part>(VarType(scope.SelfId()));
    if (!part) return -4;
    auto* s = new obj_model_shape();
    const int64_t id = s->id;
    s->type = type;
    if (!ReadShape(*s, *part, entry, resource)) {
        // A shape that failed half-way belongs to no part: it goes at once.
        if (auto* q = Instance<obj_model_shape>(VarType(id))) Object::Destroy(q);
        return -4;
    }
    return id;
}

void model_shape_event_destroy(ScriptScope scope) {
    auto* s = scope.self && scope.self->index == obj_model_shape::TypeNumber ? static_cast<obj_model_shape*>(scope.self)
                                                                             : nullptr;
    if (!s) return;
    if (!(s->vbuffer.IsPlainNumber() && s->vbuffer.ToReal() == -4) && s->vbuffer.IsPlainNumber())
        vbuffer_destroy(s->vbuffer.ToInt());
    s->vbuffer = VarType(int64_t(-4));
    // Only a shape whose modifiers were loaded holds modifier state.
    if (s->has_modifiers) CallScriptNamedOn("mesh_modifier_shape_free", s->id, {}, "CppProject::model_shape_event_destroy");
}

ZB_SCRIPT(model_file_load_shape);
ZB_SCRIPT(model_shape_event_destroy);

}  // namespace CppProject
