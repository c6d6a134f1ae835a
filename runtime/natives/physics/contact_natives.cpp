// The phys_contact_ script natives over the contact solver: they read script
// arrays as reals (missing elements as 0) and return new arrays of Reals.
#include "runtime/core/script_adapter.h"
#include "runtime/natives/physics/contact_solver.h"

namespace CppProject {

namespace {

Contact::Reals ToReals(const ArrType& a) {
    Contact::Reals out(size_t(a.length));
    for (int64_t i = 0; i < a.length; ++i) out[size_t(i)] = a.Get(i).ToReal();
    return out;
}

ArrType ToArr(const Contact::Reals& v) {
    ArrType out;
    out.Reserve(int64_t(v.size()));
    for (double x : v) out.Push(VarType(x));
    return out;
}

Contact::Mat4 ToMat4(const MatrixType& m) {
    Contact::Mat4 out;
    for (size_t i = 0; i < 16; ++i) out[i] = m.m.m[i];
    return out;
}

}  // namespace

double phys_contact_row_depth(const ArrType& rows, int64_t rowOffset, double x, double y, double z, double radius,
                              bool isSigned) {
    Contact::Row row = Contact::ReadRow(ToReals(rows), rowOffset);
    double depth = Contact::SphereRow(row, {x, y, z}, radius, -1, 0, false).depth;
    return isSigned || depth > 0 ? depth : 0;
}

double phys_contact_side(const ArrType& rows, int64_t rowOffset, int64_t axis, double radius, double side, double x,
                         double y, double z) {
    return Contact::Side(Contact::ReadRow(ToReals(rows), rowOffset), axis, radius, side, {x, y, z});
}

ArrType phys_contact_rows_depth(const ArrType& rows, int64_t stride, const ArrType& kinds, const ArrType& flags,
                                const ArrType& sides, int64_t sideBase, int64_t sideStride, double x, double y, double z,
                                double radius, int64_t mode, double marginPlain, double marginPanel) {
    Contact::Deepest d = Contact::RowsDeepest(ToReals(rows), stride, ToReals(kinds), ToReals(flags), ToReals(sides),
                                              sideBase, sideStride, {x, y, z}, radius, mode, marginPlain, marginPanel);
    return ToArr({d.score, d.normal[0], d.normal[1], d.normal[2], d.panel ? 1.0 : 0.0});
}

ArrType phys_contact_obstacle(const ArrType& boxes, const ArrType& sides, int64_t sideBase, double x, double y, double z,
                              double radius, double margin, double rx, double ry, double rz) {
    Contact::BoxHit h = Contact::BoxesDeepest(ToReals(boxes), ToReals(sides), sideBase, {x, y, z}, radius, margin,
                                              {rx, ry, rz});
    return ToArr({h.score, h.push[0], h.push[1], h.push[2], h.offset[0], h.offset[1], h.offset[2]});
}

ArrType phys_contact_rows_build(const ArrType& sources, const MatrixType& first, const MatrixType& second,
                                double minRadius) {
    return ToArr(Contact::RowsBuild(ToReals(sources), ToMat4(first), ToMat4(second), minRadius));
}

ArrType phys_contact_points_build(const ArrType& sources, double ox, double oy, double oz, const MatrixType& first,
                                  const MatrixType& second) {
    return ToArr(Contact::PointsBuild(ToReals(sources), {ox, oy, oz}, ToMat4(first), ToMat4(second)));
}

ArrType phys_contact_rows_move(const ArrType& rows, const MatrixType& m) {
    return ToArr(Contact::RowsMove(ToReals(rows), ToMat4(m)));
}

ArrType phys_contact_points_move(const ArrType& points, const MatrixType& m) {
    return ToArr(Contact::PointsMove(ToReals(points), ToMat4(m)));
}

ArrType phys_contact_rows_turn(const ArrType& rows, double px, double py, double pz, const MatrixType& m) {
    return ToArr(Contact::RowsTurn(ToReals(rows), {px, py, pz}, ToMat4(m)));
}

ArrType phys_contact_solve(const ArrType& a, const ArrType& b, const ArrType& c, const ArrType& w) {
    std::array<double, 2> uv = Contact::Solve2D(ToReals(a), ToReals(b), ToReals(c), ToReals(w));
    return ToArr({uv[0], uv[1]});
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
