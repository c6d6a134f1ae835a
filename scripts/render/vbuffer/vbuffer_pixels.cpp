// vbuffer_add_pixels: the side walls of a one-unit-thick solid made from a
// grid of pixel alphas (item models from their sprite, 3D text from glyphs).
#include "runtime/core/arr_type.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <cmath>

namespace CppProject {

namespace {

// 255/256: keeps every wall's texture corners inside the pixel's own texel.
constexpr double TexelInset = 0.99609375;

double Frac(double a) { return a - std::floor(a); }

// ceil, except that a value within 0.00001 above an integer gives that integer.
double CeilNear(double a) {
    const double f = std::floor(a);
    return a - f < 0.00001 ? f : f + 1;
}

const ArrType* ArrayOf(const VarType& v) { return v.type == VarType::TArray ? v.Arr() : nullptr; }

// The grid as columns of alpha values; a cell outside the grid, or in a
// column that is no array, is empty.
struct Grid {
    const ArrType* columns;

    int64_t Columns() const { return columns ? columns->length : 0; }
    int64_t Rows() const {
        const ArrType* first = Columns() > 0 ? ArrayOf(columns->data[0]) : nullptr;
        return first ? first->length : 0;
    }
    // Only fully opaque pixels (alpha 1) count.
    bool Opaque(int64_t j, int64_t k) const {
        if (j < 0 || j >= Columns()) return false;
        const ArrType* column = ArrayOf(columns->data[j]);
        if (!column || k < 0 || k >= column->length) return false;
        return column->data[k].ToReal() >= 1;
    }
};

// Width of cell i of n along one axis: the first is cut by the region's start
// fraction, the last (when it is not the first) by its end fraction.
double CellSize(int64_t i, int64_t n, double startFrac, double endFrac) {
    if (i == 0) return 1 - startFrac;
    if (i == n - 1) return endFrac > 0 ? endFrac : 1;
    return 1;
}

VarType V3(double x, double y, double z) { return VarType(VecType(x, y, z)); }

}  // namespace

void vbuffer_add_pixels(VarArgs args) {
    const Grid grid{ArrayOf(args[0])};
    const int64_t columns = grid.Columns(), rows = grid.Rows();
    if (columns == 0 || rows == 0) return;

    VecType position;
    args[1].ToVec(position);
    double top = double(rows);
    VecType texStart{0, 0}, texSize{double(columns), double(rows)}, texPixel{1.0 / columns, 1.0 / rows},
        scale{1, 1, 1};
    if (args.Count() >= 3) {
        top = args[2].ToReal();
        args[3].ToVec(texStart);
        args[4].ToVec(texSize);
        args[5].ToVec(texPixel);
        args[6].ToVec(scale);
    }

    // The placement: vertex = position + scale * local, no rotation.
    Matrix place = Matrix::Identity();
    place.m[0] = scale.v[0], place.m[5] = scale.v[1], place.m[10] = scale.v[2];
    place.m[12] = position.v[0], place.m[13] = position.v[1], place.m[14] = position.v[2];
    const VarType placement{MatrixType(place)};

    const double fx = Frac(texStart.v[0]), fy = Frac(texStart.v[1]);
    const double ex = Frac(texStart.v[0] + texSize.v[0]), ey = Frac(texStart.v[1] + texSize.v[1]);
    // The region's last column and row; kept as reals, so a size that is no
    // finite number matches no index instead of overflowing a conversion.
    const double cx = CeilNear(texSize.v[0]) - 1, cy = CeilNear(texSize.v[1]) - 1;
    const double zTop = top / scale.v[2];

    const VarType none(int64_t(-4)), noFlip(false);
    // One wall: the quad A, B, C, D as (A, B, C) and (C, D, A).
    auto wall = [&](const VarType (&q)[4], const VarType (&uv)[4]) {
        VarType first[11] = {q[0], q[1], q[2], uv[0], uv[1], uv[2], none, none, none, noFlip, placement};
        vbuffer_add_triangle(VarArgs(first, first + 11));
        VarType second[11] = {q[2], q[3], q[0], uv[2], uv[3], uv[0], none, none, none, noFlip, placement};
        vbuffer_add_triangle(VarArgs(second, second + 11));
    };

    double x0 = 0;
    for (int64_t j = 0; j < columns; j++) {
        const double x1 = x0 + CellSize(j, columns, fx, ex);
        double z1 = zTop;
        for (int64_t k = 0; k < rows; k++) {
            const double z0 = z1 - CellSize(k, rows, fy, ey);
            if (grid.Opaque(j, k)) {
                const bool right = double(j) == cx || !grid.Opaque(j + 1, k);
                const bool left = j == 0 || !grid.Opaque(j - 1, k);
                const bool upper = k == 0 || !grid.Opaque(j, k - 1);
                const bool lower = double(k) == cy || !grid.Opaque(j, k + 1);
                if (right || left || upper || lower) {
                    const double px = std::floor(texStart.v[0]) + j, py = std::floor(texStart.v[1]) + k;
                    const double tu = texPixel.v[0], tv = texPixel.v[1];
                    // uv00, uv10, uv11, uv01.
                    const VarType uv[4] = {VarType(VecType(px * tu, py * tv)),
                                           VarType(VecType((px + TexelInset) * tu, py * tv)),
                                           VarType(VecType((px + TexelInset) * tu, (py + TexelInset) * tv)),
                                           VarType(VecType(px * tu, (py + TexelInset) * tv))};
                    if (right) wall({V3(x1, 1, z0), V3(x1, 1, z1), V3(x1, 0, z1), V3(x1, 0, z0)}, uv);
                    if (left) wall({V3(x0, 0, z0), V3(x0, 0, z1), V3(x0, 1, z1), V3(x0, 1, z0)}, uv);
                    if (upper) wall({V3(x0, 1, z1), V3(x0, 0, z1), V3(x1, 0, z1), V3(x1, 1, z1)}, uv);
                    if (lower) wall({V3(x0, 0, z0), V3(x0, 1, z0), V3(x1, 1, z0), V3(x1, 0, z0)}, uv);
                }
            }
            z1 = z0;
        }
        x0 = x1;
    }
}

ZB_SCRIPT(vbuffer_add_pixels);

}  // namespace CppProject
