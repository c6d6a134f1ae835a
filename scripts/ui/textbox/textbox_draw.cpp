// textbox_draw: one frame of a text box (value sync, keyboard editing while
// focused, layout, mouse, drawing, caret) and textbox_startup.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/textbox/textbox.h"
#include "scripts/ui/textbox/textbox_model.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

using namespace TextboxModel;

namespace {

// The edit keys in the order of textbox_key_time (Windows key codes).
enum EditKey { KeyEnter, KeyBackspace, KeyDelete, KeyV, KeyRight, KeyLeft, KeyUp, KeyDown, EditKeyCount };
constexpr int64_t EditKeyCode[EditKeyCount] = {13, 8, 46, 86, 39, 37, 38, 40};
constexpr int64_t KeyShift = 16, KeyCtrl = 17, KeyHome = 36, KeyEnd = 35, KeyA = 65, KeyC = 67, KeyX = 88;

Pos ReadPos(const VarType& line, const VarType& ch) { return Pos{line.ToInt(), ch.ToInt()}; }
void WritePos(Pos p, VarType& line, VarType& ch) {
    line = VarType(p.line);
    ch = VarType(p.ch);
}

// Control characters other than line breaks never reach the value.
QString DropControls(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c == QLatin1Char('\n') || !(c.category() == QChar::Other_Control)) out += c;
    return out;
}

class Frame {
  public:
    Frame(obj_textbox* box, app* a, double x, double y, double width, double height, bool contextMenu,
          bool alignRight)
        : box(box), a(a), s(TextboxServicesInUse()), x(x), y(y), width(width), height(height),
          contextMenu(contextMenu), alignRight(alignRight) {
        idText = string(VarType(box->id));
        id = idText.ToQString();
        mask = box->input_mask.ToQString();
        if (mask.isEmpty()) charWidth = [this](QChar c) { return s.CharWidth(c); };
        else {
            double maskWidth = 0;
            for (QChar c : mask) maskWidth += s.CharWidth(c);
            charWidth = [maskWidth](QChar) { return maskWidth; };
        }
    }

    bool Run();

  private:
    bool Focused() const { return a->window_focus == idText; }
    bool BusyIs(const QString& suffix) const { return a->interface_busy == StringType::FromQString(id + suffix); }
    bool BusyIdle() const { return BusyStateIdle(a->interface_busy); }
    bool SingleLine() const { return box->single_line > 0; }
    bool ReadOnly() const { return box->read_only > 0; }
    int64_t Scroll() const { return box->view_start.ToInt(); }
    void SetScroll(int64_t v) { box->view_start = VarType(v); }
    int64_t VisibleLines() const { return int64_t(std::floor(height / lineHeight)); }
    double Width(const QString& t, int64_t from = 0, int64_t count = -1) const {
        double sum = 0;
        const int64_t end = count < 0 ? t.size() : std::min<int64_t>(t.size(), from + count);
        for (int64_t i = std::max<int64_t>(0, from); i < end; ++i) sum += charWidth(t[int(i)]);
        return sum;
    }
    QString Shown(const QString& run) const { return mask.isEmpty() ? run : mask.repeated(run.size()); }
    bool ThisBox(const VarType& v) const { return v.type != VarType::TString && v.ToInt() == box->id; }

    void LoadLines();
    void StoreLines();
    void Sync();
    void Keyboard();
    void MoveCaretPlain();
    void MoveCaretWord();
    void MoveCaretVertical();
    void Layout();
    void Lines();
    void MouseOnLine(int64_t l, double top, bool lastLine);
    void DrawLine(int64_t l, double top);
    void Caret();
    void StorePositions();

    obj_textbox* box;
    app* a;
    TextboxServices& s;
    double x, y, width, height;
    bool contextMenu, alignRight;
    StringType idText;
    QString id, mask;
    CharWidthFn charWidth;

    TextboxModel::Lines lines;
    Positions pos;
    QString value;
    bool linesChanged = false, valueChanged = false, replaced = false;
    double alpha0 = 1, lineHeight = 1, xx = 0;
    bool over = false;
    bool fire[EditKeyCount] = {};
    QString insertion;
    int deletion = 0;
};

void Frame::LoadLines() {
    const int64_t count = box->lines.ToInt();
    if (count < 1 || box->line_list.length < count) {
        lines.Split(value);
        linesChanged = true;
        return;
    }
    lines.text.resize(size_t(count));
    lines.wrapped.assign(size_t(count), 0);
    lines.cut.assign(size_t(count), 0);
    for (int64_t l = 0; l < count; ++l) {
        lines.text[size_t(l)] = box->line_list.Get(l).ToStr().ToQString();
        lines.wrapped[size_t(l)] = box->wrap_flags_a.Get(l).ToBool();
        lines.cut[size_t(l)] = box->wrap_flags_b.Get(l).ToBool();
    }
}

void Frame::StoreLines() {
    ArrType text, wrapped, cut;
    text.Reserve(lines.Count());
    for (int64_t l = 0; l < lines.Count(); ++l) {
        text.Push(VarType(StringType::FromQString(lines.text[size_t(l)])));
        wrapped.Push(VarType(bool(lines.wrapped[size_t(l)])));
        cut.Push(VarType(bool(lines.cut[size_t(l)])));
    }
    box->line_list = std::move(text);
    box->wrap_flags_a = std::move(wrapped);
    box->wrap_flags_b = std::move(cut);
    box->lines = VarType(lines.Count());
}

// The owner's value becomes the display lines (unmasked, unwrapped).
void Frame::Sync() {
    value = string(box->text).ToQString();
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (box->max_length > 0 && value.size() > box->max_length) value.truncate(int(box->max_length));
    if (SingleLine()) value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    box->text = VarType(StringType::FromQString(value));
    lines.Split(value);
    linesChanged = true;
    replaced = true;
}

bool Frame::Run() {
    alpha0 = s.Begin();
    const double alphaText = alpha_text_main * alpha0;

    if (!(box->text == box->text_last)) Sync();
    else {
        value = string(box->text).ToQString();
        LoadLines();
    }
    pos.caret = ReadPos(a->textbox_caret_line, a->textbox_caret_char);
    pos.anchor = ReadPos(a->textbox_anchor_line, a->textbox_anchor_char);
    pos.start = ReadPos(a->textbox_select_start_line, a->textbox_select_start_char);
    pos.end = ReadPos(a->textbox_select_end_line, a->textbox_select_end_char);

    lineHeight = s.LineHeight();
    if (!(lineHeight > 0)) lineHeight = 1;
    over = a->content_mouse_on.ToReal() > 0 && app_mouse_box(x, y, width, height, VarType(""));

    if (!a->mouse_left && (BusyIs(QStringLiteral("tbxrelease")) || BusyIs(QStringLiteral("click"))))
        a->interface_busy = VarType("");

    const bool focusedAtStart = Focused();
    if (focusedAtStart) {
        if (contextMenu)
            CallScriptNamed("context_menu_area",
                            {VarType(x), VarType(y), VarType(width), VarType(height), VarType("contextmenutextbox"),
                             VarType(box->id), VarType(int64_t(0)), VarType(int64_t(-4)), VarType(int64_t(-4))},
                            "CppProject::textbox_draw");
        a->textbox_editing = true;
        a->textbox_drawn = true;
        // Positions may lie outside a text that the owner replaced.
        pos.caret = lines.Clamp(pos.caret);
        pos.anchor = lines.Clamp(pos.anchor);
        pos.start = lines.Clamp(pos.start);
        pos.end = lines.Clamp(pos.end);
        if (!ThisBox(a->textbox_edit)) {
            pos.end = lines.End();
            pos.start = box->select_on_focus > 0 ? Pos{} : pos.end;
            pos.caret = pos.end;
            pos.anchor = Pos{};
        }
        Keyboard();
    }

    Layout();
    Lines();
    if (Focused() && !ReadOnly()) Caret();

    if (linesChanged) StoreLines();
    if (valueChanged) box->text = VarType(StringType::FromQString(value));
    if (focusedAtStart || Focused()) StorePositions();
    s.End(alpha0);
    (void)alphaText;

    if (Focused()) a->textbox_edit = VarType(box->id);
    else if (BusyStateIdle(a->window_focus)) a->textbox_edit = VarType(int64_t(-1));

    if (over) {
        a->textbox_hover = VarType(box->id);
        a->mouse_cursor = -4;
    } else if (ThisBox(a->textbox_hover)) {
        a->textbox_hover = VarType(int64_t(-1));
        a->mouse_cursor = 0;
    }
    box->text_last = box->text;
    box->text_last_width = VarType(width);
    if (ThisBox(a->textbox_select_next)) a->textbox_select_next = VarType(int64_t(-1));
    return !insertion.isEmpty() || deletion != 0;
}

void Frame::StorePositions() {
    WritePos(pos.caret, a->textbox_caret_line, a->textbox_caret_char);
    WritePos(pos.anchor, a->textbox_anchor_line, a->textbox_anchor_char);
    WritePos(pos.start, a->textbox_select_start_line, a->textbox_select_start_char);
    WritePos(pos.end, a->textbox_select_end_line, a->textbox_select_end_char);
    // The context menu compares the two ends: they are given as places in the value.
    a->textbox_select_start = VarType(lines.Offset(pos.start));
    a->textbox_select_end = VarType(lines.Offset(pos.end));
}

void Frame::Keyboard() {
    const int64_t now = s.Now();
    ArrType& keyTime = a->textbox_key_time;
    for (int i = 0; i < EditKeyCount; ++i) {
        fire[i] = false;
        VarType& entry = keyTime[i];
        if (keyboard_check(EditKeyCode[i])) {
            if (now - entry.ToInt() > 30) {
                fire[i] = true;
                entry = VarType(keyboard_check_pressed(EditKeyCode[i]) ? now + 500 : now);
            }
        } else {
            entry = VarType(int64_t(0));
        }
    }
    const bool shift = keyboard_check(KeyShift), ctrl = keyboard_check(KeyCtrl);

    // A press elsewhere (not extending with Shift, not in the box's own
    // context menu) or Enter in a one-line box ends the focus; the rest of the
    // frame's editing still happens.
    if ((a->mouse_left_pressed > 0 && !over && !shift && !a->context_menu_open) ||
        (SingleLine() && keyboard_check_pressed(13)))
        a->window_focus = VarType("");

    if (!ReadOnly() && BusyIdle() && !ctrl) {
        deletion = int(fire[KeyBackspace]) - int(fire[KeyDelete]);
        insertion = DropControls(a->keyboard_text.ToQString());
    }
    if (!SingleLine()) {
        SetScroll(Scroll() + int64_t(mouse_wheel_down()) - int64_t(mouse_wheel_up()));
        if (fire[KeyEnter] && !ReadOnly()) insertion = QStringLiteral("\n");
    }

    const bool horizontal = fire[KeyRight] || fire[KeyLeft];
    if (horizontal || (fire[KeyUp] && pos.caret.line > 0) || (fire[KeyDown] && pos.caret.line < lines.Count() - 1)) {
        if (horizontal) {
            if (ctrl) MoveCaretWord();
            else MoveCaretPlain();
        }
        if (!SingleLine() && (fire[KeyUp] || fire[KeyDown])) MoveCaretVertical();
        if (!shift) pos.anchor = pos.caret;
        pos.start = pos.end = pos.caret;
        a->textbox_blink_time = now;
    }

    bool cut = false, copy = false, paste = false, selectAll = false;
    if ((ctrl && BusyIdle()) || a->textbox_action) {
        // The context menu's requests act in a read-only box too, but only
        // those that leave the text as it is.
        cut = !ReadOnly() && ((keyboard_check_pressed(KeyX) && ctrl) || a->textbox_action_cut);
        copy = (keyboard_check_pressed(KeyC) && ctrl) || a->textbox_action_copy;
        paste = !ReadOnly() && ((fire[KeyV] && ctrl) || a->textbox_action_paste);
        selectAll = (keyboard_check_pressed(KeyA) && ctrl) || a->textbox_action_select_all;
        if (selectAll) paste = copy = cut = false;
        else if (paste) copy = cut = false;
        else if (copy) cut = false;
    }
    a->textbox_action = a->textbox_action_cut = a->textbox_action_copy = a->textbox_action_paste =
        a->textbox_action_select_all = false;

    if (copy || cut) {
        const QString selected = Shown(Selected(lines, pos.start, pos.end));
        if (!selected.isEmpty()) s.ClipboardSet(selected);
        if (cut) deletion = 2;
    } else if (paste) {
        QString text = s.ClipboardGet();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text = DropControls(text);
        if (text.size() > PasteLimit) text.truncate(PasteLimit);
        insertion = text;
    } else if (selectAll) {
        pos.start = Pos{};
        pos.end = pos.caret = lines.End();
        pos.anchor = Pos{};
    }

    if (keyboard_check_pressed(KeyHome)) {
        const int64_t l = ctrl ? 0 : pos.caret.line;
        pos.caret = pos.anchor = pos.start = pos.end = Pos{l, 0};
    }
    if (keyboard_check_pressed(KeyEnd)) {
        const int64_t l = ctrl ? lines.Count() - 1 : pos.caret.line;
        pos.caret = pos.anchor = pos.start = pos.end = Pos{l, lines.Length(l)};
    }

    const QString allowed = box->allowed_chars.ToQString();
    if (!allowed.isEmpty() && !insertion.isEmpty()) {
        QString kept;
        for (QChar c : insertion)
            if (allowed.contains(c)) kept += c;
        insertion = kept;
    }

    if (deletion != 0 || !insertion.isEmpty()) {
        if (pos.start != pos.end) DeleteRange(lines, pos.start, pos.end);
        else if (deletion == 1) pos.start = Backspace(lines, pos.start);
        else if (deletion == -1) DeleteForward(lines, pos.start);
        value = lines.Joined();
        linesChanged = valueChanged = true;
        pos.caret = pos.anchor = pos.end = pos.start;
    }

    if (box->max_length > 0) {
        const int64_t room = box->max_length - value.size();
        if (room < insertion.size()) insertion.truncate(int(std::max<int64_t>(0, room)));
    }

    if (!insertion.isEmpty()) {
        a->textbox_blink_time = now;
        if (SingleLine()) insertion.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const int64_t at = lines.Offset(pos.caret);
        value.insert(int(at), insertion);
        pos.caret = Insert(lines, pos.caret, insertion);
        linesChanged = valueChanged = true;
        pos.anchor = pos.start = pos.end = pos.caret;
    }

    if (!insertion.isEmpty() || deletion != 0 || fire[KeyLeft] || fire[KeyRight] || fire[KeyUp] || fire[KeyDown]) {
        if (SingleLine()) {
            if (pos.caret.ch < Scroll()) SetScroll(pos.caret.ch);
            if (pos.caret.ch > Scroll() + box->view_length - 1) SetScroll(pos.caret.ch - box->view_length);
        } else {
            const int64_t n = VisibleLines();
            if (pos.caret.line < Scroll()) SetScroll(pos.caret.line);
            if (pos.caret.line >= Scroll() + n) SetScroll(pos.caret.line - n + 1);
        }
    }

    if (!a->mouse_left) {
        if (BusyIs(QStringLiteral("click"))) a->interface_busy = VarType("");
        else if (a->interface_busy == idText) a->interface_busy = VarType(StringType::FromQString(id + "tbxrelease"));
    }
    if (a->interface_busy == idText) {
        a->textbox_blink_time = now;
        const double mx = a->mouse_x.ToReal(), my = a->mouse_y.ToReal();
        if (SingleLine()) SetScroll(Scroll() - int64_t(x > mx) + int64_t(x + width < mx));
        else SetScroll(Scroll() - int64_t(y > my) + int64_t(y + height < my));
    }

    if (a->textbox_click_time > 0) {
        pos.start = std::min(pos.anchor, pos.caret);
        pos.end = std::max(pos.anchor, pos.caret);
    }
}

void Frame::MoveCaretPlain() {
    Pos& c = pos.caret;
    c.ch += int64_t(fire[KeyRight]) - int64_t(fire[KeyLeft]);
    if (c.ch > lines.Length(c.line)) {
        if (c.line < lines.Count() - 1) c = Pos{c.line + 1, 0};
        else --c.ch;
    }
    if (c.ch < 0) {
        if (c.line > 0) c = Pos{c.line - 1, lines.Length(c.line - 1)};
        else ++c.ch;
    }
}

void Frame::MoveCaretWord() {
    Pos& c = pos.caret;
    auto after = [&] {
        const QString& s = lines.text[size_t(c.line)];
        return c.ch < s.size() ? s[int(c.ch)] : QChar();
    };
    auto before = [&] {
        const QString& s = lines.text[size_t(c.line)];
        return c.ch >= 1 && c.ch <= s.size() ? s[int(c.ch - 1)] : QChar();
    };
    const QChar space(QLatin1Char(' '));
    if (fire[KeyRight]) {
        if (after() == space) ++c.ch;
        while (!after().isNull() && after() != space) ++c.ch;
        return;
    }
    if (before() == space || c.ch == 0) {
        if (c.ch > 0) --c.ch;
        else if (c.line > 0) c = Pos{c.line - 1, lines.Length(c.line - 1)};
    }
    while (!before().isNull() && before() != space) --c.ch;
}

void Frame::MoveCaretVertical() {
    Pos& c = pos.caret;
    const double target = Width(lines.text[size_t(c.line)], 0, c.ch);
    c.line = std::clamp<int64_t>(c.line + int64_t(fire[KeyDown]) - int64_t(fire[KeyUp]), 0, lines.Count() - 1);
    const QString& line = lines.text[size_t(c.line)];
    int64_t col = 0;
    double sum = 0;
    for (int64_t i = 0; i < line.size(); ++i) {
        sum += charWidth(line[int(i)]);
        if (sum > target) break;
        col = i + 1;
    }
    c.ch = col;
}

void Frame::Layout() {
    if (SingleLine()) {
        const QString& line = lines.text[0];
        int64_t scroll = std::max<int64_t>(0, Scroll());
        int64_t m = 0;
        double sum = 0;
        for (int64_t i = line.size(); i >= 1; --i) {
            sum += charWidth(line[int(i - 1)]);
            if (sum > width) {
                m = i;
                break;
            }
        }
        scroll = std::min(m, scroll);
        SetScroll(scroll);
        int64_t visible = 0;
        sum = 0;
        for (int64_t i = scroll; i < line.size(); ++i) {
            sum += charWidth(line[int(i)]);
            if (sum > width) break;
            ++visible;
        }
        box->view_length = visible;
        return;
    }
    const int64_t n = VisibleLines();
    if (replaced || !(box->text_last_width == VarType(width)) || !insertion.isEmpty() || deletion != 0) {
        Rewrap(lines, pos, width, charWidth);
        linesChanged = true;
        if (pos.caret.line < Scroll()) SetScroll(pos.caret.line);
        if (pos.caret.line >= Scroll() + n) SetScroll(pos.caret.line - n + 1);
    }
    SetScroll(std::max<int64_t>(0, std::min<int64_t>(Scroll(), lines.Count() - n)));
}

void Frame::Lines() {
    // The text origin: a right-aligned text shorter than the box ends at its
    // right edge.
    double fitted = 0;
    {
        const QString suffix = string(box->suffix).ToQString();
        bool full = false;
        for (const QString* part : {static_cast<const QString*>(&value), &suffix}) {
            for (QChar c : *part) {
                const double w = part == &value ? charWidth(c) : s.CharWidth(c);
                if (fitted + w > width) {
                    full = true;
                    break;
                }
                fitted += w;
            }
            if (full) break;
        }
    }
    xx = x + (width - std::min(width, fitted)) * (alignRight ? 1 : 0);

    const int64_t first = SingleLine() ? 0 : Scroll();
    for (int64_t l = first; l < lines.Count(); ++l) {
        const double top = double(l - first) * lineHeight;
        if (top + lineHeight > height) break;
        MouseOnLine(l, top, l == lines.Count() - 1);
        DrawLine(l, top);
    }
}

void Frame::MouseOnLine(int64_t l, double top, bool lastLine) {
    const bool dragging = a->interface_busy == idText;
    if (!((Focused() && BusyIdle()) || dragging)) return;
    const double span = lastLine ? height - top : lineHeight;
    const double mx = a->mouse_x.ToReal(), my = a->mouse_y.ToReal();
    const bool on = (x <= mx || dragging) && (x + width > mx || dragging) &&
                    (y + top <= my || (dragging && top == 0)) && (y + top + span > my || (dragging && lastLine));
    if (!on || !a->mouse_left) return;
    const int64_t now = s.Now();
    if (box->select_on_focus > 0 && !ThisBox(a->textbox_edit)) {
        pos.start = Pos{};
        pos.end = pos.caret = lines.End();
        pos.anchor = Pos{};
        a->textbox_blink_time = now;
        a->window_focus = VarType(idText);
        a->interface_busy = VarType(StringType::FromQString(id + "click"));
        return;
    }
    a->interface_busy = VarType(idText);
    const QString& line = lines.text[size_t(l)];
    int64_t col = SingleLine() ? std::max<int64_t>(0, Scroll()) : 0;
    double sum = 0;
    while (col < line.size()) {
        const double w = charWidth(line[int(col)]);
        sum += w;
        if (xx + sum - w * 0.5 > mx) break;
        ++col;
    }
    pos.caret = Pos{l, col};
    if (a->mouse_left_pressed > 0) {
        if (pos.caret == pos.anchor && now - a->textbox_click_time < 500) {
            WordAt(lines, pos.caret, pos.start, pos.end);
            pos.caret = pos.end;
            a->textbox_click_time = 0;
            mouse_clear(1);
        } else if (pos.caret == pos.anchor) {
            a->textbox_click_time = now;
            pos.start = pos.end = pos.caret;
        } else {
            a->textbox_click_time = now;
            if (!(keyboard_check(KeyShift) && ThisBox(a->textbox_edit))) pos.start = pos.end = pos.anchor = pos.caret;
        }
        a->textbox_blink_time = now;
        a->window_focus = VarType(idText);
        a->textbox_edit = VarType(box->id);
    }
}

void Frame::DrawLine(int64_t l, double top) {
    const double alphaText = alpha_text_main * alpha0, alphaOnAccent = alpha_accent_text * alpha0;
    const QString& line = lines.text[size_t(l)];
    const double ly = y + top;
    int64_t from = 0, count = line.size();
    if (SingleLine()) {
        from = std::clamp<int64_t>(Scroll(), 0, line.size());
        count = std::min<int64_t>(box->view_length, line.size() - from);
    }
    // The selected columns of this line, [selFrom, selTo) within the shown part.
    int64_t selFrom = 0, selTo = 0;
    bool selection = false;
    if (Focused()) {
        const Pos st = pos.start, en = pos.end;
        if (SingleLine()) {
            selection = st.ch != en.ch;
            selFrom = std::clamp<int64_t>(std::min(st.ch, en.ch), from, from + count);
            selTo = std::clamp<int64_t>(std::max(st.ch, en.ch), from, from + count);
        } else if (st != en && l >= st.line && l <= en.line) {
            selection = true;
            selFrom = l == st.line ? st.ch : 0;
            selTo = l == en.line ? en.ch : line.size();
            selFrom = std::clamp<int64_t>(selFrom, 0, line.size());
            selTo = std::clamp<int64_t>(selTo, selFrom, line.size());
        }
    }
    if (!selection) {
        s.Text(xx, ly, Shown(line.mid(int(from), int(count))), color_text_main, alphaText);
        if (SingleLine()) {
            const QString suffix = string(box->suffix).ToQString();
            if (!suffix.isEmpty())
                s.Text(xx + Width(line, from, count), ly, suffix, color_text_tertiary, alpha_text_tertiary);
        }
        return;
    }
    const QString before = line.mid(int(from), int(selFrom - from));
    const QString selected = line.mid(int(selFrom), int(selTo - selFrom));
    const QString after = line.mid(int(selTo), int(from + count - selTo));
    const double offSelected = Width(before), offAfter = offSelected + Width(selected);
    if (!before.isEmpty()) s.Text(xx, ly, Shown(before), color_text_main, alphaText);
    if (!selected.isEmpty()) {
        s.Rect(std::min(xx + offSelected, xx + width), ly, std::min(xx + offAfter, xx + width), ly + lineHeight,
               color_accent, 1);
        s.Text(xx + offSelected, ly, Shown(selected), color_accent_text, alphaOnAccent);
    }
    if (!after.isEmpty()) s.Text(xx + offAfter, ly, Shown(after), color_text_main, alphaText);
}

void Frame::Caret() {
    const QString& line = lines.text[size_t(std::clamp<int64_t>(pos.caret.line, 0, lines.Count() - 1))];
    double cx = Width(line, 0, pos.caret.ch), cy = 0;
    if (SingleLine()) cx -= Width(line, 0, Scroll());
    else cy = double(pos.caret.line - Scroll()) * lineHeight;
    a->textbox_ime_valid = true;
    const double imeX = xx + std::clamp(cx, 0.0, std::max(0.0, width));
    const double imeY = y + std::clamp(cy, 0.0, std::max(height - lineHeight, 0.0));
    a->textbox_ime_x = VarType(imeX);
    a->textbox_ime_y = VarType(imeY);
    a->textbox_ime_height = lineHeight;
    const QString preedit = a->textbox_ime_text.ToQString();
    if (!preedit.isEmpty()) {
        double w = 0;
        for (QChar c : preedit) w += s.CharWidth(c);
        s.Rect(imeX, imeY, imeX + w, imeY + lineHeight, color_accent, 1);
        s.Text(imeX, imeY, preedit, color_accent_text, alpha_accent_text * alpha0);
        s.Line(imeX, imeY + lineHeight - 1, imeX + w, imeY + lineHeight - 1, color_accent_text,
               alpha_accent_text * alpha0);
        return;
    }
    if (cx >= 0 && cx <= width && cy >= 0 && cy + lineHeight <= height &&
        (s.Now() - a->textbox_blink_time) % 1000 < 500)
        s.Line(xx + cx, y + cy, xx + cx, y + cy + lineHeight, color_text_main, alpha_text_main * alpha0);
}

}  // namespace

bool textbox_draw(const VarType& tbx, double x, double y, double width, double height, bool contextMenu,
                  bool alignRight) {
    auto* box = static_cast<obj_textbox*>(Asset::Find(tbx.ToInt(), AssetKey(AssetKind::Object, obj_textbox::TypeNumber, true)));
    app* a = AppInstance;
    return Frame(box, a, x, y, width, height, contextMenu, alignRight).Run();
}

void textbox_startup() {
    app* a = AppInstance;
    for (VarType* v : {&a->textbox_caret_line, &a->textbox_caret_char, &a->textbox_anchor_line,
                       &a->textbox_anchor_char, &a->textbox_select_start_line, &a->textbox_select_start_char,
                       &a->textbox_select_end_line, &a->textbox_select_end_char, &a->textbox_ime_x,
                       &a->textbox_ime_y})
        *v = VarType(int64_t(0));
    a->textbox_edit = VarType(int64_t(-1));
    a->textbox_hover = VarType(int64_t(-1));
    a->textbox_select_next = VarType(int64_t(-1));
    a->textbox_click_time = 0;
    a->textbox_blink_time = 0;
    a->textbox_editing = a->textbox_drawn = false;
    a->tab_collect = false;
    a->tab_list = ds_list_create();
    a->textbox_ime_valid = false;
    a->textbox_ime_height = 0;
    a->textbox_ime_text = StringType();
    a->keyboard_text = StringType();
}

ZB_SCRIPT(textbox_draw, true, false);
ZB_SCRIPT(textbox_startup);

}  // namespace CppProject
