// FBX import of materials: classic and physically based values and images
// mapped onto the scene's metallic-roughness material.
#include "runtime/natives/export/fbx_import_context.h"

#include <algorithm>

namespace CppProject {

namespace {

int32_t ImageOf(const FbxMaterialMap& map) { return map.texture >= 0 && map.textureEnabled ? map.texture : -1; }

float Clamp01(double v) { return float(v > 0 ? (v < 1 ? v : 1.0) : 0.0); }

}  // namespace

void FbxImporter::ImportMaterial(const FbxMaterial& m) {
    Import::SceneMaterial out;
    out.name = m.name;
    bool classic = m.shaderType <= FbxShaderPhong;
    // Two images are the same when the first converts and both convert to one index.
    auto sameImage = [&](int32_t a, int32_t b) {
        if (a < 0 || b < 0) return false;
        int32_t ia = ImportTexture(a);
        if (ia < 0) return false;
        return ImportTexture(b) == ia;
    };

    double f = m.pbr.base_factor.hasValue ? m.pbr.base_factor.Real() : 1.0;
    if (m.pbr.base_color.hasValue) {
        FbxVec3 c = m.pbr.base_color.Vec3();
        out.baseColor()[0] = float(c.x * f);
        out.baseColor()[1] = float(c.y * f);
        out.baseColor()[2] = float(c.z * f);
    }
    int32_t baseImage = ImageOf(m.pbr.base_color);
    if (baseImage < 0) baseImage = ImageOf(m.fbx.diffuse_color);
    out.baseColorTexture() = ImportTexture(baseImage);
    if (out.baseColorTexture() >= 0) out.baseColor()[0] = out.baseColor()[1] = out.baseColor()[2] = float(f);

    double o = 1.0;
    int32_t opacityImage = -1;
    if (!classic) {
        if (m.pbr.opacity.hasValue) o = m.pbr.opacity.Real();
        opacityImage = ImageOf(m.pbr.opacity);
    } else {
        const FbxProp* op = m.props.Find("Opacity");
        if (op && !op->numbers.empty()) {
            o = op->numbers[0];
        } else if (m.fbx.transparency_factor.hasValue) {
            double c = 1.0;
            if (m.fbx.transparency_color.hasValue) {
                FbxVec3 tc = m.fbx.transparency_color.Vec3();
                c = (tc.x + tc.y + tc.z) / 3.0;
            }
            o = 1.0 - c * m.fbx.transparency_factor.Real();
        } else if (m.fbx.transparency_color.hasValue) {
            FbxVec3 tc = m.fbx.transparency_color.Vec3();
            o = 1.0 - (tc.x + tc.y + tc.z) / 3.0;
        }
        opacityImage = ImageOf(m.fbx.transparency_color);
        if (opacityImage < 0) opacityImage = ImageOf(m.fbx.transparency_factor);
        if (opacityImage < 0) opacityImage = ImageOf(m.pbr.opacity);
    }
    float alpha = Clamp01(o);
    out.baseColor()[3] = alpha;
    if (opacityImage >= 0) {
        if (sameImage(opacityImage, baseImage)) out.alphaMode = 2;
        else
            AddWarning("The material \"" + m.name +
                       "\" has a separate opacity image, which is left out (the base color image's alpha is used).");
    }
    if (alpha < 0.999f) out.alphaMode = 2;

    if (m.pbr.metalness.hasValue) out.metallic = Clamp01(m.pbr.metalness.Real());
    if (m.pbr.roughness.hasValue) {
        double r = m.pbr.roughness.Real();
        out.roughness = Clamp01(m.roughnessAsGlossiness ? 1.0 - r : r);
    }
    int32_t metalImage = ImageOf(m.pbr.metalness), roughImage = ImageOf(m.pbr.roughness);
    const std::string separate = "The material \"" + m.name +
                                 "\" has separate metallic and roughness images, which are left out (not metal, its "
                                 "roughness value is used).";
    if (metalImage >= 0 && roughImage >= 0 && sameImage(metalImage, roughImage)) {
        out.metallicRoughnessTexture = ImportTexture(metalImage);
    } else if (metalImage >= 0) {
        out.metallic = 0.0f;
        AddWarning(separate);
    } else if (roughImage >= 0) {
        AddWarning(separate);
    }

    if (int32_t pbrNormal = ImageOf(m.pbr.normal_map); pbrNormal >= 0) {
        out.normalTexture = ImportTexture(pbrNormal);
    } else {
        int32_t classicNormal = ImageOf(m.fbx.normal_map);
        out.normalTexture = ImportTexture(classicNormal);
        if (classicNormal < 0 && ImageOf(m.fbx.bump) >= 0)
            AddWarning("The material \"" + m.name + "\" has a bump (height) map, which is left out.");
    }

    if (m.pbr.emission_color.hasValue) {
        FbxVec3 e = m.pbr.emission_color.Vec3();
        out.emissive = {float(e.x), float(e.y), float(e.z)};
    }
    if (m.pbr.emission_factor.hasValue) out.emissiveStrength = float(m.pbr.emission_factor.Real());
    out.emissiveTexture = ImportTexture(ImageOf(m.pbr.emission_color));
    if (out.emissiveTexture >= 0 && !m.pbr.emission_color.hasValue) out.emissive = {1.0f, 1.0f, 1.0f};

    out.doubleSided = m.doubleSided;
    if (m.unlit) out.shading = 1;
    materialIndex[m.typedId] = int32_t(scene.materials.size());
    scene.materials.push_back(std::move(out));
}

}  // namespace CppProject
