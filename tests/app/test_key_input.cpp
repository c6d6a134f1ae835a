// Keyboard state from key events: generic and sided modifier codes, the
// pseudo keys, stale modifiers on a mouse press, and the key table.
#include "runtime/app/app_handler.h"
#include "runtime/app/key_input.h"

#include <gtest/gtest.h>

using namespace CppProject;

namespace {
constexpr uint32_t ShiftL = 0xffe1, ShiftR = 0xffe2;

class KeyInput : public ::testing::Test {
  protected:
    AppHandler handler{AppHandler::Bare{}};
    void SetUp() override {
        handler.ReleaseAllKeys();
        handler.UpdateAnyKey();
        EndFrame();
    }
    void EndFrame() {
        InputState::EndFrame();
        for (KeyRecord& r : handler.sidedKeyStates) r.pressed = r.released = 0;
    }
    void Key(int qtKey, uint32_t keysym, bool down, Qt::KeyboardModifiers mods = {}, uint32_t scan = 0) {
        handler.KeyEvent(qtKey, int(mods), scan, down);
        handler.SetSideKey(keysym, down);
    }
};
}  // namespace

TEST_F(KeyInput, RightShiftWhileLeftShiftIsHeldNewlyPressesOnlyTheRightSide) {
    Key(Qt::Key_Shift, ShiftL, true);
    EndFrame();
    Key(Qt::Key_Shift, ShiftR, true);
    for (int64_t code : {16, 160, 161}) {
        EXPECT_TRUE(handler.KeyState(code).held) << code;
        EXPECT_FALSE(handler.KeyState(code).pressed) << code;
    }
    EXPECT_TRUE(handler.SidedKeyState(SideKey::RightShift).pressed);
    EXPECT_FALSE(handler.SidedKeyState(SideKey::LeftShift).pressed);
    EXPECT_TRUE(handler.KeyState(InputState::AnyKey).pressed);
    EXPECT_EQ(last_key_code, 161);

    // Letting either key go releases the generic code and both sides.
    Key(Qt::Key_Shift, ShiftL, false);
    for (int64_t code : {16, 160, 161}) EXPECT_FALSE(handler.KeyState(code).held) << code;
    EXPECT_TRUE(handler.SidedKeyState(SideKey::RightShift).held);
}

TEST_F(KeyInput, PseudoKeysFollowThePressAndReleaseOfAFrame) {
    EXPECT_TRUE(handler.KeyState(InputState::NoKey).held);
    Key(Qt::Key_A, 'a', true);
    Key(Qt::Key_A, 'a', false);
    const KeyRecord a = handler.KeyState(65);
    EXPECT_EQ(a.held, 0);
    EXPECT_EQ(a.pressed, 1);
    EXPECT_EQ(a.released, 1);
    EXPECT_FALSE(handler.KeyState(InputState::NoKey).pressed);
    EXPECT_TRUE(handler.KeyState(InputState::AnyKey).released);
    EndFrame();
    EXPECT_TRUE(handler.KeyState(InputState::NoKey).pressed);
    EXPECT_FALSE(handler.KeyState(65).pressed);
}

TEST_F(KeyInput, AMousePressLetsGoOfModifiersWhoseReleaseWasMissed) {
    Key(Qt::Key_Control, 0xffe3, true);
    Key(Qt::Key_Shift, ShiftL, true);
    handler.SyncModifiers(int(Qt::ShiftModifier));
    for (int64_t code : {17, 162, 163}) EXPECT_FALSE(handler.KeyState(code).held) << code;
    EXPECT_FALSE(handler.SidedKeyState(SideKey::LeftControl).held);
    EXPECT_TRUE(handler.KeyState(16).held);
    EXPECT_TRUE(handler.KeyState(InputState::AnyKey).held);
}

TEST(KeyTable, QtKeysGiveWindowsVirtualKeyNumbers) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        uint32_t scan;
        int64_t code;
    };
    const Case cases[] = {
        {Qt::Key_A, {}, 38, 65},
        {Qt::Key_7, {}, 16, 55},
        {Qt::Key_7, Qt::KeypadModifier, 79, 103},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 63, 106},
        {Qt::Key_Enter, Qt::KeypadModifier, 104, 13},
        {Qt::Key_Home, Qt::KeypadModifier, 79, 36},
        {Qt::Key_F1, {}, 67, 112},
        {Qt::Key_F13, {}, 191, 124},
        {Qt::Key_Exclam, Qt::ShiftModifier, 10, 49},      // shifted 1 keeps the key's number
        {Qt::Key_Semicolon, {}, 0, 186},
        {Qt::Key_Odiaeresis, {}, 47, 186},                 // a national letter on that position
        {Qt::Key_Escape, {}, 9, 27},
        {Qt::Key_Backtab, Qt::ShiftModifier, 23, 9},
        {Qt::Key_MediaPlay, {}, 172, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsKeyCode(c.key, c.mods, c.scan), c.code) << "Qt key " << std::hex << c.key;
}
