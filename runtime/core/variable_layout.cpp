// Member layouts of the object types and their registry by type number.
#include "runtime/core/variable_layout.h"

#include "runtime/log/log.h"

#include <QString>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace CppProject {

const VariableLayout::Entry SharedZeroLayout[VariableLayout::MinEntries] = {};

namespace {

struct LayoutRegistry {
    std::unordered_map<int64_t, VariableLayout*> byType;
    // Storage replaced by a growth; kept because instances may still read it.
    std::vector<VariableLayout::Entry*> retired;
};

LayoutRegistry& Layouts() {
    static LayoutRegistry* registry = new LayoutRegistry;  // lives for the whole run
    return *registry;
}

}  // namespace

VariableLayout::Entry& VariableLayout::At(int64_t nameId) {
    if (nameId < 0)
        FatalErrorAt(QStringLiteral("Invalid member name id ") + QString::number(nameId),
                     "CppProject::VariableLayout::At", __LINE__);
    if (nameId < size) return entries[nameId];
    const int64_t needed = nameId + 1 > MinEntries ? nameId + 1 : MinEntries;
    if (needed > capacity) {
        int64_t grown = capacity + capacity / 2;
        if (grown < needed) grown = needed;
        const size_t bytes = size_t(grown) * sizeof(Entry);
        auto* storage = static_cast<Entry*>(std::calloc(size_t(grown), sizeof(Entry)));
        if (!storage)
            FatalErrorAt(QStringLiteral("Out of memory: could not allocate ") +
                             RealToQString(double(bytes / (1024 * 1024)), 8) + QStringLiteral(" MB"),
                         "CppProject::VariableLayout::At", __LINE__);
        if (entries) {
            std::memcpy(static_cast<void*>(storage), entries, size_t(size) * sizeof(Entry));
            Layouts().retired.push_back(entries);
        }
        entries = storage;
        capacity = grown;
    }
    size = needed;  // entries past the old size are zero since the calloc
    return entries[nameId];
}

bool VariableLayout::Exists(int64_t typeNumber) { return Layouts().byType.count(typeNumber) != 0; }

VariableLayout& VariableLayout::Get(int64_t typeNumber) {
    VariableLayout*& layout = Layouts().byType[typeNumber];
    if (!layout) layout = new VariableLayout;
    return *layout;
}

}  // namespace CppProject
