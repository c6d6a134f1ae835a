// The phys_contact_ script natives over the contact solver: they read script
// arrays as reals (missing elements as 0) and return new arrays of Reals.
#include "runtime/core/script_adapter.h"
#include "runtime/natives/physics/contact_solver.h"
#include "runtime/natives/physics/script_arrays.h"

namespace CppProject {

double phys_contact_row_depth(const ArrType& rows, int64_t rowOffset, double x, double y, double z, double radius,
                              bool isSigned) {
    Contact::Row row = Contact::ReadRow(RealsOf(rows), rowOffset);
    double depth = Contact::SphereRow(row, {x, y, z}, radius, -1, 0, false).depth;
    return isSigned || depth > 0 ? depth : 0;
}

double phys_contact_side(const ArrType& rows, int64_t rowOffset, int64_t axis, double radius, double side, double x,
                         double y, double z) {
    return Contact::Side(Contact::ReadRow(RealsOf(rows), rowOffset), axis, radius, side, {x, y, z});
}

ArrType phys_contact_rows_depth(const ArrType& rows, int64_t stride, const ArrType& kinds, const ArrType& flags,
                                const ArrType& sides, int64_t sideBase, int64_t sideStride, double x, double y, double z,
                                double radius, int64_t mode, double marginPlain, double marginPanel) {
    Contact::Deepest d = Contact::RowsDeepest(RealsOf(rows), stride, RealsOf(kinds), RealsOf(flags), RealsOf(sides),
                                              sideBase, sideStride, {x, y, z}, radius, mode, marginPlain, marginPanel);
    return ArrOfReals({d.score, d.normal[0], d.normal[1], d.normal[2], d.panel ? 1.0 : 0.0});
}

ArrType phys_contact_obstacle(const ArrType& boxes, const ArrType& sides, int64_t sideBase, double x, double y, double z,
                              double radius, double margin, double rx, double ry, double rz) {
    Contact::BoxHit h = Contact::BoxesDeepest(RealsOf(boxes), RealsOf(sides), sideBase, {x, y, z}, radius, margin,
                                              {rx, ry, rz});
    return ArrOfReals({h.score, h.push[0], h.push[1], h.push[2], h.offset[0], h.offset[1], h.offset[2]});
}

ArrType phys_contact_rows_build(const ArrType& sources, const MatrixType& first, const MatrixType& second,
                                double minRadius) {
    return ArrOfReals(Contact::RowsBuild(RealsOf(sources), ElementsOf(first), ElementsOf(second), minRadius));
}

ArrType phys_contact_points_build(const ArrType& sources, double ox, double oy, double oz, const MatrixType& first,
                                  const MatrixType& second) {
    return ArrOfReals(Contact::PointsBuild(RealsOf(sources), {ox, oy, oz}, ElementsOf(first), ElementsOf(second)));
}

ArrType phys_contact_rows_move(const ArrType& rows, const MatrixType& m) {
    return ArrOfReals(Contact::RowsMove(RealsOf(rows), ElementsOf(m)));
}

ArrType phys_contact_points_move(const ArrType& points, const MatrixType& m) {
    return ArrOfReals(Contact::PointsMove(RealsOf(points), ElementsOf(m)));
}

ArrType phys_contact_rows_turn(const ArrType& rows, double px, double py, double pz, const MatrixType& m) {
    return ArrOfReals(Contact::RowsTurn(RealsOf(rows), {px, py, pz}, ElementsOf(m)));
}

ArrType phys_contact_solve(const ArrType& a, const ArrType& b, const ArrType& c, const ArrType& w) {
    std::array<double, 2> uv = Contact::Solve2D(RealsOf(a), RealsOf(b), RealsOf(c), RealsOf(w));
    return ArrOfReals({uv[0], uv[1]});
}

ZB_SCRIPT(phys_contact_row_depth);
ZB_SCRIPT(phys_contact_side);
ZB_SCRIPT(phys_contact_rows_depth);
ZB_SCRIPT(phys_contact_obstacle);
ZB_SCRIPT(phys_contact_rows_build);
ZB_SCRIPT(phys_contact_points_build);
ZB_SCRIPT(phys_contact_rows_move);
ZB_SCRIPT(phys_contact_points_move);
ZB_SCRIPT(phys_contact_rows_turn);
ZB_SCRIPT(phys_contact_solve);

}  // namespace CppProject
