// Bringing the edited timeline in line with the selection (after undo and
// redo, which may change the selection under the editors).
#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/core/script_adapter.h"
#include "scripts/timeline/selection/selection.h"

namespace CppProject {

// Counts the selected timelines into tl_edit_amount; tl_edit stays when it is
// a selected timeline, else becomes the oldest selected one, or -4.
void tl_edit_validate() {
    app& a = AppFor("tl_edit_validate");
    int64_t count = 0, last = -4;
    for (obj_timeline* t : InstancesOf<obj_timeline>())
        if (t->selected > 0) {
            ++count;
            last = t->id;
        }
    a.tl_edit_amount = VarType(count);
    const obj_timeline* edited = InstanceOf<obj_timeline>(VarType(tl_edit));
    if (!edited || !(edited->selected > 0)) tl_edit = last;
}

ZB_SCRIPT(tl_edit_validate);

}  // namespace CppProject
