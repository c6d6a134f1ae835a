// Buffer: construction, typed writes with alignment and growth, typed reads,
// loading a file whole and saving it through a temporary file.
#include "runtime/core/buffer.h"

#include "runtime/log/log.h"

#include <QFile>
#include <QSaveFile>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace CppProject {

static_assert(std::endian::native == std::endian::little, "buffer values are stored in the host's little-endian order");

namespace {

// Bytes above this cannot be addressed by a signed 64-bit position.
constexpr double kPositionLimit = 9223372036854775807.0;

template <class T>
void Store(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof(T));
}
template <class T>
T Load(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

}  // namespace

Buffer::Buffer(int64_t size, bool growable_, int64_t alignment_)
    : Asset(AssetKind::Buffer, 0), growable(growable_), alignment(alignment_ > 0 ? alignment_ : 1) {
    if (size > 0) bytes.Alloc(size, true);
}

Buffer::Buffer(StringType fileName) : Asset(AssetKind::Buffer, 0) {
    QFile file(fileName.ToQString());
    fileName.Clear();
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray content = file.readAll();
    if (content.isEmpty()) return;
    bytes.Alloc(content.size(), true);
    std::memcpy(bytes.data, content.constData(), size_t(content.size()));
}

int64_t Buffer::TypeSize(int64_t type) {
    switch (type) {
        case BufferType::U8:
        case BufferType::S8:
            return 1;
        case BufferType::U16:
        case BufferType::S16:
            return 2;
        case BufferType::U32:
        case BufferType::S32:
        case BufferType::F32:
            return 4;
        case BufferType::F64:
            return 8;
        default:
            return 0;
    }
}

void Buffer::GrowTo(int64_t end) {
    if (end > bytes.capacity) {
        int64_t capacity = bytes.capacity + bytes.capacity / 2;
        if (capacity < end) capacity = end;
        void* block = nullptr;
        if (!HeapAllocationRefused(size_t(capacity))) block = std::realloc(bytes.data, size_t(capacity));
        if (!block) {
            // The exact size may still fit; if not, the heap's fatal error.
            bytes.Alloc(end, true);
            return;
        }
        bytes.data = static_cast<uint8_t*>(block);
        bytes.capacity = capacity;
    }
    std::memset(bytes.data + bytes.size, 0, size_t(end - bytes.size));
    bytes.size = end;
}

bool Buffer::Write(int64_t type, const VarType& value, int64_t& pos) {
    int64_t p = pos;
    if (p < 0) return false;
    if (alignment > 1 && p % alignment != 0) {
        const double aligned = std::ceil(double(p) / double(alignment)) * double(alignment);
        if (aligned >= kPositionLimit) {
            if (growable) HeapOutOfMemory(aligned, HeapElementName<uint8_t>::Get());
            return false;
        }
        p = int64_t(aligned);
        pos = p;
    }
    const int64_t width = TypeSize(type);
    int64_t end = 0;
    if (__builtin_add_overflow(p, width, &end)) {
        if (growable) HeapOutOfMemory(double(p) + double(width), HeapElementName<uint8_t>::Get());
        return false;
    }
    if (end > bytes.size) {
        if (!growable) return false;
        GrowTo(end);
    }
    uint8_t* at = bytes.data + p;
    switch (type) {
        case BufferType::U8:
        case BufferType::S8:
            Store(at, uint8_t(value.ToInt()));
            break;
        case BufferType::U16:
        case BufferType::S16:
            Store(at, uint16_t(value.ToInt()));
            break;
        case BufferType::U32:
        case BufferType::S32:
            Store(at, uint32_t(value.ToInt()));
            break;
        case BufferType::F32:
            Store(at, float(value.ToReal()));
            break;
        case BufferType::F64:
            Store(at, value.ToReal());
            break;
        default:
            break;
    }
    pos = p + width;
    return true;
}

VarType Buffer::Read(int64_t type, int64_t& pos) const {
    const int64_t width = TypeSize(type);
    const int64_t p = pos;
    if (width == 0 || p < 0 || p > bytes.size - width) return VarType(int64_t(0));
    const uint8_t* at = bytes.data + p;
    pos = p + width;
    switch (type) {
        case BufferType::U8:
            return VarType(int64_t(Load<uint8_t>(at)));
        case BufferType::S8:
            return VarType(int64_t(Load<int8_t>(at)));
        case BufferType::U16:
            return VarType(int64_t(Load<uint16_t>(at)));
        case BufferType::S16:
            return VarType(int64_t(Load<int16_t>(at)));
        case BufferType::U32:
            return VarType(int64_t(Load<uint32_t>(at)));
        case BufferType::S32:
            return VarType(int64_t(Load<int32_t>(at)));
        case BufferType::F32:
            return VarType(double(Load<float>(at)));
        default:
            return VarType(Load<double>(at));
    }
}

bool Buffer::Save(StringType fileName) const {
    const QString name = fileName.ToQString();
    fileName.Clear();
    // A read-only file is made writable for its owner first, as saving over
    // it is what the caller asked for; the outcome is judged by the save.
    if (QFile::exists(name))
        QFile::setPermissions(name, QFile::permissions(name) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSaveFile out(name);
    QString reason;
    if (!out.open(QIODevice::WriteOnly)) {
        reason = out.errorString();
    } else if (bytes.size > 0 && out.write(reinterpret_cast<const char*>(bytes.data), bytes.size) != bytes.size) {
        reason = out.errorString();
        out.cancelWriting();
    } else if (!out.commit()) {
        reason = out.errorString();
    } else {
        return true;
    }
    LogWarningAt(QStringLiteral("Could not save buffer to ") + name + QStringLiteral(": ") + reason,
                 "CppProject::Buffer::Save", 163);
    return false;
}

}  // namespace CppProject
