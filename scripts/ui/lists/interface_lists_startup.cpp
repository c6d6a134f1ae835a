// The start-up state of the drop-down lists: none being edited or chosen.
#include "runtime/core/script_adapter.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// The list being edited, the last drawn entry, the entry of the open
// context menu and the script and value of the chosen entry.
VarType list_edit;
VarType list_item_last;
VarType list_item_context;
VarType list_item_script;
VarType list_item_value;

void app_startup_interface_lists() {
    for (VarType* v : {&list_edit, &list_item_last, &list_item_context, &list_item_script, &list_item_value})
        *v = VarType(int64_t(-4));
}

ZB_SCRIPT(app_startup_interface_lists);

}  // namespace CppProject
