// The texture picker: the grid a sheet gives (clamped cells, at least one
// column), clicks on static and animated slots, the selection of an animated
// slot by its own index, and the view rounded to whole rows.
#include "tests/scripts/ui_widgets/widgets_fixture.h"

#include "scripts/ui/texture_picker/texture_picker.h"

namespace CppProject {
namespace {

using Testing::ActionCalls;

TEST(TexturePickerGrid, CellsAndColumns) {
    struct Case {
        double sheetW, sheetH, cols, rows, width;
        bool shown;
        double cw, ch, columns;
    } cases[] = {
        {1024, 512, 64, 32, 200, false, 16, 16, 11},
        {1024, 512, 64, 32, 200, true, 16, 16, 10},
        {512, 256, 2, 1, 200, false, 64, 64, 3},   // large slots are shown at 64
        {-1, -1, 64, 32, 200, false, 16, 16, 11},  // a missing sheet
        {1024, 512, 64, 32, 10, true, 16, 16, 1},  // narrower than a cell: still one column
    };
    for (const Case& c : cases) {
        const TexturePickerGrid g = texture_picker_grid(c.sheetW, c.sheetH, c.cols, c.rows, c.width, c.shown);
        EXPECT_EQ(g.cellWidth, c.cw) << c.width;
        EXPECT_EQ(g.cellHeight, c.ch) << c.width;
        EXPECT_EQ(g.columns, c.columns) << c.width << (c.shown ? " with the scrollbar" : "");
    }
}

class TexturePicker : public Testing::WidgetFixture {
  protected:
    void SetUp() override {
        Testing::WidgetFixture::SetUp();
        sheet = MakeSprite(64, 32, Qt::white);  // 4 x 2 slots of 16
        animatedSheet = MakeSprite(64, 16, Qt::white);
        ObjectEvents::Bind(QStringLiteral("scrollbar_event_create"), ScriptCallable{&Testing::NoEvent, nullptr});
        sb = new obj_scrollbar();
        sb->value = VarType(int64_t(0));
        sb->shown = false;
    }
    void TearDown() override {
        Object::Destroy(sb);
        Testing::WidgetFixture::TearDown();
    }
    // Eight static slots and four animated ones in a box 100 wide (five
    // columns of 18).
    void Draw(double value, double height = 100, const char* name = "") {
        ArrType frames;
        frames.Push(VarType(animatedSheet));
        VarType args[] = {VarType(value),       VarType(sheet),         VarType(0.0),         VarType(0.0),
                          VarType(100.0),       VarType(height),        VarType(int64_t(8)),  VarType(int64_t(4)),
                          VarType(int64_t(2)),  VarType(sb->id),        Testing::Action(),    VarType(frames),
                          VarType(int64_t(4)),  VarType(int64_t(4)),    VarType(int64_t(1)),  VarType(int64_t(-4)),
                          VarType(name)};
        try {
            draw_texture_picker(ScriptScope(a, -4), VarArgs(args, args + 17));
        } catch (const QString& e) {
            ADD_FAILURE() << e.toStdString();
        }
    }
    int64_t sheet = -1, animatedSheet = -1;
    obj_scrollbar* sb = nullptr;
    Script frame{QStringLiteral("block_texture_get_frame"), Asset::IndexByName(QStringLiteral("block_texture_get_frame")),
                 ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(int64_t(5)); },
                                "block_texture_get_frame"}};  // beyond the one frame given: wrapped
    // The renderer's texture binding is not part of these tests: the slots
    // draw as plain quads.
    Script bind{QStringLiteral("render_set_texture"), Asset::IndexByName(QStringLiteral("render_set_texture")),
                ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(); }, "render_set_texture"}};
};

TEST_F(TexturePicker, ClicksCallTheScriptWithTheIndex) {
    struct Case {
        double mx, my, index;
    } cases[] = {{5, 5, 0}, {41, 5, 2}, {5 + 18 * 3, 23, 8}, {5 + 18 * 4, 23, 9}};
    for (const Case& c : cases) {
        ActionCalls().clear();
        MouseAt(c.mx, c.my);
        a->mouse_left_pressed = 1;
        Draw(-1);
        ASSERT_EQ(ActionCalls().size(), 1u) << c.mx << "," << c.my;
        EXPECT_EQ(ActionCalls()[0].at(0).ToReal(), c.index);
        EXPECT_EQ(a->window_focus.ToStr().ToQString(), QString::number(sb->id));
    }
    EXPECT_EQ(sb->snap, 18) << "the wheel scrolls by rows";
}

TEST_F(TexturePicker, AnAnimatedSlotIsSelectedByItsOwnIndex) {
    Draw(9);  // the second animated slot: row 1, column 4
    FinishDrawing();
    EXPECT_TRUE(Lit(18 * 4, 18 + 8, 'r')) << "the accent frame round slot 9";
    EXPECT_FALSE(Lit(18, 8, 'r')) << "not round static slot 1 (9 modulo the sheet)";
}

TEST_F(TexturePicker, TheSelfTestPressTakesTheNextSlot) {
    a->test_press_id = VarType("picker");
    for (const auto& [value, next] : {std::pair{-1.0, 0.0}, std::pair{11.0, 0.0}, std::pair{3.0, 4.0}}) {
        ActionCalls().clear();
        a->test_press_id = VarType("picker");
        Draw(value, 100, "picker");
        ASSERT_EQ(ActionCalls().size(), 1u) << value;
        EXPECT_EQ(ActionCalls()[0].at(0).ToReal(), next) << value;
    }
    ActionCalls().clear();
    a->test_press_id = VarType("picker");
    Draw(3, 100, "");
    EXPECT_TRUE(ActionCalls().empty()) << "without a name there is no hook";
}

}  // namespace
}  // namespace CppProject
