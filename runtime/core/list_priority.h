// Priority: the priority queue asset, entries whose marker field holds each
// entry's priority, and the scan for the highest priority.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/ds_entry.h"

#include <QVector>
#include <cstdint>

namespace CppProject {

class Priority : public Asset {
  public:
    // Values with their priority in the marker field.
    QVector<DsEntry> entries;

    // An empty queue: an asset of kind Priority, index 0, no name.
    Priority();

    // The index of the entry with the highest priority, the earliest one on
    // a tie; -1 when the queue is empty.
    int64_t MaxIndex() const;
};

}  // namespace CppProject
