// FBX import of meshes: triangles by material part, vertices merged where all
// their attributes agree, the skin with four or eight weights per vertex and
// one morph target per blend-shape channel.
#include "runtime/natives/export/fbx_import_context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace CppProject {

std::string MakeUniqueMorphName(const Import::SceneMesh& mesh, const std::string& wanted) {
    std::string base = wanted.empty() ? std::string("Morph") : wanted;
    auto taken = [&](const std::string& name) {
        for (const auto& t : mesh.morphTargets())
            if (t.name == name) return true;
        return false;
    };
    std::string name = base;
    for (int n = 2; taken(name); ++n) name = base + "." + std::to_string(n);
    return name;
}

int32_t FindSkeletonRoot(const Import::Scene& scene, const std::vector<int32_t>& joints) {
    int32_t n = int32_t(scene.nodes.size());
    int32_t result = -1;
    for (int32_t j : joints) {
        if (j < 0 || j >= n) continue;
        if (result < 0) {
            result = j;
            continue;
        }
        std::vector<uint8_t> chain(size_t(n), 0);
        for (int32_t a = result, steps = 0; a >= 0 && a < n && steps <= n; a = scene.nodes[a].parent, ++steps) chain[a] = 1;
        int32_t w = j;
        int32_t steps = 0;
        while (w >= 0 && w < n && !chain[w] && steps <= n) {
            w = scene.nodes[w].parent;
            ++steps;
        }
        if (w < 0 || w >= n || !chain[w]) return -1;
        result = w;
    }
    return result;
}

namespace {

constexpr size_t kWords = 17;

bool MatricesDiffer(const FbxMatrix& bind, const FbxMatrix& now) {
    double largest = 0, diff = 0;
    for (int c = 0; c < 4; ++c) {
        const double b[3] = {bind.cols[c].x, bind.cols[c].y, bind.cols[c].z};
        const double m[3] = {now.cols[c].x, now.cols[c].y, now.cols[c].z};
        for (int r = 0; r < 3; ++r) {
            largest = std::max(largest, std::fabs(b[r]));
            diff = std::max(diff, std::fabs(b[r] - m[r]));
        }
    }
    return diff > 1e-4 * std::max(1.0, largest);
}

}  // namespace

void FbxImporter::ImportMesh(const FbxMesh& mesh) {
    Import::SceneMesh out;
    out.name = mesh.name;
    if (out.name.empty() && !mesh.instances.empty()) out.name = fbx.nodes[mesh.instances[0]].name;
    const std::string& name = out.name;
    if (mesh.uvSets.size() > 1)
        AddWarning("The mesh \"" + name + "\" has " + std::to_string(mesh.uvSets.size()) + " UV sets, the first is used.");
    if (mesh.colorSets.size() > 1)
        AddWarning("The mesh \"" + name + "\" has " + std::to_string(mesh.colorSets.size()) +
                   " vertex color sets, the first is used.");
    for (size_t i = 1; i < mesh.instances.size(); ++i)
        if (fbx.nodes[mesh.instances[i]].materials != mesh.materials) {
            AddWarning("The mesh \"" + name +
                       "\" is used by several objects with different materials, the first object's are used.");
            break;
        }

    // Triangle corners, part by part.
    std::vector<uint32_t> corners;
    std::vector<uint32_t> tri;
    for (const FbxMaterialPart& part : mesh.materialParts) {
        if (part.triangleCount == 0) continue;
        int32_t material = -1;
        if (part.index >= 0 && size_t(part.index) < mesh.materials.size() && mesh.materials[part.index] >= 0)
            material = materialIndex[mesh.materials[part.index]];
        uint32_t first = uint32_t(corners.size());
        for (uint32_t f : part.faces) {
            size_t n = FbxTriangulateFace(mesh, mesh.faces[f], tri);
            corners.insert(corners.end(), tri.begin(), tri.begin() + n * 3);
        }
        uint32_t count = uint32_t(corners.size()) - first;
        if (count > 0) out.parts().push_back({material, first, count});
    }
    if (mesh.pointAndLineFaces > 0)
        AddWarning("The mesh \"" + name + "\" has lines or points, which are left out.");

    // Corner records.
    const FbxVertexAttrib* uv = mesh.uvSets.empty() ? nullptr : &mesh.uvSets[0];
    const FbxVertexAttrib* col = mesh.colorSets.empty() ? nullptr : &mesh.colorSets[0];
    bool hasN = mesh.normals.exists, hasT = mesh.tangents.exists, hasB = mesh.bitangents.exists;
    std::vector<uint8_t> records(corners.size() * kWords * 4, 0);
    for (size_t i = 0; i < corners.size(); ++i) {
        uint32_t c = corners[i];
        float w[kWords] = {};
        const FbxVec3& p = mesh.vertices[mesh.vertexIndices[c]];
        w[0] = float(p.x), w[1] = float(p.y), w[2] = float(p.z);
        double n[3] = {0, 0, 0}, t[3] = {0, 0, 0};
        if (hasN) {
            const double* v = &mesh.normals.values[size_t(mesh.normals.indices[c]) * 3];
            n[0] = v[0], n[1] = v[1], n[2] = v[2];
            w[3] = float(n[0]), w[4] = float(n[1]), w[5] = float(n[2]);
        }
        if (hasT) {
            const double* v = &mesh.tangents.values[size_t(mesh.tangents.indices[c]) * 3];
            t[0] = v[0], t[1] = v[1], t[2] = v[2];
            w[6] = float(t[0]), w[7] = float(t[1]), w[8] = float(t[2]);
            w[9] = 1.0f;
            if (hasB) {
                const double* b = &mesh.bitangents.values[size_t(mesh.bitangents.indices[c]) * 3];
                double cx = n[1] * t[2] - n[2] * t[1], cy = n[2] * t[0] - n[0] * t[2], cz = n[0] * t[1] - n[1] * t[0];
                if (cx * b[0] + cy * b[1] + cz * b[2] < 0) w[9] = -1.0f;
            }
        }
        if (uv) {
            const double* v = &uv->values[size_t(uv->indices[c]) * 2];
            w[10] = float(v[0]);
            w[11] = float(1.0 - v[1]);
        }
        if (col) {
            const double* v = &col->values[size_t(col->indices[c]) * 4];
            for (int k = 0; k < 4; ++k) w[12 + k] = float(v[k]);
        }
        uint32_t logical = mesh.vertexIndices[c];
        std::memcpy(&w[16], &logical, 4);
        std::memcpy(records.data() + i * kWords * 4, w, sizeof(w));
    }
    std::vector<uint32_t> indices;
    size_t vcount = FbxGenerateIndices(records, kWords * 4, indices);
    out.indices = std::move(indices);
    auto word = [&](size_t v, size_t k) {
        float f;
        std::memcpy(&f, records.data() + (v * kWords + k) * 4, 4);
        return f;
    };
    std::vector<uint32_t> logicalOf(vcount);
    out.positions.resize(vcount * 3);
    if (hasN) out.normals.resize(vcount * 3);
    if (hasT) out.tangents.resize(vcount * 4);
    if (uv) out.uvs.resize(vcount * 2);
    if (col) out.colors.resize(vcount * 4);
    for (size_t v = 0; v < vcount; ++v) {
        for (int k = 0; k < 3; ++k) out.positions[3 * v + k] = word(v, k);
        if (hasN)
            for (int k = 0; k < 3; ++k) out.normals[3 * v + k] = word(v, 3 + k);
        if (hasT)
            for (int k = 0; k < 4; ++k) out.tangents[4 * v + k] = word(v, 6 + k);
        if (uv)
            for (int k = 0; k < 2; ++k) out.uvs[2 * v + k] = word(v, 10 + k);
        if (col)
            for (int k = 0; k < 4; ++k) out.colors[4 * v + k] = word(v, 12 + k);
        std::memcpy(&logicalOf[v], records.data() + (v * kWords + 16) * 4, 4);
    }
    std::vector<uint8_t>().swap(records);

    int32_t skinIdx = -1;
    if (!mesh.skins.empty()) {
        const FbxSkin& skin = fbx.skins[mesh.skins[0]];
        if (mesh.skins.size() > 1) AddWarning("The mesh \"" + name + "\" has several skins, the first is used.");
        if (skin.method == FbxSkinningMethod::DualQuaternion || skin.method == FbxSkinningMethod::Blended)
            AddWarning("The mesh \"" + name +
                       "\" uses dual quaternion skinning, it is imported with linear skinning.");
        Import::SceneSkin ss;
        ss.name = skin.name.empty() ? name : skin.name;
        for (const FbxCluster& cl : skin.clusters) {
            ss.joints.push_back(cl.bone >= 0 ? nodeIndex[fbx.nodes[cl.bone].typedId] : -1);
            float m[16];
            FbxMatrixToFloats(cl.geometryToBone, m);
            ss.inverseBindMatrices().insert(ss.inverseBindMatrices().end(), m, m + 16);
            if (cl.bone >= 0 && MatricesDiffer(cl.bindToWorld, fbx.nodes[cl.bone].nodeToWorld)) posedBones[cl.bone] = 1;
        }
        int slots = (skin.maxWeightsPerVertex <= 4 || options.maxBoneWeights == 4) ? 4 : 8;
        out.influencesPerVertex() = slots;
        out.joints.assign(vcount * slots, 0);
        out.weights.assign(vcount * slots, 0.0f);
        size_t over = 0, unweighted = 0;
        int32_t extraJoint = -1;
        for (size_t v = 0; v < vcount; ++v) {
            uint32_t L = logicalOf[v];
            int kept = 0;
            float sum = 0.0f;
            uint16_t* j = &out.joints[v * slots];
            float* w = &out.weights[v * slots];
            if (size_t(L) + 1 < skin.weightBegin.size()) {
                uint32_t b = skin.weightBegin[L], e = skin.weightBegin[L + 1];
                if (e - b > uint32_t(slots)) ++over;
                for (uint32_t k = b; k < e && kept < slots; ++k) {
                    const FbxSkinWeight& sw = skin.weights[k];
                    if (!(sw.weight > 0) || ss.joints[sw.cluster] < 0) continue;
                    j[kept] = uint16_t(sw.cluster);
                    w[kept] = float(sw.weight);
                    sum += w[kept];
                    ++kept;
                }
            }
            if (kept > 0 && sum > 0) {
                for (int k = 0; k < kept; ++k) w[k] /= sum;
                continue;
            }
            // Without weights the vertex follows the mesh's own node.
            ++unweighted;
            for (int k = 0; k < slots; ++k) j[k] = 0, w[k] = 0.0f;
            if (extraJoint < 0) {
                if (!mesh.instances.empty()) {
                    const FbxSceneNode& owner = fbx.nodes[mesh.instances[0]];
                    extraJoint = int32_t(ss.joints.size());
                    ss.joints.push_back(nodeIndex[owner.typedId]);
                    float m[16];
                    FbxMatrixToFloats(FbxMatrixInvert(owner.geometryToWorld), m);
                    ss.inverseBindMatrices().insert(ss.inverseBindMatrices().end(), m, m + 16);
                } else {
                    extraJoint = 0;
                }
            }
            j[0] = uint16_t(extraJoint);
            w[0] = 1.0f;
        }
        if (over > 0)
            AddWarning("The mesh \"" + name + "\" has " + std::to_string(over) + " vertices with more than " +
                       std::to_string(slots) + " bone weights, the smallest are left out.");
        if (unweighted > 0)
            AddWarning("The mesh \"" + name + "\" has " + std::to_string(unweighted) +
                       " vertices without bone weights, they follow the mesh's object.");
        // A skin whose only joint is the fallback one would name a slot that doesn't exist when no node uses the mesh.
        if (ss.joints.empty()) {
            out.influencesPerVertex() = 0;
            out.joints.clear();
            out.weights.clear();
        } else {
            ss.skeletonRoot() = FindSkeletonRoot(scene, ss.joints);
            skinIdx = int32_t(scene.skins.size());
            scene.skins.push_back(std::move(ss));
        }
    }

    int32_t meshIdx = int32_t(scene.meshes.size());
    for (int32_t d : mesh.blendDeformers) {
        for (int32_t ci : fbx.blendDeformers[d].channels) {
            const FbxBlendChannel& ch = fbx.blendChannels[ci];
            int32_t shapeIdx = ch.targetShape;
            if (shapeIdx < 0 && !ch.keyframes.empty()) shapeIdx = ch.keyframes.back().shape;
            if (shapeIdx < 0) continue;
            if (ch.keyframes.size() > 1)
                AddWarning("The blend shape \"" + ch.name + "\" has in-between shapes, only its full shape is used.");
            const FbxBlendShape& shape = fbx.blendShapes[shapeIdx];
            std::vector<int32_t> offsetOf(mesh.vertices.size(), -1);
            for (size_t k = 0; k < shape.offsetVertices.size(); ++k)
                if (shape.offsetVertices[k] < mesh.vertices.size()) offsetOf[shape.offsetVertices[k]] = int32_t(k);
            Import::SceneMorphTarget mt;
            mt.name = MakeUniqueMorphName(out, ch.name.empty() ? shape.name : ch.name);
            mt.defaultWeight() = float(ch.weight);
            bool withNormals = !shape.normalOffsets.empty() && shape.normalOffsets.size() == shape.positionOffsets.size();
            for (size_t v = 0; v < vcount; ++v) {
                int32_t k = offsetOf[logicalOf[v]];
                if (k < 0) continue;
                const FbxVec3& d3 = shape.positionOffsets[k];
                if (d3.x == 0 && d3.y == 0 && d3.z == 0) continue;
                mt.indices().push_back(uint32_t(v));
                mt.positionDeltas().insert(mt.positionDeltas().end(), {float(d3.x), float(d3.y), float(d3.z)});
                if (withNormals) {
                    const FbxVec3& n3 = shape.normalOffsets[k];
                    mt.normalDeltas().insert(mt.normalDeltas().end(), {float(n3.x), float(n3.y), float(n3.z)});
                }
            }
            blendChannelTargets[ch.elementId].push_back({meshIdx, mt.name});
            out.morphTargets().push_back(std::move(mt));
        }
    }
    meshIndex[mesh.typedId] = meshIdx;
    skinIndex[mesh.typedId] = skinIdx;
    scene.meshes.push_back(std::move(out));
}

}  // namespace CppProject
