// Keyboard editing of a focused text box: typing through the filter and the
// length limit, the value an owner assigns, held keys, the clipboard and its
// limits, read-only boxes, masks and replaced texts.
#include "tests/scripts/ui_textbox/textbox_frame.h"

namespace CppProject::Testing {
namespace {

using TextboxEditing = TextboxFrame;

TEST_F(TextboxEditing, TypedCharactersPassTheFilterAndTheLimit) {
    struct Case {
        const char* what;
        obj_textbox* (TextboxFrame::*make)();
        const char* before;
        const char* typed;
        const char* after;
        bool edited;
    };
    const Case cases[] = {
        {"letters dropped from an integer box", &TextboxFrame::IntegerBox, "", "a1b2", "12", true},
        {"operators kept for an expression", &TextboxFrame::IntegerBox, "", "(1+2)*3", "(1+2)*3", true},
        {"a seventh hex digit is refused", &TextboxFrame::HexBox, "ABCDEF", "1", "ABCDEF", false},
    };
    for (const Case& c : cases) {
        obj_textbox* box = (this->*c.make)();
        box->text = VarType(c.before);
        box->select_on_focus = 0;
        Focus(box);
        Draw(box);
        Type(c.typed);
        EXPECT_EQ(Draw(box), c.edited) << c.what;
        EXPECT_EQ(Text(box), QString::fromUtf8(c.after)) << c.what;
    }
}

TEST_F(TextboxEditing, TypingReplacesTheSelection) {
    obj_textbox* box = HexBox();
    box->text = VarType("ABCDEF");
    Focus(box);
    Draw(box);  // select on focus: everything
    Type("12");
    EXPECT_TRUE(Draw(box));
    EXPECT_EQ(Text(box), "12");

    // Two characters selected with Shift and Left, then replaced.
    Key(16, true);
    Key(37, true);
    Draw(box);
    Key(37, false);
    Draw(box);
    Key(37, true);
    Draw(box);
    Key(37, false);
    Key(16, false);
    // Shift with the arrows stretches a selection only after a single click.
    a->textbox_click_time = 1;
    Key(16, true);
    Draw(box);
    Key(16, false);
    Type("9");
    Draw(box);
    EXPECT_EQ(Text(box), "9");
}

TEST_F(TextboxEditing, AnAssignedValueIsCleanedAtTheNextDraw) {
    struct Case {
        const char* what;
        double singleLine;
        int64_t maxLength;
        VarType value;
        QString text;
        int64_t lines;
    };
    const Case cases[] = {
        {"line breaks of two kinds", 0, 0, VarType("ab\r\ncd"), "ab\ncd", 2},
        {"a single line joins with spaces", 1, 0, VarType("ab\r\ncd"), "ab cd", 1},
        {"a number becomes its text", 1, 0, VarType(12.5), "12.5", 1},
        {"the limit keeps the first characters", 1, 64, VarType(StringType::FromQString(QString(100, 'x'))),
         QString(64, 'x'), 1},
        {"a trailing break gives an empty last line", 0, 0, VarType("ab\n"), "ab\n", 2},
    };
    for (const Case& c : cases) {
        obj_textbox* box = Box(c.singleLine, c.maxLength);
        box->text = c.value;
        EXPECT_FALSE(Draw(box)) << c.what << ": no edit without the focus";
        EXPECT_EQ(box->text.type, VarType::TString) << c.what;
        EXPECT_EQ(Text(box), c.text) << c.what;
        EXPECT_EQ(LineCount(box), c.lines) << c.what;
    }
}

TEST_F(TextboxEditing, HeldBackspaceRepeatsAfterTheDelayThenSteadily) {
    obj_textbox* box = Box(1);
    box->text = VarType(StringType::FromQString(QString(20, 'x')));
    box->select_on_focus = 0;
    Focus(box);
    Draw(box);
    const int64_t t0 = fake.now;
    // (time after the press, characters left after that frame)
    const std::pair<int64_t, int> frames[] = {{0, 19}, {300, 19}, {530, 19}, {531, 18}, {561, 18}, {562, 17}, {593, 16}};
    Key(8, true);
    for (auto [t, left] : frames) {
        fake.now = t0 + t;
        Draw(box);
        EXPECT_EQ(Text(box).size(), left) << "at " << t << " ms";
    }
    Key(8, false);
    Draw(box);
    Key(8, true);
    fake.now += 5;
    Draw(box);
    EXPECT_EQ(Text(box).size(), 15) << "a new press fires at once";
}

TEST_F(TextboxEditing, ClipboardCommands) {
    obj_textbox* box = Box(0);
    box->text = VarType("one two");
    Focus(box);
    Draw(box);
    fake.clipboard = "kept";
    // Ctrl+A, Ctrl+C: the whole text.
    Command(box, 65);
    Command(box, 67);
    EXPECT_EQ(fake.clipboard, "one two");
    // Ctrl+X deletes the selection and reports an edit.
    EXPECT_TRUE(Command(box, 88));
    EXPECT_EQ(Text(box), "");
    // Ctrl+X with nothing selected deletes nothing, yet counts as an edit;
    // Ctrl+C then leaves the clipboard alone.
    EXPECT_TRUE(Command(box, 88));
    Command(box, 67);
    EXPECT_EQ(fake.clipboard, "one two");
    // Paste: "\r\n" becomes a line break, other control characters go.
    fake.clipboard = "a\tb\r\nc\x01";
    EXPECT_TRUE(Command(box, 86));
    EXPECT_EQ(Text(box), "ab\nc");
    EXPECT_EQ(LineCount(box), 2);
}

TEST_F(TextboxEditing, PastedTextIsCappedAndJoinedInOneLine) {
    obj_textbox* single = Box(1);
    Focus(single);
    Draw(single);
    fake.clipboard = "first\r\nsecond";
    Command(single, 86);
    EXPECT_EQ(Text(single), "first second");

    obj_textbox* big = Box(0);
    Focus(big);
    Draw(big);
    fake.clipboard = QString(PasteLimit + 500, 'y');
    Command(big, 86);
    EXPECT_EQ(Text(big).size(), PasteLimit);
}

TEST_F(TextboxEditing, ReadOnlyBoxesOnlyCopyAndSelect) {
    obj_textbox* box = Box(1);
    box->text = VarType("fixed");
    box->read_only = 1;
    Focus(box);
    Draw(box);
    fake.clipboard = "pasted";
    Type("typed");
    Command(box, 86);
    EXPECT_EQ(Text(box), "fixed") << "neither typing nor Ctrl+V";
    // The context menu's requests: Cut and Paste change nothing here.
    for (bool* request : {&a->textbox_action_cut, &a->textbox_action_paste}) {
        a->textbox_action = true;
        *request = true;
        EXPECT_FALSE(Draw(box));
        EXPECT_EQ(Text(box), "fixed");
        EXPECT_FALSE(*request) << "the request is consumed";
    }
    a->textbox_action = a->textbox_action_select_all = true;
    Draw(box);
    a->textbox_action = a->textbox_action_copy = true;
    Draw(box);
    EXPECT_EQ(fake.clipboard, "fixed");
}

TEST_F(TextboxEditing, AMaskedBoxKeepsItsRealTextThroughDeletions) {
    obj_textbox* box = Box(1);
    box->input_mask = StringType::FromCStr("*");
    Focus(box);
    Draw(box);
    Type("secret");
    Draw(box);
    Key(8, true);
    Draw(box);
    Key(8, false);
    EXPECT_EQ(Text(box), "secre");
    Draw(box);
    EXPECT_EQ(fake.AllText(), "*****") << "only the mask is drawn";
    Command(box, 65);
    Command(box, 67);
    EXPECT_EQ(fake.clipboard, "*****") << "a masked box copies its mask";
}

TEST_F(TextboxEditing, TheCaretStaysInsideATextTheOwnerShortened) {
    obj_textbox* box = Box(0);
    box->text = VarType("a long first line\nand a second");
    box->select_on_focus = 0;
    Focus(box);
    Draw(box);
    EXPECT_EQ(a->textbox_caret_line.ToInt(), 1);
    box->text = VarType("ab");
    Draw(box);
    EXPECT_EQ(a->textbox_caret_line.ToInt(), 0);
    EXPECT_EQ(a->textbox_caret_char.ToInt(), 2);
    Type("c");
    Draw(box);
    EXPECT_EQ(Text(box), "abc");
}

TEST_F(TextboxEditing, EnterEndsAOneLineEditAndBreaksAMultiLineText) {
    obj_textbox* single = Box(1);
    Focus(single);
    Draw(single);
    Key(13, true);
    EXPECT_FALSE(Draw(single));
    Key(13, false);
    EXPECT_FALSE(Focused(single));

    obj_textbox* multi = Box(0);
    multi->text = VarType("ab");
    multi->select_on_focus = 0;
    Focus(multi);
    Draw(multi);
    Key(13, true);
    EXPECT_TRUE(Draw(multi));
    Key(13, false);
    EXPECT_TRUE(Focused(multi));
    EXPECT_EQ(Text(multi), "ab\n");
    EXPECT_EQ(a->textbox_caret_line.ToInt(), 1);
}

TEST_F(TextboxEditing, HomeEndAndWordMoves) {
    obj_textbox* box = Box(0);
    box->text = VarType("one two\nthree");
    box->select_on_focus = 0;
    Focus(box);
    Draw(box);  // caret at the end: (1, 5)
    auto caret = [&] { return std::pair{a->textbox_caret_line.ToInt(), a->textbox_caret_char.ToInt()}; };
    Key(36, true);  // Home
    Draw(box);
    Key(36, false);
    EXPECT_EQ(caret(), std::pair(int64_t(1), int64_t(0)));
    Key(17, true);
    Key(37, true);  // Ctrl+Left from a line start: the previous line's last word
    Draw(box);
    Key(37, false);
    EXPECT_EQ(caret(), std::pair(int64_t(0), int64_t(4)));
    Key(35, true);  // Ctrl+End
    Draw(box);
    Key(35, false);
    Key(17, false);
    EXPECT_EQ(caret(), std::pair(int64_t(1), int64_t(5)));
}

}  // namespace
}  // namespace CppProject::Testing
