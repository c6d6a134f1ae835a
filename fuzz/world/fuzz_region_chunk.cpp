// Feeds arbitrary bytes to region reading: as a region file's records (the
// header and every chunk record the bytes name) and as one chunk's NBT, for
// the preview and for an import box.
#include "runtime/core/string_table.h"
#include "runtime/natives/world/chunk.h"
#include "runtime/natives/world/region.h"
#include "runtime/natives/world/section.h"

#include <QThread>

#include <cstdlib>

using namespace CppProject;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StringType::Table::AddThread(QThread::currentThread());
    StringType::InternLiteral("");
    PrepareChunkParsing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    Region region(QStringLiteral("/nowhere/region/r.0.0.mca"));
    if (bytes.size() >= 8192) {
        for (int64_t i = 0; i < 1024; ++i) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + i * 4);
            const int64_t offset = int64_t(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 4096;
            if (offset == 0) continue;
            QByteArray out;
            if (region.ReadChunkData(bytes, i, offset, out) == Read) Chunk(&region, out, BlockBox());
        }
    }
    {
        Chunk preview(&region, bytes, BlockBox());
        if (preview.index < 0 || preview.index > 1023) std::abort();
    }
    const BlockBox box{true, {0, 0, 0}, {40, 100, 40}};
    BuilderGrid().Make(box);
    {
        Chunk import(&region, bytes, box);
        for (const BlockEntityRecord& r : import.blockEntities)
            if (!box.Contains(r.position + box.min)) std::abort();
    }
    BuilderGrid().Free();
    return 0;
}
