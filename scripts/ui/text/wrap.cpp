// Wrapping a text to a width and splitting it into lines.
#include "scripts/ui/text/ui_text.h"

#include "runtime/builtins/font_builtins.h"
#include "runtime/core/builtins/value_builtins.h"
#include "runtime/core/script_adapter.h"

#include <QStringList>

namespace CppProject {

namespace {

int64_t Width(const QString& text) { return string_width(StringType::FromQString(text)); }

}  // namespace

VarType string_wrap(const VarType& text, double width) {
    QString s = string(text).ToQString();
    if (s.isEmpty()) return text;
    bool changed = false;
    double lineWidth = 0;
    int breakAt = -1;  // where a break may be inserted (after " " or "-"); -1 none
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\n')) {
            lineWidth = 0;
            breakAt = -1;
            continue;
        }
        const double before = lineWidth;
        lineWidth += Width(QString(c));
        // A character that alone reaches the width would be moved to a new
        // line again and again (a space or hyphen through the break it allows
        // right before itself): it keeps its line instead.
        if (lineWidth >= width && before > 0) {
            if (breakAt < 0) {
                s.insert(i, QLatin1Char('\n'));  // c moves on and is examined again
                changed = true;
                lineWidth = 0;
            } else {
                s.insert(breakAt, QLatin1Char('\n'));
                changed = true;
                // The new line's characters before c (c itself moved on).
                lineWidth = Width(s.mid(breakAt, i - breakAt + 1));
                breakAt = -1;
            }
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('-')) breakAt = i + 1;
    }
    return changed ? VarType(StringType::FromQString(s)) : text;
}

ArrType string_line_array(const VarType& text) {
    const QStringList lines = (string(text).ToQString() + QLatin1Char('\n')).split(QLatin1Char('\n'));
    // split gives one more element (the empty rest after the last break).
    const int n = lines.size() - 1;
    ArrType result;
    for (int k = n - 1; k >= 0; --k) result.Push(VarType(StringType::FromQString(lines[k])));
    return result;
}

ZB_SCRIPT(string_wrap);
ZB_SCRIPT(string_line_array);

}  // namespace CppProject
