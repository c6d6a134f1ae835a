// The collection audit: the switch, the table of freed collections with
// their descriptions, the use counts and the "DS audit: use " lines.
#include "runtime/core/collection_audit.h"

#include "runtime/log/log.h"
#include "runtime/core/asset.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"

#include <QHash>
#include <QStringList>

namespace CppProject {
namespace {

struct AuditState {
    bool enabled = false;
    QHash<int64_t, QString> freed;
    QHash<int64_t, int64_t> uses;
};

AuditState& State() {
    static AuditState state;
    return state;
}

void UseHook(int64_t id) { DsAudit::ReportUse(id); }

QString Whole(double x) { return RealToQString(x, 8); }

// The switch is read once, when the collections are first linked in.
const bool switchRead = [] {
    DsAudit::SetEnabled(qEnvironmentVariableIsSet("ZB_DS_AUDIT"));
    return true;
}();

// The key text of a map pair: string keys and ordered-map keys as their
// text, integer keys as whole numbers.
QString MapKeyText(const Map& map, const VarType& key) {
    if (map.KeyKind() == Map::KeyInt) return Whole(double(key.ToInt()));
    return key.ToStr().ToQString();
}

}  // namespace

bool DsAudit::Enabled() { return State().enabled; }

void DsAudit::SetEnabled(bool on) {
    State().enabled = on;
    Asset::SetAuditUseHook(on ? UseHook : nullptr);
}

void DsAudit::ReportUse(int64_t id) {
    AuditState& s = State();
    const int64_t n = ++s.uses[id];
    if (n == 1 || n == 2 || n == 3 || n == 100 || n == 10000)
        LogWrite(QStringLiteral("DS audit: use ") + Whole(double(n)) + QStringLiteral(" of ") + Whole(double(id)) +
                 QStringLiteral(", freed with its parent now: ") + s.freed.value(id));
}

void DsAudit::MarkChild(const VarType& value, int64_t marker, const QString& path) {
    if (Asset* child = ChildOf(value, marker)) MarkFreed(child, path);
}

Asset* DsAudit::ChildOf(const VarType& value, int64_t marker) {
    if (marker != DsMarker::NestedList && marker != DsMarker::NestedMap) return nullptr;
    const int64_t id = value.ToInt();
    if (id < Asset::FirstId || id - Asset::FirstId >= Asset::SerialCount()) return nullptr;
    if (State().freed.contains(id)) return nullptr;
    Asset* asset = Asset::AtSerial(id - Asset::FirstId);
    if (!asset) return nullptr;
    const int64_t want = marker == DsMarker::NestedList ? AssetKind::List : AssetKind::Map;
    return asset->kind == want ? asset : nullptr;
}

void DsAudit::MarkFreed(Asset* collection, const QString& path) {
    collection->ClearKindRecord();
    // Entered before the children are visited: a cycle or a shared child
    // finds it already there and is marked once.
    State().freed.insert(collection->id, path + QStringLiteral(" ") + Describe(collection));
    ForEachChild(collection, [&](const QString& keyText, const DsEntry& entry) {
        MarkChild(entry.value, entry.marker, path + QStringLiteral(" > ") + keyText);
    });
}

QString DsAudit::Describe(const Asset* asset) {
    if (!asset) return QString();
    if (asset->kind == AssetKind::List) {
        const List* list = static_cast<const List*>(asset);
        QString text = QStringLiteral("(list ") + Whole(double(list->id)) + QStringLiteral(" of ") + Whole(double(list->Size()));
        for (int64_t i = 0; i < list->Size() && i < 3; ++i)
            text += (i == 0 ? QStringLiteral(": ") : QStringLiteral(", ")) + list->Get(i).value.ToStr().ToQString().left(30);
        return text + QStringLiteral(")");
    }
    if (asset->kind == AssetKind::Map) {
        const Map* map = static_cast<const Map*>(asset);
        QStringList keys;
        map->ForEachPair([&](const VarType& key, const DsEntry&) {
            if (keys.size() < 4) keys.append(MapKeyText(*map, key).left(30));
        });
        return QStringLiteral("(map ") + Whole(double(map->id)) + QStringLiteral(" of ") + Whole(double(map->Size())) +
               QStringLiteral(": ") + keys.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    return QString();
}

void DsAudit::ForEachChild(const Asset* collection,
                           const std::function<void(const QString& keyText, const DsEntry& entry)>& visit) {
    if (!collection) return;
    if (collection->kind == AssetKind::List) {
        const QVector<DsEntry> entries = static_cast<const List*>(collection)->entries;
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).marker != DsMarker::Plain) visit(Whole(double(i)), entries.at(i));
    } else if (collection->kind == AssetKind::Map) {
        const Map* map = static_cast<const Map*>(collection);
        map->ForEachPair([&](const VarType& key, const DsEntry& entry) {
            if (entry.marker == DsMarker::Plain) return;
            QString text = MapKeyText(*map, key);
            if (map->KeyKind() != Map::KeyInt) text = text.left(40);
            visit(text, entry);
        });
    }
}

QString DsAudit::FreedText(int64_t id) { return State().freed.value(id); }

int64_t DsAudit::UseCount(int64_t id) { return State().uses.value(id); }

}  // namespace CppProject
