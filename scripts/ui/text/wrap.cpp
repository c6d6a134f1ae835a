// Breaking interface text into lines: line breaks inserted at a width, and
// the line array of the help texts with the Chinese and Japanese rules.
#include "scripts/ui/text/text_measure.h"
#include "scripts/ui/text/ui_text.h"

#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"

#include <iterator>

namespace CppProject {

namespace {

bool BreaksAfter(QChar c) { return c == u' ' || c == u'-'; }

bool IsWrapCjk(char16_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The closing marks, small kana and iteration mark that never begin a line.
bool IsNoStart(char16_t c) {
    static const char16_t chars[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF09, 0x300D, 0x300F,
                                     0x3011, 0x3009, 0x300B, 0x3015, 0xFF1A, 0xFF1B, 0x30FC, 0x2026, 0x3041,
                                     0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x30A1,
                                     0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x3005};
    return std::find(std::begin(chars), std::end(chars), c) != std::end(chars);
}

QString TrimEnd(QString s) {
    int n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    s.truncate(n);
    return s;
}

}  // namespace

VarType string_wrap(const VarType& text, double width) {
    QString s = string(text).ToQString();
    // No width holds a character: breaking would put every one on its own line.
    if (s.isEmpty() || !(width > 0)) return text;
    const TextMeasure measure;
    bool changed = false;
    int64_t lineWidth = 0;
    int breakAt = -1;  // where a break may be inserted (after " " or "-"); -1 none
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\n') {
            lineWidth = 0;
            breakAt = -1;
            continue;
        }
        const int64_t before = lineWidth;
        lineWidth += measure.Char(c);
        // A character that alone reaches the width would be moved to a new
        // line again and again: once at a line start it stays there, alone.
        if (double(lineWidth) >= width && before > 0) {
            if (breakAt < 0) {
                s.insert(i, u'\n');  // c moves on and is examined again
                changed = true;
                lineWidth = 0;
            } else {
                s.insert(breakAt, u'\n');
                changed = true;
                // The new line's characters before c (c itself moved on).
                lineWidth = measure.Run(QStringView(s).mid(breakAt + 1, i - breakAt));
                breakAt = -1;
            }
        }
        if (BreaksAfter(c)) breakAt = i + 1;
    }
    return changed ? VarType(StringType::FromQString(s)) : text;
}

ArrType string_wrap_lines(const VarType& text, double width) {
    const TextMeasure measure;
    QString all = string(text).ToQString();
    all.remove(u'\r');
    ArrType result;
    for (const QString& t : all.split(u'\n')) {
        const int n = t.size();
        // 0-based: line start d, last break e (-1 none), position f.
        int d = 0, e = -1, f = 0;
        int64_t w = 0;
        while (f < n) {
            const QChar c = t[f];
            const int64_t cw = measure.Char(c);
            if (d < f && double(w + cw) > width) {
                if (e < d || e > f - 1) e = f - 1;
                result.Push(VarType(StringType::FromQString(TrimEnd(t.mid(d, e - d + 1)))));
                ++e;
                while (e < n && t[e] == u' ') ++e;
                f = std::max(e, f);
                w = e < f ? measure.Run(QStringView(t).mid(e, f - e)) : 0;
                d = e;
                e = -1;
                continue;
            }
            w += cw;
            const bool nextNoStart = f + 1 < n && IsNoStart(t[f + 1].unicode());
            if (BreaksAfter(c) || (IsWrapCjk(c.unicode()) && !nextNoStart)) e = f;
            ++f;
        }
        result.Push(VarType(StringType::FromQString(TrimEnd(t.mid(d)))));
    }
    return result;
}

bool string_wrap_cjk(const VarType& c) {
    const QString s = string(c).ToQString();
    return !s.isEmpty() && IsWrapCjk(s[0].unicode());
}

bool string_wrap_no_start(const VarType& c) {
    const QString s = string(c).ToQString();
    return !s.isEmpty() && IsNoStart(s[0].unicode());
}

StringType string_wrap_trim(const VarType& text) { return StringType::FromQString(TrimEnd(string(text).ToQString())); }

ZB_SCRIPT(string_wrap);
ZB_SCRIPT(string_wrap_lines);
ZB_SCRIPT(string_wrap_cjk);
ZB_SCRIPT(string_wrap_no_start);
ZB_SCRIPT(string_wrap_trim);

}  // namespace CppProject
