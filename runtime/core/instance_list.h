// InstanceList: the ids of one object type's live instances in creation
// order, which with-statements walk newest first while the instances they
// visit are created and destroyed.
#pragma once

#include <cstdint>
#include <vector>

namespace CppProject {

class Object;

class InstanceList {
  public:
    // Object type numbers that can have a list: 0 to MaxTypeNumber.
    static constexpr int64_t MaxTypeNumber = 9999;
    // Lists longer than this are compacted once fewer than half their slots
    // hold instances, and only while no with-loop walks them.
    static constexpr int64_t CompactMinSlots = 64;

    // Instance ids, oldest first; 0 marks the slot of a destroyed instance.
    // After a removal the last slot is never 0.
    std::vector<int64_t> ids;
    int64_t liveCount = 0;       // slots that are not 0
    int64_t iterationDepth = 0;  // with-loops over this list in progress
    uint8_t typeNameGiven = 0;   // the type's name went to its first instance

    // The type's list; null for a type number outside 0 to 9999 and, without
    // `create`, when the type has none yet. With `create` the list is made.
    // Lists live until the program ends.
    static InstanceList* Find(int64_t typeNumber, bool create);
    static InstanceList* GetOrCreate(int64_t typeNumber) { return Find(typeNumber, true); }

    // Appends a new instance (called by Object's constructor) and sets its
    // position to its slot.
    static void Register(Object& instance);
    // Clears the instance's slot (found through its position), drops 0 slots
    // from the end, compacts when no loop walks the list and it has more than
    // 64 slots of which fewer than half are live, and moves the type number's
    // index entry to the newest remaining instance (or removes it). Called by
    // Object's destructor.
    static void Remove(Object& instance);

    // Ends one with-loop over the list; the last one to end compacts a list
    // of 65 slots or more that is less than half live.
    void EndIteration();
    // Removes the 0 slots (and ids whose asset is gone), keeping the order,
    // and writes each kept instance's new slot into its position. The
    // storage stays allocated.
    void Compact();

    // The live instances' ids, newest first; empty for null.
    static std::vector<int64_t> Ids(const InstanceList* list);
};

}  // namespace CppProject
