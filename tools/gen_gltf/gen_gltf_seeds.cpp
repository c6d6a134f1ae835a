// Writes small glTF and GLB files that reach every step of the reader (strips,
// skins, sparse accessors, morph targets, materials, cameras, lights,
// animations) as seeds for the fuzz corpus.
#include "tools/gen_gltf/gltf_writer.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using CppProject::GltfWriter::Builder;

namespace {

bool Write(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
QByteArray Raw(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size())); }

Builder Triangle() {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    b.AddNode({{"name", "tri"}, {"mesh", b.AddMesh({{"POSITION", pos}})}});
    return b;
}

Builder Strip() {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 0, 0}, "VEC3", 3);
    const int idx = b.AddData(std::vector<uint16_t>{0, 1, 2, 3, 4}, 5123, "SCALAR", 1);
    const int uv = b.AddData(std::vector<uint8_t>{0, 0, 255, 0, 0, 255, 255, 255, 128, 128}, 5121, "VEC2", 2, true);
    const int col = b.AddData(std::vector<int8_t>{-128, 0, 127, 0, 127, 0, 127, 0, 127, 0, 0, 127, 0, 0, 127}, 5120, "VEC3", 3, true);
    b.AddNode({{"mesh", b.AddMesh({{"POSITION", pos}, {"TEXCOORD_0", uv}, {"COLOR_0", col}}, idx, 5)}, {"matrix", QJsonArray{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}}});
    return b;
}

Builder SkinAnimation() {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    const int joints = b.AddData(std::vector<uint16_t>{0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, 5123, "VEC4", 4);
    const int weights = b.AddFloats({0.2f, 0.2f, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0}, "VEC4", 4);
    std::vector<float> bind(32, 0.0f);
    for (int m = 0; m < 2; ++m) bind[m * 16] = bind[m * 16 + 5] = bind[m * 16 + 10] = bind[m * 16 + 15] = 1.0f;
    const int ibm = b.AddFloats(bind, "MAT4", 16);
    const int times = b.AddFloats({0, 0.5f, 1}, "SCALAR", 1);
    const int rot = b.AddFloats({0, 0, 0, 1, 0, 0.38f, 0, 0.92f, 0, 0.7f, 0, 0.7f}, "VEC4", 4);
    const int cubic = b.AddFloats(std::vector<float>(27, 0.1f), "VEC3", 3);
    b.AddNode({{"name", "body"}, {"mesh", b.AddMesh({{"POSITION", pos}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}})}, {"skin", 0}});
    b.AddNode({{"name", "hips"}, {"children", QJsonArray{2}}, {"translation", QJsonArray{0, 1, 0}}});
    b.AddNode({{"name", "spine"}, {"rotation", QJsonArray{0, 0, 0, 1}}});
    b.Append("skins", {{"joints", QJsonArray{1, 2}}, {"inverseBindMatrices", ibm}, {"skeleton", 1}});
    b.root["scenes"] = QJsonArray{QJsonObject{{"nodes", QJsonArray{0, 1}}}};
    b.root["scene"] = 0;
    b.Append("animations", {{"name", "walk"},
                            {"samplers", QJsonArray{QJsonObject{{"input", times}, {"output", rot}},
                                                    QJsonObject{{"input", times}, {"output", cubic}, {"interpolation", "CUBICSPLINE"}}}},
                            {"channels", QJsonArray{QJsonObject{{"sampler", 0}, {"target", QJsonObject{{"node", 2}, {"path", "rotation"}}}},
                                                    QJsonObject{{"sampler", 1}, {"target", QJsonObject{{"node", 1}, {"path", "translation"}}}}}}});
    return b;
}

Builder SparseMorph() {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, "VEC3", 3);
    const int idx = b.AddData(std::vector<uint8_t>{0, 1, 2, 2, 1, 3}, 5121, "SCALAR", 1);
    const std::vector<uint32_t> sparseIdx = {3};
    const std::vector<float> sparseVal = {0, 0, 1};
    const int iv = b.AddView(sparseIdx.data(), 4);
    const int vv = b.AddView(sparseVal.data(), 12);
    const int delta = b.Append("accessors", {{"componentType", 5126}, {"count", 4}, {"type", "VEC3"},
                                             {"sparse", QJsonObject{{"count", 1}, {"indices", QJsonObject{{"bufferView", iv}, {"componentType", 5125}}},
                                                                    {"values", QJsonObject{{"bufferView", vv}}}}}});
    const int times = b.AddFloats({0, 1}, "SCALAR", 1);
    const int w = b.AddFloats({0, 1}, "SCALAR", 1);
    b.Append("meshes", {{"name", "face"}, {"extras", QJsonObject{{"targetNames", QJsonArray{"blink"}}}}, {"weights", QJsonArray{0.5}},
                        {"primitives", QJsonArray{QJsonObject{{"attributes", QJsonObject{{"POSITION", pos}}}, {"indices", idx},
                                                              {"targets", QJsonArray{QJsonObject{{"POSITION", delta}}}}}}}});
    b.AddNode({{"name", "face"}, {"mesh", 0}, {"extras", QJsonObject{{"a", 1}, {"b", QJsonArray{1, 2}}}}});
    b.Append("animations", {{"samplers", QJsonArray{QJsonObject{{"input", times}, {"output", w}, {"interpolation", "STEP"}}}},
                            {"channels", QJsonArray{QJsonObject{{"sampler", 0}, {"target", QJsonObject{{"node", 0}, {"path", "weights"}}}}}}});
    return b;
}

Builder MaterialsCamerasLights() {
    Builder b = Triangle();
    b.Append("images", {{"uri", "data:image/png;base64,iVBORw0KGgo="}, {"name", "px"}});
    b.Append("images", {{"uri", "textures/skin.png"}});
    b.Append("samplers", {{"wrapS", 33071}, {"wrapT", 33648}});
    b.Append("textures", {{"source", 0}, {"sampler", 0}});
    b.Append("textures", {{"extensions", QJsonObject{{"EXT_texture_webp", QJsonObject{{"source", 1}}}}}});
    b.Append("materials", {{"name", "skin"},
                           {"pbrMetallicRoughness", QJsonObject{{"baseColorFactor", QJsonArray{1, 0.5, 0.5, 1}}, {"baseColorTexture", QJsonObject{{"index", 0},
                               {"extensions", QJsonObject{{"KHR_texture_transform", QJsonObject{{"offset", QJsonArray{0.5, 0}}, {"scale", QJsonArray{2, 2}}}}}}}}}},
                           {"normalTexture", QJsonObject{{"index", 1}, {"scale", 0.5}}},
                           {"alphaMode", "MASK"},
                           {"extensions", QJsonObject{{"VRMC_materials_mtoon", QJsonObject{{"outlineWidthMode", "worldCoordinates"}, {"outlineWidthFactor", 0.01}}}}}});
    b.Append("cameras", {{"type", "orthographic"}, {"orthographic", QJsonObject{{"xmag", 3}, {"ymag", 2}}}});
    b.root["extensions"] = QJsonObject{{"KHR_lights_punctual", QJsonObject{{"lights", QJsonArray{QJsonObject{{"type", "spot"}, {"spot", QJsonObject{{"outerConeAngle", 0.5}}}}}}}}};
    b.AddNode({{"name", "cam"}, {"camera", 0}, {"extensions", QJsonObject{{"KHR_lights_punctual", QJsonObject{{"light", 0}}}, {"KHR_node_visibility", QJsonObject{{"visible", false}}}}}});
    b.root["extensionsUsed"] = QJsonArray{"KHR_texture_transform", "KHR_texture_basisu"};
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_gltf_seeds <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) return 1;
    bool ok = Write(dir.filePath("triangle.glb"), Raw(Triangle().Glb())) &&
              Write(dir.filePath("triangle.gltf"), Triangle().Embedded()) &&
              Write(dir.filePath("strip.glb"), Raw(Strip().Glb())) &&
              Write(dir.filePath("skin_animation.glb"), Raw(SkinAnimation().Glb())) &&
              Write(dir.filePath("sparse_morph.glb"), Raw(SparseMorph().Glb())) &&
              Write(dir.filePath("materials.gltf"), MaterialsCamerasLights().Embedded()) &&
              Write(dir.filePath("version1.glb"), Raw(Triangle().Glb(1)));
    return ok ? 0 : 1;
}
