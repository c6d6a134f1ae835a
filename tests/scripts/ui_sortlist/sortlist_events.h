// The object events the list tests run with: the program state and
// templates without theirs, the scrollbar's and the list's own.
#pragma once

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/core/script.h"

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_scrollbar_event_create;
extern "C" const ScriptCallable zb_script_callable_sortlist_event_create;

namespace Testing {

inline VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

inline void BindListEvents() {
    for (int64_t type : {app::TypeNumber, obj_template::TypeNumber}) {
        const TypeInfo* info = FindTypeInfo(type);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
    }
    ObjectEvents::Bind(QStringLiteral("scrollbar_event_create"), zb_script_callable_scrollbar_event_create);
    ObjectEvents::Bind(QStringLiteral("sortlist_event_create"), zb_script_callable_sortlist_event_create);
}

}  // namespace Testing
}  // namespace CppProject
