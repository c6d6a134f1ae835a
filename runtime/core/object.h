// Object: the base of every object type. An instance is an Asset of kind 15
// whose index is its type number; members are found by member-name id through
// the type's VariableLayout, undeclared names live in dynamic variables, and a
// few types bind instance functions per instance.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"
#include "runtime/core/variable_layout.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <unordered_map>

namespace CppProject {

// Object types derive from Object alone (single inheritance), so the Asset
// part, and with it the Object part, starts every instance: an Asset* found
// by id is the instance's address.
class Object : public Asset {
  public:
    using InstanceFunc = std::function<VarType(VarArgs)>;
    // Node-based tables: an entry's address stays valid while others are
    // inserted, which the member accessors' callers rely on.
    using InstanceFuncTable = std::unordered_map<int64_t, InstanceFunc>;
    using DynamicVarTable = std::unordered_map<int64_t, VarType>;

    // Live; Destroying: its destroy event is running; Dead: destroyed (no
    // longer registered or listed), kept whole until FreeDestroyed.
    enum class Life : uint8_t { Live = 0, Destroying = 1, Dead = 2 };

    // Fields after the Asset part. The tables are made on first use: an
    // instance without dynamic variables or instance functions has neither.
    InstanceFuncTable* instanceFuncs = nullptr;
    int64_t position = 0;                                  // slot in the type's InstanceList
    VariableLayout* layout = nullptr;                      // cached by the first slow lookup
    const VariableLayout::Entry* fastTable = SharedZeroLayout;
    DynamicVarTable* dynamicVars = nullptr;
    Life life = Life::Live;

    // Makes the Object part of a new instance of the type (first thing every
    // object type's constructor does): the Asset part (kind 15, index = type
    // number, named after the type for the first instance ever made of it),
    // then registration at the end of the type's InstanceList. The type's
    // constructor then gives its members their start values, calls
    // RegisterVariableLayout and runs its create event.
    Object(const char* typeName, int64_t typeNumber);
    Object(const QString& typeName, int64_t typeNumber);
    // Removes the instance from its InstanceList (moving the type number's
    // index entry to the newest remaining instance) unless Destroy already
    // did, releases the dynamic variables, then the instance functions; the
    // Asset part then leaves the registry. Object types' destructors release
    // their members and run no script: the destroy event is DestroyEvent.
    ~Object() override;

    // Registers this instance's instance functions, then, when
    // VariableLayout::Exists is false for the type, one entry per member.
    virtual void RegisterVariableLayout() = 0;
    // The type's destroy event, run by Destroy while the instance is still
    // live and findable; nothing for types without one. It runs outside the
    // destructor so that a fatal error raised by the event can propagate.
    virtual void DestroyEvent() {}

    // Ends an instance: runs its destroy event, then takes it out of its
    // InstanceList (moving the type number's index entry to the newest
    // remaining instance) and out of every lookup (Asset::Retire: its id finds
    // nothing from then on). Does nothing for null, for an instance whose
    // destruction is under way (a destroy event destroying its own instance
    // again, directly or through others) and for one already destroyed.
    // The instance itself, with its members, is deleted by the next
    // FreeDestroyed, so code that still holds it as its self (after
    // `instance_destroy()`, or after a nested call destroyed it) reads and
    // writes a valid, detached instance, never freed memory. When the
    // destroy event raises a fatal error the instance is still ended and the
    // error passed on.
    static void Destroy(Object* instance);
    // Deletes the instances ended since the last call (members, dynamic
    // variables, instance functions, then the Asset part and the memory).
    // Call only where no script frame is running (between frames), since no
    // scope can hold an instance there.
    static void FreeDestroyed();
    // Number of ended instances waiting for FreeDestroyed.
    static int64_t DestroyedHeld();

    bool IsLive() const { return life == Life::Live; }

    // Instance memory is zero-filled on allocation, a safety net for members
    // a type's constructor leaves alone; types still give every member its
    // start value, since the language does not promise that those bytes
    // survive into members without an initialiser.
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // ---- Members by member-name id ---------------------------------------
    // The address of the member's value, for reading and writing. Fast path:
    // the id is below 8192 and the fast table has the accessor's code there.
    double* GetRealRef(int64_t nameId) { return FastRef<double, VarType::TReal>(nameId, &Object::GetRealRefSlow); }
    int64_t* GetIntRef(int64_t nameId) { return FastRef<int64_t, VarType::TInteger>(nameId, &Object::GetIntRefSlow); }
    bool* GetBoolRef(int64_t nameId) { return FastRef<bool, VarType::TBoolean>(nameId, &Object::GetBoolRefSlow); }
    StringType* GetStrRef(int64_t nameId) {
        return FastRef<StringType, VarType::TString>(nameId, &Object::GetStrRefSlow);
    }
    VecType* GetVecRef(int64_t nameId) { return FastRef<VecType, VarType::TVector>(nameId, &Object::GetVecRefSlow); }
    MatrixType* GetMatRef(int64_t nameId) {
        return FastRef<MatrixType, VarType::TMatrix>(nameId, &Object::GetMatRefSlow);
    }
    ArrType* GetArrRef(int64_t nameId) { return FastRef<ArrType, VarType::TArray>(nameId, &Object::GetArrRefSlow); }
    VarType* GetVarRef(int64_t nameId) { return FastRef<VarType, VarType::TVariant>(nameId, &Object::GetVarRefSlow); }

    // Slow forms: cache the type's layout (switching the fast table to it when
    // it has 8192 entries or more), then the declared member of the kind, or
    // the dynamic variable under an undeclared id (accepted when Undefined or
    // of the kind, converted in place from Undefined). A declared member of
    // another kind, or a dynamic variable of another kind, is the fatal error
    // "Unexpected variable type (expected <kind>, actual: <kind found>)". The
    // `id` pseudo-member reads as an Integer through GetIntRef and GetVarRef:
    // both give a per-instance copy of the id, rewritten on every access, so
    // a write through them never reaches the id.
    double* GetRealRefSlow(int64_t nameId);
    int64_t* GetIntRefSlow(int64_t nameId);
    bool* GetBoolRefSlow(int64_t nameId);
    StringType* GetStrRefSlow(int64_t nameId);
    VecType* GetVecRefSlow(int64_t nameId);
    MatrixType* GetMatRefSlow(int64_t nameId);
    ArrType* GetArrRefSlow(int64_t nameId);
    VarType* GetVarRefSlow(int64_t nameId);

    // The dynamic variable under the id, inserted as Undefined when missing.
    VarType& DynamicVar(int64_t nameId);

    // Consulted by the by-name accessors before they make a new dynamic
    // variable for a name the type does not declare (the object types'
    // library reports names that nothing declares); null accepts every name.
    using UndeclaredMemberHook = void (*)(const Object& instance, int64_t nameId);
    static UndeclaredMemberHook undeclaredMemberHook;

    // ---- Instance functions -------------------------------------------------
    // The slot under the id, inserted empty when missing (registration moves
    // a callable bound to this instance into it).
    InstanceFunc& InstanceFuncSlot(int64_t nameId);
    // The function under the id; "Call to unknown function <id>" when the
    // instance has none.
    InstanceFunc& GetInstanceFunc(int64_t nameId);

    // ---- Helpers of the types' registrations ------------------------------
    // The offset of one of this instance's fields from the instance's start.
    int32_t MemberOffset(const void* member) const {
        return int32_t(static_cast<const char*>(member) - reinterpret_cast<const char*>(this));
    }
    // The layout entry of the `id` pseudo-member.
    VariableLayout::Entry IdMemberEntry() const { return VariableLayout::MakeEntry(VariableLayout::IdCode, MemberOffset(&id)); }

  private:
    template <class T, uint8_t Code>
    T* FastRef(int64_t nameId, T* (Object::*slow)(int64_t)) {
        if (uint64_t(nameId) < uint64_t(VariableLayout::MinEntries)) {
            const VariableLayout::Entry entry = fastTable[nameId];
            if (entry.code == Code) return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + entry.offset);
        }
        return (this->*slow)(nameId);
    }

    // The shared part of the slow forms: the member's address, or null for a
    // name the type does not declare (the caller then takes the dynamic
    // variable). `function` names the caller in the fatal error.
    void* DeclaredMember(int64_t nameId, uint8_t code, const char* function, int line);
    // The dynamic variable for an accessor of kind `code`: fatal unless it is
    // Undefined or of that kind.
    VarType& TypedDynamicVar(int64_t nameId, uint8_t code, const char* function, int line);
    // The per-instance copy of the id behind the `id` pseudo-member.
    VarType& IdShadow(int64_t nameId);

    static QString ClaimTypeName(const QString& typeName, int64_t typeNumber);
};

static_assert(std::is_base_of_v<Asset, Object>, "an instance is an Asset");

// Ends one instance. No argument: the scope's self (nothing without one).
// An argument: taken as an integer (an Integer unchanged, a Real truncated
// toward zero, anything else through the lenient conversion) and looked up
// as an instance id, or below 10000 as an object type number (its newest
// instance); nothing when none is found. Further arguments are ignored. An
// instance whose destruction is already under way is left alone.
void instance_destroy(ScriptScope scope, VarArgs args);

}  // namespace CppProject
