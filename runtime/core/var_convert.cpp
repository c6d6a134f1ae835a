// VarType conversions: the lenient readings (warn and give a neutral value),
// the strict getters (fatal on another kind) and the text of a value.
#include "runtime/core/var_type.h"

#include "runtime/log/log.h"

#include <algorithm>
#include <cmath>
#include <charconv>

namespace CppProject {

namespace {

void ConversionWarning(const char* head, uint8_t storage, const char* function, int line) {
    LogWarningAt(QLatin1String(head) + VarType::TypeName(storage), function, line);
}

void AppendText(QString& out, const VarType& v);

// "[ a, b, c ]" of the k elements of a container value; "" when k is 0.
void AppendElementList(QString& out, const VarType& v, int64_t k) {
    if (k <= 0) return;
    out += QLatin1String("[ ");
    for (int64_t i = 0; i < k; ++i) {
        if (i > 0) out += QLatin1String(", ");
        AppendText(out, v.Value(i));
    }
    out += QLatin1String(" ]");
}

// The text of a value as ToStr gives it, without interning the texts that
// only go into a longer one.
void AppendText(QString& out, const VarType& value) {
    const VarType* v = &value;
    while (v->storage == VarType::TVariantRef) v = v->varRef;
    switch (v->storage) {
        case VarType::TUndefined: out += QLatin1String("undefined"); break;
        case VarType::TReal: out += RealToQString(v->real, 2); break;
        case VarType::TRealRef: out += RealToQString(*v->realRef, 2); break;
        case VarType::TInteger: out += RealToQString(double(v->integer), 2); break;
        case VarType::TBoolean: out += QLatin1Char(v->boolean ? '1' : '0'); break;
        case VarType::TString: out += *v->str.QStrPtr(); break;
        case VarType::TVector: AppendElementList(out, *v, v->vec->size); break;
        case VarType::TMatrix:
        case VarType::TMatrixRef: AppendElementList(out, *v, 16); break;
        case VarType::TArray:
        case VarType::TArrayRef: AppendElementList(out, *v, v->arr->length); break;
        default: break;
    }
}

}  // namespace

double VarType::ToRealSlow() const {
    const VarType* v = Resolved();
    switch (v->storage) {
        case TUndefined: return 0.0;
        case TReal: return v->real;
        case TRealRef: return *v->realRef;
        case TInteger: return double(v->integer);
        case TBoolean: return v->boolean ? 1.0 : 0.0;
        default:
            ConversionWarning("Variant: ToReal() invalid type ", v->storage, "CppProject::VarType::ToRealSlow", 291);
            return 0.0;
    }
}

int64_t VarType::ToIntSlow() const {
    const VarType* v = Resolved();
    switch (v->storage) {
        case TUndefined: return 0;
        case TReal: return RealToInt(v->real);
        case TRealRef: return RealToInt(*v->realRef);
        case TInteger: return v->integer;
        case TBoolean: return v->boolean ? 1 : 0;
        default:
            ConversionWarning("Variant: ToInt() invalid type ", v->storage, "CppProject::VarType::ToIntSlow", 307);
            return 0;
    }
}

bool VarType::ToBoolSlow() const {
    const VarType* v = Resolved();
    switch (v->storage) {
        case TUndefined: return false;
        case TReal: return v->real > 0;
        case TRealRef: return *v->realRef > 0;
        case TInteger: return v->integer > 0;
        case TBoolean: return v->boolean;
        case TString:
            if (v->str.EqualCStr("true")) return true;
            if (v->str.EqualCStr("false")) return false;
            [[fallthrough]];
        default:
            ConversionWarning("Variant: ToBool() invalid type ", v->storage, "CppProject::VarType::ToBoolSlow", 328);
            return false;
    }
}

StringType& VarType::ToStr(StringType& out) const {
    const VarType* v = Resolved();
    switch (v->storage) {
        case TUndefined: out = StringType::FromCStr("undefined"); break;
        case TReal: out = StringType::FromReal(v->real); break;
        case TRealRef: out = StringType::FromReal(*v->realRef); break;
        case TInteger: out = StringType::FromReal(double(v->integer)); break;
        case TBoolean: out = StringType::FromReal(v->boolean ? 1.0 : 0.0); break;
        case TString: out = v->str; break;
        case TVector:
        case TMatrix:
        case TMatrixRef:
        case TArray:
        case TArrayRef: {
            QString text;
            AppendText(text, *v);
            out = StringType::FromQString(text);
            break;
        }
        default: out.Clear(); break;
    }
    return out;
}

VecType& VarType::ToVec(VecType& out) const {
    const VarType* v = Resolved();
    switch (v->storage) {
        case TVector: out = *v->vec; break;
        case TArray:
        case TArrayRef: out = VecType::FromArr(*v->arr); break;
        default:
            ConversionWarning("Variant: ToVec() invalid type ", v->storage, "CppProject::VarType::ToVec", 371);
            out = VecType();
            break;
    }
    return out;
}

MatrixType& VarType::ToMat(MatrixType& out) const {
    const VarType* v = Resolved();
    switch (v->storage) {
        case TMatrix:
        case TMatrixRef: out = *v->mat; break;
        case TArray:
        case TArrayRef: out = MatrixType::FromArr(*v->arr); break;
        default:
            ConversionWarning("Variant: ToMat() invalid type ", v->storage, "CppProject::VarType::ToMat", 387);
            out = MatrixType();
            break;
    }
    return out;
}

ArrType& VarType::ToArr(ArrType& out) const {
    const VarType* v = Resolved();
    switch (v->storage) {
        case TUndefined: out = ArrType(); break;
        case TVector: out = v->vec->ToArr(); break;
        case TMatrix:
        case TMatrixRef: out = v->mat->ToArr(); break;
        case TArray:
        case TArrayRef: out = *v->arr; break;
        default:
            ConversionWarning("Variant: ToArr() invalid type ", v->storage, "CppProject::VarType::ToArr", 405);
            out = ArrType();
            break;
    }
    return out;
}

// ---- Strict getters --------------------------------------------------------

double VarType::RealSlow() const {
    if (storage == TRealRef) return *realRef;
    if (storage == TVariantRef) return *varRef->RealRef();
    if (storage == TReal) return real;
    FatalErrorAt(QStringLiteral("Variant: Real() const on non-real"), "CppProject::VarType::RealSlow", 205);
}

int64_t VarType::IntSlow() const {
    if (storage == TVariantRef) return *varRef->IntRef();
    if (storage == TInteger) return integer;
    FatalErrorAt(QStringLiteral("Variant: Int() const on non-int"), "CppProject::VarType::IntSlow", 216);
}

bool VarType::BoolSlow() const {
    if (storage == TVariantRef) return *varRef->BoolRef();
    if (storage == TBoolean) return boolean;
    FatalErrorAt(QStringLiteral("Variant: Bool() const on non-bool"), "CppProject::VarType::BoolSlow", 227);
}

StringType* VarType::StrSlow() const {
    if (storage == TVariantRef) return varRef->StrRef();
    if (storage == TString) return const_cast<StringType*>(&str);
    FatalErrorAt(QStringLiteral("Variant: Str() const on non-string"), "CppProject::VarType::StrSlow", 238);
}

VecType* VarType::VecSlow() const {
    if (storage == TVariantRef) return varRef->VecRef();
    if (storage == TVector) return vec;
    FatalErrorAt(QStringLiteral("Variant: Vec() const on non-vector"), "CppProject::VarType::VecSlow", 249);
}

MatrixType* VarType::MatSlow() const {
    if (storage == TVariantRef) return varRef->MatRef();
    if (storage == TMatrixRef || storage == TMatrix) return mat;
    FatalErrorAt(QStringLiteral("Variant: Mat() const on non-matrix"), "CppProject::VarType::MatSlow", 262);
}

ArrType* VarType::ArrSlow() const {
    if (storage == TArrayRef || storage == TArray) return arr;
    if (storage == TVariantRef) return varRef->ArrRef();
    FatalErrorAt(QStringLiteral("Variant: Arr() const on non-array"), "CppProject::VarType::ArrSlow", 275);
}

// ---- Concatenation with a value's text -------------------------------------

namespace {

// The text a number takes as a value's text (two decimals, trailing zeros and
// point dropped), written as ASCII into out; its length, or -1 for a number
// whose text is not plain digits (infinities, NaN) or would not fit.
int NumberText(double x, char (&out)[40]) {
    if (!std::isfinite(x) || std::fabs(x) >= 1e30 || (x == 0 && std::signbit(x))) return -1;
    // An exact tie at the third decimal (an odd number of eighths) rounds away
    // from zero in the value's own text, to even here: that text is made the
    // long way.
    const double eighths = x * 8;
    if (eighths == std::floor(eighths) && std::fmod(eighths, 2.0) != 0) return -1;
    // Correctly rounded and free of the locale, as the value's own text is.
    const std::to_chars_result r = std::to_chars(out, out + sizeof out, x, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) return -1;
    int end = int(r.ptr - out);
    while (end > 0 && out[end - 1] == '0') --end;
    if (end > 0 && out[end - 1] == '.') --end;
    return end;
}

// The number of a value whose text is a number's (Real, Integer, Boolean),
// read through references; false for any other value.
bool TextNumber(const VarType& value, double& x) {
    const VarType* v = &value;
    while (v->storage == VarType::TVariantRef) v = v->varRef;
    switch (v->storage) {
        case VarType::TReal: x = v->real; return true;
        case VarType::TRealRef: x = *v->realRef; return true;
        case VarType::TInteger: x = double(v->integer); return true;
        case VarType::TBoolean: x = v->boolean ? 1.0 : 0.0; return true;
        default: return false;
    }
}

// A text joined from a string and a number's text in a buffer on the stack,
// so that a key built again (text + index) that is interned already costs no
// allocation. False when the value is no number or the text is long.
bool JoinWithNumber(const StringType& s, const VarType& v, bool numberFirst, StringType& out) {
    double x;
    if (!TextNumber(v, x)) return false;
    char digits[40];
    const int n = NumberText(x, digits);
    if (n < 0) return false;
    const QString& text = *s.QStrPtr();
    constexpr int kMax = 256;
    if (text.size() + n > kMax) return false;
    char16_t joined[kMax];
    const int at = numberFirst ? n : 0;
    std::copy(text.utf16(), text.utf16() + text.size(), joined + at);
    for (int i = 0; i < n; ++i) joined[(numberFirst ? 0 : text.size()) + i] = char16_t(digits[i]);
    out.Intern(QStringView(joined, text.size() + n));
    return true;
}

}  // namespace

StringType VarType::AddStr(const VarType& v, const StringType& s) {
    if (v.type == TString) return *v.Str() + s;
    StringType joined;
    if (JoinWithNumber(s, v, true, joined)) return joined;
    return v.ToStr() + s;
}

StringType StringType::AddVar(const StringType& s, const VarType& v) {
    if (v.type == VarType::TString) return s + *v.Str();
    StringType joined;
    if (JoinWithNumber(s, v, false, joined)) return joined;
    return s + v.ToStr();
}

}  // namespace CppProject
