// Cube timelines: the dimensions they draw with (the template's plus the
// keyframe adds), the edit conversion of those adds, the own tapered mesh
// cached against a key of every input, and the cut-hole matrix of a cube.
#include "scripts/timeline/tree/tree.h"

#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/timeline/selection/selection.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr int64_t None = -4;
constexpr int64_t CubeType = 8;
constexpr int64_t FirstSlot = 338, LastSlot = 344;  // size x, y, z; top scale x, y; top offset x, y
constexpr double KeyTolerance = 0.0000001;

obj_template* Template(const obj_timeline& t) { return TimelineTree::Live<obj_template>(t.temp); }

using TimelineTree::Above0;

// A component read as a number (text parsed, text that is no number is 0).
double Component(const VarType& v, int64_t i) {
    VarType c;
    if (v.type == VarType::TVector) c = VarType(v.Vec()->v[i]);
    else if (v.type == VarType::TArray) c = v.Arr()->Get(i);
    else return 0;
    if (c.type == VarType::TString) {
        bool ok = false;
        const double d = c.ToStr().ToQString().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return c.IsNumeric() ? c.ToReal() : 0;
}

double Slot(const obj_timeline& t, int64_t slot) {
    const VarType v = t.value.type == VarType::TArray ? t.value.Arr()->Get(slot) : VarType();
    return v.IsNumeric() ? v.ToReal() : 0;
}

struct Dimensions {
    double size[3] = {16, 16, 16}, topScale[2] = {1, 1}, topOffset[2] = {0, 0};
};

Dimensions CubeDimensions(const obj_timeline& t) {
    Dimensions d;
    if (obj_template* temp = Template(t)) {
        for (int i = 0; i < 3; ++i) d.size[i] = Component(temp->shape_size, i);
        for (int i = 0; i < 2; ++i) d.topScale[i] = Component(temp->shape_top_scale, i);
        for (int i = 0; i < 2; ++i) d.topOffset[i] = Component(temp->shape_top_offset, i);
    }
    if (t.type.IsNumeric() && t.type.ToInt() == CubeType) {
        for (int i = 0; i < 3; ++i) d.size[i] = std::max(0.1, d.size[i] + Slot(t, FirstSlot + i));
        for (int i = 0; i < 2; ++i) d.topScale[i] = std::max(0.0, d.topScale[i] + Slot(t, FirstSlot + 3 + i));
        for (int i = 0; i < 2; ++i) d.topOffset[i] += Slot(t, FirstSlot + 5 + i);
    }
    return d;
}

ArrType ValuesOf(const Dimensions& d) {
    ArrType out;
    out.Push(VarType(VecType(d.size[0], d.size[1], d.size[2])));
    out.Push(VarType(VecType(d.topScale[0], d.topScale[1])));
    out.Push(VarType(VecType(d.topOffset[0], d.topOffset[1])));
    return out;
}

bool KeysEqual(const VarType& stored, const ArrType& key) {
    if (stored.type != VarType::TArray || stored.Arr()->length != key.length) return false;
    for (int64_t i = 0; i < key.length; ++i)
        if (std::fabs(stored.Arr()->Get(i).ToReal() - key.Get(i).ToReal()) > KeyTolerance) return false;
    return true;
}

}  // namespace

ArrType tl_shape_cube_values(const VarType& timeline) {
    obj_timeline* t = TimelineTree::Find(timeline);
    return ValuesOf(t ? CubeDimensions(*t) : Dimensions{});
}

double tl_shape_cube_add_value(int64_t slot, double amount, bool relative) {
    obj_timeline* e = TimelineTree::Find(VarType(tl_edit));
    obj_template* temp = e ? Template(*e) : nullptr;
    if (!temp || slot < FirstSlot || slot > LastSlot) return amount;
    const int64_t k = slot - FirstSlot;
    double base = 0, least = 0.1;
    if (k < 3) base = Component(temp->shape_size, k);
    else if (k < 5) base = Component(temp->shape_top_scale, k - 3), least = 0;
    else base = Component(temp->shape_top_offset, k - 5), least = -100000000;
    if (!relative) return std::max(least, amount) - base;
    const double current = std::max(least, Slot(*e, slot) + base);
    return std::max(least, current + amount) - current;
}

bool tl_shape_cube_own(const VarType& timeline) {
    obj_timeline* t = TimelineTree::Find(timeline);
    if (!t || !(t->type.IsNumeric() && t->type.ToInt() == CubeType)) return false;
    obj_template* temp = Template(*t);
    if (!temp) return false;
    if (Above0(t->cut_hole) && !Above0(temp->shape_invert)) return true;
    for (int64_t s = FirstSlot; s <= LastSlot; ++s)
        if (Slot(*t, s) != 0) return true;
    return false;
}

VarType tl_shape_cube_vbuffer(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_shape_cube_vbuffer");
    obj_template* temp = Template(t);
    if (!tl_shape_cube_own(VarType(t.id))) {
        if (!(t.cube_vbuffer.IsNumeric() && t.cube_vbuffer.ToInt() == None))
            CallScriptNamedOn("tl_shape_cube_free", t.id, {}, "tl_shape_cube_vbuffer");
        return temp ? temp->shape_vbuffer : VarType(int64_t(None));
    }
    const Dimensions d = CubeDimensions(t);
    const bool inverted = Above0(temp->shape_invert) || Above0(t.cut_hole);
    const double hsign = (Above0(temp->shape_tex_hmirror) ? -1 : 1) * (inverted ? -1 : 1);
    ArrType tex;
    for (const VarType& v : {temp->shape_tex_hoffset, temp->shape_tex_voffset, temp->shape_tex_hrepeat,
                             temp->shape_tex_vrepeat})
        tex.Push(VarType(v.IsNumeric() ? v.ToReal() : 0.0));
    tex.Push(VarType(hsign));
    tex.Push(VarType(Above0(temp->shape_tex_vmirror) ? -1.0 : 1.0));
    tex.Push(VarType(Above0(temp->shape_tex_tile) ? 1.0 : 0.0));
    tex.Push(VarType(temp->shape_tex_tile_size.IsNumeric() ? temp->shape_tex_tile_size.ToReal() : 0.0));

    ArrType key;
    for (double v : {d.size[0], d.size[1], d.size[2], d.topScale[0], d.topScale[1], d.topOffset[0], d.topOffset[1]})
        key.Push(VarType(v));
    for (int64_t i = 0; i < tex.length; ++i) key.Push(tex.Get(i));
    key.Push(VarType(inverted ? 1.0 : 0.0));
    key.Push(VarType(Above0(temp->shape_tex_mapped) ? 1.0 : 0.0));

    const bool cached = !(t.cube_vbuffer.IsNumeric() && t.cube_vbuffer.ToInt() == None);
    if (cached && KeysEqual(t.cube_vbuffer_key, key)) return t.cube_vbuffer;
    if (cached) vertex_delete_buffer(t.cube_vbuffer.ToInt());
    t.cube_vbuffer = VarType(int64_t(None));
    t.cube_vbuffer = CallScriptNamed("vbuffer_create_cube_taper",
                                     {VarType(VecType(d.size[0], d.size[1], d.size[2])),
                                      VarType(VecType(d.topScale[0], d.topScale[1])),
                                      VarType(VecType(d.topOffset[0], d.topOffset[1])), VarType(tex),
                                      VarType(int64_t(inverted ? 1 : 0)), temp->shape_tex_mapped},
                                     "tl_shape_cube_vbuffer");
    t.cube_vbuffer_key = VarType(std::move(key));
    ++TimelineTree::App("tl_shape_cube_vbuffer").shape_cube_builds;
    return t.cube_vbuffer;
}

VarType tl_cut_hole_matrix(const VarType& timeline) {
    obj_timeline* t = TimelineTree::Find(timeline);
    if (!t) return VarType(int64_t(None));
    const ArrType values = tl_shape_cube_values(timeline);
    const VarType corners = CallScriptNamed("shape_cube_corners", {values.Get(0), values.Get(1), values.Get(2)},
                                            "tl_cut_hole_matrix");
    if (corners.type != VarType::TArray || corners.Arr()->length < 8) return VarType(int64_t(None));
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i) lo[i] = hi[i] = Component(corners.Arr()->Get(0), i);
    for (int64_t c = 1; c < 8; ++c)
        for (int i = 0; i < 3; ++i) {
            const double v = Component(corners.Arr()->Get(c), i);
            lo[i] = std::min(lo[i], v);
            hi[i] = std::max(hi[i], v);
        }
    double half[3], center[3];
    for (int i = 0; i < 3; ++i) {
        half[i] = (hi[i] - lo[i]) * 0.5;
        center[i] = (hi[i] + lo[i]) * 0.5;
        if (half[i] < 0.001) return VarType(int64_t(None));
    }
    const VarType& render = t->matrix_render;
    if (render.type != VarType::TMatrix && render.type != VarType::TArray) return VarType(int64_t(None));
    MatrixType world, move, scale, first, result;
    render.ToMat(world);
    matrix_inverse(world).ToMat(world);
    matrix_build(-center[0], -center[1], -center[2], 0, 0, 0, 1, 1, 1).ToMat(move);
    matrix_build(0, 0, 0, 0, 0, 0, 1 / half[0], 1 / half[1], 1 / half[2]).ToMat(scale);
    matrix_multiply(world, move).ToMat(first);
    matrix_multiply(first, scale).ToMat(result);
    ArrType out;
    for (int i = 0; i < 16; ++i) out.Push(VarType(result.m.m[i]));
    return VarType(std::move(out));
}

double tl_cut_hole() { return 0; }

ZB_SCRIPT(tl_shape_cube_values);
ZB_SCRIPT(tl_shape_cube_add_value);
ZB_SCRIPT(tl_shape_cube_own);
ZB_SCRIPT(tl_shape_cube_vbuffer);
ZB_SCRIPT(tl_cut_hole_matrix);
ZB_SCRIPT(tl_cut_hole);

}  // namespace CppProject
