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

ZB_SCRIPT(model_part_fill_shape_vbuffer_map);
ZB_SCRIPT(model_part_fill_shape_vbuffer_map_low);

}  // namespace CppProject
