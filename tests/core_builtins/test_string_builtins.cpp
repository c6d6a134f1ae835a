// The string built-ins: positions and clamping, searching, replacing,
// formatting, and texts too long to make.
#include "runtime/builtins/core/string_builtins.h"

#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

namespace CppProject {
namespace {

StringType S(const QString& text) { return StringType::FromQString(text); }
StringType S(const char* text) { return S(QString::fromUtf8(text)); }
QString T(const StringType& s) { return s.ToQString(); }

TEST(StringBuiltins, CharAtCopyAndDeleteClampTheirIndex) {
    struct Case {
        const char* what;
        StringType result;
        const char* expected;
    };
    const Case cases[] = {
        {"char_at 0", string_char_at(S("abc"), 0), ""},
        {"char_at 1", string_char_at(S("abc"), 1), "a"},
        {"char_at 3", string_char_at(S("abc"), 3), "c"},
        {"char_at 4", string_char_at(S("abc"), 4), ""},
        {"copy 0,2", string_copy(S("abc"), 0, 2), "ab"},
        {"copy -9,1", string_copy(S("abc"), -9, 1), "a"},
        {"copy 4,1", string_copy(S("abc"), 4, 1), ""},
        {"copy 2,-1", string_copy(S("abc"), 2, -1), "bc"},
        {"copy 2,99", string_copy(S("abc"), 2, 99), "bc"},
        {"copy 2,0", string_copy(S("abc"), 2, 0), ""},
        {"delete 2,1", string_delete(S("abcd"), 2, 1), "acd"},
        {"delete 3,99", string_delete(S("abcd"), 3, 99), "ab"},
        {"delete 2,0", string_delete(S("abcd"), 2, 0), "abcd"},
        {"delete 2,-1", string_delete(S("abcd"), 2, -1), "abcd"},
        {"delete 5,1", string_delete(S("abcd"), 5, 1), "abcd"},
        // Clamped as string_copy: never counted from the end of the text.
        {"delete 0,1", string_delete(S("abcd"), 0, 1), "bcd"},
        {"delete -1,2", string_delete(S("abcd"), -1, 2), "cd"},
        {"delete 1,INT64_MAX", string_delete(S("abcd"), 1, INT64_MAX), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(T(c.result), QString::fromUtf8(c.expected)) << c.what;
}

TEST(StringBuiltins, InsertPadsPastTheEndAndIgnoresPositionsBeforeTheStart) {
    EXPECT_EQ(T(string_insert(S("X"), S("abc"), 1)), QStringLiteral("Xabc"));
    EXPECT_EQ(T(string_insert(S("X"), S("abc"), 4)), QStringLiteral("abcX"));
    EXPECT_EQ(T(string_insert(S("X"), S("abc"), 6)), QStringLiteral("abc  X"));
    EXPECT_EQ(T(string_insert(S("X"), S("abc"), 0)), QStringLiteral("abc"));
    EXPECT_EQ(T(string_insert(S(""), S("abc"), 9)), QStringLiteral("abc"));
    EXPECT_EQ(T(string_insert(S("X"), S("abc"), INT64_MIN)), QStringLiteral("abc"));
}

TEST(StringBuiltins, SearchAndCount) {
    EXPECT_EQ(string_pos(S("b"), S("abcb")), 2);
    EXPECT_EQ(string_last_pos(S("b"), S("abcb")), 4);
    EXPECT_EQ(string_pos(S("x"), S("abc")), 0);
    EXPECT_EQ(string_last_pos(S("x"), S("abc")), 0);
    EXPECT_EQ(string_pos(S(""), S("")), 0);
    EXPECT_EQ(string_last_pos(S(""), S("abc")), 0);
    EXPECT_EQ(string_pos(S("abcd"), S("abc")), 0);
    EXPECT_EQ(string_count(S("aa"), S("aaa")), 2);
    EXPECT_EQ(string_count(S(""), S("abc")), 4);
    EXPECT_EQ(string_count(S("A"), S("aaa")), 0);
    EXPECT_EQ(StringIndexOf(S("abc"), S("")), 0);
    EXPECT_EQ(StringIndexOf(S("abc"), S("c")), 2);
    EXPECT_EQ(StringIndexOf(S("abc"), S("C")), -1);
}

TEST(StringBuiltins, ReplaceFirstAndAll) {
    EXPECT_EQ(T(string_replace(S("abab"), S("b"), S("X"))), QStringLiteral("aXab"));
    EXPECT_EQ(T(string_replace(S("abc"), S("x"), S("X"))), QStringLiteral("abc"));
    EXPECT_EQ(T(string_replace(S("abc"), S(""), S("-"))), QStringLiteral("-abc"));
    EXPECT_EQ(T(string_replace_all(S("aab"), S("ab"), S("b"))), QStringLiteral("ab"));
    EXPECT_EQ(T(string_replace_all(S("abc"), S(""), S("-"))), QStringLiteral("-a-b-c-"));
    EXPECT_EQ(T(string_replace_all(S("aAa"), S("a"), S(""))), QStringLiteral("A"));
    EXPECT_EQ(T(StringReplaceAll(S("minecraft:stone"), S("minecraft:"), QString())), QStringLiteral("stone"));
}

TEST(StringBuiltins, RepeatCaseAndDigits) {
    EXPECT_EQ(T(string_repeat(S("ab"), 3)), QStringLiteral("ababab"));
    EXPECT_EQ(T(string_repeat(S("ab"), 0)), QString());
    EXPECT_EQ(T(string_repeat(S("ab"), -3)), QString());
    EXPECT_EQ(T(string_lower(S("ÄbC"))), QString::fromUtf8("äbc"));
    EXPECT_EQ(T(string_upper(S("straße"))), QString::fromUtf8("STRASSE"));
    EXPECT_EQ(T(string_digits(S("a1b2c3"))), QStringLiteral("123"));
    EXPECT_EQ(T(string_digits(S("\xD9\xA1\xD9\xA2" "7"))), QStringLiteral("7"));  // Arabic-Indic digits go
}

TEST(StringBuiltins, FormatPadsToTotalPlusDecimalsAndNeverCuts) {
    struct Case {
        double x;
        int64_t total, decimals;
        const char* expected;
    };
    const Case cases[] = {
        {3.14159, 3, 2, "  3.14"}, {-2.7, 0, 0, "-2"},      {12345.5, 2, 1, "12345.5"},
        {0.5, 0, 0, "0"},          {7, 4, 0, "   7"},        {2.5, 1, 3, "2.500"},
        {-0.004, 0, 2, "-0.00"},   {NAN, 0, 0, "-9223372036854775808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T(string_format(c.x, c.total, c.decimals)), QLatin1String(c.expected)) << c.x;
}

TEST(StringBuiltins, LengthsInCodeUnitsAndBytesUpToAZero) {
    EXPECT_EQ(string_length(S("abc")), 3);
    EXPECT_EQ(string_length(S("\xF0\x9F\x98\x80")), 2);  // outside the BMP: two units
    EXPECT_EQ(string_length(S("")), 0);
    EXPECT_EQ(T(StringFromBytes(QByteArray("h\xC3\xA9llo\0rest", 11))), QString::fromUtf8("h\xC3\xA9llo"));
    EXPECT_EQ(StringFromBytes(QByteArray()).Id(), 0);
}

TEST(StringBuiltins, TextsTooLongToMakeFailAsAllocationFailures) {
    EXPECT_THROW(string_repeat(S("ab"), int64_t(1) << 40), std::bad_alloc);
    EXPECT_THROW(string_repeat(S("ab"), INT64_MAX), std::bad_alloc);
    EXPECT_THROW(string_format(1, int64_t(1) << 40, 0), std::bad_alloc);
    EXPECT_THROW(string_insert(S("x"), S("abc"), int64_t(1) << 40), std::bad_alloc);
    // The same built-ins with sensible sizes still work afterwards.
    EXPECT_EQ(T(string_repeat(S("ab"), 2)), QStringLiteral("abab"));
}

}  // namespace
}  // namespace CppProject
