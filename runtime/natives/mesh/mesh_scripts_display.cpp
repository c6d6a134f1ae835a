// Mesh script functions of the editor viewport: the shaded mesh and the
// selection fill as vertex buffers, and the edit overlay.
#include "runtime/core/script_adapter.h"
#include "runtime/natives/mesh/mesh_scripts.h"

namespace CppProject {

int64_t mesh_edit_vbuffer(int64_t id, const MatrixType& matrix, const ArrType& options) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return -1;
    return MeshBuildDisplayBuffer(*mesh, MeshMatrixFrom(matrix), MeshDisplayParams::FromReals(ArrayToReals(options)),
                                  false, 0, 0.0, -1);
}

int64_t mesh_edit_overlay_vbuffer(int64_t id, const MatrixType& matrix, const ArrType& style) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return -1;
    const MeshOverlayStyle s = MeshOverlayStyle::FromArray(style);
    return MeshBuildDisplayBuffer(*mesh, MeshMatrixFrom(matrix), MeshDisplayParams(), true, s.fill_color,
                                  s.fill_alpha, s.hover_type == 2 ? s.hover_index : -1);
}

void mesh_edit_draw_overlay(int64_t id, double offset_x, double offset_y, const ArrType& style) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return;
    MeshDrawOverlay(*mesh, offset_x, offset_y, MeshOverlayStyle::FromArray(style));
}

ZB_SCRIPT(mesh_edit_vbuffer);
ZB_SCRIPT(mesh_edit_overlay_vbuffer);
ZB_SCRIPT(mesh_edit_draw_overlay);

}  // namespace CppProject
