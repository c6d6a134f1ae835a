// StringType: the handle of an interned text. Copying, comparing and hashing
// a handle never touches characters; the text lives once in a string table.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <new>

class QThread;

namespace CppProject {

struct VarType;

class StringType {
 public:
  struct Entry;
  class Table;

  // The empty handle: id 0, the empty text, no reference held.
  StringType() noexcept : id_(0), parallel_(0), thread_(0), holdsEntry_(0), foreign_(0), table_(nullptr) {}
  StringType(const StringType& other) : StringType() { *this = other; }
  StringType(StringType&& other) noexcept
      : id_(other.id_), parallel_(other.parallel_), thread_(other.thread_),
        holdsEntry_(other.holdsEntry_), foreign_(other.foreign_), table_(other.table_) {
    other.SetEmpty();
  }
  ~StringType() { Release(); }

  // Copies live in the table of the thread that makes them: a string from
  // another thread's table is interned again here, never carried over by id.
  StringType& operator=(const StringType& other);
  StringType& operator=(StringType&& other) noexcept;

  // Literal n of the pool; takes no reference and needs no lookup.
  static StringType FromId(int64_t literalId) noexcept {
    StringType s;
    s.id_ = literalId;
    return s;
  }
  static StringType FromQString(const QString& text);
  static StringType FromCStr(const char* utf8);
  // The number's text with two decimals, trailing zeros and point removed.
  static StringType FromReal(double x);
  // Constructs the empty handle in raw storage.
  static void MakeEmpty(void* storage) noexcept { new (storage) StringType(); }

  // The target becomes the interning of its text followed by other's text.
  StringType& operator+=(const StringType& other);
  friend StringType operator+(const StringType& a, const StringType& b);

  // Equal when both name the same text: resolved ids within one table,
  // the texts themselves across tables or per-thread sub-tables.
  friend bool operator==(const StringType& a, const StringType& b) {
    if ((a.parallel_ | b.parallel_ | a.foreign_ | b.foreign_) == 0) return a.id_ == b.id_;
    return EqualSlow(a, b);
  }
  friend bool operator!=(const StringType& a, const StringType& b) { return !(a == b); }

  // Releases what the handle holds, then interns text into it.
  void Intern(const QString& text);
  // The same for characters held elsewhere (a buffer on the stack): nothing
  // is allocated when the text is interned already.
  void Intern(QStringView text) { InternView(text, nullptr); }
  // Takes one reference for the id just set (by a lookup or a copy).
  void AddRef();
  // Adds +1 or -1 to the count of the handle's id when that id is counted.
  void AdjustRefSlow(int64_t delta);
  // Releases the handle and makes it the empty handle.
  void Clear() noexcept {
    Release();
    id_ = 0;
    parallel_ = 0;
    thread_ = 0;
  }
  // The table (or a thread's sub-table, as its Table base) holding the entry of the id.
  Table* OwnerTable() const;

  int64_t Id() const noexcept { return id_; }
  // The id to compare: a handle made inside a parallel region maps its
  // thread-local id to the id its text received at the merge.
  int64_t ResolvedId() const { return parallel_ ? IdSlow() : id_; }
  int64_t IdSlow() const;
  bool IsParallel() const noexcept { return parallel_ != 0; }
  int ThreadNumber() const noexcept { return thread_; }
  bool HoldsEntry() const noexcept { return holdsEntry_ != 0; }

  // The text; valid while the id lives.
  const QString* QStrPtr() const;
  const QString* QStrPtrSlow() const;
  QString ToQString() const { return *QStrPtr(); }
  // Length in UTF-16 code units.
  int64_t Length() const;
  int64_t LengthSlow() const;
  // Case-sensitive comparison with a UTF-8 C string.
  bool EqualCStr(const char* utf8) const;

  // s followed by the text of v, and the text of v followed by s; defined
  // beside the value type, which owns the conversion of a value to text.
  static StringType AddVar(const StringType& s, const VarType& v);

  // One reference less for a handle holding an entry; the handle then points
  // at the entry's table.
  void DropEntry() noexcept;

  // Start-up only: interns one literal of the pool into the fresh main table
  // and returns its id (its position in the pool).
  static int64_t InternLiteral(const char* utf8);
  // The number of pool literals; run-time ids start here.
  static int64_t LiteralCount() noexcept;
  // The id of a pool literal, found by its text; a text that is not a
  // literal of the pool is a fatal error. Used by the literal macro once
  // per use site.
  static int64_t LiteralId(const char* utf8);

  // Bracket a parallel loop that makes or releases strings: inside it each
  // OpenMP thread interns new texts into a sub-table of its own; EndOmp
  // merges them into the table.
  static void BeginOmp();
  static void EndOmp();
  // The mode in which every registered Qt thread uses its own table.
  static void SetThreaded(bool on);
  // Counting of atomic reference changes (diagnostics of the self-tests).
  static void BeginSharedCount();
  static int64_t EndSharedCount();
  // True while reference counts change with locked adds.
  static bool AtomicMode() noexcept;

  friend unsigned int qHash(const StringType& s, unsigned int seed) noexcept {
    if ((s.parallel_ | s.foreign_) == 0) return static_cast<unsigned int>(s.id_) ^ seed;
    return HashSlow(s, seed);
  }

 private:
  friend class Table;

  void SetEmpty() noexcept {
    id_ = 0;
    parallel_ = 0;
    thread_ = 0;
    holdsEntry_ = 0;
    foreign_ = 0;
    table_ = nullptr;
  }
  void Release() noexcept;
  // Intern's work; `shared` is the QString the view shows, when there is one,
  // so a new entry shares its characters instead of copying them.
  void InternView(QStringView text, const QString* shared);
  void AssignSlow(const StringType& other);
  // The table the handle belongs to (its entry's owner, its pointer, or the
  // calling thread's current table); null when there is none.
  Table* HandleTable() const noexcept;
  void PointAt(Table* t) noexcept;
  void HoldEntry(Entry* e) noexcept;
  static bool EqualSlow(const StringType& a, const StringType& b);
  static unsigned int HashSlow(const StringType& s, unsigned int seed);
  static void FreeIdOf(Table* t, int64_t id) noexcept;

  int64_t id_;
  uint8_t parallel_;     // made inside a parallel region
  int8_t thread_;        // its OpenMP thread number there
  uint8_t holdsEntry_;   // pointer is the Entry of the id, else the Table
  uint8_t foreign_;      // pointer names a table other than the main table
  union {
    Table* table_;       // null: the calling thread's current table
    Entry* entry_;
  };
};

// One interned text of a table (or of a thread's sub-table inside a region).
struct StringType::Entry {
  int32_t refs;     // handles (and cache slots) holding the id; literals stay at 1
  uint32_t hash;    // hash of the text: locates its slot in the text index directly
  QString text;
  int64_t length;   // UTF-16 code units
  Table* owner;     // null while the slot holds no text
  int64_t id;

  // Adds delta with a locked add in atomic mode, a plain add otherwise;
  // true when the count became 0.
  bool AdjustRef(int32_t delta) noexcept;
  bool AdjustRefAtomic(int32_t delta) noexcept;
};

namespace StringDetail {
// Process-wide state read by the inline paths; written only by the string table.
extern std::atomic<bool> atomicMode;
extern int64_t literalCount;
extern StringType::Entry* const* literalEntries;
}  // namespace StringDetail

inline bool StringType::Entry::AdjustRef(int32_t delta) noexcept {
  if (StringDetail::atomicMode.load(std::memory_order_relaxed)) return AdjustRefAtomic(delta);
  refs += delta;
  return refs == 0;
}

inline int64_t StringType::LiteralCount() noexcept { return StringDetail::literalCount; }

inline void StringType::DropEntry() noexcept {
  Entry* e = entry_;
  Table* owner = e->owner;
  if (e->AdjustRef(-1)) FreeIdOf(owner, id_);
  table_ = owner;
  holdsEntry_ = 0;
}

inline void StringType::Release() noexcept {
  if (holdsEntry_)
    DropEntry();
  else if (id_ >= StringDetail::literalCount)
    AdjustRefSlow(-1);
}

inline StringType& StringType::operator=(const StringType& other) {
  // Literals (and the empty text) mean the same in every table and carry no count.
  if (other.id_ < StringDetail::literalCount && !other.parallel_) {
    Release();
    id_ = other.id_;
    parallel_ = 0;
    thread_ = 0;
    return *this;
  }
  AssignSlow(other);
  return *this;
}

inline StringType& StringType::operator=(StringType&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = other.id_;
    parallel_ = other.parallel_;
    thread_ = other.thread_;
    holdsEntry_ = other.holdsEntry_;
    foreign_ = other.foreign_;
    table_ = other.table_;
    other.SetEmpty();
  }
  return *this;
}

inline const QString* StringType::QStrPtr() const {
  if (holdsEntry_) return &entry_->text;
  if (id_ < StringDetail::literalCount && !parallel_) return &StringDetail::literalEntries[id_]->text;
  return QStrPtrSlow();
}

inline int64_t StringType::Length() const {
  if (holdsEntry_) return entry_->length;
  if (id_ < StringDetail::literalCount && !parallel_) return StringDetail::literalEntries[id_]->length;
  return LengthSlow();
}

}  // namespace CppProject
