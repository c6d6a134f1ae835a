// vbuffer_add_triangle: one triangle into the buffer being built, from loose
// numbers or vectors, with its face normal computed or given per corner, an
// optional matrix and an optional reversed winding.
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/vbuffer/vbuffer.h"

namespace CppProject {

namespace {

bool IsNone(const VarType& v) { return v.IsPlainNumber() && v.PlainNumber() == -4; }

// (p2 - p1) x (p3 - p1): counter-clockwise corners seen from the front give
// a normal that points to the front. Not normalized.
VecType FaceNormal(const VecType& p1, const VecType& p2, const VecType& p3) {
    const VecType a(p2.v[0] - p1.v[0], p2.v[1] - p1.v[1], p2.v[2] - p1.v[2]);
    const VecType b(p3.v[0] - p1.v[0], p3.v[1] - p1.v[1], p3.v[2] - p1.v[2]);
    return VecType::Cross(a, b);
}

VecType Negated(const VecType& v) { return VecType(-v.v[0], -v.v[1], -v.v[2]); }

struct Corner {
    VecType position;
    VecType normal;
    double u = 0, v = 0;
};

void Write(const Corner& c) {
    VbufferDetail::WriteVertex(c.position.v[0], c.position.v[1], c.position.v[2], c.normal, c.u, c.v);
}

void AddNumbers(const VarArgs& args) {
    Corner c[3];
    for (int i = 0; i < 3; i++) {
        c[i].position = VecType(args[3 * i].ToReal(), args[3 * i + 1].ToReal(), args[3 * i + 2].ToReal());
        c[i].u = args[9 + 2 * i].ToReal();
        c[i].v = args[10 + 2 * i].ToReal();
    }
    const bool flip = args.Count() >= 16 && args[15].ToBool();
    if (args.Count() >= 17 && !IsNone(args[16])) {
        MatrixType m;
        args[16].ToMat(m);
        for (Corner& k : c) k.position = point3D_mul_matrix(k.position, m);
    }
    VecType n = FaceNormal(c[0].position, c[1].position, c[2].position);
    if (flip) {
        std::swap(c[0], c[1]);
        n = Negated(n);
    }
    for (Corner& k : c) {
        k.normal = n;
        Write(k);
    }
}

bool IsDirectionValue(const VarType& v) {
    switch (v.type) {
        case VarType::TVector:
        case VarType::TMatrix:
        case VarType::TMatrixRef:
        case VarType::TArray:
        case VarType::TArrayRef: return true;
        default: return false;
    }
}

void AddVectors(const VarArgs& args) {
    Corner c[3];
    for (int i = 0; i < 3; i++) {
        args[i].ToVec(c[i].position);
        VecType t;
        args[3 + i].ToVec(t);
        c[i].u = t.v[0];
        c[i].v = t.v[1];
    }
    const bool supplied = args.Count() >= 7 && IsDirectionValue(args[6]);
    if (supplied) {
        // A second or third normal of none takes the first one (transformed
        // with it below when there is a matrix); none is no value to convert.
        args[6].ToVec(c[0].normal);
        for (int i = 1; i < 3; i++) {
            if (IsNone(args[6 + i]))
                c[i].normal = c[0].normal;
            else
                args[6 + i].ToVec(c[i].normal);
        }
    } else {
        const VecType n = FaceNormal(c[0].position, c[1].position, c[2].position);
        for (Corner& k : c) k.normal = n;
    }
    if (args.Count() >= 11 && !IsNone(args[10])) {
        MatrixType m;
        args[10].ToMat(m);
        for (Corner& k : c) k.position = point3D_mul_matrix(k.position, m);
        c[0].normal = vec3_normalize(vec3_mul_matrix(c[0].normal, m));
        for (int i = 1; i < 3; i++)
            c[i].normal = IsNone(args[6 + i]) ? c[0].normal : vec3_normalize(vec3_mul_matrix(c[i].normal, m));
    }
    if (args.Count() >= 10 && args[9].ToBool()) {
        std::swap(c[0], c[1]);
        for (Corner& k : c) k.normal = Negated(k.normal);
    }
    for (const Corner& k : c) Write(k);
}

}  // namespace

void vbuffer_add_triangle(VarArgs args) {
    if (args.Count() >= 15)
        AddNumbers(args);
    else
        AddVectors(args);
}

ZB_SCRIPT(vbuffer_add_triangle);

}  // namespace CppProject
