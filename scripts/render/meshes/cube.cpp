// Cube meshes: the plain cube of a radius, with one texture rectangle or a
// 3 x 2 sheet of face cells, and the tapered cube of the shape templates.
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/meshes/meshes.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <utility>

namespace CppProject {

namespace {

// Corner signs of the twelve triangles, two per face in the order +X, -X,
// +Y, -Y, +Z, -Z, and which texture corner each corner takes: 0 (U1, V1),
// 1 (U2, V1), 2 (U1, V2), 3 (U2, V2).
struct CubeCorner {
    signed char x, y, z, uv;
};
constexpr CubeCorner CubeTriangles[12][3] = {
    {{1, 1, -1, 2}, {1, 1, 1, 0}, {1, -1, 1, 1}},     {{1, 1, -1, 2}, {1, -1, 1, 1}, {1, -1, -1, 3}},
    {{-1, 1, 1, 1}, {-1, 1, -1, 3}, {-1, -1, 1, 0}},  {{-1, -1, 1, 0}, {-1, 1, -1, 3}, {-1, -1, -1, 2}},
    {{-1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, -1, 3}},     {{-1, 1, -1, 2}, {-1, 1, 1, 0}, {1, 1, -1, 3}},
    {{1, -1, 1, 0}, {-1, -1, 1, 1}, {1, -1, -1, 2}},  {{-1, -1, 1, 1}, {-1, -1, -1, 3}, {1, -1, -1, 2}},
    {{-1, -1, 1, 0}, {1, -1, 1, 1}, {-1, 1, 1, 2}},   {{1, -1, 1, 1}, {1, 1, 1, 3}, {-1, 1, 1, 2}},
    {{1, -1, -1, 3}, {-1, -1, -1, 2}, {-1, 1, -1, 0}}, {{1, 1, -1, 1}, {1, -1, -1, 3}, {-1, 1, -1, 0}},
};
// Sheet cells (column, row) of the faces; with invert +X and -X trade columns.
constexpr int FaceCells[6][2] = {{2, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {2, 1}};

}  // namespace

VarType vbuffer_create_cube(double radius, const VecType& tex_start, const VecType& tex_end, double tex_hscale,
                            double tex_vscale, const VarType& invert, const VarType& tex_mapped) {
    const bool flip = MeshDetail::Flag(invert), mapped = MeshDetail::Flag(tex_mapped);
    vbuffer_start();
    for (int face = 0; face < 6; face++) {
        double u1 = tex_start.v[0], v1 = tex_start.v[1], u2 = tex_end.v[0], v2 = tex_end.v[1];
        if (mapped) {
            int column = FaceCells[face][0];
            if (flip && face < 2) column = face == 0 ? 1 : 2;
            u1 = column / 3.0;
            v1 = FaceCells[face][1] / 2.0;
            u2 = u1 + 1 / 3.0;
            v2 = v1 + 0.5;
            if (tex_hscale < 0) std::swap(u1, u2);
            if (tex_vscale < 0) std::swap(v1, v2);
        }
        const double us[4] = {u1, u2, u1, u2}, vs[4] = {v1, v1, v2, v2};
        for (int t = 2 * face; t < 2 * face + 2; t++) {
            double p[9], uv[6];
            for (int c = 0; c < 3; c++) {
                const CubeCorner& k = CubeTriangles[t][c];
                p[3 * c] = k.x * radius, p[3 * c + 1] = k.y * radius, p[3 * c + 2] = k.z * radius;
                uv[2 * c] = us[k.uv], uv[2 * c + 1] = vs[k.uv];
            }
            MeshDetail::Triangle(p, uv, flip);
        }
    }
    return MeshDetail::Done();
}

VarType vbuffer_create_cube_taper(VarArgs args) {
    VarType call[7];
    for (int i = 0; i < 6; i++) call[i] = args[i];
    call[6] = VarType(int64_t(-4));
    const VarType values =
        ScriptNamed("shape_cube_triangles", "CppProject::vbuffer_create_cube_taper").Call(-4, -4, VarArgs(call, call + 7));
    const bool flip = MeshDetail::Flag(args[4]);
    vbuffer_start();
    if (const ArrType* a = values.type == VarType::TArray ? values.Arr() : nullptr) {
        for (int64_t off = 0; off + 14 < a->length; off += 15) {
            double p[9], uv[6];
            for (int i = 0; i < 9; i++) p[i] = a->data[off + i].ToReal();
            for (int i = 0; i < 6; i++) uv[i] = a->data[off + 9 + i].ToReal();
            MeshDetail::Triangle(p, uv, flip);
        }
    }
    return MeshDetail::Done();
}

ZB_SCRIPT(vbuffer_create_cube);
ZB_SCRIPT(vbuffer_create_cube_taper);

}  // namespace CppProject
