// The callable adapter of a script, derived at compile time from the typed
// signature of its function, and ZB_SCRIPT, which binds a function to the
// asset-table row of the same name.
//
// A script function may take, in order: a leading ScriptScope (by value or
// by reference), then either the argument list itself (VarArgs) or fixed
// parameters of the kinds
//   VarType (a copy), const VarType& (a copy held by the adapter),
//   VarType& (the caller's value itself), double, int64_t (any integer type),
//   bool, StringType, VecType, MatrixType, ArrType (by value or const&),
// and return void, double, bool, an integer, VarType, StringType, VecType,
// MatrixType or ArrType.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/script.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace CppProject {

// One declared default of a script parameter, written as a value of its own
// kind: an integer, a real, a boolean, a text of the literal pool, the
// Undefined or empty-array marker, or a function evaluated at every call
// that needs it (for defaults computed from program state).
struct ScriptDefault {
    enum class Kind : uint8_t { Undefined, Integer, Real, Boolean, Text, EmptyArray, Computed };

    Kind kind = Kind::Undefined;
    int64_t integer = 0;
    double real = 0;
    const char* text = nullptr;
    VarType (*compute)() = nullptr;

    constexpr ScriptDefault() = default;
    constexpr ScriptDefault(int v) : kind(Kind::Integer), integer(v) {}
    constexpr ScriptDefault(long v) : kind(Kind::Integer), integer(v) {}
    constexpr ScriptDefault(long long v) : kind(Kind::Integer), integer(v) {}
    constexpr ScriptDefault(double v) : kind(Kind::Real), real(v) {}
    constexpr ScriptDefault(bool v) : kind(Kind::Boolean), integer(v ? 1 : 0) {}
    constexpr ScriptDefault(const char* literal) : kind(Kind::Text), text(literal) {}
    template <class F>
        requires std::is_convertible_v<F, VarType (*)()>
    constexpr ScriptDefault(F f) : kind(Kind::Computed), compute(static_cast<VarType (*)()>(f)) {}

    static constexpr ScriptDefault MakeKind(Kind k) {
        ScriptDefault d;
        d.kind = k;
        return d;
    }
    // The default as the value a caller would have passed.
    VarType Make() const;
};

inline constexpr ScriptDefault ScriptUndefined = ScriptDefault::MakeKind(ScriptDefault::Kind::Undefined);
inline constexpr ScriptDefault ScriptEmptyArray = ScriptDefault::MakeKind(ScriptDefault::Kind::EmptyArray);

namespace ScriptAdapterDetail {

template <class T>
inline constexpr bool IsScope = std::is_same_v<std::remove_cvref_t<T>, ScriptScope>;
template <class T>
inline constexpr bool IsArgList = std::is_same_v<std::remove_cvref_t<T>, VarArgs>;

// The value a Matrix parameter receives: matrices and arrays convert; any
// other value warns (through ToMat) and gives the identity.
void LoadMatrix(MatrixType& out, const VarType& v);

// How one parameter of declared type P is filled and handed over. Stored is
// what the adapter keeps during the call; Pass gives the function its
// argument (moved for by-value parameters, so the function owns it).
template <class P, class = void>
struct Param;

template <class P>
struct Param<P, std::enable_if_t<std::is_floating_point_v<std::remove_cvref_t<P>>>> {
    using Stored = double;
    static void Load(Stored& out, const VarType& v) { out = v.ToReal(); }
    static void LoadOwned(Stored& out, VarType& v) { Load(out, v); }
    static P Pass(Stored& s) { return static_cast<std::remove_cvref_t<P>>(s); }
};

template <class P>
struct Param<P, std::enable_if_t<std::is_same_v<std::remove_cvref_t<P>, bool>>> {
    using Stored = bool;
    static void Load(Stored& out, const VarType& v) { out = v.ToBool(); }
    static void LoadOwned(Stored& out, VarType& v) { Load(out, v); }
    static bool Pass(Stored& s) { return s; }
};

template <class P>
struct Param<P, std::enable_if_t<std::is_integral_v<std::remove_cvref_t<P>> &&
                                 !std::is_same_v<std::remove_cvref_t<P>, bool>>> {
    using Stored = int64_t;
    static void Load(Stored& out, const VarType& v) { out = v.ToInt(); }
    static void LoadOwned(Stored& out, VarType& v) { Load(out, v); }
    static std::remove_cvref_t<P> Pass(Stored& s) { return static_cast<std::remove_cvref_t<P>>(s); }
};

// Converted values that the function receives and owns (or reads, for a
// const& parameter).
template <class P, class T>
struct OwnedParam {
    using Stored = T;
    static P Pass(Stored& s) {
        if constexpr (std::is_reference_v<P>)
            return s;
        else
            return std::move(s);
    }
};

template <class P>
struct Param<P, std::enable_if_t<std::is_same_v<std::remove_cvref_t<P>, StringType>>> : OwnedParam<P, StringType> {
    static void Load(StringType& out, const VarType& v) { v.ToStr(out); }
    static void LoadOwned(StringType& out, VarType& v) { Load(out, v); }
};

template <class P>
struct Param<P, std::enable_if_t<std::is_same_v<std::remove_cvref_t<P>, VecType>>> : OwnedParam<P, VecType> {
    static void Load(VecType& out, const VarType& v) { v.ToVec(out); }
    static void LoadOwned(VecType& out, VarType& v) { Load(out, v); }
};

template <class P>
struct Param<P, std::enable_if_t<std::is_same_v<std::remove_cvref_t<P>, MatrixType>>> : OwnedParam<P, MatrixType> {
    static void Load(MatrixType& out, const VarType& v) { LoadMatrix(out, v); }
    static void LoadOwned(MatrixType& out, VarType& v) { Load(out, v); }
};

template <class P>
struct Param<P, std::enable_if_t<std::is_same_v<std::remove_cvref_t<P>, ArrType>>> : OwnedParam<P, ArrType> {
    static void Load(ArrType& out, const VarType& v) { v.ToArr(out); }
    static void LoadOwned(ArrType& out, VarType& v) { Load(out, v); }
};

// Variant: a copy of the argument (references copied as references, as any
// value copy does); a default arrives as made.
template <class P>
struct Param<P, std::enable_if_t<std::is_same_v<std::remove_cvref_t<P>, VarType> &&
                                 !(std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)>>
    : OwnedParam<P, VarType> {
    static void Load(VarType& out, const VarType& v) {
        out.~VarType();
        new (&out) VarType(v);
    }
    static void LoadOwned(VarType& out, VarType& v) { out = std::move(v); }
};

// Variant reference: the caller's value itself. A missing argument binds a
// fresh Undefined of this call, never the shared Undefined, so a write
// through it reaches nothing else.
struct VariantRef {
    VarType own;
    VarType* ref = nullptr;
};
template <class P>
struct Param<P, std::enable_if_t<std::is_same_v<P, VarType&>>> {
    using Stored = VariantRef;
    static void Load(Stored& out, const VarType& v) {
        out.ref = &v == &VarType::SharedUndefined() ? &out.own : const_cast<VarType*>(&v);
    }
    static void LoadOwned(Stored& out, VarType& v) {
        out.own = std::move(v);
        out.ref = &out.own;
    }
    static VarType& Pass(Stored& s) { return *s.ref; }
};

// The function's result as a value.
template <class R>
VarType Wrap(R&& r) {
    using T = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> &&
                  (std::is_same_v<T, VarType> || std::is_same_v<T, StringType> || std::is_same_v<T, ArrType>))
        return VarType(static_cast<const T&>(r));  // a returned reference is copied, never moved from
    else if constexpr (std::is_same_v<T, bool>)
        return VarType(static_cast<bool>(r));
    else if constexpr (std::is_floating_point_v<T>)
        return VarType(static_cast<double>(r));
    else if constexpr (std::is_integral_v<T>)
        return VarType(static_cast<int64_t>(r));
    else if constexpr (std::is_same_v<T, VarType>)
        return VarType(std::move(r));
    else if constexpr (std::is_same_v<T, StringType>)
        return VarType(StringType(std::move(r)));
    else if constexpr (std::is_same_v<T, VecType> || std::is_same_v<T, MatrixType>)
        return VarType(static_cast<const T&>(r));
    else if constexpr (std::is_same_v<T, ArrType>)
        return VarType(ArrType(std::move(r)));
    else
        static_assert(sizeof(T) == 0, "a script function returns void, a number, a bool or a runtime value type");
}

// Real, Integer and Boolean parameters, and the storages they read without
// a conversion call.
template <class P>
inline constexpr bool IsScalar = std::is_arithmetic_v<std::remove_cvref_t<P>> && !std::is_reference_v<P>;
template <class P>
constexpr bool ScalarFast(uint8_t storage) {
    using T = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<T, bool>)
        return storage == VarType::TBoolean || storage == VarType::TReal;
    else
        return storage == VarType::TReal || storage == VarType::TInteger;
}
template <class P>
inline std::remove_cvref_t<P> ScalarLoad(const VarType& v) {
    using T = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<T, bool>)
        return v.storage == VarType::TBoolean ? v.boolean : v.real > 0;
    else if constexpr (std::is_floating_point_v<T>)
        return T(v.storage == VarType::TReal ? v.real : double(v.integer));
    else
        return T(v.storage == VarType::TInteger ? v.integer : RealToInt(v.real));
}

template <class... T>
struct TypeList {};

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Params = TypeList<A...>;
};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};

template <auto F, class Result, const auto& Defaults, bool Scoped, class... P>
struct Fixed {
    static constexpr std::size_t N = sizeof...(P);
    // Defaults[0] is a placeholder; Defaults[1..] belong to the last parameters.
    static constexpr std::size_t DefaultCount = std::extent_v<std::remove_reference_t<decltype(Defaults)>> - 1;
    static_assert(DefaultCount <= N, "more defaults than parameters");
    static constexpr std::size_t FirstDefault = N - DefaultCount;

    using Params = std::tuple<P...>;
    using StoredTuple = std::tuple<typename Param<P>::Stored...>;

    template <std::size_t K>
    static void LoadAt(StoredTuple& stored, const VarArgs& args) {
        using PK = std::tuple_element_t<K, Params>;
        auto& slot = std::get<K>(stored);
        if constexpr (K >= FirstDefault) {
            if (args.Count() <= int64_t(K)) {
                VarType made = Defaults[K - FirstDefault + 1].Make();
                Param<PK>::LoadOwned(slot, made);
                return;
            }
        }
        Param<PK>::Load(slot, args[int64_t(K)]);
    }

    template <class Scope, std::size_t... I>
    static VarType Invoke(Scope* scope, StoredTuple& stored, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<Result>) {
            if constexpr (Scoped)
                F(*scope, Param<P>::Pass(std::get<I>(stored))...);
            else
                F(Param<P>::Pass(std::get<I>(stored))...);
            return VarType();
        } else {
            if constexpr (Scoped)
                return Wrap(F(*scope, Param<P>::Pass(std::get<I>(stored))...));
            else
                return Wrap(F(Param<P>::Pass(std::get<I>(stored))...));
        }
    }

    template <std::size_t... I>
    [[gnu::noinline]] static VarType Run(int64_t selfId, int64_t otherId, const VarArgs& args,
                                         std::index_sequence<I...> seq) {
        StoredTuple stored;
        // Last parameter first: the order in which conversion warnings are logged.
        (LoadAt<N - 1 - I>(stored, args), ...);
        if constexpr (Scoped) {
            ScriptScope scope = ScriptScope::FromId(selfId, otherId);
            return Invoke(&scope, stored, seq);
        } else {
            return Invoke(static_cast<ScriptScope*>(nullptr), stored, seq);
        }
    }

    // Scripts of plain Real, Integer and Boolean parameters called with every
    // argument in a plain storage of its kind skip the general path: no
    // conversion can warn or call out, so nothing is kept across calls.
    static constexpr bool AllScalar = !Scoped && N > 0 && (IsScalar<P> && ...);

    template <std::size_t... I>
    static VarType CallScalar(const VarType* a, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<Result>) {
            F(ScalarLoad<P>(a[I])...);
            return VarType();
        } else {
            return Wrap(F(ScalarLoad<P>(a[I])...));
        }
    }

    static VarType Call(int64_t selfId, int64_t otherId, const VarArgs& args) {
        if constexpr (AllScalar) {
            if (args.offset + int64_t(N) <= args.end - args.begin) {
                const VarType* a = args.begin + args.offset;
                if ([&]<std::size_t... I>(std::index_sequence<I...>) {
                        return (ScalarFast<P>(a[I].storage) && ...);
                    }(std::index_sequence_for<P...>{}))
                    return CallScalar(a, std::index_sequence_for<P...>{});
            }
        }
        return Run(selfId, otherId, args, std::index_sequence_for<P...>{});
    }
};

template <auto F, class Result, bool Scoped>
struct WholeList {
    static VarType Call(int64_t selfId, int64_t otherId, const VarArgs& args) {
        if constexpr (Scoped) {
            ScriptScope scope = ScriptScope::FromId(selfId, otherId);
            if constexpr (std::is_void_v<Result>) {
                F(scope, args);
                return VarType();
            } else {
                return Wrap(F(scope, args));
            }
        } else {
            if constexpr (std::is_void_v<Result>) {
                F(args);
                return VarType();
            } else {
                return Wrap(F(args));
            }
        }
    }
};

// Picks the adapter for a parameter list: scope or not, then list or fixed.
template <auto F, class Result, const auto& Defaults, class List>
struct Pick;
template <auto F, class Result, const auto& Defaults, class S, class... P>
    requires IsScope<S>
struct Pick<F, Result, Defaults, TypeList<S, P...>> {
    using Type = std::conditional_t<sizeof...(P) == 1 && (IsArgList<P> && ...), WholeList<F, Result, true>,
                                    Fixed<F, Result, Defaults, true, P...>>;
};
template <auto F, class Result, const auto& Defaults, class... P>
struct Pick<F, Result, Defaults, TypeList<P...>> {
    using Type = std::conditional_t<sizeof...(P) == 1 && (IsArgList<P> && ...), WholeList<F, Result, false>,
                                    Fixed<F, Result, Defaults, false, P...>>;
};

inline constexpr ScriptDefault NoDefaults[1] = {};

}  // namespace ScriptAdapterDetail

// The adapter of function F whose last parameters take the defaults
// Defaults[1..] (Defaults[0] is a placeholder so the array is never empty).
template <auto F, const auto& Defaults = ScriptAdapterDetail::NoDefaults>
struct ScriptAdapter {
    using Sig = ScriptAdapterDetail::Signature<decltype(F)>;
    using Impl = typename ScriptAdapterDetail::Pick<F, typename Sig::Result, Defaults, typename Sig::Params>::Type;
    static VarType Call(int64_t selfId, int64_t otherId, const VarArgs& args) { return Impl::Call(selfId, otherId, args); }
};

template <auto F, const auto& Defaults = ScriptAdapterDetail::NoDefaults>
constexpr ScriptCallable MakeScriptCallable(const char* name) {
    return ScriptCallable{&ScriptAdapter<F, Defaults>::Call, name};
}

}  // namespace CppProject

// Binds the script function `name` (declared in scope where the macro
// stands) to the asset-table row of that name, with the declared defaults
// of its last parameters, for example
//   ZB_SCRIPT(drawing_stroke_commit, -4)
//   ZB_SCRIPT(unzip, [] { return VarType(DataFolder() + ZB_LIT("unzip/")); })
// The build collects every ZB_SCRIPT of the program's libraries into the
// table's binding list, which names the callable defined here; that
// reference is what links this object file into the program.
#define ZB_SCRIPT(name, ...)                                                                               \
    static constexpr ::CppProject::ScriptDefault zbScriptDefaults_##name[] = {                              \
        ::CppProject::ScriptDefault() __VA_OPT__(, ) __VA_ARGS__};                                          \
    extern "C" constinit const ::CppProject::ScriptCallable zb_script_callable_##name =                     \
        ::CppProject::MakeScriptCallable<&name, zbScriptDefaults_##name>(#name)
