// Triangulate: splits every selected face of four or more corners into the
// triangles of its face triangulation.
#include "runtime/natives/mesh/mesh_ops.h"

namespace CppProject {

int32_t MeshTriangulate(EditMesh& mesh) {
    mesh.SnapshotLooseEdges();
    int32_t count = 0;
    for (int32_t f : mesh.SelectedFaces()) {
        const MeshFace face = mesh.faces[f];
        if (face.verts.size() < 4) continue;
        const std::vector<int32_t> tris = mesh.TriangulateFace(face);
        const bool with_normals = face.normals.size() == face.verts.size();
        bool first = true;
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            MeshFace tri;
            for (size_t k = 0; k < 3; ++k) {
                const int32_t c = tris[t + k];
                tri.verts.push_back(face.verts[c]);
                tri.uvs.push_back(face.uvs[2 * c]);
                tri.uvs.push_back(face.uvs[2 * c + 1]);
                if (with_normals) tri.normals.push_back(face.normals[c]);
            }
            tri.material = face.material;
            tri.smooth = face.smooth;
            tri.has_uv = face.has_uv;
            tri.flags = face.flags;
            if (first)
                mesh.faces[f] = std::move(tri);
            else
                mesh.faces.push_back(std::move(tri));
            first = false;
            ++count;
        }
    }
    if (count > 0) {
        mesh.Compact();
        mesh.SelectFromFaces();
    } else {
        mesh.edge_was_loose.clear();
    }
    return count;
}

}  // namespace CppProject
