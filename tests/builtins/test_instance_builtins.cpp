// Instance and script queries by id: types whose instances all went, live
// instance ids, counts, and script ids.
#include "runtime/builtins/instance_builtins.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

constexpr int64_t kType = 9302;
constexpr int64_t kNeverType = 9303;

struct Thing : Object {
    Thing() : Object("test_thing", kType) {}
    void RegisterVariableLayout() override {}
};

TEST(InstanceBuiltins, TypesAndIds) {
    EXPECT_FALSE(instance_exists(VarType(kNeverType)));
    EXPECT_EQ(instance_number(VarType(kNeverType)), 0);

    auto* first = new Thing();
    auto* second = new Thing();
    EXPECT_TRUE(instance_exists(VarType(kType)));
    EXPECT_TRUE(instance_exists(VarType(double(kType) + 0.9)));  // truncated
    EXPECT_EQ(instance_number(VarType(kType)), 2);
    EXPECT_TRUE(instance_exists(VarType(second->id)));
    const int64_t firstId = first->id;

    Object::Destroy(first);
    EXPECT_FALSE(instance_exists(VarType(firstId)));
    EXPECT_EQ(instance_number(VarType(kType)), 1);
    Object::Destroy(second);
    Object::FreeDestroyed();
    EXPECT_FALSE(instance_exists(VarType(kType)));
    EXPECT_EQ(instance_number(VarType(kType)), 0);

    // Ids of other assets are no instances.
    const int64_t list = ds_list_create();
    EXPECT_FALSE(instance_exists(VarType(list)));
    ds_list_destroy(list);
}

TEST(InstanceBuiltins, ScriptExists) {
    auto* script = new Script(QStringLiteral("instance_test_script"), 0, ScriptCallable{});
    const int64_t id = script->id;
    EXPECT_TRUE(script_exists(id));
    const int64_t list = ds_list_create();
    EXPECT_FALSE(script_exists(list));
    ds_list_destroy(list);
    delete script;
    EXPECT_FALSE(script_exists(id));
    EXPECT_FALSE(script_exists(-1));
}

}  // namespace
}  // namespace CppProject
