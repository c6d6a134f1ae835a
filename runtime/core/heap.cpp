// The cold paths of Heap: the out-of-memory error, element names and the
// allocation limit that tests set.
#include "runtime/core/heap.h"

#include "runtime/log/log.h"

#include <atomic>
#include <cxxabi.h>
#include <memory>

namespace CppProject {

namespace {
std::atomic<int64_t> allocationLimit{-1};
}

QString HeapDemangledName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

void HeapOutOfMemory(double bytes, const QString& elementName) {
    const double megabytes = std::floor(bytes / 1048576.0);
    FatalError(QStringLiteral("Out of memory: could not allocate ") + RealToQString(megabytes, 8) +
               QStringLiteral(" MB\nin CppProject::Heap<") + elementName + QStringLiteral(">::Alloc:97"));
}

void HeapSetAllocationLimit(int64_t bytes) { allocationLimit.store(bytes, std::memory_order_relaxed); }

bool HeapAllocationRefused(size_t bytes) {
    const int64_t limit = allocationLimit.load(std::memory_order_relaxed);
    return limit >= 0 && bytes > size_t(limit);
}

}  // namespace CppProject
