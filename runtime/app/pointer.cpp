// Interface-unit conversions.
#include "runtime/app/pointer.h"

#include "runtime/builtins/core/system_builtins.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

double Scale() { return InterfaceScale(); }

int64_t LogicalToDevicePixels(int64_t v, double s) { return int64_t(std::ceil(double(v) * s - 0.5 - 1e-9)); }
int64_t LogicalToDeviceCeil(int64_t v, double s) { return int64_t(std::ceil(double(v) * s - 1e-9)); }
int64_t DeviceToLogicalFloor(int64_t v, double s) { return int64_t(std::floor(double(v) / s + 1e-9)); }
int64_t DeviceToLogicalRound(int64_t v, double s) { return int64_t(std::floor((double(v) + 0.5) / s)); }

QRect LogicalToDeviceRect(const QRect& r, double s) {
    const int64_t x0 = LogicalToDevicePixels(r.x(), s), y0 = LogicalToDevicePixels(r.y(), s);
    const int64_t x1 = LogicalToDevicePixels(int64_t(r.x()) + r.width(), s);
    const int64_t y1 = LogicalToDevicePixels(int64_t(r.y()) + r.height(), s);
    return QRect(int(x0), int(y0), int(std::max<int64_t>(1, x1 - x0)), int(std::max<int64_t>(1, y1 - y0)));
}

}  // namespace CppProject
