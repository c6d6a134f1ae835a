// Heap: the runtime's growable block of plain elements, reallocated to an
// exact element count; a refused allocation is a fatal error.
#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

namespace CppProject {

struct VarType;
struct ArrType;
struct VecType;
struct MatrixType;
class Asset;

// The element type as the out-of-memory message names it
// ("CppProject::Heap<struct CppProject::VarType>::Alloc"). Types without a
// declared name (ZB_HEAP_ELEMENT_NAME) use their demangled C++ name.
QString HeapDemangledName(const std::type_info& type);
template <class T>
struct HeapElementName {
    static QString Get() { return HeapDemangledName(typeid(T)); }
};
template <class T>
struct HeapElementName<T*> {
    static QString Get() { return HeapElementName<T>::Get() + QStringLiteral(" *"); }
};
template <class T>
struct HeapElementName<const T> {
    static QString Get() { return QStringLiteral("const ") + HeapElementName<T>::Get(); }
};

// Declares the message name of an element type; use at namespace CppProject scope.
#define ZB_HEAP_ELEMENT_NAME(Type, Text)                     \
    template <>                                              \
    struct HeapElementName<Type> {                           \
        static QString Get() { return QStringLiteral(Text); } \
    };

ZB_HEAP_ELEMENT_NAME(VarType, "struct CppProject::VarType")
ZB_HEAP_ELEMENT_NAME(ArrType, "struct CppProject::ArrType")
ZB_HEAP_ELEMENT_NAME(VecType, "struct CppProject::VecType")
ZB_HEAP_ELEMENT_NAME(MatrixType, "struct CppProject::MatrixType")
ZB_HEAP_ELEMENT_NAME(Asset, "class CppProject::Asset")
ZB_HEAP_ELEMENT_NAME(bool, "bool")
ZB_HEAP_ELEMENT_NAME(char, "char")
ZB_HEAP_ELEMENT_NAME(signed char, "signed char")
ZB_HEAP_ELEMENT_NAME(unsigned char, "unsigned char")
ZB_HEAP_ELEMENT_NAME(short, "short")
ZB_HEAP_ELEMENT_NAME(unsigned short, "unsigned short")
ZB_HEAP_ELEMENT_NAME(int, "int")
ZB_HEAP_ELEMENT_NAME(unsigned int, "unsigned int")
ZB_HEAP_ELEMENT_NAME(long, "__int64")
ZB_HEAP_ELEMENT_NAME(unsigned long, "unsigned __int64")
ZB_HEAP_ELEMENT_NAME(long long, "__int64")
ZB_HEAP_ELEMENT_NAME(unsigned long long, "unsigned __int64")
ZB_HEAP_ELEMENT_NAME(float, "float")
ZB_HEAP_ELEMENT_NAME(double, "double")

// Raises "Out of memory: could not allocate <M> MB" (M = bytes / 1 MiB, whole)
// through the fatal path, naming "CppProject::Heap<element>::Alloc".
[[noreturn]] void HeapOutOfMemory(double bytes, const QString& elementName);

// Tests make allocations refused without exhausting the machine: requests of
// more bytes than the limit fail as a refusing allocator would. Negative
// (the default) means no limit.
void HeapSetAllocationLimit(int64_t bytes);
bool HeapAllocationRefused(size_t bytes);

// The growth rule of containers that append one element at a time:
// max(1, ceil(1.25 × size)), the product rounded to single precision first
// (100,000,001 grows to 125,000,000).
inline int64_t HeapGrowSize(int64_t size) {
    const float grown = float(1.25 * double(size));
    const int64_t next = int64_t(std::ceil(grown));
    return next < 1 ? 1 : next;
}

// A block of plain elements {data, size, capacity}. It never constructs or
// destroys an element: new elements are zero-filled or left as allocated, and
// moving the block copies bytes, so T must be plain or valid as all-zero bytes
// and movable by its bytes. The owner releases what elements own before
// shrinking or destroying the heap.
template <class T>
struct Heap {
    T* data = nullptr;
    int64_t size = 0;
    int64_t capacity = 0;

    Heap() = default;
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    Heap(Heap&& other) noexcept : data(other.data), size(other.size), capacity(other.capacity) {
        other.data = nullptr;
        other.size = other.capacity = 0;
    }
    Heap& operator=(Heap&& other) noexcept {
        if (this != &other) {
            std::free(data);
            data = other.data;
            size = other.size;
            capacity = other.capacity;
            other.data = nullptr;
            other.size = other.capacity = 0;
        }
        return *this;
    }
    // Frees the block; destroys no element.
    ~Heap() { std::free(data); }

    // Reallocates to exactly n elements (a negative n counts as 0); with
    // zeroFill the elements from the old size up to n are all-zero bytes.
    // Afterwards size == capacity == n. A refused allocation raises the fatal
    // out-of-memory error and leaves data, size and capacity unchanged.
    void Alloc(int64_t n, bool zeroFill = false);

    T& operator[](int64_t index) { return data[index]; }
    const T& operator[](int64_t index) const { return data[index]; }
};

template <class T>
void Heap<T>::Alloc(int64_t n, bool zeroFill) {
    if (n < 0) n = 0;
    const int64_t oldSize = size;
    size_t bytes = 0;
    if (__builtin_mul_overflow(size_t(n), sizeof(T), &bytes))
        HeapOutOfMemory(double(n) * double(sizeof(T)), HeapElementName<T>::Get());
    if (bytes == 0) {
        std::free(data);
        data = nullptr;
    } else {
        void* block = nullptr;
        // Elements move by their bytes (the contract above), so realloc is right.
        if (!HeapAllocationRefused(bytes))
            block = data ? std::realloc(static_cast<void*>(data), bytes) : std::malloc(bytes);
        if (!block) HeapOutOfMemory(double(bytes), HeapElementName<T>::Get());
        data = static_cast<T*>(block);
    }
    if (zeroFill && n > oldSize)
        std::memset(static_cast<void*>(data + oldSize), 0, size_t(n - oldSize) * sizeof(T));
    size = n;
    capacity = n;
}

}  // namespace CppProject
