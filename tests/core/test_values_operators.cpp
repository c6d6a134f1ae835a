// Value comparison and arithmetic: the general forms, the mixed forms whose
// other operand is a literal of known type, and the warnings of invalid operands.
#include "test_values_support.h"

#include <cmath>
#include <limits>

using namespace ValuesTest;
using CppProject::LogCapture;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Kind and number (or text) of a result, in one comparable string.
QString Show(const VarType& v) {
    return VarType::TypeName(v.storage) + QLatin1Char(' ') + (v.type == VarType::TString
                                                                  ? QLatin1Char('"') + Text(v) + QLatin1Char('"')
                                                                  : Text(v));
}

QString InvalidLeft(const char* head, const char* type, const char* function) {
    return QStringLiteral("[WARNING] %1%2 in CppProject::VarType::%3:")
        .arg(QLatin1String(head), QLatin1String(type), QLatin1String(function));
}

// Warnings are matched up to the line number, which is the source's own.
void ExpectWarnings(const LogCapture& log, const QStringList& prefixes) {
    const QStringList lines = log.Lines();
    ASSERT_EQ(lines.size(), prefixes.size()) << lines.join('\n').toStdString();
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(prefixes[i])) << lines[i].toStdString() << "\n vs " << prefixes[i].toStdString();
}

}  // namespace

TEST(ValueArithmetic, ResultKindsOfTheTwoValueAndMixedForms) {
    const VarType i7(7), i2(2), i5(5), r05(0.5), r10(10.0), t(true), f(false), undef;
    const struct {
        const char* form;
        VarType result;
        const char* shown;
    } cases[] = {
        {"Integer 2 + Integer 3", VarType(2) + VarType(3), "Integer 5"},
        {"Integer 2 + Real 0.5", i2 + r05, "Real 2.5"},
        {"value 7 * value 2", i7 * i2, "Real 14"},
        {"value 7 * literal 2", i7 * 2, "Integer 14"},
        {"Real 7 * literal 2", VarType(7.0) * 2, "Real 14"},
        {"value 7 / value 2", i7 / i2, "Real 3.5"},
        {"value 7 / literal 2.0", i7 / 2.0, "Real 3.5"},
        {"true + true", t + t, "Integer 2"},
        {"10.0 - true", 10.0 - t, "Real 9"},
        {"10.0 - false", 10.0 - f, "Real 10"},
        {"Real 10 - false", r10 - f, "Real 10"},
        {"\"ab\" + \"cd\"", Str("ab") + Str("cd"), "String \"abcd\""},
        {"\"x\" + 5", Str("x") + i5, "String \"x5\""},
        {"Undefined + literal 1", undef + 1, "Integer 1"},
        {"Undefined - literal 1", undef - 1, "Integer -1"},
        {"Undefined * literal 4", undef * 4, "Integer 0"},
        {"Undefined * value 4", undef * VarType(4), "Real 0"},
        {"-true", -t, "Integer -1"},
        {"-false", -f, "Integer 0"},
        {"-Undefined", -undef, "Integer 0"},
        {"-Real 2.5", -VarType(2.5), "Real -2.5"},
        {"literal 1 + value", 1.5 + i2, "Real 3.5"},
        {"literal 8 / value", 8.0 / i2, "Real 4"},
        {"max int + 1", VarType(INT64_MAX) + VarType(1), "Integer -9223372036854775808"},
        {"-min int", -VarType(INT64_MIN), "Integer -9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(Show(c.result), QString::fromUtf8(c.shown)) << c.form;
    EXPECT_EQ((VarType(INT64_MAX) + VarType(1)).integer, INT64_MIN) << "wraps, exactly";
    EXPECT_TRUE(std::isinf((i7 / VarType(0)).real)) << "division of values never checks for zero";
}

TEST(ValueArithmetic, InvalidOperandsWarnAndKeepTheLeft) {
    LogCapture log;
    EXPECT_EQ(Show(VarType(5) + Str("x")), "Integer 5");
    EXPECT_EQ(Show(VarType(5.0) + Str("x")), "Real 5");
    EXPECT_EQ(Show(VarType() + VarType(1)), "Undefined undefined");
    EXPECT_EQ(Show(Str("x") - VarType(1)), "String \"x\"");
    EXPECT_EQ(Show(-Str("x")), "Integer 0");
    EXPECT_EQ(Show(1.0 - Str("x")), "Real 1");
    ExpectWarnings(log, {QStringLiteral("[WARNING] Variant: ToInt() invalid type String in CppProject::VarType::ToIntSlow:307"),
                         QStringLiteral("[WARNING] Variant: ToReal() invalid type String in CppProject::VarType::ToRealSlow:291"),
                         InvalidLeft("Variant + Variant: Invalid left type ", "Undefined", "AddSlow"),
                         InvalidLeft("Variant - Variant: Invalid left type ", "String", "SubSlow"),
                         InvalidLeft("-Variant: Invalid type ", "String", "operator -"),
                         InvalidLeft("-Variant: Invalid type ", "String", "operator -")});
}

TEST(ValueArithmetic, CompoundAssignmentKeepsOrChangesTheKind) {
    LogCapture log;
    VarType b(true);
    b += VarType(1);
    EXPECT_EQ(Show(b), "Real 2");
    b = VarType(true);
    b += 1;
    EXPECT_EQ(Show(b), "Integer 2");

    VarType s = Str("x");
    s += VarType(5);
    EXPECT_EQ(Show(s), "String \"x5\"");
    s += 5;  // an integer literal replaces a non-number without a warning
    EXPECT_EQ(Show(s), "Integer 5");
    EXPECT_TRUE(log.Lines().isEmpty());

    s = Str("x");
    s += 5.0;
    EXPECT_EQ(Show(s), "String \"x\"");
    s -= 5.0;
    VarType i(3);
    i /= 0.0;
    EXPECT_EQ(Show(i), "Integer 3");
    i /= 2.0;
    EXPECT_EQ(Show(i), "Real 1.5");
    VarType v(VecType(1, 2));
    v *= 2.0;
    v *= 2;
    VarType u;
    u *= 3;
    EXPECT_EQ(Show(u), "Undefined undefined");
    ExpectWarnings(log, {InvalidLeft("Variant += Real: Invalid left type ", "String", "AddAssignSlow"),
                         InvalidLeft("Variant += Real: Invalid left type ", "String", "AddAssignSlow"),
                         QStringLiteral("[WARNING] Variant / Real: Division by 0. in CppProject::VarType::operator /=:"),
                         InvalidLeft("Variant *= Real: Invalid left type ", "Vector", "operator *="),
                         InvalidLeft("Variant *= Integer: Invalid left type ", "Vector", "operator *="),
                         InvalidLeft("Variant *= Integer: Invalid left type ", "Undefined", "operator *=")});

    VarType n(5);
    n += VarType(0.5);
    EXPECT_EQ(Show(n), "Real 5.5");
    n = VarType(5);
    n *= 3;
    EXPECT_EQ(Show(n), "Integer 15");
    n *= 0.5;
    EXPECT_EQ(Show(n), "Real 7.5");
    VarType str = Str("a");
    str += StringType::FromCStr("b");
    EXPECT_EQ(Show(str), "String \"ab\"");
    str += str;
    EXPECT_EQ(Show(str), "String \"abab\"");
}

TEST(ValueArithmetic, ReferencesAreUpdatedInPlaceUnlessTheKindChanges) {
    VarType vec(VecType(1, 2, 3));
    VarType elem = vec[0];  // a copy of the Real& reference
    ASSERT_EQ(elem.storage, VarType::TRealRef);
    elem += 1;
    EXPECT_EQ(elem.storage, VarType::TRealRef);
    EXPECT_EQ(vec.vec->v[0], 2.0);
    elem += VarType(0.5);
    elem++;
    EXPECT_EQ(vec.vec->v[0], 3.5);

    // A Variant& of an Integer adds in place; becoming Real replaces the reference.
    VarType target(4);
    VarType ref;
    ref.MakeVarRef(&target);
    ref += VarType(1);
    EXPECT_EQ(Show(target), "Integer 5");
    EXPECT_EQ(ref.storage, VarType::TVariantRef);
    ref += VarType(0.5);
    EXPECT_EQ(Show(target), "Integer 5");
    EXPECT_EQ(Show(ref), "Real 5.5");
}

TEST(ValueArithmetic, PostfixIncrementGivesTheOldValue) {
    VarType r(1.5), i(1), b(true);
    EXPECT_EQ(Show(r++), "Real 1.5");
    EXPECT_EQ(Show(r), "Real 2.5");
    EXPECT_EQ(Show(i++), "Integer 1");
    EXPECT_EQ(Show(i), "Integer 2");
    EXPECT_EQ(Show(b++), "Boolean 1");
    EXPECT_EQ(Show(b), "Integer 2");
}

TEST(ValueComparison, EqualityAcrossKinds) {
    LogCapture log;
    const VarType one(1), undef, zero(0);
    const struct {
        const char* form;
        bool result;
        bool expected;
    } cases[] = {
        {"\"1\" == 1", Str("1") == one, true},
        {"\"0.333\" == 1/3", Str("0.333") == VarType(1.0 / 3), false},
        {"Undefined == Undefined", undef == VarType(), true},
        {"Undefined == literal 0", undef == 0, true},
        {"Undefined == 0.0", undef == 0.0, false},
        {"Undefined == value 0", undef == zero, false},
        {"NaN == NaN", VarType(NaN) == VarType(NaN), false},
        {"NaN != NaN", VarType(NaN) != VarType(NaN), true},
        {"NaN >= 0", VarType(NaN) >= VarType(0), false},
        {"NaN <= 0", VarType(NaN) <= VarType(0), false},
        {"true == 1", VarType(true) == one, true},
        {"true == 2", VarType(true) == VarType(2), false},
        {"Integer 1 == Real 1.0", one == VarType(1.0), true},
        {"[1, 2] == [1, 2]", Arr({one, VarType(2)}) == Arr({VarType(1.0), VarType(2)}), true},
        {"[1, 2] == [1, 2, 3]", Arr({one, VarType(2)}) == Arr({one, VarType(2), VarType(3)}), false},
        {"String == literal 1", Str("1") == 1, false},
        {"Real 2 == literal 2", VarType(2.0) == 2, true},
        {"v == true", VarType(0.5) == true, true},
        {"v == s", Str("abc") == StringType::FromCStr("abc"), true},
        {"v != s (not a string)", VarType(1) != StringType::FromCStr("1"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.form;
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();

    EXPECT_FALSE(one == Str("1")) << "the string counts as 0";
    EXPECT_TRUE(VarType(0) == Str("abc"));
    EXPECT_FALSE(VarType(VecType(1, 2)) == VarType(VecType(1, 2)));
    ArrType plain;
    EXPECT_FALSE(one == plain);
    ExpectWarnings(log, {QStringLiteral("[WARNING] Variant: ToReal() invalid type String in CppProject::VarType::ToRealSlow:291"),
                         QStringLiteral("[WARNING] Variant: ToReal() invalid type String in CppProject::VarType::ToRealSlow:291"),
                         InvalidLeft("Variant == Variant: Invalid left type ", "Vector", "EqualSlow"),
                         QStringLiteral("[WARNING] Variant: Unsupported operation Variant == Array in CppProject::VarType::operator ==:")});
}

TEST(ValueComparison, OrderingPutsNumbersBelowEverythingElse) {
    // Strings order by when their texts were first interned, not alphabetically.
    const VarType b = Str("ordering test b"), a = Str("ordering test a");
    EXPECT_TRUE(b < a);
    EXPECT_FALSE(b > a);
    EXPECT_TRUE(b < StringType::FromCStr("ordering test a"));

    LogCapture log;
    const VarType three(3), abc = Str("abc"), undef;
    EXPECT_TRUE(three < abc);
    EXPECT_FALSE(three > abc);
    EXPECT_TRUE(abc > three);
    EXPECT_FALSE(abc < three);
    EXPECT_TRUE(three < undef);
    EXPECT_TRUE(abc > 3);
    EXPECT_FALSE(abc < 3.0);
    EXPECT_FALSE(3.0 > abc);
    EXPECT_TRUE(3.0 < abc);
    EXPECT_TRUE(three < StringType::FromCStr("abc"));
    EXPECT_FALSE(VarType(VecType()) < StringType::FromCStr("abc"));
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();

    EXPECT_TRUE(three >= abc) << "compares 3 with 0";
    EXPECT_FALSE(undef > three);
    EXPECT_FALSE(VarType(VecType()) <= three);
    ExpectWarnings(log, {QStringLiteral("[WARNING] Variant: ToReal() invalid type String in CppProject::VarType::ToRealSlow:291"),
                         InvalidLeft("Variant > Variant: Invalid left type ", "Undefined", "GreaterSlow"),
                         InvalidLeft("Variant <= Variant: Invalid left type ", "Vector", "LessEqualSlow")});

    // A String against a non-string by >= and <= compares with the id of its text.
    const VarType five = Str("5");
    EXPECT_TRUE(five >= VarType(5));
    EXPECT_TRUE(five <= VarType(5));
}

TEST(ValueArgs, MissingArgumentsReadTheSharedUndefined) {
    VarType run[4] = {VarType(1), VarType(2), Str("three"), VarType(4.0)};
    CppProject::VarArgs args(run, run + 4, 1);
    EXPECT_EQ(args.Count(), 3);
    EXPECT_EQ(&args[3], &VarType::SharedUndefined());
    EXPECT_EQ(args[0].integer, 2);
    CppProject::VarArgs all(run, run + 4, 0);
    EXPECT_EQ(&all[3], &run[3]);
    EXPECT_EQ(args.IndexOf(VarType(4)), 2) << "numbers compare exactly across kinds";
    EXPECT_EQ(args.IndexOf(Str("three")), 1);
    EXPECT_EQ(args.IndexOf(VarType(1)), -1) << "arguments before the offset belong to the caller";
    EXPECT_EQ(VarType::SharedUndefined().storage, VarType::TUndefined);
}
