// VarType: construction, assignment, destruction, the in-place typed
// accessors and element access.
#include "runtime/core/var_type.h"

#include "runtime/log/log.h"
#include "runtime/core/var_args.h"

#include <cstring>

namespace CppProject {

namespace {
// Moves a value's bytes into raw storage and leaves the source Undefined
// without running its destructor (values hold no pointers into themselves).
void TakeBytes(VarType& to, VarType& from) {
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(VarType));
    from.type = from.storage = VarType::TUndefined;
    from.integer = 0;
}

const VarType sharedUndefined;
}  // namespace

const VarType& VarType::SharedUndefined() noexcept { return sharedUndefined; }

VarType::VarType(const char* utf8) : type(TString), storage(TString) {
    new (&str) StringType(StringType::FromCStr(utf8));
}
VarType::VarType(const VecType& v) : type(TVector), storage(TVector) { vec = new VecType(v); }
VarType::VarType(const MatrixType& m) : type(TMatrix), storage(TMatrix) { mat = new MatrixType(m); }
VarType::VarType(const ArrType& a) : type(TArray), storage(TArray) { arr = new ArrType(a); }
VarType::VarType(ArrType&& a) : type(TArray), storage(TArray) {
    arr = new ArrType();
    arr->Swap(a);
}

void VarType::DestroySlow() {
    switch (storage) {
        case TString: str.~StringType(); break;
        case TVector: delete vec; break;
        case TMatrix: delete mat; break;
        case TArray: delete arr; break;
        default: break;  // references own nothing
    }
    integer = 0;
}

void VarType::DestroyPayload(uint8_t store, uint64_t w0, uint64_t w1, uint64_t w2) {
    VarType v(Adopting{}, Bits{TUndefined, Tag(store), {w0, w1, w2}});
    v.DestroySlow();
    v.storage = TUndefined;
}

// src is the payload of a Vector, Matrix or Array value that has already let
// go of it, so releasing what this value owns cannot reach it. It is moved in
// as AssignMove moves; whatever the move leaves in the stand-in (the old
// elements of an array) goes with it.
void VarType::AssignOwnedBits(const Bits& src) {
    VarType taken(Adopting{}, src);
    AssignMove(taken);
}

// A source that is this value itself arrives as a copy of its bytes; every
// assignment below reads the source's payload before releasing its own (a
// string handle equal to the target's is kept as it is).
void VarType::AssignCopyBits(const Bits& src) {
    const Lent lent(src);
    *this = lent.v;
}

void VarType::Assign(const VarType& src, bool follow) {
    switch (src.storage) {
        case TUndefined:
            SetTags(TUndefined, TUndefined);
            integer = 0;
            return;
        case TReal: AssignReal(src.real); return;
        case TRealRef:
            if (!follow) {
                double* target = src.realRef;
                SetTags(TReal, TRealRef);
                realRef = target;
                return;
            }
            AssignReal(*src.realRef);
            return;
        case TInteger: {
            const int64_t n = src.integer;
            if (storage == TRealRef)
                *realRef = double(n);
            else
                AssignInt(n);
            return;
        }
        case TBoolean: {
            const bool b = src.boolean;
            if (storage == TRealRef)
                *realRef = b ? 1.0 : 0.0;
            else
                AssignBool(b);
            return;
        }
        case TString: AssignStr(src.str); return;
        case TVector: AssignVec(*src.vec); return;
        case TMatrix: AssignMat(*src.mat); return;
        case TMatrixRef:
            if (!follow) {
                MatrixType* target = src.mat;
                SetTags(TMatrix, TMatrixRef);
                mat = target;
                return;
            }
            AssignMat(*src.mat);
            return;
        case TArray: AssignArr(*src.arr); return;
        case TArrayRef:
            if (!follow) {
                ArrType* target = src.arr;
                SetTags(TArray, TArrayRef);
                arr = target;
                return;
            }
            AssignArr(*src.arr);
            return;
        case TVariantRef:
            if (!follow) {
                VarType* target = src.varRef;
                const uint8_t logical = src.type;
                SetTags(logical, TVariantRef);
                varRef = target;
                return;
            }
            Assign(*src.varRef, true);
            return;
        default: return;
    }
}

void VarType::AssignMove(VarType& src) {
    if (src.storage == TVector && storage == TVector) {
        *vec = *src.vec;
        return;
    }
    if (src.storage == TMatrix && storage == TMatrix) {
        *mat = *src.mat;
        return;
    }
    if (src.storage == TArray && storage == TArray) {
        arr->Swap(*src.arr);
        return;
    }
    // Take the source's bytes before releasing: the source may sit inside
    // what this value owns.
    alignas(VarType) unsigned char held[sizeof(VarType)];
    VarType& taken = *reinterpret_cast<VarType*>(held);
    TakeBytes(taken, src);
    if (storage > TBoolean) DestroySlow();
    std::memcpy(static_cast<void*>(this), held, sizeof(VarType));
}

void VarType::AssignRealSlow(double x) {
    if (storage == TRealRef) {
        *realRef = x;
        return;
    }
    SetTags(TReal, TReal);
    real = x;
}

void VarType::AssignIntSlow(int64_t n) {
    if (storage == TRealRef) {
        *realRef = double(n);
        return;
    }
    SetTags(TInteger, TInteger);
    integer = n;
}

void VarType::AssignBoolSlow(bool b) {
    if (storage == TRealRef) {
        *realRef = b ? 1.0 : 0.0;
        return;
    }
    SetTags(TBoolean, TBoolean);
    integer = 0;
    boolean = b;
}

void VarType::AssignStr(const StringType& s) {
    if (storage == TString) {
        str = s;
        return;
    }
    StringType copy(s);  // s may live inside what this value owns
    SetTags(TString, TString);
    new (&str) StringType(std::move(copy));
}

void VarType::AssignVec(const VecType& v) {
    if (storage == TVector) {
        *vec = v;
        return;
    }
    VecType* made = new VecType(v);
    SetTags(TVector, TVector);
    vec = made;
}

void VarType::AssignMat(const MatrixType& m) {
    if (storage == TMatrix) {
        *mat = m;
        return;
    }
    MatrixType* made = new MatrixType(m);
    SetTags(TMatrix, TMatrix);
    mat = made;
}

void VarType::AssignArr(const ArrType& a) {
    if (storage == TArray) {
        *arr = a;  // copies before releasing, so `a` may be nested in this array
        return;
    }
    ArrType* made = new ArrType(a);
    SetTags(TArray, TArray);
    arr = made;
}

void VarType::AssignArrMove(ArrType& a) {
    if (storage != TArray) {
        ArrType* made = new ArrType();
        SetTags(TArray, TArray);
        arr = made;
    }
    arr->Swap(a);
}

// ---- Typed reference accessors -------------------------------------------

double* VarType::RealRefSlow() {
    VarType* v = Resolved();
    if (v->storage == TReal) return &v->real;
    if (v->storage == TRealRef) return v->realRef;
    const double x = v->storage == TInteger ? double(v->integer) : v->ToRealSlow();
    v->AssignReal(x);
    return &v->real;
}

int64_t* VarType::IntRefSlow() {
    VarType* v = Resolved();
    if (v->storage == TInteger) return &v->integer;
    if (v->storage == TRealRef) {
        // No integer storage of its own: the truncated number goes back through
        // the reference, which stays intact.
        thread_local int64_t scratch;
        scratch = RealToInt(*v->realRef);
        *v->realRef = double(scratch);
        return &scratch;
    }
    const int64_t n = v->storage == TReal ? RealToInt(v->real) : v->ToIntSlow();
    v->SetTags(TInteger, TInteger);
    v->integer = n;
    return &v->integer;
}

bool* VarType::BoolRefSlow() {
    VarType* v = Resolved();
    if (v->storage == TBoolean) return &v->boolean;
    if (v->storage == TRealRef) {
        thread_local bool scratch;
        scratch = *v->realRef > 0;
        *v->realRef = scratch ? 1.0 : 0.0;
        return &scratch;
    }
    const bool b = v->storage == TReal ? v->real > 0 : v->ToBoolSlow();
    v->AssignBool(b);
    return &v->boolean;
}

StringType* VarType::StrRefSlow() {
    VarType* v = Resolved();
    if (v->storage == TString) return &v->str;
    StringType text;
    v->ToStr(text);
    v->SetTags(TString, TString);
    new (&v->str) StringType(std::move(text));
    return &v->str;
}

VecType* VarType::VecRefSlow() {
    VarType* v = Resolved();
    if (v->storage == TVector) return v->vec;
    if (v->type == TArray) {
        const VecType made = VecType::FromArr(*v->ArrRef());
        v->AssignVec(made);
    } else {
        v->AssignVec(VecType());
    }
    return v->vec;
}

MatrixType* VarType::MatRefSlow() {
    VarType* v = Resolved();
    if (v->storage == TMatrix || v->storage == TMatrixRef) return v->mat;
    if (v->type == TArray) {
        const MatrixType made = MatrixType::FromArr(*v->ArrRef());
        v->AssignMat(made);
    } else {
        v->AssignMat(MatrixType());
    }
    return v->mat;
}

ArrType* VarType::ArrRefSlow() {
    VarType* v = Resolved();
    if (v->storage == TArray || v->storage == TArrayRef) return v->arr;
    ArrType made;
    if (v->storage == TVector)
        made = v->vec->ToArr();
    else if (v->storage == TMatrix || v->storage == TMatrixRef)
        made = v->mat->ToArr();
    v->AssignArrMove(made);
    return v->arr;
}

// ---- Element access ------------------------------------------------------

VarType VarType::Value(int64_t i) const {
    switch (type) {
        case TVector: return Vec()->Value(i);
        case TMatrix: return Mat()->Value(i);
        case TArray: return Arr()->Get(i);
        default:
            FatalErrorAt(QStringLiteral("Variant: Value() const on invalid type ") + TypeName(type),
                         "CppProject::VarType::Value", __LINE__);
    }
}

VarType& VarType::Ref(int64_t i) {
    switch (type) {
        case TVector: return (*VecRef())[uint64_t(i)];
        case TMatrix: return (*(storage == TMatrix ? mat : MatRefSlow()))[uint64_t(i)];
        case TArray: return (*ArrRef())[i];
        default:
            FatalErrorAt(QStringLiteral("Variant: Ref() on invalid type ") + TypeName(type),
                         "CppProject::VarType::Ref", __LINE__);
    }
}

VarType& VarType::IndexSlow(int64_t i) {
    if (type != TVector && type != TMatrix && type != TArray) {
        ArrType* made = new ArrType();
        SetTags(TArray, TArray);
        arr = made;
    }
    switch (type) {
        case TVector:
            if (i <= 3) return (*VecRef())[uint64_t(i)];
            return (*ArrRef())[i];
        case TMatrix: return (*(storage == TMatrix ? mat : MatRefSlow()))[uint64_t(i)];
        default: return (*ArrRef())[i];
    }
}

VarType::operator VecType() const {
    VecType v;
    ToVec(v);
    return v;
}

VarType::operator MatrixType() const {
    MatrixType m;
    ToMat(m);
    return m;
}

VarType::operator ArrType() const {
    ArrType a;
    ToArr(a);
    return a;
}

void VarType::Debug() const {
    if (type == TArray) Arr()->Debug();
}

QString VarType::TypeName(uint8_t tag) {
    static const QString names[] = {
        QStringLiteral("Undefined"), QStringLiteral("Real"),     QStringLiteral("Real&"),
        QStringLiteral("Integer"),   QStringLiteral("Boolean"),  QStringLiteral("String"),
        QStringLiteral("Vector"),    QStringLiteral("Matrix"),   QStringLiteral("Matrix&"),
        QStringLiteral("Array"),     QStringLiteral("Array&"),   QStringLiteral("Variant"),
        QStringLiteral("Variant&"),
    };
    if (tag < sizeof(names) / sizeof(names[0])) return names[tag];
    return QString();
}

}  // namespace CppProject
