// The sky time typed as a time of day, turned into the sky's rotation in
// degrees (0 at noon, 360 per day).
#include "scripts/app/numbers/sky_time.h"

#include "runtime/core/script_adapter.h"
#include "scripts/ui/text/ui_text.h"

#include <QStringList>

namespace CppProject {

namespace {

// The number a piece of text denotes; 0 when it denotes none.
double Number(const QString& text) {
    return string_get_real(VarType(StringType::FromQString(text)), VarType(int64_t(0))).ToReal();
}

}  // namespace

// "[days:]hours:minutes" or bare minutes; more than two colons give 0.
double time_get_rotation(const VarType& value) {
    const QStringList parts = value.ToStr().ToQString().split(QLatin1Char(':'));
    double days = 0, hours = 0, minutes = 0;
    switch (parts.size()) {
        case 1: minutes = Number(parts[0]); break;
        case 2: hours = Number(parts[0]), minutes = Number(parts[1]); break;
        case 3: days = Number(parts[0]), hours = Number(parts[1]), minutes = Number(parts[2]); break;
        default: return 0;
    }
    return ((minutes / 60 + hours - 12) / 24 + days) * 360;
}

ZB_SCRIPT(time_get_rotation);

}  // namespace CppProject
