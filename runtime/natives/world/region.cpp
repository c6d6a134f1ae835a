// Region files: the header, chunk records and their compressions, external
// chunk files, and the parallel read of every chunk.
#include "runtime/natives/world/region.h"

#include "runtime/core/string_type.h"
#include "runtime/log/log.h"
#include "runtime/natives/world/chunk.h"
#include "runtime/natives/world/gzip.h"
#include "runtime/natives/world/lz4.h"
#include "runtime/natives/world/nbt.h"
#include "runtime/natives/world/section.h"
#include "runtime/natives/world/world_keys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <omp.h>

namespace CppProject {

namespace {

std::atomic<int64_t> totals[5];
std::atomic<int64_t> notGeneratedTotal{0};

uint32_t Be32(const QByteArray& d, int64_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(d.constData() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A whole file into memory, refused above limit bytes; false when it cannot
// be opened or read.
bool ReadCapped(const QString& path, int64_t limit, QByteArray& out, bool& tooLarge) {
    tooLarge = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (file.size() > limit) {
        tooLarge = true;
        return false;
    }
    out = file.readAll();
    return out.size() == file.size();
}

}  // namespace

Region::Region(const QString& filePath) : path(filePath) {
    const QString file = QFileInfo(filePath).fileName();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^r\\.(-?\\d+)\\.(-?\\d+)\\."),
                                                         QRegularExpression::CaseInsensitiveOption)
                                          .match(file);
    if (m.hasMatch()) {
        x = m.captured(1).toLongLong();
        z = m.captured(2).toLongLong();
    }
    name = QStringLiteral("Region(") + QString::number(x) + QStringLiteral(", ") + QString::number(z) +
           QStringLiteral(")");
    if (filePath.contains(QLatin1String("DIM-1/")) || filePath.contains(QLatin1String("the_nether/")))
        dimension = QStringLiteral("the_nether");
    else if (filePath.contains(QLatin1String("DIM1/")) || filePath.contains(QLatin1String("the_end/")))
        dimension = QStringLiteral("the_end");
    else
        dimension = QStringLiteral("overworld");
    // One rule for the name: the folder scan matches it without regard to
    // case, so the layout is told the same way.
    anvil = file.endsWith(QLatin1String(".mca"), Qt::CaseInsensitive);
    origin = {x * 512, 0, z * 512};
}

Region::~Region() { Unload(); }

void Region::Unload() {
    for (Pass& pass : passes) {
        pass.vertexTotal = pass.indexTotal = 0;
        pass.hasData = pass.merged = false;
        pass.mesh.Release(true);
        pass.mesh.vertexCount = pass.mesh.indexCount = 0;
    }
    for (Chunk*& c : chunks) {
        delete c;
        c = nullptr;
    }
    chunkStages.fill(0);
    std::fill(sections.begin(), sections.end(), nullptr);
    for (size_t slot = 0; slot < 4; ++slot) {
        if (Region* n = neighbours[slot])
            for (Region*& back : n->neighbours)
                if (back == this) back = nullptr;
        neighbours[slot] = nullptr;
    }
    loadState = 0;
    edgeCount = 0;
    unloadRequested = false;
}

std::array<int64_t, 5> Region::Totals() {
    std::array<int64_t, 5> out{};
    for (int i = 0; i < 5; ++i) out[size_t(i)] = totals[i].load();
    return out;
}

int64_t Region::NotGeneratedTotal() { return notGeneratedTotal.load(); }

int64_t Region::ResetTotals() {
    for (auto& t : totals) t.store(0);
    return notGeneratedTotal.exchange(0);
}

ChunkReadResult Region::ReadChunkData(const QByteArray& file, int64_t entry, int64_t offset, QByteArray& out) const {
    const int64_t size = file.size();
    if (offset < 8192 || offset + 5 > size) return CutOff;
    const int64_t length = Be32(file, offset);
    if (length < 1 || offset + 4 + length > size) return CutOff;
    int c = uint8_t(file[int(offset + 4)]);
    QByteArray external;
    const char* payload = file.constData() + offset + 5;
    int64_t payloadLength = length - 1;
    if (c >= 128) {
        const int64_t cx = x * 32 + entry % 32, cz = z * 32 + entry / 32;
        const QString mcc = QFileInfo(path).dir().filePath(QStringLiteral("c.") + QString::number(cx) +
                                                          QStringLiteral(".") + QString::number(cz) + QStringLiteral(".mcc"));
        bool tooLarge = false;
        if (!ReadCapped(mcc, kMaxMccBytes, external, tooLarge)) {
            if (tooLarge) {
                LogWarningAt(QStringLiteral("Chunk file too large: ") + mcc, "CppProject::Region::ReadChunkData", 49);
                return Damaged;
            }
            LogWarningAt(QStringLiteral("Chunk file missing: ") + mcc, "CppProject::Region::ReadChunkData", 49);
            return MissingMcc;
        }
        payload = external.constData();
        payloadLength = external.size();
        c -= 128;
    }
    switch (c) {
    case 1:
    case 2:
        if (!Gzip::Inflate(reinterpret_cast<const uint8_t*>(payload), payloadLength, out)) {
            LogWarningAt(QStringLiteral("Error decompressing chunk ") + QString::number(entry) + QStringLiteral(" of ") +
                             name,
                         "CppProject::Region::ReadChunkData", 65);
            return Damaged;
        }
        return Read;
    case 3:
        out = QByteArray(payload, int(payloadLength));
        return Read;
    case 4: {
        QString error;
        if (!Lz4::Decompress(payload, payloadLength, out, error)) {
            LogWarningAt(QStringLiteral("Error decompressing LZ4 chunk ") + QString::number(entry) +
                             QStringLiteral(" of ") + name + QStringLiteral(": ") + error,
                         "CppProject::Region::ReadChunkData", 80);
            return Damaged;
        }
        return Read;
    }
    case 127: {
        QString compressor = QStringLiteral("?");
        if (payloadLength >= 2) {
            const int64_t n = int64_t(uint8_t(payload[0])) << 8 | uint8_t(payload[1]);
            if (n <= payloadLength - 2) compressor = QString::fromUtf8(payload + 2, int(n));
        }
        LogWarningAt(QStringLiteral("Chunk ") + QString::number(entry) + QStringLiteral(" of ") + name +
                         QStringLiteral(" has a custom compression (") + compressor + QStringLiteral("), it can't be read"),
                     "CppProject::Region::ReadChunkData", 94);
        return CustomCompression;
    }
    default:
        LogWarningAt(QStringLiteral("Chunk ") + QString::number(entry) + QStringLiteral(" of ") + name +
                         QStringLiteral(" has an unknown compression (") + QString::number(c) + QStringLiteral(")"),
                     "CppProject::Region::ReadChunkData", 99);
        return UnknownCompression;
    }
}

void Region::Load(const BlockBox& box) {
    if (box.set) {
        const BlockBox mine{true, {x * 512, -64, z * 512}, {x * 512 + 512, 320, z * 512 + 512}};
        if (!mine.Intersects(box)) return;
    }
    Unload();
    edgesBuilt.fill(false);
    progress = rawProgress = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
        LogWarningAt(QStringLiteral("Could not open ") + path, "CppProject::Region::Load", 186);
        loadState = 2;
        return;
    }
    if (file.size() > kMaxFileBytes) {
        LogWarningAt(QStringLiteral("Region file too large ") + path, "CppProject::Region::Load", 186);
        loadState = 2;
        return;
    }
    const QByteArray data = file.readAll();
    if (data.size() < 8192) {
        LogWarningAt(QStringLiteral("Region file too short ") + path, "CppProject::Region::Load", 196);
        loadState = 2;
        return;
    }
    struct Entry {
        int64_t index, offset;
    };
    std::vector<Entry> entries;
    for (int64_t i = 0; i < 1024; ++i) {
        const int64_t offset = int64_t(Be32(data, i * 4) >> 8) * 4096;  // 64 bits: sector numbers reach 2^24
        if (offset != 0) entries.push_back({i, offset});
    }
    chunksRead = int64_t(entries.size());
    const int64_t n = int64_t(entries.size());
    std::vector<uint8_t> result(size_t(n), Read), notDone(size_t(n), 0);
    QElapsedTimer timer;
    timer.start();
    PrepareChunkParsing();
    int64_t timeline = 0;
    StringType::BeginOmp();
#pragma omp parallel for schedule(dynamic, 1) reduction(+ : timeline)
    for (int64_t e = 0; e < n; ++e) {
        QByteArray bytes;
        const ChunkReadResult r = ReadChunkData(data, entries[size_t(e)].index, entries[size_t(e)].offset, bytes);
        if (r != Read) {
            result[size_t(e)] = uint8_t(r);
            continue;
        }
        auto* chunk = new Chunk(this, bytes, box);
        if (chunk->failed) result[size_t(e)] = Damaged;
        if (chunk->incomplete) notDone[size_t(e)] = 1;
        // Filed by its entry, never by the position it names: two entries
        // naming one position must not race for one slot.
        chunks[size_t(entries[size_t(e)].index)] = chunk;
        chunkStages[size_t(entries[size_t(e)].index)] = 1;
        timeline += chunk->markedBlocks;
    }
    StringType::EndOmp();
    for (int64_t& u : unread) u = 0;
    notGenerated = 0;
    int64_t readCount = 0;
    for (int64_t e = 0; e < n; ++e) {
        if (result[size_t(e)] < Read) ++unread[result[size_t(e)]];
        else if (notDone[size_t(e)]) ++notGenerated;
        else ++readCount;
    }
    const int64_t unreadSum = unread[0] + unread[1] + unread[2] + unread[3] + unread[4];
    if (unreadSum > 0)
        LogWarningAt(name + QStringLiteral(": ") + QString::number(unreadSum) +
                         QStringLiteral(" chunks could not be read (cut off ") + QString::number(unread[0]) +
                         QStringLiteral(", custom compression ") + QString::number(unread[1]) +
                         QStringLiteral(", unknown compression ") + QString::number(unread[2]) +
                         QStringLiteral(", missing .mcc ") + QString::number(unread[3]) + QStringLiteral(", damaged ") +
                         QString::number(unread[4]) + QStringLiteral(")"),
                     "CppProject::Region::Load", 268);
    if (!box.set && !counted) {
        for (int i = 0; i < 5; ++i) totals[i] += unread[i];
        notGeneratedTotal += notGenerated;
        counted = true;
    }
    chunksRead = readCount;
    const WorldKeys& k = Keys();
    const QVector<StringType> excluded = {k.id, k.Id, k.x, k.y, k.z, k.Pos, k.keepPacked};
    for (Chunk* chunk : chunks) {
        if (!chunk) continue;
        if (chunk->format < Format1451) legacy = true;
        for (BlockEntityRecord& record : chunk->blockEntities) {
            if (!record.tag) continue;
            record.map = record.tag->ToMap();
            if (record.tag->TypeOf(k.id) == NbtIdString) record.name = *record.tag->GetString(k.id);
            else if (record.tag->TypeOf(k.Id) == NbtIdString) record.name = *record.tag->GetString(k.Id);
            Nbt::WriteCompound(record.data, *record.tag, excluded);
            delete record.tag;
            record.tag = nullptr;
        }
    }
    loadState = 3;
    timelineBlocks = timeline;
    LogWrite(name + QStringLiteral(" read ") + QString::number(n) + QStringLiteral(" chunks: ") +
             RealToQString(double(timer.nsecsElapsed()) / 1e9, 8) + QStringLiteral("s"));
    if (!box.set) JoinNeighbours();
}

}  // namespace CppProject
