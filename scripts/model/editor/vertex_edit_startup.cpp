// The start-up state of the model editor's vertex editing: vertex mode off,
// nothing requested, selected, hovered or dragged.
#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_type.h"

namespace CppProject {

struct ModelEditVerts {
    bool mode = false;
    int64_t request = -4;
    double selItem = -1;
    ArrType sel;
    double count = 0;
    double tooMany = 0;
    int64_t hover = -1;
    int64_t hoverAxis = -1;
    StringType hoverKey;
    VarType kind;
    VarType map;
    int64_t timeline = -4;
    VarType shape;
    bool gizmo = false;
    int64_t dragView = -4;
    int64_t dragAxis = -1;
    int64_t boxView = -4;
};
ModelEditVerts modelEditVerts;

void model_edit_verts_startup() {
    modelEditVerts = ModelEditVerts();
    modelEditVerts.kind = VarType(int64_t(0));
    modelEditVerts.map = VarType(int64_t(-4));
    modelEditVerts.shape = VarType(int64_t(-4));
}

ZB_SCRIPT(model_edit_verts_startup);

}  // namespace CppProject
