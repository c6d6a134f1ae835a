// tl_value_is_bool: whether a value slot holds an on/off value.
#include "generated/scripts/app/startup/vocabulary_tables.h"
#include "runtime/core/script_adapter.h"

#include <array>
#include <cstring>
#include <iterator>

namespace CppProject {

bool tl_value_is_bool(int64_t slot) {
    static const auto table = [] {
        std::array<bool, std::size(Vocabulary::ValueNames)> on{};
        for (size_t s = 0; s < on.size(); ++s)
            for (const char* name : Vocabulary::TlValueBoolList)
                if (std::strcmp(Vocabulary::ValueNames[s], name) == 0) on[s] = true;
        return on;
    }();
    return slot >= 0 && size_t(slot) < table.size() && table[size_t(slot)];
}

ZB_SCRIPT(tl_value_is_bool);

}  // namespace CppProject
