// Fitting text with a real font: string_wrap (with its guard for characters
// wider than the width), the CJK-aware line array, the box wrapper with its
// cut, the script form of string_limit, and caption widths.
#include "tests/scripts/ui_text/ui_text_fixture.h"

#include "runtime/builtins/interface_text.h"
#include "scripts/ui/text/ui_text.h"

#include <QStringList>

namespace CppProject {
namespace {

using TextTest::Put;
using TextTest::Str;
using TextTest::Text;
using TextFit = Testing::UiTextTest;

QStringList Lines(const ArrType& a) {
    QStringList out;
    for (int64_t i = 0; i < a.length; ++i) out << Text(a.Get(i));
    return out;
}

TEST_F(TextFit, StringWrapBreaksAtSpacesAndEndsForAnyWidth) {
    struct Case {
        const char* text;
        double chars;  // width in character advances
        const char* wrapped;
    };
    const Case cases[] = {
        {"", 5, ""},
        {"aaa", 5, "aaa"},
        {"aaa bbb", 5, "aaa \nbbb"},
        {"well-known", 6, "well-\nknown"},
        // After a line break of the text, a long word breaks at the character
        // that overflows.
        {"ab cd\nefghij", 4, "ab \ncd\nefg\nhij"},
        // Every character is wider than the width: each goes alone on its line.
        {"abc", 0.5, "a\nb\nc"},
        {"a bc", 1, "a\n \nb\nc"},
        // No width holds a character: the text comes back as it is.
        {"abc def", 0, "abc def"},
        {"abc def", -3, "abc def"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(string_wrap(Str(c.text), c.chars * w)), c.wrapped) << c.text << " at " << c.chars;
    const VarType number = string_wrap(VarType(12.0), 100 * w);
    EXPECT_EQ(number.type, VarType::TReal) << "a value needing no break comes back unchanged";
}

TEST_F(TextFit, WrapLinesDropsSpacesAtBreaksAndKeepsClosingMarksWithTheirCharacter) {
    EXPECT_EQ(Lines(string_wrap_lines(Str("aaa bbb"), 5 * w)), QStringList({"aaa", "bbb"}));
    EXPECT_EQ(Lines(string_wrap_lines(Str("ab   cd"), 3 * w)), QStringList({"ab", "cd"}));
    EXPECT_EQ(Lines(string_wrap_lines(Str("a b"), w - 1)), QStringList({"a", "b"}));
    EXPECT_EQ(Lines(string_wrap_lines(Str(""), 10 * w)), QStringList({""}));
    EXPECT_EQ(Lines(string_wrap_lines(Str("a\r\nb"), 10 * w)), QStringList({"a", "b"})) << "carriage returns dropped";
    EXPECT_EQ(Lines(string_wrap_lines(Str("abcdef"), 2 * w)), QStringList({"ab", "cd", "ef"}));

    const char* cjkFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    ASSERT_TRUE(QFile::exists(cjkFile)) << "fonts-noto-cjk is missing";
    draw_set_font(Font(cjkFile));
    const QString ideographs = QString::fromUtf8("日本語。");
    const int64_t cw = W(QString::fromUtf8("日"));
    ASSERT_GT(cw, 0);
    ASSERT_EQ(W(ideographs), 4 * cw) << "the test needs equal advances";
    // "。" may not begin a line: it takes "語" to the next line with it.
    EXPECT_EQ(Lines(string_wrap_lines(Str(ideographs), 3 * cw)),
              QStringList({QString::fromUtf8("日本"), QString::fromUtf8("語。")}));
    EXPECT_EQ(Lines(string_wrap_lines(Str(QString::fromUtf8("日本語")), 2 * cw)),
              QStringList({QString::fromUtf8("日本"), QString::fromUtf8("語")}));

    EXPECT_TRUE(string_wrap_cjk(Str(QString::fromUtf8("語"))));
    EXPECT_FALSE(string_wrap_cjk(Str(QString::fromUtf8("한"))) ) << "Korean breaks at spaces";
    EXPECT_FALSE(string_wrap_cjk(Str("")));
    EXPECT_TRUE(string_wrap_no_start(Str(QString::fromUtf8("ッ"))));
    EXPECT_FALSE(string_wrap_no_start(Str("")));
    EXPECT_EQ(string_wrap_trim(Str("  a  ")).ToQString(), "  a");
    EXPECT_EQ(string_wrap_trim(Str("   ")).ToQString(), "");
}

TEST_F(TextFit, BoxWrapKeepsWholeLinesAndCutsTheLastWithAnEllipsis) {
    const double line = string_height_font(Str(" "), font);
    ASSERT_GT(line, 0);
    EXPECT_EQ(string_limit_ext(Str("abc"), 100 * w, line - 1).ToQString(), "") << "not one line fits";
    EXPECT_EQ(string_limit_ext(Str("abc"), W("...") - 1, line).ToQString(), "") << "no room for the ellipsis";
    EXPECT_EQ(string_limit_ext(Str("aa\nbb\ncc"), 100 * w, 2 * line).ToQString(), "aa\nbb...");
    EXPECT_EQ(string_limit_ext(Str("abcdefgh"), 4.5 * w, 3 * line).ToQString(), "abcd\nefgh")
        << "a word without a break character breaks where it overflows";
    EXPECT_EQ(string_limit_ext(Str("abc d"), 3.5 * w, 3 * line).ToQString(), "abc \nd")
        << "the space stays at the end of its line";
    EXPECT_EQ(string_limit_ext(Str("abcdefgh"), 5 * w, line).ToQString(), "ab...")
        << "the cut line fits the width with the ellipsis";
}

TEST_F(TextFit, ScriptLimitAgreesWithTheBuiltIn) {
    EXPECT_EQ(Text(string_limit_scripted(Str("abc"), W("...") - 1, Str("..."))), "");
    const VarType number = string_limit_scripted(VarType(12345.0), 100 * w, Str("..."));
    EXPECT_EQ(number.type, VarType::TReal) << "a text that fits comes back as the argument";
    EXPECT_EQ(Text(string_limit_scripted(Str("abcdef"), W("...") + 1, Str("..."))), "...");
    EXPECT_EQ(Text(string_limit_scripted(Str("ab\ncdefghij"), 7 * w, Str("..."))), "ab ...")
        << "a line break in a cut text becomes a space";
    for (const char* text : {"abcdef", "hello world", "a\nbcdefghij", "x"})
        for (double chars : {2.0, 3.0, 4.5, 6.0, 20.0})
            EXPECT_EQ(Text(string_limit_scripted(Str(text), chars * w, Str("..."))),
                      Text(string_limit(Str(text), VarType(chars * w), StringType::FromCStr("..."))))
                << text << " at " << chars;
    // An ending holding a line break reserves the width of its lines.
    EXPECT_EQ(Text(string_limit_scripted(Str("abcdefgh"), 6 * w, Str(".\n....."))), "abcd...");
}

TEST_F(TextFit, MeasuringWithAFontLeavesTheCurrentOneAndCaptionsUseTheirTexts) {
    const int64_t big = Font(mono, 24);
    EXPECT_GT(string_width_font(Str("abc"), big), 3 * w);
    EXPECT_EQ(string_width_font(Str("abc"), -12345), 3 * w) << "no such font: the current one measures";
    EXPECT_EQ(draw_get_font(), font);
    EXPECT_EQ(string_height_font(Str("a\nb"), big), 2 * string_height_font(Str("a"), big));

    Put(languageMaps.english, "caption", Str("Longer caption"));
    theApp->font_bold = font;
    VarType ids[] = {Str("caption"), Str("nosuchid")};
    EXPECT_EQ(text_caption_width(VarArgs(ids, ids + 2)), W("Longer caption") + 8);
    VarType missing[] = {Str("nosuchidatall")};
    EXPECT_EQ(text_caption_width(VarArgs(missing, missing + 1)), W("nosuchidatall") + 8)
        << "an id without English text measures as itself";
    EXPECT_EQ(text_caption_width(VarArgs()), 0);
    EXPECT_EQ(text_max_width(VarArgs(ids, ids + 1)), W("Longer caption:"));
    EXPECT_EQ(text_max_width(VarArgs(missing, missing + 1)), W("<No text found for \"nosuchidatall\">:"));
}

}  // namespace
}  // namespace CppProject
