// Feeds arbitrary bytes to the mesh OBJ reader through one scratch file. A
// rejected file must leave the mesh as it was; an accepted one must obey the
// mesh invariants.
#include "fuzz/mesh/fuzz_mesh_checks.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace CppProject;
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.obj"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        if (file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) std::abort();
    }
    EditMesh mesh;
    mesh.AddPrimitive("cube", {1.0}, MeshMatrixIdentity());
    const std::string before = mesh.WriteText();
    if (!mesh.ReadObj(path)) {
        MeshFuzz::Require(mesh.WriteText() == before);
        return 0;
    }
    MeshFuzz::CheckAccepted(mesh);
    return 0;
}
