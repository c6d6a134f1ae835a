// Keyboard state from key events, the key table, and the hidden line edit
// that captures keys, typed text and input-method composition.
#include "runtime/app/key_input.h"

#include "runtime/app/app_handler.h"
#include "runtime/app/app_window.h"
#include "runtime/app/pointer.h"
#include "runtime/core/script_adapter.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QKeySequence>

namespace CppProject {

StringType typed_text;
int64_t last_key_code = 0;
bool ime_enabled = false;
QRect ime_caret_rect;
QString ime_preedit;
QVector<KeyChecker*> key_checkers;

// ---- The key table ------------------------------------------------------------

namespace {
struct KeyPair {
    int qt;
    int64_t code;
};
// Keys whose number does not depend on the layout.
constexpr KeyPair namedKeys[] = {
    {Qt::Key_Alt, 18},        {Qt::Key_AltGr, 18},      {Qt::Key_Control, 17},    {Qt::Key_Shift, 16},
    {Qt::Key_Backspace, 8},   {Qt::Key_Delete, 46},     {Qt::Key_Down, 40},       {Qt::Key_End, 35},
    {Qt::Key_Enter, 13},      {Qt::Key_Return, 13},     {Qt::Key_Escape, 27},     {Qt::Key_Home, 36},
    {Qt::Key_Insert, 45},     {Qt::Key_Left, 37},       {Qt::Key_multiply, 106},  {Qt::Key_PageDown, 34},
    {Qt::Key_PageUp, 33},     {Qt::Key_Pause, 19},      {Qt::Key_Print, 44},      {Qt::Key_Right, 39},
    {Qt::Key_Space, 32},      {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},     {Qt::Key_Up, 38},
    {Qt::Key_CapsLock, 20},   {Qt::Key_NumLock, 144},   {Qt::Key_ScrollLock, 145}, {Qt::Key_Menu, 93},
    {Qt::Key_Super_L, 91},    {Qt::Key_Super_R, 92},    {Qt::Key_Meta, 91},       {Qt::Key_Clear, 12},
    {Qt::Key_SysReq, 44},
};
// Keypad keys (with the keypad modifier) that have their own numbers.
constexpr KeyPair keypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};
// The main block by position (X11 keycode = evdev code + 8), so that a
// shifted or national symbol still gives the key's number.
constexpr KeyPair positionKeys[] = {
    {10, 49},  {11, 50},  {12, 51},  {13, 52},  {14, 53},  {15, 54},  {16, 55},  {17, 56},
    {18, 57},  {19, 48},  {20, 189}, {21, 187}, {34, 219}, {35, 221}, {47, 186}, {48, 222},
    {49, 192}, {51, 220}, {59, 188}, {60, 190}, {61, 191}, {94, 226},
};
// Symbols without a usable position (synthetic events).
constexpr KeyPair symbolKeys[] = {
    {Qt::Key_Semicolon, 186}, {Qt::Key_Equal, 187},       {Qt::Key_Comma, 188},       {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},    {Qt::Key_Slash, 191},       {Qt::Key_QuoteLeft, 192},   {Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, 220}, {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222}, {Qt::Key_Plus, 187},
};

template <size_t N>
int64_t Lookup(const KeyPair (&table)[N], int key) {
    for (const KeyPair& p : table)
        if (p.qt == key) return p.code;
    return -1;
}
}  // namespace

int64_t WindowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t nativeScanCode) {
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
        const int64_t code = Lookup(keypadKeys, qtKey);
        if (code >= 0) return code;
    }
    int64_t code = Lookup(namedKeys, qtKey);
    if (code >= 0) return code;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
    code = Lookup(positionKeys, int(nativeScanCode));
    if (code >= 0) return code;
    code = Lookup(symbolKeys, qtKey);
    return code >= 0 ? code : 0;
}

int64_t SideKeyCode(uint32_t keysym) {
    switch (keysym) {
        case 0xffe1: return SideKey::LeftShift;
        case 0xffe2: return SideKey::RightShift;
        case 0xffe3: return SideKey::LeftControl;
        case 0xffe4: return SideKey::RightControl;
        case 0xffe9: return SideKey::LeftAlt;
        case 0xffea: return SideKey::RightAlt;
        case 0xfe03: return SideKey::RightAlt;  // AltGr
        default: return 0;
    }
}

// ---- Key state -----------------------------------------------------------------

void AppHandler::KeyEvent(int qtKey, int qtModifiers, uint32_t nativeScanCode, bool down) {
    int64_t codes[3] = {0, 0, 0};
    int count = 1;
    // Either physical key changes the generic code and both sides.
    if (qtKey == Qt::Key_Shift) {
        codes[0] = 16, codes[1] = 161, codes[2] = 160, count = 3;
    } else if (qtKey == Qt::Key_Control) {
        codes[0] = 17, codes[1] = 163, codes[2] = 162, count = 3;
    } else if (qtKey == Qt::Key_Alt || qtKey == Qt::Key_AltGr) {
        codes[0] = 18, codes[1] = 165, codes[2] = 164, count = 3;
    } else {
        codes[0] = WindowsKeyCode(qtKey, Qt::KeyboardModifiers(qtModifiers), nativeScanCode);
        if (codes[0] == 0) return;
    }
    for (int i = 0; i < count; ++i) SetKeyState(KeyState(codes[i]), down);
    if (down) last_key_code = codes[0];
    UpdateAnyKey();
}

void AppHandler::SetSideKey(uint32_t nativeVirtualKey, bool down) {
    const int64_t code = SideKeyCode(nativeVirtualKey);
    if (!code) return;
    SetKeyState(SidedKeyState(code), down);
    if (down) last_key_code = code;
}

void AppHandler::SyncModifiers(int qtModifiers) {
    struct Group {
        Qt::KeyboardModifier modifier;
        int64_t codes[3];
    };
    static constexpr Group groups[] = {
        {Qt::AltModifier, {18, 164, 165}}, {Qt::ControlModifier, {17, 162, 163}}, {Qt::ShiftModifier, {16, 160, 161}}};
    bool changed = false;
    for (const Group& g : groups) {
        if (qtModifiers & g.modifier) continue;
        for (int64_t code : g.codes) {
            KeyRecord& r = KeyState(code);
            if (r.held) {
                r.held = 0;
                changed = true;
            }
            auto it = sidedKeyStates.find(code);
            if (it != sidedKeyStates.end()) it->held = 0;
        }
    }
    if (changed) UpdateAnyKey();
}

void AppHandler::ReleaseAllKeys() {
    InputState::ClearAll();
    for (KeyRecord& r : sidedKeyStates) r = KeyRecord{};
}

// ---- KeyChecker ------------------------------------------------------------------

KeyChecker::KeyChecker(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setCursor(Qt::ArrowCursor);
    setEchoMode(QLineEdit::NoEcho);
    setAttribute(Qt::WA_InputMethodEnabled, ime_enabled);
    setFrame(false);
    key_checkers.append(this);
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { KeepCursorAtEnd(); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { TextChanged(t); });
    // Kept as a 1 x 1 widget under the drawing surface rather than hidden:
    // a hidden widget cannot hold the keyboard focus.
    setGeometry(0, 0, 1, 1);
    setFocus(Qt::OtherFocusReason);
}

KeyChecker::~KeyChecker() { key_checkers.removeAll(this); }

void KeyChecker::mousePressEvent(QMouseEvent* e) { e->ignore(); }
void KeyChecker::mouseReleaseEvent(QMouseEvent* e) { e->ignore(); }
void KeyChecker::mouseDoubleClickEvent(QMouseEvent* e) { e->ignore(); }
void KeyChecker::mouseMoveEvent(QMouseEvent* e) { e->ignore(); }
void KeyChecker::paintEvent(QPaintEvent* e) { e->ignore(); }
void KeyChecker::focusOutEvent(QFocusEvent*) { setFocus(Qt::OtherFocusReason); }

void KeyChecker::keyPressEvent(QKeyEvent* e) {
    if (!e->isAutoRepeat() && appHandler) {
        appHandler->KeyEvent(e->key(), int(e->modifiers()), e->nativeScanCode(), true);
        appHandler->SetSideKey(e->nativeVirtualKey(), true);
    }
    if (!e->matches(QKeySequence::Copy) && !e->matches(QKeySequence::Cut) && !e->matches(QKeySequence::Paste))
        QLineEdit::keyPressEvent(e);
    e->ignore();
}

void KeyChecker::keyReleaseEvent(QKeyEvent* e) {
    if (!e->isAutoRepeat() && appHandler) {
        appHandler->KeyEvent(e->key(), int(e->modifiers()), e->nativeScanCode(), false);
        appHandler->SetSideKey(e->nativeVirtualKey(), false);
    }
    QWidget::keyReleaseEvent(e);
    e->ignore();
}

void KeyChecker::inputMethodEvent(QInputMethodEvent* e) {
    if (!e->commitString().isEmpty()) insert(e->commitString());
    ime_preedit = e->preeditString();
    e->accept();
}

QVariant KeyChecker::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled: return ime_enabled;
        case Qt::ImCursorRectangle: {
            QRect r = appHandler ? LogicalToDeviceRect(ime_caret_rect) : ime_caret_rect;
            const QPoint topLeft = mapFrom(window(), r.topLeft());
            return QRectF(topLeft.x(), topLeft.y(), std::max(1, r.width()), std::max(1, r.height()));
        }
        case Qt::ImHints: {
            Qt::InputMethodHints hints = inputMethodHints();
            hints &= ~(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
            return int(hints);
        }
        default: return QLineEdit::inputMethodQuery(query);
    }
}

void KeyChecker::KeepCursorAtEnd() {
    if (cursorGuard) return;
    cursorGuard = true;
    setCursorPosition(text().size());
    cursorGuard = false;
}

void KeyChecker::TextChanged(const QString& t) {
    if (clearing) return;
    const QString& p = previousText;
    if (t.size() > p.size()) {
        const QString added = t.startsWith(p) ? t.mid(p.size()) : t.right(1);
        typed_text = StringType::FromQString(typed_text.ToQString() + added);
    } else {
        QString typed = typed_text.ToQString();
        if (!typed.isEmpty()) typed.chop(1);
        typed_text = StringType::FromQString(typed);
    }
    previousText = t;
    if (previousText.size() > 1000) {
        clearing = true;
        clear();
        previousText.clear();
        clearing = false;
    }
}

KeyChecker* FocusedKeyChecker() {
    for (KeyChecker* k : key_checkers)
        if (k->hasFocus()) return k;
    return key_checkers.isEmpty() ? nullptr : key_checkers.first();
}

void ImeSetState(bool enabled, const QRect& caret) {
    const bool rectChanged = caret != ime_caret_rect;
    ime_caret_rect = caret;
    if (enabled != ime_enabled) {
        if (enabled) {
            ime_enabled = true;
        } else {
            QGuiApplication::inputMethod()->reset();
            ime_enabled = false;
            ime_preedit.clear();
        }
        for (KeyChecker* k : key_checkers) k->setAttribute(Qt::WA_InputMethodEnabled, enabled);
    }
    if (enabled && rectChanged) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void textbox_ime_set(bool enabled, int64_t x, int64_t y, int64_t width, int64_t height) {
    ImeSetState(enabled, QRect(int(x), int(y), int(width), int(height)));
}

StringType textbox_ime_preedit() { return StringType::FromQString(ime_preedit); }

ZB_SCRIPT(textbox_ime_set);
ZB_SCRIPT(textbox_ime_preedit);

}  // namespace CppProject
