// phys_test_press and phys_test_button_seen.
#include "selftest/harness/test_hooks.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/log/app_log.h"

#include <vector>

namespace CppProject {

namespace {

bool IsEmptyText(const VarType& v) { return v.type == VarType::TString && v.Str()->Length() == 0; }

bool IsNumber(const VarType& v) { return v.type == VarType::TReal || v.type == VarType::TInteger; }

bool Matches(const VarType& wanted, const VarType& id) {
    if (IsEmptyText(wanted)) return false;
    if (IsNumber(wanted) && IsNumber(id)) return wanted.ToReal() == id.ToReal();
    return wanted == id;
}

// A popup opening or closing, an interaction in progress (other than the
// creation bench) or an open popup whose content is not being drawn keeps
// the element from being pressed.
bool Blocked(const app& a) {
    if (a.popup_transition.Length() != 0) return true;
    const VarType& busy = a.interface_busy;
    if (busy.type != VarType::TString) return true;
    if (!IsEmptyText(busy) && busy.ToStr().ToQString() != QLatin1String("bench")) return true;
    return a.popup != -4 && !a.popup_drawing;
}

void Log(std::initializer_list<VarType> values) {
    std::vector<VarType> v(values);
    log(VarArgs(v.data(), v.data() + v.size()));
}

}  // namespace

bool phys_test_press(const VarType& id) {
    app* a = AppInstance;
    if (!a) return false;
    const bool matched = Matches(a->test_press_id, id);
    if (!matched) {
        const bool followUp = a->test_then_armed && id.type == VarType::TString && id.ToStr() == a->test_then_name;
        if (!followUp) return false;
    }
    if (Blocked(*a)) return false;
    if (matched) {
        a->test_press_id = VarType(StringType());
        a->test_then_armed = a->test_then_name.Length() != 0;
        if (a->test_then_armed) Log({VarType("Crawl then"), id, VarType(a->test_then_name)});
        return true;
    }
    Log({VarType("Crawl then pressed"), id});
    a->test_then_name = StringType();
    a->test_then_armed = false;
    return true;
}

void phys_test_button_seen(const VarType& id) {
    const app* a = AppInstance;
    if (!a) return;
    const int64_t list = a->test_buttons_seen;
    if (ds_list_find_index(list, id) >= 0) return;
    VarType v[2] = {VarType(list), id};
    ds_list_add(VarArgs(v, v + 2));
}

ZB_SCRIPT(phys_test_press);
ZB_SCRIPT(phys_test_button_seen);

}  // namespace CppProject
