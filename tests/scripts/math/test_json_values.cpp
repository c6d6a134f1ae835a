// Getters over loaded JSON values: each returns the value when it has the
// right kind and its default (with the default's own type) otherwise.
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "scripts/math/math.h"
#include "tests/scripts/math/math_test_support.h"

#include <memory>

// The registered script entries, as the asset table reaches them.
extern "C" const CppProject::ScriptCallable zb_script_callable_value_get_real;
extern "C" const CppProject::ScriptCallable zb_script_callable_value_get_string;
extern "C" const CppProject::ScriptCallable zb_script_callable_value_get_color;
extern "C" const CppProject::ScriptCallable zb_script_callable_value_get_point3D;

namespace CppProject {
namespace {

using MathTest::Str;

const VarType Minus4(int64_t(-4));

struct Lists {
    std::unique_ptr<List> two{new List()}, four{new List()}, empty{new List()};
    std::unique_ptr<Map> map{new Map()}, emptyMap{new Map()};
    Lists() {
        for (double v : {1.0, 2.0}) two->Append(VarType(v));
        for (double v : {1.0, 2.0, 3.0, 4.0}) four->Append(VarType(v));
        map->Set(Str("a"), DsEntry(VarType(1.0)));
        map->Set(Str("b"), DsEntry(Str("x")));
    }
    static VarType Id(const Asset& a) { return VarType(a.id); }
};

TEST(JsonValues, WrongKindsAndMissingValuesGiveTheDefault) {
    Lists l;
    // Missing values, plain numbers that name no list, texts and a map.
    const VarType wrong[] = {VarType(), VarType(5.0), Str("12"), Lists::Id(*l.map)};
    for (const VarType& v : wrong) {
        EXPECT_EQ(value_get_array(v, Minus4).ToReal(), -4);
        EXPECT_EQ(value_get_point2D(v, Minus4).ToReal(), -4);
        EXPECT_EQ(value_get_point3D(v, Minus4).type, VarType::TInteger);
    }
    EXPECT_EQ(value_get_real(VarType(), Minus4).ToReal(), -4);
    EXPECT_EQ(value_get_real(Str("3.5"), VarType(7.0)).ToReal(), 7);
    EXPECT_EQ(value_get_string(VarType(3.0), Str("d")).ToStr().ToQString(), QStringLiteral("d"));
    EXPECT_EQ(value_get_color(VarType(255.0), VarType(int64_t(-1))).ToReal(), -1);
    EXPECT_EQ(value_get_state_vars(VarType()).length, 0);
    EXPECT_EQ(value_get_state_vars(Lists::Id(*l.two)).length, 0);
}

TEST(JsonValues, ValuesOfTheRightKind) {
    Lists l;
    const VarType b = value_get_real(VarType(true), Minus4);
    EXPECT_EQ(b.type, VarType::TBoolean);
    EXPECT_EQ(value_get_real(VarType(int64_t(9)), Minus4).type, VarType::TInteger);
    EXPECT_EQ(value_get_real(Str("null"), VarType(1.0)).ToReal(), -4);
    EXPECT_EQ(value_get_string(Str(""), Str("d")).ToStr().ToQString(), QString());
    EXPECT_EQ(value_get_color(Str("FF0000"), VarType(int64_t(-1))).ToReal(), 255);
    EXPECT_EQ(value_get_color(Str("#00ff80"), VarType(int64_t(-1))).ToReal(), 0xff << 8 | 0x80 << 16);
    EXPECT_EQ(HexTextToColor(StringType::FromCStr("0A")), 10);  // padded with zeros

    const VarType arr = value_get_array(Lists::Id(*l.four), Minus4);
    ASSERT_EQ(arr.type, VarType::TArray);
    MathTest::ExpectElements(*arr.Arr(), {1, 2, 3, 4});
    EXPECT_EQ(value_get_array(Lists::Id(*l.empty), Minus4).Arr()->length, 0);
    const VarType p2 = value_get_point2D(Lists::Id(*l.four), Minus4);
    ASSERT_EQ(p2.type, VarType::TVector);
    EXPECT_EQ(p2.Vec()->size, 2);
    const VarType p3 = value_get_point3D(Lists::Id(*l.four), Minus4);
    ASSERT_EQ(p3.type, VarType::TVector);
    MathTest::ExpectXYZ(*p3.Vec(), 1, 2, 3);
    // Two numbers are no 3D point.
    EXPECT_EQ(value_get_point3D(Lists::Id(*l.two), Minus4).ToReal(), -4);

    const ArrType vars = value_get_state_vars(Lists::Id(*l.map));
    ASSERT_EQ(vars.length, 4);
    EXPECT_EQ(vars.Get(0).ToStr().ToQString(), QStringLiteral("a"));
    EXPECT_EQ(vars.Get(1).ToReal(), 1);
    EXPECT_EQ(vars.Get(2).ToStr().ToQString(), QStringLiteral("b"));
    EXPECT_EQ(vars.Get(3).ToStr().ToQString(), QStringLiteral("x"));
    EXPECT_EQ(value_get_state_vars(Lists::Id(*l.emptyMap)).length, 0);
}

TEST(JsonValues, ScriptCallsWithOneArgumentUseTheDeclaredDefaults) {
    VarType args[1];
    const VarArgs one(args, args + 1);
    const VarType real = zb_script_callable_value_get_real(-4, -4, one);
    EXPECT_EQ(real.type, VarType::TInteger);
    EXPECT_EQ(real.ToReal(), -4);
    const VarType text = zb_script_callable_value_get_string(-4, -4, one);
    EXPECT_EQ(text.type, VarType::TString);
    EXPECT_TRUE(text.ToStr().ToQString().isEmpty());
    EXPECT_EQ(zb_script_callable_value_get_color(-4, -4, one).ToReal(), -1);
    EXPECT_EQ(zb_script_callable_value_get_point3D(-4, -4, one).ToReal(), -4);
}

TEST(JsonValues, SaveIdsAndRandomValues) {
    VarType args[] = {Str("null")};
    EXPECT_EQ(value_get_save_id(VarArgs(args, args + 1)).ToReal(), -4);
    args[0] = Str("0123456789abcdef");
    EXPECT_EQ(value_get_save_id(VarArgs(args, args + 1)).ToStr().ToQString(), QStringLiteral("0123456789abcdef"));
    args[0] = VarType(3.0);
    const VarType none = value_get_save_id(VarArgs(args, args + 1));
    EXPECT_EQ(none.type, VarType::TString);
    EXPECT_TRUE(none.ToStr().ToQString().isEmpty());
    // With an object the fallback is that object's save id from save_id_get:
    // a loud error while that script is missing, never a guess.
    VarType withObject[] = {VarType(3.0), VarType(int64_t(100001))};
    EXPECT_THROW(value_get_save_id(VarArgs(withObject, withObject + 2)), QString);
    {
        Script saveIdGet(QStringLiteral("save_id_get"), 6406,
                         ScriptCallable{[](int64_t, int64_t, const VarArgs& a) {
                                            return VarType(StringType::FromQString(
                                                QStringLiteral("id%1").arg(a[0].ToInt())));
                                        },
                                        "save_id_get"});
        EXPECT_EQ(value_get_save_id(VarArgs(withObject, withObject + 2)).ToStr().ToQString(),
                  QStringLiteral("id100001"));
        withObject[0] = Str("null");
        EXPECT_EQ(value_get_save_id(VarArgs(withObject, withObject + 2)).ToReal(), -4);
        withObject[0] = Str("0123456789abcdef");
        EXPECT_EQ(value_get_save_id(VarArgs(withObject, withObject + 2)).ToStr().ToQString(),
                  QStringLiteral("0123456789abcdef"));
    }

    EXPECT_EQ(value_random(VarType(5.0), VarType(false), 0, 10).ToReal(), 5);
    EXPECT_EQ(value_random(Str("kept"), VarType(int64_t(0)), 0, 10).ToStr().ToQString(), QStringLiteral("kept"));
    for (const VarType& on : {VarType(int64_t(1)), VarType(true), Str("yes")}) {
        const double r = value_random(VarType(5.0), on, 20, 30).ToReal();
        EXPECT_GE(r, 20);
        EXPECT_LT(r, 30);
    }
}

}  // namespace
}  // namespace CppProject
