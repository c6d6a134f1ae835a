// The interface scale: the steps the scale menu offers, the automatic scale
// of this screen and the percentage text of a scale.
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

ArrType interface_scale_steps() {
    ArrType steps;
    for (double s : {0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
        steps.Push(s == std::floor(s) ? VarType(int64_t(s)) : VarType(s));
    return steps;
}

double InterfaceScaleForDpi(double dpi) { return std::max(1.0, InterfaceScaleFromDpi(dpi)); }

double InterfaceScaleDefault() { return std::max(1.0, interface_scale_default_get()); }

double interface_scale_auto_get() {
    const double d = InterfaceScaleDefault();
    if (d <= 1) return d;
    return std::max(1.0, std::min(d, interface_scale_max_get()));
}

StringType interface_scale_text(const VarType& scale) {
    const double percent = std::round(scale.ToReal() * 100);
    return StringType::FromQString(QString::number(int64_t(percent)) + QLatin1Char('%'));
}

ZB_SCRIPT(interface_scale_steps);
ZB_SCRIPT(interface_scale_auto_get);
ZB_SCRIPT(interface_scale_text);

}  // namespace CppProject
