// Feeds arbitrary bytes to the mesh text reader. A rejected text must leave
// the mesh exactly as it was; an accepted one must obey the mesh invariants.
#include "fuzz/mesh/fuzz_mesh_checks.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace CppProject;
    EditMesh mesh;
    mesh.AddPrimitive("cube", {1.0}, MeshMatrixIdentity());
    const std::string before = mesh.WriteText();
    if (!mesh.ReadText(std::string_view(reinterpret_cast<const char*>(data), size))) {
        MeshFuzz::Require(mesh.WriteText() == before);
        return 0;
    }
    MeshFuzz::CheckAccepted(mesh);
    return 0;
}
