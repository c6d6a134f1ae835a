// The string handle's operations: interning, references, assignment,
// comparison across tables, text access, number text and literals.
#include "runtime/core/string_type.h"

#include "runtime/log/log.h"
#include "runtime/core/string_state.h"
#include "runtime/core/string_table.h"

#include <cmath>
#include <omp.h>

namespace CppProject {

using namespace StringDetail;

namespace {

// Ids below this bound name the same text in both tables.
int64_t SharedBound(const StringType::Table* a, const StringType::Table* b) {
    int64_t ba = a == StringType::Table::Main() ? INT64_MAX : a->FirstCountedId();
    int64_t bb = b == StringType::Table::Main() ? INT64_MAX : b->FirstCountedId();
    // A sub-table's ids are local; nothing is shared beyond the literals.
    if (dynamic_cast<const StringType::Table::SubTable*>(a)) ba = literalCount;
    if (dynamic_cast<const StringType::Table::SubTable*>(b)) bb = literalCount;
    return std::min(ba, bb);
}

}  // namespace

StringType::Table* StringType::HandleTable() const noexcept {
    if (holdsEntry_) return entry_->owner;
    return table_ ? table_ : Table::Current();
}

void StringType::PointAt(Table* t) noexcept {
    table_ = t;
    holdsEntry_ = 0;
    foreign_ = t && t != Table::Main();
}

void StringType::HoldEntry(Entry* e) noexcept {
    entry_ = e;
    holdsEntry_ = 1;
    foreign_ = e->owner != Table::Main();
}

// ------------------------------------------------------------ interning ---

void StringType::Intern(const QString& text) { InternView(QStringView(text), &text); }

void StringType::InternView(QStringView text, const QString* shared) {
    Release();
    // Texts go into the table of the thread that makes them; a handle never
    // writes into another thread's table.
    Table* t = Table::Current();
    if (!t)
        FatalErrorAt(QStringLiteral("No string table on this thread for \"") + text.toString() + QStringLiteral("\""),
                     "CppProject::StringType::Intern", __LINE__);
    const uint32_t hash = HashText(text);
    if (t->inParallel_) {
        const int n = omp_get_thread_num();
        Table::SubTable* sub = n < Table::kMaxThreads ? t->subs_[n].get() : nullptr;
        if (!sub)
            FatalErrorAt(QStringLiteral("OpenMP thread ") + RealToQString(n, 8) +
                             QStringLiteral(" has no string sub-table"),
                         "CppProject::StringType::Intern", __LINE__);
        parallel_ = 1;
        thread_ = int8_t(n);
        PointAt(t);
        if (Entry* e = sub->FindText(text, hash)) {
            id_ = e->id;
            e->AdjustRef(1);
        } else if (Entry* e = t->FindText(text, hash)) {
            // A text of the table: counted there, so it outlives the region
            // as long as this handle does.
            id_ = e->id;
            if (id_ >= t->firstCountedId_) e->AdjustRef(1);
        } else {
            id_ = sub->nextId_++;
            sub->Insert(id_, shared ? *shared : text.toString(), hash, 1, text.size());
        }
        return;
    }
    parallel_ = 0;
    thread_ = 0;
    if (Entry* e = t->FindText(text, hash)) {
        id_ = e->id;
        if (id_ < t->firstCountedId_) {
            PointAt(t);
        } else {
            e->AdjustRef(1);
            HoldEntry(e);
        }
        return;
    }
    // No entry holds this text (dead ones are still found above and taken
    // back), so collecting now cannot pull it away.
    if (t->deadBytes_ >= Table::kDeadBytesToCollect && isMainThread) Table::Collect(t);
    id_ = t->nextId_++;
    HoldEntry(t->Insert(id_, shared ? *shared : text.toString(), hash, 1, text.size()));
}

StringType StringType::FromQString(const QString& text) {
    StringType s;
    if (!text.isEmpty()) s.Intern(text);
    return s;
}

StringType StringType::FromCStr(const char* utf8) {
    StringType s;
    if (utf8 && *utf8) s.Intern(QString::fromUtf8(utf8));
    return s;
}

StringType& StringType::operator+=(const StringType& other) {
    *this = *this + other;
    return *this;
}

StringType operator+(const StringType& a, const StringType& b) {
    return StringType::FromQString(*a.QStrPtr() + *b.QStrPtr());
}

// ----------------------------------------------------------- references ---

void StringType::AddRef() {
    Table* t = table_;
    if (!t) {
        t = Table::Current();
        if (!t) return;
        PointAt(t);
    }
    if (parallel_) {
        AdjustRefSlow(1);
        return;
    }
    if (id_ < t->firstCountedId_) return;
    Entry* e = t->FindEntry(id_);
    if (!e) return;
    e->AdjustRef(1);
    if (e->owner == t) HoldEntry(e);
}

void StringType::AdjustRefSlow(int64_t delta) {
    if (holdsEntry_) {
        if (entry_->AdjustRef(int32_t(delta)) && delta < 0) FreeIdOf(entry_->owner, id_);
        return;
    }
    if (id_ == 0 && !parallel_) return;
    if (!table_) {
        Table* current = Table::Current();
        if (!current) return;
        PointAt(current);
    }
    // Parallel handles count like any other: in their thread's sub-table
    // while the text is local, in the table once it is the table's.
    Table* o = OwnerTable();
    const int64_t r = ResolvedId();
    if (!o || r < o->firstCountedId_) return;
    Entry* e = o->FindEntry(r);
    if (!e) return;
    if (e->AdjustRef(int32_t(delta)) && delta < 0) Table::FreeId(o, r);
}

// ----------------------------------------------------------- assignment ---

void StringType::AssignSlow(const StringType& s) {
    Table* target = holdsEntry_ ? entry_->owner : table_;
    Table* source = s.HandleTable();
    if (id_ == s.id_ && parallel_ == s.parallel_ && thread_ == s.thread_ &&
        (target == source || (!target && source == Table::Current())))
        return;
    Release();
    id_ = 0;
    parallel_ = 0;
    thread_ = 0;
    // The target lives in the table of the thread that assigns it; a thread
    // without a table shares the source's table (counts only, no inserts).
    Table* t = Table::Current();
    if (!t) t = source;
    if (!t) {
        id_ = s.id_;
        parallel_ = s.parallel_;
        thread_ = s.thread_;
        return;
    }
    const bool sameFamily = source == t;
    if (!sameFamily && source) {
        const int64_t r = s.ResolvedId();
        if (!s.parallel_ && r < SharedBound(source, t)) {
            // The same id names the same text in both tables.
            id_ = r;
            parallel_ = 0;
            thread_ = 0;
            PointAt(t);
            AddRef();
            return;
        }
        // A string from another thread's table: its id means nothing here,
        // so its text is interned again.
        const QString text = *s.QStrPtr();
        if (text.isEmpty()) {
            id_ = 0;
            parallel_ = 0;
            thread_ = 0;
            return;
        }
        Intern(text);
        return;
    }
    id_ = s.id_;
    parallel_ = s.parallel_;
    thread_ = s.thread_;
    if (s.holdsEntry_ && s.entry_->owner == t) {
        s.entry_->AdjustRef(1);
        HoldEntry(s.entry_);
        return;
    }
    PointAt(t);
    AddRef();
}

// ------------------------------------------------------------- equality ---

namespace {

// Where a handle's id is meaningful: a table, or one thread's sub-table
// while its text is local to a region.
struct IdSpace {
    StringType::Table* table;
    int64_t id;
};

IdSpace SpaceOf(const StringType& s) {
    StringType::Table* o = s.OwnerTable();
    return IdSpace{o, s.ResolvedId()};
}

}  // namespace

bool StringType::EqualSlow(const StringType& a, const StringType& b) {
    const bool aUniversal = !a.parallel_ && a.id_ < literalCount;
    const bool bUniversal = !b.parallel_ && b.id_ < literalCount;
    if (aUniversal && bUniversal) return a.id_ == b.id_;
    IdSpace sa = SpaceOf(a);
    IdSpace sb = SpaceOf(b);
    if (sa.table == sb.table) return sa.id == sb.id;
    if (sa.table && sb.table) {
        const int64_t bound = SharedBound(sa.table, sb.table);
        if (sa.id < bound && sb.id < bound) return sa.id == sb.id;
    }
    return *a.QStrPtr() == *b.QStrPtr();
}

unsigned int StringType::HashSlow(const StringType& s, unsigned int seed) {
    if (!s.parallel_ && s.id_ < literalCount) return static_cast<unsigned int>(s.id_) ^ seed;
    IdSpace space = SpaceOf(s);
    Table* current = Table::Current();
    if (space.table == current) return static_cast<unsigned int>(space.id) ^ seed;
    if (space.table && current && space.id < SharedBound(space.table, current))
        return static_cast<unsigned int>(space.id) ^ seed;
    // Equal handles of other id spaces hash alike: through the id the text
    // has in the calling thread's table, else through the text itself.
    const QString& text = *s.QStrPtr();
    if (current)
        if (Entry* e = current->FindText(text)) return static_cast<unsigned int>(e->id) ^ seed;
    return HashText(text) ^ seed;
}

// ---------------------------------------------------------- text access ---

const QString* StringType::QStrPtrSlow() const {
    Table* t = HandleTable();
    if (id_ == 0 && !parallel_) return &EmptyText();
    Table* o = OwnerTable();
    if (!t || !o) return &EmptyText();
    if (id_ < o->firstCountedId_ && !parallel_) {
        Entry* e = t->FindEntry(id_);
        return e ? &e->text : &EmptyText();
    }
    const int64_t r = ResolvedId();
    if (Entry* e = o->FindEntry(r)) return &e->text;
    if (r < o->firstCountedId_) {
        // A parallel handle of a permanent text of the table.
        if (Entry* e = t->FindEntry(r)) return &e->text;
        return &EmptyText();
    }
    LogWarningAt(QStringLiteral("String not found with id ") + RealToQString(double(r), 8),
                 "CppProject::StringType::QStrPtrSlow", 243);
    return &EmptyText();
}

int64_t StringType::LengthSlow() const {
    Table* o = OwnerTable();
    if (!o) return 0;
    Entry* e = o->FindEntry(ResolvedId());
    if (!e && !parallel_) {
        Table* t = HandleTable();
        e = t ? t->FindEntry(id_) : nullptr;
    }
    return e ? e->length : 0;
}

bool StringType::EqualCStr(const char* utf8) const {
    return *QStrPtr() == QString::fromUtf8(utf8 ? utf8 : "");
}

// --------------------------------------------------------- number text ---

StringType StringType::FromReal(double x) {
    Table* main = Table::Main();
    const bool cacheable = isMainThread && !qtThreads.load(std::memory_order_relaxed) && main &&
                           !main->inParallel_ && x >= -2147483648.0 && x < 2147483648.0 &&
                           x == std::floor(x) && !(x == 0 && std::signbit(x));
    if (!cacheable) return FromQString(RealToQString(x, 2));
    struct Slot {
        int32_t value;
        uint8_t valid;
        StringType handle;
    };
    // Made on first use and never freed: its handles keep their texts alive.
    static Slot* cache = new Slot[1024]();
    const int32_t n = int32_t(x);
    Slot& slot = cache[n & 1023];
    if (slot.valid && slot.value == n) return slot.handle;
    StringType text = FromQString(RealToQString(x, 2));
    slot.value = n;
    slot.valid = 1;
    slot.handle = text;
    return text;
}

// ------------------------------------------------------------- literals ---

int64_t StringType::InternLiteral(const char* utf8) {
    Table* t = Table::Current();
    if (!t)
        FatalErrorAt(QStringLiteral("No string table for the literal pool"), "CppProject::StringType::InternLiteral",
                     __LINE__);
    QString text = QString::fromUtf8(utf8 ? utf8 : "");
    const uint32_t hash = HashText(text);
    const int64_t id = t->nextId_++;
    const int64_t firstCounted = t->firstCountedId_;
    // A text already mapped is mapped again to the new id.
    if (Entry* old = t->FindText(text, hash)) t->IndexErase(old);
    const int64_t length = text.size();
    Entry* e = t->Insert(id, std::move(text), hash, 1, length);
    t->firstCountedId_ = firstCounted + 1;
    if (id == literalCount && id == firstCounted) AddLiteralEntry(e);
    return id;
}

int64_t StringType::LiteralId(const char* utf8) {
    const QString text = QString::fromUtf8(utf8 ? utf8 : "");
    const int64_t id = FindLiteral(text);
    if (id < 0)
        FatalErrorAt(QStringLiteral("Text is not in the literal pool: \"") + text + QStringLiteral("\""),
                     "CppProject::StringType::LiteralId", __LINE__);
    return id;
}

}  // namespace CppProject
