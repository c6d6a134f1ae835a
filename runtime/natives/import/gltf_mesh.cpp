// One glTF mesh into one SceneMesh: every triangle primitive merged into a
// shared vertex stream, skin influences normalised, missing normals computed
// and morph targets stored sparsely.
#include "runtime/natives/import/gltf_document.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CppProject {
namespace Import {

namespace {

struct TargetDeltas {
    std::vector<double> positions, normals, uvs;
};

// One primitive as read, before the merge.
struct Primitive {
    size_t vertexCount = 0;
    std::vector<double> positions, normals, tangents, uv0, uv1, colors;
    int colorComponents = 0;
    std::vector<double> joints0, weights0, joints1, weights1;
    bool hasSet0 = false, hasSet1 = false;
    std::vector<uint32_t> triangles;
    int32_t material = -1;
    std::vector<TargetDeltas> targets;
};

const QString kPosition = QStringLiteral("POSITION");

// An attribute whose element count differs from the primitive's vertex count
// would make the merge read past its list or misplace values; it is dropped.
void WarnMismatch(GltfDocument& doc, const QString& attribute, const QString& meshName) {
    AddGltfWarning(doc, QStringLiteral("The ") + attribute + QStringLiteral(" values of mesh \"") + meshName +
                            QStringLiteral("\" don't match its vertices, they are left out."));
}

// Reads an attribute whose failure only drops it: false (list empty, no
// error text left behind) when absent or unreadable.
bool ReadOptional(GltfDocument& doc, const QJsonObject& attributes, const QString& key, std::vector<double>& values,
                  int& components) {
    if (!attributes.contains(key)) {
        values.clear();
        components = 0;
        return false;
    }
    if (!ReadGltfAccessorByKey(doc, attributes, key, values, components)) {
        doc.error.clear();
        values.clear();
        components = 0;
        return false;
    }
    return true;
}

// Keeps an optional attribute of `want` components per vertex only when it
// holds exactly one element per vertex.
void KeepIfShaped(GltfDocument& doc, std::vector<double>& values, int components, int want, size_t vertexCount,
                  const QString& attribute, const QString& meshName) {
    if (components != want) {
        values.clear();
        return;
    }
    if (values.size() != vertexCount * static_cast<size_t>(want)) {
        WarnMismatch(doc, attribute, meshName);
        values.clear();
    }
}

// Joints and weights of one set: failed reads fail the step; both are kept
// only when both are VEC4 with one element per vertex.
bool ReadSkinSet(GltfDocument& doc, const QJsonObject& attributes, const QString& jointsKey, const QString& weightsKey,
                 size_t vertexCount, const QString& meshName, std::vector<double>& joints, std::vector<double>& weights,
                 bool& has) {
    int jc = 0, wc = 0;
    has = false;
    if (!ReadGltfAccessorByKey(doc, attributes, jointsKey, joints, jc)) return false;
    if (!ReadGltfAccessorByKey(doc, attributes, weightsKey, weights, wc)) return false;
    const bool present = attributes.contains(jointsKey) && attributes.contains(weightsKey);
    if (present && jc == 4 && wc == 4) {
        if (joints.size() == vertexCount * 4 && weights.size() == vertexCount * 4) {
            has = true;
            return true;
        }
        WarnMismatch(doc, jointsKey + QLatin1Char('/') + weightsKey, meshName);
    }
    joints.clear();
    weights.clear();
    return true;
}

// Reads one primitive into p; false fails the mesh. skip is set for
// primitives that are left out of the merge.
bool ReadPrimitive(GltfDocument& doc, const QJsonObject& prim, const QString& meshName, Primitive& p, bool& skip) {
    skip = true;
    const QJsonObject attributes = prim.value(QStringLiteral("attributes")).toObject();
    const int64_t mode = GltfInt(prim.value(QStringLiteral("mode")), 4);
    if (mode != 4 && mode != 5 && mode != 6) {
        AddGltfWarning(doc, QStringLiteral("Points and lines are left out (mesh \"") + meshName + QStringLiteral("\")."));
        return true;
    }
    if (!attributes.contains(kPosition)) return true;

    // A compressed primitive that a file lists as used but not required keeps
    // its accessors, but they may have no data of their own (read as zeros,
    // the whole part would collapse to one point).
    const QJsonObject extensions = prim.value(QStringLiteral("extensions")).toObject();
    for (auto it = extensions.begin(); it != extensions.end(); ++it) {
        if (!it.key().contains(QLatin1String("draco"), Qt::CaseInsensitive) &&
            !it.key().contains(QLatin1String("compression"), Qt::CaseInsensitive))
            continue;
        const QJsonObject accessor = doc.root.value(QStringLiteral("accessors"))
                                         .toArray()
                                         .at(static_cast<int>(GltfInt(attributes.value(kPosition), -1)))
                                         .toObject();
        if (!accessor.contains(QStringLiteral("bufferView")) && !accessor.contains(QStringLiteral("sparse"))) {
            AddGltfWarning(doc, QStringLiteral("Mesh \"") + meshName + QStringLiteral("\" has a part compressed with ") +
                                    it.key() + QStringLiteral(" and no uncompressed data; the part is left out."));
            return true;
        }
    }

    int comps = 0;
    if (!ReadGltfAccessorByKey(doc, attributes, kPosition, p.positions, comps) || comps != 3) {
        if (doc.error.isEmpty()) doc.error = QStringLiteral("Mesh \"") + meshName + QStringLiteral("\" has positions that aren't 3D.");
        return false;
    }
    const size_t V = p.positions.size() / 3;
    p.vertexCount = V;

    // The index list, every value outside the vertices taken as vertex 0.
    std::vector<uint32_t> list;
    if (prim.contains(QStringLiteral("indices"))) {
        std::vector<double> raw;
        if (!ReadGltfAccessorByKey(doc, prim, QStringLiteral("indices"), raw, comps)) return false;
        list.resize(raw.size());
        const double limit = static_cast<double>(V);
        for (size_t i = 0; i < raw.size(); ++i) {
            const double d = raw[i];
            list[i] = (d >= 0.0 && d < limit) ? static_cast<uint32_t>(d) : 0u;
        }
    } else {
        if (V > std::numeric_limits<uint32_t>::max()) {
            doc.error = QStringLiteral("Mesh \"") + meshName + QStringLiteral("\" is too large to import.");
            return false;
        }
        list.resize(V);
        for (size_t i = 0; i < V; ++i) list[i] = static_cast<uint32_t>(i);
    }
    const size_t N = list.size();
    std::vector<uint32_t>& tri = p.triangles;
    if (mode == 4) {
        tri.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(N - N % 3));
    } else if (mode == 5) {
        tri.reserve(N > 2 ? (N - 2) * 3 : 0);
        for (size_t i = 0; i + 2 < N; ++i) {
            const bool even = (i % 2) == 0;
            tri.push_back(list[i]);
            tri.push_back(list[even ? i + 1 : i + 2]);
            tri.push_back(list[even ? i + 2 : i + 1]);
        }
    } else {
        tri.reserve(N > 2 ? (N - 2) * 3 : 0);
        for (size_t i = 1; i + 1 < N; ++i) {
            tri.push_back(list[0]);
            tri.push_back(list[i]);
            tri.push_back(list[i + 1]);
        }
    }

    // Without vertices, "index 0" would name nothing: no triangles at all.
    if (V == 0) tri.clear();

    if (attributes.contains(QStringLiteral("NORMAL"))) {
        if (!ReadGltfAccessorByKey(doc, attributes, QStringLiteral("NORMAL"), p.normals, comps) || comps != 3) return false;
        // A normal list of the wrong length is recomputed at the merge.
    }
    if (ReadOptional(doc, attributes, QStringLiteral("TANGENT"), p.tangents, comps))
        KeepIfShaped(doc, p.tangents, comps, 4, V, QStringLiteral("TANGENT"), meshName);
    if (attributes.contains(QStringLiteral("TEXCOORD_0"))) {
        if (!ReadGltfAccessorByKey(doc, attributes, QStringLiteral("TEXCOORD_0"), p.uv0, comps) || comps != 2) return false;
        KeepIfShaped(doc, p.uv0, comps, 2, V, QStringLiteral("TEXCOORD_0"), meshName);
    }
    if (ReadOptional(doc, attributes, QStringLiteral("TEXCOORD_1"), p.uv1, comps))
        KeepIfShaped(doc, p.uv1, comps, 2, V, QStringLiteral("TEXCOORD_1"), meshName);
    if (attributes.contains(QStringLiteral("TEXCOORD_2")))
        AddGltfWarning(doc, QStringLiteral("Only the first two UV maps of a mesh are used."));
    if (ReadOptional(doc, attributes, QStringLiteral("COLOR_0"), p.colors, comps)) {
        if (comps == 3 || comps == 4) {
            KeepIfShaped(doc, p.colors, comps, comps, V, QStringLiteral("COLOR_0"), meshName);
            p.colorComponents = p.colors.empty() ? 0 : comps;
        } else {
            p.colors.clear();
        }
    }

    if (!ReadSkinSet(doc, attributes, QStringLiteral("JOINTS_0"), QStringLiteral("WEIGHTS_0"), V, meshName, p.joints0,
                     p.weights0, p.hasSet0))
        return false;
    if (!ReadSkinSet(doc, attributes, QStringLiteral("JOINTS_1"), QStringLiteral("WEIGHTS_1"), V, meshName, p.joints1,
                     p.weights1, p.hasSet1))
        return false;
    if (!p.hasSet0) {
        p.hasSet1 = false;
        p.joints1.clear();
        p.weights1.clear();
    }
    if (attributes.contains(QStringLiteral("JOINTS_2"))) {
        AddGltfWarning(doc, QStringLiteral("Vertices of mesh \"") + meshName +
                                QStringLiteral("\" hang from more than 8 bones, the first 8 are used."));
    }

    const int64_t material = GltfInt(prim.value(QStringLiteral("material")), -1);
    p.material = GltfInRange(material, doc.scene->materials.size()) ? static_cast<int32_t>(material) : -1;

    for (const QJsonValue& tv : prim.value(QStringLiteral("targets")).toArray()) {
        const QJsonObject t = tv.toObject();
        TargetDeltas d;
        if (ReadOptional(doc, t, kPosition, d.positions, comps))
            KeepIfShaped(doc, d.positions, comps, 3, V, QStringLiteral("morph POSITION"), meshName);
        if (ReadOptional(doc, t, QStringLiteral("NORMAL"), d.normals, comps))
            KeepIfShaped(doc, d.normals, comps, 3, V, QStringLiteral("morph NORMAL"), meshName);
        if (ReadOptional(doc, t, QStringLiteral("TEXCOORD_0"), d.uvs, comps))
            KeepIfShaped(doc, d.uvs, comps, 2, V, QStringLiteral("morph TEXCOORD_0"), meshName);
        p.targets.push_back(std::move(d));
    }
    skip = false;
    return true;
}

// Area-weighted vertex normals of an indexed triangle list.
void ComputeNormals(Primitive& p) {
    const size_t V = p.vertexCount;
    std::vector<double> n(V * 3, 0.0);
    const double* pos = p.positions.data();
    for (size_t t = 0; t + 2 < p.triangles.size(); t += 3) {
        const size_t a = p.triangles[t], b = p.triangles[t + 1], c = p.triangles[t + 2];
        const double* pa = pos + a * 3;
        const double* pb = pos + b * 3;
        const double* pc = pos + c * 3;
        const double u[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const double v[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
        const double cr[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        for (size_t idx : {a, b, c}) {
            for (int k = 0; k < 3; ++k) n[idx * 3 + k] += cr[k];
        }
    }
    for (size_t i = 0; i < V; ++i) {
        double* v = &n[i * 3];
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len > 1e-12) {
            v[0] /= len;
            v[1] /= len;
            v[2] /= len;
        } else {
            v[0] = 0.0;
            v[1] = 1.0;
            v[2] = 0.0;
        }
    }
    p.normals = std::move(n);
}

// The first n values of src narrowed to floats at the end of dst.
void AppendFloats(std::vector<float>& dst, const std::vector<double>& src, size_t n) {
    const size_t at = dst.size();
    dst.resize(at + n);
    float* out = dst.data() + at;
    const double* in = src.data();
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]);
}

float ClampColor(double v) {
    if (!(v > 0.0)) return 0.0f;
    return v > 1.0 ? 1.0f : static_cast<float>(v);
}

uint16_t ClampJoint(double v) {
    if (!(v > 0.0)) return 0;  // also NaN
    if (v >= 65535.0) return 65535;
    return static_cast<uint16_t>(v);
}

}  // namespace

bool ReadGltfMesh(GltfDocument& doc, int64_t index, const std::vector<double>& nodeWeights, SceneMesh& mesh) {
    const QJsonArray meshes = doc.root.value(QStringLiteral("meshes")).toArray();
    if (!GltfInRange(index, static_cast<size_t>(meshes.size()))) return false;
    const QJsonObject m = meshes.at(static_cast<int>(index)).toObject();
    QString meshName = m.value(QStringLiteral("name")).toString();
    if (meshName.isEmpty()) meshName = QStringLiteral("mesh") + QString::number(static_cast<qlonglong>(index));
    mesh.name = meshName.toUtf8().toStdString();

    std::vector<Primitive> prims;
    for (const QJsonValue& pv : m.value(QStringLiteral("primitives")).toArray()) {
        Primitive p;
        bool skip = false;
        if (!ReadPrimitive(doc, pv.toObject(), meshName, p, skip)) {
            mesh = SceneMesh();
            return false;
        }
        if (!skip) prims.push_back(std::move(p));
    }

    // Streams every vertex of the mesh carries.
    bool tangents = !prims.empty(), uvs = false, uv1 = false, colors = false, targetNormals = false, targetUvs = false;
    int influences = 0;
    size_t slotCount = 0;
    uint64_t totalVertices = 0, totalIndices = 0;
    for (const Primitive& p : prims) {
        tangents = tangents && !p.tangents.empty();
        uvs = uvs || !p.uv0.empty();
        uv1 = uv1 || !p.uv1.empty();
        colors = colors || p.colorComponents > 0;
        if (p.hasSet1) influences = 8;
        else if (p.hasSet0 && influences == 0) influences = 4;
        slotCount = std::max(slotCount, p.targets.size());
        for (const TargetDeltas& t : p.targets) {
            targetNormals = targetNormals || !t.normals.empty();
            targetUvs = targetUvs || !t.uvs.empty();
        }
        totalVertices += p.vertexCount;
        totalIndices += p.triangles.size();
    }
    // Vertex indices and part ranges are 32-bit.
    if (totalVertices > std::numeric_limits<uint32_t>::max() || totalIndices > std::numeric_limits<uint32_t>::max()) {
        doc.error = QStringLiteral("Mesh \"") + meshName + QStringLiteral("\" is too large to import.");
        mesh = SceneMesh();
        return false;
    }

    const QJsonArray targetNames =
        m.value(QStringLiteral("extras")).toObject().value(QStringLiteral("targetNames")).toArray();
    std::vector<double> defaults = nodeWeights;
    if (defaults.empty()) {
        for (const QJsonValue& w : m.value(QStringLiteral("weights")).toArray()) defaults.push_back(GltfNumber(w, 0.0));
    }
    mesh.morphs.resize(slotCount);
    for (size_t i = 0; i < slotCount; ++i) {
        QString name = i < static_cast<size_t>(targetNames.size()) ? targetNames.at(static_cast<int>(i)).toString() : QString();
        if (name.isEmpty()) name = QStringLiteral("Morph ") + QString::number(static_cast<qulonglong>(i + 1));
        mesh.morphs[i].name = name.toUtf8().toStdString();
        mesh.morphs[i].weight = i < defaults.size() ? static_cast<float>(defaults[i]) : 0.0f;
    }

    const size_t TV = static_cast<size_t>(totalVertices);
    mesh.influences = influences;
    mesh.positions.reserve(TV * 3);
    mesh.normals.reserve(TV * 3);
    if (tangents) mesh.tangents.reserve(TV * 4);
    if (uvs) mesh.uvs.reserve(TV * 2);
    if (uv1) mesh.uvSets.assign(1, {});
    if (uv1) mesh.uvSets[0].reserve(TV * 2);
    if (colors) mesh.colors.reserve(TV * 4);
    mesh.joints.reserve(TV * static_cast<size_t>(influences));
    mesh.weights.reserve(TV * static_cast<size_t>(influences));
    mesh.indices.reserve(static_cast<size_t>(totalIndices));

    for (Primitive& p : prims) {
        const size_t V = p.vertexCount;
        const uint32_t base = static_cast<uint32_t>(mesh.positions.size() / 3);
        if (p.normals.size() != V * 3) ComputeNormals(p);
        AppendFloats(mesh.positions, p.positions, V * 3);
        AppendFloats(mesh.normals, p.normals, V * 3);
        if (tangents) AppendFloats(mesh.tangents, p.tangents, V * 4);
        if (uvs) {
            if (p.uv0.empty()) mesh.uvs.insert(mesh.uvs.end(), V * 2, 0.0f);
            else AppendFloats(mesh.uvs, p.uv0, V * 2);
        }
        if (uv1) {
            std::vector<float>& set = mesh.uvSets[0];
            if (p.uv1.size() != V * 2) set.insert(set.end(), V * 2, 0.0f);
            else AppendFloats(set, p.uv1, V * 2);
        }
        if (colors) {
            const int cc = p.colorComponents;
            for (size_t v = 0; v < V; ++v) {
                for (int c = 0; c < 3; ++c)
                    mesh.colors.push_back(cc == 3 || cc == 4 ? ClampColor(p.colors[v * cc + c]) : 1.0f);
                mesh.colors.push_back(cc == 4 ? ClampColor(p.colors[v * 4 + 3]) : 1.0f);
            }
        }
        if (influences > 0) {
            for (size_t v = 0; v < V; ++v) {
                double joint[8] = {0, 0, 0, 0, 0, 0, 0, 0};
                double weight[8] = {0, 0, 0, 0, 0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    if (p.hasSet0) {
                        joint[k] = p.joints0[v * 4 + k];
                        weight[k] = p.weights0[v * 4 + k];
                    }
                    if (p.hasSet1) {
                        joint[4 + k] = p.joints1[v * 4 + k];
                        weight[4 + k] = p.weights1[v * 4 + k];
                    }
                }
                double sum = 0.0;
                for (int k = 0; k < influences; ++k) {
                    // Negative, NaN and infinite weights count as 0 (an infinite one would
                    // turn the whole vertex into NaN when divided by the sum).
                    if (!(weight[k] >= 0.0) || std::isinf(weight[k])) weight[k] = 0.0;
                    sum += weight[k];
                }
                for (int k = 0; k < influences; ++k) {
                    mesh.joints.push_back(ClampJoint(std::trunc(joint[k])));
                    mesh.weights.push_back(sum > 1e-9 ? static_cast<float>(weight[k] / sum) : 0.0f);
                }
            }
        }

        SceneMeshPart part;
        part.material = p.material;
        part.start = static_cast<uint32_t>(mesh.indices.size());
        part.count = static_cast<uint32_t>(p.triangles.size());
        const size_t at = mesh.indices.size();
        mesh.indices.resize(at + p.triangles.size());
        for (size_t i = 0; i < p.triangles.size(); ++i) mesh.indices[at + i] = base + p.triangles[i];
        mesh.primitives.push_back(part);

        for (size_t j = 0; j < p.targets.size(); ++j) {
            const TargetDeltas& t = p.targets[j];
            SceneMorphTarget& slot = mesh.morphs[j];
            for (size_t k = 0; k < V; ++k) {
                double d[8] = {0, 0, 0, 0, 0, 0, 0, 0};
                if (!t.positions.empty()) std::copy_n(&t.positions[k * 3], 3, d);
                if (!t.normals.empty()) std::copy_n(&t.normals[k * 3], 3, d + 3);
                if (!t.uvs.empty()) std::copy_n(&t.uvs[k * 2], 2, d + 6);
                bool moves = false;
                for (double x : d) moves = moves || std::fabs(x) > 1e-9;
                if (!moves) continue;
                slot.vertices.push_back(base + static_cast<uint32_t>(k));
                for (int c = 0; c < 3; ++c) slot.positions.push_back(static_cast<float>(d[c]));
                if (targetNormals) for (int c = 3; c < 6; ++c) slot.normals.push_back(static_cast<float>(d[c]));
                if (targetUvs) for (int c = 6; c < 8; ++c) slot.uvs.push_back(static_cast<float>(d[c]));
            }
        }
        // The primitive's doubles are no longer needed; free them early on big meshes.
        p = Primitive();
    }
    return true;
}

}  // namespace Import
}  // namespace CppProject
