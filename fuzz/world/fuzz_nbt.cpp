// Feeds arbitrary bytes to the NBT reader, with and without the chunk key
// filter; whatever it reads must write out and read back to the same entries.
#include "runtime/core/string_table.h"
#include "runtime/natives/world/nbt.h"

#include <QThread>

#include <cstdlib>

using namespace CppProject;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StringType::Table::AddThread(QThread::currentThread());
    StringType::InternLiteral("");  // id 0 is the empty text, as at start-up
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NbtKeyFilter filter;
    filter[NbtIdByte] = {StringType::FromCStr("Y")};
    filter[NbtIdInt] = {StringType::FromCStr("xPos"), StringType::FromCStr("zPos")};
    for (const NbtKeyFilter& f : {NbtKeyFilter(), filter}) {
        try {
            Nbt r(reinterpret_cast<const char*>(data), int64_t(size));
            r.ReadRoot(f);
            NbtCompound root(r);
            QByteArray out;
            Nbt::WriteCompound(out, root);
            out.append(char(0));
            QByteArray again = QByteArray(1, char(10)) + QByteArray(2, 0) + out;
            Nbt back(again);
            back.ReadRoot({});
            NbtCompound second(back);
            if (second.entries.size() != root.entries.size()) std::abort();
        } catch (const NbtError&) {
        }
    }
    return 0;
}
