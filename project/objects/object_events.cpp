// The event slots, kept per type number so that construction and
// destruction find them without a name lookup.
#include "project/objects/object_events.h"

#include "project/objects/object_catalogue.h"
#include "runtime/log/log.h"
#include "runtime/core/object.h"
#include "runtime/core/script_scope.h"

#include <vector>

namespace CppProject {

namespace {

struct Slots {
    const TypeInfo* type = nullptr;
    ScriptCallable create;
    ScriptCallable destroy;
};

std::vector<Slots>& AllSlots() {
    static std::vector<Slots> slots = [] {
        std::vector<Slots> v;
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++) {
            if (types[i].number >= int64_t(v.size())) v.resize(size_t(types[i].number) + 1);
            v[size_t(types[i].number)].type = &types[i];
        }
        return v;
    }();
    return slots;
}

Slots& SlotsOf(int64_t typeNumber) {
    std::vector<Slots>& all = AllSlots();
    if (typeNumber < 0 || typeNumber >= int64_t(all.size()) || !all[size_t(typeNumber)].type)
        FatalError(QStringLiteral("Unknown object type number %1").arg(typeNumber));
    return all[size_t(typeNumber)];
}

// The slot of the script with that name, or null.
ScriptCallable* FindSlot(const QString& scriptName) {
    for (Slots& s : AllSlots()) {
        if (!s.type) continue;
        if (s.type->createEvent && scriptName == QLatin1String(s.type->createEvent)) return &s.create;
        if (s.type->destroyEvent && scriptName == QLatin1String(s.type->destroyEvent)) return &s.destroy;
    }
    return nullptr;
}

void Run(const ScriptCallable& callable, Object& instance) {
    VarArgs none;
    callable(instance.id, NoInstance, none);
}

}  // namespace

namespace ObjectEvents {

void Bind(const QString& scriptName, ScriptCallable callable) {
    ScriptCallable* slot = FindSlot(scriptName);
    if (!slot) FatalError(QStringLiteral("No object type has the event ") + scriptName);
    *slot = callable;
}

bool IsBound(const QString& scriptName) {
    const ScriptCallable* slot = FindSlot(scriptName);
    return slot && slot->IsBound();
}

const char* Require(int64_t typeNumber) {
    RegisterObjectTypes();
    const Slots& s = SlotsOf(typeNumber);
    const TypeInfo& t = *s.type;
    if (t.createEvent && !t.createByCaller && !s.create.IsBound())
        FatalError(QStringLiteral("Object type %1: its create event %2 is not set")
                       .arg(QLatin1String(t.name), QLatin1String(t.createEvent)));
    if (t.destroyEvent && !s.destroy.IsBound())
        FatalError(QStringLiteral("Object type %1: its destroy event %2 is not set")
                       .arg(QLatin1String(t.name), QLatin1String(t.destroyEvent)));
    return t.name;
}

void RunCreate(Object& instance) { Run(SlotsOf(instance.index).create, instance); }

void RunDestroy(Object& instance) { Run(SlotsOf(instance.index).destroy, instance); }

}  // namespace ObjectEvents

}  // namespace CppProject
