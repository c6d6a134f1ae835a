// The uniform index cache: first lookups read the shader object's map, later
// ones the cache (also for absent names), shaders keep their own entries, and
// ids that name no shader object or no map are fatal.
#include "runtime/builtins/uniform_cache.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/object.h"
#include "runtime/core/variable_layout.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace CppProject {
namespace {

constexpr int64_t kShaderType = 9301;
constexpr int64_t kUniformMap = 300;  // member-name id of the map member

QString FatalText(const std::function<void()>& call) {
    try {
        call();
    } catch (const QString& text) {
        return text;
    }
    return QString();
}

// A shader object of the tests' own: an Integer member holding its map's id.
struct TestShader : Object {
    int64_t uniformMap = 0;
    TestShader() : Object("test_shader", kShaderType) {
        RegisterVariableLayout();
        uniformMap = ds_string_map_create();
    }
    void RegisterVariableLayout() override {
        if (VariableLayout::Exists(index)) return;
        VariableLayout::Get(index).At(kUniformMap) =
            VariableLayout::MakeEntry(VarType::TInteger, MemberOffset(&uniformMap));
    }
};

StringType Name(const char* text) { return StringType::FromCStr(text); }

class UniformCache : public ::testing::Test {
  protected:
    TestShader* Make() {
        auto* s = new TestShader();
        made.push_back(s);
        return s;
    }
    void TearDown() override {
        for (TestShader* s : made) {
            ds_map_destroy(s->uniformMap);
            Object::Destroy(s);
        }
        Object::FreeDestroyed();
    }
    std::vector<TestShader*> made;
};

TEST_F(UniformCache, LooksEachNameUpOncePerShader) {
    UniformIndexCache cache(kUniformMap);
    TestShader* a = Make();
    TestShader* b = Make();
    ds_map_add(a->uniformMap, VarType(Name("uColor")), VarType(int64_t(3)));
    ds_map_add(b->uniformMap, VarType(Name("uColor")), VarType(7.9));
    ds_map_add(a->uniformMap, VarType(Name("uGone")), VarType(int64_t(-1)));
    ds_map_add(a->uniformMap, VarType(Name("uLow")), VarType(-5.0));

    EXPECT_EQ(cache.Lookup(a->id, Name("uColor")), 3);
    EXPECT_EQ(cache.Lookup(a->id, Name("uMissing")), -1);
    EXPECT_EQ(cache.Lookup(a->id, Name("uGone")), -1);
    EXPECT_EQ(cache.Lookup(a->id, Name("uLow")), -1);
    EXPECT_EQ(cache.Lookup(b->id, Name("uColor")), 7);

    // Later changes to the maps reach no cached answer, absent ones included.
    ds_map_delete(a->uniformMap, VarType(Name("uColor")));
    ds_map_add(a->uniformMap, VarType(Name("uMissing")), VarType(int64_t(4)));
    ds_map_delete(b->uniformMap, VarType(Name("uColor")));
    EXPECT_EQ(cache.Lookup(a->id, Name("uColor")), 3);
    EXPECT_EQ(cache.Lookup(a->id, Name("uMissing")), -1);
    EXPECT_EQ(cache.Lookup(b->id, Name("uColor")), 7);
    // A name first asked for now, with a string id far past the table.
    std::vector<StringType> held;
    for (int i = 0; i < 300; ++i) held.push_back(StringType::FromQString(QStringLiteral("u%1").arg(i)));
    const StringType late = StringType::FromQString(QStringLiteral("uLate"));
    ds_map_add(b->uniformMap, VarType(late), VarType(int64_t(12)));
    EXPECT_EQ(cache.Lookup(b->id, late), 12);
    EXPECT_EQ(cache.Lookup(a->id, late), -1);
    EXPECT_GT(late.Id(), held.front().Id());
}

TEST_F(UniformCache, ShaderIdsThatNameNoShaderObjectOrMapAreFatal) {
    UniformIndexCache cache(kUniformMap);
    EXPECT_TRUE(FatalText([&] { cache.Lookup(-1, Name("u")); }).startsWith("Invalid id -1"));
    TestShader* s = Make();
    const int64_t map = s->uniformMap;
    s->uniformMap = ds_list_create();
    EXPECT_TRUE(FatalText([&] { cache.Lookup(s->id, Name("u")); }).startsWith("Unexpected type for id "));
    ds_list_destroy(s->uniformMap);
    s->uniformMap = map;
    EXPECT_EQ(cache.Lookup(s->id, Name("u")), -1);
}

TEST_F(UniformCache, RenderUniformIndexReadsTheCurrentShader) {
    const int64_t member = UniformMapMemberId();
    SetUniformMapMemberId(-1);
    EXPECT_TRUE(FatalText([] { render_uniform_index(Name("u")); }).contains("uniform map member is not registered"));
    SetUniformMapMemberId(kUniformMap);
    TestShader* s = Make();
    ds_map_add(s->uniformMap, VarType(Name("uTime")), VarType(int64_t(2)));
    const VarType kept = RenderCurrentShader();
    RenderCurrentShader() = VarType(double(s->id));
    EXPECT_EQ(render_uniform_index(Name("uTime")), 2);
    EXPECT_EQ(render_uniform_index(Name("uNone")), -1);
    RenderCurrentShader() = kept;
    SetUniformMapMemberId(member < 0 ? kUniformMap : member);
}

}  // namespace
}  // namespace CppProject
