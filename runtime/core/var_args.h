// VarArgs: the argument list of a script call, a view of the caller's run of
// values from `offset` on; arguments past the run read as Undefined.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

struct VarArgs {
    VarType* begin = nullptr;
    VarType* end = nullptr;
    int64_t offset = 0;

    VarArgs() = default;
    VarArgs(VarType* first, VarType* last, int64_t start = 0) : begin(first), end(last), offset(start) {}

    // Number of arguments (values after the offset).
    int64_t Count() const {
        const int64_t n = (end - begin) - offset;
        return n > 0 ? n : 0;
    }
    // Argument i, or the shared Undefined value past the run. i is never negative.
    const VarType& operator[](int64_t i) const {
        const int64_t at = offset + i;
        if (at >= end - begin) return VarType::SharedUndefined();
        return begin[at];
    }
    // The index (from offset) of the first argument equal to v, or -1.
    int64_t IndexOf(const VarType& v) const {
        for (const VarType* p = begin + offset; p < end; ++p)
            if (*p == v) return (p - begin) - offset;
        return -1;
    }
    // The same list without its first argument (calls by id pass it on like this).
    VarArgs Advanced(int64_t by = 1) const { return VarArgs(begin, end, offset + by); }
};

}  // namespace CppProject
