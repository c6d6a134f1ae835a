// The stand-ins and the program state of the value input tests.
#include "tests/scripts/ui_value_inputs/value_inputs_fixture.h"

#include "tests/builtins/test_draw_support.h"

#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "scripts/math/math.h"
#include "scripts/timeline/selection/selection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace CppProject::Testing {

namespace {

using Answer = VarType (*)(const VarArgs&);

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

VarType Text(const QString& s) { return VarType(StringType::FromQString(s)); }

struct StandIn {
    const char* name;
    Answer answer;
};

// What each script of another area answers here. Drawing primitives and
// actions answer nothing; the callers only record them.
constexpr StandIn standInList[] = {
    {"draw_inputbox", +[](const VarArgs&) { return VarType(ValueInputsTest::current->inputEdited); }},
    // Only the box with the keyboard focus is edited.
    {"textbox_draw",
     +[](const VarArgs& a) {
         return VarType(ValueInputsTest::current->textboxEdited &&
                        a[0].ToStr().ToQString() == AppInstance->window_focus.ToStr().ToQString());
     }},
    {"string_decimals",
     +[](const VarArgs& a) {
         QString s = QString::number(a[0].ToReal(), 'f', 5);
         while (s.endsWith('0')) s.chop(1);
         if (s.endsWith('.')) s.chop(1);
         return Text(s);
     }},
    {"string_limit_scripted", +[](const VarArgs& a) { return a[0]; }},
    {"microani_update", nullptr},
    {"context_menu_area", nullptr},
    {"draw_help_circle", nullptr},
    {"draw_box_hover", nullptr},
    {"draw_box_bevel", nullptr},
    {"draw_image", nullptr},
    {"draw_line_ext", nullptr},
    {"draw_gradient", nullptr},
    {"draw_circle_ext", nullptr},
    {"tip_set", nullptr},
    {"wind_dial_tick", nullptr},
    {"wind_dial_arrow", nullptr},
    {"render_curves_parse", +[](const VarArgs&) { return ValueInputsTest::current->parsedCurves; }},
    {"render_curves_point_add", +[](const VarArgs&) { return VarType("added"); }},
    {"render_curves_point_set", +[](const VarArgs&) { return VarType("moved"); }},
    {"render_curves_point_remove", +[](const VarArgs&) { return VarType("removed"); }},
    {"render_curves_levels_put", +[](const VarArgs&) { return VarType("levels"); }},
    {"render_curves_level_drag",
     +[](const VarArgs& a) {
         VarType levels = a[0];
         levels[a[1].ToInt()] = VarType(std::clamp(a[2].ToReal(), 0.0, 1.0));
         return levels;
     }},
    {"render_curves_tangents", nullptr},
    {"render_curves_eval", +[](const VarArgs& a) { return a[3]; }},
    {"render_curves_levels", +[](const VarArgs& a) { return a[1]; }},
    {"render_curves_channel_color", +[](const VarArgs&) { return VarType(int64_t(0)); }},
    {"render_curves_channel_identity", +[](const VarArgs&) { return VarType(true); }},
    {"render_curves_levels_plain", +[](const VarArgs&) { return VarType(true); }},
    // The wind action's contract: the bearing of the screen angle nearest
    // the current direction (the wind is at 0 here), snapped to the step.
    {"action_wind_dial",
     +[](const VarArgs& a) {
         const double bearing = angle_difference_fix(90 - a[0].ToReal(), 0);
         const VarType snapped = snap(VarType(bearing), a[1].ToReal());
         ValueInputsTest::current->windResult = snapped;
         return snapped;
     }},
    {"action_background_wind_direction", nullptr},
    {"action_tl_frame_ease_all", nullptr},
    {"action_tl_frame_ease_in", nullptr},
    {"action_tl_frame_ease_out", nullptr},
    {"time_get_rotation", nullptr},
    {"string_get_real",
     +[](const VarArgs& a) {
         bool ok = false;
         const double v = a[0].ToStr().ToQString().toDouble(&ok);
         return ok ? VarType(v) : a[1];
     }},
    {"test_action", nullptr},
};

template <std::size_t I>
VarType Record(int64_t, int64_t, const VarArgs& args) {
    RecordedCall call{standInList[I].name, {}};
    for (int64_t k = 0; k < args.Count(); ++k) call.args.push_back(args[k]);
    ValueInputsTest::current->calls.push_back(std::move(call));
    return standInList[I].answer ? standInList[I].answer(args) : VarType();
}

template <std::size_t... I>
void MakeStandIns(std::vector<std::unique_ptr<Script>>& out, std::index_sequence<I...>) {
    constexpr std::size_t last = sizeof...(I) - 1;
    (out.push_back(std::make_unique<Script>(QString::fromLatin1(standInList[I].name),
                                            I == last ? ValueInputsTest::Action : int64_t(9000 + I),
                                            ScriptCallable{&Record<I>, standInList[I].name})),
     ...);
}

}  // namespace

void ValueInputsTest::SetUpTestSuite() { EnsureWidgetApplication(); }

void ValueInputsTest::SetUp() {
    SurfaceDrawTest::SetUp();
    if (HasFatalFailure()) return;
    current = this;
    const TypeInfo* info = FindTypeInfo(app::TypeNumber);
    if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
    if (info->destroyEvent)
        ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
    MakeStandIns(standIns, std::make_index_sequence<std::size(standInList)>());

    a = new app();
    a->interface_busy = VarType(StringType());
    a->window_focus = VarType(StringType());
    a->content_x = VarType(0.0);
    a->content_y = VarType(0.0);
    a->content_width = VarType(1000.0);
    a->content_height = VarType(1000.0);
    a->content_mouse_on = VarType(1.0);
    a->layout_row_height = 24;
    a->layout_width = VarType(200.0);
    a->drag_multiplier = 1;
    a->tab_list = ds_list_create();
    a->mouse_x = VarType(0.0);
    a->mouse_y = VarType(0.0);
    a->mouse_previous_x = VarType(0.0);
    a->mouse_previous_y = VarType(0.0);
    a->test_press_id = VarType(StringType());
    textfield_group_reset();

    microAnimations.nameMap = ds_map_create();
    microAnimations.current = -4;
    microAnimations.prefix = StringType();
    microAnimations.result = VarType();
    for (int64_t k = 0; k < 15; ++k) microAnimations.result[k] = VarType(int64_t(0));
}

void ValueInputsTest::TearDown() {
    FinishDrawing();
    for (Object* o : made) Object::Destroy(o);
    made.clear();
    if (a) {
        ds_list_destroy(a->tab_list);
        Object::Destroy(a);
        a = nullptr;
    }
    Object::FreeDestroyed();
    ds_map_destroy(microAnimations.nameMap);
    microAnimations.current = -4;
    standIns.clear();
    render_curves_channel = 0;
    curve_editor_index = 0;
    curve_editor_name = StringType();
    curve_editor_continue = curve_editor_remove = false;
    tl_edit = -4;
    current = nullptr;
    SurfaceDrawTest::TearDown();
}

void ValueInputsTest::Mouse(double x, double y, bool held, bool pressed) {
    const double px = a->mouse_x.ToReal(), py = a->mouse_y.ToReal();
    a->mouse_previous_x = VarType(px);
    a->mouse_previous_y = VarType(py);
    a->mouse_x = VarType(x);
    a->mouse_y = VarType(y);
    a->mouse_left_released = a->mouse_left && !held;
    a->mouse_left = held;
    a->mouse_left_pressed = pressed ? 1 : 0;
    if (pressed) {
        a->mouse_click_x = x;
        a->mouse_click_y = y;
    }
    a->mouse_move_x = x - px;
    a->mouse_move_y = y - py;
    a->mouse_still = x == px && y == py ? 1 : 0;
}

void ValueInputsTest::EndFrame() {
    a->mouse_left_pressed = 0;
    a->mouse_left_released = false;
    a->mouse_left_double_pressed = false;
    a->mouse_right_pressed = false;
}

std::vector<RecordedCall> ValueInputsTest::Calls(const std::string& name) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
        if (c.name == name) out.push_back(c);
    return out;
}

std::vector<std::pair<double, bool>> ValueInputsTest::Reports() const {
    std::vector<std::pair<double, bool>> out;
    for (const RecordedCall& c : Calls("test_action")) out.emplace_back(c.args[0].ToReal(), c.args[1].ToBool());
    return out;
}

double ValueInputsTest::ReportSum() const {
    double sum = 0;
    for (const auto& r : Reports()) sum += r.first;
    return sum;
}

VarType ValueInputsTest::NewTextBox() {
    auto* t = new obj_textbox();
    t->text = VarType(StringType());
    made.push_back(t);
    return VarType(t->id);
}

QString ValueInputsTest::TextOf(const VarType& tbx) { return Q(ValueInputs::TextBox(tbx).text); }

}  // namespace CppProject::Testing
