// The text box's display lines while one draw works on them: the lines with
// their wrap flags, the four editing positions, and the edits and wrap passes
// that keep them and the value in step.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace CppProject::TextboxModel {

// A place in the text: after the first `ch` characters of display line `line`.
struct Pos {
    int64_t line = 0, ch = 0;
    friend bool operator==(Pos a, Pos b) { return a.line == b.line && a.ch == b.ch; }
    friend bool operator!=(Pos a, Pos b) { return !(a == b); }
    friend bool operator<(Pos a, Pos b) { return a.line < b.line || (a.line == b.line && a.ch < b.ch); }
};

// The caret, the anchor and the selection of the focused box.
struct Positions {
    Pos caret, anchor, start, end;
};

// Width of one character as the box shows it (a masked box measures its mask).
using CharWidthFn = std::function<double(QChar)>;

struct Lines {
    std::vector<QString> text;
    // wrapped[l]: line l continues line l - 1 after an automatic wrap.
    // cut[l]: line l was wrapped inside a word.
    std::vector<uint8_t> wrapped, cut;

    int64_t Count() const { return int64_t(text.size()); }
    int64_t Length(int64_t l) const { return text[size_t(l)].size(); }
    // Whether a hard line break ("\n" in the value) follows line l.
    bool HardBreakAfter(int64_t l) const { return l + 1 < Count() && !wrapped[size_t(l) + 1]; }

    // Splits the value at every "\n", all flags cleared; "" is one empty line.
    void Split(const QString& value);
    // The value: the lines joined, "\n" only at hard breaks.
    QString Joined() const;
    // The place of a position in the value.
    int64_t Offset(Pos p) const;
    // Removes `n` lines from `at`, the later lines moving up with their flags.
    void Erase(int64_t at, int64_t n);
    // Inserts `n` empty lines (flags cleared) before `at`.
    void InsertEmpty(int64_t at, int64_t n);
    // The end of the text: the last line at its length.
    Pos End() const { return Pos{Count() - 1, Length(Count() - 1)}; }
    // Clamps a position into the lines.
    Pos Clamp(Pos p) const;
};

// The selected text, built from the lines: "\r\n" at every hard break.
QString Selected(const Lines& lines, Pos start, Pos end);
// Deletes from start to end (start before end); the positions are not moved.
void DeleteRange(Lines& lines, Pos start, Pos end);
// Backspace at `at` with no selection: returns the new place.
Pos Backspace(Lines& lines, Pos at);
// Forward delete at `at` with no selection.
void DeleteForward(Lines& lines, Pos at);
// Inserts `insertion` (already filtered and limited) at `at` into the lines;
// returns the caret after it. The value is spliced by the caller.
Pos Insert(Lines& lines, Pos at, const QString& insertion);

// The join pass, then the break pass, at `width`, moving the positions with
// the text they stand at.
void Rewrap(Lines& lines, Positions& pos, double width, const CharWidthFn& charWidth);

// The word round the caret that a double click selects: start and end.
void WordAt(const Lines& lines, Pos caret, Pos& start, Pos& end);

}  // namespace CppProject::TextboxModel
