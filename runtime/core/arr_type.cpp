// ArrType: copying, growth, element writes with their limits, comparison and
// the log dump of script arrays.
#include "runtime/core/arr_type.h"

#include "runtime/log/log.h"
#include "runtime/core/var_args.h"

#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace CppProject {

ArrType::ArrType(const ArrType& o) : Heap<VarType>() {
    if (o.length > 0) Alloc(o.length, true);
    for (int64_t i = 0; i < o.length; ++i) Push(o.data[i]);
}

ArrType& ArrType::operator=(const ArrType& o) {
    if (this == &o || (length == 0 && o.length == 0)) return *this;
    ArrType copy(o);  // made first: `o` may be an element (or nested deeper) of this array
    Swap(copy);
    return *this;
}

ArrType ArrType::FromArgs(const VarArgs& args) {
    ArrType a;
    const int64_t n = args.Count();
    if (n > 0) a.Alloc(n, true);
    for (int64_t i = 0; i < n; ++i) a.Push(args[i]);
    return a;
}

void ArrType::AppendFrom(const ArrType& o, int64_t first) {
    const int64_t n = o.length;  // `o` may be this array: the count is fixed first
    if (size < length + n) Alloc(length + n, true);
    for (int64_t j = first < 0 ? 0 : first; j < n; ++j) Push(o.data[j]);
}

namespace {
// The slots a growth adds to a big block are faulted in with one call rather
// than one page at a time as the zero fill reaches them (a hint only).
void PrefaultSlots(void* from, int64_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr uintptr_t page = 4096;
    if (bytes < int64_t(1) << 20) return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(from) + uintptr_t(bytes)) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)bytes;
#endif
}
}  // namespace

void ArrType::PushGrow(const VarType& v) {
    VarType copy;  // `v` may live in the block that is about to move
    copy.Assign(v, true);
    const int64_t grown = HeapGrowSize(size);
    if (grown - size >= 32768) {
        const int64_t old = size;
        Alloc(grown, false);
        PrefaultSlots(data + old, (grown - old) * int64_t(sizeof(VarType)));
        std::memset(static_cast<void*>(data + old), 0, size_t(grown - old) * sizeof(VarType));
    } else {
        Alloc(grown, true);
    }
    std::memcpy(static_cast<void*>(&data[length]), static_cast<const void*>(&copy), sizeof(VarType));
    copy.type = copy.storage = VarType::TUndefined;  // the slot owns the payload now
    ++length;
}

VarType& ArrType::WriteSlow(int64_t i) {
    if (uint64_t(i) > uint64_t(MaxWriteIndex))
        FatalErrorAt(QStringLiteral("ArrType []: Invalid index ") + QString::number(qint64(i)),
                     "CppProject::ArrType::operator []", __LINE__);
    if (size < i) Alloc(i, true);
    const VarType zero(0.0);
    while (length <= i) Push(zero);
    return data[i];
}

void ArrType::ReleaseElements() noexcept {
    for (int64_t i = 0; i < length; ++i)
        if (data[i].storage > VarType::TBoolean) data[i].DestroySlow();
    length = 0;
}

bool ArrType::operator==(const ArrType& o) const {
    if (length != o.length) return false;
    for (int64_t i = 0; i < length; ++i)
        if (!(data[i] == o.data[i])) return false;
    return true;
}

namespace {
struct NestingStep {
    NestingStep() { LogNestingLevel.fetch_add(1); }
    ~NestingStep() { LogNestingLevel.fetch_sub(1); }
};
}  // namespace

void ArrType::Debug() const {
    if (length == 0) return;
    NestingStep deeper;
    for (int64_t i = 0; i < length; ++i) {
        const VarType& e = data[i];
        LogWrite(QString::number(qint64(i)) + QLatin1String(": ") + *e.ToStr().QStrPtr() + QLatin1String(" [") +
                 VarType::TypeName(e.type) + QLatin1Char(']'));
        if (e.type == VarType::TArray) e.Debug();
    }
}

}  // namespace CppProject
