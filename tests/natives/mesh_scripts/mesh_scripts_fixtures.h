// Helpers of the mesh script tests: meshes registered under ids, script
// arrays and matrices made from plain numbers, and arrays read back.
#pragma once

#include "runtime/natives/mesh/mesh_scripts.h"
#include "tests/natives/mesh/mesh_fixtures.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace CppProject::MeshScriptTest {

// Registers the mesh and destroys it when the holder goes.
struct Registered {
    int64_t id;
    explicit Registered(EditMesh mesh) : id(EditMeshRegistry::Global().Add(std::make_unique<EditMesh>(std::move(mesh)))) {}
    Registered() : id(mesh_edit_create()) {}
    ~Registered() { mesh_edit_destroy(id); }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;
    EditMesh& mesh() const { return *FindEditMesh(id); }
};

inline ArrType Arr(std::initializer_list<double> values) {
    ArrType a;
    for (double v : values) a.Push(VarType(v));
    return a;
}

inline ArrType Arr(const std::vector<double>& values) {
    ArrType a;
    for (double v : values) a.Push(VarType(v));
    return a;
}

inline std::vector<double> Doubles(const ArrType& a) { return ArrayToReals(a); }

inline MatrixType Mat(const MeshMatrix& m) {
    MatrixType out;
    for (int i = 0; i < 16; ++i) out.m.m[i] = m[size_t(i)];
    return out;
}

inline MatrixType Identity() { return Mat(MeshMatrixIdentity()); }

// A top view: x and z of the mesh to the screen, orthographic, width x height
// pixels for the square from -1 to 1.
inline MeshMatrix TopView() {
    MeshMatrix m{};
    m[0] = 1;    // x -> x
    m[9] = -1;   // z -> -y (screen y grows downwards through the viewport)
    m[6] = 1;    // y -> depth (larger is nearer)
    m[15] = 1;
    return m;
}

inline StringType Str(const char* text) { return StringType::FromQString(QString::fromUtf8(text)); }

}  // namespace CppProject::MeshScriptTest
