// A program state with the slot defaults and a root list, with the scripts
// the tree scripts call registered (tree_standins.h).
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/script.h"
#include "tree_standins.h"
#include "scripts/timeline/tree/tree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CppProject {

class TreeTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new timeline (its create event runs), parented to `parent` (the app
    // when -1, none when -4).
    obj_timeline* Timeline(int64_t parent = -1);
    obj_keyframe* Keyframe(obj_timeline& t, double position);
    std::vector<int64_t> Children(int64_t list) const;
    std::vector<int64_t> RenderOrder() const;
    void SetParent(obj_timeline& t, const VarType& parent, const VarType* index = nullptr);
    int64_t Calls(const std::string& name) const;

    app* theApp = nullptr;
    TreeStandIns standIns;
};

}  // namespace CppProject
