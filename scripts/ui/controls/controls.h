// The clickable controls of the immediate-mode interface. Each call draws
// the control, hit-tests it against the mouse, steps its micro-animation,
// reports it to the self-test hooks and answers whether it was clicked in
// this frame; a control wholly outside the content area does nothing. A
// click is the frame in which the left button comes up over the control.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/var_type.h"

#include <cstdint>
#include <initializer_list>

namespace CppProject {

// Runs the script (a script index; -4 runs nothing) with the caller's self.
void RunScript(const ScriptScope& scope, const VarType& script, std::initializer_list<VarType> args);
// Clears the mouse button states of this frame so that no control drawn
// later sees the click (app_mouse_clear).
void app_mouse_clear();

// ---- Buttons -------------------------------------------------------------------
// Types: 0 accent-filled, 1 outlined, 2 plain, 3 plain at toolbar height,
// 4 large accent-filled. Width -4 fits the content; anchor 1 centres the
// button on x, 2 puts its right edge there. Runs the script on click.
double draw_button_label(ScriptScope scope, const VarType& name, double x, double y, double width, int64_t icon,
                         int64_t type, const VarType& script, int64_t anchor, const VarType& disabled,
                         const VarType& text);
// An icon in a box with a toggled state; the script gets the negated value.
double draw_button_icon(ScriptScope scope, const VarType& name, double x, double y, double width, double height,
                        const VarType& value, int64_t icon, const VarType& script, const VarType& disabled,
                        const VarType& tip, int64_t sprite);
// A text link whose lower edge is y; the script gets the argument.
void draw_button_text(ScriptScope scope, const VarType& text, double x, double y, const VarType& script,
                      const VarType& argument, const VarType& tip, int64_t font);

// ---- Switches, checkboxes and radio buttons ----------------------------------
// [text, lines, help width, extra height] of a switch label at a row width.
ArrType draw_switch_label(const VarType& name, double width, const VarType& tip, const VarType& helpKey, bool wrap);
double draw_switch(ScriptScope scope, const VarType& name, double x, double y, const VarType& value,
                   const VarType& script, const VarType& tip, const VarType& disabled, const VarType& helpKey,
                   bool wrap);
double draw_checkbox(ScriptScope scope, const VarType& name, double x, double y, const VarType& value,
                     const VarType& script, const VarType& tip);
bool draw_radiobutton(ScriptScope scope, const VarType& name, double x, double y, const VarType& value,
                      bool selected, const VarType& script);

// ---- Toggle-button rows ------------------------------------------------------
void togglebutton_add(const VarType& name, const VarType& icon, const VarType& value, const VarType& selected,
                      const VarType& script, const VarType& component);
void togglebutton_reset();
// The option list registered since the last reset, drawn as rows of equal
// item count spanning the layout width; the clicked option's script runs
// after the whole row is drawn. Always 0; the list is reset.
double draw_togglebutton(ScriptScope scope, const VarType& name, double x, double y, double showText, bool label,
                         bool wrap, const VarType& help);
// The component the clicked toggle option's script applies to (0 outside).
extern VarType action_component;

// ---- Help circle, loading bar, swatch, transition ------------------------------
double draw_help_circle(const VarType& textId, double x, double y, bool disabled, const VarType& name);
double draw_loading_bar(double x, double y, double width, double height, double progress, const VarType& caption,
                        const VarType& right);
bool draw_button_swatch(double x, double y, double width, double height, const VarType& tooltip, int64_t colour);

}  // namespace CppProject
