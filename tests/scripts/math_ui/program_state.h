// The program state these tests run against: a fresh `app` object per test,
// timelines and keyframes made directly (their events do nothing here), and
// the program-wide values of the scripts put back afterwards.
#pragma once

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/core/script.h"
#include "scripts/minecraft/biomes/legacy_biomes.h"
#include "scripts/render/view_control/view_control.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/tooltip/tooltip.h"
#include "tests/support/tooltip_scripts.h"

#include <gtest/gtest.h>

#include <vector>

namespace CppProject::Testing {

inline VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class ProgramState {
  public:
    ProgramState() {
        for (int64_t type : {app::TypeNumber, obj_timeline::TypeNumber, obj_keyframe::TypeNumber}) {
            const TypeInfo* info = FindTypeInfo(type);
            if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
            if (info->destroyEvent)
                ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        }
        state = new app();
    }
    ~ProgramState() {
        for (Object* o : made) Object::Destroy(o);
        Object::Destroy(state);
        Object::FreeDestroyed();
        tl_edit = -4;
        cam_from = VecType(0.0, 0.0, 0.0);
        view_draw_mode = 0;
        legacy_biomes = 0;
    }
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // A timeline whose 507 value slots are 0, except the rotation and look-at
    // targets, which are -4 (none).
    obj_timeline* Timeline() {
        auto* tl = new obj_timeline();
        VarType values;
        for (int64_t slot = 0; slot < 507; ++slot) values[slot] = VarType(0.0);
        values[268] = VarType(int64_t(-4));
        values[272] = VarType(int64_t(-4));
        tl->value = values;
        tl->keyframe_select = VarType(int64_t(-4));
        made.push_back(tl);
        return tl;
    }
    obj_keyframe* Keyframe(const VarType& position) {
        auto* kf = new obj_keyframe();
        kf->position = position;
        made.push_back(kf);
        return kf;
    }
    template <class T>
    T* Make() {
        auto* o = new T();
        made.push_back(o);
        return o;
    }

    app* state = nullptr;
    std::vector<Object*> made;
    TooltipScripts tooltipScripts;
};

}  // namespace CppProject::Testing
