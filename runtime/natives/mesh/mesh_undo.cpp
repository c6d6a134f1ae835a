// The mesh's own undo and redo history of whole-mesh text snapshots.
#include "runtime/natives/mesh/edit_mesh.h"

namespace CppProject {

void EditMesh::UndoPush(size_t byte_budget) {
    undo_stack.push_back(WriteText());
    size_t bytes = 0;
    for (const std::string& s : undo_stack) bytes += s.size();
    // Oldest first out; the snapshot just taken always stays so one undo works.
    size_t drop = 0;
    while (undo_stack.size() - drop > 1 &&
           (undo_stack.size() - drop > kMeshUndoMaxSnapshots || bytes > byte_budget)) {
        bytes -= undo_stack[drop].size();
        ++drop;
    }
    if (drop > 0) undo_stack.erase(undo_stack.begin(), undo_stack.begin() + std::ptrdiff_t(drop));
    redo_stack.clear();
}

// One step from `from` to `to`: the popped snapshot is restored and the
// current content goes onto the other stack. A snapshot that cannot be read
// is dropped and the mesh keeps its content.
static bool StepHistory(EditMesh& mesh, std::vector<std::string>& from, std::vector<std::string>& to) {
    if (from.empty()) return false;
    std::string current = mesh.WriteText();
    std::string snapshot = std::move(from.back());
    from.pop_back();
    if (!mesh.ReadText(snapshot)) return false;
    to.push_back(std::move(current));
    return true;
}

bool EditMesh::Undo() { return StepHistory(*this, undo_stack, redo_stack); }

bool EditMesh::Redo() { return StepHistory(*this, redo_stack, undo_stack); }

}  // namespace CppProject
