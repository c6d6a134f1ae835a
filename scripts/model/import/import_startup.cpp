// The start-up state of the glTF and Blockbench importers and the map of
// import sources.
#include "project/objects/app_instance.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void gltf_startup() {
    app& a = AppFor("gltf_startup");
    a.gltf_import_error = StringType();
    a.gltf_import_notes = VarType(ArrType());
}

void bbmodel_startup() {
    app& a = AppFor("bbmodel_startup");
    a.bbmodel_import_error = VarType(StringType());
    a.bbmodel_anims_added = StringType();
    a.bbmodel_import_notes = ArrType();
    a.bbmodel_import_counts = VarType(ArrType());
    a.bbmodel_import_anims = VarType(ArrType());
}

void model_import_source_startup() { AppFor("model_import_source_startup").model_import_sources = ds_map_create(); }

ZB_SCRIPT(gltf_startup);
ZB_SCRIPT(bbmodel_startup);
ZB_SCRIPT(model_import_source_startup);

}  // namespace CppProject
