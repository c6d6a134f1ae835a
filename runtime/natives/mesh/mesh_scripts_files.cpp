// Mesh script functions of files and text: mesh text, OBJ files and their
// sidecar, vertex offsets from a shape map, and the corner-normal check.
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/natives/mesh/mesh_scripts.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

StringType mesh_edit_serialize(int64_t id) {
    const EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return StringType();
    const std::string text = mesh->WriteText();
    return StringType::FromQString(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

bool mesh_edit_deserialize(int64_t id, StringType text) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return false;
    const QByteArray bytes = text.ToQString().toLatin1();
    return mesh->ReadText(std::string_view(bytes.constData(), size_t(bytes.size())));
}

StringType mesh_edit_load_obj(int64_t id, StringType path) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return ZB_LIT("No such mesh.");
    MeshCoreLastError().clear();
    std::vector<std::string> undo = std::move(mesh->undo_stack), redo = std::move(mesh->redo_stack);
    const bool read = mesh->ReadObj(path.ToQString());
    mesh->undo_stack = std::move(undo);
    mesh->redo_stack = std::move(redo);
    if (read) return StringType();
    const std::string& error = MeshCoreLastError();
    // A failure always comes back as a text, so the caller never takes it for success.
    if (error.empty()) return ZB_LIT("The file can't be read.");
    return StringType::FromQString(QString::fromStdString(error));
}

bool mesh_edit_save_obj(int64_t id, StringType path) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh && mesh->WriteObj(path.ToQString());
}

bool mesh_edit_sidecar_save(int64_t id, StringType sidecar_path, StringType obj_path) {
    const EditMesh* mesh = FindEditMesh(id);
    return mesh && mesh->WriteSidecar(sidecar_path.ToQString(), obj_path.ToQString());
}

bool mesh_edit_sidecar_load(int64_t id, StringType sidecar_path, StringType obj_path) {
    EditMesh* mesh = FindEditMesh(id);
    return mesh && mesh->ReadSidecar(sidecar_path.ToQString(), obj_path.ToQString());
}

int64_t mesh_edit_apply_offsets(int64_t id, const ArrType& offsets) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return 0;
    const std::vector<double> values = ArrayToReals(offsets);
    const double count = double(mesh->verts.size());
    int64_t moved = 0;
    for (size_t g = 0; g + 4 <= values.size(); g += 4) {
        const double v = values[g];
        if (!(v >= 0) || !(v < count) || std::floor(v) != v) continue;
        MeshVert& vert = mesh->verts[size_t(v)];
        vert.SetPos(vert.Pos() + Vec3{values[g + 1], values[g + 2], values[g + 3]});
        ++moved;
    }
    if (moved > 0) {
        mesh->ClearCustomNormals();
        mesh->projection_valid = 0;
    }
    return moved;
}

double mesh_edit_normals_check(int64_t id) {
    EditMesh* mesh = FindEditMesh(id);
    if (!mesh) return -1;
    std::vector<int64_t> offsets;
    std::vector<Vec3> all;
    mesh->AllCornerNormals(offsets, all);
    double worst = 0;
    for (size_t f = 0; f < mesh->faces.size(); ++f) {
        const std::vector<Vec3> own = mesh->FaceCornerNormals(int32_t(f));
        for (size_t c = 0; c < own.size(); ++c) {
            const Vec3 a = all[size_t(offsets[f]) + c], b = own[c];
            worst = std::max({worst, std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
        }
    }
    return worst;
}

ZB_SCRIPT(mesh_edit_serialize);
ZB_SCRIPT(mesh_edit_deserialize);
ZB_SCRIPT(mesh_edit_load_obj);
ZB_SCRIPT(mesh_edit_save_obj);
ZB_SCRIPT(mesh_edit_sidecar_save);
ZB_SCRIPT(mesh_edit_sidecar_load);
ZB_SCRIPT(mesh_edit_apply_offsets);
ZB_SCRIPT(mesh_edit_normals_check);

}  // namespace CppProject
