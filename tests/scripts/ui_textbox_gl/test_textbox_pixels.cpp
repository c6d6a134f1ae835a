// A focused text box drawn into a surface with a real font: the selection's
// accent band spans the selected text, and the caret is a line of the text
// colour at the caret's place.
#include "tests/graphics/surface_draw_test.h"
#include "tests/builtins/test_draw_support.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/textbox/textbox.h"

namespace CppProject {
namespace {

const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class TextboxPixels : public Testing::SurfaceDrawTest {
  protected:
    TextboxPixels() : SurfaceDrawTest(QSize(128, 32)) {}
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        a = new app();
        textbox_startup();
        a->content_mouse_on = VarType(int64_t(1));
        a->interface_busy = VarType("");
        a->mouse_x = a->mouse_y = VarType(-100.0);
        font = font_add(StringType::FromCStr(dejaVu), 10, false, false, 0, 0);
        ASSERT_GE(font, Asset::FirstId) << "fonts-dejavu-core is missing";
        draw_set_font(font);
        saved = {color_accent, color_text_main, color_accent_text};
        color_accent = 0x0000FF;       // red
        color_text_main = 0x00FF00;    // green
        color_accent_text = 0xFF0000;  // blue
        box = new obj_textbox();
        box->single_line = 1;
        box->text = VarType("abcd");
        a->window_focus = string(VarType(box->id));
    }
    void TearDown() override {
        if (a) {
            color_accent = saved[0];
            color_text_main = saved[1];
            color_accent_text = saved[2];
            InputState::ClearAll();
            InputState::EndFrame();
            Object::Destroy(box);
            ds_list_destroy(a->tab_list);
            Object::Destroy(a);
            Object::FreeDestroyed();
        }
        FinishDrawing();
        if (font > 0) font_delete(font);
        SurfaceDrawTest::TearDown();
    }
    void Draw() {
        Retarget();
        textbox_draw(VarType(box->id), 10, 4, 100, 20, false, false);
        InputState::EndFrame();
    }
    int Count(int x1, int x2, int y, bool (*test)(QColor)) {
        int n = 0;
        for (int x = x1; x < x2; ++x) n += test(Pixel(x, y));
        return n;
    }

    app* a = nullptr;
    obj_textbox* box = nullptr;
    int64_t font = -1;
    std::array<int64_t, 3> saved{};
};

TEST_F(TextboxPixels, TheSelectionBandSpansTheSelectedText) {
    Draw();  // focus: the whole text selected
    const int width = int(string_width(StringType::FromCStr("abcd")));
    ASSERT_GT(width, 10);
    const int row = 4 + 1;  // the band's top row, above the glyphs
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 60; };
    EXPECT_GE(Count(10, 10 + width, row, red), width - 2) << "the band under the text";
    EXPECT_EQ(Count(10 + width + 2, 120, row, red), 0) << "nothing right of the text";
}

TEST_F(TextboxPixels, TheCaretIsDrawnWhereTheCaretIs) {
    Draw();
    InputState::SetKeyState(InputState::KeyState(36), true);  // Home: caret at the start
    Draw();
    InputState::SetKeyState(InputState::KeyState(36), false);
    a->textbox_blink_time = current_time();
    Draw();
    auto green = [](QColor c) { return c.green() > 150 && c.red() < 60; };
    // A one-unit line on the box's left edge (x = 10) covers the pixel on
    // one side of it; glyphs start further right.
    EXPECT_EQ(Count(9, 11, 12, green), 1) << "the caret at the start of the text";
    EXPECT_EQ(Count(9, 11, 5, green), 1) << "it spans the line's height";
    const int end = 10 + int(string_width(StringType::FromCStr("abcd")));
    EXPECT_EQ(Count(end - 1, end + 2, 12, green), 0) << "no caret at the end";
}

}  // namespace
}  // namespace CppProject
