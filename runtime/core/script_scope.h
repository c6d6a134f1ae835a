// ScriptScope: the record every script body receives: its self, its other
// and, inside a with-loop over an object type, the state of that walk.
#pragma once

#include <cstdint>

namespace CppProject {

class Object;
class InstanceList;

// The id that names no instance.
constexpr int64_t NoInstance = -4;

// A plain value made where it is used; it owns no instance. While `list` is
// set the scope holds one unit of that list's iteration depth and gives it
// back when the loop ends or the scope goes.
struct ScriptScope {
    Object* self = nullptr;         // the instance the code runs for, or null
    int64_t other = NoInstance;     // id of the other instance
    InstanceList* list = nullptr;   // the list a with-loop walks, or null
    int64_t position = 0;           // index of the current slot in that list
    int64_t highestId = 0;          // the newest id the walk may visit

    ScriptScope() = default;
    ScriptScope(Object* self_, int64_t other_) : self(self_), other(other_) {}
    // The scope of a nested call: self and other of `outer`, never its loop.
    ScriptScope(const ScriptScope& outer) : self(outer.self), other(outer.other) {}
    // Takes the walk over (a with-loop scope returned from where it was made).
    ScriptScope(ScriptScope&& from) noexcept
        : self(from.self), other(from.other), list(from.list), position(from.position), highestId(from.highestId) {
        from.list = nullptr;
    }
    ScriptScope& operator=(const ScriptScope&) = delete;
    ScriptScope& operator=(ScriptScope&&) = delete;
    ~ScriptScope() {
        if (list) EndLoop();
    }

    // A scope for one instance: self = the live instance with that id (an id
    // below 10000 is an object type number and gives its newest instance;
    // null for anything else), other as given, no loop.
    static ScriptScope FromId(int64_t selfId, int64_t otherId);

    // The id of self, or `none` when there is no self.
    int64_t SelfId(int64_t none = NoInstance) const;

    // With-iteration (with_iteration.cpp): BeginWith starts a
    // walk over `walked` (null walks nothing) newest first and moves to the
    // first instance; NextInstance moves on or ends the walk (self null);
    // EndLoop gives back the unit of iteration depth and clears `list`.
    void BeginWith(InstanceList* walked, int64_t otherId);
    void NextInstance();
    void EndLoop();
};

}  // namespace CppProject
