// Element arrays: faces and vertices as script arrays of Reals, and script
// arrays (or arguments holding them) as lists of doubles.
#include "runtime/natives/mesh/mesh_scripts.h"

namespace CppProject {

ArrType FaceVertsToArray(const MeshFace& face) {
    ArrType out;
    for (int32_t v : face.verts) out.Push(VarType(double(v)));
    return out;
}

ArrType VertexToArray(const MeshVert& vert) {
    ArrType out;
    out.Push(VarType(vert.x));
    out.Push(VarType(vert.y));
    out.Push(VarType(vert.z));
    return out;
}

std::vector<double> ArrayToReals(const ArrType& array) {
    std::vector<double> out;
    out.reserve(size_t(array.length > 0 ? array.length : 0));
    for (int64_t i = 0; i < array.length; ++i) out.push_back(array.data[i].ToReal());
    return out;
}

std::vector<double> ValueToReals(const VarType& value) {
    const VarType* v = &value;
    while (v->storage == VarType::TVariantRef) v = v->varRef;
    if (v->storage == VarType::TArray || v->storage == VarType::TArrayRef) return ArrayToReals(*v->arr);
    return {};
}

std::vector<double> ArgToReals(const VarArgs& args, int64_t index) {
    if (index < 0 || index >= args.Count()) return {};
    return ValueToReals(args[index]);
}

MeshMatrix MeshMatrixFrom(const MatrixType& matrix) {
    MeshMatrix m;
    for (int i = 0; i < 16; ++i) m[size_t(i)] = matrix.m.m[i];
    return m;
}

int32_t ClampToInt32(int64_t value) {
    if (value < INT32_MIN) return INT32_MIN;
    if (value > INT32_MAX) return INT32_MAX;
    return int32_t(value);
}

}  // namespace CppProject
