// Priority: construction and the highest-priority scan.
#include "runtime/core/list_priority.h"

namespace CppProject {

Priority::Priority() : Asset(AssetKind::Priority, 0) {}

int64_t Priority::MaxIndex() const {
    if (entries.isEmpty()) return -1;
    // Starts from the first entry, so all-negative priorities find their
    // true maximum.
    int64_t best = 0;
    int64_t bestPriority = entries.at(0).marker;
    for (int i = 1; i < entries.size(); ++i) {
        if (entries.at(i).marker > bestPriority) {
            best = i;
            bestPriority = entries.at(i).marker;
        }
    }
    return best;
}

}  // namespace CppProject
