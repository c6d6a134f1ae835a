// The display lines of a text box: splitting and joining the value, the
// edits at the caret, and the join and break passes of wrapping.
#include "scripts/ui/textbox/textbox_model.h"

#include <QStringList>

#include <algorithm>

namespace CppProject::TextboxModel {

namespace {

bool IsBreakChar(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-'); }

// Moves every position on `line` at a column of `from` or more by (dl, dc).
template <class F>
void ForEach(Positions& pos, F f) {
    f(pos.caret);
    f(pos.anchor);
    f(pos.start);
    f(pos.end);
}

// Moves the first n characters of line l to the end of line l - 1.
void MoveUp(Lines& lines, Positions& pos, int64_t l, int64_t n) {
    QString& upper = lines.text[size_t(l - 1)];
    QString& lower = lines.text[size_t(l)];
    n = std::min<int64_t>(n, lower.size());
    const int64_t q = upper.size();
    ForEach(pos, [&](Pos& p) {
        if (p.line != l) return;
        if (p.ch <= n) p = Pos{l - 1, p.ch + q};
        else p.ch -= n;
    });
    upper += lower.left(int(n));
    lower.remove(0, int(n));
}

// Width of the first n characters of s.
double PrefixWidth(const QString& s, int64_t n, const CharWidthFn& w) {
    double sum = 0;
    for (int64_t i = 0; i < n && i < s.size(); ++i) sum += w(s[int(i)]);
    return sum;
}

// Whether s is wider than `width`, measuring no further than needed.
bool WiderThan(const QString& s, double width, const CharWidthFn& w) {
    double sum = 0;
    for (QChar c : s)
        if ((sum += w(c)) > width) return true;
    return false;
}

void JoinPass(Lines& lines, Positions& pos, double width, const CharWidthFn& w) {
    for (int64_t l = 1; l < lines.Count(); ++l) {
        if (!lines.wrapped[size_t(l)]) continue;
        const double p = PrefixWidth(lines.text[size_t(l - 1)], lines.Length(l - 1), w);
        if (p > width) continue;
        const QString& line = lines.text[size_t(l)];
        if (lines.cut[size_t(l - 1)]) {
            // Pull characters of the word that was cut.
            int64_t n = 1;
            double sum = 0;
            while (n <= line.size()) {
                sum += w(line[int(n - 1)]);
                if (p + sum > width) break;
                if (n < line.size() && IsBreakChar(line[int(n)])) {
                    lines.cut[size_t(l - 1)] = 0;
                    ++n;
                    break;
                }
                if (n == line.size() && !lines.cut[size_t(l)]) lines.cut[size_t(l - 1)] = 0;
                ++n;
            }
            if (n == 1) continue;
            MoveUp(lines, pos, l, n);
        }
        // Pull whole words (p stays as measured: the break pass re-breaks an
        // upper line that became too wide).
        if (!lines.cut[size_t(l - 1)]) {
            while (!lines.text[size_t(l)].isEmpty()) {
                const QString& rest = lines.text[size_t(l)];
                const int space = rest.indexOf(QLatin1Char(' '));
                const int64_t n = space >= 0 ? space + 1 : rest.size();
                if (p + PrefixWidth(rest, n - 1, w) > width) break;
                MoveUp(lines, pos, l, n);
            }
        }
        if (lines.text[size_t(l)].isEmpty()) {
            const int64_t upperEnd = lines.Length(l - 1);
            ForEach(pos, [&](Pos& q) {
                if (q.line == l) q = Pos{l - 1, upperEnd};
                else if (q.line > l) --q.line;
            });
            // The removed line's cut flag passes to the line above: it ends
            // where the removed one did.
            lines.cut[size_t(l - 1)] = lines.cut[size_t(l)];
            lines.Erase(l, 1);
            --l;
        }
    }
}

void BreakPass(Lines& lines, Positions& pos, double width, const CharWidthFn& w) {
    for (int64_t l = 0; l < lines.Count(); ++l) {
        const QString line = lines.text[size_t(l)];
        if (!WiderThan(line, width, w)) continue;
        lines.cut[size_t(l)] = 0;
        // The last space or hyphen (1-based c, c > 1) whose preceding
        // characters are narrower than the box: the widths only grow, so a
        // forward scan stops at the first place the width is reached.
        int64_t c = 1;
        double before = 0;  // width of the first i - 1 characters
        for (int64_t i = 1; i <= line.size(); ++i) {
            if (!(before < width)) break;
            if (i > 1 && IsBreakChar(line[int(i - 1)])) c = i;
            before += w(line[int(i - 1)]);
        }
        if (c == 1) {
            lines.cut[size_t(l)] = 1;
            // The most characters (at least one, at most all but one) that
            // stay narrower than the box.
            c = std::max<int64_t>(0, std::min<int64_t>(1, line.size() - 1));
            double sum = 0;
            for (int64_t i = 1; i <= line.size() - 1; ++i) {
                sum += w(line[int(i - 1)]);
                if (!(sum < width)) break;
                c = i;
            }
        }
        if (c == 0) continue;
        const QString rest = line.mid(int(c));
        const int64_t k = rest.size();
        if (l == lines.Count() - 1 || !lines.wrapped[size_t(l) + 1]) {
            lines.InsertEmpty(l + 1, 1);
            ForEach(pos, [&](Pos& p) {
                if (p.line > l) ++p.line;
            });
            lines.text[size_t(l) + 1] = rest;
            lines.wrapped[size_t(l) + 1] = 1;
            lines.cut[size_t(l) + 1] = 0;
        } else {
            lines.text[size_t(l) + 1].prepend(rest);
            ForEach(pos, [&](Pos& p) {
                if (p.line == l + 1) p.ch += k;
            });
        }
        ForEach(pos, [&](Pos& p) {
            if (p.line == l && p.ch >= c) p = Pos{l + 1, p.ch - c};
        });
        lines.text[size_t(l)].truncate(int(c));
    }
}

bool IsWordSeparator(QChar c) {
    switch (c.unicode()) {
    case ' ': case '(': case ')': case '[': case ']': case '+':
        return true;
    default:
        return false;
    }
}

// The character at 1-based index i of line l, or a null character.
QChar CharAt(const Lines& lines, int64_t l, int64_t i) {
    const QString& s = lines.text[size_t(l)];
    return i >= 1 && i <= s.size() ? s[int(i - 1)] : QChar();
}

}  // namespace

void Lines::Split(const QString& value) {
    text.clear();
    for (const QString& piece : value.split(QLatin1Char('\n'))) text.push_back(piece);
    wrapped.assign(text.size(), 0);
    cut.assign(text.size(), 0);
}

QString Lines::Joined() const {
    QString out;
    int64_t size = 0;
    for (const QString& s : text) size += s.size() + 1;
    out.reserve(int(size));
    for (int64_t l = 0; l < Count(); ++l) {
        out += text[size_t(l)];
        if (HardBreakAfter(l)) out += QLatin1Char('\n');
    }
    return out;
}

int64_t Lines::Offset(Pos p) const {
    int64_t offset = p.ch;
    for (int64_t l = 0; l < p.line && l < Count(); ++l) offset += Length(l) + (HardBreakAfter(l) && !cut[size_t(l)]);
    return offset;
}

void Lines::Erase(int64_t at, int64_t n) {
    text.erase(text.begin() + at, text.begin() + at + n);
    wrapped.erase(wrapped.begin() + at, wrapped.begin() + at + n);
    cut.erase(cut.begin() + at, cut.begin() + at + n);
}

void Lines::InsertEmpty(int64_t at, int64_t n) {
    text.insert(text.begin() + at, size_t(n), QString());
    wrapped.insert(wrapped.begin() + at, size_t(n), 0);
    cut.insert(cut.begin() + at, size_t(n), 0);
}

Pos Lines::Clamp(Pos p) const {
    p.line = std::clamp<int64_t>(p.line, 0, Count() - 1);
    p.ch = std::clamp<int64_t>(p.ch, 0, Length(p.line));
    return p;
}

QString Selected(const Lines& lines, Pos start, Pos end) {
    if (start.line == end.line) return lines.text[size_t(start.line)].mid(int(start.ch), int(end.ch - start.ch));
    QString out = lines.text[size_t(start.line)].mid(int(start.ch));
    for (int64_t l = start.line; l < end.line; ++l) {
        if (l > start.line) out += lines.text[size_t(l)];
        if (!lines.wrapped[size_t(l) + 1] && !lines.cut[size_t(l)]) out += QStringLiteral("\r\n");
    }
    out += lines.text[size_t(end.line)].left(int(end.ch));
    return out;
}

void DeleteRange(Lines& lines, Pos start, Pos end) {
    QString& first = lines.text[size_t(start.line)];
    if (start.line == end.line) {
        first.remove(int(start.ch), int(end.ch - start.ch));
        return;
    }
    first = first.left(int(start.ch)) + lines.text[size_t(end.line)].mid(int(end.ch));
    // The joined line ends where the end line did.
    lines.cut[size_t(start.line)] = lines.cut[size_t(end.line)];
    lines.Erase(start.line + 1, end.line - start.line);
}

Pos Backspace(Lines& lines, Pos at) {
    if (at.ch > 0) {
        lines.text[size_t(at.line)].remove(int(at.ch - 1), 1);
        return Pos{at.line, at.ch - 1};
    }
    if (at.line == 0) return at;
    const int64_t up = at.line - 1;
    QString& upper = lines.text[size_t(up)];
    if (lines.wrapped[size_t(at.line)] && !upper.isEmpty()) upper.chop(1);
    const Pos result{up, upper.size()};
    upper += lines.text[size_t(at.line)];
    lines.cut[size_t(up)] = lines.cut[size_t(at.line)];
    lines.Erase(at.line, 1);
    return result;
}

void DeleteForward(Lines& lines, Pos at) {
    QString& line = lines.text[size_t(at.line)];
    if (at.ch < line.size()) {
        line.remove(int(at.ch), 1);
        return;
    }
    if (at.line >= lines.Count() - 1) return;
    const int64_t next = at.line + 1;
    if (lines.wrapped[size_t(next)]) {
        lines.text[size_t(next)].remove(0, 1);
        return;
    }
    line += lines.text[size_t(next)];
    lines.cut[size_t(at.line)] = lines.cut[size_t(next)];
    lines.Erase(next, 1);
}

Pos Insert(Lines& lines, Pos at, const QString& insertion) {
    QString& line = lines.text[size_t(at.line)];
    if (!insertion.contains(QLatin1Char('\n'))) {
        line.insert(int(at.ch), insertion);
        return Pos{at.line, at.ch + insertion.size()};
    }
    const QStringList pieces = insertion.split(QLatin1Char('\n'));
    const int64_t k = pieces.size() - 1;
    const QString tail = line.mid(int(at.ch));
    const bool lastCut = lines.cut[size_t(at.line)];
    line = line.left(int(at.ch)) + pieces[0];
    lines.cut[size_t(at.line)] = 0;
    lines.InsertEmpty(at.line + 1, k);
    for (int64_t i = 1; i <= k; ++i) lines.text[size_t(at.line + i)] = pieces[int(i)];
    lines.text[size_t(at.line + k)] += tail;
    lines.cut[size_t(at.line + k)] = lastCut;
    return Pos{at.line + k, pieces[int(k)].size()};
}

void Rewrap(Lines& lines, Positions& pos, double width, const CharWidthFn& charWidth) {
    JoinPass(lines, pos, width, charWidth);
    BreakPass(lines, pos, width, charWidth);
}

void WordAt(const Lines& lines, Pos caret, Pos& start, Pos& end) {
    const int64_t last = lines.Count() - 1;
    start = Pos{caret.line, std::max<int64_t>(1, caret.ch - 1)};
    end = Pos{caret.line, std::max<int64_t>(1, caret.ch)};
    for (;;) {
        if (IsWordSeparator(CharAt(lines, start.line, start.ch))) break;
        if (--start.ch > 0) continue;
        if (start.line == 0 || !lines.cut[size_t(start.line) - 1]) break;
        --start.line;
        start.ch = lines.Length(start.line);
        if (start.ch <= 0) break;
    }
    for (;;) {
        if (IsWordSeparator(CharAt(lines, end.line, end.ch))) break;
        if (++end.ch < lines.Length(end.line)) continue;
        if (end.line == last || !lines.cut[size_t(end.line)]) break;
        ++end.line;
        end.ch = 0;
        if (end.ch >= lines.Length(end.line)) break;
    }
    start = lines.Clamp(start);
    end = lines.Clamp(end);
}

}  // namespace CppProject::TextboxModel
