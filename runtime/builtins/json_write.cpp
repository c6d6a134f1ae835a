// The natives of the JSON writer: number text, string escaping and number
// arrays appended to the writer's output buffer, and whole map trees turned
// into indented JSON text.
#include "runtime/builtins/json_builtins.h"

#include "runtime/builtins/file_builtins.h"
#include "runtime/core/buffer.h"
#include "runtime/core/list.h"
#include "runtime/core/map_hash.h"
#include "runtime/core/script_adapter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <charconv>
#include <cmath>

namespace CppProject {

VarType& JsonSaveBuffer() {
    // Never destroyed: scripts may still read it while the process exits.
    static VarType* id = new VarType();
    return *id;
}

void JsonAppendBytes(const char* bytes, int64_t n) {
    const VarType& id = JsonSaveBuffer();
    if (id.type != VarType::TReal && id.type != VarType::TInteger) return;
    Buffer* buffer = static_cast<Buffer*>(Asset::FindValue(id, AssetKey(AssetKind::Buffer)));
    if (!buffer || buffer->position < 0 || n <= 0) return;
    int64_t end = 0;
    if (__builtin_add_overflow(buffer->position, n, &end)) return;
    Heap<uint8_t>& heap = buffer->bytes;
    if (end > heap.size) {
        if (end > heap.capacity) {
            const int64_t grown = int64_t(double(heap.capacity) * 1.5);
            const int64_t used = heap.size;
            heap.Alloc(std::max<int64_t>({end, grown, 1}), true);
            heap.size = used;
        }
        std::memset(heap.data + heap.size, 0, size_t(end - heap.size));
        heap.size = end;
    }
    std::memcpy(heap.data + buffer->position, bytes, size_t(n));
    buffer->position = end;
}

double json_number_safe(double x) {
    if (std::isfinite(x)) return x;
    ++JsonCounters().notNumbersWritten;
    return 0.0;
}

QByteArray JsonFormatNumber(double x) {
    x = json_number_safe(x);
    // Fixed notation of a finite double: at most 309 digits, a sign, a point
    // and the decimals.
    char text[400];
    const int decimals = x == std::trunc(x) ? 2 : 5;
    const auto result = std::to_chars(text, text + sizeof(text), x, std::chars_format::fixed, decimals);
    const char* end = result.ptr;
    while (end > text && end[-1] == '0') --end;
    if (end > text && end[-1] == '.') --end;
    return QByteArray(text, int(end - text));
}

void json_write_number(double x) {
    const QByteArray text = JsonFormatNumber(x);
    JsonAppendBytes(text.constData(), text.size());
}

void json_write_string(StringType text) {
    const QString& source = *text.QStrPtr();
    QString escaped;
    escaped.reserve(source.size() + 2);
    escaped.append(QLatin1Char('"'));
    for (const QChar ch : source) {
        const ushort c = ch.unicode();
        if (c == '\n')
            escaped.append(QLatin1String("\\n"));
        else if (c == '\t')
            escaped.append(QLatin1String("\\t"));
        else if (c == '"')
            escaped.append(QLatin1String("\\\""));
        else if (c == '\\')
            escaped.append(QLatin1String("\\\\"));
        else if (c < 32)
            escaped.append(QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')));
        else
            escaped.append(ch);
    }
    escaped.append(QLatin1Char('"'));
    const QByteArray utf8 = escaped.toUtf8();
    JsonAppendBytes(utf8.constData(), utf8.size());
}

StringType json_string_encode(StringType text) { return text; }

bool json_save_number_array(const VarType& array, int64_t count) {
    if (array.type != VarType::TArray || count < 0) return false;
    const ArrType& elements = *array.Arr();
    if (elements.length < count) return false;
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t type = elements.data[i].type;
        if (type != VarType::TReal && type != VarType::TInteger) return false;
    }
    QByteArray text;
    text.reserve(int(std::min<int64_t>(count * 8 + 4, 1 << 30)));
    text.append("[ ");
    for (int64_t i = 0; i < count; ++i) {
        if (i > 0) text.append(", ");
        text.append(JsonFormatNumber(elements.data[i].ToReal()));
    }
    text.append(" ]");
    JsonAppendBytes(text.constData(), text.size());
    return true;
}

namespace {

// Converts a map tree. Collections already open further up the tree (a
// marker cycle) are written as null instead of being entered again.
class DsToJson {
  public:
    QJsonObject MapObject(Map& map) {
        QJsonObject object;
        if (open_.contains(map.id)) return object;
        open_.insert(map.id);
        // Integer keys come as Integers, text keys as Strings; other keys of
        // ordered maps take the value-to-text rule. A later pair wins a clash.
        map.ForEachPair([&](const VarType& key, const DsEntry& entry) {
            object.insert(key.ToStr().ToQString(), Value(entry));
        });
        open_.remove(map.id);
        return object;
    }

  private:
    QJsonValue Value(const DsEntry& entry) {
        if (entry.marker == DsMarker::NestedMap) {
            Map* map = DsFindMap(entry.value);
            if (!map || open_.contains(map->id)) return QJsonValue(QJsonValue::Null);
            return MapObject(*map);
        }
        if (entry.marker == DsMarker::NestedList) {
            QJsonArray array;
            List* list = DsFindList(entry.value);
            if (!list || open_.contains(list->id)) return array;
            open_.insert(list->id);
            // A copy: the list's storage is shared, so nothing written here can move it.
            const QVector<DsEntry> entries = list->entries;
            for (const DsEntry& element : entries) array.append(Value(element));
            open_.remove(list->id);
            return array;
        }
        const VarType& v = entry.value;
        switch (v.type) {
            case VarType::TBoolean:
                return QJsonValue(v.ToBool());
            case VarType::TString:
                return QJsonValue(v.ToStr().ToQString());
            case VarType::TReal:
            case VarType::TInteger: {
                const double x = v.ToReal();
                if (x == std::trunc(x) && std::fabs(x) < 1e15) return QJsonValue(qint64(x));
                return QJsonValue(x);
            }
            default:
                return QJsonValue(QJsonValue::Null);
        }
    }

    QSet<int64_t> open_;
};

// The indented UTF-8 text of the map, or null bytes when the id names no map.
QByteArray EncodeMapTree(const VarType& mapId) {
    if (mapId.type != VarType::TReal && mapId.type != VarType::TInteger) return QByteArray();
    Map* map = static_cast<Map*>(Asset::FindValue(mapId, AssetKey(AssetKind::Map)));
    if (!map) return QByteArray();
    return QJsonDocument(DsToJson().MapObject(*map)).toJson(QJsonDocument::Indented);
}

}  // namespace

StringType json_encode_ds(const VarType& mapId) {
    const QByteArray text = EncodeMapTree(mapId);
    if (text.isNull()) return StringType();
    return StringType::FromQString(QString::fromUtf8(text));
}

bool json_save_ds(const VarType& mapId, StringType path) {
    const QByteArray text = EncodeMapTree(mapId);
    if (text.isNull()) return false;
    const QString fileName = path.ToQString();
    FileMakeWritable(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(text);
    return true;
}

ZB_SCRIPT(json_number_safe);
ZB_SCRIPT(json_write_number);
ZB_SCRIPT(json_write_string);
ZB_SCRIPT(json_string_encode);
ZB_SCRIPT(json_save_number_array);
ZB_SCRIPT(json_encode_ds);
ZB_SCRIPT(json_save_ds);

}  // namespace CppProject
