// ArrType: the script array, a contiguous block of values that grows on
// demand; it owns its elements and copies them on assignment.
#include "runtime/core/var_type.h"

#ifndef ZB_RUNTIME_CORE_ARR_TYPE_H
#define ZB_RUNTIME_CORE_ARR_TYPE_H

#include "runtime/core/heap.h"

#include <cstdint>

namespace CppProject {

// The block is a Heap of values: `data`, `capacity` (the heap's size) and the
// heap's own capacity (always equal); `length` counts the elements in use.
// Slots past `length` are all-zero bytes, which read as Undefined.
struct ArrType : Heap<VarType> {
    int64_t length = 0;

    // The largest index a write accepts.
    static constexpr int64_t MaxWriteIndex = 268435456;

    ArrType() = default;
    // Copies every element (references read through), reserving exactly once.
    ArrType(const ArrType& o);
    // Takes the other's elements over; the other is left empty.
    ArrType(ArrType&& o) noexcept { Swap(o); }
    ~ArrType() { ReleaseElements(); }

    // Deep copy; nothing happens for self-assignment or when both are empty.
    // The source may be nested in this array: it is copied before the old
    // elements go.
    ArrType& operator=(const ArrType& o);
    ArrType& operator=(ArrType&& o) noexcept {
        if (this != &o) {
            ArrType old;
            old.Swap(*this);
            Swap(o);
        }
        return *this;
    }

    // Exchanges block, capacity and length.
    void Swap(ArrType& o) noexcept {
        std::swap(data, o.data);
        std::swap(size, o.size);
        std::swap(capacity, o.capacity);
        std::swap(length, o.length);
    }

    static ArrType FromArgs(const VarArgs& args);

    // Appends a copy (references read through), growing by the 1.25 rule.
    void Push(const VarType& v) {
        if (length >= size) return PushGrow(v);
        VarType& slot = data[length];
        if (v.storage <= VarType::TBoolean && v.storage != VarType::TRealRef) {
            slot.type = v.type;
            slot.storage = v.storage;
            slot.integer = v.integer;
        } else {
            slot.Assign(v, true);
        }
        ++length;
    }
    // Copies of o's elements from `first` on (reserving length + o.length once).
    void AppendFrom(const ArrType& o, int64_t first);
    // Reserves exactly n slots when the capacity is smaller.
    void Reserve(int64_t n) {
        if (size < n) Alloc(n, true);
    }

    // The slot of element i for writing; grows the array with Real 0.0
    // elements up to i. An index outside 0 to 268,435,456 is fatal.
    VarType& operator[](int64_t i) {
        if (uint64_t(i) < uint64_t(length)) return data[i];
        return WriteSlow(i);
    }
    // A copy of element i; Undefined out of range. Never grows.
    VarType Get(int64_t i) const {
        if (uint64_t(i) < uint64_t(length)) return data[i];
        return VarType();
    }
    int64_t Find(const VarType& v) const {
        for (int64_t i = 0; i < length; ++i)
            if (data[i] == v) return i;
        return -1;
    }
    bool Contains(const VarType& v) const { return Find(v) >= 0; }
    bool operator==(const ArrType& o) const;

    // Writes one log line per element, nested arrays one level deeper.
    void Debug() const;

  private:
    void PushGrow(const VarType& v);
    VarType& WriteSlow(int64_t i);
    void ReleaseElements() noexcept;
};

static_assert(sizeof(ArrType) == 32, "ArrType is data, two counts and the length");

// The elements of an array value for a loop over them: the value's kind and
// its array are looked up once, so an element costs one bounds test. Index
// it as the value itself (a write past the end grows the array, and the view
// follows); the loop idiom is
//   ArrView a(av), b(bv), c(cv);
//   for (int64_t i = 0; i < n; ++i) a[i] = b[i] + c[i];
// A view stands for the array its value held when it was made: the loop must
// not give the value another array (assign a new value to it) while the view
// is used. A value that holds no array is indexed as the value itself is,
// element by element.
class ArrView {
  public:
    explicit ArrView(VarType& value) : value_(&value) { Refresh(); }
    VarType& operator[](int64_t i) {
        if (uint64_t(i) < uint64_t(length_)) [[likely]] return data_[i];
        return Grow(i);
    }
    int64_t Length() const { return length_; }

  private:
    void Refresh() {
        if (value_->type != VarType::TArray) {
            data_ = nullptr;
            length_ = 0;
            return;
        }
        ArrType* a = value_->ArrRef();
        data_ = a->data;
        length_ = a->length;
    }
    [[gnu::noinline, gnu::cold]] VarType& Grow(int64_t i) {
        VarType& slot = (*value_)[i];
        Refresh();
        return slot;
    }

    VarType* value_;
    VarType* data_ = nullptr;
    int64_t length_ = 0;
};

// Element i of an array value: Undefined for any other value and for an
// index out of range. Never grows the array.
inline VarType ArrayElement(const VarType& v, int64_t i) {
    return v.type == VarType::TArray ? v.Arr()->Get(i) : VarType();
}

}  // namespace CppProject

#endif  // ZB_RUNTIME_CORE_ARR_TYPE_H
