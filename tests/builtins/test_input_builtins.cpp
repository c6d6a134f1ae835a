// Keyboard and mouse built-ins over the input state: held, pressed and
// released through a frame, the two pseudo keys, clearing, and the mouse of
// the window whose frame runs.
#include "runtime/builtins/input_state.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

// Every test starts from a quiet keyboard at the start of a frame.
class InputBuiltins : public ::testing::Test {
  protected:
    void SetUp() override {
        InputState::ClearAll();
        InputState::UpdateAnyKey();
        InputState::EndFrame();
    }
    void TearDown() override { InputState::SetCurrentMouse(nullptr); }
    static void Key(int64_t code, bool down) {
        InputState::SetKeyState(InputState::KeyState(code), down);
        InputState::UpdateAnyKey();
    }
};

TEST_F(InputBuiltins, UnknownKeyIsNotHeld) {
    EXPECT_FALSE(keyboard_check(4242));
    EXPECT_FALSE(keyboard_check_pressed(4242));
    EXPECT_FALSE(keyboard_check_released(4242));
    EXPECT_TRUE(keyboard_check(InputState::NoKey));
}

TEST_F(InputBuiltins, KeyThroughFrames) {
    Key(65, true);
    EXPECT_TRUE(keyboard_check(65));
    EXPECT_TRUE(keyboard_check_direct(65));
    EXPECT_TRUE(keyboard_check_pressed(65));
    EXPECT_TRUE(keyboard_check(InputState::AnyKey));
    EXPECT_TRUE(keyboard_check_pressed(InputState::AnyKey));
    EXPECT_FALSE(keyboard_check(InputState::NoKey));
    EXPECT_FALSE(keyboard_check_pressed(InputState::NoKey));

    InputState::EndFrame();
    EXPECT_TRUE(keyboard_check(65));
    EXPECT_FALSE(keyboard_check_pressed(65));
    EXPECT_FALSE(keyboard_check_pressed(InputState::AnyKey));
    Key(65, true);  // a repeat of a held key is no new press
    EXPECT_FALSE(keyboard_check_pressed(65));

    Key(65, false);
    EXPECT_FALSE(keyboard_check(65));
    EXPECT_TRUE(keyboard_check_released(65));
    EXPECT_TRUE(keyboard_check_released(InputState::AnyKey));
    EXPECT_TRUE(keyboard_check(InputState::NoKey));
    InputState::EndFrame();
    EXPECT_FALSE(keyboard_check_released(65));
    EXPECT_TRUE(keyboard_check_pressed(InputState::NoKey));
    EXPECT_TRUE(keyboard_check_released(InputState::NoKey));
}

TEST_F(InputBuiltins, PressAndReleaseWithinOneFrame) {
    Key(66, true);
    Key(66, false);
    EXPECT_TRUE(keyboard_check_pressed(66));
    EXPECT_TRUE(keyboard_check_released(66));
    EXPECT_FALSE(keyboard_check(66));
    EXPECT_TRUE(keyboard_check_pressed(InputState::AnyKey));
    EXPECT_FALSE(keyboard_check_pressed(InputState::NoKey));
}

TEST_F(InputBuiltins, AnyKeyStaysHeldWhileAnotherKeyIs) {
    Key(16, true);
    Key(17, true);
    Key(16, false);
    EXPECT_TRUE(keyboard_check(InputState::AnyKey));
    Key(17, false);
    EXPECT_FALSE(keyboard_check(InputState::AnyKey));
    EXPECT_TRUE(keyboard_check(InputState::NoKey));
}

TEST_F(InputBuiltins, KeyboardClearForgetsOneKey) {
    Key(67, true);
    Key(68, true);
    keyboard_clear(67);
    EXPECT_FALSE(keyboard_check(67));
    EXPECT_FALSE(keyboard_check_pressed(67));
    EXPECT_TRUE(keyboard_check(68));
}

TEST_F(InputBuiltins, MouseOfTheCurrentWindow) {
    MouseState other;
    other.held[1] = 1;
    other.wheel = -1;
    EXPECT_FALSE(mouse_check_button(1));
    EXPECT_FALSE(mouse_wheel_up());
    EXPECT_FALSE(mouse_wheel_down());
    InputState::SetCurrentMouse(&other);
    EXPECT_TRUE(mouse_check_button(1));
    EXPECT_FALSE(mouse_check_button(2));
    EXPECT_TRUE(mouse_wheel_down());
    EXPECT_FALSE(mouse_clear(1));
    EXPECT_FALSE(mouse_check_button(1));
    other.wheel = 1;
    EXPECT_TRUE(mouse_wheel_up());
    other.held[3] = 1;
    InputState::ClearAll();
    EXPECT_FALSE(mouse_check_button(3));
}

}  // namespace
}  // namespace CppProject
