// Object construction and destruction, the held memory of destroyed
// instances, dynamic variables, instance functions and instance_destroy.
#include "runtime/core/object.h"

#include "runtime/app/log.h"
#include "runtime/core/instance_list.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace CppProject {

namespace {

struct HeldMemory {
    void* memory;
    size_t bytes;
};

// Destroyed instances' memory, returned by Object::FreeDestroyed. Instances
// are made and destroyed on the thread that runs scripts.
std::vector<HeldMemory>& Held() {
    static auto* held = new std::vector<HeldMemory>;  // lives for the whole run
    return *held;
}

// What the destructor leaves for operator delete to write into the zeroed
// memory, so that a stale self still names its id and takes the slow path.
struct Tombstone {
    bool set = false;
    int64_t id = 0;
    int64_t index = 0;
};
thread_local Tombstone pendingTombstone;

}  // namespace

QString Object::ClaimTypeName(const QString& typeName, int64_t typeNumber) {
    InstanceList* list = InstanceList::GetOrCreate(typeNumber);
    if (!list || list->typeNameGiven) return QString();
    list->typeNameGiven = 1;
    return typeName;
}

Object::Object(const char* typeName, int64_t typeNumber) : Object(QString::fromUtf8(typeName), typeNumber) {}

Object::Object(const QString& typeName, int64_t typeNumber)
    : Asset(AssetKind::Object, typeNumber, ClaimTypeName(typeName, typeNumber)) {
    InstanceList::Register(*this);
}

Object::~Object() {
    InstanceList::Remove(*this);
    delete dynamicVars;
    dynamicVars = nullptr;
    delete instanceFuncs;
    instanceFuncs = nullptr;
    pendingTombstone = Tombstone{true, id, index};
}

void* Object::operator new(size_t bytes) {
    void* memory = std::calloc(1, bytes);
    if (!memory)
        FatalErrorAt(QStringLiteral("Out of memory: could not allocate ") +
                         RealToQString(double(bytes / (1024 * 1024)), 8) + QStringLiteral(" MB"),
                     "CppProject::Object::operator new", __LINE__);
    return memory;
}

void Object::operator delete(void* memory, size_t bytes) {
    if (!memory) return;
    // Zero bytes are the empty state of every member kind (Undefined, the
    // empty string, empty arrays, no element references) and Life::Dead.
    std::memset(memory, 0, bytes);
    if (pendingTombstone.set) {
        auto* dead = static_cast<Object*>(memory);
        dead->id = pendingTombstone.id;
        dead->kind = AssetKind::Object;
        dead->index = pendingTombstone.index;
        dead->fastTable = SharedZeroLayout;
        pendingTombstone.set = false;
    }
    Held().push_back(HeldMemory{memory, bytes});
}

void Object::Destroy(Object* instance) {
    if (!instance || instance->life != Life::Live) return;
    instance->life = Life::Destroying;
    try {
        instance->DestroyEvent();
    } catch (...) {
        delete instance;
        throw;
    }
    delete instance;
}

void Object::FreeDestroyed() {
    std::vector<HeldMemory>& held = Held();
    for (const HeldMemory& h : held) std::free(h.memory);
    held.clear();
}

int64_t Object::DestroyedHeld() { return int64_t(Held().size()); }

VarType& Object::DynamicVar(int64_t nameId) {
    if (life == Life::Dead) {
        // A dead instance gets no new table: it would never be released.
        static thread_local VarType scratch;
        WarnIfDead("CppProject::Object::DynamicVar", __LINE__);
        scratch.Destroy();
        return scratch;
    }
    if (!dynamicVars) dynamicVars = new DynamicVarTable;
    return (*dynamicVars)[nameId];
}

Object::InstanceFunc& Object::InstanceFuncSlot(int64_t nameId) {
    if (!instanceFuncs) instanceFuncs = new InstanceFuncTable;
    return (*instanceFuncs)[nameId];
}

Object::InstanceFunc& Object::GetInstanceFunc(int64_t nameId) {
    if (instanceFuncs) {
        auto it = instanceFuncs->find(nameId);
        if (it != instanceFuncs->end()) return it->second;
    }
    FatalErrorAt(QStringLiteral("Call to unknown function ") + QString::number(nameId),
                 "CppProject::Object::GetInstanceFunc", __LINE__);
}

void instance_destroy(ScriptScope scope, VarArgs args) {
    if (args.Count() == 0) {
        Object::Destroy(scope.self);
        return;
    }
    const int64_t id = args[0].ToInt();
    Object::Destroy(static_cast<Object*>(Asset::Find(id, AssetKey(AssetKind::Object))));
}

}  // namespace CppProject
