// FBX export of mesh geometry: control points, triangles, normal, UV and
// material layer elements, and the model's material connections.
#include "runtime/natives/export/fbx_export_context.h"

#include <algorithm>

namespace CppProject {

bool FbxBuildGeometry(FbxExportContext& ctx, FbxBuildState& state, int32_t nodeIndex, FbxMaterialWriter& materials,
                      FbxMeshGeometry& out) {
    const Import::SceneNode& node = ctx.scene.nodes[nodeIndex];
    const Import::SceneMesh& mesh = ctx.scene.meshes[node.mesh];
    const size_t vertexCount = mesh.positions.size() / 3;
    if (vertexCount == 0 || mesh.indices.size() < 3) return false;
    const size_t triangleCount = mesh.indices.size() / 3;
    const double s = ctx.unitScale;
    const bool useNormals = mesh.normals.size() == 3 * vertexCount;
    const bool useUvs = mesh.uvs.size() == 2 * vertexCount;

    // Dense morph deltas: 3 floats per vertex, 0 where a target moves nothing.
    out.targetDeltas.assign(mesh.morphs.size(), std::vector<float>());
    for (size_t t = 0; t < mesh.morphs.size(); ++t) {
        const Import::SceneMorphTarget& target = mesh.morphs[t];
        std::vector<float>& dense = out.targetDeltas[t];
        dense.assign(3 * vertexCount, 0.0f);
        for (size_t j = 0; j < target.vertices.size(); ++j) {
            const uint32_t v = target.vertices[j];
            if (v >= vertexCount || 3 * j + 2 >= target.positions.size()) continue;
            dense[3 * v] = target.positions[3 * j];
            dense[3 * v + 1] = target.positions[3 * j + 1];
            dense[3 * v + 2] = target.positions[3 * j + 2];
        }
    }
    out.points = WeldControlPoints(mesh, out.targetDeltas);
    const ControlPointMap& points = out.points;

    std::vector<double> vertices;
    vertices.reserve(3 * points.pointToVertex.size());
    for (int32_t v : points.pointToVertex)
        for (int c = 0; c < 3; ++c) vertices.push_back(mesh.positions[3 * v + c] * s);

    // Material slots: parts in order, later parts overriding earlier ones.
    std::vector<int32_t> slots;
    std::vector<int32_t> triangleSlot(triangleCount, -1);
    for (const Import::SceneMeshPart& part : mesh.primitives) {
        auto found = std::find(slots.begin(), slots.end(), part.material);
        const int32_t p = static_cast<int32_t>(found - slots.begin());
        if (found == slots.end()) slots.push_back(part.material);
        const uint64_t first = part.start / 3;
        const uint64_t last = (static_cast<uint64_t>(part.start) + part.count) / 3;
        for (uint64_t t = first; t < last && t < triangleCount; ++t) triangleSlot[t] = p;
    }
    if (std::find(triangleSlot.begin(), triangleSlot.end(), -1) != triangleSlot.end()) {
        const int32_t p = static_cast<int32_t>(slots.size());
        slots.push_back(-1);
        for (int32_t& ts : triangleSlot)
            if (ts == -1) ts = p;
    }

    std::vector<int32_t> polygonVertexIndex(3 * triangleCount);
    std::vector<double> normals;
    std::vector<int32_t> uvIndex;
    if (useNormals) normals.reserve(9 * triangleCount);
    if (useUvs) uvIndex.reserve(3 * triangleCount);
    for (size_t t = 0; t < triangleCount; ++t) {
        for (int k = 0; k < 3; ++k) {
            uint32_t v = mesh.indices[3 * t + k];
            if (v >= vertexCount) v = 0;
            const int32_t p = points.vertexToPoint[v];
            polygonVertexIndex[3 * t + k] = k == 2 ? ~p : p;
            if (useNormals)
                for (int c = 0; c < 3; ++c) normals.push_back(mesh.normals[3 * v + c]);
            if (useUvs) uvIndex.push_back(static_cast<int32_t>(v));
        }
    }

    const int64_t id = ctx.NewId();
    out.geometryId = id;
    FbxNode& geometry =
        ctx.AddObject("Geometry", id, mesh.name.empty() ? node.name : mesh.name, "Geometry", "Mesh");
    geometry.AddChild("Properties70");
    geometry.AddChild("GeometryVersion").AddInt(124);
    geometry.AddChild("Vertices").AddDoubleArray(std::move(vertices));
    geometry.AddChild("PolygonVertexIndex").AddIntArray(std::move(polygonVertexIndex));
    if (useNormals) {
        FbxNode& element = geometry.AddChild("LayerElementNormal");
        element.AddInt(0);
        element.AddChild("Version").AddInt(101);
        element.AddChild("Name").AddString("");
        element.AddChild("MappingInformationType").AddString("ByPolygonVertex");
        element.AddChild("ReferenceInformationType").AddString("Direct");
        element.AddChild("Normals").AddDoubleArray(std::move(normals));
    }
    if (useUvs) {
        std::vector<double> uv(2 * vertexCount);
        for (size_t v = 0; v < vertexCount; ++v) {
            uv[2 * v] = mesh.uvs[2 * v];
            uv[2 * v + 1] = 1.0 - static_cast<double>(mesh.uvs[2 * v + 1]);
        }
        FbxNode& element = geometry.AddChild("LayerElementUV");
        element.AddInt(0);
        element.AddChild("Version").AddInt(101);
        element.AddChild("Name").AddString("UVMap");
        element.AddChild("MappingInformationType").AddString("ByPolygonVertex");
        element.AddChild("ReferenceInformationType").AddString("IndexToDirect");
        element.AddChild("UV").AddDoubleArray(std::move(uv));
        element.AddChild("UVIndex").AddIntArray(std::move(uvIndex));
    }
    {
        FbxNode& element = geometry.AddChild("LayerElementMaterial");
        element.AddInt(0);
        element.AddChild("Version").AddInt(101);
        element.AddChild("Name").AddString("");
        element.AddChild("MappingInformationType").AddString(slots.size() == 1 ? "AllSame" : "ByPolygon");
        element.AddChild("ReferenceInformationType").AddString("IndexToDirect");
        element.AddChild("Materials").AddIntArray(slots.size() == 1 ? std::vector<int32_t>{0} : triangleSlot);
    }
    FbxNode& layer = geometry.AddChild("Layer");
    layer.AddInt(0);
    layer.AddChild("Version").AddInt(100);
    auto addLayerElement = [&layer](const char* type) {
        FbxNode& e = layer.AddChild("LayerElement");
        e.AddChild("Type").AddString(type);
        e.AddChild("TypedIndex").AddInt(0);
    };
    if (useNormals) addLayerElement("LayerElementNormal");
    if (useUvs) addLayerElement("LayerElementUV");
    addLayerElement("LayerElementMaterial");

    const int64_t modelId = state.modelIds[nodeIndex];
    ctx.ConnectOO(id, modelId);
    for (int32_t slot : slots) ctx.ConnectOO(materials.AddMaterial(slot), modelId);
    ++ctx.stats.geometries;
    ctx.stats.controlPoints += static_cast<int32_t>(points.pointToVertex.size());
    ctx.stats.polygons += static_cast<int32_t>(triangleCount);
    return true;
}

}  // namespace CppProject
