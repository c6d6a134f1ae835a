// The string helpers every area uses: containment, splitting with escapes,
// block-state pairs, strict number parsing, decimal and time formatting,
// hashing, snake-case captions and line handling.
#include "scripts/ui/text/ui_text.h"

#include "runtime/builtins/core/string_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"

#include <QStringList>
#include <cmath>

namespace CppProject {

namespace {

QString Text(const VarType& value) { return string(value).ToQString(); }
VarType Str(const QString& text) { return VarType(StringType::FromQString(text)); }

}  // namespace

double string_contains(const VarType& text, const VarType& part) {
    const QString p = Text(part);
    return !p.isEmpty() && Text(text).contains(p) ? 1 : 0;
}

ArrType string_split(const VarType& text, const VarType& separator) {
    const QString sep = Text(separator);
    ArrType result;
    if (sep.isEmpty()) return result;
    const QString escaped = QLatin1Char('\\') + sep;
    QString work = Text(text) + sep;
    QString accumulator;
    for (int a = work.indexOf(sep); a >= 0; a = work.indexOf(sep)) {
        const int c = work.indexOf(escaped);
        if (c >= 0 && c < a) {
            // An escaped separator: kept in the element, the backslash dropped.
            accumulator += work.left(c) + sep;
            work.remove(0, c + 2);
        } else {
            result.Push(Str(accumulator + work.left(a)));
            // Only the separator's first character goes: callers of longer
            // separators strip the rest from the next element themselves.
            work.remove(0, a + 1);
            accumulator.clear();
        }
    }
    return result;
}

VarType string_get_state_vars(const VarType& text) {
    const ArrType parts = string_split(text, Str(QStringLiteral(",")));
    ArrType result;
    result.Reserve(parts.length * 2);
    for (int64_t i = 0; i < parts.length; ++i) {
        const ArrType kv = string_split(parts.Get(i), Str(QStringLiteral("=")));
        result[2 * i] = kv.Get(0);
        if (kv.length < 2) return VarType(int64_t(-4));
        result[2 * i + 1] = kv.Get(1);
    }
    return VarType(result);
}

VarType string_get_real(const VarType& text, const VarType& fallback) {
    if (text.type == VarType::TUndefined) return fallback;
    QString s = Text(text);
    int length = s.size();
    while (length > 1 && s[length - 1] == u' ') --length;
    enum { Start, Sign, Integer, Point, Fraction } state = Start;
    for (int i = 0; i < length; ++i) {
        const QChar c = s[i];
        if (c == u' ') {
            if (state != Start) return fallback;
        } else if (c == u'-' || c == u'+') {
            if (state != Start) return fallback;
            state = Sign;
        } else if (c >= u'0' && c <= u'9') {
            state = state >= Point ? Fraction : Integer;
        } else if (c == u'.') {
            if (state > Integer) return fallback;
            state = Point;
        } else {
            return fallback;
        }
    }
    QString bare = s;
    bare.remove(bare.indexOf(u'-') < 0 ? bare.size() : bare.indexOf(u'-'), 1);
    bare.remove(bare.indexOf(u'.') < 0 ? bare.size() : bare.indexOf(u'.'), 1);
    if (bare.isEmpty() || state < Integer) return fallback;
    const int minusPoint = s.indexOf(QStringLiteral("-."));
    if (minusPoint >= 0) s.replace(minusPoint, 2, QStringLiteral("-0."));
    return VarType(real(Str(s)));
}

StringType string_decimals(double number) {
    if (number == std::floor(number)) return string(VarType(std::floor(number)));
    QString s = string_format(number, 1, 5).ToQString().trimmed();
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return StringType::FromQString(s);
}

StringType string_time(double milliseconds, const VarType& showHours, const VarType& showMilliseconds) {
    const bool hoursFlag = showHours > 0, millisecondsFlag = showMilliseconds > 0;
    const double t = std::fabs(milliseconds);
    const double hours = std::floor(std::trunc(t) / 3600000);
    const double minutes = std::floor(std::trunc(std::fmod(t, 3600000)) / 60000);
    double seconds = std::fmod(t, 60000) / 1000;
    if (!millisecondsFlag) seconds = std::trunc(seconds);
    auto zeroPadded = [](double x, int64_t width, int64_t decimals) {
        return string_format(x, width, decimals).ToQString().replace(u' ', u'0');
    };
    QString s;
    if (hoursFlag || hours >= 1) s = zeroPadded(hours, hoursFlag ? 2 : 0, 0) + u':';
    s += zeroPadded(minutes, 2, 0) + u':';
    s += zeroPadded(seconds, 2, millisecondsFlag ? 3 : 0);
    return StringType::FromQString(s);
}

double string_hash_to_int(const VarType& text) {
    double h = 0;
    for (QChar c : Text(text)) h = h * 31 + double(c.unicode());
    return h;
}

StringType string_format_snakecase(const VarType& text) {
    QString s = Text(text);
    if (s.isEmpty()) return StringType();
    s = string_upper(StringType::FromQString(s.left(1))).ToQString() + s.mid(1);
    return StringType::FromQString(s.replace(u'_', u' '));
}

StringType string_remove_newline(const VarType& text) {
    return StringType::FromQString(Text(text).replace(u'\n', u' '));
}

ArrType string_line_array(const VarType& text) {
    const QStringList lines = (Text(text) + QLatin1Char('\n')).split(QLatin1Char('\n'));
    // split gives one more element (the empty rest after the last break).
    const int n = lines.size() - 1;
    ArrType result;
    for (int k = n - 1; k >= 0; --k) result.Push(Str(lines[k]));
    return result;
}

ZB_SCRIPT(string_contains);
ZB_SCRIPT(string_split);
ZB_SCRIPT(string_get_state_vars);
ZB_SCRIPT(string_get_real, ScriptUndefined);
ZB_SCRIPT(string_decimals);
ZB_SCRIPT(string_time, true, true);
ZB_SCRIPT(string_hash_to_int);
ZB_SCRIPT(string_format_snakecase);
ZB_SCRIPT(string_remove_newline);
ZB_SCRIPT(string_line_array);

}  // namespace CppProject
