// What the primitive meshes share: triangles through vbuffer_add_triangle,
// single vertices through the vertex writer, the flag test.
#include "scripts/render/meshes/meshes.h"

#include "scripts/render/vbuffer/vbuffer.h"

namespace CppProject::MeshDetail {

void Triangle(const double (&p)[9], const double (&uv)[6], bool flip) {
    VarType args[16];
    for (int i = 0; i < 9; i++) args[i] = VarType(p[i]);
    for (int i = 0; i < 6; i++) args[9 + i] = VarType(uv[i]);
    args[15] = VarType(flip);
    vbuffer_add_triangle(VarArgs(args, args + 16));
}

void Vertex(double x, double y, double z, double nx, double ny, double nz, double u, double v) {
    VbufferDetail::WriteVertex(x, y, z, VecType(nx, ny, nz), u, v);
}

bool Flag(const VarType& v) { return v.type == VarType::TString || v.ToReal() > 0; }

void TexRect(const VarArgs& args, int64_t i, VecType& start, VecType& end) {
    args[i].ToVec(start);
    args[i + 1].ToVec(end);
}

VarType Done() { return vbuffer_done(VarArgs()); }

}  // namespace CppProject::MeshDetail
