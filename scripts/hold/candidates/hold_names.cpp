// A timeline's current holder and its name as the hold lists show it.
#include "generated/project/objects/object_types.h"
#include "project/objects/instance_of.h"
#include "runtime/core/script_adapter.h"
#include "scripts/hold/candidates/hold_candidates.h"
#include "scripts/hold/eval/hold.h"
#include "scripts/ui/text/ui_text.h"

namespace CppProject {

VarType hold_tl_holder(const VarType& timeline) {
    const obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    const VarType h = t ? ArrayElement(t->value, SlotHoldTarget) : VarType(int64_t(-4));
    if (h == VarType(int64_t(-4))) return h;
    return hold_target_ok(timeline, h) ? h : VarType(int64_t(-4));
}

StringType hold_tl_name(const VarType& timeline) {
    const obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t) return StringType();
    const QString name = string_remove_newline(t->display_name).ToQString();
    const QString owner = hold_menu_owner_name(timeline).ToQString();
    return StringType::FromQString(owner.isEmpty() ? name : name + QStringLiteral(" (") + owner + QLatin1Char(')'));
}

ZB_SCRIPT(hold_tl_holder);
ZB_SCRIPT(hold_tl_name);

}  // namespace CppProject
