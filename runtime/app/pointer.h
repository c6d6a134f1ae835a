// Interface units and device pixels: the conversions, each with its own
// rounding, that every window, pointer and caret computation uses.
#pragma once

#include <QRect>
#include <cstdint>

namespace CppProject {

// The current interface scale (device pixels per interface unit).
double Scale();

// Positions: ceil(v * s - 0.5 - 1e-9).
int64_t LogicalToDevicePixels(int64_t v, double s = Scale());
// Sizes: ceil(v * s - 1e-9).
int64_t LogicalToDeviceCeil(int64_t v, double s = Scale());
// Sizes and window positions read back: floor(v / s + 1e-9).
int64_t DeviceToLogicalFloor(int64_t v, double s = Scale());
// Mouse positions read back: floor((v + 0.5) / s).
int64_t DeviceToLogicalRound(int64_t v, double s = Scale());
// A rectangle for the system (the input-method caret); at least 1 x 1.
QRect LogicalToDeviceRect(const QRect& r, double s = Scale());


}  // namespace CppProject
