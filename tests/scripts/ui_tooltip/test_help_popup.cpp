// The help popup: kept inside the window, opened above an anchor near the
// bottom, immune to the opening click, closed by a later click outside or
// Escape, and laid out again when the language changes.
#include "scripts/ui/tooltip/tooltip.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }
int layouts = 0;

class HelpPopup : public ::testing::Test {
  protected:
    void SetUp() override {
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        a = new app();
        a->window_width = 800;
        a->window_height = 600;
        a->interface_busy = VarType("");
        a->mouse_x = a->mouse_y = VarType(-50.0);
        layouts = 0;
    }
    void TearDown() override {
        InputState::ClearAll();
        InputState::EndFrame();
        Object::Destroy(a);
        Object::FreeDestroyed();
    }
    // One frame of the popup; the box drawn as [x, y, w, h].
    std::vector<double> Frame() {
        help_popup_draw();
        InputState::EndFrame();
        a->mouse_left_pressed = 0;
        std::vector<double> box;
        for (int i = 0; i < 4; ++i) box.push_back(a->help_popup_box.Get(i).ToReal());
        return box;
    }
    bool Open() const { return !string(a->help_popup_text).ToQString().isEmpty(); }

    app* a = nullptr;
    Script window{QStringLiteral("window_get_current"), 7372,
                  ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(int64_t(1)); }, "window_get_current"}};
    // Ten lines of the given text, whatever its length.
    Script wrap{QStringLiteral("string_wrap_lines"), 6901,
                ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                   ++layouts;
                                   ArrType lines;
                                   for (int i = 0; i < 10; ++i) lines.Push(args[0]);
                                   return VarType(lines);
                               },
                               "string_wrap_lines"}};
    Script shadow{QStringLiteral("draw_dropshadow"), 2040, ScriptCallable{&NoEvent, "draw_dropshadow"}};
};

TEST_F(HelpPopup, TheBoxStaysInsideTheWindow) {
    struct Case {
        double anchorX, anchorY;
        double x, y;
    };
    // Boxes are w + 24 wide and 10 lines + 20 high (lines at least 15).
    help_popup_open(VarType("help"), VarType(400.0), VarType(100.0));
    const std::vector<double> probe = Frame();
    const double w = probe[2], h = probe[3];
    ASSERT_GE(h, 10 * 15 + 20);
    const Case cases[] = {
        {400, 100, 400 - std::floor(w / 2), 100},
        {795, 100, 800 - w - 4, 100},          // right edge: 4 units inside
        {2, 100, 4, 100},                      // left edge
        {400, 590, 400 - std::floor(w / 2), 590 - h - 28},  // bottom: above the anchor
    };
    for (const Case& c : cases) {
        help_popup_open(VarType("help"), VarType(c.anchorX), VarType(c.anchorY));
        const std::vector<double> box = Frame();
        EXPECT_EQ(box[0], c.x) << c.anchorX << "," << c.anchorY;
        EXPECT_EQ(box[1], c.y) << c.anchorX << "," << c.anchorY;
    }
}

TEST_F(HelpPopup, OnlyALaterClickOutsideOrEscapeCloses) {
    help_popup_open(VarType("help"), VarType(400.0), VarType(100.0));
    a->mouse_left_pressed = 1;
    Frame();
    a->mouse_left_pressed = 1;
    Frame();
    EXPECT_TRUE(Open()) << "the first two frames keep it";
    a->mouse_x = VarType(410.0);
    a->mouse_y = VarType(110.0);
    a->mouse_left_pressed = 1;
    Frame();
    EXPECT_TRUE(Open()) << "a click inside does nothing";
    a->mouse_x = a->mouse_y = VarType(-50.0);
    a->mouse_left_pressed = 1;
    Frame();
    EXPECT_FALSE(Open());

    help_popup_open(VarType("help"), VarType(400.0), VarType(100.0));
    Frame();
    Frame();
    InputState::SetKeyState(InputState::KeyState(27), true);
    Frame();
    EXPECT_FALSE(Open());
}

TEST_F(HelpPopup, TheLayoutIsCachedUntilTheLanguageChanges) {
    help_popup_open(VarType("help"), VarType(400.0), VarType(100.0));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(layouts, 1);
    a->setting_language_filename = VarType("deutsch.json");
    Frame();
    EXPECT_EQ(layouts, 2);
}

}  // namespace
}  // namespace CppProject
