// The wind dial's angles, tick and arrow geometry and its busy test, and
// whether the background tab shows its values as dials.
#include "runtime/builtins/core/string_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_angles.h"
#include "runtime/core/string_literal.h"
#include "scripts/math/math.h"

#include <cmath>

namespace CppProject {

namespace {


// lengthdir_x and lengthdir_y: screen y points down.
double DirX(double length, double direction) { return std::cos(direction * ScriptDegToRad) * length; }
double DirY(double length, double direction) { return -std::sin(direction * ScriptDegToRad) * length; }

DialLine Whole(double x1, double y1, double x2, double y2) {
    return {std::trunc(x1), std::trunc(y1), std::trunc(x2), std::trunc(y2)};
}

}  // namespace

int64_t wind_dial() { return 0; }

double wind_dial_screen_angle(double angle) { return -angle + 90; }

DialLine WindDialTickLine(double cx, double cy, double radius, double angle) {
    return Whole(cx + DirX(radius - 5, angle), cy + DirY(radius - 5, angle), cx + DirX(radius - 1, angle),
                 cy + DirY(radius - 1, angle));
}

void WindDialArrowLines(double cx, double cy, double angle, double length, DialLine out[3]) {
    const double tipX = cx + DirX(length, angle), tipY = cy + DirY(length, angle);
    const double tailX = cx - DirX(0.6 * length, angle), tailY = cy - DirY(0.6 * length, angle);
    out[0] = Whole(tailX, tailY, tipX, tipY);
    out[1] = Whole(tipX, tipY, tipX + DirX(7, angle + 145), tipY + DirY(7, angle + 145));
    out[2] = Whole(tipX, tipY, tipX + DirX(7, angle - 145), tipY + DirY(7, angle - 145));
}

bool WindDialActive(const VarType& busyState, const VarType& keyboardFocus) {
    const StringType& prefix = ZB_LIT("winddial");
    return string_pos(prefix, string(busyState)) == 1 || string_pos(prefix, string(keyboardFocus)) == 1;
}

bool EnvTimeUseDials(const VarType& setting, const VarType& narrow, const VarType& compactActive,
                     const VarType& contentNarrow) {
    const double c = std::round(setting.ToReal());
    if (c == 1) return true;
    if (c == 2) return false;
    const bool isNarrow = narrow == int64_t(-4) ? (compactActive > 0.0 || contentNarrow > 0.0) : narrow > 0.0;
    return !isNarrow;
}

ZB_SCRIPT(wind_dial);
ZB_SCRIPT(wind_dial_screen_angle);

}  // namespace CppProject
