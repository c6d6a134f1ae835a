// Reading JSON files and texts into runtime collections: every object becomes
// a StringHashMap, every array a List, nested ones linked by id and marker;
// a file that does not parse is repaired (json_repair.cpp) and read again.
#include "runtime/builtins/json_builtins.h"

#include "runtime/log/log.h"
#include "runtime/core/asset.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map_hash.h"
#include "runtime/core/script_adapter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>

namespace CppProject {

JsonRepairCounters& JsonCounters() {
    static JsonRepairCounters counters;
    return counters;
}

StringType& JsonErrorText() {
    // Never destroyed: the string table may be gone when the process exits.
    static StringType* text = new StringType();
    return *text;
}

namespace {

constexpr qint64 MaxJsonFileSize = qint64(1) << 30;

// The kind register in use for one conversion, or null.
IntHashMap* ResolveKinds(const VarType& kinds) {
    if (kinds.type != VarType::TReal && kinds.type != VarType::TInteger) return nullptr;
    return static_cast<IntHashMap*>(
        Asset::FindValue(kinds, AssetKey(AssetKind::Map, AssetKind::MapIndexInt)));
}

class JsonConverter {
  public:
    explicit JsonConverter(IntHashMap* kinds) : kinds_(kinds) {}

    int64_t Object(const QJsonObject& object) {
        StringHashMap* map = new StringHashMap();
        StringHashMap* kindMap = nullptr;
        if (kinds_) {
            kindMap = new StringHashMap();
            kinds_->Set(VarType(map->id), DsEntry(VarType(kindMap->id), DsMarker::NestedMap));
        }
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const VarType key(StringType::FromQString(it.key()));
            int64_t kind = e_json_type_null;
            map->Set(key, Entry(it.value(), kind));
            if (kindMap) kindMap->Set(key, DsEntry(VarType(kind)));
        }
        return map->id;
    }

    int64_t Array(const QJsonArray& array) {
        List* list = new List();
        list->entries.reserve(array.size());
        for (const QJsonValue& element : array) {
            int64_t kind = 0;
            DsEntry entry = Entry(element, kind);
            list->entries.append(std::move(entry));
        }
        return list->id;
    }

  private:
    // One member or element as an entry, and its kind code.
    DsEntry Entry(const QJsonValue& value, int64_t& kind) {
        switch (value.type()) {
            case QJsonValue::Array:
                kind = e_json_type_array;
                return DsEntry(VarType(Array(value.toArray())), DsMarker::NestedList);
            case QJsonValue::Object:
                kind = e_json_type_object;
                return DsEntry(VarType(Object(value.toObject())), DsMarker::NestedMap);
            default:
                return DsEntry(Value(value, kind));
        }
    }

    static VarType Value(const QJsonValue& value, int64_t& kind) {
        switch (value.type()) {
            case QJsonValue::Bool:
                kind = e_json_type_boolean;
                return VarType(value.toBool());
            case QJsonValue::Double:
                kind = e_json_type_number;
                return VarType(value.toDouble());
            case QJsonValue::String:
                kind = e_json_type_string;
                return VarType(StringType::FromQString(value.toString()));
            case QJsonValue::Null:
                kind = e_json_type_null;
                return VarType(int64_t(-4));
            default:
                LogWarningAt(QStringLiteral("Unknown QJsonValue"), "CppProject::JsonConverter::Value", __LINE__);
                return VarType();
        }
    }

    IntHashMap* kinds_;
};

}  // namespace

int64_t JsonLoadFromUtf8(const QByteArray& utf8, const VarType& kinds) {
    if (utf8.isEmpty()) return -1;
    if (utf8[0] != '{' && utf8[0] != '[') return -1;
    IntHashMap* register_ = ResolveKinds(kinds);

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError) {
        const int end = qBound(0, error.offset, utf8.size());
        const int64_t line = std::count(utf8.constBegin(), utf8.constBegin() + end, '\n');
        const QString text = error.errorString() + QStringLiteral(" on line ") + QString::number(line);
        JsonErrorText() = StringType::FromQString(text);
        LogWrite(QStringLiteral("JSON error: ") + text);
        return -1;
    }
    // A top-level array parses, but its top-level object is the empty one.
    return JsonConverter(register_).Object(document.object());
}

bool JsonParses(const QByteArray& utf8) {
    QJsonParseError error;
    QJsonDocument::fromJson(utf8, &error);
    return error.error == QJsonParseError::NoError;
}

int64_t json_load_from_string(StringType text, const VarType& kinds) {
    if (text.Id() == 0) return -1;
    return JsonLoadFromUtf8(text.QStrPtr()->toUtf8(), kinds);
}

int64_t json_decode(StringType text) { return json_load_from_string(std::move(text), VarType()); }

int64_t json_load(StringType path, const VarType& kinds) {
    const QString fileName = path.ToQString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    // The bytes, their decoded text (twice the size) and the parser's copy
    // must each fit in Qt's containers, which stop short of 2 GB.
    if (file.size() >= MaxJsonFileSize) return -1;
    JsonRepairCounters& counters = JsonCounters();
    counters.notNumbersRepaired = 0;
    counters.bytesCut = 0;
    const QByteArray raw = file.readAll();
    file.close();
    // Decoded as UTF-8 and encoded again, as text: malformed sequences are
    // read as replacement characters, never passed on raw.
    const QByteArray utf8 = QString::fromUtf8(raw).toUtf8();

    int64_t result = JsonLoadFromUtf8(utf8, kinds);
    if (result >= 0) return result;
    const QByteArray fixed = JsonRepairUtf8(utf8);
    if (fixed.isEmpty()) return -1;
    result = JsonLoadFromUtf8(fixed, kinds);
    if (result < 0) {
        counters.notNumbersRepaired = 0;
        counters.bytesCut = 0;
        return -1;
    }
    LogWrite(QStringLiteral("JSON file repaired: ") + fileName + QStringLiteral(", ") +
             QString::number(counters.notNumbersRepaired) +
             QStringLiteral(" values that were not numbers set to 0, ") + QString::number(counters.bytesCut) +
             QStringLiteral(" bytes cut from the end"));
    return result;
}

StringType json_load_repair_text(StringType text) {
    const QByteArray fixed = JsonRepairUtf8(text.QStrPtr()->toUtf8());
    if (fixed.isEmpty()) return StringType();
    return StringType::FromQString(QString::fromUtf8(fixed));
}

ArrType json_load_repair() {
    ArrType result;
    result.Push(VarType(JsonCounters().notNumbersRepaired));
    result.Push(VarType(JsonCounters().bytesCut));
    return result;
}

void json_load_repair_clear() {
    JsonCounters().notNumbersRepaired = 0;
    JsonCounters().bytesCut = 0;
}

ZB_SCRIPT(json_load, ScriptUndefined);
ZB_SCRIPT(json_load_repair_text);
ZB_SCRIPT(json_load_repair);
ZB_SCRIPT(json_load_repair_clear);

}  // namespace CppProject
