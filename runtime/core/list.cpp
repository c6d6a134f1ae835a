// List: element access, clearing with its nested collections, copying and
// the log dump.
#include "runtime/core/list.h"

#include "runtime/log/log.h"
#include "runtime/core/collection_audit.h"

#include <climits>
#include <cmath>

namespace CppProject {

List::List() : Asset(AssetKind::List, 0) {}

List::~List() {
    busy_ = true;  // a marker cycle that reaches this list again passes it over
    Clear();
}

DsEntry& List::operator[](int64_t index) {
    if (index < 0)
        FatalErrorAt(QStringLiteral("List: Attempting to access negative index ") + RealToQString(double(index), 8),
                     "CppProject::List::operator []", 15);
    if (index >= entries.size()) {
        // The vector counts its entries in 32 bits.
        if (index >= INT_MAX)
            FatalErrorAt(QStringLiteral("Out of memory: could not allocate ") +
                             RealToQString(std::floor(double(index) * double(sizeof(DsEntry)) / 1048576.0), 8) +
                             QStringLiteral(" MB"),
                         "CppProject::List::operator []", 15);
        entries.resize(int(index) + 1);
    }
    return entries[int(index)];
}

void List::Append(const VarType& value, int64_t marker) {
    entries.append(DsEntry(value, marker));
}

void List::Clear() {
    {
        DsBusyScope busy(busy_);
        // Walk a shared copy: destroying a child never changes this list, but
        // the copy keeps the walk safe whatever a destructor does.
        const QVector<DsEntry> walk = entries;
        const bool audit = DsAudit::Enabled();
        for (int i = 0; i < walk.size(); ++i) {
            const DsEntry& e = walk.at(i);
            if (e.MarksMap() && audit) {
                DsAudit::MarkChild(e.value, e.marker,
                                   QStringLiteral("index ") + RealToQString(double(i), 8) + QStringLiteral(" of ") +
                                       DsAudit::Describe(this));
            } else {
                DsDestroyNested(e);
            }
        }
    }
    // Erasing unshares first, so a list sharing the storage keeps its
    // entries; the capacity stays for the next fill.
    if (!entries.isEmpty()) entries.erase(entries.begin(), entries.end());
}

void List::CopyFrom(const List& source) {
    if (&source == this) return;
    DsCopyContext context;
    context.Record(source.id, id);
    CopyFrom(source, context);
}

void List::CopyFrom(const List& source, DsCopyContext& context) {
    if (&source == this) return;
    const QVector<DsEntry> from = source.entries;  // a snapshot: copying children cannot change it
    if (!DsAnyMarked(from)) {
        entries = from;
        return;
    }
    QVector<DsEntry> copy;
    copy.reserve(from.size());
    for (const DsEntry& e : from) copy.append(context.CopyEntry(e));
    entries = std::move(copy);
}

void List::Dump() const {
    DsBusyScope dumping(dumping_);
    const QVector<DsEntry> walk = entries;
    for (int i = 0; i < walk.size(); ++i) {
        const DsEntry& e = walk.at(i);
        const QString text = RealToQString(double(i), 8) + QStringLiteral(": ") + e.value.ToStr().ToQString();
        if (e.MarksCollection()) {
            LogWrite(text + (e.MarksList() ? QStringLiteral(" [List]") : QStringLiteral(" [Map]")));
            ++LogNestingLevel;
            DsDumpNested(e);
            --LogNestingLevel;
        } else {
            LogWrite(text + QStringLiteral(" [") + VarType::TypeName(e.value.type) + QStringLiteral("]"));
            if (e.value.type == VarType::TArray) e.value.Debug();
        }
    }
}

}  // namespace CppProject
