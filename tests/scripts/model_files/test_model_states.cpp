// Character model states: which state vars fit a model, the repair of a
// value saved under the wrong state, and old state names renamed.
#include "tests/scripts/model_files/model_fixture.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/script.h"
#include "scripts/model/file/model_file_kit.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/project/load/legacy.h"

#include <gtest/gtest.h>

namespace CppProject::Testing {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class States : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        for (const char* e : {"temp_event_create", "temp_event_destroy"})
            ObjectEvents::Bind(QLatin1String(e), ScriptCallable{&NoEvent, nullptr});
        // A model with two states: "arms" (wide, slim) and "hat" (none, cap).
        const int64_t entry = json_decode(StringType::FromQString(QStringLiteral(
            R"({"name": "human", "version": 2, "default_state": "arms=wide,hat=none",
                "states": {"arms": [{"value": "wide"}, {"value": "slim"}],
                           "hat": [{"value": "none"}, {"value": "cap"}]}})")));
        model = CallScriptNamed("model_load", {VarType(entry), VarType(StringType::FromQString(dir.path() + "/"))},
                                "test");
        ds_map_destroy(entry);
        ASSERT_GT(model.ToReal(), 0);
    }
    void TearDown() override {
        for (obj_template* t : made) Object::Destroy(t);
        ModelTest::TearDown();
    }
    static VarType Vars(std::initializer_list<VarType> values) {
        ArrType a;
        for (const VarType& v : values) a.Push(v);
        return VarType(a);
    }
    obj_template* Template(const VarType& vars) {
        auto* t = new obj_template();
        t->model_name = VarType("human");
        t->model_state = vars;
        made.push_back(t);
        return t;
    }
    VarType model;
    std::vector<obj_template*> made;
};

TEST_F(States, StateVarsFitOnlyWithOneKnownValuePerState) {
    struct Case {
        const char* name;
        VarType vars;
        bool fits;
    };
    const Case cases[] = {
        {"both states", Vars({VarType("arms"), VarType("slim"), VarType("hat"), VarType("cap")}), true},
        {"one pair short", Vars({VarType("arms"), VarType("slim")}), false},
        {"odd length", Vars({VarType("arms"), VarType("slim"), VarType("hat")}), false},
        {"repeated name", Vars({VarType("arms"), VarType("slim"), VarType("arms"), VarType("wide")}), false},
        {"number value", Vars({VarType("arms"), VarType(1.0), VarType("hat"), VarType("cap")}), false},
        {"unknown value", Vars({VarType("arms"), VarType("long"), VarType("hat"), VarType("cap")}), false},
        {"not an array", VarType(int64_t(-4)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CallScriptNamed("model_state_fits", {model, c.vars}, "test").ToReal() > 0, c.fits);
    }
}

TEST_F(States, AValueUnderTheWrongStateMovesToTheStateThatOffersIt) {
    obj_template* t = Template(Vars({VarType("arms"), VarType("cap")}));
    CallScriptNamedOn("model_state_repair", t->id, {model}, "test");
    ASSERT_EQ(t->model_state.Arr()->length, 4);
    EXPECT_EQ(t->model_state.Arr()->data[1].ToStr().ToQString(), "wide") << "the default for arms";
    EXPECT_EQ(t->model_state.Arr()->data[2].ToStr().ToQString(), "hat");
    EXPECT_EQ(t->model_state.Arr()->data[3].ToStr().ToQString(), "cap");
    EXPECT_EQ(Logged("Model state repaired: human, hat=cap, arms=wide"), 1);
}

TEST_F(States, OldStateNamesAreRenamedForOlderVersions) {
    legacyTables.model_states = json_decode(StringType::FromQString(QStringLiteral(R"({"human": {"arms": "hat"}})")));
    // The asset set knows the model by its name.
    ObjectEvents::Bind(QStringLiteral("minecraft_assets_event_create"), ScriptCallable{&NoEvent, nullptr});
    auto* set = new obj_minecraft_assets();
    set->model_name_map = ds_map_create();
    ds_map_add(set->model_name_map, VarType("human"), model);
    minecraft_assets = set->id;
    obj_template* t = Template(Vars({VarType("arms"), VarType("cap")}));
    CallScriptNamedOn("model_state_legacy_rename", t->id, {VarType(2.0)}, "test");
    EXPECT_EQ(t->model_state.Arr()->data[0].ToStr().ToQString(), "arms") << "the current version keeps a known name";
    CallScriptNamedOn("model_state_legacy_rename", t->id, {VarType(1.0)}, "test");
    EXPECT_EQ(t->model_state.Arr()->data[0].ToStr().ToQString(), "hat");
    ds_map_destroy(legacyTables.model_states);
    legacyTables.model_states = -4;
    minecraft_assets = -4;
    Object::Destroy(set);
}

}  // namespace
}  // namespace CppProject::Testing
