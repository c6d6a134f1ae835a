// The expression evaluator: precedence, unary minus, parentheses, number
// reading, and every malformed text giving the fallback without a crash.
#include "scripts/math/math.h"
#include "tests/scripts/math/math_test_support.h"

#include <QString>

#include <cmath>

namespace CppProject {
namespace {

using MathTest::Str;

const VarType Fallback(int64_t(-99));

VarType Eval(const QString& text) { return eval(VarType(StringType::FromQString(text)), Fallback); }

TEST(Eval, ArithmeticAndPrecedence) {
    const std::pair<const char*, double> cases[] = {
        {"1+2*3", 7},    {"(1+2)*3", 9}, {"2^3^2", 64}, {"10-4-3", 3}, {"7%4", 3},   {"-7%4", -3},
        {"90/4", 22.5},  {"2*3^2", 18},  {"-5", -5},    {"2*-3", -6},  {"2--3", 5},  {"2*-(3+1)", -8},
        {"2^-1", 0.5},   {"-(2+3)", -5}, {"4 / 2", 2},  {".5", 0.5},   {"5.", 5},    {".", 0},
        {"1.2.3", 1.23}, {"3 4", 4},     {"2+3)", 5},   {"8/0", 0},    {"((2))", 2}, {"1-2-3", -4},
    };
    for (const auto& [text, value] : cases) {
        const VarType r = Eval(QString::fromLatin1(text));
        EXPECT_EQ(r.type, VarType::TReal) << text;
        EXPECT_DOUBLE_EQ(r.ToReal(), value) << text;
    }
}

TEST(Eval, MalformedTextGivesTheFallback) {
    for (const char* text : {"", "   ", "()", "abc", "(2+3", "5+", "2,5", "1+sin(2)", "*", "2**3", "x=1"}) {
        const VarType r = Eval(QString::fromLatin1(text));
        EXPECT_EQ(r.type, VarType::TInteger) << text;
        EXPECT_EQ(r.ToReal(), -99) << text;
    }
    // Numbers and other values are read as their text.
    EXPECT_EQ(eval(VarType(12.5), Fallback).ToReal(), 12.5);
}

TEST(Eval, DeepNestingAndHugeValuesNeverCrash) {
    const int depth = 10000;
    const QString nested = QString(depth, QLatin1Char('(')) + QStringLiteral("1+2") + QString(depth, QLatin1Char(')'));
    EXPECT_EQ(Eval(nested).ToReal(), 3);
    // Unbalanced at depth: the fallback.
    EXPECT_EQ(Eval(QString(depth, QLatin1Char('(')) + QStringLiteral("1")).ToReal(), -99);
    QString negated;
    for (int i = 0; i < depth; ++i) negated += QStringLiteral("-(");
    negated += QStringLiteral("1") + QString(depth, QLatin1Char(')'));
    EXPECT_EQ(Eval(negated).ToReal(), 1);  // an even number of negations
    EXPECT_TRUE(std::isinf(Eval(QStringLiteral("10^100000")).ToReal()));
    EXPECT_TRUE(std::isinf(Eval(QString(400, QLatin1Char('9'))).ToReal()));
    EXPECT_EQ(Eval(QString(5000, QLatin1Char('-')) + QStringLiteral("1")).type, VarType::TReal);
}

TEST(Eval, SolveDigitsAndPrecedence) {
    EXPECT_EQ(eval_precedence(StringType::FromCStr("^")), 3);
    EXPECT_EQ(eval_precedence(StringType::FromCStr("%")), 2);
    EXPECT_EQ(eval_precedence(StringType::FromCStr("-")), 1);
    EXPECT_EQ(eval_precedence(StringType::FromCStr("(")), 0);
    EXPECT_EQ(eval_precedence(StringType::FromCStr("-(")), 0);
    EXPECT_TRUE(eval_is_digit(StringType::FromCStr(".")));
    EXPECT_TRUE(eval_is_digit(StringType::FromCStr("7")));
    EXPECT_FALSE(eval_is_digit(StringType::FromCStr("77")));
    EXPECT_FALSE(eval_is_digit(StringType::FromCStr("a")));
    EXPECT_EQ(eval_solve(VarType(1.0), VarType(2.0), Str("&")).type, VarType::TUndefined);
    EXPECT_EQ(eval_solve(VarType(), VarType(5.0), Str("-")).ToReal(), -5);
    EXPECT_EQ(eval_solve(VarType(), VarType(5.0), Str("+")).type, VarType::TUndefined);
    EXPECT_EQ(eval_solve(VarType(6.0), VarType(0.0), Str("/")).ToReal(), 0);
    EXPECT_DOUBLE_EQ(eval_solve(VarType(2.0), VarType(10.0), Str("^")).ToReal(), 1024);
}

}  // namespace
}  // namespace CppProject
