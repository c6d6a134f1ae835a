// The scrollbar: when it is needed, the thumb's size, the wheel step, paging
// on the track, the thumb drag and its end, and the clamped whole value.
#include "scripts/ui/scrollbar/scrollbar.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"

#include <gtest/gtest.h>

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_scrollbar_event_create;

namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class ScrollbarFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        ObjectEvents::Bind(QStringLiteral("scrollbar_event_create"), zb_script_callable_scrollbar_event_create);
        a = new app();
        a->content_mouse_on = VarType(int64_t(1));
        a->interface_busy = VarType("");
        a->window_focus = VarType("");
        a->window_scroll_focus_prev = StringType();
        sb = new obj_scrollbar();
        Mouse(500, 500);
    }
    void TearDown() override {
        InputState::ClearAll();
        InputState::EndFrame();
        Object::Destroy(sb);
        Object::Destroy(a);
        Object::FreeDestroyed();
    }
    void Mouse(double x, double y) {
        a->mouse_x = VarType(x);
        a->mouse_y = VarType(y);
    }
    // A vertical bar at (0, 0), 200 high, over `content` units.
    void Draw(double content, double size = 200) {
        scrollbar_draw(VarType(sb->id), 0, 0, 0, size, content);
        a->mouse_left_pressed = 0;
        a->mouse_wheel = 0;
        a->mouse_move_y = 0;
    }
    VarType Name() const { return VarType(string(VarType(sb->id))); }

    app* a = nullptr;
    obj_scrollbar* sb = nullptr;
    // The click consumed at the end of a drag.
    int clears = 0;
    Script mouseClear{QStringLiteral("app_mouse_clear"), 1580,
                      ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(); }, "app_mouse_clear"}};
};

TEST_F(ScrollbarFrame, TheThumbKeepsItsLimits) {
    struct Case {
        double track, content, value, offset, length;
    };
    const Case cases[] = {
        {194, 394, 0, 0, 95},            // about half the content in view
        {194, 100000, 0, 0, 16},         // never shorter than 16
        {194, 100000, 99806, 178, 16},   // the end: the offset stops at the track's end
        {10, 1000, 500, 0, 10},          // a track shorter than 16: the whole track
        {194, 394, 200, 98, 95},
    };
    for (const Case& c : cases) {
        const ScrollbarThumb t = scrollbar_thumb(c.track, c.content, c.value);
        EXPECT_EQ(t.length, c.length) << c.track << " " << c.content;
        EXPECT_EQ(t.offset, c.offset) << c.track << " " << c.content << " " << c.value;
        EXPECT_LE(t.offset + t.length, c.track);
    }
}

TEST_F(ScrollbarFrame, NeedAndShortViews) {
    sb->value = sb->value_goal = VarType(50.0);
    Draw(150);  // the content fits
    EXPECT_FALSE(sb->shown);
    EXPECT_EQ(sb->value.ToReal(), 0);
    // A view of 5 or 6 units leaves no track: nothing happens, the position stays.
    for (double size : {5.0, 6.0}) {
        sb->value = sb->value_goal = VarType(30.0);
        Draw(1000, size);
        EXPECT_TRUE(sb->shown);
        EXPECT_EQ(sb->value.ToReal(), 30) << size;
    }
}

TEST_F(ScrollbarFrame, TheValueIsAWholeNumberInRange) {
    for (double v : {-5.0, 12.5, 123.4, 1e9}) {
        sb->value = sb->value_goal = VarType(v);
        Draw(1000);
        const double value = sb->value.ToReal();
        EXPECT_EQ(value, std::round(value)) << v;
        EXPECT_GE(value, 0) << v;
        EXPECT_LE(value, 800) << v;
        EXPECT_EQ(sb->value_goal.ToReal(), value) << v;
    }
    EXPECT_TRUE(sb->at_end || sb->value.ToReal() == 800);
}

TEST_F(ScrollbarFrame, TheWheelScrollsTheClaimedBarUnlessCtrlIsHeld) {
    struct Case {
        double snap;
        bool ctrl;
        double moved;
    };
    const Case cases[] = {{0, false, 120}, {10, false, 40}, {0, true, 0}};
    for (const Case& c : cases) {
        sb->snap = c.snap;
        sb->value = sb->value_goal = VarType(int64_t(0));
        InputState::SetKeyState(InputState::KeyState(17), c.ctrl);
        a->window_scroll_focus_prev = string(VarType(sb->id));
        a->mouse_wheel = 1;
        Draw(1000);
        EXPECT_EQ(sb->value_goal.ToReal(), c.moved) << c.snap << " " << c.ctrl;
    }
    InputState::SetKeyState(InputState::KeyState(17), false);
    a->window_scroll_focus_prev = StringType::FromCStr("another");
    a->mouse_wheel = 1;
    sb->value_goal = VarType(int64_t(0));
    Draw(1000);
    EXPECT_EQ(sb->value_goal.ToReal(), 0) << "a bar that is not claimed ignores the wheel";
}

TEST_F(ScrollbarFrame, HoldingTheTrackPagesAfterThePressThenRepeats) {
    Draw(1000);
    Mouse(6, 180);  // on the track below the thumb
    a->mouse_left = true;
    a->mouse_left_pressed = 1;
    Draw(1000);
    EXPECT_EQ(sb->value_goal.ToReal(), 0) << "not in the frame of the press";
    std::vector<int> pagedAt;
    for (int step = 1; step <= 14; ++step) {
        const double before = sb->value_goal.ToReal();
        Draw(1000);
        if (sb->value_goal.ToReal() != before) pagedAt.push_back(step);
    }
    EXPECT_EQ(pagedAt, (std::vector<int>{1, 11, 13})) << "at once, after 10 steps, then every second";
    // A quarter of the 194-unit track each time, the goal rounded every frame: 49, 98, 147.
    EXPECT_EQ(sb->value_goal.ToReal(), 147);
}

TEST_F(ScrollbarFrame, AThumbDragMovesAndEndsSnapped) {
    sb->snap = 10;
    Draw(1000);
    Mouse(6, 10);  // on the thumb
    a->mouse_left = true;
    a->mouse_left_pressed = 1;
    Draw(1000);
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "scrollbar");
    a->mouse_move_y = 20;
    a->mouse_move_y = 20;
    scrollbar_draw(VarType(sb->id), 0, 0, 0, 200, 1000);
    EXPECT_EQ(sb->value.ToReal(), std::round(20 * 994.0 / 194));
    EXPECT_EQ(sb->value_goal, sb->value);
    a->mouse_left = false;
    Draw(1000);
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "");
    EXPECT_EQ(sb->value.ToReal(), 100) << "snapped to 10";
}

TEST_F(ScrollbarFrame, ADragEndsEvenWhenTheContentStopsNeedingTheBar) {
    Draw(1000);
    Mouse(6, 10);
    a->mouse_left = true;
    a->mouse_left_pressed = 1;
    Draw(1000);
    ASSERT_EQ(a->interface_busy.ToStr().ToQString(), "scrollbar");
    a->mouse_left = false;
    Draw(100);  // the content shrank below the view
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "");
}

}  // namespace
}  // namespace CppProject
