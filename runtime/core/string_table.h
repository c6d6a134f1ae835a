// StringType::Table: the interning tables of texts (the main table, the
// tables of Qt threads and the per-OpenMP-thread sub-tables of a region).
#pragma once

#include "runtime/core/string_type.h"

#include <QHash>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace CppProject {

class StringType::Table {
 public:
  class SubTable;
  static constexpr int kMaxThreads = 32;

  Table();
  virtual ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Makes a table for thread q and registers it. The first call makes the
  // main table (the caller becomes the main thread); later calls copy the
  // main table as it stands.
  static Table* AddThread(QThread* q);
  // The calling thread's table: the main table (or the table in a parallel
  // region); in the Qt-threads mode the table registered for the thread.
  // Null for a thread without a table.
  static Table* Current();
  static Table* Main() noexcept;

  // Removes the entries whose count is 0.
  static void Collect(Table* t);
  // Bytes of texts recorded dead (main table) past which the next new text
  // interned on the main thread collects them first, so a text built up piece
  // by piece keeps only a bounded heap of dead pieces between collections.
  static constexpr int64_t kDeadBytesToCollect = int64_t(32) << 20;
  int64_t DeadBytes() const noexcept { return deadBytes_; }
  // Records that id's count reached 0 (main table only).
  static void FreeId(Table* t, int64_t id) noexcept;

  int64_t NextId() const noexcept { return nextId_; }
  int64_t FirstCountedId() const noexcept { return firstCountedId_; }
  // Texts that live in the table now (dead ones included until collected).
  int64_t EntryCount() const noexcept { return entryCount_; }
  bool InParallel() const noexcept { return inParallel_; }
  // The live entry of id, or null.
  Entry* FindEntry(int64_t id) const noexcept;
  // The entry mapped to text, or null.
  Entry* FindText(const QString& text) const;
  // Sub-table n (0..31), made on first use.
  SubTable* Sub(int n);

 protected:
  friend class StringType;

  struct Chunk;
  struct Slot {
    uint32_t hash;
    Entry* entry;
  };
  static constexpr int kChunkBits = 10;
  static constexpr int64_t kChunkSize = int64_t(1) << kChunkBits;
  static constexpr int kBlockBits = 10;
  static constexpr int64_t kBlockSize = int64_t(1) << kBlockBits;
  static constexpr int64_t kTopSize = 2048;  // 2^31 ids per table

  // A new entry for id with text, count and length; mapped in the text index.
  Entry* Insert(int64_t id, QString text, uint32_t hash, int32_t refs, int64_t length);
  // Unmaps and frees one entry.
  void Remove(Entry* e);
  // Drops every entry and the whole index.
  void Clear();
  Entry* FindText(QStringView text, uint32_t hash) const;
  Entry* EntrySlot(int64_t id);  // makes the chunk when missing
  void IndexInsert(uint32_t hash, Entry* e);
  void IndexErase(Entry* e);
  void IndexGrow();
  void IndexShrink();
  void IndexResize(uint64_t capacity);
  bool IsCollectable(const Entry* e) const noexcept;
  void CopyFrom(const Table& main);

  // Ids to entries: a two-level directory of fixed chunks, so an entry's
  // address never moves and lookups by id cost two loads.
  std::unique_ptr<std::atomic<std::atomic<Chunk*>*>[]> top_;
  // Texts to entries: open addressing, linear probing.
  std::vector<Slot> index_;
  uint64_t indexMask_ = 0;
  int64_t indexUsed_ = 0;
  int64_t entryCount_ = 0;

 public:
  // Region id map of a sub-table: local id to the id the text received at a merge.
  QHash<int64_t, int64_t> regionIds;

 protected:
  int64_t nextId_ = 0;
  int64_t firstCountedId_ = 0;
  bool freeListEnabled_ = false;
  std::atomic<bool> freeListStale_{false};
  std::vector<int64_t> freeIds_;
  int64_t deadBytes_ = 0;  // texts of freeIds_, roughly
  std::unique_ptr<SubTable> subs_[kMaxThreads];
  bool inParallel_ = false;
  // Ids below this name the same text here and in the main table (the
  // main table's next id when this table was copied from it).
  int64_t copyBase_ = INT64_MAX;
};

// The table of one OpenMP thread inside a parallel region: its local ids
// start at the table's next id when the region began.
class StringType::Table::SubTable : public Table {
 public:
  int64_t FirstId() const noexcept { return firstCountedId_; }
};

}  // namespace CppProject
