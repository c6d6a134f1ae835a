// The keybind refresh written against keybind_check gives every default
// keybind the same pressed, active and released flags as the native refresh
// the step runs, over presses, holds, releases, modifiers and camera flight.
#include "tests/scripts/app_step/step_fixture.h"

#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/input_state.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/shortcuts/shortcuts.h"
#include "scripts/app/step/app_step.h"

#include <array>
#include <functional>

namespace CppProject {
namespace {

using InputState::KeyState;
using InputState::SetKeyState;

struct Flags {
    bool pressed, active, released;
    bool operator==(const Flags&) const = default;
};

class KeybindsReference : public Testing::StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        InputState::ClearAll();
        app_startup_keybinds();
        a->interface_busy = VarType(StringType());
    }
    void TearDown() override {
        InputState::ClearAll();
        // The registered keybinds go with the test, as the made objects do.
        for (obj_keybind* k : LiveInstances<obj_keybind>()) Object::Destroy(k);
        keybinds = VarType();
        StepFixture::TearDown();
    }
    std::array<Flags, KeybindCount> Snapshot() const {
        std::array<Flags, KeybindCount> out{};
        for (int i = 0; i < KeybindCount; ++i)
            if (obj_keybind* k = KeybindAt(i)) out[size_t(i)] = {k->pressed, k->active > 0, k->released};
        return out;
    }
    void Restore(const std::array<Flags, KeybindCount>& flags) {
        for (int i = 0; i < KeybindCount; ++i)
            if (obj_keybind* k = KeybindAt(i)) {
                k->pressed = flags[size_t(i)].pressed;
                k->active.AssignBool(flags[size_t(i)].active);
                k->released = flags[size_t(i)].released;
            }
    }
};

// Windows key codes.
constexpr int64_t Shift = 16, Ctrl = 17, Space = 32, D = 68, W = 87, Z = 90;

TEST_F(KeybindsReference, BothRefreshesAgreeOnEveryKeybindFrameByFrame) {
    struct Frame {
        const char* what;
        std::function<void(app&)> input;
    };
    // Each frame's input follows the previous one's, as key events do.
    const Frame frames[] = {
        {"nothing held", [](app&) {}},
        {"W goes down", [](app&) { SetKeyState(KeyState(W), true); }},
        {"W held", [](app&) {}},
        {"W goes up", [](app&) { SetKeyState(KeyState(W), false); }},
        {"Ctrl and Z go down", [](app&) { SetKeyState(KeyState(Ctrl), true), SetKeyState(KeyState(Z), true); }},
        {"Shift joins them", [](app&) { SetKeyState(KeyState(Shift), true); }},
        {"all go up", [](app&) {
             SetKeyState(KeyState(Ctrl), false), SetKeyState(KeyState(Z), false), SetKeyState(KeyState(Shift), false);
         }},
        {"D goes down", [](app&) { SetKeyState(KeyState(D), true); }},
        {"flying the camera, W and Space go down",
         [](app& s) {
             s.interface_busy = VarType("viewcamera");
             SetKeyState(KeyState(W), true), SetKeyState(KeyState(Space), true);
         }},
        {"camera keys held", [](app&) {}},
    };
    bool anyPressed = false, anyReleased = false, cameraCleared = false;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        f.input(*a);
        const auto before = Snapshot();
        app_update_keybinds();
        const auto native = Snapshot();
        Restore(before);
        app_update_keybinds_reference();
        const auto reference = Snapshot();
        for (int i = 0; i < KeybindCount; ++i) {
            EXPECT_EQ(reference[size_t(i)], native[size_t(i)]) << "keybind " << i;
            anyPressed = anyPressed || native[size_t(i)].pressed;
            anyReleased = anyReleased || native[size_t(i)].released;
        }
        if (QString(f.what).startsWith("flying"))
            cameraCleared = !native[5].active && !native[52].active;  // undo and drawing mode stay quiet
        InputState::EndFrame();
    }
    // The frames exercised every flag, so agreement means something.
    EXPECT_TRUE(anyPressed);
    EXPECT_TRUE(anyReleased);
    EXPECT_TRUE(cameraCleared);
}

}  // namespace
}  // namespace CppProject
