// project_startup: the program-wide values of the empty project, made once
// before any project exists.
#include "project/objects/app_instance.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/step/app_step.h"
#include "scripts/timeline/selection/selection.h"

namespace CppProject {

// The selections of the editors, the base of the keyframe value slots, the
// creators of new templates and resources, the save ids read from the last
// file and the texture of shape templates.
int64_t ptype_edit = -4;
int64_t value_slot_base = 0;
int64_t temp_creator = -4;
int64_t res_creator = -4;
int64_t save_id_map = -4;
int64_t shape_texture = -4;

void project_startup() {
    app& a = AppFor("project_startup");
    load_queue = ds_priority_create();
    load_format = 35;
    temp_edit = ptype_edit = res_edit = -4;
    tl_edit = -4;
    a.tl_edit_amount = VarType(int64_t(0));
    value_slot_base = 0;
    temp_creator = a.id;
    res_creator = a.id;
    a.save_id = VarType("root");
    save_id_seed = random_get_seed();
    save_id_map = ds_map_create();
    const int64_t shape = Asset::IndexByName(QStringLiteral("spr_shape"));
    shape_texture = shape > 0 ? texture_sprite(shape) : -1;
}

ZB_SCRIPT(project_startup);

}  // namespace CppProject
