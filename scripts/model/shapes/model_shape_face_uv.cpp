// The per-face texture rectangles of block shapes ("face_uv"): their names,
// reading them into a shape, their texture fractions for the geometry, and
// the model editor's default box layout and face rectangles.
#include "scripts/model/file/model_file_kit.h"

#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

using namespace ModelKit;

namespace {

const char* const DisplayOrder[6] = {"north", "east", "south", "west", "up", "down"};
const char* const StorageOrder[6] = {"east", "west", "south", "north", "up", "down"};

double Real0(const VarType& v) { return value_get_real(v, VarType(int64_t(0))).ToReal(); }

VarType Numbers(std::initializer_list<VarType> values) {
    ArrType a;
    for (const VarType& v : values) a.Push(v);
    return VarType(a);
}

// A list key of the editor's shape map as `count` numbers (0 where missing).
std::vector<double> ListNumbers(const VarType& map, const char* key, int count) {
    std::vector<double> out(count, 0);
    const VarType list = Get(map, key);
    for (int i = 0; i < count && i < Size(list); ++i) {
        const VarType v = At(list, i);
        out[i] = v.IsPlainNumber() ? v.ToReal() : 0;
    }
    return out;
}

}  // namespace

double model_shape_face_uv() { return 0; }

ArrType model_shape_face_uv_names() {
    ArrType out;
    for (const char* n : DisplayOrder) out.Push(VarType(n));
    return out;
}

ArrType model_shape_face_uv_read(const VarType& map) {
    ArrType out;
    for (const char* name : StorageOrder) {
        const VarType list = Get(map, name);
        if (!IsList(list) || Size(list) < 4) {
            out.Push(VarType(ArrType()));
            continue;
        }
        const VarType r = Size(list) >= 5 ? VarType(Real0(At(list, 4))) : VarType(int64_t(0));
        out.Push(Numbers({VarType(Real0(At(list, 0))), VarType(Real0(At(list, 1))), VarType(Real0(At(list, 2))),
                          VarType(Real0(At(list, 3))), r}));
    }
    return out;
}

ArrType model_shape_face_uv_tex(ScriptScope scope) {
    ArrType out;
    auto* s = Instance<obj_model_shape>(VarType(scope.SelfId()));
    const VecType size = s ? Vec(s->texture_size) : VecType(1, 1);
    const double w = std::max(1.0, size.v[0]), h = std::max(1.0, size.v[1]);
    for (int i = 0; i < 6; ++i) {
        const ArrType* e = s && i < s->face_uv.length && s->face_uv.data[i].type == VarType::TArray
                               ? s->face_uv.data[i].Arr()
                               : nullptr;
        if (!e || e->length < 5) {
            out.Push(VarType(ArrType()));
            continue;
        }
        const double x1 = e->data[0].ToReal(), y1 = e->data[1].ToReal(), x2 = e->data[2].ToReal(),
                     y2 = e->data[3].ToReal();
        out.Push(Numbers({VarType(x1 / w), VarType(x2 / w), VarType(y1 / h), VarType(y2 / h), e->data[4]}));
    }
    return out;
}

ArrType model_shape_face_uv_from_box(const VarType& map) {
    const std::vector<double> from = ListNumbers(map, "from", 3), to = ListNumbers(map, "to", 3),
                              uv = ListNumbers(map, "uv", 2);
    const bool mirror = Above0(Real(map, "texture_mirror", VarType(false)));
    const bool mirrorY = Above0(Real(map, "texture_mirror_y", VarType(false)));
    const double sx = std::fabs(to[0] - from[0]), sy = std::fabs(to[1] - from[1]), sz = std::fabs(to[2] - from[2]);
    const double u = uv[0], v = uv[1];
    const double C = u - sz, A = u + sx, B = u + sx + sz, E = u + 2 * sx, D = u + 2 * sx + sz, G = v - sz,
                 F = v + sy;
    // Per face (display order) and mirror case: x1, y1, x2, y2.
    const double table[6][4][4] = {
        {{B, v, D, F}, {D, v, B, F}, {A, v, u, F}, {u, v, A, F}},
        {{A, v, B, F}, {u, v, C, F}, {B, v, A, F}, {C, v, u, F}},
        {{u, v, A, F}, {A, v, u, F}, {D, v, B, F}, {B, v, D, F}},
        {{C, v, u, F}, {B, v, A, F}, {u, v, C, F}, {A, v, B, F}},
        {{u, G, A, v}, {A, G, u, v}, {u, v, A, G}, {A, v, u, G}},
        {{A, v, E, G}, {E, v, A, G}, {A, G, E, v}, {E, G, A, v}},
    };
    const int c = (mirror ? 1 : 0) + (mirrorY ? 2 : 0);
    ArrType out;
    for (const auto& face : table)
        out.Push(Numbers({VarType(face[c][0]), VarType(face[c][1]), VarType(face[c][2]), VarType(face[c][3]),
                          VarType(int64_t(0))}));
    return out;
}

ArrType model_shape_face_uv_rects(const VarType& map) {
    ArrType out;
    const VarType fu = Get(map, "face_uv");
    if (!IsMap(fu)) return out;
    for (const char* name : DisplayOrder) {
        const VarType l = Get(fu, name);
        if (!IsList(l) || Size(l) < 4) continue;
        const double x1 = Real0(At(l, 0)), y1 = Real0(At(l, 1)), x2 = Real0(At(l, 2)), y2 = Real0(At(l, 3));
        for (double x : {std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1)})
            out.Push(VarType(x));
    }
    return out;
}

ZB_SCRIPT(model_shape_face_uv);
ZB_SCRIPT(model_shape_face_uv_names);
ZB_SCRIPT(model_shape_face_uv_read);
ZB_SCRIPT(model_shape_face_uv_tex);
ZB_SCRIPT(model_shape_face_uv_from_box);
ZB_SCRIPT(model_shape_face_uv_rects);

}  // namespace CppProject
