// Value conversions: the lenient readings with their warnings, the text of
// values, the strict getters and the writing element access.
#include "test_values_support.h"

#include <cmath>
#include <limits>

using namespace ValuesTest;
using CppProject::LogCapture;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

QString Warn(const char* conversion, const char* type, const char* function, int line) {
    return QStringLiteral("[WARNING] Variant: %1() invalid type %2 in CppProject::VarType::%3:%4")
        .arg(QLatin1String(conversion), QLatin1String(type), QLatin1String(function))
        .arg(line);
}

VarType Vec3() { return VarType(VecType(1, 2, 3)); }
VarType Mat() { return VarType(MatrixType()); }

}  // namespace

TEST(ValueConversions, NumbersAndTheirWarnings) {
    struct Case {
        const char* name;
        VarType value;
        double real;
        int64_t integer;
        bool truth;
        const char* warnedType;  // type named by the three warnings, or null
    };
    const Case cases[] = {
        {"undefined", VarType(), 0, 0, false, nullptr},
        {"real 2.5", VarType(2.5), 2.5, 2, true, nullptr},
        {"real -2.7", VarType(-2.7), -2.7, -2, false, nullptr},
        {"real 2.7", VarType(2.7), 2.7, 2, true, nullptr},
        {"real 0.5", VarType(0.5), 0.5, 0, true, nullptr},
        {"real -1", VarType(-1.0), -1, -1, false, nullptr},
        {"NaN", VarType(NaN), NaN, INT64_MIN, false, nullptr},
        {"+inf", VarType(Inf), Inf, INT64_MIN, true, nullptr},
        {"1e19", VarType(1e19), 1e19, INT64_MIN, true, nullptr},
        {"-2^63", VarType(-9223372036854775808.0), -9223372036854775808.0, INT64_MIN, false, nullptr},
        {"integer 5", VarType(5), 5, 5, true, nullptr},
        {"integer -3", VarType(int64_t(-3)), -3, -3, false, nullptr},
        {"true", VarType(true), 1, 1, true, nullptr},
        {"false", VarType(false), 0, 0, false, nullptr},
        {"vector", Vec3(), 0, 0, false, "Vector"},
        {"matrix", Mat(), 0, 0, false, "Matrix"},
        {"array", Arr({VarType(1)}), 0, 0, false, "Array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const double real = c.value.ToReal();
        if (std::isnan(c.real))
            EXPECT_TRUE(std::isnan(real));
        else
            EXPECT_EQ(real, c.real);
        EXPECT_EQ(c.value.ToInt(), c.integer);
        EXPECT_EQ(c.value.ToBool(), c.truth);
        if (c.warnedType)
            EXPECT_EQ(log.Lines(), QStringList({Warn("ToReal", c.warnedType, "ToRealSlow", 291),
                                                Warn("ToInt", c.warnedType, "ToIntSlow", 307),
                                                Warn("ToBool", c.warnedType, "ToBoolSlow", 328)}));
        else
            EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
    }
}

TEST(ValueConversions, StringsAreNeverParsedAsNumbers) {
    LogCapture log;
    EXPECT_EQ(Str("5").ToReal(), 0.0);
    EXPECT_EQ(Str("5").ToInt(), 0);
    EXPECT_EQ(log.Lines(), QStringList({Warn("ToReal", "String", "ToRealSlow", 291),
                                        Warn("ToInt", "String", "ToIntSlow", 307)}));
    log.Clear();
    EXPECT_TRUE(Str("true").ToBool());
    EXPECT_FALSE(Str("false").ToBool());
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_FALSE(Str("True").ToBool());
    EXPECT_EQ(log.Lines(), QStringList({Warn("ToBool", "String", "ToBoolSlow", 328)}));
}

TEST(ValueConversions, TextOfEveryKind) {
    VecType half(0.5, 1);
    MatrixType identity(CppProject::Matrix::Identity());
    const struct {
        VarType value;
        const char* text;
    } cases[] = {
        {VarType(), "undefined"},
        {VarType(true), "1"},
        {VarType(false), "0"},
        {VarType(1.0 / 3), "0.33"},
        {VarType(2.0), "2"},
        {VarType(-3), "-3"},
        {VarType(2147483648.0), "2147483648"},
        {Str("plain"), "plain"},
        {Arr({}), ""},
        {Arr({VarType(1), Str("a"), Arr({VarType(2), VarType(3)})}), "[ 1, a, [ 2, 3 ] ]"},
        {Arr({VarType(), VarType(true)}), "[ undefined, 1 ]"},
        {VarType(half), "[ 0.5, 1 ]"},
        {VarType(identity), "[ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 ]"},
    };
    LogCapture log;
    for (const auto& c : cases) EXPECT_EQ(Text(c.value), QString::fromUtf8(c.text));
    EXPECT_TRUE(log.Lines().isEmpty()) << "ToStr never warns";
}

TEST(ValueConversions, ContainerConversionsWarnOrCopy) {
    LogCapture log;
    ArrType a;
    VarType().ToArr(a);
    EXPECT_EQ(a.length, 0);
    EXPECT_TRUE(log.Lines().isEmpty()) << "Undefined to array is silent";

    VarType(5.0).ToArr(a);
    VecType v(1, 2, 3);
    VarType(5.0).ToVec(v);
    MatrixType m(CppProject::Matrix::Identity());
    VarType(5.0).ToMat(m);
    EXPECT_EQ(log.Lines(), QStringList({Warn("ToArr", "Real", "ToArr", 405), Warn("ToVec", "Real", "ToVec", 371),
                                        Warn("ToMat", "Real", "ToMat", 387)}));
    EXPECT_EQ(a.length, 0);
    EXPECT_EQ(v.size, 4);
    for (double c : v.v) EXPECT_EQ(c, 0.0);
    for (double e : m.m.m) EXPECT_EQ(e, 0.0);

    // A vector becomes its components, a matrix its 16 elements.
    Vec3().ToArr(a);
    EXPECT_EQ(Text(VarType(a)), "[ 1, 2, 3 ]");
    EXPECT_EQ(a.data[0].storage, VarType::TReal);
    VarType(MatrixType(CppProject::Matrix::Identity())).ToArr(a);
    EXPECT_EQ(a.length, 16);
    // An array becomes a vector with its length clamped.
    Arr({VarType(7)}).ToVec(v);
    EXPECT_EQ(v.size, 2);
    EXPECT_EQ(v.v[0], 7.0);
    EXPECT_EQ(v.v[1], 0.0);
}

TEST(ValueConversions, VariantReferencesConvertTheirTarget) {
    VarType target(2.5);
    VarType ref;
    ref.MakeVarRef(&target);
    EXPECT_EQ(ref.ToReal(), 2.5);
    EXPECT_EQ(ref.ToInt(), 2);
    EXPECT_TRUE(ref.ToBool());
    EXPECT_EQ(Text(ref), "2.5");

    // A chain ends at the value finally reached, whose storage names the warning.
    VarType vec(VecType(1, 2));
    VarType inner, outer;
    inner.MakeVarRef(&vec);
    outer.MakeVarRef(&inner);
    LogCapture log;
    EXPECT_EQ(outer.ToReal(), 0.0);
    EXPECT_EQ(log.Lines(), QStringList({Warn("ToReal", "Vector", "ToRealSlow", 291)}));
}

TEST(ValueConversions, StrictGettersAreFatalOnOtherKinds) {
    struct Case {
        std::function<void()> call;
        const char* text;
    };
    const VarType real(2.5), integer(3), text = Str("t");
    const Case cases[] = {
        {[&] { (void)integer.Real(); }, "Variant: Real() const on non-real\nin CppProject::VarType::RealSlow:205"},
        {[&] { (void)real.Int(); }, "Variant: Int() const on non-int\nin CppProject::VarType::IntSlow:216"},
        {[&] { (void)real.Bool(); }, "Variant: Bool() const on non-bool\nin CppProject::VarType::BoolSlow:227"},
        {[&] { (void)real.Str(); }, "Variant: Str() const on non-string\nin CppProject::VarType::StrSlow:238"},
        {[&] { (void)text.Vec(); }, "Variant: Vec() const on non-vector\nin CppProject::VarType::VecSlow:249"},
        {[&] { (void)text.Mat(); }, "Variant: Mat() const on non-matrix\nin CppProject::VarType::MatSlow:262"},
        {[&] { (void)text.Arr(); }, "Variant: Arr() const on non-array\nin CppProject::VarType::ArrSlow:275"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(FatalText(c.call), QString::fromUtf8(c.text));
        EXPECT_EQ(log.Lines(), QStringList({QStringLiteral("[FATAL ERROR] ") + QString::fromUtf8(c.text)}));
    }
    EXPECT_EQ(real.storage, VarType::TReal) << "a fatal getter changes nothing";

    // Through a Variant& the target itself is converted in place.
    VarType target(2.7);
    VarType ref;
    ref.MakeVarRef(&target);
    EXPECT_EQ(ref.Int(), 2);
    EXPECT_EQ(target.storage, VarType::TInteger);
    VarType elt(4.0);
    VarType rr;
    rr.MakeRealRef(&elt.real);
    EXPECT_EQ(rr.Real(), 4.0);
}

TEST(ValueConversions, WritingElementAccessMakesArrays) {
    VarType real(1.5);
    real[2] = VarType(9);
    ASSERT_EQ(real.storage, VarType::TArray);
    EXPECT_EQ(Text(real), "[ 0, 0, 9 ]");

    VarType vec(VecType(1, 2, 3));
    vec[1] = VarType(7);  // a component reference: the vector stays a vector
    EXPECT_EQ(vec.storage, VarType::TVector);
    EXPECT_EQ(vec.vec->v[1], 7.0);
    vec[5] = Str("x");
    ASSERT_EQ(vec.storage, VarType::TArray);
    EXPECT_EQ(Text(vec), "[ 1, 7, 3, 0, 0, x ]");
    EXPECT_EQ(vec.arr->data[3].storage, VarType::TReal);
}
