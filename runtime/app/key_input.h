// Keyboard and input-method capture: the hidden line edit of every window
// (KeyChecker) that keeps the focus, reports key presses and releases, and
// collects typed text; and the one table from Qt keys to the Windows
// virtual-key numbers that scripts, settings and keybind files use.
#pragma once

#include "runtime/core/string_type.h"

#include <QLineEdit>
#include <QRect>
#include <QVector>
#include <cstdint>

namespace CppProject {

// Text typed since the app step last took it.
extern StringType typed_text;
// The code of the last key that went down (the keybind editor reads it).
extern int64_t last_key_code;
extern bool ime_enabled;
extern QRect ime_caret_rect;  // interface units
extern QString ime_preedit;

// The Windows virtual-key number of a Qt key event: the special keys of the
// table, the keypad (with the keypad modifier), letters and digits, then the
// keys of the main block by their position (X11 keycode); 0 when the key has
// no number (it then changes no state).
int64_t WindowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t nativeScanCode);
// The left/right code (160 to 165) of a modifier key by its X11 keysym; 0
// for other keys.
int64_t SideKeyCode(uint32_t nativeVirtualKey);

class KeyChecker : public QLineEdit {
  public:
    explicit KeyChecker(QWidget* parent);
    ~KeyChecker() override;

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  private:
    bool cursorGuard = false;
    bool clearing = false;
    QString previousText;
    void KeepCursorAtEnd();
    void TextChanged(const QString& text);
};

extern QVector<KeyChecker*> key_checkers;
KeyChecker* FocusedKeyChecker();
void ImeSetState(bool enabled, const QRect& caret);

void textbox_ime_set(bool enabled, int64_t x, int64_t y, int64_t width, int64_t height);
StringType textbox_ime_preedit();

}  // namespace CppProject
