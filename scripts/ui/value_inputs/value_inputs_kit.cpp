// What every value input shares: the program state's busy, focus and mouse
// tests, the content-area culling, the Tab-order record, the text box text,
// reports to action scripts and the caption colours.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/math_timing_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/step/app_step.h"
#include "scripts/math/math.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <cmath>
#include <vector>

namespace CppProject {

// Light theme: FF1D0F error; FF5656, 4AB758, 1370FB axes; FF5FFF, 51C2FF,
// F4CC5D bends; D7DFE2 bottom level (colours are red + green x 256 + blue x 65536).
int64_t color_error = 0x0F1DFF, color_axis_x = 0x5656FF, color_axis_y = 0x58B74A, color_axis_z = 0xFB7013,
        color_bend_x = 0xFF5FFF, color_bend_y = 0xFFC251, color_bend_z = 0x5DCCF4,
        color_background_bottom = 0xE2DFD7;

namespace ValueInputs {

app& App() { return *AppInstance; }

VarType Call(const char* name, std::initializer_list<VarType> args) { return CallScriptNamed(name, args, name); }

void Report(const VarType& script, const VarType& value, bool flag) {
    if (script.ToInt() == -4) return;
    VarType list[3] = {script, value, VarType(flag)};
    script_execute(ScriptScope(), VarArgs(list, list + 3));
}

namespace {
bool StateIs(const VarType& member, const QString& state) {
    return member.type == VarType::TString && member.ToStr().ToQString() == state;
}
}  // namespace

bool BusyIs(const QString& state) { return StateIs(App().interface_busy, state); }
bool FocusIs(const QString& state) { return StateIs(App().window_focus, state); }
void SetBusy(const QString& state) { App().interface_busy = VarType(StringType::FromQString(state)); }
void SetFocus(const QString& state) { App().window_focus = VarType(StringType::FromQString(state)); }

bool ContentMouse() { return App().content_mouse_on > 0; }

void TabRecord(const VarType& tbx, const VarType& y) {
    const app& a = App();
    if (!a.tab_collect) return;
    VarType record;
    record[0] = tbx;
    record[1] = a.content_tab;
    record[2] = y;
    record[3] = a.content_y;
    record[4] = a.content_height;
    VarType args[2] = {VarType(a.tab_list), record};
    ds_list_add(VarArgs(args, args + 2));
}

bool MouseIn(double x, double y, double width, double height) {
    return app_mouse_box(x, y, width, height, VarType(StringType()));
}

void MouseClear() { app_mouse_clear(); }

QString IdText(const VarType& tbx) { return tbx.ToStr().ToQString(); }

obj_textbox& TextBox(const VarType& tbx) {
    return *static_cast<obj_textbox*>(
        Asset::FindValue(tbx, AssetKey(AssetKind::Object, obj_textbox::TypeNumber, true)));
}

void SetText(const VarType& tbx, const VarType& text) { TextBox(tbx).text = text; }

VarType Decimals(double value) { return Call("string_decimals", {VarType(value)}); }

double Amount(int slot) { return microAnimations.result.Value(slot).ToReal(); }

void MicroActive(bool on) {
    auto* m = static_cast<micro_animation*>(
        Asset::Find(microAnimations.current, AssetKey(AssetKind::Object, micro_animation::TypeNumber)));
    if (!m) return;
    auto* active = static_cast<value_animation*>(
        Asset::FindValue(VarType(m->hold), AssetKey(AssetKind::Object, value_animation::TypeNumber)));
    if (active) active->value = VarType(on);
}

int64_t AssetIndex(const char* name) { return Asset::IndexByName(QString::fromLatin1(name)); }

VarType Text(const VarType& id) {
    VarType arg = id;
    return text_get(VarArgs(&arg, &arg + 1));
}

bool Unlimited() { return App().setting_unlimited_values > 0; }

double SnapClamp(double value, double step, double lo, double hi) {
    double v = snap(VarType(value), step).ToReal();
    if (!Unlimited()) v = median(lo, v, hi);
    return v;
}

bool TypedValue(const VarType& tbx, const VarType& fallback, double& out) {
    const VarType v = eval(TextBox(tbx).text, fallback);
    if (v.type != VarType::TReal && v.type != VarType::TInteger) return false;
    out = v.ToReal();
    return std::isfinite(out);
}

void ReportTypedNumber(int64_t script, const VarType& text) {
    const double v = CallScriptNamed("string_get_real", {text, VarType(0.0)}, "ReportTypedNumber").ToReal();
    if (std::isfinite(v)) Report(VarType(script), VarType(median(v, -100000000.0, 100000000.0)), false);
}

int64_t CaptionColour(double hover, double active, double disabled) {
    int64_t c = merge_color(color_text_secondary, color_text_main, hover);
    c = merge_color(c, color_accent, active);
    return merge_color(c, color_text_tertiary, disabled);
}

double CaptionAlpha(double hover, double active, double disabled) {
    return lerp(lerp(lerp(alpha_text_secondary, alpha_text_main, hover), 1.0, active), alpha_text_tertiary, disabled);
}

}  // namespace ValueInputs

}  // namespace CppProject
