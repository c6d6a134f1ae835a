// VariableLayout: the per-type table from member-name id to a member's type
// code and place in the instance, the registry of those tables by object type
// number, and the shared zero table that fresh instances look members up in.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

struct VariableLayout {
    // One member: its type code (a value type tag: 1, 3, 4, 5, 6, 7, 9 or 11;
    // 0 = the type declares no member under this id) and the member's offset
    // from the start of the instance.
    struct Entry {
        uint8_t code;
        int32_t offset;
    };

    // Every layout with a member has at least this many entries, so the fast
    // member path needs no other bound.
    static constexpr int64_t MinEntries = 8192;

    // A code with this bit never matches an accessor's code on the fast path,
    // so every access of such a member takes the slow path. The low bits keep
    // the member's kind for messages.
    static constexpr uint8_t ReadOnlyFlag = 0x80;
    // The pseudo-member that names the instance's own id: an Integer that
    // scripts read by name and can never write (Object::IdMemberEntry).
    static constexpr uint8_t IdCode = VarType::TInteger | ReadOnlyFlag;

    // Entries [0, size); the storage holds capacity entries, all zero past size.
    Entry* entries = nullptr;
    int64_t size = 0;
    int64_t capacity = 0;

    VariableLayout() = default;
    VariableLayout(const VariableLayout&) = delete;
    VariableLayout& operator=(const VariableLayout&) = delete;

    // The entry for a member-name id, first growing the table with zero
    // entries to max(8192, id + 1) when the id lies beyond it (the storage
    // grows to at least 1.5 times its capacity). Storage that a growth leaves
    // behind stays allocated: instances may still use it as their fast table,
    // and every entry in it keeps its value. A negative id is fatal.
    Entry& At(int64_t nameId);

    static Entry MakeEntry(uint8_t code, int32_t offset) { return Entry{code, offset}; }

    // Whether the type already has a layout (its registration has run, or a
    // slow lookup made an empty one).
    static bool Exists(int64_t typeNumber);
    // The type's layout, made empty when missing. Layouts live until the
    // program ends and never move.
    static VariableLayout& Get(int64_t typeNumber);
};

// 8192 zero entries: the fast table of every instance before its first slow
// lookup (constant-initialised, so it exists before any instance).
extern const VariableLayout::Entry SharedZeroLayout[VariableLayout::MinEntries];

}  // namespace CppProject
