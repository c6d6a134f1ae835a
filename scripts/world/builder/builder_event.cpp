// The create event of the one world builder record.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void builder_event_create(ScriptScope scope) {
    auto* b = static_cast<obj_builder*>(scope.self);
    if (!b || b->index != obj_builder::TypeNumber) FatalError(QStringLiteral("builder_event_create runs on an obj_builder"));
    b->scenery_state_a = b->scenery_state_b = b->scenery_state_d = b->scenery_state_e = VarType(int64_t(-4));
    b->scenery_value = 0;
    b->scenery_state_c = VarType(int64_t(0));
    b->build_offset = VecType(0.0, 0.0, 0.0);
    b->build_source_count = 0;
    b->block_skull_index = 0;
    b->block_skull_started = false;
    b->block_color = -4;
    b->block_missing = ds_list_create();
}

ZB_SCRIPT(builder_event_create);

}  // namespace CppProject
