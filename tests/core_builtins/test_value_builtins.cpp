// The value built-ins: type tests through references, number parsing of
// real, max/min/median, choose and the array built-ins.
#include "runtime/builtins/core/value_builtins.h"

#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <vector>

namespace CppProject {
namespace {

VarType Str(const char* text) { return VarType(StringType::FromQString(QString::fromUtf8(text))); }

ArrType Reals(std::initializer_list<double> values) {
    ArrType a;
    for (double x : values) a.Push(x);
    return a;
}

// A call's argument list over a vector of values.
struct Args {
    std::vector<VarType> values;
    Args(std::initializer_list<VarType> list) : values(list) {}
    VarArgs View() { return VarArgs(values.data(), values.data() + values.size()); }
};

VarType RefTo(VarType& target) {
    VarType ref;
    ref.MakeVarRef(&target);
    return ref;
}

TEST(ValueBuiltins, TypeTestsReadTheLogicalTag) {
    VarType integer(int64_t(4));
    struct Case {
        const char* name;
        VarType value;
        bool undefined, isReal, isInt, isBool, isString, isArray;
    };
    const Case cases[] = {
        {"Undefined", VarType(), true, false, false, false, false, false},
        {"Real", VarType(1.5), false, true, false, false, false, false},
        {"Integer", VarType(int64_t(3)), false, true, true, false, false, false},
        {"Boolean", VarType(true), false, false, false, true, false, false},
        {"String", Str("x"), false, false, false, false, true, false},
        {"Vector", VarType(VecType(1, 2)), false, false, false, false, false, true},
        {"Matrix", VarType(MatrixType()), false, false, false, false, false, true},
        {"Array", VarType(Reals({1})), false, false, false, false, false, true},
        {"Variant& to Integer", RefTo(integer), false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_undefined(c.value), c.undefined);
        EXPECT_EQ(is_real(c.value), c.isReal);
        EXPECT_EQ(is_int32(c.value), c.isInt);
        EXPECT_EQ(is_int64(c.value), c.isInt);
        EXPECT_EQ(is_bool(c.value), c.isBool);
        EXPECT_EQ(is_string(c.value), c.isString);
        EXPECT_EQ(is_array(c.value), c.isArray);
    }
    EXPECT_EQ(integer.storage, VarType::TInteger);  // the variable is untouched
}

TEST(ValueBuiltins, RealParsesWholeTextsSilently) {
    LogCapture capture;
    VarType text = Str(" 3.5 ");
    struct Case {
        VarType value;
        double expected;
    };
    const Case cases[] = {
        {Str("12abc"), 0}, {Str(" 3.5 "), 3.5}, {Str("-1e3"), -1000}, {Str(""), 0}, {Str("1,5"), 0},
        {RefTo(text), 3.5}, {VarType(int64_t(-7)), -7}, {VarType(2.25), 2.25},
    };
    for (const Case& c : cases) EXPECT_EQ(real(c.value), c.expected);
    EXPECT_TRUE(capture.Lines().isEmpty()) << capture.Lines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(string(VarType(2.5)).ToQString(), QStringLiteral("2.5"));
}

TEST(ValueBuiltins, MaxMinSkipNaNAfterTheFirst) {
    Args none{};
    EXPECT_EQ(max(none.View()), 0.0);
    Args three{VarType(3.0)};
    EXPECT_EQ(min(three.View()), 3.0);
    Args negatives{VarType(-1.0), VarType(int64_t(-5))};
    EXPECT_EQ(max(negatives.View()), -1.0);
    EXPECT_EQ(min(negatives.View()), -5.0);
    Args laterNaN{VarType(1.0), VarType(NAN), VarType(2.0)};
    EXPECT_EQ(max(laterNaN.View()), 2.0);
    EXPECT_EQ(min(laterNaN.View()), 1.0);
    Args firstNaN{VarType(NAN), VarType(1.0)};
    EXPECT_TRUE(std::isnan(max(firstNaN.View())));
    EXPECT_TRUE(std::isnan(min(firstNaN.View())));
    Args mixed{VarType(true), VarType(int64_t(0)), VarType()};
    EXPECT_EQ(max(mixed.View()), 1.0);
    EXPECT_EQ(min(mixed.View()), 0.0);
}

TEST(ValueBuiltins, MedianIsTheMiddleValue) {
    struct Case {
        double a, b, c, expected;
    };
    const Case cases[] = {
        {5, 10, 0, 5}, {20, 10, 0, 10}, {-1, 0, 1, 0}, {-5, 0, 10, 0}, {15, 0, 10, 10},
        {3, 3, 3, 3},  {1, 2, 2, 2},    {2, 1, 1, 1},  {7, 7, 1, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(median(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST(ValueBuiltins, ChooseGivesACopyOfOneArgument) {
    Args none{};
    EXPECT_EQ(choose(none.View()).type, VarType::TUndefined);
    Args one{VarType(7.0)};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(choose(one.View()).real, 7.0);
    Args three{Str("a"), Str("b"), Str("c")};
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) seen.insert(choose(three.View()).Str()->ToQString());
    EXPECT_EQ(seen, (QSet<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(ValueBuiltins, ArrayCreateFillsOnlyWithExactlyTwoArguments) {
    struct Case {
        Args args;
        int64_t length;
        uint8_t elementType;
    };
    Case cases[] = {
        {{VarType(3.0)}, 3, VarType::TUndefined},
        {{VarType(3.0), VarType(0.0)}, 3, VarType::TReal},
        {{VarType(3.0), VarType(0.0), VarType(1.0)}, 3, VarType::TUndefined},
        {{VarType(-2.0)}, 0, VarType::TUndefined},
        {{VarType(2.9), Str("s")}, 2, VarType::TString},
        {{VarType(int64_t(25))}, 25, VarType::TUndefined},
    };
    for (Case& c : cases) {
        const ArrType a = array_create(c.args.View());
        ASSERT_EQ(a.length, c.length);
        for (int64_t i = 0; i < a.length; ++i) EXPECT_EQ(a.data[i].type, c.elementType);
    }
    // Appending one by one follows the growth rule.
    Args many{VarType(25.0)};
    EXPECT_EQ(array_create(many.View()).size, 30);
}

TEST(ValueBuiltins, ArrayLengthConvertsAReferencedVariable) {
    EXPECT_EQ(array_length(VarType(5.0)), 0);
    EXPECT_EQ(array_length(VarType(VecType(1, 2, 3))), 3);
    EXPECT_EQ(array_length(VarType(MatrixType())), 16);
    EXPECT_EQ(array_length(VarType(Reals({1, 2}))), 2);
    VarType variable;
    EXPECT_EQ(array_length(RefTo(variable)), 0);
    EXPECT_EQ(variable.type, VarType::TArray);
    EXPECT_EQ(variable.storage, VarType::TArray);
}

TEST(ValueBuiltins, ArrayEquals) {
    EXPECT_TRUE(array_equals(VarType(ArrType()), VarType(ArrType())));
    EXPECT_TRUE(array_equals(VarType(Reals({1, 2})), VarType(Reals({1, 2}))));
    EXPECT_FALSE(array_equals(VarType(Reals({1, 2})), VarType(Reals({1, 3}))));
    EXPECT_FALSE(array_equals(VarType(Reals({1, 2})), VarType(Reals({1, 2, 0}))));
    EXPECT_TRUE(array_equals(VarType(VecType(1, 2)), VarType(Reals({1, 2}))));
}

TEST(ValueBuiltins, ArrayCopyGrowsBothSidesAndRunsUpward) {
    VarType dest(Reals({9, 9}));
    VarType src(Reals({1, 2}));
    array_copy(RefTo(dest), 1, RefTo(src), 1, 3);
    // src grew with Real 0 elements, which were copied.
    ASSERT_EQ(src.arr->length, 4);
    EXPECT_EQ(src.arr->data[3].type, VarType::TReal);
    ASSERT_EQ(dest.arr->length, 4);
    const double want[] = {9, 2, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dest.arr->data[i].ToReal(), want[i]);

    // The same array, destination after the source inside the range: elements
    // already written are copied again.
    VarType same(Reals({1, 2, 3, 4}));
    array_copy(RefTo(same), 1, RefTo(same), 0, 3);
    const double repeated[] = {1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(same.arr->data[i].ToReal(), repeated[i]);

    // Copying far past the end of one array into itself reallocates while it copies.
    VarType grow(Reals({5}));
    array_copy(RefTo(grow), 1000, RefTo(grow), 0, 1);
    ASSERT_EQ(grow.arr->length, 1001);
    EXPECT_EQ(grow.arr->data[1000].ToReal(), 5.0);

    VarType small(Reals({1}));
    EXPECT_THROW(array_copy(RefTo(small), -1, VarType(Reals({1})), 0, 1), QString);
}

}  // namespace
}  // namespace CppProject
