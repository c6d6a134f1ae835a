// The interface object constructors: the editing state of a text or number
// field, plain and in its typed forms, and tabs docked in their panels.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"

#include <cmath>

namespace CppProject {

namespace {

// The characters a number field also accepts, so that a formula can be typed.
constexpr const char* ExpressionChars = "+-/*^()";

int64_t Typed(int64_t singleLine, int64_t maxLength, const QString& allowed) {
    return new_textbox(VarType(singleLine), VarType(maxLength), VarType(StringType::FromQString(allowed)));
}

}  // namespace

int64_t new_textbox(const VarType& singleLine, const VarType& maxLength, const VarType& allowedChars) {
    auto* t = new obj_textbox();
    t->text = VarType(StringType());
    t->single_line = singleLine.ToReal();
    t->read_only = 0;
    t->max_length = int64_t(std::trunc(maxLength.ToReal()));
    // A missing filter reads as the empty text: every character.
    t->allowed_chars = allowedChars.type == VarType::TUndefined ? StringType() : allowedChars.ToStr();
    t->input_mask = StringType();  // the insert-text rule: none
    t->select_on_focus = 1;        // the selection is reset when the box is taken
    t->suffix = VarType(StringType());
    t->view_start = VarType(int64_t(0));
    t->lines = VarType(int64_t(1));
    t->line_list = ArrType();
    t->line_list.Push(VarType(StringType()));
    t->wrap_flags_a = ArrType();
    t->wrap_flags_a.Push(VarType(int64_t(0)));
    t->wrap_flags_b = ArrType();
    t->wrap_flags_b.Push(VarType(int64_t(0)));
    t->text_flag = false;  // the mouse-press state
    t->text_last = VarType(StringType());
    t->text_last_width = VarType(int64_t(0));
    return t->id;
}

int64_t new_textbox_integer() { return Typed(1, 64, QStringLiteral("0123456789") + QLatin1String(ExpressionChars)); }
int64_t new_textbox_decimals() { return Typed(1, 64, QStringLiteral(".0123456789") + QLatin1String(ExpressionChars)); }
int64_t new_textbox_ndecimals() {
    return Typed(1, 64, QStringLiteral("-.0123456789") + QLatin1String(ExpressionChars));
}
int64_t new_textbox_ninteger() {
    return Typed(1, 64, QStringLiteral(" - 0123456789") + QLatin1String(ExpressionChars));
}
int64_t new_textbox_hex() { return Typed(1, 6, QStringLiteral("0123456789ABCDEFabcdef")); }

int64_t new_tab(const VarType& panelName, bool show, const VarType& userValue, const VarType& windowId) {
    app& a = AppFor("new_tab");
    auto* tab = new obj_tab();
    QString name = panelName.type == VarType::TString ? panelName.ToStr().ToQString() : QString();
    name.remove(QStringLiteral("_top"));
    name.replace(QStringLiteral("_bottom"), QStringLiteral("_secondary"));
    VarType panel = ds_map_find_value(a.panel_map, VarType(StringType::FromQString(name)));
    if (panel.type == VarType::TUndefined) panel = ds_map_find_value(a.panel_map, VarType("right"));
    MemberSet(*tab, "panel", panel);
    MemberSet(*tab, "home_panel", panel);
    tab->show = show ? 1 : 0;
    tab->closeable = !show;
    MemberSet(*tab, "scrollbar", VarType((new obj_scrollbar())->id));
    MemberSet(*tab, "content_inset", VarType(true));
    MemberSet(*tab, "user_value", VarType(userValue.type == VarType::TUndefined ? int64_t(-4) : userValue.ToInt()));
    const int64_t window = windowId.type == VarType::TUndefined ? 0 : windowId.ToInt();
    MemberSet(*tab, "window_id", VarType(window));
    if (show && !CallScriptNamed("window_exists", {VarType(window)}, "new_tab").ToBool()) {
        const obj_panel* docked =
            static_cast<obj_panel*>(Asset::Find(panel.ToInt(), AssetKey(AssetKind::Object, obj_panel::TypeNumber)));
        CallScriptNamed("panel_tab_list_add", {panel, VarType(docked ? docked->tab_list_amount : 0), VarType(tab->id)},
                        "new_tab");
    }
    return tab->id;
}

ZB_SCRIPT(new_textbox);
ZB_SCRIPT(new_tab, false, -4, 0);
ZB_SCRIPT(new_textbox_integer);
ZB_SCRIPT(new_textbox_decimals);
ZB_SCRIPT(new_textbox_ndecimals);
ZB_SCRIPT(new_textbox_ninteger);
ZB_SCRIPT(new_textbox_hex);

}  // namespace CppProject
