// The services the math scripts call on: the mouse hit test, the log line,
// the user files of the settings, keybind names, text wrapping and line
// splitting, and the tooltip request with its placement.
#include "tests/graphics/gl_test_context.h"
#include "tests/builtins/test_draw_support.h"
#include "tests/scripts/math_ui/program_state.h"

#include "runtime/log/log.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/graphics/primitive_renderer.h"
#include "scripts/app/files/user_files.h"
#include "scripts/app/log/app_log.h"
#include "scripts/app/settings/settings_actions.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/text/ui_text.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace CppProject {
namespace {

using Testing::ProgramState;

VarType Str(const QString& text) { return VarType(StringType::FromQString(text)); }
QString Q(const StringType& s) { return s.ToQString(); }
QString Q(const VarType& v) { return v.ToStr().ToQString(); }
QString TextOf(const char* id) {
    VarType arg(id);
    return Q(text_get(VarArgs(&arg, &arg + 1)));
}

TEST(AppMouseBox, LeftAndTopEdgesInsideAndBlindWhileBusyOrAnimating) {
    ProgramState s;
    app* a = s.state;
    struct Case {
        double mx, my;
        const char* busy;
        const char* owner;
        const char* transition;
        bool expected;
    };
    const Case cases[] = {
        {10, 20, "", "", "", true},          // top-left corner
        {39, 49, "", "", "", true},          // last unit inside
        {40, 30, "", "", "", false},         // right edge outside
        {20, 50, "", "", "", false},         // lower edge outside
        {9.9, 30, "", "", "", false},
        {20, 30, "drag", "", "", false},     // another interaction
        {20, 30, "drag", "drag", "", true},  // the owner's own
        {20, 30, "", "", "show", false},     // a popup animates
    };
    for (const Case& c : cases) {
        a->mouse_x = VarType(c.mx);
        a->mouse_y = VarType(c.my);
        a->interface_busy = VarType(c.busy);
        a->popup_transition = StringType::FromCStr(c.transition);
        EXPECT_EQ(app_mouse_box(10, 20, 30, 30, VarType(c.owner)), c.expected) << c.mx << "," << c.my << " " << c.busy;
    }
}

TEST(Log, TextThenValuesJoined) {
    LogCapture capture;
    VarType one[] = {VarType("Saved recent list")};
    VarType three[] = {VarType("Physics test"), VarType("FAILED"), VarType(2.5)};
    EXPECT_EQ(log(VarArgs(one, one + 1)), 1);
    log(VarArgs(three, three + 3));
    EXPECT_EQ(capture.Lines(), (QStringList{"Saved recent list", "Physics test: FAILED, 2.5"}));
}

class UserFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid() && pictures.isValid());
        SetProgramFolder(dir.path() + "/");
        ASSERT_TRUE(QDir(dir.path()).mkpath("Data"));
        folder = dir.path() + "/Data/";
    }
    void TearDown() override { SetProgramFolder(QString()); }
    static void Write(const QString& path, const char* content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static StringType S(const QString& text) { return StringType::FromQString(text); }
    QTemporaryDir dir, pictures;
    QString folder;
};

TEST_F(UserFiles, ImportCopiesUnderTheStemAndRemovesTheOtherExtensions) {
    const QString source = pictures.filePath("Logo.PNG");
    Write(source, "new");
    Write(folder + "watermark.jpg", "old");
    Write(folder + "watermark.m4a", "old");
    Write(folder + "watermarkX.jpg", "kept");
    EXPECT_EQ(Q(user_file_import(S(source), S("watermark"))), folder + "watermark.png");
    QFile copy(folder + "watermark.png");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "new");
    EXPECT_FALSE(QFile::exists(folder + "watermark.jpg"));
    EXPECT_FALSE(QFile::exists(folder + "watermark.m4a"));
    EXPECT_TRUE(QFile::exists(folder + "watermarkX.jpg"));

    // The user file itself, spelled otherwise, is not copied onto itself.
    QString again = folder + "WATERMARK.png";
    again.replace('/', "//");
    EXPECT_EQ(Q(user_file_import(S(again), S("watermark"))), again);
    EXPECT_TRUE(QFile::exists(folder + "watermark.png"));

    // A failed copy is logged and gives the source back.
    LogCapture capture;
    const QString missing = pictures.filePath("gone.png");
    EXPECT_EQ(Q(user_file_import(S(missing), S("watermark"))), missing);
    ASSERT_FALSE(capture.Lines().isEmpty());
    EXPECT_TRUE(capture.Lines().last().startsWith("Could not copy to the user directory: " + missing));
    EXPECT_TRUE(QFile::exists(folder + "watermark.png")) << "nothing is removed after a failed copy";
}

TEST_F(UserFiles, SaveNameAndFind) {
    Write(folder + "watermark.png", "x");
    QString otherSpelling = folder + "watermark.png";
    otherSpelling.replace(dir.path(), dir.path().toUpper());
    EXPECT_EQ(Q(user_file_save_name(S(folder + "watermark.png"))), "watermark.png");
    EXPECT_EQ(Q(user_file_save_name(S(otherSpelling))), "watermark.png") << "compared by path key";
    EXPECT_EQ(Q(user_file_save_name(S(pictures.filePath("a.png")))), pictures.filePath("a.png"));
    EXPECT_EQ(Q(user_file_save_name(S(""))), "");

    Write(pictures.filePath("there.png"), "x");
    const struct {
        QString stored, found;
    } cases[] = {
        {"watermark.png", folder + "watermark.png"},
        {"/no/such/folder/watermark.png", folder + "watermark.png"},  // gone: looked up by name
        {pictures.filePath("there.png"), pictures.filePath("there.png")},
        {"there.png", ""},  // a bare name is only looked up in the user folder
        {pictures.path() + "/", ""},
        {"", ""},
        {"nothing.png", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Q(user_file_find(S(c.stored))), c.found) << c.stored.toStdString();
}

TEST(KeyNames, ModifiersBeforeTheKeyAndTheNoneValue) {
    auto keys = [](int64_t key, bool ctrl, bool shift, bool alt) {
        VarType v;
        v[0] = VarType(key);
        v[1] = VarType(ctrl);
        v[2] = VarType(shift);
        v[3] = VarType(alt);
        return v;
    };
    const QString shift = TextOf("keyshift"), control = TextOf("keycontrol"), alt = TextOf("keyalt");
    const QString numpad = TextOf("keynumpadkey");
    EXPECT_EQ(Q(text_control_name(keys(65, false, true, true))), shift + " + " + alt + " + A");
    EXPECT_EQ(Q(text_control_name(keys(-1, false, false, false))), "");
    EXPECT_EQ(Q(text_control_name(keys(-1, true, false, false))), control);
    EXPECT_EQ(Q(text_control_name(keys(-4, false, true, false))), shift);
    EXPECT_EQ(Q(text_control_name(keys(107, true, false, false))),
              control + " + " + QString(numpad).replace("%1", "+"));
    EXPECT_EQ(Q(text_control_name(keys(189, false, false, false))), "-");
    EXPECT_EQ(Q(text_control_name(keys(109, false, false, false))), QString(numpad).replace("%1", "-"));
    EXPECT_EQ(Q(text_control_name(keys(123, false, false, false))), "F12");
    EXPECT_EQ(Q(text_control_name(keys(13, false, false, false))), TextOf("keyenter"));
    EXPECT_EQ(Q(text_control_name(VarType(int64_t(5)))), "") << "not a keybind value";

    EXPECT_TRUE(keybind_is_none(keys(-1, true, false, false)));
    EXPECT_FALSE(keybind_is_none(keys(65, false, false, false)));
    EXPECT_FALSE(keybind_is_none(VarType(int64_t(-1)))) << "a plain number is never none";
    EXPECT_FALSE(keybind_is_none(VarType()));
}

TEST(LineArray, LastLineFirst) {
    const struct {
        const char* text;
        std::vector<QString> lines;
    } cases[] = {{"a\nb\nc", {"c", "b", "a"}}, {"", {""}}, {"a\n", {"", "a"}}};
    for (const auto& c : cases) {
        const ArrType lines = string_line_array(VarType(c.text));
        ASSERT_EQ(lines.length, int64_t(c.lines.size())) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Q(lines.Get(int64_t(i))), c.lines[i]) << c.text;
    }
}

class Wrap : public Testing::GlTest {
  protected:
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void SetUp() override {
        Testing::GlTest::SetUp();
        Testing::GlRenderer();
        font = font_add(StringType::FromCStr("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"), 10, false, false,
                        0, 0);
        ASSERT_GE(font, Asset::FirstId) << "fonts-dejavu-core is missing";
        draw_set_font(font);
        unit = string_width(StringType::FromCStr("a"));
        ASSERT_GT(unit, 0);
    }
    void TearDown() override {
        Testing::GlRenderer()->font = nullptr;
        font_delete(font);
        Testing::GlTest::TearDown();
    }
    QString W(const char* text, double chars) { return Q(string_wrap(VarType(text), chars * unit)); }
    int64_t font = -1;
    double unit = 0;
};

TEST_F(Wrap, BreaksAfterSpacesAndHyphensAndAlwaysEnds) {
    EXPECT_EQ(W("", 5), "");
    EXPECT_EQ(W("aaa", 5), "aaa");
    EXPECT_EQ(W("aaa bbb", 5), "aaa \nbbb");
    EXPECT_EQ(W("aa-bbbb", 5), "aa-\nbbbb");
    EXPECT_EQ(W("abcdefgh", 5), "abcd\nefgh") << "no break character: cut at the overflowing character";
    EXPECT_EQ(W("ab\nabcdefgh", 5), "ab\nabcd\nefgh") << "a line break starts a line of its own";
    EXPECT_EQ(W("abc", 0.5), "a\nb\nc") << "a character wider than the width stands alone";
    // A space or hyphen wider than the width, right after the break it allows,
    // stands alone too instead of being moved down line after line.
    EXPECT_EQ(W("a b", 0.5), "a\n \nb");
    EXPECT_EQ(W("a--b", 0.5), "a\n-\n-\nb");
    const VarType number(int64_t(12345));
    EXPECT_EQ(string_wrap(number, 100 * unit).type, VarType::TInteger) << "unchanged values come back as they are";
}

TEST(TipShort, FirstLineThenFirstSentenceThenCutAtASpace) {
    const QString sentence = QString(30, 'a') + ". " + QString(100, 'b');   // full stop at 31
    const QString spaced = QString(60, 'c') + " " + QString(60, 'd');      // space at 61
    const QString late = QString(15, 'e') + ". " + QString(100, 'f');      // full stop at 16: too early
    const struct {
        QString text, shortForm;
    } cases[] = {
        {"Short", "Short"},
        {"First line\nmore", "First line"},
        {"\nhidden", ""},
        {QString(110, 'x'), QString(110, 'x')},
        {sentence, QString(30, 'a') + "."},
        {spaced, QString(60, 'c') + "..."},
        {QString(111, 'y'), QString(107, 'y') + "..."},
        {late, QString(107, 'e').left(15) + ". " + QString(90, 'f') + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Q(tip_short_scripted(Str(c.text))), c.shortForm) << c.text.toStdString();
}

TEST(TipSet, PlacementKeepsTheTipInsideTheWindow) {
    ProgramState s;
    app* a = s.state;
    a->window_width = 400;
    a->window_height = 300;
    a->font_regular_small = 0;  // no font: the box is the 16-unit margin wide, one line 24 high
    *a->GetVarRef(MemberName::tip_control_x) = VarType(int64_t(-4));
    auto ask = [&](double x, double y, double w, double h) {
        *a->GetVarRef(MemberName::tip_keybind) = VarType(int64_t(-4));
        tip_set(VarType("Short"), x, y, w, h, false);
    };
    auto boxX = [&] { return a->tip_x.ToReal(); };
    auto boxY = [&] { return a->tip_y.ToReal(); };
    auto real = [&](int64_t id) { return *a->GetRealRef(id); };

    ask(100, 50, 40, 20);
    EXPECT_TRUE(*a->GetBoolRef(MemberName::tip_requested));
    EXPECT_EQ(a->tip_window, 1) << "the window being drawn";
    EXPECT_EQ(Q(*a->GetStrRef(MemberName::tip_text)), "Short");
    EXPECT_EQ(real(MemberName::tip_w), 16);
    EXPECT_EQ(real(MemberName::tip_h), 24);
    EXPECT_EQ(boxX(), 112);  // centred under the control
    EXPECT_EQ(boxY(), 84);   // 14 below it
    EXPECT_EQ(real(MemberName::tip_arrow_yscale), 1);

    ask(390, 50, 10, 20);  // at the right window edge
    EXPECT_EQ(boxX(), 395 - 8 - 8);
    EXPECT_EQ(real(MemberName::tip_arrow_xscale), -1);
    EXPECT_EQ(real(MemberName::tip_arrow_corner), 1);

    ask(0, 50, 4, 20);  // at the left edge: shifted right, not mirrored
    EXPECT_EQ(boxX(), 0 + 2 - 8 + 8);
    EXPECT_EQ(real(MemberName::tip_arrow_xscale), 1);
    EXPECT_EQ(real(MemberName::tip_arrow_corner), 1);

    ask(100, 280, 40, 20);  // at the bottom: above the control
    EXPECT_EQ(boxY(), 280 - 24 - 6 - 8);
    EXPECT_EQ(real(MemberName::tip_arrow_yscale), -1);
}

TEST(TipSet, OptionsAreResetAndAnEmptyTextChangesNothing) {
    ProgramState s;
    app* a = s.state;
    a->window_width = 400;
    a->window_height = 300;
    bool& keepFull = *a->GetBoolRef(MemberName::tip_keep_full);
    bool& wrap = *a->GetBoolRef(MemberName::tip_wrap);
    VarType& keybind = *a->GetVarRef(MemberName::tip_keybind);

    keepFull = true;
    wrap = false;
    keybind = VarType(int64_t(3));
    tip_set(VarType(""), 0, 0, 10, 10, false);
    EXPECT_FALSE(keepFull) << "cleared by every call";
    EXPECT_FALSE(wrap) << "an empty text leaves the other options";
    EXPECT_FALSE(*a->GetBoolRef(MemberName::tip_requested));

    // The mouse is not over the box: no request, the options are reset.
    a->mouse_x = VarType(500.0);
    a->mouse_y = VarType(500.0);
    a->content_mouse_on = VarType(true);
    tip_set(VarType("Tip"), 0, 0, 10, 10, true);
    EXPECT_FALSE(*a->GetBoolRef(MemberName::tip_requested));
    EXPECT_TRUE(wrap);
    EXPECT_EQ(keybind.ToInt(), -4);

    // The short form: the first line of a text with line breaks.
    tip_set(VarType("First line\nmore"), 0, 0, 10, 10, false);
    EXPECT_EQ(Q(*a->GetStrRef(MemberName::tip_text)), "First line");
    keepFull = true;
    tip_set(VarType("First line\nmore"), 0, 0, 10, 10, false);
    EXPECT_EQ(Q(*a->GetStrRef(MemberName::tip_text)), "First line\nmore");

    // A keybind shown beside the text.
    VarType keys;
    keys[0] = VarType(int64_t(65));
    keys[1] = VarType(false);
    keys[2] = VarType(false);
    keys[3] = VarType(false);
    keybind = keys;
    tip_set(VarType("Other"), 0, 0, 10, 10, false);
    EXPECT_TRUE(*a->GetBoolRef(MemberName::tip_show_keybind));
    EXPECT_EQ(Q(*a->GetStrRef(MemberName::tip_keybind_text)), "A");
}

}  // namespace
}  // namespace CppProject
