// glTF images become scene textures (embedded bytes or a found file path);
// glTF materials become scene materials with their texture slots.
#include "runtime/natives/import/gltf_document.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace CppProject {
namespace Import {

namespace {

float Clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// Only regular files count as found: the scene file writer later reads the
// file at a texture's path, and that must never be a FIFO or a device.
bool IsRegularFile(const QString& path) { return QFileInfo(path).isFile(); }

// The image file of a URI: the URI itself when it stays inside the glTF
// file's folder, else its bare file name in the usual texture folders.
QString FindImageFile(const GltfDocument& doc, const QString& uri, const QString& decoded) {
    const QString direct = ResolveGltfUri(doc, uri);
    if (!direct.isEmpty() && IsRegularFile(direct)) return direct;
    if (doc.baseDirectory.isEmpty()) return QString();
    const QString fileName = decoded.split(QRegularExpression(QStringLiteral("[/\\\\]"))).last();
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) return QString();
    static const char* const kFolders[] = {"", "textures/", "Textures/", "../textures/", "../Textures/"};
    for (const char* folder : kFolders) {
        const QString candidate =
            QDir::cleanPath(doc.baseDirectory + QLatin1Char('/') + QLatin1String(folder) + fileName);
        if (IsRegularFile(candidate)) return candidate;
    }
    return QString();
}

}  // namespace

int32_t GltfWrapMode(int64_t wrap) {
    if (wrap == 33071) return 1;
    if (wrap == 33648) return 2;
    return 0;
}

void ReadGltfImages(GltfDocument& doc) {
    const QJsonArray images = doc.root.value(QStringLiteral("images")).toArray();
    const QJsonArray views = doc.root.value(QStringLiteral("bufferViews")).toArray();
    for (int i = 0; i < images.size(); ++i) {
        const QJsonObject image = images.at(i).toObject();
        SceneTexture texture;
        QString mime = image.value(QStringLiteral("mimeType")).toString();
        QString name = image.value(QStringLiteral("name")).toString();
        if (image.contains(QStringLiteral("uri"))) {
            const QString uri = image.value(QStringLiteral("uri")).toString();
            if (uri.startsWith(QLatin1String("data:"))) {
                texture.data = DecodeDataUri(uri, &mime);
            } else {
                const QString decoded = PercentDecodeUri(uri);
                if (name.isEmpty()) name = QFileInfo(decoded).completeBaseName();
                const QString found = FindImageFile(doc, uri, decoded);
                if (!found.isEmpty()) {
                    QString path = found;
                    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
                    texture.path = Utf8(path);
                } else {
                    AddGltfWarning(doc, QStringLiteral("The texture \"") + decoded +
                                            QStringLiteral("\" can't be found next to the glTF file, its material uses its color."));
                }
            }
        } else if (image.contains(QStringLiteral("bufferView"))) {
            const int64_t view = GltfInt(image.value(QStringLiteral("bufferView")), -1);
            if (GltfInRange(view, static_cast<size_t>(views.size()))) {
                const QJsonObject v = views.at(static_cast<int>(view)).toObject();
                const int64_t buffer = GltfInt(v.value(QStringLiteral("buffer")), -1);
                const int64_t offset = GltfInt(v.value(QStringLiteral("byteOffset")), 0);
                const int64_t length = GltfInt(v.value(QStringLiteral("byteLength")), 0);
                if (GltfInRange(buffer, doc.buffers.size()) && offset >= 0 && length >= 0) {
                    const GltfBuffer& bytes = doc.buffers[static_cast<size_t>(buffer)];
                    if (static_cast<uint64_t>(offset) <= bytes.size() &&
                        static_cast<uint64_t>(length) <= bytes.size() - static_cast<uint64_t>(offset)) {
                        texture.data.assign(bytes.begin() + offset, bytes.begin() + offset + length);
                    }
                }
            }
        }
        if (name.isEmpty()) name = QStringLiteral("texture") + QString::number(i);
        texture.name = Utf8(name);
        texture.mime = Utf8(mime);
        doc.scene->textures.push_back(std::move(texture));
    }
}

int32_t ReadGltfTextureRef(GltfDocument& doc, const QJsonObject& info, const QString& materialName, SceneTextureInfo& ref) {
    if (info.isEmpty()) return -1;
    const QJsonArray textures = doc.root.value(QStringLiteral("textures")).toArray();
    const int64_t index = GltfInt(info.value(QStringLiteral("index")), -1);
    if (!GltfInRange(index, static_cast<size_t>(textures.size()))) return -1;
    const QJsonObject texture = textures.at(static_cast<int>(index)).toObject();

    ref.texCoord = static_cast<int32_t>(std::clamp<int64_t>(GltfInt(info.value(QStringLiteral("texCoord")), 0), INT32_MIN, INT32_MAX));
    const QJsonObject transform =
        info.value(QStringLiteral("extensions")).toObject().value(QStringLiteral("KHR_texture_transform")).toObject();
    if (!transform.isEmpty()) {
        GltfNumbers(transform.value(QStringLiteral("offset")), ref.offset.data(), 2, 0.0);
        GltfNumbers(transform.value(QStringLiteral("scale")), ref.scale.data(), 2, 1.0);
        ref.rotation = static_cast<float>(GltfNumber(transform.value(QStringLiteral("rotation")), 0.0));
        if (transform.contains(QStringLiteral("texCoord"))) {
            ref.texCoord = static_cast<int32_t>(
                std::clamp<int64_t>(GltfInt(transform.value(QStringLiteral("texCoord")), 0), INT32_MIN, INT32_MAX));
        }
    }

    const QJsonArray samplers = doc.root.value(QStringLiteral("samplers")).toArray();
    const int64_t sampler = GltfInt(texture.value(QStringLiteral("sampler")), -1);
    if (GltfInRange(sampler, static_cast<size_t>(samplers.size()))) {
        const QJsonObject s = samplers.at(static_cast<int>(sampler)).toObject();
        ref.wrapS = GltfWrapMode(GltfInt(s.value(QStringLiteral("wrapS")), 0));
        ref.wrapT = GltfWrapMode(GltfInt(s.value(QStringLiteral("wrapT")), 0));
    }

    int64_t source = GltfInt(texture.value(QStringLiteral("source")), -1);
    if (source < 0) {
        const QJsonObject extensions = texture.value(QStringLiteral("extensions")).toObject();
        if (extensions.contains(QStringLiteral("EXT_texture_webp"))) {
            source = GltfInt(extensions.value(QStringLiteral("EXT_texture_webp")).toObject().value(QStringLiteral("source")), -1);
        }
    }
    if (GltfInRange(source, doc.scene->textures.size())) return static_cast<int32_t>(source);
    AddGltfWarning(doc, QStringLiteral("Material \"") + materialName +
                            QStringLiteral("\" has a texture format that can't be read (KTX2), it uses its color."));
    return -1;
}

void ReadGltfMaterials(GltfDocument& doc) {
    const QJsonArray materials = doc.root.value(QStringLiteral("materials")).toArray();
    for (int i = 0; i < materials.size(); ++i) {
        const QJsonObject m = materials.at(i).toObject();
        SceneMaterial mat;
        QString name = m.value(QStringLiteral("name")).toString();
        if (name.isEmpty()) name = QStringLiteral("material") + QString::number(i);
        mat.name = Utf8(name);

        const QJsonObject pbr = m.value(QStringLiteral("pbrMetallicRoughness")).toObject();
        GltfNumbers(pbr.value(QStringLiteral("baseColorFactor")), mat.diffuse.data(), 4, 1.0);
        for (float& c : mat.diffuse) c = Clamp01(c);
        mat.texture = ReadGltfTextureRef(doc, pbr.value(QStringLiteral("baseColorTexture")).toObject(), name, mat.textureRef());
        mat.metallic = Clamp01(GltfNumber(pbr.value(QStringLiteral("metallicFactor")), 1.0));
        mat.roughness = Clamp01(GltfNumber(pbr.value(QStringLiteral("roughnessFactor")), 1.0));
        mat.metallicRoughnessTexture = ReadGltfTextureRef(
            doc, pbr.value(QStringLiteral("metallicRoughnessTexture")).toObject(), name, mat.metallicRoughnessTextureRef());

        const QJsonObject normal = m.value(QStringLiteral("normalTexture")).toObject();
        mat.normalTexture = ReadGltfTextureRef(doc, normal, name, mat.normalTextureRef());
        mat.normalScale = static_cast<float>(GltfNumber(normal.value(QStringLiteral("scale")), 1.0));

        GltfNumbers(m.value(QStringLiteral("emissiveFactor")), mat.emissive.data(), 3, 0.0);
        for (float& c : mat.emissive) c = std::max(c, 0.0f);
        mat.emissiveTexture =
            ReadGltfTextureRef(doc, m.value(QStringLiteral("emissiveTexture")).toObject(), name, mat.emissiveTextureRef());

        const QJsonObject occlusion = m.value(QStringLiteral("occlusionTexture")).toObject();
        mat.occlusionTexture = ReadGltfTextureRef(doc, occlusion, name, mat.occlusionTextureRef());
        mat.occlusionStrength = static_cast<float>(GltfNumber(occlusion.value(QStringLiteral("strength")), 1.0));

        const QString alphaMode = m.value(QStringLiteral("alphaMode")).toString(QStringLiteral("OPAQUE"));
        mat.alphaMode = alphaMode == QLatin1String("MASK") ? 1 : alphaMode == QLatin1String("BLEND") ? 2 : 0;
        mat.alphaCutoff = static_cast<float>(GltfNumber(m.value(QStringLiteral("alphaCutoff")), 0.5));
        mat.doubleSided = m.value(QStringLiteral("doubleSided")).toBool(false);

        const QJsonObject ext = m.value(QStringLiteral("extensions")).toObject();
        if (ext.contains(QStringLiteral("KHR_materials_emissive_strength"))) {
            const QJsonObject e = ext.value(QStringLiteral("KHR_materials_emissive_strength")).toObject();
            mat.emissiveStrength = static_cast<float>(std::max(0.0, GltfNumber(e.value(QStringLiteral("emissiveStrength")), 1.0)));
        }
        if (ext.contains(QStringLiteral("KHR_materials_unlit"))) mat.shading = 1;
        if (ext.contains(QStringLiteral("VRMC_materials_mtoon"))) {
            const QJsonObject toon = ext.value(QStringLiteral("VRMC_materials_mtoon")).toObject();
            mat.shading = 2;
            GltfNumbers(toon.value(QStringLiteral("shadeColorFactor")), mat.ambient.data(), 3, 0.0);
            const QString mode = toon.value(QStringLiteral("outlineWidthMode")).toString(QStringLiteral("none"));
            const double width = GltfNumber(toon.value(QStringLiteral("outlineWidthFactor")), 0.0);
            if (mode != QLatin1String("none") && width > 0.0) {
                mat.edge = true;
                mat.edgeSize = static_cast<float>(width);
                GltfNumbers(toon.value(QStringLiteral("outlineColorFactor")), mat.edgeColor.data(), 3, 0.0);
            }
        }
        if (ext.contains(QStringLiteral("KHR_materials_pbrSpecularGlossiness")) &&
            !m.contains(QStringLiteral("pbrMetallicRoughness"))) {
            const QJsonObject sg = ext.value(QStringLiteral("KHR_materials_pbrSpecularGlossiness")).toObject();
            GltfNumbers(sg.value(QStringLiteral("diffuseFactor")), mat.diffuse.data(), 4, 1.0);
            for (float& c : mat.diffuse) c = Clamp01(c);
            mat.texture = ReadGltfTextureRef(doc, sg.value(QStringLiteral("diffuseTexture")).toObject(), name, mat.textureRef());
            mat.metallic = 0.0f;
            const double gloss = std::clamp(GltfNumber(sg.value(QStringLiteral("glossinessFactor")), 1.0), 0.0, 1.0);
            mat.roughness = static_cast<float>(1.0 - gloss);
            AddGltfWarning(doc, QStringLiteral("Material \"") + name +
                                    QStringLiteral("\" uses specular/glossiness, its diffuse color is used with metal and roughness."));
        }
        doc.scene->materials.push_back(std::move(mat));
    }
}

}  // namespace Import
}  // namespace CppProject
