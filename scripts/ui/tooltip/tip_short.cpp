// The short form of a tooltip text.
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/tooltip/tooltip.h"

namespace CppProject {

StringType tip_short_scripted(const VarType& text) {
    QString s = string(text).ToQString();
    const int lineBreak = s.indexOf(QLatin1Char('\n'));
    if (lineBreak >= 0) s.truncate(lineBreak);
    if (s.size() <= 110) return StringType::FromQString(s);
    // Positions below are 0-based: the full stop at 1-based 20 to 109.
    for (int i = 19; i <= 108; ++i)
        if (s[i] == QLatin1Char('.') && s[i + 1] == QLatin1Char(' ')) return StringType::FromQString(s.left(i + 1));
    int cut = 107;
    for (int k = 106; k >= 40; --k)
        if (s[k] == QLatin1Char(' ')) {
            cut = k;
            break;
        }
    return StringType::FromQString(s.left(cut) + QStringLiteral("..."));
}

ZB_SCRIPT(tip_short_scripted);

}  // namespace CppProject
