// The helpers every control shares: the content-area test, the hover test,
// text lookup, truth of a value, colour blending and percent.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"


#include <QDir>


#include <algorithm>

namespace CppProject {

UiSprites uiSprites;

const obj_theme* CurrentTheme() {
    const app* a = AppInstance;
    if (!a) return nullptr;
    return static_cast<const obj_theme*>(
        Asset::FindValue(VarType(a->setting_theme), AssetKey(AssetKind::Object, obj_theme::TypeNumber)));
}

bool ThemeNamedLight() {
    const obj_theme* theme = CurrentTheme();
    return theme && theme->name.ToQString() == QLatin1String("light");
}

bool OutsideContent(double x, double y, double width, double height) {
    const app* a = AppInstance;
    if (!a) return false;
    const double cx = a->content_x.ToReal(), cy = a->content_y.ToReal();
    return x + width < cx || x > cx + a->content_width.ToReal() || y + height < cy ||
           y > cy + a->content_height.ToReal();
}

bool ControlHover(double x, double y, double width, double height) {
    static const VarType idle{StringType()};
    const app* a = AppInstance;
    return a && app_mouse_box(x, y, width, height, idle) && a->content_mouse_on > 0;
}

StringType TextGet(const VarType& id) {
    VarType arg = id;
    return text_get(VarArgs(&arg, &arg + 1)).ToStr();
}

bool IsOn(const VarType& v) {
    switch (v.type) {
        case VarType::TBoolean:
        case VarType::TReal:
        case VarType::TInteger: return v.ToReal() > 0;
        default: return false;
    }
}

void TestSeen(const VarType& id) {
    const app* a = AppInstance;
    if (a && a->test_record_seen) CallScriptNamed("phys_test_button_seen", {id}, "CppProject::TestSeen");
}

bool TestPress(const VarType& id) {
    const app* a = AppInstance;
    if (!a) return false;
    const VarType& request = a->test_press_id;
    const bool none = request.type == VarType::TUndefined ||
                      (request.type == VarType::TString && request.Str()->Length() == 0);
    if (none && !a->test_then_armed) return false;
    return CallScriptNamed("phys_test_press", {id}, "CppProject::TestPress").ToBool();
}

SelfTestFileGuard::SelfTestFileGuard(const VarType& buttonName) {
    app* a = AppInstance;
    if (!a || !a->test_mode) return;
    const QString data = QDir::cleanPath(user_directory_get().ToQString());
    if (data.startsWith(QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/'))) return;
    active = true;
    recording = a->test_record_seen;
    a->test_record_seen = false;
    if (a->test_press_id == buttonName) a->test_press_id = VarType(StringType());
}

SelfTestFileGuard::~SelfTestFileGuard() {
    if (active && AppInstance) AppInstance->test_record_seen = recording;
}

int64_t Merge(int64_t a, int64_t b, double t) { return merge_color(a, b, t); }

double percent(double value, double start, double end, bool clamp) {
    if (start == end) return value == start ? 1 : 0;
    const double p = (value - start) / (end - start);
    return clamp ? std::clamp(p, 0.0, 1.0) : p;
}

ZB_SCRIPT(percent, false);

}  // namespace CppProject
