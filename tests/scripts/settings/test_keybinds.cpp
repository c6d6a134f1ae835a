// Keybinds: the default table, the check against the keyboard with its
// modifier rules, the conflict marks, the changes that save the settings,
// and the text a combination shows as.
#include "tests/scripts/settings/settings_fixture.h"

#include "runtime/builtins/input_state.h"
#include "runtime/builtins/interface_text.h"

#include <set>

namespace CppProject {
namespace {

using Testing::Combination;
using Testing::SettingsTest;
using Testing::TextOf;

class Keybinds : public SettingsTest {
  protected:
    void TearDown() override {
        InputState::ClearAll();
        SettingsTest::TearDown();
    }
    static void Hold(std::initializer_list<int64_t> keys) {
        InputState::ClearAll();
        for (int64_t key : keys) InputState::SetKeyState(InputState::KeyState(key), true);
        InputState::UpdateAnyKey();
    }
    bool Held(const char* name) { return keybind_check(Keybind(name).id, VarType("keyboard_check")); }
    bool Pressed(const char* name) { return keybind_check(Keybind(name).id, VarType("keyboard_check_pressed")); }
};

constexpr int64_t Ctrl = 17, Shift = 16, Alt = 18;

TEST_F(Keybinds, TheDefaultTableFillsEverySlotWithoutConflicts) {
    std::set<QString> names;
    for (int64_t slot = 0; slot < KeybindSlots; ++slot) {
        obj_keybind* k = KeybindAt(slot);
        ASSERT_NE(k, nullptr) << slot;
        EXPECT_EQ(k->keybind_index, slot);
        EXPECT_EQ(k->conflict, 0) << k->name.ToStr().ToQString().toStdString();
        names.insert(k->name.ToStr().ToQString());
    }
    EXPECT_EQ(names.size(), size_t(KeybindSlots));
    EXPECT_EQ(Keybind("projectnew").keybind, Combination(78, true, false, false));
    EXPECT_EQ(Keybind("meshselectvert").keybind, Combination('1', false, false, false));
    EXPECT_EQ(Keybind("meshtoggle").keybind, Combination(9, false, false, false)) << "Tab, not the digit 9";
    EXPECT_EQ(Keybind("camslow").keybind, Combination(-4, false, true, false));
    EXPECT_TRUE(Keybind("camslow").loose_modifiers);
    EXPECT_EQ(Keybind("keyframesstretch").context, StringType::FromQString("timeline"));
    EXPECT_TRUE(keybind_is_none(Keybind("holdnearest").keybind));
}

TEST_F(Keybinds, NewValuesAndTheNoneTest) {
    EXPECT_EQ(VarType(keybind_new(VarType("N"), VarType(true), VarType(false), VarType(false))),
              Combination(78, true, false, false));
    EXPECT_EQ(VarType(keybind_new(VarType(int64_t(46)), VarType(), VarType(), VarType())),
              Combination(46, false, false, false));
    EXPECT_TRUE(keybind_is_none(Combination(-1, true, false, false)));
    EXPECT_FALSE(keybind_is_none(VarType(int64_t(-1)))) << "a plain number is no combination";
    EXPECT_FALSE(keybind_is_none(Combination(-4, false, true, false)));
}

TEST_F(Keybinds, ModifiersMustMatchExceptTheOnesACameraKeybindDoesNotNeed) {
    Hold({Ctrl, Shift, 'S'});
    EXPECT_TRUE(Held("projectsaveas"));
    EXPECT_FALSE(Held("projectsave")) << "Shift is held but not part of Ctrl+S";
    Hold({Ctrl, 'S'});
    EXPECT_TRUE(Held("projectsave"));
    EXPECT_FALSE(Held("projectsaveas"));

    Hold({Shift, 'W'});
    EXPECT_TRUE(Held("camforward")) << "a camera keybind ignores modifiers it does not need";
    EXPECT_FALSE(Held("toolselect"));
    Hold({Shift, Ctrl, Alt});
    EXPECT_TRUE(Held("camslow")) << "no key: Shift alone makes it, whatever else is held";
    EXPECT_TRUE(Pressed("camslow")) << "the key part of a keybind without a key is always true";
    Hold({Ctrl});
    EXPECT_FALSE(Held("camslow"));
    EXPECT_FALSE(Held("holdnearest")) << "a none keybind is never held";
}

TEST_F(Keybinds, ConflictsAreMarkedWithinOneContextAndCameraGroup) {
    keybind_set(Keybind("toolmove").keybind_index, Combination(78, true, false, false));
    EXPECT_EQ(Keybind("toolmove").conflict, 1);
    EXPECT_EQ(Keybind("projectnew").conflict, 1);
    EXPECT_TRUE(SettingsFile().contains("\"toolmove\": [ 78, 1, 0, 0 ]")) << "a change is saved at once";

    keybind_set(Keybind("meshmove").keybind_index, Combination(79, true, false, false));
    EXPECT_EQ(Keybind("meshmove").conflict, 0) << "Ctrl+O of the mesh editor is not the global Ctrl+O";
    EXPECT_EQ(Keybind("projectopen").conflict, 0);

    action_keybind_clear(Keybind("toolmove").keybind_index);
    action_keybind_clear(Keybind("projectnew").keybind_index);
    EXPECT_TRUE(keybind_is_none(Keybind("toolmove").keybind));
    EXPECT_EQ(Keybind("toolmove").conflict, 0) << "two cleared keybinds never conflict";
    EXPECT_EQ(Keybind("projectnew").conflict, 0);

    keybind_restore(Keybind("projectnew").keybind_index, VarType(false));
    EXPECT_EQ(Keybind("projectnew").keybind, Combination(78, true, false, false));
    keybinds_reset_default();
    for (int64_t slot = 0; slot < KeybindSlots; ++slot) {
        EXPECT_EQ(KeybindAt(slot)->keybind, KeybindAt(slot)->keybind_default);
        EXPECT_EQ(KeybindAt(slot)->conflict, 0);
    }
    EXPECT_TRUE(SettingsFile().contains("\"toolmove\": [ 71, 0, 0, 0 ]"));
}

TEST_F(Keybinds, RestoringTheControlsAsksFirst) {
    static VarType answer;
    Replace("question", [](int64_t, int64_t, const VarArgs&) { return answer; });
    keybind_set(Keybind("undo").keybind_index, Combination(85, true, false, false));
    state->setting_move_speed = 7;
    state->setting_view_nav_orbit = 3;

    answer = VarType(int64_t(0));
    action_restore_controls();
    EXPECT_EQ(Keybind("undo").keybind, Combination(85, true, false, false));
    EXPECT_EQ(state->setting_move_speed, 7);

    answer = VarType(int64_t(1));
    action_restore_controls();
    EXPECT_EQ(Keybind("undo").keybind, Keybind("undo").keybind_default);
    EXPECT_EQ(state->setting_move_speed, 1);
    EXPECT_EQ(state->setting_slow_modifier, 0.25);
    EXPECT_EQ(state->setting_view_nav_orbit, 10) << "the navigation settings are reset too";
}

// The key names: without a language file every text shows as its marker.
TEST_F(Keybinds, ACombinationShowsItsModifiersBeforeTheKey) {
    const QString shift = TextOf("keyshift"), control = TextOf("keycontrol"), alt = TextOf("keyalt");
    const QString numpad = TextOf("keynumpadkey");
    struct Case {
        VarType value;
        QString expected;
    };
    const Case cases[] = {
        {Combination(-1, false, false, false), ""},
        {Combination(-1, true, false, false), control},
        {Combination(-4, false, true, false), shift},
        {Combination(83, true, true, false), shift + " + " + control + " + S"},
        {Combination(65, false, true, true), shift + " + " + alt + " + A"},
        {Combination(107, true, false, false), control + " + " + QString(numpad).replace("%1", "+")},
        {Combination(109, false, false, false), QString(numpad).replace("%1", "-")},
        {Combination(97, false, false, false), QString(numpad).replace("%1", "1")},
        {Combination(189, false, false, false), "-"},
        {Combination(220, false, false, false), "\\"},
        {Combination(115, false, false, false), "F4"},
        {Combination(108, false, false, false), "l"},
        {Combination(46, false, false, false), TextOf("keydelete")},
    };
    for (const Case& c : cases) EXPECT_EQ(text_control_name(c.value).ToQString(), c.expected) << c.expected.toStdString();
}

}  // namespace
}  // namespace CppProject
