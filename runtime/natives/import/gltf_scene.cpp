// The glTF reader's driver: opens the document, then builds the node tree of
// the chosen scene with rest transforms, meshes, skins, cameras, lights and
// animations.
#include "runtime/natives/import/gltf.h"
#include "runtime/natives/import/gltf_document.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace CppProject {
namespace Import {

namespace {

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

QString ExtraText(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::String: return v.toString();
        case QJsonValue::Double: return QString::number(v.toDouble(), 'g', 17);
        case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        default: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
}

SceneTransform NodeTransform(const QJsonObject& node) {
    if (node.contains(QStringLiteral("matrix"))) {
        const QJsonArray a = node.value(QStringLiteral("matrix")).toArray();
        double m[16];
        for (int k = 0; k < 16; ++k) {
            if (k < a.size()) m[k] = GltfNumber(a.at(k), 0.0);
            else m[k] = (k % 5 == 0) ? 1.0 : 0.0;
        }
        return DecomposeMatrix(m);
    }
    SceneTransform t;
    GltfNumbers(node.value(QStringLiteral("translation")), t.t.data(), 3, 0.0);
    const QJsonArray r = node.value(QStringLiteral("rotation")).toArray();
    for (int k = 0; k < 4 && k < r.size(); ++k) t.r[k] = static_cast<float>(GltfNumber(r.at(k), k == 3 ? 1.0 : 0.0));
    GltfNumbers(node.value(QStringLiteral("scale")), t.s.data(), 3, 1.0);
    return t;
}

SceneCamera MakeCamera(const QJsonObject& cam, const QString& nodeName, int32_t node) {
    SceneCamera c;
    const QJsonValue name = cam.value(QStringLiteral("name"));
    c.name = Utf8(name.isString() ? name.toString() : nodeName);
    c.node = node;
    if (cam.value(QStringLiteral("type")).toString() == QLatin1String("perspective")) {
        const QJsonObject p = cam.value(QStringLiteral("perspective")).toObject();
        c.yfov = static_cast<float>(GltfNumber(p.value(QStringLiteral("yfov")), 0.8));
        c.znear = static_cast<float>(GltfNumber(p.value(QStringLiteral("znear")), 0.1));
        c.zfar = static_cast<float>(GltfNumber(p.value(QStringLiteral("zfar")), 1000.0));
        c.aspectRatio = static_cast<float>(GltfNumber(p.value(QStringLiteral("aspectRatio")), 0.0));
    } else {
        const QJsonObject o = cam.value(QStringLiteral("orthographic")).toObject();
        const double ymag = GltfNumber(o.value(QStringLiteral("ymag")), 1.0);
        const double xmag = GltfNumber(o.value(QStringLiteral("xmag")), 0.0);
        c.orthographic = true;
        c.orthoHeight = static_cast<float>(2.0 * ymag);
        c.aspectRatio = xmag > 0.0 && ymag > 0.0 ? static_cast<float>(xmag / ymag) : 0.0f;
        c.znear = static_cast<float>(GltfNumber(o.value(QStringLiteral("znear")), 0.1));
        c.zfar = static_cast<float>(GltfNumber(o.value(QStringLiteral("zfar")), 1000.0));
    }
    return c;
}

SceneLight MakeLight(const QJsonObject& l, const QString& nodeName, int32_t node) {
    SceneLight light;
    const QJsonValue name = l.value(QStringLiteral("name"));
    light.name = Utf8(name.isString() ? name.toString() : nodeName);
    light.node = node;
    const QString type = l.value(QStringLiteral("type")).toString(QStringLiteral("point"));
    light.type = type == QLatin1String("spot") ? 1 : type == QLatin1String("directional") ? 2 : 0;
    GltfNumbers(l.value(QStringLiteral("color")), light.color.data(), 3, 1.0);
    light.intensity = static_cast<float>(GltfNumber(l.value(QStringLiteral("intensity")), 1.0));
    light.range = static_cast<float>(GltfNumber(l.value(QStringLiteral("range")), 0.0));
    const QJsonObject spot = l.value(QStringLiteral("spot")).toObject();
    light.innerConeAngle = static_cast<float>(GltfNumber(spot.value(QStringLiteral("innerConeAngle")), 0.0));
    light.outerConeAngle = static_cast<float>(GltfNumber(spot.value(QStringLiteral("outerConeAngle")), 0.7853981634));
    light.lightFlag = true;
    return light;
}

// Everything after the document was opened; false with doc.error set.
bool BuildScene(GltfDocument& doc) {
    Scene& scene = *doc.scene;
    const QJsonObject& root = doc.root;
    ReadGltfImages(doc);
    ReadGltfMaterials(doc);
    scene.generator = Utf8(root.value(QStringLiteral("asset")).toObject().value(QStringLiteral("generator")).toString());
    scene.unitScale = 1.0f;
    scene.sceneMarker = 1;

    const QJsonArray nodes = root.value(QStringLiteral("nodes")).toArray();
    const size_t nodeCount = static_cast<size_t>(nodes.size());
    std::vector<int64_t> parent(nodeCount, -1);
    for (size_t i = 0; i < nodeCount; ++i) {
        for (const QJsonValue& cv : nodes.at(static_cast<int>(i)).toObject().value(QStringLiteral("children")).toArray()) {
            const int64_t c = GltfInt(cv, -1);
            if (GltfInRange(c, nodeCount) && c != static_cast<int64_t>(i) && parent[static_cast<size_t>(c)] < 0)
                parent[static_cast<size_t>(c)] = static_cast<int64_t>(i);
        }
    }

    std::vector<int64_t> roots;
    const QJsonArray scenes = root.value(QStringLiteral("scenes")).toArray();
    if (scenes.isEmpty()) {
        for (size_t i = 0; i < nodeCount; ++i)
            if (parent[i] < 0) roots.push_back(static_cast<int64_t>(i));
    } else {
        int64_t chosen = GltfInt(root.value(QStringLiteral("scene")), 0);
        if (!GltfInRange(chosen, static_cast<size_t>(scenes.size()))) chosen = 0;
        for (const QJsonValue& v : scenes.at(static_cast<int>(chosen)).toObject().value(QStringLiteral("nodes")).toArray()) {
            const int64_t n = GltfInt(v, -1);
            if (GltfInRange(n, nodeCount)) roots.push_back(n);
        }
        if (scenes.size() > 1) {
            AddGltfWarning(doc, QStringLiteral("The file has ") + QString::number(scenes.size()) +
                                    QStringLiteral(" scenes, only scene ") + QString::number(static_cast<qlonglong>(chosen)) +
                                    QStringLiteral(" is imported."));
        }
    }

    // Depth-first, pre-order: a parent always precedes its children.
    std::vector<int32_t> sceneIndex(nodeCount, -1);
    std::vector<size_t> order;  // glTF node of every scene node
    std::vector<std::pair<size_t, int32_t>> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(static_cast<size_t>(*it), -1);
    while (!stack.empty()) {
        const auto [n, p] = stack.back();
        stack.pop_back();
        if (sceneIndex[n] >= 0) continue;
        const int32_t index = static_cast<int32_t>(scene.nodes.size());
        sceneIndex[n] = index;
        order.push_back(n);
        const QJsonObject node = nodes.at(static_cast<int>(n)).toObject();
        SceneNode sn;
        sn.name = Utf8(node.value(QStringLiteral("name")).toString());
        sn.parent = p;
        sn.local = NodeTransform(node);
        const QJsonObject visibility =
            node.value(QStringLiteral("extensions")).toObject().value(QStringLiteral("KHR_node_visibility")).toObject();
        if (!visibility.isEmpty()) sn.visible = visibility.value(QStringLiteral("visible")).toBool(true);
        const QJsonValue extras = node.value(QStringLiteral("extras"));
        if (extras.isObject()) {
            const QJsonObject e = extras.toObject();
            for (auto it = e.begin(); it != e.end(); ++it) sn.extras.emplace_back(Utf8(it.key()), Utf8(ExtraText(it.value())));
            std::sort(sn.extras.begin(), sn.extras.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
        }
        scene.nodes.push_back(std::move(sn));
        const QJsonArray children = node.value(QStringLiteral("children")).toArray();
        for (int k = children.size() - 1; k >= 0; --k) {
            const int64_t c = GltfInt(children.at(k), -1);
            if (GltfInRange(c, nodeCount) && parent[static_cast<size_t>(c)] == static_cast<int64_t>(n))
                stack.emplace_back(static_cast<size_t>(c), index);
        }
    }
    if (scene.nodes.empty()) {
        doc.error = QStringLiteral("The file has no objects to import.");
        return false;
    }

    const QJsonArray meshes = root.value(QStringLiteral("meshes")).toArray();
    std::vector<int32_t> meshTable(static_cast<size_t>(meshes.size()), -1);
    for (size_t s = 0; s < order.size(); ++s) {
        const QJsonObject node = nodes.at(static_cast<int>(order[s])).toObject();
        if (!node.value(QStringLiteral("mesh")).isDouble()) continue;
        const int64_t m = GltfInt(node.value(QStringLiteral("mesh")), -1);
        if (m < 0) continue;
        if (!GltfInRange(m, meshTable.size())) {
            doc.error = QStringLiteral("Node \"") + node.value(QStringLiteral("name")).toString() +
                        QStringLiteral("\" points to a mesh that doesn't exist.");
            return false;
        }
        if (meshTable[static_cast<size_t>(m)] < 0) {
            std::vector<double> weights;
            for (const QJsonValue& w : node.value(QStringLiteral("weights")).toArray()) weights.push_back(GltfNumber(w, 0.0));
            SceneMesh mesh;
            if (!ReadGltfMesh(doc, m, weights, mesh)) {
                if (doc.error.isEmpty()) doc.error = QStringLiteral("A mesh can't be read.");
                return false;
            }
            meshTable[static_cast<size_t>(m)] = static_cast<int32_t>(scene.meshes.size());
            scene.meshes.push_back(std::move(mesh));
        }
        scene.nodes[s].mesh = meshTable[static_cast<size_t>(m)];
    }

    const QJsonArray skins = root.value(QStringLiteral("skins")).toArray();
    for (int j = 0; j < skins.size(); ++j) {
        const QJsonObject skin = skins.at(j).toObject();
        SceneSkin sk;
        sk.name = Utf8(skin.value(QStringLiteral("name")).toString());
        for (const QJsonValue& jv : skin.value(QStringLiteral("joints")).toArray()) {
            const int64_t n = GltfInt(jv, -1);
            if (GltfInRange(n, nodeCount) && sceneIndex[static_cast<size_t>(n)] >= 0) {
                sk.joints.push_back(sceneIndex[static_cast<size_t>(n)]);
            } else {
                sk.joints.push_back(-1);
                AddGltfWarning(doc, QStringLiteral("A bone of skin ") + QString::number(j) +
                                        QStringLiteral(" isn't in the scene, the vertices on it don't move with a bone."));
            }
        }
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        sk.inverseBind.reserve(sk.joints.size() * 16);
        for (size_t k = 0; k < sk.joints.size(); ++k) sk.inverseBind.insert(sk.inverseBind.end(), kIdentity, kIdentity + 16);
        if (skin.contains(QStringLiteral("inverseBindMatrices"))) {
            std::vector<double> values;
            int comps = 0;
            if (ReadGltfAccessorByKey(doc, skin, QStringLiteral("inverseBindMatrices"), values, comps) && comps == 16) {
                const size_t n = std::min(values.size(), sk.inverseBind.size());
                for (size_t k = 0; k < n; ++k) sk.inverseBind[k] = static_cast<float>(values[k]);
            } else {
                doc.error.clear();
                AddGltfWarning(doc, QStringLiteral("The bind pose of skin ") + QString::number(j) +
                                        QStringLiteral(" can't be read, the bones' rest pose is used."));
            }
        }
        const int64_t skeleton = GltfInt(skin.value(QStringLiteral("skeleton")), -1);
        sk.root = GltfInRange(skeleton, nodeCount) ? sceneIndex[static_cast<size_t>(skeleton)] : -1;
        for (int32_t joint : sk.joints)
            if (joint >= 0) scene.nodes[static_cast<size_t>(joint)].isBone = true;
        scene.skins.push_back(std::move(sk));
    }

    for (size_t s = 0; s < order.size(); ++s) {
        const QJsonObject node = nodes.at(static_cast<int>(order[s])).toObject();
        const int64_t skin = GltfInt(node.value(QStringLiteral("skin")), -1);
        SceneNode& sn = scene.nodes[s];
        if (!GltfInRange(skin, scene.skins.size()) || sn.mesh < 0) continue;
        sn.skin = static_cast<int32_t>(skin);
        const SceneMesh& mesh = scene.meshes[static_cast<size_t>(sn.mesh)];
        if (mesh.influences == 0) {
            AddGltfWarning(doc, QStringLiteral("Mesh \"") + QString::fromStdString(mesh.name) +
                                    QStringLiteral("\" has a skin but no bone weights, it follows its object."));
        }
    }

    const QJsonArray cameras = root.value(QStringLiteral("cameras")).toArray();
    const QJsonArray lights = root.value(QStringLiteral("extensions"))
                                  .toObject()
                                  .value(QStringLiteral("KHR_lights_punctual"))
                                  .toObject()
                                  .value(QStringLiteral("lights"))
                                  .toArray();
    for (size_t s = 0; s < order.size(); ++s) {
        const QJsonObject node = nodes.at(static_cast<int>(order[s])).toObject();
        const int64_t c = GltfInt(node.value(QStringLiteral("camera")), -1);
        if (GltfInRange(c, static_cast<size_t>(cameras.size()))) {
            scene.cameras.push_back(MakeCamera(cameras.at(static_cast<int>(c)).toObject(),
                                               node.value(QStringLiteral("name")).toString(), static_cast<int32_t>(s)));
        }
    }
    if (!lights.isEmpty()) {
        for (size_t s = 0; s < order.size(); ++s) {
            const QJsonObject node = nodes.at(static_cast<int>(order[s])).toObject();
            const int64_t l = GltfInt(node.value(QStringLiteral("extensions"))
                                          .toObject()
                                          .value(QStringLiteral("KHR_lights_punctual"))
                                          .toObject()
                                          .value(QStringLiteral("light")),
                                      -1);
            if (GltfInRange(l, static_cast<size_t>(lights.size()))) {
                scene.lights.push_back(MakeLight(lights.at(static_cast<int>(l)).toObject(),
                                                 node.value(QStringLiteral("name")).toString(), static_cast<int32_t>(s)));
            }
        }
    }

    ReadGltfAnimations(doc, sceneIndex);

    if (scene.meshes.empty()) {
        doc.error = QStringLiteral("The file has no meshes to import.");
        return false;
    }
    return true;
}

// Runs open + build, turning an allocation that can't be met into a sentence.
template <typename Open>
bool Load(const std::string& name, Scene& scene, std::string& error, Open open) {
    scene = Scene();
    scene.sourcePath = name;
    scene.format = "gltf";
    GltfDocument doc;
    doc.scene = &scene;
    try {
        if (!open(doc) || !BuildScene(doc)) {
            error = Utf8(doc.error);
            return false;
        }
    } catch (const std::bad_alloc&) {
        error = "There isn't enough memory to import this file.";
        return false;
    }
    return true;
}

}  // namespace

bool LoadGltf(const std::string& path, Scene& scene, std::string& error) {
    return Load(path, scene, error, [&path](GltfDocument& doc) { return OpenGltfFile(QString::fromStdString(path), doc); });
}

bool LoadGltfBytes(const uint8_t* data, size_t size, const std::string& name, const std::string& baseDirectory,
                   Scene& scene, std::string& error) {
    return Load(name, scene, error, [&](GltfDocument& doc) {
        doc.baseDirectory = baseDirectory.empty() ? QString() : QFileInfo(QString::fromStdString(baseDirectory)).absoluteFilePath();
        return OpenGltfBytes(data, size, doc);
    });
}

SceneTransform DecomposeMatrix(const double m[16]) {
    SceneTransform out;
    out.t = {static_cast<float>(m[12]), static_cast<float>(m[13]), static_cast<float>(m[14])};
    // Columns of the upper 3x3 part; R(i, j) = col[j][i].
    double col[3][3] = {{m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}};
    double scale[3];
    for (int j = 0; j < 3; ++j) scale[j] = std::sqrt(col[j][0] * col[j][0] + col[j][1] * col[j][1] + col[j][2] * col[j][2]);
    const double det = col[0][0] * (col[1][1] * col[2][2] - col[2][1] * col[1][2]) -
                       col[1][0] * (col[0][1] * col[2][2] - col[2][1] * col[0][2]) +
                       col[2][0] * (col[0][1] * col[1][2] - col[1][1] * col[0][2]);
    if (det < 0.0) scale[0] = -scale[0];
    for (int j = 0; j < 3; ++j) {
        if (std::fabs(scale[j]) > 1e-12) {
            for (int i = 0; i < 3; ++i) col[j][i] /= scale[j];
        } else {
            for (int i = 0; i < 3; ++i) col[j][i] = i == j ? 1.0 : 0.0;
        }
    }
    auto R = [&col](int i, int j) { return col[j][i]; };
    double x, y, z, w;
    const double t = R(0, 0) + R(1, 1) + R(2, 2);
    if (t > 0.0) {
        const double s = 2.0 * std::sqrt(t + 1.0);
        w = s / 4.0;
        x = (R(2, 1) - R(1, 2)) / s;
        y = (R(0, 2) - R(2, 0)) / s;
        z = (R(1, 0) - R(0, 1)) / s;
    } else if (R(0, 0) > R(1, 1) && R(0, 0) > R(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + R(0, 0) - R(1, 1) - R(2, 2));
        x = s / 4.0;
        w = (R(2, 1) - R(1, 2)) / s;
        y = (R(0, 1) + R(1, 0)) / s;
        z = (R(0, 2) + R(2, 0)) / s;
    } else if (R(1, 1) > R(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + R(1, 1) - R(0, 0) - R(2, 2));
        y = s / 4.0;
        w = (R(0, 2) - R(2, 0)) / s;
        x = (R(0, 1) + R(1, 0)) / s;
        z = (R(1, 2) + R(2, 1)) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + R(2, 2) - R(0, 0) - R(1, 1));
        z = s / 4.0;
        w = (R(1, 0) - R(0, 1)) / s;
        x = (R(0, 2) + R(2, 0)) / s;
        y = (R(1, 2) + R(2, 1)) / s;
    }
    const double len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len > 1e-12) out.r = {static_cast<float>(x / len), static_cast<float>(y / len), static_cast<float>(z / len),
                              static_cast<float>(w / len)};
    else out.r = {0.0f, 0.0f, 0.0f, 1.0f};
    out.s = {static_cast<float>(scale[0]), static_cast<float>(scale[1]), static_cast<float>(scale[2])};
    return out;
}

}  // namespace Import
}  // namespace CppProject
