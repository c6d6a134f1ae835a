// VarType comparison and arithmetic: the slow forms of the operators, with
// the rules for mixed kinds and the warnings of invalid operands.
#include "runtime/core/var_type.h"

#include "runtime/log/log.h"

namespace CppProject {

namespace {
void InvalidLeft(const char* head, uint8_t type, const char* function, int line) {
    LogWarningAt(QLatin1String(head) + VarType::TypeName(type), function, line);
}

// A copy of the value with references read through.
VarType Followed(const VarType& v) {
    VarType copy;
    copy.Assign(v, true);
    return copy;
}
}  // namespace

// ---- Equality and ordering -------------------------------------------------

bool VarType::EqualSlow(const VarType& r) const {
    if (type == TUndefined) return r.type == TUndefined;
    if (r.type == TUndefined) return false;
    switch (type) {
        case TReal: {
            const double left = ToReal();
            return r.ToReal() == left;
        }
        case TInteger: {
            const double left = double(ToInt());
            return r.ToReal() == left;
        }
        case TBoolean:
            if (r.type == TBoolean) return ToBool() == r.ToBool();
            return r.ToReal() == double(ToInt());
        case TString:
            if (r.type == TString) return *Str() == *r.Str();
            return *Str() == r.ToStr();
        case TArray: {
            const ArrType* left = Arr();
            if (r.type == TArray) return *left == *r.Arr();
            ArrType right;
            r.ToArr(right);
            return *left == right;
        }
        default:
            InvalidLeft("Variant == Variant: Invalid left type ", type, "CppProject::VarType::EqualSlow", __LINE__);
            return false;
    }
}

bool VarType::GreaterSlow(const VarType& r) const {
    const bool leftNumeric = IsNumeric();
    if (leftNumeric && !r.IsNumeric()) return false;
    if (type == TString && r.type != TString) return true;
    if (leftNumeric) return ToReal() > r.ToReal();
    if (type == TString) return Str()->ResolvedId() > r.Str()->ResolvedId();
    InvalidLeft("Variant > Variant: Invalid left type ", type, "CppProject::VarType::GreaterSlow", __LINE__);
    return false;
}

bool VarType::LessSlow(const VarType& r) const {
    const bool leftNumeric = IsNumeric();
    if (leftNumeric && !r.IsNumeric()) return true;
    if (type == TString && r.type != TString) return false;
    if (leftNumeric) return ToReal() < r.ToReal();
    if (type == TString) return Str()->ResolvedId() < r.Str()->ResolvedId();
    InvalidLeft("Variant < Variant: Invalid left type ", type, "CppProject::VarType::LessSlow", __LINE__);
    return false;
}

bool VarType::GreaterEqualSlow(const VarType& r) const {
    if (IsNumeric()) {
        const double left = ToReal();
        return left >= r.ToReal();
    }
    if (type == TString) {
        if (r.type == TString) return Str()->ResolvedId() >= r.Str()->ResolvedId();
        return Str()->ResolvedId() >= r.ToStr().ResolvedId();
    }
    InvalidLeft("Variant >= Variant: Invalid left type ", type, "CppProject::VarType::GreaterEqualSlow", __LINE__);
    return false;
}

bool VarType::LessEqualSlow(const VarType& r) const {
    if (IsNumeric()) {
        const double left = ToReal();
        return left <= r.ToReal();
    }
    if (type == TString) {
        if (r.type == TString) return Str()->ResolvedId() <= r.Str()->ResolvedId();
        return Str()->ResolvedId() <= r.ToStr().ResolvedId();
    }
    InvalidLeft("Variant <= Variant: Invalid left type ", type, "CppProject::VarType::LessEqualSlow", __LINE__);
    return false;
}

bool VarType::EqualInt(int64_t n) const {
    switch (type) {
        case TUndefined: return n == 0;
        case TReal:
        case TInteger:
        case TBoolean: return ToReal() == double(n);
        default: return false;
    }
}

bool VarType::EqualReal(double x) const {
    switch (type) {
        case TReal:
        case TInteger:
        case TBoolean: return ToReal() == x;
        default: return false;
    }
}

bool VarType::EqualStr(const StringType& s) const { return type == TString && *Str() == s; }

bool VarType::EqualArr(const ArrType&) const {
    LogWarningAt(QStringLiteral("Variant: Unsupported operation Variant == Array"), "CppProject::VarType::operator ==",
                 __LINE__);
    return false;
}

// ---- Arithmetic ------------------------------------------------------------

VarType::Bits VarType::AddBits(const Bits& a, const Bits& b) {
    const Lent l(a), r(b);
    return l.v.AddSlow(r.v).Release();
}

VarType::Bits VarType::SubBits(const Bits& a, const Bits& b) {
    const Lent l(a), r(b);
    return l.v.SubSlow(r.v).Release();
}

double VarType::MulBits(const Bits& a, const Bits& b) {
    const Lent l(a), r(b);
    return l.v.ToReal() * r.v.ToReal();
}

double VarType::DivBits(const Bits& a, const Bits& b) {
    const Lent l(a), r(b);
    return l.v.ToReal() / r.v.ToReal();
}

VarType VarType::AddSlow(const VarType& r) const {
    switch (type) {
        case TReal: {
            const double left = ToReal();
            return VarType(left + r.ToReal());
        }
        case TInteger:
        case TBoolean:
            if (r.type == TReal) {
                const double left = ToReal();
                return VarType(left + r.ToReal());
            } else {
                const int64_t left = ToInt();
                return VarType(WrapAdd(left, r.ToInt()));
            }
        case TString: return VarType(StringType::AddVar(*Str(), r));
        default:
            InvalidLeft("Variant + Variant: Invalid left type ", type, "CppProject::VarType::AddSlow", __LINE__);
            return Followed(*this);
    }
}

VarType VarType::SubSlow(const VarType& r) const {
    switch (type) {
        case TReal: {
            const double left = ToReal();
            return VarType(left - r.ToReal());
        }
        case TInteger:
        case TBoolean:
            if (r.type == TReal) {
                const double left = ToReal();
                return VarType(left - r.ToReal());
            } else {
                const int64_t left = ToInt();
                return VarType(WrapSub(left, r.ToInt()));
            }
        default:
            InvalidLeft("Variant - Variant: Invalid left type ", type, "CppProject::VarType::SubSlow", __LINE__);
            return Followed(*this);
    }
}

// Where the left keeps its kind the change happens in what it refers to; where
// the kind changes, the result is stored into the left value itself.
void VarType::AddAssignSlow(const VarType& r) {
    switch (type) {
        case TReal: {
            const double x = r.ToReal();
            *RealRef() += x;
            return;
        }
        case TInteger:
            if (r.type == TReal) {
                const double x = double(ToInt()) + r.ToReal();
                AssignReal(x);
            } else {
                const int64_t n = r.ToInt();
                int64_t* p = IntRef();
                *p = WrapAdd(*p, n);
            }
            return;
        case TBoolean: {
            const double x = double(ToInt()) + r.ToReal();
            AssignReal(x);
            return;
        }
        case TString: {
            const StringType text = r.type == TString ? *r.Str() : r.ToStr();
            *StrRef() += text;
            return;
        }
        default:
            InvalidLeft("Variant += Variant: Invalid left type ", type, "CppProject::VarType::AddAssignSlow",
                        __LINE__);
            return;
    }
}

void VarType::SubAssignSlow(const VarType& r) {
    switch (type) {
        case TReal: {
            const double x = r.ToReal();
            *RealRef() -= x;
            return;
        }
        case TInteger:
            if (r.type == TReal) {
                const double x = double(ToInt()) - r.ToReal();
                AssignReal(x);
            } else {
                const int64_t n = r.ToInt();
                int64_t* p = IntRef();
                *p = WrapSub(*p, n);
            }
            return;
        case TBoolean: {
            const double x = double(ToInt()) - r.ToReal();
            AssignReal(x);
            return;
        }
        default:
            InvalidLeft("Variant -= Variant: Invalid left type ", type, "CppProject::VarType::SubAssignSlow",
                        __LINE__);
            return;
    }
}

void VarType::AddAssignSlow(double x) {
    switch (type) {
        case TReal: *RealRef() += x; return;
        case TInteger:
        case TBoolean: AssignReal(double(ToInt()) + x); return;
        default:
            InvalidLeft("Variant += Real: Invalid left type ", type, "CppProject::VarType::AddAssignSlow", __LINE__);
            return;
    }
}

void VarType::AddAssignIntSlow(int64_t n) {
    switch (type) {
        case TReal: *RealRef() += double(n); return;
        case TInteger: {
            int64_t* p = IntRef();
            *p = WrapAdd(*p, n);
            return;
        }
        case TBoolean: AssignInt(WrapAdd(ToInt(), n)); return;
        default: AssignInt(n); return;  // replaced, without a warning
    }
}

VarType& VarType::operator*=(double x) {
    switch (type) {
        case TReal: *RealRef() *= x; break;
        case TInteger:
        case TBoolean: AssignReal(double(ToInt()) * x); break;
        default:
            InvalidLeft("Variant *= Real: Invalid left type ", type, "CppProject::VarType::operator *=", __LINE__);
            break;
    }
    return *this;
}

VarType& VarType::operator*=(int64_t n) {
    switch (type) {
        case TReal: *RealRef() *= double(n); break;
        case TInteger: {
            int64_t* p = IntRef();
            *p = WrapMul(*p, n);
            break;
        }
        case TBoolean: AssignInt(WrapMul(ToInt(), n)); break;
        default:
            InvalidLeft("Variant *= Integer: Invalid left type ", type, "CppProject::VarType::operator *=", __LINE__);
            break;
    }
    return *this;
}

VarType& VarType::operator/=(double x) {
    if (x == 0) {
        LogWarningAt(QStringLiteral("Variant / Real: Division by 0."), "CppProject::VarType::operator /=", __LINE__);
        return *this;
    }
    switch (type) {
        case TReal: *RealRef() /= x; break;
        case TInteger:
        case TBoolean: AssignReal(double(ToInt()) / x); break;
        default:
            InvalidLeft("Variant /= Real: Invalid left type ", type, "CppProject::VarType::operator /=", __LINE__);
            break;
    }
    return *this;
}

VarType& VarType::operator+=(const StringType& s) {
    if (type == TString) {
        const StringType text(s);
        *StrRef() += text;
    } else {
        InvalidLeft("Variant += String: Invalid type ", type, "CppProject::VarType::operator +=", __LINE__);
    }
    return *this;
}

VarType VarType::NegateSlow() const {
    switch (type) {
        case TUndefined: return VarType(int64_t(0));
        case TReal: return VarType(-ToReal());
        case TInteger: return VarType(WrapSub(0, ToInt()));
        case TBoolean: return VarType(int64_t(ToBool() ? -1 : 0));
        default:
            InvalidLeft("-Variant: Invalid type ", type, "CppProject::VarType::operator -", __LINE__);
            return VarType(int64_t(0));
    }
}

VarType VarType::PostIncrementSlow() {
    VarType old = Followed(*this);
    *this += int64_t(1);
    return old;
}

}  // namespace CppProject
