// The callable adapters of scripts: argument conversions, defaults, the order
// of conversion warnings, scopes, results; and calls by id through
// script_execute with the not-built error.
#include "runtime/core/object.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"

#include "test_values_support.h"

#include <QStringList>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using namespace CppProject;
using ValuesTest::FatalText;
using ValuesTest::Str;

namespace {

// What the test functions saw.
struct Seen {
    double real = -99;
    int64_t integer = -99;
    bool boolean = true;
    VarType variant;
    QString text;
    int64_t selfId = 0;
    int64_t other = 0;
    int calls = 0;
} seen;

double real_param(double x) {
    seen.real = x;
    return x;
}
int64_t int_param(int64_t n) {
    seen.integer = n;
    return n;
}
bool bool_param(bool b) {
    seen.boolean = b;
    return b;
}
VarType variant_with_default(VarType v) {
    seen.variant = v;
    return v;
}
double real_with_defaults(double a, double b, bool c) {
    seen.real = b;
    seen.boolean = c;
    return a + b;
}
StringType string_with_literal_default(StringType a, StringType b) {
    seen.text = b.ToQString();
    return a;
}
void no_result(double) { ++seen.calls; }
ArrType array_result(ArrType a) {
    a.Push(VarType(int64_t(7)));
    return a;
}

int64_t array_and_text(ArrType a, StringType t) {
    seen.text = t.ToQString();
    return a.length;
}

VarType Call(ScriptCallable callable, std::vector<VarType> args, int64_t offset = 0) {
    return callable(-4, -4, VarArgs(args.data(), args.data() + args.size(), offset));
}

constexpr ScriptDefault kOneDefault[] = {ScriptDefault(), 0.125, true};
constexpr ScriptDefault kMinusFour[] = {ScriptDefault(), -4};
constexpr ScriptDefault kEmptyText[] = {ScriptDefault(), ""};
constexpr ScriptDefault kArrayAndComputed[] = {ScriptDefault(), ScriptEmptyArray,
                                               [] { return VarType(StringType::FromCStr("computed")); }};

}  // namespace

TEST(ScriptAdapter, ArgumentsConvertToTheDeclaredKinds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        ScriptCallable callable;
        std::vector<VarType> args;
        std::function<void(const VarType& result)> check;
        QString warning;  // the log line the call writes, "" for none
    };
    const std::vector<Case> cases = {
        {"Integer 3 for a Real", MakeScriptCallable<&real_param>("real_param"), {VarType(int64_t(3))},
         [](const VarType& r) {
             EXPECT_EQ(seen.real, 3.0);
             EXPECT_EQ(r.storage, VarType::TReal);
         },
         ""},
        {"Real -2.9 for an Integer", MakeScriptCallable<&int_param>("int_param"), {VarType(-2.9)},
         [](const VarType& r) {
             EXPECT_EQ(seen.integer, -2);
             EXPECT_EQ(r.storage, VarType::TInteger);
             EXPECT_EQ(r.integer, -2);
         },
         ""},
        {"Real 2.9 for an Integer", MakeScriptCallable<&int_param>("int_param"), {VarType(2.9)},
         [](const VarType&) { EXPECT_EQ(seen.integer, 2); }, ""},
        {"NaN for a Boolean", MakeScriptCallable<&bool_param>("bool_param"), {VarType(nan)},
         [](const VarType& r) {
             EXPECT_FALSE(seen.boolean);
             EXPECT_EQ(r.storage, VarType::TBoolean);
         },
         ""},
        {"0.5 for a Boolean", MakeScriptCallable<&bool_param>("bool_param"), {VarType(0.5)},
         [](const VarType&) { EXPECT_TRUE(seen.boolean); }, ""},
        {"\"true\" for a Boolean", MakeScriptCallable<&bool_param>("bool_param"), {Str("true")},
         [](const VarType&) { EXPECT_TRUE(seen.boolean); }, ""},
        {"\"maybe\" for a Boolean", MakeScriptCallable<&bool_param>("bool_param"), {Str("maybe")},
         [](const VarType&) { EXPECT_FALSE(seen.boolean); }, "[WARNING] Variant: ToBool() invalid type String"},
        {"missing trailing arguments take their defaults",
         MakeScriptCallable<&real_with_defaults, kOneDefault>("real_with_defaults"), {VarType(1.0)},
         [](const VarType& r) {
             EXPECT_EQ(seen.real, 0.125);
             EXPECT_TRUE(seen.boolean);
             EXPECT_EQ(r.real, 1.125);
         },
         ""},
        {"a given argument wins over its default",
         MakeScriptCallable<&real_with_defaults, kOneDefault>("real_with_defaults"),
         {VarType(1.0), VarType(int64_t(2)), VarType(false), VarType(9.0)},
         [](const VarType& r) {
             EXPECT_EQ(seen.real, 2.0);
             EXPECT_FALSE(seen.boolean);
             EXPECT_EQ(r.real, 3.0);
         },
         ""},
        {"a missing argument without default reads Undefined",
         MakeScriptCallable<&real_with_defaults, kOneDefault>("real_with_defaults"), {},
         [](const VarType& r) { EXPECT_EQ(r.real, 0.125); }, ""},
        {"Integer -4 default for a Variant stays Integer -4",
         MakeScriptCallable<&variant_with_default, kMinusFour>("variant_with_default"), {},
         [](const VarType& r) {
             EXPECT_EQ(seen.variant.storage, VarType::TInteger);
             EXPECT_EQ(seen.variant.integer, -4);
             EXPECT_EQ(r.storage, VarType::TInteger);
         },
         ""},
        {"a Variant without default reads Undefined", MakeScriptCallable<&variant_with_default>("variant"), {},
         [](const VarType& r) { EXPECT_EQ(r.storage, VarType::TUndefined); }, ""},
        {"a literal default and a missing String",
         MakeScriptCallable<&string_with_literal_default, kEmptyText>("string_with_literal_default"), {},
         [](const VarType& r) {
             EXPECT_EQ(seen.text, QString());
             EXPECT_EQ(r.storage, VarType::TString);
             EXPECT_EQ(r.str.ToQString(), QStringLiteral("undefined"));
         },
         ""},
        {"an empty-array default and a computed default",
         MakeScriptCallable<&array_and_text, kArrayAndComputed>("array_and_text"), {},
         [](const VarType& r) {
             EXPECT_EQ(r.integer, 0);
             EXPECT_EQ(seen.text, QStringLiteral("computed"));
         },
         ""},
        {"a script without result returns Undefined", MakeScriptCallable<&no_result>("no_result"), {VarType(1.0)},
         [](const VarType& r) {
             EXPECT_EQ(r.type, VarType::TUndefined);
             EXPECT_EQ(r.storage, VarType::TUndefined);
         },
         ""},
        {"an Array result moves into the value", MakeScriptCallable<&array_result>("array_result"),
         {ValuesTest::Arr({VarType(1.0)})},
         [](const VarType& r) {
             ASSERT_EQ(r.storage, VarType::TArray);
             EXPECT_EQ(r.arr->length, 2);
             EXPECT_EQ(r.arr->data[1].integer, 7);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const VarType result = Call(c.callable, c.args);
        c.check(result);
        const QStringList lines = log.Lines();
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        } else {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines[0].startsWith(c.warning)) << lines[0].toStdString();
        }
    }
}

namespace {
void two_typed(double a, int64_t b) {
    seen.real = a;
    seen.integer = b;
}
void scoped(ScriptScope& scope, double x) {
    seen.selfId = scope.SelfId();
    seen.other = scope.other;
    seen.real = x;
}
int64_t whole_list(const VarArgs& args) { return args.Count(); }
int64_t scoped_list(ScriptScope scope, VarArgs args) { return scope.other * 100 + args.Count(); }
void writes_through(VarType& target) { target = VarType(int64_t(55)); }
MatrixType takes_matrix(MatrixType m) { return m; }
VecType takes_vector(const VecType& v) { return v; }
}  // namespace

TEST(ScriptAdapter, ConversionWarningsAppearFromTheLastParameterToTheFirst) {
    LogCapture log;
    Call(MakeScriptCallable<&two_typed>("two_typed"), {Str("a"), Str("b")});
    const QStringList lines = log.Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("[WARNING] Variant: ToInt() invalid type String")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("[WARNING] Variant: ToReal() invalid type String")) << lines[1].toStdString();
}

TEST(ScriptAdapter, ListOffsetsAndExtraArgumentsAreRespected) {
    std::vector<VarType> values = {VarType(9.0), VarType(2.5), VarType(int64_t(4)), VarType(8.0)};
    const VarArgs from1(values.data(), values.data() + values.size(), 1);
    MakeScriptCallable<&two_typed>("two_typed")(-4, -4, from1);
    EXPECT_EQ(seen.real, 2.5);
    EXPECT_EQ(seen.integer, 4);
    EXPECT_EQ(MakeScriptCallable<&whole_list>("whole_list")(-4, -4, from1).integer, 3);
    EXPECT_EQ(MakeScriptCallable<&scoped_list>("scoped_list")(-4, 7, from1).integer, 703);
}

TEST(ScriptAdapter, ScopeSelfIsTheLiveInstanceAndOtherPassesThrough) {
    // A real instance: the scope holds self as an Object.
    struct Instance : Object {
        Instance() : Object("scope_instance", 9300) { RegisterVariableLayout(); }
        void RegisterVariableLayout() override {}
    };
    struct NotInstance : Asset {
        NotInstance() : Asset(AssetKind::List, 0) {}
    };
    const ScriptCallable callable = MakeScriptCallable<&scoped>("scoped");
    const auto instance = std::make_unique<Instance>();
    NotInstance list;
    std::vector<VarType> args = {VarType(1.5)};
    callable(instance->id, -4, VarArgs(args.data(), args.data() + 1));
    EXPECT_EQ(seen.selfId, instance->id);
    EXPECT_EQ(seen.other, -4);
    callable(list.id, 12345, VarArgs(args.data(), args.data() + 1));
    EXPECT_EQ(seen.selfId, NoInstance);
    EXPECT_EQ(seen.other, 12345);
}

TEST(ScriptAdapter, AMissingVariantReferenceIsAFreshUndefinedOfTheCall) {
    const ScriptCallable callable = MakeScriptCallable<&writes_through>("writes_through");
    Call(callable, {});
    EXPECT_EQ(VarType::SharedUndefined().storage, VarType::TUndefined);
    std::vector<VarArgs> none;
    EXPECT_EQ(VarArgs()[0].storage, VarType::TUndefined);

    std::vector<VarType> args = {VarType(1.0)};
    callable(-4, -4, VarArgs(args.data(), args.data() + 1));
    EXPECT_EQ(args[0].storage, VarType::TInteger);  // the caller's own value was written
    EXPECT_EQ(args[0].integer, 55);
}

TEST(ScriptAdapter, AMatrixParameterGivenANonMatrixGetsTheIdentityAfterItsWarning) {
    const ScriptCallable callable = MakeScriptCallable<&takes_matrix>("takes_matrix");
    for (const VarType& given : {VarType(2.0), VarType()}) {
        LogCapture log;
        const VarType r = Call(callable, {given});
        ASSERT_EQ(log.Lines().size(), 1);
        EXPECT_TRUE(log.Lines()[0].startsWith("[WARNING] Variant: ToMat() invalid type "));
        ASSERT_EQ(r.storage, VarType::TMatrix);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(r.mat->m.m[i], i % 5 == 0 ? 1.0 : 0.0) << "element " << i;
    }
    std::vector<VarType> sixteen;
    for (int i = 0; i < 16; ++i) sixteen.push_back(VarType(double(i)));
    ArrType a;
    for (const VarType& v : sixteen) a.Push(v);
    const VarType r = Call(callable, {VarType(std::move(a))});
    EXPECT_EQ(r.mat->m.m[15], 15.0);

    LogCapture log;
    const VarType v = Call(MakeScriptCallable<&takes_vector>("takes_vector"), {});
    ASSERT_EQ(v.storage, VarType::TVector);
    EXPECT_EQ(v.vec->size, 4);
    EXPECT_EQ(log.Lines().size(), 1);
}

namespace {
int64_t counted(int64_t n) {
    ++seen.calls;
    return n * 2;
}
VarType sees_scope(ScriptScope& scope, VarType a) {
    seen.selfId = scope.SelfId();
    seen.other = scope.other;
    return a;
}
}  // namespace

TEST(ScriptExecute, RunsTheScriptByIdOrIndexWithTheRestOfTheList) {
    Script script(QStringLiteral("execute_test_counted"), 5300, MakeScriptCallable<&counted>("counted"));
    Script scopeScript(QStringLiteral("execute_test_scope"), 5301, MakeScriptCallable<&sees_scope>("sees_scope"));
    seen.calls = 0;
    struct Other : Asset {
        Other() : Asset(AssetKind::List, 0) {}
    } list;

    ScriptScope scope;
    struct Case {
        VarType target;
        bool runs;
    };
    for (const Case& c : {Case{VarType(int64_t(5300)), true}, Case{VarType(double(script.id) + 0.7), true},
                          Case{VarType(int64_t(list.id)), false}, Case{VarType(int64_t(5302)), false},
                          Case{Str("5300"), false}}) {
        std::vector<VarType> args = {c.target, VarType(int64_t(21))};
        const int before = seen.calls;
        const VarType r = script_execute(scope, VarArgs(args.data(), args.data() + args.size()));
        EXPECT_EQ(seen.calls - before, c.runs ? 1 : 0);
        EXPECT_EQ(r.storage, c.runs ? VarType::TInteger : VarType::TUndefined);
        if (c.runs) {
            EXPECT_EQ(r.integer, 42);
        }
    }
    EXPECT_EQ(script_get_name(VarType(int64_t(5301))).ToQString(), QStringLiteral("execute_test_scope"));
    EXPECT_EQ(script_get_name(VarType(int64_t(list.id))).ToQString(), QString());

    // A scope without self passes the id that names no instance.
    ScriptScope noSelf(nullptr, 31);
    std::vector<VarType> args = {VarType(int64_t(5301)), VarType(1.0)};
    script_execute(noSelf, VarArgs(args.data(), args.data() + 2));
    EXPECT_EQ(seen.selfId, NoInstance);
    EXPECT_EQ(seen.other, 31);
}

TEST(ScriptExecute, AnUnboundScriptFailsNamingItself) {
    Script unbound(QStringLiteral("execute_test_unbound"), 5310, ScriptCallable{nullptr, "execute_test_unbound"});
    std::vector<VarType> args = {VarType(int64_t(5310))};
    LogCapture log;
    const QString text = FatalText([&] { script_execute(ScriptScope(), VarArgs(args.data(), args.data() + 1)); });
    EXPECT_TRUE(text.startsWith("Script not implemented: execute_test_unbound\nin ")) << text.toStdString();
    ASSERT_FALSE(log.Lines().isEmpty());
    EXPECT_TRUE(log.Lines()[0].startsWith("[FATAL ERROR] Script not implemented: execute_test_unbound"));
}
