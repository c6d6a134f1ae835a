// Opening a glTF or GLB file: container checks, buffers, URIs, and the buffer
// view and accessor readers every later step gets its numbers from.
#include "runtime/natives/import/gltf_document.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace CppProject {
namespace Import {

static_assert(std::endian::native == std::endian::little, "glTF data is little-endian and read in place");

namespace {

// Accessors without a buffer view (zeros, then sparse entries) are bounded by
// the data of the file instead: no legitimate accessor holds more values than
// the buffers hold bytes (quantised positions take at least one byte per
// value, and vertex attributes are padded to 4 bytes), plus a margin for
// small files (inverse bind matrices of a few thousand joints).
constexpr uint64_t kUnbackedValueMargin = 1u << 16;

QString Num(int64_t v) { return QString::number(static_cast<qlonglong>(v)); }

uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The checked position of count elements of a buffer view.
struct ViewRange {
    const uint8_t* data = nullptr;
    uint64_t stride = 0;
};

bool CheckViewRange(const GltfDocument& doc, int64_t view, int64_t extraOffset, int64_t count, int components,
                    int64_t componentType, ViewRange& range) {
    const QJsonArray views = doc.root.value(QStringLiteral("bufferViews")).toArray();
    if (!GltfInRange(view, static_cast<size_t>(views.size()))) return false;
    const QJsonObject v = views.at(static_cast<int>(view)).toObject();
    const int64_t buffer = GltfInt(v.value(QStringLiteral("buffer")), -1);
    if (!GltfInRange(buffer, doc.buffers.size())) return false;
    const int size = GltfComponentSize(componentType);
    if (size == 0 || components < 1 || count < 0) return false;
    const GltfBuffer& bytes = doc.buffers[static_cast<size_t>(buffer)];
    const uint64_t element = static_cast<uint64_t>(components) * static_cast<uint64_t>(size);
    const int64_t byteStride = GltfInt(v.value(QStringLiteral("byteStride")), 0);
    const uint64_t stride = byteStride >= 1 ? static_cast<uint64_t>(byteStride) : element;
    int64_t start = 0;
    if (__builtin_add_overflow(extraOffset, GltfInt(v.value(QStringLiteral("byteOffset")), 0), &start)) return false;
    range.data = bytes.data();
    range.stride = stride;
    if (count == 0) return true;
    if (start < 0) return false;
    // start + stride * (count - 1) + element <= length, without wrapping.
    unsigned __int128 end = static_cast<unsigned __int128>(stride) * static_cast<uint64_t>(count - 1);
    end += static_cast<uint64_t>(start);
    end += element;
    if (end > bytes.size()) return false;
    range.data = bytes.data() + start;
    return true;
}

// One component as the table says: integers widened, normalised ones divided
// by their type's maximum (signed ones no lower than -1).
template <typename T, bool Normalized>
inline double Component(const uint8_t* p) {
    T raw;
    std::memcpy(&raw, p, sizeof(T));
    double d = static_cast<double>(raw);
    if constexpr (Normalized && !std::is_floating_point_v<T>) {
        d /= static_cast<double>(std::numeric_limits<T>::max());
        if constexpr (std::is_signed_v<T>) d = d < -1.0 ? -1.0 : d;
    }
    return d;
}

template <typename T, bool Normalized>
void DecodeTyped(const uint8_t* p, uint64_t stride, int64_t count, int components, double* out) {
    if (stride == static_cast<uint64_t>(components) * sizeof(T)) {
        // Tightly packed: one flat loop the compiler can vectorise.
        const int64_t n = count * components;
        for (int64_t i = 0; i < n; ++i) out[i] = Component<T, Normalized>(p + i * sizeof(T));
        return;
    }
    for (int64_t e = 0; e < count; ++e, p += stride) {
        for (int c = 0; c < components; ++c) *out++ = Component<T, Normalized>(p + c * sizeof(T));
    }
}

template <typename T>
void DecodeInts(const uint8_t* p, uint64_t stride, int64_t count, int components, bool normalized, double* out) {
    if (normalized) DecodeTyped<T, true>(p, stride, count, components, out);
    else DecodeTyped<T, false>(p, stride, count, components, out);
}

// Decodes count elements starting at p into out (count x components values).
void DecodeAt(const uint8_t* p, uint64_t stride, int64_t count, int components, int64_t componentType,
              bool normalized, double* out) {
    switch (componentType) {
        case 5120: DecodeInts<int8_t>(p, stride, count, components, normalized, out); break;
        case 5121: DecodeInts<uint8_t>(p, stride, count, components, normalized, out); break;
        case 5122: DecodeInts<int16_t>(p, stride, count, components, normalized, out); break;
        case 5123: DecodeInts<uint16_t>(p, stride, count, components, normalized, out); break;
        case 5125: DecodeTyped<uint32_t, false>(p, stride, count, components, out); break;
        case 5126: DecodeTyped<float, false>(p, stride, count, components, out); break;
        default: std::fill(out, out + count * components, 0.0); break;
    }
}

// Appends the decoded range to values in one pass over the source.
void DecodeAppend(const ViewRange& range, int64_t count, int components, int64_t componentType, bool normalized,
                  std::vector<double>& values) {
    const size_t at = values.size();
    values.resize(at + static_cast<size_t>(count) * static_cast<size_t>(components));
    if (count > 0) DecodeAt(range.data, range.stride, count, components, componentType, normalized, values.data() + at);
}

bool UriIsContained(const QString& decoded) {
    if (decoded.startsWith(QLatin1Char('/')) || decoded.startsWith(QLatin1Char('\\'))) return false;
    const QStringList parts = decoded.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    // A scheme ("file:", "http:") or a drive ("C:") in the first segment.
    if (!parts.isEmpty() && parts.front().contains(QLatin1Char(':'))) return false;
    for (const QString& part : parts) {
        if (part == QLatin1String("..")) return false;
    }
    return true;
}

}  // namespace

int64_t GltfInt(const QJsonValue& v, int64_t def) {
    if (!v.isDouble()) return def;
    const double d = v.toDouble();
    if (std::isnan(d)) return def;
    // 2^63 is exact as a double; everything at or beyond it saturates.
    if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

double GltfNumber(const QJsonValue& v, double def) { return v.isDouble() ? v.toDouble() : def; }

void GltfNumbers(const QJsonValue& v, float* out, int n, double bad) {
    const QJsonArray a = v.toArray();
    const int m = std::min(n, static_cast<int>(a.size()));
    for (int i = 0; i < m; ++i) out[i] = static_cast<float>(GltfNumber(a.at(i), bad));
}

int GltfComponentCount(const QString& type) {
    if (type == QLatin1String("SCALAR")) return 1;
    if (type == QLatin1String("VEC2")) return 2;
    if (type == QLatin1String("VEC3")) return 3;
    if (type == QLatin1String("VEC4")) return 4;
    if (type == QLatin1String("MAT2")) return 4;
    if (type == QLatin1String("MAT3")) return 9;
    if (type == QLatin1String("MAT4")) return 16;
    return 0;
}

int GltfComponentSize(int64_t componentType) {
    switch (componentType) {
        case 5120:
        case 5121: return 1;
        case 5122:
        case 5123: return 2;
        case 5125:
        case 5126: return 4;
        default: return 0;
    }
}

double ReadGltfComponent(const uint8_t* bytes, int64_t componentType, bool normalized) {
    double d = 0.0;
    DecodeAt(bytes, static_cast<uint64_t>(std::max(1, GltfComponentSize(componentType))), 1, 1, componentType,
             normalized, &d);
    return d;
}

void AddGltfWarning(GltfDocument& doc, const QString& line) {
    if (!doc.scene) return;
    std::string text = line.toUtf8().toStdString();
    if (!doc.warned.insert(text).second) return;
    doc.scene->notes.push_back(std::move(text));
}

std::vector<uint8_t> DecodeDataUri(const QString& uri, QString* mime) {
    const int comma = uri.indexOf(QLatin1Char(','));
    if (comma < 0) {
        if (mime) mime->clear();
        return {};
    }
    const QString header = uri.left(comma);
    if (mime) {
        const QString rest = header.mid(5);
        const int semi = rest.indexOf(QLatin1Char(';'));
        *mime = semi < 0 ? rest : rest.left(semi);
    }
    const QByteArray payload = uri.mid(comma + 1).toLatin1();
    const QByteArray bytes = header.endsWith(QLatin1String(";base64")) ? QByteArray::fromBase64(payload)
                                                                         : QByteArray::fromPercentEncoding(payload);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

QString PercentDecodeUri(const QString& uri) { return QString::fromUtf8(QByteArray::fromPercentEncoding(uri.toUtf8())); }

QString ResolveGltfUri(const GltfDocument& doc, const QString& uri) {
    const QString decoded = PercentDecodeUri(uri);
    if (doc.baseDirectory.isEmpty() || !UriIsContained(decoded)) return QString();
    return QDir::cleanPath(doc.baseDirectory + QLatin1Char('/') + decoded);
}

bool ReadGltfRegularFile(const QString& path, GltfFileBytes& out, bool* tooLarge) {
    out.clear();
    if (tooLarge) *tooLarge = false;
    const QFileInfo info(path);
    // isFile() is false for folders, FIFOs, sockets and devices (also behind a link).
    if (path.isEmpty() || !info.isFile()) return false;
    if (info.size() > kGltfMaxFileBytes) {
        if (tooLarge) *tooLarge = true;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    out.resize(static_cast<size_t>(info.size()));
    int64_t got = 0;
    while (got < static_cast<int64_t>(out.size())) {
        const int64_t n = file.read(reinterpret_cast<char*>(out.data()) + got, static_cast<int64_t>(out.size()) - got);
        if (n <= 0) break;
        got += n;
    }
    out.resize(static_cast<size_t>(got));
    // A file that grew while being read is taken as far as its size said.
    return true;
}

bool OpenGltfFile(const QString& path, GltfDocument& doc) {
    bool tooLarge = false;
    if (!ReadGltfRegularFile(path, doc.source, &tooLarge)) {
        doc.error = tooLarge ? QStringLiteral("The file is too large to import.") : QStringLiteral("The file can't be opened.");
        return false;
    }
    doc.baseDirectory = QFileInfo(path).absolutePath();
    return OpenGltfBytes(doc.source.data(), doc.source.size(), doc);
}

bool OpenGltfBytes(const uint8_t* data, size_t size, GltfDocument& doc) {
    const bool glb = size >= 12 && std::memcmp(data, "glTF", 4) == 0;
    QByteArray json;
    const uint8_t* bin = nullptr;
    size_t binSize = 0;
    if (glb) {
        const uint32_t version = ReadU32(data + 4);
        if (version != 2) {
            doc.error = QStringLiteral("Only glTF 2.0 files can be imported (this binary file is version ") +
                        QString::number(version) + QStringLiteral(").");
            return false;
        }
        size_t offset = 12;
        while (size - offset >= 8) {
            const uint64_t length = ReadU32(data + offset);
            const uint8_t* type = data + offset + 4;
            if (length > size - offset - 8) {
                doc.error = QStringLiteral("The file is cut off (a chunk goes past its end).");
                return false;
            }
            const uint8_t* body = data + offset + 8;
            if (std::memcmp(type, "JSON", 4) == 0) {
                if (length > static_cast<uint64_t>(kGltfMaxFileBytes)) {
                    doc.error = QStringLiteral("The file is too large to import.");
                    return false;
                }
                if (json.isEmpty() && length > 0) json = QByteArray(reinterpret_cast<const char*>(body), static_cast<int>(length));
            } else if (std::memcmp(type, "BIN\0", 4) == 0) {
                if (binSize == 0 && length > 0) {
                    bin = body;
                    binSize = length;
                }
            }
            const uint64_t next = offset + 8 + ((length + 3) & ~uint64_t(3));
            if (next >= size) break;
            offset = static_cast<size_t>(next);
        }
        if (json.isEmpty()) {
            doc.error = QStringLiteral("The binary glTF file has no JSON chunk.");
            return false;
        }
    } else {
        if (size > static_cast<size_t>(kGltfMaxFileBytes)) {
            doc.error = QStringLiteral("The file is too large to import.");
            return false;
        }
        json = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    }

    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &parseError);
    if (!parsed.isObject()) {
        doc.error = QStringLiteral("The file is not a glTF file (") + parseError.errorString() + QStringLiteral(").");
        return false;
    }
    doc.root = parsed.object();

    const QJsonValue version = doc.root.value(QStringLiteral("asset")).toObject().value(QStringLiteral("version"));
    if (!version.isString() || !version.toString().startsWith(QLatin1Char('2'))) {
        const QString shown = version.isString() && !version.toString().isEmpty() ? version.toString() : QStringLiteral("unknown");
        doc.error = QStringLiteral("Only glTF 2.0 files can be imported (this file is version ") + shown +
                    QStringLiteral("). Export it again with Blender 2.8 or newer.");
        return false;
    }

    QStringList compressed;
    for (const QJsonValue& v : doc.root.value(QStringLiteral("extensionsRequired")).toArray()) {
        const QString name = v.toString();
        if (name.contains(QLatin1String("draco"), Qt::CaseInsensitive) ||
            name.contains(QLatin1String("meshopt"), Qt::CaseInsensitive) ||
            name.contains(QLatin1String("compression"), Qt::CaseInsensitive)) {
            compressed.append(name);
        } else if (name != QLatin1String("KHR_mesh_quantization") && !name.startsWith(QLatin1String("KHR_materials_")) &&
                   name != QLatin1String("KHR_texture_transform")) {
            AddGltfWarning(doc, QStringLiteral("Not supported, left out: ") + name);
        }
    }
    if (!compressed.isEmpty()) {
        doc.error = QStringLiteral("The meshes are compressed (") + compressed.join(QStringLiteral(", ")) +
                    QStringLiteral("), which is not supported. In Blender, export with Compression off.");
        return false;
    }
    for (const QJsonValue& v : doc.root.value(QStringLiteral("extensionsUsed")).toArray()) {
        if (v.toString() == QLatin1String("KHR_texture_basisu")) {
            AddGltfWarning(doc, QStringLiteral("Textures in KHR_texture_basisu can't be read, use PNG or JPEG textures."));
            break;
        }
    }

    const QJsonArray buffers = doc.root.value(QStringLiteral("buffers")).toArray();
    doc.buffers.clear();
    doc.bufferBytes = 0;
    for (int i = 0; i < buffers.size(); ++i) {
        const QJsonObject b = buffers.at(i).toObject();
        GltfBuffer bytes;
        if (b.contains(QStringLiteral("uri"))) {
            const QString uri = b.value(QStringLiteral("uri")).toString();
            if (uri.startsWith(QLatin1String("data:"))) {
                bytes = GltfBuffer::Own(DecodeDataUri(uri, nullptr));
            } else {
                const QString path = ResolveGltfUri(doc, uri);
                if (path.isEmpty()) {
                    doc.error = QStringLiteral("The binary file \"") + PercentDecodeUri(uri) +
                                QStringLiteral("\" isn't in the glTF file's folder, so it isn't read. Keep the .bin file "
                                               "in the same folder, or export as .glb.");
                    return false;
                }
                bool tooLarge = false;
                GltfFileBytes file;
                const bool read = ReadGltfRegularFile(path, file, &tooLarge);
                bytes = GltfBuffer::Own(std::move(file));
                if (!read) {
                    doc.error = tooLarge ? QStringLiteral("The binary file \"") + PercentDecodeUri(uri) +
                                               QStringLiteral("\" is too large to import.")
                                         : QStringLiteral("The binary file \"") + PercentDecodeUri(uri) +
                                               QStringLiteral("\" next to the glTF file can't be found. Keep the .bin "
                                                              "file in the same folder, or export as .glb.");
                    return false;
                }
            }
        } else if (glb && i == 0 && bin) {
            bytes = GltfBuffer::View(bin, binSize);
        }
        if (GltfInt(b.value(QStringLiteral("byteLength")), 0) > static_cast<int64_t>(bytes.size())) {
            doc.error = QStringLiteral("Buffer ") + Num(i) + QStringLiteral(" is shorter than the file says, it might be cut off.");
            return false;
        }
        doc.bufferBytes += bytes.size();
        doc.buffers.push_back(std::move(bytes));
    }
    return true;
}

bool ReadGltfBufferView(const GltfDocument& doc, int64_t view, int64_t extraOffset, int64_t count, int components,
                        int64_t componentType, bool normalized, std::vector<double>& values) {
    ViewRange range;
    if (!CheckViewRange(doc, view, extraOffset, count, components, componentType, range)) return false;
    values.clear();
    DecodeAppend(range, count, components, componentType, normalized, values);
    return true;
}

bool ReadGltfAccessor(GltfDocument& doc, int64_t index, std::vector<double>& values, int& components) {
    values.clear();
    components = 0;
    const QJsonArray accessors = doc.root.value(QStringLiteral("accessors")).toArray();
    if (!GltfInRange(index, static_cast<size_t>(accessors.size()))) {
        doc.error = QStringLiteral("Accessor ") + Num(index) + QStringLiteral(" doesn't exist.");
        return false;
    }
    const QJsonObject a = accessors.at(static_cast<int>(index)).toObject();
    const int64_t count = GltfInt(a.value(QStringLiteral("count")), 0);
    const int64_t componentType = GltfInt(a.value(QStringLiteral("componentType")), 0);
    const bool normalized = a.value(QStringLiteral("normalized")).toBool(false);
    const int comps = GltfComponentCount(a.value(QStringLiteral("type")).toString());
    if (comps == 0 || GltfComponentSize(componentType) == 0 || count < 0) {
        doc.error = QStringLiteral("Accessor ") + Num(index) + QStringLiteral(" has a type that can't be read.");
        return false;
    }
    components = comps;

    if (a.contains(QStringLiteral("bufferView"))) {
        ViewRange range;
        if (!CheckViewRange(doc, GltfInt(a.value(QStringLiteral("bufferView")), -1),
                            GltfInt(a.value(QStringLiteral("byteOffset")), 0), count, comps, componentType, range)) {
            doc.error = QStringLiteral("Accessor ") + Num(index) + QStringLiteral(" reads past the end of its buffer.");
            return false;
        }
        DecodeAppend(range, count, comps, componentType, normalized, values);
    } else {
        // Zeros (and sparse entries below) cost memory without data behind
        // them; a count beyond what the file could describe is refused here.
        if (static_cast<uint64_t>(count) > (doc.bufferBytes + kUnbackedValueMargin) / static_cast<uint64_t>(comps)) {
            doc.error = QStringLiteral("Accessor ") + Num(index) + QStringLiteral(" is larger than the data in the file.");
            return false;
        }
        values.assign(static_cast<size_t>(count) * static_cast<size_t>(comps), 0.0);
    }

    if (a.contains(QStringLiteral("sparse"))) {
        const QJsonObject sparse = a.value(QStringLiteral("sparse")).toObject();
        const int64_t sparseCount = std::max<int64_t>(0, GltfInt(sparse.value(QStringLiteral("count")), 0));
        const QJsonObject ind = sparse.value(QStringLiteral("indices")).toObject();
        const QJsonObject val = sparse.value(QStringLiteral("values")).toObject();
        std::vector<double> indices, sparseValues;
        bool ok = ReadGltfBufferView(doc, GltfInt(ind.value(QStringLiteral("bufferView")), -1),
                                     GltfInt(ind.value(QStringLiteral("byteOffset")), 0), sparseCount, 1,
                                     GltfInt(ind.value(QStringLiteral("componentType")), 5125), false, indices);
        if (ok) {
            ok = ReadGltfBufferView(doc, GltfInt(val.value(QStringLiteral("bufferView")), -1),
                                    GltfInt(val.value(QStringLiteral("byteOffset")), 0), sparseCount, comps,
                                    componentType, normalized, sparseValues);
        }
        if (!ok) {
            values.clear();
            doc.error = QStringLiteral("The sparse values of accessor ") + Num(index) + QStringLiteral(" can't be read.");
            return false;
        }
        for (size_t i = 0; i < indices.size(); ++i) {
            const double t = std::trunc(indices[i]);
            if (!(t >= 0.0 && t < static_cast<double>(count))) continue;
            const size_t at = static_cast<size_t>(t) * static_cast<size_t>(comps);
            std::copy_n(sparseValues.begin() + static_cast<std::ptrdiff_t>(i * comps), comps, values.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    return true;
}

bool ReadGltfAccessorByKey(GltfDocument& doc, const QJsonObject& obj, const QString& key, std::vector<double>& values,
                           int& components) {
    components = 0;
    values.clear();
    if (!obj.contains(key)) return true;
    return ReadGltfAccessor(doc, GltfInt(obj.value(key), -1), values, components);
}

}  // namespace Import
}  // namespace CppProject
