// The render curve editor's layout, adding and dragging points as one edit,
// removal by dragging out, and the bezier ease graph's handle drags, knob
// colours and press rule.
#include "tests/scripts/ui_value_inputs/value_inputs_fixture.h"

#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {
namespace {

VarType Numbers(std::initializer_list<double> values) {
    VarType out;
    int64_t k = 0;
    for (double v : values) out[k++] = VarType(v);
    return out;
}

class CurveEditor : public Testing::ValueInputsTest {
  protected:
    void SetUp() override {
        ValueInputsTest::SetUp();
        // Every channel plain; the selected one has points at 0, 0.5, 0.7 and 1.
        for (int64_t k = 0; k < 4; ++k) {
            VarType channel;
            channel[0] = Numbers({0, 1, 1, 0, 1});
            channel[1] = k == 0 ? Numbers({0, 0.5, 0.7, 1}) : Numbers({0, 1});
            channel[2] = k == 0 ? Numbers({0, 0.5, 0.7, 1}) : Numbers({0, 1});
            parsedCurves[k] = channel;
        }
    }
    // The graph of a 100-wide editor at (0, 0) is 110 high.
    void Draw() {
        draw_curve_editor(StringType::FromQString("curves"), 0, 0, 100, VarType(""), Action);
        EndFrame();
    }
    // (text, continue) of every change sent.
    std::vector<std::pair<QString, bool>> Sent() {
        std::vector<std::pair<QString, bool>> out;
        for (const auto& c : Calls("test_action")) out.emplace_back(Q(c.args[0]), c.args[1].ToBool());
        return out;
    }
};

TEST_F(CurveEditor, HeightsFollowTheWidth) {
    const double cases[][2] = {{100, 110}, {400, 200}, {200, 140}, {1000, 200}};
    for (const auto& c : cases) {
        EXPECT_EQ(draw_curve_editor_graph_height(c[0]), c[1]) << c[0];
        EXPECT_EQ(draw_curve_editor_height(c[0]), c[1] + 68) << c[0];
    }
}

TEST_F(CurveEditor, ClickTooCloseToANeighbourAddsNothing) {
    Mouse(51, 10, true, true);
    Draw();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Q(a->interface_busy), "");
}

TEST_F(CurveEditor, AddedPointIsDraggedInTheSameEdit) {
    Mouse(52, 10, true, true);
    Draw();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::make_pair(QString("added"), false));
    EXPECT_EQ(Q(a->interface_busy), "curvescurvepoint");
    EXPECT_EQ(curve_editor_index, 2);
    // The caller's next text has the new point at index 2.
    parsedCurves[0][1] = Numbers({0, 0.5, 0.52, 0.7, 1});
    parsedCurves[0][2] = Numbers({0, 0.5, 0.909, 0.7, 1});
    Mouse(60, 20, true);
    Draw();
    sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], std::make_pair(QString("moved"), true)) << "one undo step with the add";
    const auto set = Calls("render_curves_point_set").back();
    EXPECT_EQ(set.args[2].ToInt(), 2);
    EXPECT_NEAR(set.args[3].ToReal(), 0.6, 1e-12);
    Mouse(60, 20, false);
    Draw();
    EXPECT_EQ(Q(a->interface_busy), "");
}

TEST_F(CurveEditor, InteriorPointDraggedOutIsRemovedOnReleaseAndEndsStay) {
    struct Case {
        double px, py;  // the point pressed
        const char* last;
        int64_t index;
    };
    // Point 1 at (50, 55) is interior; point 0 at (0, 110) is the first.
    const Case cases[] = {{50, 55, "removed", 1}, {0, 110, "", 0}};
    for (const Case& c : cases) {
        ClearCalls();
        Mouse(c.px, c.py, false);
        Draw();
        Mouse(c.px, c.py, true, true);
        Draw();
        EXPECT_EQ(curve_editor_index, c.index);
        Mouse(-25, c.py, true);  // 25 left of the graph
        Draw();
        EXPECT_EQ(curve_editor_remove, c.index == 1);
        Mouse(-25, c.py, false);
        Draw();
        const auto sent = Sent();
        if (c.index == 1) {
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back().first, c.last);
        } else {
            for (const auto& s : sent) EXPECT_NE(s.first, "removed");
        }
        EXPECT_TRUE(Calls("render_curves_point_remove").empty() == (c.index == 0));
    }
}

TEST_F(CurveEditor, DoubleClickOnTheGammaHandleResetsOnlyTheGamma) {
    parsedCurves[0][0] = Numbers({0.1, 0.9, 2, 0.2, 0.8});
    // Gamma 2 puts its handle a quarter of the way from black to white: x 30.
    Mouse(30, 125, true, true);
    a->mouse_left_double_pressed = true;
    Draw();
    const auto put = Calls("render_curves_levels_put");
    ASSERT_EQ(put.size(), 1u);
    const double expected[5] = {0.1, 0.9, 1, 0.2, 0.8};
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(put[0].args[2].Value(k).ToReal(), expected[k]) << k;
    EXPECT_EQ(Sent(), (std::vector<std::pair<QString, bool>>{{"levels", false}}));
    EXPECT_EQ(Q(a->interface_busy), "") << "a double click starts no drag";
}

class BezierGraph : public Testing::ValueInputsTest {
  protected:
    // A 100 x 120 box at (0, 0): the band is 80 high from y 20.
    void Draw(bool symmetric) {
        draw_bezier_graph(0, 0, 100, 120, ease, symmetric);
        EndFrame();
    }
    VarType ease = Numbers({0.25, 0.25, 0.75, 0.75});
};

TEST_F(BezierGraph, SymmetricDragReportsAllFourValues) {
    Mouse(25, 80, false);
    Draw(true);
    Mouse(25, 80, true, true);
    Draw(true);
    EXPECT_EQ(Q(a->interface_busy), "beziereasein");
    EXPECT_TRUE(Calls("action_tl_frame_ease_all").empty()) << "no movement, no report";
    Mouse(30, 92, true);
    Draw(true);
    const auto all = Calls("action_tl_frame_ease_all");
    ASSERT_EQ(all.size(), 1u);
    const double expected[4] = {0.30, 0.10, 0.70, 0.90};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(all[0].args[0].Value(k).ToReal(), expected[k], 1e-12) << k;
    EXPECT_FALSE(all[0].args[1].ToBool());
}

TEST_F(BezierGraph, OneSidedDragsReportTheirOwnHandle) {
    // The ease-out knob at (75, 40) dragged above the band and past the right edge.
    Mouse(75, 40, false);
    Draw(false);
    Mouse(75, 40, true, true);
    Draw(false);
    Mouse(500, 0, true);
    Draw(false);
    const auto out = Calls("action_tl_frame_ease_out");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].args[0].Value(0).ToReal(), 1.0, 1e-12) << "x is clamped to the box";
    EXPECT_NEAR(out[0].args[0].Value(1).ToReal(), 1.25, 1e-12) << "y overshoots";
    EXPECT_TRUE(Calls("action_tl_frame_ease_in").empty());
}

TEST_F(BezierGraph, KnobsAreGrabbedOnlyByAPressInAnAreaThatTakesTheMouse) {
    struct Case {
        bool pressed;
        double contentMouse;
        bool grabbed;
    };
    const Case cases[] = {{true, 1, true}, {false, 1, false}, {true, 0, false}};
    for (const Case& c : cases) {
        a->interface_busy = VarType(StringType());
        a->content_mouse_on = VarType(c.contentMouse);
        Mouse(25, 80, true, c.pressed);
        Draw(false);
        EXPECT_EQ(Q(a->interface_busy) == "beziereasein", c.grabbed) << c.pressed << " " << c.contentMouse;
    }
}

TEST_F(BezierGraph, KnobBeyondTheBoxSitsOnItsEdgeInTheErrorColour) {
    color_error = 0x0000FF;
    color_accent = 0x00FF00;
    color_level_top = 0;
    color_background_bottom = 0;
    struct Case {
        double inY;
        QColor colour;
    };
    // A 60 x 60 box: the band is 40 high from y 10; in_y 1.3 lies 2 above the top.
    const Case cases[] = {{1.3, QColor(255, 0, 0)}, {1.2, QColor(0, 255, 0)}};
    for (const Case& c : cases) {
        Retarget();
        Mouse(900, 900, false);
        draw_bezier_graph(0, 0, 60, 60, Numbers({0.5, c.inY, 0.9, 0.1}), false);
        EXPECT_EQ(Pixel(25, 2), c.colour) << c.inY;
    }
}

}  // namespace
}  // namespace CppProject
