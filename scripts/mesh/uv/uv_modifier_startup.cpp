// The start-up state of the UV editor's options and of the mesh modifiers.
#include "project/objects/app_instance.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

// The modifier kinds, in the order the modifier menu offers them, and the
// modifier panel's edit context.
ArrType mesh_modifier_kind_names;
struct ModifierEdit {
    int64_t index = 0;
    StringType key;
    int64_t component = -1;
    double defaultValue = 0;
    ArrType defaultVec;
    double min = -100000000;
    double max = 100000000;
    int64_t foldMap = -4;
    int64_t textboxMap = -4;
    bool result = false;
    StringType sig;
};
ModifierEdit modifierEdit;

void mesh_uv_startup() {
    app& a = AppFor("mesh_uv_startup");
    a.mesh_uv_margin = 2;
    a.mesh_uv_rotate = true;
    a.mesh_uv_editor_show = false;
}

void mesh_modifier_startup() {
    mesh_modifier_kind_names = ArrType();
    for (const char* kind : {"mirror", "subsurf", "array", "solidify", "bevel", "decimate", "triangulate", "weld"})
        mesh_modifier_kind_names.Push(VarType(kind));
    modifierEdit = ModifierEdit();
    for (int i = 0; i < 3; ++i) modifierEdit.defaultVec.Push(VarType(int64_t(0)));
    modifierEdit.foldMap = ds_map_create();
    modifierEdit.textboxMap = ds_string_map_create();
}

ZB_SCRIPT(mesh_uv_startup);
ZB_SCRIPT(mesh_modifier_startup);

}  // namespace CppProject
