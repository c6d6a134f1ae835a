// A small reader of MP4 boxes: moov > trak > (mdia > hdlr, mdhd), (edts > elst).
#include "runtime/natives/media/mp4_timing.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

namespace CppProject {

namespace {

constexpr int64_t MaxMoov = 268435456;

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint64_t U64(const uint8_t* p) { return uint64_t(U32(p)) << 32 | U32(p + 4); }

struct BoxHeader {
    uint64_t size = 0;  // whole box
    int header = 8;
    char type[5] = {};
};

// Reads a header from `available` bytes at p within `left` bytes of the
// parent; false when it is invalid or does not fit.
bool ReadHeader(const uint8_t* p, int64_t available, uint64_t left, BoxHeader& box) {
    if (available < 8) return false;
    uint64_t size = U32(p);
    std::memcpy(box.type, p + 4, 4);
    box.header = 8;
    if (size == 1) {
        if (available < 16) return false;
        size = U64(p + 8);
        box.header = 16;
    } else if (size == 0) {
        size = left;
    }
    if (size < uint64_t(box.header) || size > left) return false;
    box.size = size;
    return true;
}

// Calls visit(type, payload, length) for every valid child box of data.
void Walk(const uint8_t* data, uint64_t length, const std::function<void(const char*, const uint8_t*, uint64_t)>& visit) {
    uint64_t position = 0;
    while (position + 8 <= length) {
        BoxHeader box;
        if (!ReadHeader(data + position, int64_t(std::min<uint64_t>(16, length - position)), length - position, box)) return;
        visit(box.type, data + position + box.header, box.size - box.header);
        position += box.size;
    }
}

int64_t EditStart(const uint8_t* p, uint64_t length) {
    if (length <= 7) return -1;
    const int version = p[0];
    const uint32_t count = U32(p + 4);
    const uint64_t entrySize = version == 1 ? 20 : 12;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = 8 + i * entrySize;
        if (at + entrySize > length) break;
        const int64_t mediaTime = version == 1 ? int64_t(U64(p + at + 8)) : int64_t(int32_t(U32(p + at + 4)));
        if (mediaTime >= 0) return mediaTime;
    }
    return -1;
}

}  // namespace

Mp4Timing Mp4TrackTiming(const QString& path, const char* handlerType) {
    Mp4Timing timing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return timing;
    const int64_t fileSize = file.size();
    QByteArray moov;
    int64_t position = 0;
    while (position + 8 <= fileSize && moov.isNull()) {
        if (!file.seek(position)) break;
        const QByteArray head = file.read(16);
        BoxHeader box;
        if (!ReadHeader(reinterpret_cast<const uint8_t*>(head.constData()), head.size(), uint64_t(fileSize - position), box))
            break;
        if (std::strcmp(box.type, "moov") == 0) {
            if (box.size > uint64_t(MaxMoov)) break;
            file.seek(position + box.header);
            moov = file.read(int64_t(box.size) - box.header);
            if (moov.size() != int64_t(box.size) - box.header) return timing;
            if (moov.isNull()) moov = QByteArray("");
        }
        position += int64_t(box.size);
    }
    if (moov.isNull()) return timing;

    bool done = false;
    Walk(reinterpret_cast<const uint8_t*>(moov.constData()), uint64_t(moov.size()),
         [&](const char* type, const uint8_t* payload, uint64_t length) {
             if (done || std::strcmp(type, "trak") != 0) return;
             bool matched = false;
             uint64_t timescale = 0, duration = 0;
             int64_t mediaTime = -1;
             Walk(payload, length, [&](const char* child, const uint8_t* p, uint64_t n) {
                 if (std::strcmp(child, "mdia") == 0) {
                     Walk(p, n, [&](const char* leaf, const uint8_t* q, uint64_t m) {
                         if (std::strcmp(leaf, "hdlr") == 0 && m > 11) {
                             matched = std::memcmp(q + 8, handlerType, 4) == 0;
                         } else if (std::strcmp(leaf, "mdhd") == 0 && m > 23) {
                             if (q[0] == 1 && m >= 32) {
                                 timescale = U32(q + 20);
                                 duration = U64(q + 24);
                             } else {
                                 timescale = U32(q + 12);
                                 duration = U32(q + 16);
                             }
                         }
                     });
                 } else if (std::strcmp(child, "edts") == 0) {
                     Walk(p, n, [&](const char* leaf, const uint8_t* q, uint64_t m) {
                         if (std::strcmp(leaf, "elst") != 0) return;
                         const int64_t start = EditStart(q, m);
                         if (start >= 0) mediaTime = start;
                     });
                 }
             });
             if (!matched) return;
             done = true;
             if (timescale == 0) return;
             timing.found = true;
             timing.editStart = double(std::max<int64_t>(mediaTime, 0)) / double(timescale);
             timing.duration = double(duration) / double(timescale);
         });
    return timing;
}

}  // namespace CppProject
