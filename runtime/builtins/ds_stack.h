// Stack: the last-in first-out collection asset of the stack built-ins; it
// holds plain values only and owns no nested collection.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/var_type.h"

#include <vector>

namespace CppProject {

class Stack : public Asset {
  public:
    // The values, the last one on top.
    std::vector<VarType> values;

    // An empty stack: an asset of kind Stack, index 0, no name.
    Stack() : Asset(AssetKind::Stack, 0) {}
    ~Stack() override = default;
};

}  // namespace CppProject
