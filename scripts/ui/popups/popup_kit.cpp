// The small kit the popup scripts share: the program state, the open popup,
// interface scripts by name and the rows every popup draws alike.
#include "scripts/ui/popups/popups.h"

#include "project/objects/app_instance.h"
#include "scripts/app/step/app_step.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "runtime/core/script_calls.h"
#include "runtime/log/log.h"

#include <vector>

namespace CppProject::PopupKit {

app& App() { return AppFor(Caller); }

obj_popup* Popup(const VarType& id) { return LiveInstance<obj_popup>(id); }

obj_popup& Open(const app& a) {
    obj_popup* p = Popup(VarType(a.popup));
    if (!p) FatalError(QStringLiteral("A popup's content was drawn with no popup open"));
    return *p;
}

VarType Ui(const char* name, std::initializer_list<VarType> args) {
    return CallScriptNamedOn(name, AppInstance ? AppInstance->id : -4, args, Caller);
}

VarType RunIndex(const VarType& script, std::initializer_list<VarType> args) {
    std::vector<VarType> list{script};
    list.insert(list.end(), args);
    return script_execute(ScriptScope(AppInstance, -4), VarArgs(list.data(), list.data() + list.size()));
}

VarType ScriptRef(const char* name) {
    const int64_t index = Asset::IndexByName(QString::fromLatin1(name));
    if (index < 0) FatalError(QStringLiteral("Script not found: %1").arg(QLatin1String(name)));
    return VarType(index);
}

VarType Str(const QString& text) { return VarType(StringType::FromQString(text)); }

VarType Text(const QString& id, std::initializer_list<VarType> args) {
    std::vector<VarType> all{Str(id)};
    all.insert(all.end(), args.begin(), args.end());
    return text_get(VarArgs(all.data(), all.data() + all.size()));
}

bool On(const VarType& value) { return value.type != VarType::TString && value.ToReal() > 0; }

void Label(const VarType& text, double x, double y, int64_t halign, int64_t valign, int64_t colour, double alpha,
           int64_t font) {
    Ui("draw_label", {text, VarType(x), VarType(y), VarType(halign), VarType(valign), VarType(colour),
                      VarType(alpha), VarType(font)});
}

bool ButtonLabel(const char* name, double x, double y, double width, int64_t icon, int64_t type,
                 const VarType& script, int64_t anchor, bool disabled) {
    return Clicked(Ui("draw_button_label", {VarType(name), VarType(x), VarType(y), VarType(width), VarType(icon),
                                            VarType(type), script, VarType(anchor), VarType(disabled)}));
}

bool ButtonIcon(const char* name, double x, double y, int64_t icon, const VarType& script, bool disabled,
                const VarType& tip) {
    return Clicked(Ui("draw_button_icon", {VarType(name), VarType(x), VarType(y), VarType(int64_t(24)),
                                           VarType(int64_t(24)), VarType(false), VarType(icon), script,
                                           VarType(disabled), tip}));
}

void CheckboxRow(const char* name, const VarType& value, const char* script, const VarType& tip) {
    app& a = App();
    Ui("tab_control_checkbox", {VarType(name)});
    Ui("draw_checkbox", {VarType(name), a.layout_x, a.layout_y, value, ScriptRef(script), tip});
    Ui("tab_next", {});
}

double Dx(const app& a) { return a.layout_x.ToReal(); }
double Dy(const app& a) { return a.layout_y.ToReal(); }
double Dw(const app& a) { return a.layout_width.ToReal(); }
void SetDy(app& a, double y) { a.layout_y = VarType(y); }

}  // namespace CppProject::PopupKit
