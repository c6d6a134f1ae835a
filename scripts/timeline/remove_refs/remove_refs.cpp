// The removed-id set and nesting depth of the removal bracket, and the
// sweep at its outermost end.
#include "scripts/timeline/remove_refs/remove_refs.h"

#include "runtime/builtins/app_natives.h"
#include "runtime/core/script_adapter.h"

#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace CppProject {

namespace {

// FNV-1a 64 over the id's eight bytes, least significant first.
struct IdHash {
    size_t operator()(int64_t id) const noexcept {
        uint64_t h = 14695981039346656037ULL;
        const uint64_t bits = uint64_t(id);
        for (int i = 0; i < 8; ++i) {
            h ^= (bits >> (8 * i)) & 0xFF;
            h *= 1099511628211ULL;
        }
        return size_t(h);
    }
};

struct RemovalBatch {
    std::unordered_set<int64_t, IdHash> removed;
    int64_t depth = 0;
    RemovalBatch() { removed.max_load_factor(1.0f); }
};
RemovalBatch& Batch() {
    static RemovalBatch batch;
    return batch;
}

// Ids are below 10^15, which a double holds exactly.
constexpr double IdLimit = 1e15;

}  // namespace

void tl_remove_refs_begin() { ++Batch().depth; }

void tl_remove_refs_add(const VarType& id) { Batch().removed.insert(id.ToInt()); }

bool tl_remove_refs_holds(const VarType& value) {
    if (value.type != VarType::TReal && value.type != VarType::TInteger && value.type != VarType::TBoolean)
        return false;
    const RemovalBatch& batch = Batch();
    if (batch.removed.empty()) return false;
    const double x = value.ToReal();
    if (!(x >= 0 && x < IdLimit) || std::floor(x) != x) return false;
    return batch.removed.count(int64_t(x)) != 0;
}

void tl_remove_refs_end() {
    RemovalBatch& batch = Batch();
    if (batch.depth > 1) {
        --batch.depth;
        return;
    }
    batch.depth = 0;
    if (batch.removed.empty()) return;
    remove_refs_clear(&tl_remove_refs_holds);
    batch.removed.clear();
}

ZB_SCRIPT(tl_remove_refs_begin);
ZB_SCRIPT(tl_remove_refs_add);
ZB_SCRIPT(tl_remove_refs_end);

}  // namespace CppProject
