// The string helpers' contract: escapes and the multi-character separator
// rule of string_split, block-state pairs, the strict number syntax,
// decimal and time formatting, hashing and the reversed line array.
#include "scripts/ui/text/ui_text.h"

#include "tests/builtins/text_test_support.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using TextTest::Str;
using TextTest::Text;

QStringList Texts(const VarType& array) {
    QStringList out;
    if (array.type != VarType::TArray) return out;
    for (int64_t i = 0; i < array.Arr()->length; ++i) out << Text(array.Arr()->Get(i));
    return out;
}
QStringList Texts(const ArrType& array) { return Texts(VarType(array)); }

TEST(StringSplit, SeparatorsEscapesAndEmptyElements) {
    struct Case {
        const char* text;
        const char* separator;
        QStringList parts;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {"abc", "", {}},
        {"a\\,b,c", ",", {"a,b", "c"}},
        {"a\\b,c", ",", {"a\\b", "c"}},          // a backslash before anything else stays
        {"a + b", " + ", {"a", "+ b"}},          // only the separator's first character is cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(string_split(Str(c.text), Str(c.separator))), c.parts) << c.text << " at " << c.separator;
}

TEST(StringStateVars, PairsOrMinusFourForAPairWithoutValue) {
    EXPECT_EQ(Texts(string_get_state_vars(Str("facing=north,half=top"))),
              QStringList({"facing", "north", "half", "top"}));
    EXPECT_EQ(Texts(string_get_state_vars(Str("a=b=c"))), QStringList({"a", "b"}));
    for (const char* bad : {"", "a=1,", "a"}) {
        const VarType r = string_get_state_vars(Str(bad));
        EXPECT_EQ(r.type, VarType::TInteger) << bad;
        EXPECT_EQ(r.ToInt(), -4) << bad;
    }
}

TEST(StringGetReal, OnlyPlainDecimalNumbersParse) {
    struct Case {
        const char* text;
        double value;
    };
    const Case good[] = {{"  12  ", 12}, {"-5", -5}, {"+5", 5}, {".5", 0.5}, {"-.5", -0.5}, {"5.", 5}, {"0.25", 0.25}};
    for (const Case& c : good) {
        const VarType r = string_get_real(Str(c.text), Str("default"));
        ASSERT_TRUE(r.IsNumeric()) << c.text;
        EXPECT_DOUBLE_EQ(r.ToReal(), c.value) << c.text;
    }
    for (const char* bad : {"", "   ", "-", ".", "-.", "1 2", "--5", "5-", "1.2.3", "1e5", "12abc", "1,5"})
        EXPECT_EQ(Text(string_get_real(Str(bad), Str("default"))), "default") << "'" << bad << "'";
    EXPECT_EQ(Text(string_get_real(VarType(), Str("default"))), "default");
    EXPECT_DOUBLE_EQ(string_get_real(VarType(1.0 / 3), VarType()).ToReal(), 0.33) << "through the number's text form";
}

TEST(StringFormatting, DecimalsAndTimes) {
    const std::pair<double, const char*> decimals[] = {{2, "2"},      {1.5, "1.5"},   {0.125, "0.125"},
                                                       {1.0 / 3, "0.33333"}, {-0.5, "-0.5"}, {2.000001, "2"}};
    for (const auto& [x, text] : decimals) EXPECT_EQ(string_decimals(x).ToQString(), text) << x;

    const double t = 3723456;  // 1 h 2 min 3.456 s
    EXPECT_EQ(string_time(t, VarType(true), VarType(true)).ToQString(), "01:02:03.456");
    EXPECT_EQ(string_time(t, VarType(false), VarType(true)).ToQString(), "1:02:03.456");
    EXPECT_EQ(string_time(0, VarType(true), VarType(true)).ToQString(), "00:00:00.000");
    EXPECT_EQ(string_time(123456, VarType(false), VarType(false)).ToQString(), "02:03");
    EXPECT_EQ(string_time(-1000, VarType(true), VarType(true)).ToQString(), "00:00:01.000");
}

TEST(StringMisc, HashSnakeCaseContainsAndLines) {
    EXPECT_EQ(string_hash_to_int(Str("")), 0);
    EXPECT_EQ(string_hash_to_int(Str("a")), 97);
    EXPECT_EQ(string_hash_to_int(Str("ab")), 97 * 31 + 98);
    EXPECT_TRUE(std::isinf(string_hash_to_int(Str(QString(250, u'z'))))) << "no modulus";

    EXPECT_EQ(string_format_snakecase(Str("oak_planks")).ToQString(), "Oak planks");
    EXPECT_EQ(string_format_snakecase(Str("")).ToQString(), "");

    EXPECT_EQ(string_contains(Str("abc"), Str("")), 0) << "an empty part is never contained";
    EXPECT_EQ(string_contains(Str("abc"), Str("B")), 0);
    EXPECT_EQ(string_contains(VarType(int64_t(12)), Str("2")), 1);

    EXPECT_EQ(string_remove_newline(Str("a\nb\r\n")).ToQString(), "a b\r ");
    EXPECT_EQ(Texts(string_line_array(Str("a\nb\nc"))), QStringList({"c", "b", "a"})) << "last line first";
    EXPECT_EQ(Texts(string_line_array(Str(""))), QStringList({""}));
    EXPECT_EQ(Texts(string_line_array(Str("a\n"))), QStringList({"", "a"}));
}

}  // namespace
}  // namespace CppProject
