// Finding objects by save id and the values stored for references.
#include "scripts/app/save_id/save_id.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/core/object.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

TEST(SaveIdFind, StoredIdsLeadBackToTheirObjects) {
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++)
        for (const char* event : {types[i].createEvent, types[i].destroyEvent})
            if (event) ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoOp, nullptr});
    app* state = new app();
    state->save_id = VarType("root");
    auto* templ = new obj_template();
    auto* timeline = new obj_timeline();
    templ->save_id = VarType("SHARED0000000001");
    timeline->save_id = VarType("SHARED0000000001");

    const struct {
        VarType id;
        int64_t found;
    } finds[] = {{VarType(""), -4},         {VarType(int64_t(-4)), -4},      {VarType(int64_t(12)), -4},
                 {VarType(int64_t(-5)), -5}, {VarType(int64_t(-6)), -6},     {VarType("root"), state->id},
                 {VarType("SHARED0000000001"), templ->id},                   {VarType("NOBODY0000000000"), -4}};
    for (const auto& c : finds) EXPECT_EQ(save_id_find(c.id).ToInt(), c.found) << c.id.ToStr().ToQString().toStdString();

    EXPECT_EQ(save_id_get(VarType(timeline->id)).ToStr().ToQString(), "SHARED0000000001");
    EXPECT_EQ(save_id_get(VarType(int64_t(-4))).ToInt(), -4);
    EXPECT_EQ(save_id_get(VarType("default")).ToStr().ToQString(), "default");
    EXPECT_EQ(save_id_get(VarType("SHARED0000000001")).ToStr().ToQString(), "") << "a text that is an id is no reference";
    const int64_t gone = timeline->id;
    Object::Destroy(timeline);
    EXPECT_EQ(save_id_get(VarType(gone)).ToStr().ToQString(), "");
    Object::Destroy(templ);
    Object::Destroy(state);
    Object::FreeDestroyed();
}

}  // namespace
}  // namespace CppProject
