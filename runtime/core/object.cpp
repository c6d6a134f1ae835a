// Object construction and destruction, the instances ended but not yet
// deleted, dynamic variables, instance functions and instance_destroy.
#include "runtime/core/object.h"

#include "runtime/log/log.h"
#include "runtime/core/instance_list.h"

#include <cstdlib>
#include <vector>

namespace CppProject {

namespace {

// Instances ended by Destroy and not yet deleted. Instances are made and
// destroyed on the thread that runs scripts.
std::vector<Object*>& Ended() {
    static auto* ended = new std::vector<Object*>;  // lives for the whole run
    return *ended;
}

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
    if (life != Life::Dead) InstanceList::Remove(*this);
    delete dynamicVars;
    dynamicVars = nullptr;
    delete instanceFuncs;
    instanceFuncs = nullptr;
}

void* Object::operator new(size_t bytes) {
    void* memory = std::calloc(1, bytes);
    if (!memory)
        FatalErrorAt(QStringLiteral("Out of memory: could not allocate ") +
                         RealToQString(double(bytes / (1024 * 1024)), 8) + QStringLiteral(" MB"),
                     "CppProject::Object::operator new", __LINE__);
    return memory;
}

void Object::operator delete(void* memory) { std::free(memory); }

void Object::Destroy(Object* instance) {
    if (!instance || instance->life != Life::Live) return;
    instance->life = Life::Destroying;
    // Whatever the event does, the instance ends: a failed event must not
    // leave it half destroyed and undestroyable.
    struct Ender {
        Object* instance;
        ~Ender() {
            InstanceList::Remove(*instance);
            instance->Retire();
            instance->life = Life::Dead;
            Ended().push_back(instance);
        }
    } ender{instance};
    instance->DestroyEvent();
}

void Object::FreeDestroyed() {
    // Deleting runs no script, so nothing ends more instances meanwhile.
    std::vector<Object*> ended;
    ended.swap(Ended());
    for (Object* instance : ended) delete instance;
}

int64_t Object::DestroyedHeld() { return int64_t(Ended().size()); }

VarType& Object::DynamicVar(int64_t nameId) {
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
