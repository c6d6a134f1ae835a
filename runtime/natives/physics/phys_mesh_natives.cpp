// phys_shape_mesh: a triangle-mesh shape gathered from scenery vertex buffers
// under a list of placements. Without the all-faces flag only triangles with
// a vertex that does not sway in the wind (data bits 0 and 1 clear) collide.
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/vertex_buffer.h"
#include "runtime/graphics/vertex_format.h"
#include "runtime/log/log.h"
#include "runtime/natives/physics/phys_core.h"

#include <vector>

namespace CppProject {

int64_t phys_shape_mesh(const ArrType& buffers, const ArrType& allFaces, const ArrType& matrices) {
    std::vector<float> vertices;
    std::vector<int32_t> triangles;
    bool missing = false;
    for (int64_t mi = 0; mi < matrices.length; ++mi) {
        MatrixType placement;
        ScriptAdapterDetail::LoadMatrix(placement, matrices.Get(mi));
        const double* m = placement.m.m;
        for (int64_t bi = 0; bi < buffers.length; ++bi) {
            auto* buffer = static_cast<VertexBuffer*>(Asset::FindOfKind(buffers.Get(bi).ToInt(), AssetKind::VertexBuffer));
            if (!buffer) continue;
            bool every = allFaces.Get(bi).ToReal() != 0;
            buffer->ReadBackAll();
            for (Mesh<Vertex>* mesh : buffer->meshes) {
                if (!mesh || !mesh->HasCpuCopy() || mesh->vertexCount <= 0 || mesh->indexCount <= 0) {
                    missing = true;
                    continue;
                }
                std::vector<int32_t> remap(size_t(mesh->vertexCount), -1);
                for (int64_t i = 0; i + 2 < mesh->indexCount; i += 3) {
                    unsigned int corner[3] = {mesh->indices[i], mesh->indices[i + 1], mesh->indices[i + 2]};
                    bool inRange = true, still = false;
                    for (unsigned int c : corner) {
                        if (int64_t(c) >= mesh->vertexCount) inRange = false;
                        else if ((mesh->vertices[c].data & 3u) == 0) still = true;
                    }
                    if (!inRange || !(every || still)) continue;
                    for (unsigned int c : corner) {
                        if (remap[c] < 0) {
                            const Vertex& v = mesh->vertices[c];
                            remap[c] = int32_t(vertices.size() / 3);
                            vertices.push_back(float(v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12]));
                            vertices.push_back(float(v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13]));
                            vertices.push_back(float(v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]));
                        }
                        triangles.push_back(remap[c]);
                    }
                }
            }
        }
    }
    if (missing)
        LogWarningAt(QStringLiteral("Some scenery has no CPU mesh data, reload it to collide with all of it"),
                     "CppProject::phys_shape_mesh", __LINE__);
    return PhysCore::ShapeMesh(vertices.data(), int64_t(vertices.size() / 3), triangles.data(),
                               int64_t(triangles.size() / 3));
}

ZB_SCRIPT(phys_shape_mesh);

}  // namespace CppProject
