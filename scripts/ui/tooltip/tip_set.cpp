// tip_set: records a control's tooltip request and lays the tip out when the
// control or its text changed.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings_actions.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/text/ui_text.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

// window_get_current(), called by its asset-table name: the shell's windows
// lie above the interface scripts. A script that is not built is the fatal
// "Script not implemented: " error.
int64_t CurrentWindow() {
    return CallScriptNamed("window_get_current", VarArgs(), "CppProject::tip_set").ToInt();
}

namespace {

// Recomputes the text, key text, lines, size and placement of the tip.
void Layout(app* a, const StringType& text, double x, double y, double width, double height) {
    *a->GetStrRef(MemberName::tip_text) = text;
    const VarType& keybind = *a->GetVarRef(MemberName::tip_keybind);
    bool& showKeybind = *a->GetBoolRef(MemberName::tip_show_keybind);
    StringType& keybindText = *a->GetStrRef(MemberName::tip_keybind_text);
    showKeybind = !(keybind == VarType(int64_t(-4))) && !keybind_is_none(keybind);
    keybindText = showKeybind ? text_control_name(keybind) : StringType();

    const int64_t oldFont = draw_get_font();
    draw_set_font(a->font_regular_small);  // font_small
    VarType wrapped(text);
    if (*a->GetBoolRef(MemberName::tip_wrap)) wrapped = string_wrap(wrapped, text.ToQString().size() > 140 ? 320 : 200);
    *a->GetStrRef(MemberName::tip_text_wrapped) = wrapped.ToStr();
    ArrType lines = string_line_array(wrapped);

    double widest = 0;
    for (int64_t i = 0; i < lines.length; ++i) widest = std::max(widest, double(string_width(lines.Get(i).ToStr())));
    const double keyWidth = keybindText.ToQString().isEmpty() ? 0 : string_width(keybindText) + 12;
    const double tipW = widest + keyWidth + 16, tipH = 15.0 * double(lines.length) - 7 + 16;
    *a->GetArrRef(MemberName::tip_lines) = std::move(lines);

    double boxX, boxY, arrowX, arrowY, corner = 0, xscale = 1, yscale = 1;
    bool right = false;
    if (!a->tip_place_right) {
        boxX = x + width / 2 + std::floor(-tipW / 2);
        boxY = y + height + 6;
        arrowX = x + width / 2;
        arrowY = y + height + 6;
        if (boxX < 0) {
            boxX += tipW / 2;
            corner = 1;
        }
        if (boxX + tipW > a->window_width) {
            boxX -= tipW / 2;
            corner = 1;
            xscale = -1;
            arrowX -= 1;
        }
        if (boxY + tipH > a->window_height) {
            boxY = y - (tipH + 6);
            arrowY = y - 6;
            yscale = -1;
        }
        // The box's edge nearest the control lies 14 from it.
        boxY += 8 * yscale;
        arrowY += 8 * yscale;
    } else {
        boxX = x + width + 14;
        boxY = y + std::floor(height / 2 - tipH / 2);
        arrowX = x + width + 14;
        arrowY = y + std::floor(height / 2);
        right = true;
    }
    a->tip_x = VarType(std::floor(boxX));
    a->tip_y = VarType(std::floor(boxY));
    *a->GetRealRef(MemberName::tip_w) = std::floor(tipW);
    *a->GetRealRef(MemberName::tip_h) = std::floor(tipH);
    *a->GetVarRef(MemberName::tip_arrow_x) = VarType(arrowX);
    *a->GetVarRef(MemberName::tip_arrow_y) = VarType(arrowY);
    *a->GetRealRef(MemberName::tip_arrow_corner) = corner;
    *a->GetRealRef(MemberName::tip_arrow_xscale) = xscale;
    *a->GetRealRef(MemberName::tip_arrow_yscale) = yscale;
    *a->GetBoolRef(MemberName::tip_right) = right;
    draw_set_font(oldFont);
}

}  // namespace

void tip_set(const VarType& text, double x, double y, double width, double height, bool checkMouse) {
    app* a = AppInstance;
    if (!a) return;
    bool& keepFull = *a->GetBoolRef(MemberName::tip_keep_full);
    const bool full = keepFull;
    keepFull = false;
    if (text.type == VarType::TString && text.ToStr().ToQString().isEmpty()) return;

    const bool asked = !checkMouse || (app_mouse_box(x, y, width, height, VarType("")) && a->content_mouse_on > 0.0);
    if (asked) {
        const StringType shown = full ? string(text) : tip_short(text).ToStr();
        a->tip_window = CurrentWindow();
        VarType& controlX = *a->GetVarRef(MemberName::tip_control_x);
        VarType& controlY = *a->GetVarRef(MemberName::tip_control_y);
        const bool unchanged = controlX == VarType(x) && controlY == VarType(y) &&
                               *a->GetStrRef(MemberName::tip_text) == shown;
        if (!unchanged) Layout(a, shown, x, y, width, height);
        *a->GetBoolRef(MemberName::tip_requested) = true;
        controlX = VarType(x);
        controlY = VarType(y);
    }
    *a->GetVarRef(MemberName::tip_keybind) = VarType(int64_t(-4));
    *a->GetBoolRef(MemberName::tip_wrap) = true;
}

ZB_SCRIPT(tip_set, true);

}  // namespace CppProject
