// Wrapping, scrolling, the mouse on the lines (clicks, double clicks, drags
// and their busy states) and what a frame draws.
#include "tests/scripts/ui_textbox/textbox_frame.h"

namespace CppProject::Testing {
namespace {

using TextboxLayout = TextboxFrame;

// Characters are 8 wide: a box 80 wide holds 9 characters (the break pass
// keeps lines narrower than the box).
TEST_F(TextboxLayout, LinesWrapAtSpacesAndCutLongWords) {
    struct Case {
        const char* text;
        double width;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc ddd", 80, {"aaa bbb ", "ccc ddd"}},
        {"abcdefghijklmnop", 80, {"abcdefghi", "jklmnop"}},
        {"ab\ncd efgh ijkl", 80, {"ab", "cd efgh ", "ijkl"}},
        {"aaa bbb ccc ddd", 400, {"aaa bbb ccc ddd"}},
    };
    for (const Case& c : cases) {
        obj_textbox* box = Box(0);
        box->text = VarType(c.text);
        Draw(box, c.width, 160);
        ASSERT_EQ(LineCount(box), int64_t(c.lines.size())) << c.text;
        for (size_t l = 0; l < c.lines.size(); ++l) EXPECT_EQ(Line(box, int64_t(l)), c.lines[l]) << c.text << " " << l;
        EXPECT_EQ(Text(box), c.text) << "wrapping never changes the value";
    }
}

TEST_F(TextboxLayout, ParagraphsWrapEachOnTheirOwn) {
    // Three paragraphs of 20 five-character words: 5 words (25 characters,
    // 200 units: not wider than the box) a line at 200.
    QString text;
    for (int p = 0; p < 3; ++p) {
        for (int w = 0; w < 20; ++w) text += QStringLiteral("word ");
        text += QLatin1Char('\n');
    }
    obj_textbox* box = Box(0);
    box->text = VarType(StringType::FromQString(text));
    Draw(box, 200, 1000);
    EXPECT_EQ(LineCount(box), 3 * 4 + 1);
    for (int64_t l = 0; l < LineCount(box) - 1; ++l) EXPECT_EQ(Line(box, l).size(), 25) << l;
    // Typing into the first paragraph re-wraps it and leaves the others.
    Focus(box);
    box->select_on_focus = 0;
    Draw(box, 200, 1000);
    a->textbox_caret_line = a->textbox_anchor_line = a->textbox_select_start_line = a->textbox_select_end_line =
        VarType(int64_t(0));
    a->textbox_caret_char = a->textbox_anchor_char = a->textbox_select_start_char = a->textbox_select_end_char =
        VarType(int64_t(0));
    for (int i = 0; i < 5; ++i) {
        Type("x");
        Draw(box, 200, 1000);
    }
    EXPECT_EQ(LineCount(box), 3 * 4 + 2);
    EXPECT_EQ(Line(box, 0), "xxxxxword word word word ");
    EXPECT_EQ(Line(box, 5), "word word word word word ") << "the second paragraph";
}

TEST_F(TextboxLayout, WideningRejoinsAndHardBreaksStay) {
    obj_textbox* box = Box(0);
    box->text = VarType("aaa bbb ccc\nddd");
    Draw(box, 40, 160);
    EXPECT_EQ(LineCount(box), 4);
    Draw(box, 400, 160);
    ASSERT_EQ(LineCount(box), 2);
    EXPECT_EQ(Line(box, 0), "aaa bbb ccc");
    EXPECT_EQ(Line(box, 1), "ddd");
}

TEST_F(TextboxLayout, DeletingInACutWordPullsTheRestBack) {
    obj_textbox* box = Box(0);
    box->text = VarType("abcdefghijklmnop");
    box->select_on_focus = 0;
    Focus(box);
    Draw(box, 80, 160);
    // Caret to the start, then Delete twice.
    Key(17, true);
    Key(36, true);
    Draw(box, 80, 160);
    Key(36, false);
    Key(17, false);
    for (int i = 0; i < 2; ++i) {
        Key(46, true);
        Draw(box, 80, 160);
        Key(46, false);
        Draw(box, 80, 160);
    }
    EXPECT_EQ(Text(box), "cdefghijklmnop");
    EXPECT_EQ(Line(box, 0), "cdefghijk");
    EXPECT_EQ(Line(box, 1), "lmnop");
}

TEST_F(TextboxLayout, CopyAcrossAWrapPutsLineBreaksOnlyAtHardBreaks) {
    obj_textbox* box = Box(0);
    box->text = VarType("aaa bbb ccc\nddd");
    Focus(box);
    Draw(box, 80, 160);  // "aaa bbb ", "ccc", "ddd": everything selected on focus
    Command(box, 67);
    EXPECT_EQ(fake.clipboard, "aaa bbb ccc\r\nddd");
}

TEST_F(TextboxLayout, BackspaceAtAContinuationRemovesTheCharacterAcrossTheWrap) {
    obj_textbox* box = Box(0);
    box->text = VarType("aaa bbb ccc");
    box->select_on_focus = 0;
    Focus(box);
    Draw(box, 80, 160);
    // Caret to the start of the continuation line "ccc".
    Key(36, true);
    Draw(box, 80, 160);
    Key(36, false);
    ASSERT_EQ(a->textbox_caret_line.ToInt(), 1);
    Key(8, true);
    Draw(box, 80, 160);
    Key(8, false);
    EXPECT_EQ(Text(box), "aaa bbbccc");
}

TEST_F(TextboxLayout, AOneLineBoxScrollsToKeepTheCaretInView) {
    obj_textbox* box = Box(1);
    box->select_on_focus = 0;
    Focus(box);
    Draw(box, 80);
    Type("abcdefghij");  // 80 units: fits exactly
    Draw(box, 80);
    EXPECT_EQ(box->view_start.ToInt(), 0);
    Type("k");
    Draw(box, 80);
    Draw(box, 80);
    EXPECT_EQ(box->view_start.ToInt(), 1) << "all but the first character shown";
    EXPECT_EQ(box->view_length, 10);
    EXPECT_EQ(fake.texts.at(0).text, "bcdefghijk");
}

TEST_F(TextboxLayout, ARightAlignedShortTextEndsAtTheRightEdge) {
    obj_textbox* box = Box(1);
    box->text = VarType("abc");
    box->suffix = VarType("%");
    textbox_draw(VarType(box->id), 10, 0, 100, 16, false, true);
    ASSERT_EQ(fake.texts.size(), 2u);
    EXPECT_EQ(fake.texts[0].x, 10 + 100 - 32);
    EXPECT_EQ(fake.texts[1].text, "%");
    EXPECT_EQ(fake.texts[1].x, 10 + 100 - 8);
}

TEST_F(TextboxLayout, DoubleClickSelectsTheWordAndAThirdClickIsSingle) {
    obj_textbox* box = Box(1);
    box->text = VarType("(abc)");
    box->select_on_focus = 0;
    Focus(box);
    Draw(box);
    auto click = [&] {
        Press();
        Draw(box);
        Release();
        Draw(box);  // the drag ends: one more frame busy
        EXPECT_FALSE(BusyStateIdle(a->interface_busy));
        Draw(box);
        EXPECT_TRUE(BusyStateIdle(a->interface_busy));
    };
    MouseAt(20, 5);  // between "b" and "c"
    click();
    EXPECT_EQ(a->textbox_caret_char.ToInt(), 3);
    click();
    EXPECT_EQ(a->textbox_select_start_char.ToInt(), 1);
    EXPECT_EQ(a->textbox_select_end_char.ToInt(), 5);
    Command(box, 67);
    EXPECT_EQ(fake.clipboard, "abc)");
    click();
    EXPECT_EQ(a->textbox_select_start_char.ToInt(), 3) << "a plain click";
    EXPECT_EQ(a->textbox_select_end_char.ToInt(), 3);
}

TEST_F(TextboxLayout, DoubleClickAfterASpaceSelectsThePreviousWordAndItsSpace) {
    obj_textbox* box = Box(1);
    box->text = VarType("one two");
    box->select_on_focus = 0;
    Focus(box);
    Draw(box);
    MouseAt(30, 5);  // column 4, just after the space
    for (int i = 0; i < 2; ++i) {
        Press();
        Draw(box);
        Release();
        Draw(box);
        Draw(box);
    }
    Command(box, 67);
    EXPECT_EQ(fake.clipboard, "one ");
}

TEST_F(TextboxLayout, APressOnFocusSelectsAllAndTheDragSelects) {
    obj_textbox* box = Box(1);
    box->text = VarType("abcdef");
    Focus(box);
    MouseAt(12, 5);
    Press();
    Draw(box);
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), QString::number(box->id) + "click");
    EXPECT_EQ(a->textbox_caret_char.ToInt(), 6) << "the caret goes to the end, not under the pointer";
    Release();
    Draw(box);
    EXPECT_TRUE(BusyStateIdle(a->interface_busy));

    // A press at column 1, dragged to column 4: the selection follows.
    MouseAt(6, 5);
    Press();
    Draw(box);
    MouseAt(30, 5);
    Draw(box);
    Draw(box);
    Release();
    Draw(box);
    Command(box, 67);
    EXPECT_EQ(fake.clipboard, "bcd");
}

TEST_F(TextboxLayout, APressOutsideEndsTheFocusUnlessShiftIsHeld) {
    obj_textbox* box = Box(1);
    Focus(box);
    Draw(box);
    MouseAt(500, 500);
    Key(16, true);
    Press();
    Draw(box);
    Key(16, false);
    EXPECT_TRUE(Focused(box));
    Release();
    Draw(box);
    Press();
    Draw(box);
    EXPECT_FALSE(Focused(box));
    EXPECT_EQ(a->textbox_edit.ToInt(), -1);
}

TEST_F(TextboxLayout, TheSelectionIsDrawnOnTheAccentAndTheCaretBlinks) {
    obj_textbox* box = Box(1);
    box->text = VarType("abcd");
    Focus(box);
    Draw(box);
    ASSERT_EQ(fake.rects.size(), 1u) << "everything selected on focus";
    EXPECT_EQ(fake.rects[0].x1, 0);
    EXPECT_EQ(fake.rects[0].x2, 32);
    // Collapse the selection: the caret shows in the first half second
    // after a move, not in the second.
    Key(39, true);
    Draw(box);
    Key(39, false);
    Draw(box);
    EXPECT_EQ(fake.lines.size(), 1u);
    fake.now += 500;
    Draw(box);
    EXPECT_TRUE(fake.lines.empty());
    EXPECT_TRUE(a->textbox_ime_valid) << "the caret rectangle is published";
    EXPECT_EQ(a->textbox_ime_x.ToReal(), 32);
}

TEST_F(TextboxLayout, TheWheelScrollsOnlyAFocusedMultiLineBox) {
    obj_textbox* box = Box(0);
    box->text = VarType("1\n2\n3\n4\n5\n6");
    Draw(box, 200, 32);
    InputState::CurrentMouse().wheel = -1;  // turned down
    Draw(box, 200, 32);
    EXPECT_EQ(box->view_start.ToInt(), 0);
    Focus(box);
    box->select_on_focus = 0;
    Draw(box, 200, 32);  // the caret at the end scrolls to the last lines
    Key(38, true);       // up to line 3: in view
    for (int i = 0; i < 3; ++i) {
        fake.now += 600;
        Draw(box, 200, 32);
    }
    Key(38, false);
    const int64_t before = box->view_start.ToInt();
    InputState::CurrentMouse().wheel = 1;  // turned up
    Draw(box, 200, 32);
    EXPECT_EQ(box->view_start.ToInt(), before - 1);
}

}  // namespace
}  // namespace CppProject::Testing
