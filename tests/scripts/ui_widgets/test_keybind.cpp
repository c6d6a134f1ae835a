// The keybind field's recording: the held modifiers and the next other key
// make the combination; a click ends it, storing modifiers alone or, with
// nothing pressed, leaving the keybind as it was. The settings it saves go
// to a throwaway folder.
#include "tests/scripts/ui_widgets/widgets_fixture.h"

#include "runtime/app/key_input.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/input_state.h"
#include "scripts/app/settings/settings.h"
#include "scripts/ui/keybind/keybind_field.h"

#include <QDir>

namespace CppProject {
namespace {

class KeybindField : public Testing::WidgetFixture {
  protected:
    void SetUp() override {
        Testing::WidgetFixture::SetUp();
        ASSERT_TRUE(data.isValid());
        savedFolder = ProgramFolder();
        SetProgramFolder(data.path());
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("Data")));
        InputState::ClearAll();
        ObjectEvents::Bind(QStringLiteral("keybind_event_create"), ScriptCallable{&Testing::NoEvent, nullptr});
        k = new obj_keybind();
        k->name = VarType("render");
        k->keybind = VarType(keybind_new(VarType(int64_t(82)), VarType(true), VarType(false), VarType(false)));
        k->conflict = 0;
        savedKeybinds = keybinds;
        ArrType list;
        list.Push(VarType(k->id));
        keybinds = VarType(list);
        a->window_width = 256;
        a->window_height = 128;
        a->layout_row_height = 28;
        a->interface_busy = VarType("settingskeyrender");  // the edit button was pressed
        keybind_edit = VarType(keybind_new(VarType(int64_t(-4)), VarType(false), VarType(false), VarType(false)));
    }
    void TearDown() override {
        InputState::ClearAll();
        keybinds = savedKeybinds;
        Object::Destroy(k);
        SetProgramFolder(savedFolder);
        Testing::WidgetFixture::TearDown();
    }
    // One frame: the keys that go down in it, then the row.
    void Frame(std::initializer_list<int64_t> down, bool click = false) {
        for (int64_t key : down) {
            InputState::SetKeyState(InputState::KeyState(key), true);
            last_key_code = key;
        }
        InputState::UpdateAnyKey();
        a->mouse_left_pressed = click ? 1 : 0;
        a->layout_x = VarType(0.0);
        a->layout_y = VarType(0.0);
        draw_keybind(0, 0, 0);
        InputState::EndFrame();
    }
    std::vector<VarType> Keys() {
        std::vector<VarType> keys;
        for (int64_t i = 0; i < 4; ++i) keys.push_back(k->keybind.Arr()->Get(i));
        return keys;
    }
    QTemporaryDir data;
    QString savedFolder;
    VarType savedKeybinds;
    obj_keybind* k = nullptr;
};

TEST_F(KeybindField, ModifiersAndAKey) {
    Frame({162});
    Frame({160});
    EXPECT_EQ(a->interface_busy, VarType("settingskeyrender")) << "modifiers alone do not end it";
    Frame({75});
    EXPECT_EQ(a->interface_busy, VarType(""));
    EXPECT_EQ(Keys(), (std::vector<VarType>{VarType(int64_t(75)), VarType(true), VarType(true), VarType(false)}));
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("Data/settings.zbdata")))) << "saved in the test's folder";
}

TEST_F(KeybindField, AltThenAClick) {
    Frame({164});
    Frame({}, true);
    EXPECT_EQ(a->interface_busy, VarType(""));
    EXPECT_EQ(Keys(), (std::vector<VarType>{VarType(int64_t(-4)), VarType(false), VarType(false), VarType(true)}));
}

TEST_F(KeybindField, ABareClickLeavesItUnchanged) {
    Frame({}, true);
    EXPECT_EQ(a->interface_busy, VarType(""));
    EXPECT_EQ(Keys(), (std::vector<VarType>{VarType(int64_t(82)), VarType(true), VarType(false), VarType(false)}));
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

// A self-test may clear a keybind only in a throwaway data folder: on the
// user's folder the clear button is hidden from the harness and its press
// dropped.
TEST_F(KeybindField, ASelfTestClearsOnlyInAThrowawayFolder) {
    // A folder outside the temporary folder stands for the user's (the build
    // itself may lie in the temporary folder, as a clean clone often does).
    QString userFolder;
    for (const QString& base : {QDir::currentPath(), QDir::homePath(), QStringLiteral("/var/tmp")})
        if (!base.startsWith(QDir::tempPath())) {
            userFolder = base + QStringLiteral("/keybind_guard_data");
            break;
        }
    ASSERT_FALSE(userFolder.isEmpty()) << "no folder outside the temporary folder";
    struct Case {
        QString folder;
        bool cleared;
    } cases[] = {{data.path(), true}, {userFolder, false}};
    for (const Case& c : cases) {
        SetProgramFolder(c.folder);
        a->interface_busy = VarType("");
        a->test_mode = true;
        a->test_record_seen = true;
        ds_list_clear(a->test_buttons_seen);
        k->keybind = VarType(keybind_new(VarType(int64_t(82)), VarType(true), VarType(false), VarType(false)));
        MouseAt(100, 10);  // the buttons show while the row is hovered
        a->test_press_id = VarType("settingskeyrenderclear");
        Frame({});
        EXPECT_EQ(Seen("settingskeyrenderclear"), c.cleared) << c.folder.toStdString();
        EXPECT_EQ(keybind_is_none(k->keybind), c.cleared) << c.folder.toStdString();
        EXPECT_TRUE(Seen("settingskeyrenderedit")) << "other buttons are reported as usual";
    }
    EXPECT_FALSE(QDir(userFolder).exists()) << "nothing was written there";
}

}  // namespace
}  // namespace CppProject
