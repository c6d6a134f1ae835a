// VarType: the dynamic value that every script variable, argument, result,
// array element and untyped member is: a logical tag, a storage tag and a
// 24-byte payload. Inline fast forms here; the slow forms live in var_*.cpp.
#include "runtime/core/string_type.h"

#ifndef ZB_RUNTIME_CORE_VAR_TYPE_H
#define ZB_RUNTIME_CORE_VAR_TYPE_H

#include <QString>
#include <bit>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace CppProject {

struct VecType;
struct MatrixType;
struct ArrType;
struct VarArgs;

// Truncation toward zero. A NaN or a double outside the int64 range gives the
// int64 minimum (a plain C++ cast would be undefined there).
inline int64_t RealToInt(double x) noexcept {
    if (x >= -9223372036854775808.0 && x < 9223372036854775808.0) return static_cast<int64_t>(x);
    return INT64_MIN;
}

// Wrapping 64-bit arithmetic (overflow wraps as two's complement, never UB).
inline int64_t WrapAdd(int64_t a, int64_t b) noexcept { return int64_t(uint64_t(a) + uint64_t(b)); }
inline int64_t WrapSub(int64_t a, int64_t b) noexcept { return int64_t(uint64_t(a) - uint64_t(b)); }
inline int64_t WrapMul(int64_t a, int64_t b) noexcept { return int64_t(uint64_t(a) * uint64_t(b)); }

// Any integer type except bool: the "integer" operand of the mixed operators.
template <class T>
concept VarIntegral = std::is_integral_v<T> && !std::is_same_v<T, bool>;

struct VarType {
    // Both tag bytes use these codes. The logical tag is one of 0, 1, 3, 4, 5,
    // 6, 7, 9; the storage tag one of 0 to 10 and 12 (11 is only the member
    // type code of an object member holding a whole value).
    enum Tag : uint8_t {
        TUndefined = 0,
        TReal = 1,
        TRealRef = 2,
        TInteger = 3,
        TBoolean = 4,
        TString = 5,
        TVector = 6,
        TMatrix = 7,
        TMatrixRef = 8,
        TArray = 9,
        TArrayRef = 10,
        TVariant = 11,
        TVariantRef = 12,
    };

    // The tags are typed (not plain bytes), so writing them does not make the
    // compiler assume that any other memory may have changed.
    Tag type;     // logical tag: the kind scripts see
    Tag storage;  // storage tag: how the payload is held
    union {
        double real;            // TReal
        int64_t integer;        // TInteger
        bool boolean;           // TBoolean
        StringType str;         // TString: one reference of the interned text
        double* realRef;        // TRealRef
        VecType* vec;           // TVector (owned)
        MatrixType* mat;        // TMatrix (owned), TMatrixRef (not owned)
        ArrType* arr;           // TArray (owned), TArrayRef (not owned)
        VarType* varRef;        // TVariantRef
        uint64_t raw[3];        // the payload's bytes, whatever it holds
    };

    // A value's tags and payload bytes, handed by copy to the out-of-line
    // forms. Passing a value's address instead would pin it, and every
    // temporary the fast paths make, to memory: numbers would not stay in
    // registers. The first payload word is read as a double, as the fast
    // forms read and write it.
    struct Bits {
        Tag type;
        Tag storage;
        uint64_t raw[3];
    };
    // Word by word (a byte copy would pin the value to memory); the words a
    // payload leaves unwritten are carried along and never read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    Bits BitsOf() const noexcept { return Bits{type, storage, {std::bit_cast<uint64_t>(real), raw[1], raw[2]}}; }
#pragma GCC diagnostic pop

    // ---- Construction -------------------------------------------------
    VarType() noexcept : type(TUndefined), storage(TUndefined), integer(0) {}
    VarType(double x) noexcept : type(TReal), storage(TReal), real(x) {}
    template <VarIntegral N>
    VarType(N n) noexcept : type(TInteger), storage(TInteger), integer(static_cast<int64_t>(n)) {}
    VarType(bool b) noexcept : type(TBoolean), storage(TBoolean), integer(0) { boolean = b; }
    VarType(const StringType& s) : type(TString), storage(TString) { new (&str) StringType(s); }
    VarType(StringType&& s) noexcept : type(TString), storage(TString) { new (&str) StringType(std::move(s)); }
    VarType(const char* utf8);
    VarType(char* utf8) : VarType(static_cast<const char*>(utf8)) {}
    // Any other pointer would silently become a Boolean.
    template <class T>
    VarType(T*) = delete;
    VarType(const VecType& v);
    VarType(const MatrixType& m);
    VarType(const ArrType& a);
    // Takes the array's elements over by exchange; `a` is left empty.
    VarType(ArrType&& a);

    VarType(const VarType& o) : type(o.type), storage(o.storage) {
        if (o.storage <= TBoolean) {
            integer = o.integer;
        } else {
            type = storage = TUndefined;
            integer = 0;
            Assign(o, false);
        }
    }
    // Vector, Matrix and Array sources give up their heap object and are left
    // Undefined; every other source is copied.
    VarType(VarType&& o) : type(o.type), storage(o.storage) {
        if (o.storage <= TBoolean) {
            integer = o.integer;
        } else if (o.storage == TVector || o.storage == TMatrix || o.storage == TArray) {
            integer = o.integer;
            o.type = o.storage = TUndefined;
            o.integer = 0;
        } else {
            type = storage = TUndefined;
            integer = 0;
            Assign(o, false);
        }
    }
    // Always inlined, even on cold exception paths: an out-of-line call
    // would take the address of every temporary value. The payload words go
    // in registers; the ones a payload leaves unwritten are never read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    [[gnu::always_inline]] ~VarType() {
        if (storage > TBoolean) [[unlikely]]
            DestroyPayload(storage, std::bit_cast<uint64_t>(real), raw[1], raw[2]);
    }
#pragma GCC diagnostic pop

    static VarType FromStr(const StringType& s) { return VarType(s); }
    static VarType FromCStr(const char* utf8) { return VarType(utf8); }
    // Calls the destructor's work when the storage owns something; leaves Undefined.
    void Destroy() {
        if (storage > TBoolean) DestroySlow();
        type = storage = TUndefined;
        integer = 0;
    }

    // The one process-wide Undefined value (missing arguments, reads out of range).
    static const VarType& SharedUndefined() noexcept;

    // ---- Reference makers (the target must outlive the reference) -----
    void MakeRealRef(double* target) {
        SetTags(TReal, TRealRef);
        realRef = target;
    }
    void MakeMatRef(MatrixType* target) {
        SetTags(TMatrix, TMatrixRef);
        mat = target;
    }
    void MakeArrRef(ArrType* target) {
        SetTags(TArray, TArrayRef);
        arr = target;
    }
    void MakeVarRef(VarType* target) {
        SetTags(target->type, TVariantRef);
        varRef = target;
    }

    // ---- Assignment ---------------------------------------------------
    // follow false (construction only): references are copied as references.
    // follow true (operator =): a reference source is read through.
    void Assign(const VarType& src, bool follow);
    VarType& operator=(const VarType& o) {
        if (IsPlainStorage(storage) && IsPlainStorage(o.storage)) {
            type = o.type;
            storage = o.storage;
            integer = o.integer;
        } else {
            Assign(o, true);
        }
        return *this;
    }
    // A Vector, Matrix or Array source gives up its heap object and is left
    // Undefined (the target keeps its own object of the same kind and takes
    // the contents); any other source is copied from its bytes. o's address
    // never leaves this function.
    //
    // Real into Real, the form nearly every number statement ends in, writes
    // the payload alone: both tags already say Real. The payload word is
    // copied as a double throughout the fast forms, so a number computed in a
    // floating-point register is stored from it (any plain payload's bits
    // pass through a double move unchanged).
    VarType& operator=(VarType&& o) {
        if (o.storage == TReal && storage == TReal) [[likely]] {
            real = o.real;
        } else if (IsPlainStorage(storage) && IsPlainStorage(o.storage)) {
            type = o.type;
            storage = o.storage;
            real = o.real;
        } else if (o.storage == TVector || o.storage == TMatrix || o.storage == TArray) {
            // The source lets go first: it may sit inside what this value
            // owns, and must not end up owning the block that holds it.
            AssignOwnedBits(o.Release());
        } else {
            AssignCopyBits(o.BitsOf());
        }
        return *this;
    }
    // From a temporary about to be destroyed: heap payloads are moved.
    void AssignFromTemp(VarType& src) {
        if (&src != this && (src.storage == TVector || src.storage == TMatrix || src.storage == TArray))
            AssignMove(src);
        else
            *this = static_cast<const VarType&>(src);
    }
    void AssignMove(VarType& src);

    // Numbers: written through a Real& target, else the value becomes one.
    void AssignReal(double x) {
        if (storage <= TBoolean && storage != TRealRef) {
            type = storage = TReal;
            real = x;
        } else {
            AssignRealSlow(x);
        }
    }
    void AssignInt(int64_t n) {
        if (storage <= TBoolean && storage != TRealRef) {
            type = storage = TInteger;
            integer = n;
        } else {
            AssignIntSlow(n);
        }
    }
    template <VarIntegral N>
    void AssignInt(N n) { AssignInt(static_cast<int64_t>(n)); }
    void AssignBool(bool b) {
        if (storage <= TBoolean && storage != TRealRef) {
            type = storage = TBoolean;
            integer = 0;
            boolean = b;
        } else {
            AssignBoolSlow(b);
        }
    }
    void AssignStr(const StringType& s);
    void AssignVec(const VecType& v);
    void AssignMat(const MatrixType& m);
    void AssignArr(const ArrType& a);
    // The target's array and `a` exchange their elements (the target first
    // becomes an empty Array when it is not one); `a`'s owner destroys them.
    void AssignArrMove(ArrType& a);

    // ---- Typed reference accessors (convert in place when needed) ------
    double* RealRef() { return storage == TReal ? &real : RealRefSlow(); }
    int64_t* IntRef() { return storage == TInteger ? &integer : IntRefSlow(); }
    bool* BoolRef() { return storage == TBoolean ? &boolean : BoolRefSlow(); }
    StringType* StrRef() { return storage == TString ? &str : StrRefSlow(); }
    VecType* VecRef() { return storage == TVector ? vec : VecRefSlow(); }
    MatrixType* MatRef() { return storage == TMatrix ? mat : MatRefSlow(); }
    ArrType* ArrRef() { return storage == TArray ? arr : ArrRefSlow(); }
    double* RealRefSlow();
    int64_t* IntRefSlow();
    bool* BoolRefSlow();
    StringType* StrRefSlow();
    VecType* VecRefSlow();
    MatrixType* MatRefSlow();
    ArrType* ArrRefSlow();

    // ---- Element access -----------------------------------------------
    // A copy of element i of a Vector, Matrix or Array; fatal for other kinds.
    VarType Value(int64_t i) const;
    // The element reference of a Vector, Matrix or Array; fatal for other kinds.
    VarType& Ref(int64_t i);
    // Writing element access: a value holding no elements becomes an empty
    // Array first; a vector written above index 3 becomes an array.
    inline VarType& operator[](int64_t i);
    VarType& IndexSlow(int64_t i);

    operator VecType() const;
    operator MatrixType() const;
    operator ArrType() const;

    // Lists an array's elements in the log; other kinds write nothing.
    void Debug() const;

    // ---- Lenient conversions (warn and give a neutral result) ----------
    double ToReal() const { return storage == TReal ? real : storage == TInteger ? double(integer) : ToRealSlow(); }
    int64_t ToInt() const { return storage == TInteger ? integer : storage == TReal ? RealToInt(real) : ToIntSlow(); }
    bool ToBool() const { return storage == TBoolean ? boolean : storage == TReal ? real > 0 : ToBoolSlow(); }
    double ToRealSlow() const;
    int64_t ToIntSlow() const;
    bool ToBoolSlow() const;
    StringType& ToStr(StringType& out) const;
    StringType ToStr() const {
        StringType s;
        ToStr(s);
        return s;
    }
    VecType& ToVec(VecType& out) const;
    MatrixType& ToMat(MatrixType& out) const;
    ArrType& ToArr(ArrType& out) const;

    // ---- Strict getters (fatal on any other kind) -----------------------
    double Real() const { return storage == TReal ? real : RealSlow(); }
    int64_t Int() const { return storage == TInteger ? integer : IntSlow(); }
    bool Bool() const { return storage == TBoolean ? boolean : BoolSlow(); }
    StringType* Str() const { return storage == TString ? const_cast<StringType*>(&str) : StrSlow(); }
    VecType* Vec() const { return storage == TVector ? vec : VecSlow(); }
    MatrixType* Mat() const { return storage == TMatrix ? mat : MatSlow(); }
    ArrType* Arr() const { return storage == TArray ? arr : ArrSlow(); }
    double RealSlow() const;
    int64_t IntSlow() const;
    bool BoolSlow() const;
    StringType* StrSlow() const;
    VecType* VecSlow() const;
    MatrixType* MatSlow() const;
    ArrType* ArrSlow() const;

    // The printed name of a tag ("Real", "Array&", ...; "" for unknown codes).
    static QString TypeName(uint8_t tag);

    // The text of v followed by s, as a new handle.
    static StringType AddStr(const VarType& v, const StringType& s);

    // ---- Comparison and arithmetic -------------------------------------
    bool IsPlainNumber() const noexcept { return (storage | 2) == 3; }  // storage Real or Integer
    double PlainNumber() const noexcept { return storage == TReal ? real : double(integer); }
    bool IsNumeric() const noexcept { return type == TReal || type == TInteger || type == TBoolean; }

    friend bool operator==(const VarType& a, const VarType& b) {
        if (a.IsPlainNumber() && b.IsPlainNumber()) return a.PlainNumber() == b.PlainNumber();
        if (a.storage == TString && b.storage == TString) return a.str == b.str;
        return a.EqualSlow(b);
    }
    friend bool operator>(const VarType& a, const VarType& b) {
        if (a.IsPlainNumber() && b.IsPlainNumber()) return a.PlainNumber() > b.PlainNumber();
        if (a.storage == TString && b.storage == TString) return a.str.ResolvedId() > b.str.ResolvedId();
        return a.GreaterSlow(b);
    }
    friend bool operator<(const VarType& a, const VarType& b) {
        if (a.IsPlainNumber() && b.IsPlainNumber()) return a.PlainNumber() < b.PlainNumber();
        if (a.storage == TString && b.storage == TString) return a.str.ResolvedId() < b.str.ResolvedId();
        return a.LessSlow(b);
    }
    friend bool operator>=(const VarType& a, const VarType& b) {
        if (a.IsPlainNumber() && b.IsPlainNumber()) return a.PlainNumber() >= b.PlainNumber();
        return a.GreaterEqualSlow(b);
    }
    friend bool operator<=(const VarType& a, const VarType& b) {
        if (a.IsPlainNumber() && b.IsPlainNumber()) return a.PlainNumber() <= b.PlainNumber();
        return a.LessEqualSlow(b);
    }
    // Real with Real is tested first, one tag at a time. The slow forms get
    // copies of the operands' bytes and give their result back as bytes, so
    // no operand or result address escapes the fast path.
    friend VarType operator+(const VarType& a, const VarType& b) {
        if (a.storage == TReal && b.storage == TReal) [[likely]] return VarType(a.real + b.real);
        const unsigned pair = StoragePair(a, b);
        if (pair == StoragePair(TInteger, TInteger)) return VarType(WrapAdd(a.integer, b.integer));
        if (BothNumbers(a, b)) return VarType(a.PlainNumber() + b.PlainNumber());
        return VarType(Adopting{}, AddBits(a.BitsOf(), b.BitsOf()));
    }
    friend VarType operator-(const VarType& a, const VarType& b) {
        if (a.storage == TReal && b.storage == TReal) [[likely]] return VarType(a.real - b.real);
        const unsigned pair = StoragePair(a, b);
        if (pair == StoragePair(TInteger, TInteger)) return VarType(WrapSub(a.integer, b.integer));
        if (BothNumbers(a, b)) return VarType(a.PlainNumber() - b.PlainNumber());
        return VarType(Adopting{}, SubBits(a.BitsOf(), b.BitsOf()));
    }
    // Always Real: the numbers of both sides.
    friend VarType operator*(const VarType& a, const VarType& b) {
        double x, y;
        if (!a.NumberOf(x) || !b.NumberOf(y)) [[unlikely]]
            return VarType(MulBits(a.BitsOf(), b.BitsOf()));
        return VarType(x * y);
    }
    friend VarType operator/(const VarType& a, const VarType& b) {
        double x, y;
        if (!a.NumberOf(x) || !b.NumberOf(y)) [[unlikely]]
            return VarType(DivBits(a.BitsOf(), b.BitsOf()));
        return VarType(x / y);
    }

    VarType& operator+=(const VarType& r) {
        if (storage == TReal && r.IsPlainNumber())
            real += r.PlainNumber();
        else if (storage == TInteger && r.storage == TInteger)
            integer = WrapAdd(integer, r.integer);
        else
            AddAssignSlow(r);
        return *this;
    }
    VarType& operator-=(const VarType& r) {
        if (storage == TReal && r.IsPlainNumber())
            real -= r.PlainNumber();
        else if (storage == TInteger && r.storage == TInteger)
            integer = WrapSub(integer, r.integer);
        else
            SubAssignSlow(r);
        return *this;
    }
    VarType& operator*=(const VarType& r) { return *this *= r.ToReal(); }

    VarType& operator+=(double x) {
        if (storage == TReal)
            real += x;
        else
            AddAssignSlow(x);
        return *this;
    }
    VarType& operator-=(double x) { return *this += -x; }
    VarType& operator+=(int64_t n) {
        if (storage == TReal)
            real += double(n);
        else if (storage == TInteger)
            integer = WrapAdd(integer, n);
        else
            AddAssignIntSlow(n);
        return *this;
    }
    template <VarIntegral N>
    VarType& operator+=(N n) { return *this += static_cast<int64_t>(n); }
    VarType& operator*=(double x);
    VarType& operator*=(int64_t n);
    template <VarIntegral N>
    VarType& operator*=(N n) { return *this *= static_cast<int64_t>(n); }
    VarType& operator/=(double x);
    VarType& operator+=(const StringType& s);

    // Unary minus always gives a new value.
    VarType operator-() const {
        if (storage == TReal) return VarType(-real);
        if (storage == TInteger) return VarType(WrapSub(0, integer));
        return NegateSlow();
    }
    bool operator!() const { return !ToBool(); }
    // Postfix increment: the value as it was (a reference gives the number it
    // referred to); Real and Integer storage grow in place, others through += 1.
    VarType operator++(int) {
        if (storage == TReal) {
            VarType old(real);
            real += 1.0;
            return old;
        }
        if (storage == TInteger) {
            VarType old(integer);
            integer = WrapAdd(integer, 1);
            return old;
        }
        return PostIncrementSlow();
    }

    // Mixed operands: the other side's static type picks the rule.
    bool EqualInt(int64_t n) const;
    bool EqualReal(double x) const;
    bool EqualStr(const StringType& s) const;
    bool EqualArr(const ArrType& a) const;

    template <VarIntegral N>
    friend bool operator==(const VarType& v, N n) {
        if (v.IsPlainNumber()) return v.PlainNumber() == double(static_cast<int64_t>(n));
        return v.EqualInt(static_cast<int64_t>(n));
    }
    friend bool operator==(const VarType& v, double x) {
        if (v.IsPlainNumber()) return v.PlainNumber() == x;
        return v.EqualReal(x);
    }
    friend bool operator==(const VarType& v, bool b) { return v.ToBool() == b; }
    friend bool operator==(const VarType& v, const StringType& s) {
        if (v.storage == TString) return v.str == s;
        return v.EqualStr(s);
    }
    friend bool operator==(const VarType& v, const ArrType& a) { return v.EqualArr(a); }
    // A C string would silently compare as a bool; literals go through StringType.
    friend bool operator==(const VarType& v, const char* s) = delete;

    friend bool operator>(const VarType& v, const StringType& s) {
        if (v.type == TString) return v.Str()->ResolvedId() > s.ResolvedId();
        return !v.IsNumeric();
    }
    friend bool operator<(const VarType& v, const StringType& s) {
        if (v.type == TString) return v.Str()->ResolvedId() < s.ResolvedId();
        return v.IsNumeric();
    }
    template <VarIntegral N>
    friend bool operator>(const VarType& v, N n) { return v > double(static_cast<int64_t>(n)); }
    friend bool operator>(const VarType& v, double x) {
        if (v.IsPlainNumber()) return v.PlainNumber() > x;
        return v.type == TString || v.ToReal() > x;
    }
    template <VarIntegral N>
    friend bool operator<(const VarType& v, N n) { return v < double(static_cast<int64_t>(n)); }
    friend bool operator<(const VarType& v, double x) {
        if (v.IsPlainNumber()) return v.PlainNumber() < x;
        return v.type != TString && v.ToReal() < x;
    }
    template <VarIntegral N>
    friend bool operator>=(const VarType& v, N n) { return v.ToReal() >= double(static_cast<int64_t>(n)); }
    friend bool operator>=(const VarType& v, double x) { return v.ToReal() >= x; }
    template <VarIntegral N>
    friend bool operator<=(const VarType& v, N n) { return v.ToReal() <= double(static_cast<int64_t>(n)); }
    friend bool operator<=(const VarType& v, double x) { return v.ToReal() <= x; }
    friend bool operator>(double x, const VarType& v) {
        if (v.IsPlainNumber()) return x > v.PlainNumber();
        return v.type != TString && x > v.ToReal();
    }
    friend bool operator<(double x, const VarType& v) {
        if (v.IsPlainNumber()) return x < v.PlainNumber();
        return v.type == TString || x < v.ToReal();
    }

    // v + n, v - n, v * n: a Real left stays Real; any other left gives Integer.
    template <VarIntegral N>
    friend VarType operator+(const VarType& v, N n) {
        const int64_t k = static_cast<int64_t>(n);
        if (v.type == TReal) return VarType(v.ToReal() + double(k));
        return VarType(WrapAdd(v.ToInt(), k));
    }
    template <VarIntegral N>
    friend VarType operator-(const VarType& v, N n) {
        const int64_t k = static_cast<int64_t>(n);
        if (v.type == TReal) return VarType(v.ToReal() - double(k));
        return VarType(WrapSub(v.ToInt(), k));
    }
    template <VarIntegral N>
    friend VarType operator*(const VarType& v, N n) {
        const int64_t k = static_cast<int64_t>(n);
        if (v.type == TReal) return VarType(v.ToReal() * double(k));
        return VarType(WrapMul(v.ToInt(), k));
    }
    friend VarType operator+(const VarType& v, double x) { return VarType(v.ToReal() + x); }
    friend VarType operator-(const VarType& v, double x) { return VarType(v.ToReal() - x); }
    friend VarType operator*(const VarType& v, double x) { return VarType(v.ToReal() * x); }
    friend VarType operator/(const VarType& v, double x) { return VarType(v.ToReal() / x); }
    friend VarType operator+(double x, const VarType& v) { return VarType(x + v.ToReal()); }
    friend VarType operator/(double x, const VarType& v) { return VarType(x / v.ToReal()); }
    // x plus the number of the negated value (so a String warns as unary minus does).
    friend VarType operator-(double x, const VarType& v) {
        if (v.IsPlainNumber()) return VarType(x - v.PlainNumber());
        return VarType(x + (-v).ToReal());
    }

    // ---- Slow forms -----------------------------------------------------
    bool EqualSlow(const VarType& r) const;
    bool GreaterSlow(const VarType& r) const;
    bool LessSlow(const VarType& r) const;
    bool GreaterEqualSlow(const VarType& r) const;
    bool LessEqualSlow(const VarType& r) const;
    VarType AddSlow(const VarType& r) const;
    VarType SubSlow(const VarType& r) const;
    void AddAssignSlow(const VarType& r);
    void SubAssignSlow(const VarType& r);
    void AddAssignSlow(double x);
    void AddAssignIntSlow(int64_t n);
    VarType NegateSlow() const;
    VarType PostIncrementSlow();

  private:
    // Undefined, Real, Integer, Boolean: copied as tags and one word, owning nothing.
    // One bit test (storage tags are below 13).
    static constexpr unsigned PlainStorageMask = 1u << TUndefined | 1u << TReal | 1u << TInteger | 1u << TBoolean;
    static bool IsPlainStorage(uint8_t s) noexcept { return (PlainStorageMask >> (s & 31)) & 1; }
    // Both storage tags in one word, so a pair of kinds is one comparison.
    static constexpr unsigned StoragePair(uint8_t a, uint8_t b) noexcept { return a | unsigned(b) << 8; }
    static unsigned StoragePair(const VarType& a, const VarType& b) noexcept {
        return StoragePair(a.storage, b.storage);
    }
    // Storage Real or Integer on both sides.
    static bool BothNumbers(const VarType& a, const VarType& b) noexcept {
        return (StoragePair(a, b) | StoragePair(2, 2)) == StoragePair(3, 3);
    }
    // The number of a Real or Integer storage; false for any other. Real is
    // laid out as the straight path.
    bool NumberOf(double& x) const noexcept {
        if (storage == TReal) [[likely]] {
            x = real;
            return true;
        }
        if (storage == TInteger) {
            x = double(integer);
            return true;
        }
        return false;
    }

    // Takes over the bytes (and so the ownership) of b.
    struct Adopting {};
    VarType(Adopting, const Bits& b) noexcept : type(b.type), storage(b.storage) {
        real = std::bit_cast<double>(b.raw[0]);
        raw[1] = b.raw[1];
        raw[2] = b.raw[2];
    }
    void Adopt(const Bits& b) noexcept {
        type = b.type;
        storage = b.storage;
        real = std::bit_cast<double>(b.raw[0]);
        raw[1] = b.raw[1];
        raw[2] = b.raw[2];
    }
    // Gives up the bytes (and the ownership); the value is left Undefined.
    Bits Release() noexcept {
        const Bits b = BitsOf();
        type = storage = TUndefined;
        integer = 0;
        return b;
    }
    // A copy of a value's bytes that is never destroyed: the owner keeps the payload.
    struct Lent;

    // The out-of-line forms behind the operators above.
    [[gnu::cold, gnu::noinline]] static void DestroyPayload(uint8_t store, uint64_t w0, uint64_t w1, uint64_t w2);
    [[gnu::cold, gnu::noinline]] void AssignOwnedBits(const Bits& src);
    [[gnu::cold, gnu::noinline]] void AssignCopyBits(const Bits& src);
    [[gnu::cold, gnu::noinline]] static Bits AddBits(const Bits& a, const Bits& b);
    [[gnu::cold, gnu::noinline]] static Bits SubBits(const Bits& a, const Bits& b);
    [[gnu::cold, gnu::noinline]] static double MulBits(const Bits& a, const Bits& b);
    [[gnu::cold, gnu::noinline]] static double DivBits(const Bits& a, const Bits& b);

    // Releases what the storage owns and sets new tags (payload left to the caller).
    void SetTags(uint8_t logical, uint8_t store) {
        if (storage > TBoolean) DestroySlow();
        type = Tag(logical);
        storage = Tag(store);
    }
    void DestroySlow();
    void AssignRealSlow(double x);
    void AssignIntSlow(int64_t n);
    void AssignBoolSlow(bool b);
    // The value a Variant& chain ends at (this when it is no reference).
    const VarType* Resolved() const {
        const VarType* v = this;
        while (v->storage == TVariantRef) v = v->varRef;
        return v;
    }
    VarType* Resolved() {
        VarType* v = this;
        while (v->storage == TVariantRef) v = v->varRef;
        return v;
    }
    friend struct ArrType;
};

struct VarType::Lent {
    union {
        VarType v;
    };
    explicit Lent(const Bits& b) noexcept { new (&v) VarType(Adopting{}, b); }
    ~Lent() {}
};

static_assert(sizeof(VarType) == 32, "VarType is a 32-byte value");
static_assert(sizeof(StringType) <= 24, "a StringType handle fits the payload");

// The text of s followed by the text of v, as a new handle.
inline StringType operator+(const StringType& s, const VarType& v) { return StringType::AddVar(s, v); }

}  // namespace CppProject

#include "runtime/core/vec_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/arr_type.h"

namespace CppProject {

inline VarType& VarType::operator[](int64_t i) {
    if (storage == TArray && uint64_t(i) < uint64_t(arr->length)) return arr->data[i];
    return IndexSlow(i);
}

}  // namespace CppProject

#endif  // ZB_RUNTIME_CORE_VAR_TYPE_H
