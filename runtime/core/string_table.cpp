// The string tables: entry storage by id, the text index, collection of dead
// texts, the tables of Qt threads and the process-wide table state.
#include "runtime/core/string_table.h"

#include "runtime/log/log.h"
#include "runtime/core/string_state.h"

#include <QThread>
#include <cstring>
#include <mutex>
#include <omp.h>

namespace CppProject {

namespace StringDetail {

std::atomic<bool> atomicMode{false};
int64_t literalCount = 0;
StringType::Entry* const* literalEntries = nullptr;

std::atomic<StringType::Table*> mainTable{nullptr};
std::atomic<StringType::Table*> parallelTable{nullptr};
std::atomic<int32_t> parallelDepth{0};
std::atomic<bool> qtThreads{false};
thread_local bool isMainThread = false;

namespace {

std::vector<StringType::Entry*>& literalVector = *new std::vector<StringType::Entry*>();
QHash<QString, int64_t>& literalIndex = *new QHash<QString, int64_t>();

// Registered tables of Qt threads. Tables are never freed (handles keep
// pointing at them); a thread's mapping goes with its QThread object so that
// a later thread at the same address does not inherit its table. Never
// destroyed, so the tables stay reachable until the process ends.
std::mutex registryMutex;
QHash<QThread*, StringType::Table*>& threadTables = *new QHash<QThread*, StringType::Table*>();
thread_local StringType::Table* cachedThreadTable = nullptr;
// Every table ever made, mapped or not.
std::vector<StringType::Table*>& allTables = *new std::vector<StringType::Table*>();

}  // namespace

void UpdateAtomicMode() {
    atomicMode.store(parallelDepth.load() > 0 || qtThreads.load());
}

uint32_t HashText(QStringView text) noexcept {
    const char* bytes = reinterpret_cast<const char*>(text.data());
    size_t n = size_t(text.size()) * 2;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, bytes, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
        bytes += 8;
        n -= 8;
    }
    if (n) {
        uint64_t w = 0;
        std::memcpy(&w, bytes, n);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    }
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return uint32_t(h);
}

const QString& EmptyText() noexcept {
    static const QString empty;
    return empty;
}

void AddLiteralEntry(StringType::Entry* e) {
    literalVector.push_back(e);
    literalIndex.insert(e->text, e->id);
    literalEntries = literalVector.data();
    literalCount = int64_t(literalVector.size());
}

int64_t FindLiteral(const QString& text) {
    // The literal index is complete before any other thread runs, so
    // concurrent const lookups need no lock.
    const QHash<QString, int64_t>& index = literalIndex;
    auto it = index.constFind(text);
    return it == index.constEnd() ? -1 : it.value();
}

StringType::Table* RegisteredTable() {
    if (cachedThreadTable) return cachedThreadTable;
    QThread* q = QThread::currentThread();
    std::lock_guard<std::mutex> lock(registryMutex);
    StringType::Table* t = threadTables.value(q, nullptr);
    cachedThreadTable = t;
    return t;
}

void Register(QThread* q, StringType::Table* t) {
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        threadTables.insert(q, t);
        allTables.push_back(t);
    }
    if (q)
        QObject::connect(q, &QObject::destroyed, [q, t] {
            std::lock_guard<std::mutex> lock(registryMutex);
            if (threadTables.value(q, nullptr) == t) threadTables.remove(q);
        });
}

}  // namespace StringDetail

using namespace StringDetail;

// A fixed run of entries; its address never changes while it lives.
struct StringType::Table::Chunk {
    Entry entries[kChunkSize];
    int64_t live = 0;
    Chunk() {
        for (Entry& e : entries) {
            e.refs = 0;
            e.hash = 0;
            e.length = 0;
            e.owner = nullptr;
            e.id = 0;
        }
    }
};

StringType::Table::Table() : top_(new std::atomic<std::atomic<Chunk*>*>[kTopSize]) {
    for (int64_t i = 0; i < kTopSize; ++i) top_[i].store(nullptr, std::memory_order_relaxed);
}

StringType::Table::~Table() { Clear(); }

StringType::Table* StringType::Table::Main() noexcept { return mainTable.load(std::memory_order_relaxed); }

StringType::Entry* StringType::Table::FindEntry(int64_t id) const noexcept {
    if (id < 0) return nullptr;
    uint64_t c = uint64_t(id) >> kChunkBits;
    uint64_t b = c >> kBlockBits;
    if (b >= uint64_t(kTopSize)) return nullptr;
    std::atomic<Chunk*>* block = top_[b].load(std::memory_order_acquire);
    if (!block) return nullptr;
    Chunk* chunk = block[c & (kBlockSize - 1)].load(std::memory_order_acquire);
    if (!chunk) return nullptr;
    Entry* e = &chunk->entries[id & (kChunkSize - 1)];
    return e->owner ? e : nullptr;
}

StringType::Entry* StringType::Table::EntrySlot(int64_t id) {
    uint64_t c = uint64_t(id) >> kChunkBits;
    uint64_t b = c >> kBlockBits;
    if (id < 0 || b >= uint64_t(kTopSize))
        FatalErrorAt(QStringLiteral("String table full at id ") + RealToQString(double(id), 8),
                     "CppProject::StringType::Table::EntrySlot", __LINE__);
    std::atomic<Chunk*>* block = top_[b].load(std::memory_order_relaxed);
    if (!block) {
        block = new std::atomic<Chunk*>[kBlockSize];
        for (int64_t i = 0; i < kBlockSize; ++i) block[i].store(nullptr, std::memory_order_relaxed);
        top_[b].store(block, std::memory_order_release);
    }
    Chunk* chunk = block[c & (kBlockSize - 1)].load(std::memory_order_relaxed);
    if (!chunk) {
        chunk = new Chunk();
        block[c & (kBlockSize - 1)].store(chunk, std::memory_order_release);
    }
    return &chunk->entries[id & (kChunkSize - 1)];
}

StringType::Entry* StringType::Table::FindText(const QString& text) const {
    return FindText(text, HashText(text));
}

StringType::Entry* StringType::Table::FindText(QStringView text, uint32_t hash) const {
    if (index_.empty()) return nullptr;
    const Slot* table = index_.data();
    for (uint64_t i = hash & indexMask_;; i = (i + 1) & indexMask_) {
        const Slot& s = table[i];
        if (!s.entry) return nullptr;
        if (s.hash == hash && s.entry->text == text) return s.entry;
    }
}

void StringType::Table::IndexGrow() { IndexResize(index_.empty() ? 64 : index_.size() * 2); }

void StringType::Table::IndexShrink() {
    // Gives back the index of a burst of texts once most of them are gone.
    uint64_t capacity = index_.size();
    while (capacity > 64 && uint64_t(indexUsed_) * 4 < capacity / 2) capacity /= 2;
    if (capacity < index_.size()) IndexResize(capacity);
}

void StringType::Table::IndexResize(uint64_t capacity) {
    std::vector<Slot> old;
    old.swap(index_);
    index_.assign(capacity, Slot{0, nullptr});
    indexMask_ = capacity - 1;
    for (const Slot& s : old) {
        if (!s.entry) continue;
        uint64_t i = s.hash & indexMask_;
        while (index_[i].entry) i = (i + 1) & indexMask_;
        index_[i] = s;
    }
}

void StringType::Table::IndexInsert(uint32_t hash, Entry* e) {
    // Kept at most 5/8 full so that probes stay short.
    if (uint64_t(indexUsed_ + 1) * 8 > index_.size() * 5) IndexGrow();
    uint64_t i = hash & indexMask_;
    while (index_[i].entry) i = (i + 1) & indexMask_;
    index_[i] = Slot{hash, e};
    ++indexUsed_;
}

void StringType::Table::IndexErase(Entry* e) {
    if (index_.empty()) return;
    uint64_t i = e->hash & indexMask_;
    while (index_[i].entry != e) {
        if (!index_[i].entry) return;  // not mapped (a literal's text mapped again)
        i = (i + 1) & indexMask_;
    }
    // Backward shift: move later members of the probe run into the hole.
    uint64_t hole = i;
    for (uint64_t j = (i + 1) & indexMask_; index_[j].entry; j = (j + 1) & indexMask_) {
        uint64_t home = index_[j].hash & indexMask_;
        if (((j - home) & indexMask_) >= ((j - hole) & indexMask_)) {
            index_[hole] = index_[j];
            hole = j;
        }
    }
    index_[hole] = Slot{0, nullptr};
    --indexUsed_;
}

StringType::Entry* StringType::Table::Insert(int64_t id, QString text, uint32_t hash, int32_t refs,
                                             int64_t length) {
    Entry* e = EntrySlot(id);
    e->refs = refs;
    e->hash = hash;
    e->text = std::move(text);
    e->length = length;
    e->id = id;
    e->owner = this;
    IndexInsert(hash, e);
    ++entryCount_;
    uint64_t c = uint64_t(id) >> kChunkBits;
    ++top_[c >> kBlockBits].load(std::memory_order_relaxed)[c & (kBlockSize - 1)].load(std::memory_order_relaxed)->live;
    return e;
}

void StringType::Table::Remove(Entry* e) {
    IndexErase(e);
    e->text = QString();
    e->owner = nullptr;
    e->refs = 0;
    --entryCount_;
    uint64_t c = uint64_t(e->id) >> kChunkBits;
    std::atomic<Chunk*>* block = top_[c >> kBlockBits].load(std::memory_order_relaxed);
    Chunk* chunk = block[c & (kBlockSize - 1)].load(std::memory_order_relaxed);
    // Ids are never reused: a chunk whose ids are all handed out and dead
    // is given back.
    if (--chunk->live == 0 && int64_t((c + 1) << kChunkBits) <= nextId_) {
        block[c & (kBlockSize - 1)].store(nullptr, std::memory_order_release);
        delete chunk;
    }
}

void StringType::Table::Clear() {
    for (int64_t b = 0; b < kTopSize; ++b) {
        std::atomic<Chunk*>* block = top_[b].load(std::memory_order_relaxed);
        if (!block) continue;
        for (int64_t c = 0; c < kBlockSize; ++c) delete block[c].load(std::memory_order_relaxed);
        delete[] block;
        top_[b].store(nullptr, std::memory_order_relaxed);
    }
    std::vector<Slot>().swap(index_);
    indexMask_ = 0;
    indexUsed_ = 0;
    entryCount_ = 0;
    freeIds_.clear();
}

bool StringType::Table::IsCollectable(const Entry* e) const noexcept {
    return e->owner && e->id >= firstCountedId_ && e->refs == 0;
}

void StringType::Table::FreeId(Table* t, int64_t id) noexcept {
    if (!t || !t->freeListEnabled_) return;
    if (isMainThread) {
        t->freeIds_.push_back(id);
        if (const Entry* e = t->FindEntry(id)) t->deadBytes_ += e->length * 2 + int64_t(sizeof(Entry));
    }
    else
        t->freeListStale_.store(true, std::memory_order_relaxed);
}

void StringType::FreeIdOf(Table* t, int64_t id) noexcept { Table::FreeId(t, id); }

void StringType::Table::Collect(Table* t) {
    if (!t) return;
    if (t->freeListEnabled_ && !t->freeListStale_.load(std::memory_order_relaxed)) {
        for (int64_t id : t->freeIds_) {
            Entry* e = t->FindEntry(id);
            if (e && t->IsCollectable(e)) t->Remove(e);
        }
    } else {
        for (int64_t b = 0; b < kTopSize; ++b) {
            std::atomic<Chunk*>* block = t->top_[b].load(std::memory_order_relaxed);
            if (!block) continue;
            for (int64_t c = 0; c < kBlockSize; ++c) {
                Chunk* chunk = block[c].load(std::memory_order_relaxed);
                if (!chunk) continue;
                for (int64_t i = 0; i < kChunkSize && chunk; ++i) {
                    Entry* e = &chunk->entries[i];
                    if (!t->IsCollectable(e)) continue;
                    bool last = chunk->live == 1;
                    t->Remove(e);
                    // Remove may have given the chunk back.
                    if (last) chunk = block[c].load(std::memory_order_relaxed);
                }
            }
        }
        t->freeListStale_.store(false, std::memory_order_relaxed);
    }
    t->freeIds_.clear();
    t->deadBytes_ = 0;
    if (t->freeIds_.capacity() > 65536) t->freeIds_.shrink_to_fit();
    t->IndexShrink();
}

void StringType::Table::CopyFrom(const Table& main) {
    nextId_ = main.nextId_;
    firstCountedId_ = main.nextId_;
    copyBase_ = main.nextId_;
    for (int64_t b = 0; b < kTopSize; ++b) {
        std::atomic<Chunk*>* block = main.top_[b].load(std::memory_order_relaxed);
        if (!block) continue;
        for (int64_t c = 0; c < kBlockSize; ++c) {
            Chunk* chunk = block[c].load(std::memory_order_relaxed);
            if (!chunk) continue;
            for (const Entry& e : chunk->entries) {
                if (!e.owner) continue;
                Insert(e.id, e.text, e.hash, e.refs, e.length);
            }
        }
    }
}

StringType::Table::SubTable* StringType::Table::Sub(int n) {
    if (n < 0 || n >= kMaxThreads) return nullptr;
    if (!subs_[n]) subs_[n] = std::make_unique<SubTable>();
    return subs_[n].get();
}

StringType::Table* StringType::Table::AddThread(QThread* q) {
    Table* t = new Table();
    Table* main = mainTable.load();
    if (!main) {
        t->freeListEnabled_ = true;
        isMainThread = true;
        mainTable.store(t);
    } else {
        t->CopyFrom(*main);
    }
    Register(q, t);
    return t;
}

StringType::Table* StringType::Table::Current() {
    if (!qtThreads.load(std::memory_order_relaxed)) {
        Table* main = mainTable.load(std::memory_order_relaxed);
        return (main && main->inParallel_) ? parallelTable.load(std::memory_order_relaxed) : main;
    }
    if (omp_get_num_threads() > 1) return parallelTable.load(std::memory_order_relaxed);
    return RegisteredTable();
}

}  // namespace CppProject
