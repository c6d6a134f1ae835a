// The value built-ins.
#include "runtime/builtins/core/value_builtins.h"

#include "runtime/core/random.h"

namespace CppProject {

double real(VarType value) {
    if (value.type == VarType::TString) {
        bool ok = false;
        const double x = value.StrRef()->QStrPtr()->toDouble(&ok);
        return ok ? x : 0.0;
    }
    return value.ToReal();
}

StringType string(VarType value) { return value.ToStr(); }

double max(const VarArgs& args) {
    double result = args[0].ToReal();
    for (int64_t i = 1, n = args.Count(); i < n; ++i) {
        const double x = args[i].ToReal();
        if (x > result) result = x;
    }
    return result;
}

double min(const VarArgs& args) {
    double result = args[0].ToReal();
    for (int64_t i = 1, n = args.Count(); i < n; ++i) {
        const double x = args[i].ToReal();
        if (x < result) result = x;
    }
    return result;
}

double median(double a, double b, double c) {
    if (c > b) return a > c ? c : (b > a ? b : a);
    return a > b ? b : (c > a ? c : a);
}

double random(double x) { return RandomReal(x); }
double random_range(double a, double b) { return a + RandomReal(b - a); }
int64_t irandom(int64_t n) { return RealToInt(RandomReal(double(WrapAdd(n, 1)))); }
int64_t irandom_range(int64_t a, int64_t b) {
    return WrapAdd(a, RealToInt(RandomReal(double(WrapAdd(WrapSub(b, a), 1)))));
}

VarType choose(const VarArgs& args) {
    const int64_t k = RealToInt(RandomReal(double(args.Count())));
    return args[k < 0 ? 0 : k];
}

void random_set_seed(int64_t seed) { RandomSetSeed(seed); }
int64_t random_get_seed() { return RandomGetSeed(); }

void randomize() {
    const int64_t elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - AppStartTime())
            .count();
    double v = double(elapsed) / 1000000000.0;
    v = v * 1000;
    v = v * 1000;
    v = v * 12345678;
    RandomSetSeed(RealToInt(v) & 0xFFFF);
}

ArrType array_create(const VarArgs& args) {
    const int64_t size = args[0].ToInt();
    ArrType result;
    if (args.Count() == 2) {
        const VarType& fill = args[1];
        for (int64_t i = 0; i < size; ++i) result.Push(fill);
    } else {
        const VarType undefined;
        for (int64_t i = 0; i < size; ++i) result.Push(undefined);
    }
    return result;
}

int64_t array_length(VarType value) { return value.ArrRef()->length; }

bool array_equals(VarType a, VarType b) {
    const ArrType* x = a.ArrRef();
    const ArrType* y = b.ArrRef();
    if (x->length != y->length) return false;
    for (int64_t i = 0; i < x->length; ++i)
        if (!(x->data[i] == y->data[i])) return false;
    return true;
}

void array_copy(VarType dest, int64_t dest_index, VarType src, int64_t src_index, int64_t length) {
    ArrType* to = dest.ArrRef();
    ArrType* from = src.ArrRef();
    for (int64_t i = 0; i < length; ++i) {
        // The source slot first: growing the destination afterwards (possibly
        // the same array) may move the block, so the source is taken again.
        (*from)[WrapAdd(src_index, i)];
        VarType& target = (*to)[WrapAdd(dest_index, i)];
        const VarType& source = (*from)[WrapAdd(src_index, i)];
        if (&target != &source) target = source;
    }
}

}  // namespace CppProject
