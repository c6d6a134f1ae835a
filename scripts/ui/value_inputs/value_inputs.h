// The value inputs of the interface: the dragger, the text field group, the
// meter and the meter range, the wheel, the sky wheel, the wind dial, the
// render curve editor and the bezier ease graph. Each control is one script
// called once per frame that draws, hit-tests and reports in that call; what
// lasts between frames lives in `app` members and the globals below.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>
#include <initializer_list>

namespace CppProject {

class app;
class obj_textbox;

// ---- Theme colours beyond the base set --------------------------------------
// The error tint, the axis and bend colours and the darkest background level.
// They start at the light theme's colours; the theme code copies the theme in
// use into them.
extern int64_t color_error, color_axis_x, color_axis_y, color_axis_z, color_bend_x, color_bend_y, color_bend_z,
    color_background_bottom;

// The component (0, 1, 2) of the field being handled while a text field
// group runs its action scripts.
extern VarType axis_edit;

// ---- Curve editor state -------------------------------------------------------
// One set for every curve editor: the channel shown (0 all, 1 red, 2 green,
// 3 blue), the point or level handle being dragged, the editor owning the
// drag, whether its next change continues the same edit, and whether the
// dragged point will be removed on release.
extern int64_t render_curves_channel, curve_editor_index;
extern StringType curve_editor_name;
extern bool curve_editor_continue, curve_editor_remove;

// ---- Dragger --------------------------------------------------------------------
// draw_dragger(name, x, y, w, value, value_mul, value_min, value_max,
// value_default, snap, tbx, script, [caption_width = -4], [show_caption],
// [disabled], [help]): a number field dragged sideways, typed into as an
// expression or reset from its context menu. Drags report (delta, true),
// typed values (value, false). Returns 0.
double draw_dragger(const StringType& name, double x, double y, double w, const VarType& value, double value_mul,
                    double value_min, const VarType& value_max, const VarType& value_default, double snap_step,
                    const VarType& tbx, int64_t script, double caption_width = -4, bool show_caption = true,
                    bool disabled = false, const VarType& help = VarType(""));
// draw_dragger_sky(name, x, y, value, value_default, script, tbx, time_mode):
// the background's sky field, 74 wide, whole steps, no limits; a time of day
// in time mode. Returns 0.
double draw_dragger_sky(const StringType& name, double x, double y, const VarType& value, double value_default,
                        int64_t script, const VarType& tbx, double time_mode);

// ---- Text field group -------------------------------------------------------
// textfield_group_add(name, value, value_default, script, axis, tbx, [icon],
// [step], [value_min, value_max], [caption]) appends one pending field.
void textfield_group_add(const VarArgs& args);
// Empties the pending group: every array -4, the count 0.
void textfield_group_reset();
// draw_textfield_group(name, x, y, width, step, value_min, value_max,
// snap_step, [label_above], [stack_when_compact], [color_mode], [draggable],
// [drag_calls_script], [help]): draws and handles the pending fields and
// empties the group. 0 when out of view; otherwise the value or text box a
// field without a report leaves, else Undefined.
VarType draw_textfield_group(const StringType& name, double x, double y, double width, double step, double value_min,
                             double value_max, double snap_step, bool label_above = false,
                             bool stack_when_compact = true, double color_mode = 0, bool draggable = true,
                             bool drag_calls_script = true, const VarType& help = VarType(""));

// ---- Meters -----------------------------------------------------------------------
// draw_meter(name, x, y, w, value, value_min, value_max, value_default, snap,
// tbx, script, [help], [disabled]): the slider with a typed field. Returns 0.
double draw_meter(const StringType& name, const VarType& x, const VarType& y, const VarType& w, const VarType& value,
                  double value_min, double value_max, double value_default, double snap_step, const VarType& tbx,
                  int64_t script, const VarType& help = VarType(""), bool disabled = false);
// draw_meter_range(name, x, y, w, value_min, value_max, snap, low, high,
// low_default, high_default, low_tbx, high_tbx, low_script, high_script):
// two handles that never cross. Returns 0.
double draw_meter_range(const StringType& name, const VarType& x, const VarType& y, double w, double value_min,
                        double value_max, double snap_step, const VarType& low, const VarType& high,
                        double low_default, double high_default, const VarType& low_tbx, const VarType& high_tbx,
                        int64_t low_script, int64_t high_script);

// ---- Dials --------------------------------------------------------------------------
// draw_wheel(name, x, y, color, value, value_min, value_max, value_default,
// snap, tbx, script, [size = 24], [sprite]): the angle dial; whole turns
// count. Returns 0.
double draw_wheel(const StringType& name, double x, double y, int64_t colour, const VarType& value, double value_min,
                  double value_max, const VarType& value_default, double snap_step, const VarType& tbx,
                  int64_t script, double size = 24, const VarType& sprite = VarType());
// draw_wheel_sky(name, x, y, value, value_default, script, tbx, time_mode):
// the ring with two handles for the sky time and rotation. Returns 0.
double draw_wheel_sky(const StringType& name, double x, double y, const VarType& value, double value_default,
                      int64_t script, const VarType& tbx, double time_mode);
// draw_wind_dial(name, x, y, value, value_default, tbx): the background wind
// direction as a compass bearing, edited through the wind actions. Returns 0.
double draw_wind_dial(const StringType& name, double x, double y, const VarType& value, double value_default,
                      const VarType& tbx);

// ---- Render curve editor ----------------------------------------------------------
// draw_curve_editor(name, x, y, width, curves, script): the colour curves of
// one channel with points and level handles; every change is sent to
// script as (new curves text, continue). Returns 0.
double draw_curve_editor(const StringType& name, double x, double y, double width, const VarType& curves,
                         int64_t script);
// round(width x 0.7) clamped to 110..200.
double draw_curve_editor_graph_height(double width);
// The graph height + 68 (the two level strips and the text line).
double draw_curve_editor_height(double width);
// One channel's curve through the box, as segments of line_width.
void draw_curve_editor_line(const VarType& channel, double x, double y, double width, double height,
                            int64_t colour, double alpha, int64_t line_width, bool use_levels);
// A filled triangle pointing up with its apex at (x, y).
void draw_curve_editor_triangle(double x, int64_t y, int64_t size, int64_t colour);

// ---- Bezier ease graph ------------------------------------------------------------
// draw_bezier_graph(x, y, width, height, ease, symmetric): the custom ease
// of a keyframe with its two handles, reported to the keyframe ease actions.
void draw_bezier_graph(double x, double y, double width, double height, const VarType& ease, bool symmetric);
// The cubic bezier through four [x, y] points as 64 stretched segments.
void draw_bezier_curve(const VarType& p0, const VarType& p1, const VarType& p2, const VarType& p3,
                       double line_width, int64_t colour, double alpha);

// ---- Shared by the controls ----------------------------------------------------
namespace ValueInputs {

// The program state; the controls are drawn only once it exists.
app& App();
// Calls an interface script by its table name (drawing primitives, widgets
// and actions of other areas).
VarType Call(const char* name, std::initializer_list<VarType> args);
// Runs an action script with (value, flag); -4 or any id of no script runs
// nothing.
void Report(const VarType& script, const VarType& value, bool flag);

bool BusyIs(const QString& state);
bool FocusIs(const QString& state);
void SetBusy(const QString& state);
void SetFocus(const QString& state);
// The mouse may act in the content area being drawn.
bool ContentMouse();
// Appends the Tab-order record [tbx, content_tab, y, content_y,
// content_height] while a Tab scan runs.
void TabRecord(const VarType& tbx, const VarType& y);
bool MouseIn(double x, double y, double width, double height);
void MouseClear();

// The name of a text box: its id written as text.
QString IdText(const VarType& tbx);
obj_textbox& TextBox(const VarType& tbx);
void SetText(const VarType& tbx, const VarType& text);
// The number as a field shows it (at most five decimals).
VarType Decimals(double value);
// The eased amount of the current micro-animation in that slot.
double Amount(int slot);
// Sets the active goal of the current micro-animation.
void MicroActive(bool on);
// The fixed index of a sprite or script of the asset table.
int64_t AssetIndex(const char* name);
// The caption text of a text id.
VarType Text(const VarType& id);
// `snap` to the step, then clamped into the limits unless values are
// unlimited.
double SnapClamp(double value, double step, double lo, double hi);
bool Unlimited();
// A typed expression's value, or false for a text that gives no finite
// number (1e400 and (-1)^0.5 are no values).
bool TypedValue(const VarType& tbx, const VarType& fallback, double& out);
// Reports a plain typed number (0 for no number) within -100000000 ..
// 100000000 as an absolute value; a non-finite number reports nothing.
void ReportTypedNumber(int64_t script, const VarType& text);
// Colour blend and opacity of a caption by hover, active and disabled.
int64_t CaptionColour(double hover, double active, double disabled);

double CaptionAlpha(double hover, double active, double disabled);

}  // namespace ValueInputs

}  // namespace CppProject
