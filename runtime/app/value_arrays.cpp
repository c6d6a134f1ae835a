// The registry of program-wide arrays of script values.
#include "runtime/app/value_arrays.h"

#include "runtime/core/arr_type.h"

#include <algorithm>
#include <vector>

namespace CppProject {

namespace {
// Never destroyed: arrays may register from static initialisers and the
// registry must outlive every static destructor that might unregister.
std::vector<ArrType*>& Registry() {
    static auto* registry = new std::vector<ArrType*>();
    return *registry;
}
}  // namespace

void RegisterValueArray(ArrType* array) {
    if (!array) return;
    auto& registry = Registry();
    if (std::find(registry.begin(), registry.end(), array) == registry.end()) registry.push_back(array);
}

void UnregisterValueArray(ArrType* array) {
    auto& registry = Registry();
    registry.erase(std::remove(registry.begin(), registry.end(), array), registry.end());
}

void ReleaseValueArrays() {
    // Taken out first: releasing an element may end an object whose own
    // clean-up touches the registry.
    std::vector<ArrType*> arrays;
    arrays.swap(Registry());
    for (ArrType* array : arrays) *array = ArrType();
}

int RegisteredValueArrayCount() { return int(Registry().size()); }

}  // namespace CppProject
