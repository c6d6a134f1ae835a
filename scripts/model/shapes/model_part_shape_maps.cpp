// The shape buffer maps of a part in a pose: for every shape the buffer it
// is drawn with, its own load-time buffer where the pose changes nothing, or
// one built for the pose; the low-detail fill reuses buffers per quarter
// degree of bend from a cache.
#include "scripts/model/file/model_file.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/model/file/model_file_kit.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "scripts/render/textures/textures.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace CppProject {

using namespace ModelKit;

namespace {

constexpr const char* Caller = "CppProject::model_part_fill_shape_vbuffer_map";

// map[key] = value, replacing what the key held.
void Put(const VarType& map, const VarType& key, const VarType& value) {
    if (Map* m = IsMap(map) ? DsFindMap(map) : nullptr) m->Set(key, DsEntry(value));
}

double Median(double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

VecType Clamped(const obj_model_part& p, VecType bend) {
    for (int i = 0; i < 3; ++i) bend.v[i] = Median(bend.v[i], p.bend_direction_min.v[i], p.bend_direction_max.v[i]);
    return bend;
}

bool Unbent(const VecType& b) {
    return std::fabs(b.v[0]) < 0.0001 && std::fabs(b.v[1]) < 0.0001 && std::fabs(b.v[2]) < 0.0001;
}

bool TypeIs(const obj_model_shape& s, const char* type) {
    return s.type.type == VarType::TString && s.type.ToStr().ToQString() == QLatin1String(type);
}

VarType On(const char* script, int64_t self, std::initializer_list<VarType> args) {
    return CallScriptNamedOn(script, self, args, Caller);
}

// The buffer of the shape in the bend when the pose changes it; the shape's
// own buffer otherwise. `full` adds the taper multiplier and mesh modifier
// cases of the full fill.
VarType PoseBuffer(obj_model_shape& s, const VecType& bend, bool unbent, const VarType& alphaMap, bool full) {
    const VarType b(bend), none(int64_t(-4));
    app* a = AppInstance;
    if (full && TypeIs(s, "block") && s.has_taper && a && a->model_taper.ToReal() != 1)
        return On("model_shape_generate_block", s.id, {b, none});
    if (full && TypeIs(s, "mesh") && s.has_modifiers && a && a->model_mod_values.type == VarType::TArray) {
        if (Above0(s.bend) && !unbent && s.bend_part != -4) a->mesh_build_bend = b;
        const VarType built = On("mesh_modifier_shape_vbuffer_vals", s.id, {a->model_mod_values});
        a->mesh_build_bend = none;
        return built;
    }
    if (TypeIs(s, "mesh") && Above0(s.bend) && !unbent) return On("model_shape_mesh_bend", s.id, {b});
    if (TypeIs(s, "block") && Above0(s.bend) && !unbent)
        return s.has_verts ? On("model_shape_generate_block_vertex", s.id, {b})
                           : On("model_shape_generate_block", s.id, {b, none});
    if (TypeIs(s, "plane")) {
        if (Above0(s.plane_3d)) {
            if (IsMap(alphaMap))
                return On("model_shape_generate_plane_3d", s.id, {b, ds_map_find_value(alphaMap.ToInt(), VarType(s.id))});
            return s.vbuffer;
        }
        if (Above0(s.bend) && !unbent)
            return On(s.has_verts ? "model_shape_generate_plane_vertex" : "model_shape_generate_plane", s.id, {b});
    }
    return s.vbuffer;
}

// Text of a number as the runtime writes it: at most two decimals, trailing
// zeros and point dropped, always with a "." whatever the locale.
QString NumberText(double x) {
    QString t = QString::number(x, 'f', 2);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

double Quarter(double c) {
    const double q = c * 4;
    return (q < 0 ? -std::floor(-q + 0.5) : std::floor(q + 0.5)) * 0.25;
}

}  // namespace

QString ModelBendCacheKey(const VecType& bend, int64_t index) {
    return NumberText(Quarter(bend.v[0])) + QLatin1Char('_') + NumberText(Quarter(bend.v[1])) + QLatin1Char('_') +
           NumberText(Quarter(bend.v[2])) + QLatin1Char('_') + QString::number(index);
}

double model_part_fill_shape_vbuffer_map(const VarType& part, const VarType& map, const VarType& alphaMap,
                                         const VecType& bendIn) {
    auto* p = Instance<obj_model_part>(part);
    if (!p) return 0;
    const VecType bend = Clamped(*p, bendIn);
    if (!IsList(VarType(p->shape_list))) return 0;
    const bool unbent = Unbent(bend);
    for (int64_t j = 0; j < Size(VarType(p->shape_list)); ++j) {
        auto* s = Instance<obj_model_shape>(At(VarType(p->shape_list), j));
        if (!s) continue;
        Put(map, VarType(s->id), PoseBuffer(*s, bend, unbent, alphaMap, true));
    }
    return 0;
}

double model_part_fill_shape_vbuffer_map_low(const VarType& part, const VarType& map, const VarType& alphaMap,
                                             const VecType& bendIn, const VarType& cache) {
    auto* p = Instance<obj_model_part>(part);
    if (!p) return 0;
    const VecType bend = Clamped(*p, bendIn);
    if (!IsList(VarType(p->shape_list))) return 0;
    const bool unbent = Unbent(bend);
    for (int64_t j = 0; j < Size(VarType(p->shape_list)); ++j) {
        auto* s = Instance<obj_model_shape>(At(VarType(p->shape_list), j));
        if (!s) continue;
        const VarType key(StringType::FromQString(ModelBendCacheKey(bend, j)));
        if (ds_map_exists(cache.ToInt(), key)) {
            const VarType cached = ds_map_find_value(cache.ToInt(), key);
            if (!vbuffer_is_empty(cached.ToInt())) {
                Put(map, VarType(s->id), cached);
                continue;
            }
        }
        const VarType vb = PoseBuffer(*s, bend, unbent, alphaMap, false);
        Put(map, VarType(s->id), vb);
        if (!(vb == s->vbuffer)) Put(cache, key, vb);
    }
    return 0;
}

double model_part_fill_shape_alpha_map(const VarType& part, const VarType& alphaMap, const VarType& resource,
                                       const VarType& nameMap, const VarType& shapeTextures) {
    constexpr const char* Caller = "CppProject::model_part_fill_shape_alpha_map";
    // The largest side of the surface a 3D plane's texture region is drawn to.
    constexpr int64_t MaxSurface = 4096;
    auto* p = Instance<obj_model_part>(part);
    if (!p || !IsList(VarType(p->shape_list))) return 0;
    const VarType partTexture = model_part_get_texture_name(part, nameMap);
    for (int64_t j = 0; j < Size(VarType(p->shape_list)); ++j) {
        auto* s = Instance<obj_model_shape>(At(VarType(p->shape_list), j));
        if (!s || !TypeIs(*s, "plane") || !Above0(s->plane_3d)) continue;
        VarType name = partTexture;
        if (!(s->texture_name.type == VarType::TString && s->texture_name.ToStr().ToQString().isEmpty()))
            name = s->texture_name;
        if (IsMap(shapeTextures) && ds_map_exists(shapeTextures.ToInt(), s->description))
            name = ds_map_find_value(shapeTextures.ToInt(), s->description);
        if (!Instance<obj_resource>(resource)) continue;
        const VarType tex = CallScriptNamedOn("res_get_model_texture", resource.ToInt(), {name}, Caller);
        if (tex.IsPlainNumber() && tex.ToReal() == -4) continue;
        const double w = CallScriptNamed("texture_width", {tex}, Caller).ToReal();
        const double h = CallScriptNamed("texture_height", {tex}, Caller).ToReal();
        const VecType from = Vec(s->from), to = Vec(s->to), uv = Vec(s->uv), size = Vec(s->texture_size);
        // A texture size below one pixel would divide by zero.
        const double sw = std::max(1.0, size.v[0]), sh = std::max(1.0, size.v[1]);
        auto ceil5 = [](double x) { return std::ceil(std::trunc(x * 100000) / 100000); };
        const double ox = ceil5(w * uv.v[0] / sw), oy = ceil5(h * uv.v[1] / sh);
        const int64_t W = std::clamp<int64_t>(int64_t(ceil5(w * (to.v[0] - from.v[0]) / sw)), 1, MaxSurface);
        const int64_t H = std::clamp<int64_t>(int64_t(ceil5(h * (to.v[2] - from.v[2]) / sh)), 1, MaxSurface);
        const int64_t surface = surface_create(W, H);
        CallScriptNamed("draw_texture_start", {}, Caller);
        surface_set_target(surface);
        draw_clear_alpha(0, 0);
        CallScriptNamed("draw_texture_part", {tex, VarType(0.0), VarType(0.0), VarType(ox), VarType(oy), VarType(W),
                                              VarType(H)},
                        Caller);
        surface_reset_target();
        CallScriptNamed("draw_texture_done", {}, Caller);
        Put(alphaMap, VarType(s->id), VarType(surface_get_alpha_array(surface)));
        surface_free(surface);
    }
    return 0;
}

ZB_SCRIPT(model_part_fill_shape_vbuffer_map);
ZB_SCRIPT(model_part_fill_shape_alpha_map);
ZB_SCRIPT(model_part_fill_shape_vbuffer_map_low);

}  // namespace CppProject
