// Registering what the tree scripts call by name (see tree_standins.cpp).
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/script.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CppProject {

struct TreeStandIns {
    // Binds the object events (the timeline's own, the others to nothing)
    // and registers the scripts; the calls of each stand-in are counted.
    void Install();
    void Remove();
    // A program state with 507 slot defaults (slot i: 1 + i / 2) and a root list.
    static app* MakeApp();

    std::vector<std::unique_ptr<Script>> scripts;
    std::map<std::string, int64_t> calls;
    static TreeStandIns* current;
};

}  // namespace CppProject
