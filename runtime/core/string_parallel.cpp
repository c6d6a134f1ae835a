// Strings in parallel regions: per-OpenMP-thread sub-tables, the merge at the
// region's end, the Qt-threads mode and atomic reference counting.
#include "runtime/log/log.h"
#include "runtime/core/string_state.h"
#include "runtime/core/string_table.h"

#include <omp.h>

namespace CppProject {

using namespace StringDetail;

namespace StringDetail {

std::atomic<bool> sharedCounting{false};

namespace {

// One counter per OpenMP thread number, each on a cache line of its own.
struct alignas(64) PaddedCounter {
    std::atomic<int64_t> value{0};
};
PaddedCounter sharedCounters[StringType::Table::kMaxThreads];
std::atomic<int64_t> regionsBegun{0};
std::atomic<int64_t> regionsWithoutAtomic{0};

}  // namespace

void CountAtomicChange() noexcept {
    sharedCounters[omp_get_thread_num() & 31].value.fetch_add(1, std::memory_order_relaxed);
}

void CountRegion(bool withoutAtomic) noexcept {
    regionsBegun.fetch_add(1, std::memory_order_relaxed);
    if (withoutAtomic) regionsWithoutAtomic.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace StringDetail

bool StringType::Entry::AdjustRefAtomic(int32_t delta) noexcept {
    const int32_t now = std::atomic_ref<int32_t>(refs).fetch_add(delta, std::memory_order_acq_rel) + delta;
    if (sharedCounting.load(std::memory_order_relaxed)) CountAtomicChange();
    return now == 0;
}

bool StringType::AtomicMode() noexcept { return atomicMode.load(std::memory_order_relaxed); }

void StringType::BeginSharedCount() {
    for (PaddedCounter& c : sharedCounters) c.value.store(0);
    regionsBegun.store(0);
    regionsWithoutAtomic.store(0);
    sharedCounting.store(true);
}

int64_t StringType::EndSharedCount() {
    sharedCounting.store(false);
    int64_t sum = 0;
    for (PaddedCounter& c : sharedCounters) sum += c.value.load();
    return sum;
}

void StringType::SetThreaded(bool on) {
    qtThreads.store(on);
    UpdateAtomicMode();
}

// -------------------------------------------------------- id resolution ---

int64_t StringType::IdSlow() const {
    if (!parallel_) return id_;
    Table* t = table_ ? table_ : Table::Current();
    if (!t || thread_ < 0 || thread_ >= Table::kMaxThreads || !t->subs_[thread_]) return id_;
    const QHash<int64_t, int64_t>& map = t->subs_[thread_]->regionIds;
    auto it = map.constFind(id_);
    return it == map.constEnd() ? id_ : it.value();
}

StringType::Table* StringType::OwnerTable() const {
    if (holdsEntry_) return entry_->owner;
    Table* t = table_ ? table_ : Table::Current();
    if (!parallel_ || !t) return t;
    if (thread_ < 0 || thread_ >= Table::kMaxThreads || !t->subs_[thread_]) return t;
    Table::SubTable* sub = t->subs_[thread_].get();
    if (id_ < sub->FirstId()) return t;
    if (sub->regionIds.contains(id_)) return t;
    return sub;
}

// -------------------------------------------------------------- regions ---

void StringType::BeginOmp() {
    Table* t = Table::Current();
    if (!t) FatalErrorAt(QStringLiteral("No string table on this thread"), "CppProject::StringType::BeginOmp", __LINE__);
    if (t->inParallel_) {
        // The running region's local strings stay as they are: resetting the
        // sub-tables now would hand their ids out twice.
        LogWarningAt(QStringLiteral("BeginOmp: an OpenMP task was begun again before its end"),
                     "CppProject::StringType::BeginOmp", 381);
        return;
    }
    Table::Collect(t);
    // Every thread number gets its sub-table now, so that no worker makes one
    // while the others run.
    for (int i = 0; i < Table::kMaxThreads; ++i) {
        Table::SubTable* sub = t->Sub(i);
        for (auto it = sub->regionIds.begin(); it != sub->regionIds.end();) {
            if (t->FindEntry(it.value()))
                ++it;
            else
                it = sub->regionIds.erase(it);
        }
        sub->firstCountedId_ = t->nextId_;
        sub->nextId_ = t->nextId_;
    }
    parallelDepth.fetch_add(1);
    UpdateAtomicMode();
    if (sharedCounting.load()) CountRegion(!atomicMode.load());
    t->inParallel_ = true;
    parallelTable.store(t);
}

void StringType::EndOmp() {
    Table* t = parallelTable.load();
    if (!t) t = Table::Current();
    if (!t) return;
    for (int i = 0; i < Table::kMaxThreads; ++i)
        if (t->subs_[i]) t->nextId_ = std::max(t->nextId_, t->subs_[i]->nextId_);
    for (int i = 0; i < Table::kMaxThreads; ++i) {
        Table::SubTable* sub = t->subs_[i].get();
        if (!sub || sub->entryCount_ == 0) continue;
        Table::Collect(sub);
        for (int64_t j = sub->firstCountedId_; j < sub->nextId_; ++j) {
            Entry* local = sub->FindEntry(j);
            if (!local) continue;
            int64_t m;
            if (Entry* existing = t->FindText(local->text, local->hash)) {
                m = existing->id;
                if (m >= t->firstCountedId_) existing->AdjustRef(local->refs);
            } else {
                m = t->nextId_++;
                Entry* moved = t->Insert(m, std::move(local->text), local->hash, local->refs, local->length);
                if (moved->refs == 0) Table::FreeId(t, m);
            }
            sub->regionIds.insert(j, m);
        }
        // Local entries that were not moved are freed with the sub-table's store.
        sub->Clear();
    }
    if (t->inParallel_ && parallelDepth.load() > 0) {
        parallelDepth.fetch_sub(1);
        UpdateAtomicMode();
        t->inParallel_ = false;
        parallelTable.store(nullptr);
    }
}

}  // namespace CppProject
