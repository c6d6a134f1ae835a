// Mesh script functions: the mesh's own undo and redo history of whole-mesh
// text snapshots.
#include "runtime/core/script_adapter.h"
#include "runtime/natives/mesh/mesh_scripts.h"

namespace CppProject {

bool mesh_edit_undo_push(int64_t id) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return false;
    mesh->UndoPush();
    return true;
}

bool mesh_edit_undo(int64_t id) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh && mesh->Undo();
}

bool mesh_edit_redo(int64_t id) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh && mesh->Redo();
}

ArrType mesh_edit_undo_count(int64_t id) {
    const EditMesh* mesh = FindEditMesh(id);
    ArrType out;
    out.Push(VarType(mesh ? double(mesh->undo_stack.size()) : 0.0));
    out.Push(VarType(mesh ? double(mesh->redo_stack.size()) : 0.0));
    return out;
}

ZB_SCRIPT(mesh_edit_undo_push);
ZB_SCRIPT(mesh_edit_undo);
ZB_SCRIPT(mesh_edit_redo);
ZB_SCRIPT(mesh_edit_undo_count);

}  // namespace CppProject
