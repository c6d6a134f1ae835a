// The array script functions.
#include "runtime/core/arr_scripts.h"

namespace CppProject {

VarType array(VarArgs args) { return VarType(ArrType::FromArgs(args)); }

VarType array_add(VarType array, const VarType& value, bool spread) {
    ArrType* target = array.ArrRef();
    if (value.type == VarType::TArray && spread)
        target->AppendFrom(*value.Arr(), 0);
    else
        target->Push(value);
    return array;
}

bool array_contains(const VarType& array, const VarType& value) {
    switch (array.storage) {
        case VarType::TArray:
        case VarType::TArrayRef: return array.arr->Contains(value);
        case VarType::TVariantRef: return array.varRef->ArrRef()->Contains(value);
        default: {
            VarType copy(array);
            return copy.ArrRef()->Contains(value);
        }
    }
}

VarType array_copy_1d(const VarType& value) {
    if (value.type == VarType::TInteger) return VarType(ArrType());
    ArrType out;
    value.ToArr(out);
    return VarType(std::move(out));
}

VarType array_copy_2d(const VarType& value) {
    ArrType source;
    value.ToArr(source);
    VarType result{ArrType()};
    for (int64_t i = 0; i < source.length; ++i) {
        ArrType* row = source.data[i].ArrRef();
        for (int64_t j = 0; j < row->length; ++j) result[i][j] = row->data[j];
    }
    return result;
}

}  // namespace CppProject
