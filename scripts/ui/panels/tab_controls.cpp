// The sizing rows of the layout cursor: each computes the height of one kind
// of control row and starts the row with tab_control; and the note row that
// marks settings of the advanced render engine.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tab/layout_cursor.h"

#include <cmath>

namespace CppProject {

namespace {

constexpr const char* Caller = "CppProject::tab_controls";
constexpr double CaptionLine = 17;

bool Narrow(const app& a) { return a.layout_compact_override > 0; }
bool Compact(const app& a) { return a.compact_layout > 0; }
bool ColumnsOn(const app& a) { return a.columns_active.type == VarType::TString || a.columns_active.ToReal() > 0; }

double TextWidth(const VarType& id) {
    draw_set_font(AppFor("tab_control").font_bold);
    return double(string_width(Text(id.ToStr().ToQString().toUtf8().constData(), {}, Caller).ToStr()));
}

}  // namespace

void tab_control_button_label() { tab_control(32); }
void tab_control_dragger() { tab_control(AppFor("tab_control_dragger").control_height); }
void tab_control_switch() { tab_control(AppFor("tab_control_switch").control_height); }
void tab_control_wheel() { tab_control(48); }
void tab_control_loading(double extra) { tab_control(extra + 24); }

void tab_control_color() {
    const app& a = AppFor("tab_control_color");
    tab_control(!Narrow(a) && a.columns_count.ToReal() > 1 ? a.control_height + CaptionLine : a.control_height);
}

void tab_control_meter() {
    const app& a = AppFor("tab_control_meter");
    tab_control(!Narrow(a) && !Compact(a) ? 44 : a.control_height);
}

void tab_control_sortlist(double rows) {
    const app& a = AppFor("tab_control_sortlist");
    tab_control(a.control_height + 46 + rows * a.control_height);
}

void tab_control_textfield(const VarType& caption, double height) {
    tab_control(caption.ToReal() * CaptionLine + height);
}

void tab_control_textfield_group(const VarType& caption, bool stacked) {
    const app& a = AppFor("tab_control_textfield_group");
    const double fields = stacked && (Narrow(a) || Compact(a)) ? a.textfield_group_count * a.control_height : a.control_height;
    tab_control(caption.ToReal() * CaptionLine + fields);
}

void tab_control_togglebutton() {
    const app& a = AppFor("tab_control_togglebutton");
    tab_control(a.button_height + CaptionLine);
}

void tab_control_menu(const VarType& height) {
    app& a = AppFor("tab_control_menu");
    const double caption = Compact(a) && !Narrow(a) ? 0 : CaptionLine;
    tab_control(caption + (height.type == VarType::TUndefined ? 24 : height.ToReal()));
    a.row_caption_left = caption == 0;
}

int64_t tab_control_menu_caption(const VarType& name) {
    const app& a = AppFor("tab_control_menu_caption");
    int64_t above = 1;
    if (Compact(a) && !Narrow(a)) above = TextWidth(name) > a.layout_width.ToReal() / 3 - 8 ? 1 : 0;
    draw_set_font(a.font_bold);
    tab_control(above ? 41 : 24);
    return above;
}

void tab_control_checkbox(const VarType& name) {
    app& a = AppFor("tab_control_checkbox");
    const bool empty = name.type != VarType::TString || name.ToStr().ToQString().isEmpty();
    if (empty || !ColumnsOn(a) || !(a.columns_count.ToReal() > 1)) return tab_control(a.control_height);
    const double count = a.columns_count.ToReal();
    const double column = (a.columns_row_width.ToReal() - (count - 1) * 8) / count;
    double need = TextWidth(name) + 24;
    const QByteArray tipId = (name.ToStr().ToQString() + QStringLiteral("tip")).toUtf8();
    const VarType tip = text_exists(VarType(tipId.constData())) ? Text(tipId.constData(), {}, Caller) : VarType(StringType());
    if (!CallScriptNamed("edu_tip_join", {tip, name}, Caller).ToStr().ToQString().isEmpty()) need += 20;
    if (column >= need) return tab_control(a.control_height);
    // Too narrow for its column: the checkbox takes a whole row of its own.
    if (a.column_index != 0) a.layout_y = a.layout_y + VarType(a.layout_row_height + 8);
    a.layout_row_height = a.control_height;
    a.layout_x = a.columns_row_x;
    a.layout_width = a.columns_row_width;
    a.column_index = count - 1;
}

void tab_advanced_only_note() {
    app& a = AppFor("tab_advanced_only_note");
    if (a.project_render_engine.ToReal() > 0) return;
    tab_control(a.control_height);
    Label(Text("frameeditoradvancedonly", {}, Caller).ToStr(), a.layout_x.ToReal(),
          a.layout_y.ToReal() + a.control_height / 2, 0, 1, color_text_tertiary, 0.35, a.font_regular_small);
    tab_next(VarType(true));
}

ZB_SCRIPT(tab_control_button_label);
ZB_SCRIPT(tab_control_checkbox, "");
ZB_SCRIPT(tab_control_color);
ZB_SCRIPT(tab_control_dragger);
ZB_SCRIPT(tab_control_loading, 8.0);
ZB_SCRIPT(tab_control_menu, ScriptUndefined);
ZB_SCRIPT(tab_control_menu_caption);
ZB_SCRIPT(tab_control_meter);
ZB_SCRIPT(tab_control_sortlist);
ZB_SCRIPT(tab_control_switch);
ZB_SCRIPT(tab_control_textfield, 24.0);
ZB_SCRIPT(tab_control_textfield_group, true);
ZB_SCRIPT(tab_control_togglebutton);
ZB_SCRIPT(tab_control_wheel);
ZB_SCRIPT(tab_advanced_only_note);

}  // namespace CppProject
