// A small glTF 2.0 / GLB writer for test fixtures, benchmark inputs and fuzz
// seeds: binary data goes into one buffer, JSON is assembled by the caller.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace CppProject {
namespace GltfWriter {

struct Builder {
    QJsonObject root;
    std::vector<uint8_t> bin;

    Builder() { root[QStringLiteral("asset")] = QJsonObject{{QStringLiteral("version"), QStringLiteral("2.0")}}; }

    // Appends obj to the top-level array key; returns its index.
    int Append(const QString& key, const QJsonObject& obj) {
        QJsonArray a = root.value(key).toArray();
        a.append(obj);
        root[key] = a;
        return a.size() - 1;
    }

    // Raw bytes into the buffer (4-byte aligned) as a new buffer view.
    int AddView(const void* data, size_t bytes, int byteStride = 0) {
        while (bin.size() % 4) bin.push_back(0);
        const size_t offset = bin.size();
        bin.resize(offset + bytes);
        if (bytes) std::memcpy(bin.data() + offset, data, bytes);
        QJsonObject view{{QStringLiteral("buffer"), 0},
                         {QStringLiteral("byteOffset"), static_cast<double>(offset)},
                         {QStringLiteral("byteLength"), static_cast<double>(bytes)}};
        if (byteStride) view[QStringLiteral("byteStride")] = byteStride;
        return Append(QStringLiteral("bufferViews"), view);
    }

    int AddAccessor(int view, int componentType, int64_t count, const QString& type, bool normalized = false,
                    int64_t byteOffset = 0) {
        QJsonObject a{{QStringLiteral("componentType"), componentType},
                      {QStringLiteral("count"), static_cast<double>(count)},
                      {QStringLiteral("type"), type}};
        if (view >= 0) a[QStringLiteral("bufferView")] = view;
        if (byteOffset) a[QStringLiteral("byteOffset")] = static_cast<double>(byteOffset);
        if (normalized) a[QStringLiteral("normalized")] = true;
        return Append(QStringLiteral("accessors"), a);
    }

    // Tightly packed values as one accessor; count = values / components.
    template <typename T>
    int AddData(const std::vector<T>& values, int componentType, const QString& type, int components,
                bool normalized = false) {
        const int view = AddView(values.data(), values.size() * sizeof(T));
        return AddAccessor(view, componentType, static_cast<int64_t>(values.size() / components), type, normalized);
    }
    int AddFloats(const std::vector<float>& v, const QString& type, int components) {
        return AddData(v, 5126, type, components);
    }

    // A mesh of one triangle-list primitive; returns the mesh index.
    int AddMesh(const QJsonObject& attributes, int indices = -1, int mode = 4, const QString& name = QString()) {
        QJsonObject prim{{QStringLiteral("attributes"), attributes}};
        if (indices >= 0) prim[QStringLiteral("indices")] = indices;
        if (mode != 4) prim[QStringLiteral("mode")] = mode;
        QJsonObject mesh{{QStringLiteral("primitives"), QJsonArray{prim}}};
        if (!name.isEmpty()) mesh[QStringLiteral("name")] = name;
        return Append(QStringLiteral("meshes"), mesh);
    }
    int AddNode(const QJsonObject& node) { return Append(QStringLiteral("nodes"), node); }

    // The document with buffer 0 pointing at uri (GLB: no uri).
    QJsonObject Json(const QString& uri) const {
        QJsonObject r = root;
        if (!bin.empty() || r.contains(QStringLiteral("bufferViews"))) {
            QJsonObject buffer{{QStringLiteral("byteLength"), static_cast<double>(bin.size())}};
            if (!uri.isEmpty()) buffer[QStringLiteral("uri")] = uri;
            r[QStringLiteral("buffers")] = QJsonArray{buffer};
        }
        return r;
    }

    // A ".gltf" text with the buffer embedded as a base64 data URI.
    QByteArray Embedded() const {
        const QByteArray data(reinterpret_cast<const char*>(bin.data()), static_cast<int>(bin.size()));
        return QJsonDocument(Json(QStringLiteral("data:application/octet-stream;base64,") + QString::fromLatin1(data.toBase64())))
            .toJson(QJsonDocument::Compact);
    }

    // A ".gltf" text whose buffer is the file uri (write bin there yourself).
    QByteArray External(const QString& uri) const { return QJsonDocument(Json(uri)).toJson(QJsonDocument::Compact); }

    std::vector<uint8_t> Glb(uint32_t version = 2) const { return MakeGlb(QJsonDocument(Json(QString())).toJson(QJsonDocument::Compact), bin, version); }

    // GLB container: header, JSON chunk padded with spaces, BIN chunk padded with zeros.
    static std::vector<uint8_t> MakeGlb(QByteArray json, const std::vector<uint8_t>& binary, uint32_t version = 2) {
        while (json.size() % 4) json.append(' ');
        std::vector<uint8_t> padded = binary;
        while (padded.size() % 4) padded.push_back(0);
        std::vector<uint8_t> out;
        auto u32 = [&out](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        const uint32_t total = 12 + 8 + static_cast<uint32_t>(json.size()) + (padded.empty() ? 0 : 8 + static_cast<uint32_t>(padded.size()));
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(version);
        u32(total);
        u32(static_cast<uint32_t>(json.size()));
        out.insert(out.end(), {'J', 'S', 'O', 'N'});
        out.insert(out.end(), json.begin(), json.end());
        if (!padded.empty()) {
            u32(static_cast<uint32_t>(padded.size()));
            out.insert(out.end(), {'B', 'I', 'N', 0});
            out.insert(out.end(), padded.begin(), padded.end());
        }
        return out;
    }
};

}  // namespace GltfWriter
}  // namespace CppProject
