// FBX export of materials (Lambert blocks), textures and their videos, with
// embedded images written beside the FBX file and, in binary files, embedded.
#include "runtime/natives/export/fbx_export_context.h"

#include <filesystem>
#include <fstream>

namespace CppProject {

namespace {

namespace fs = std::filesystem;

fs::path PathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8Of(const fs::path& p) {
    const std::u8string s = p.generic_u8string();
    return std::string(s.begin(), s.end());
}

// The bytes of a regular file of at most kFbxMaxEmbeddedImageBytes; empty for
// anything else (a missing file, a folder, a device or pipe, a huge file).
std::string ReadImageFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size == 0 || size > kFbxMaxEmbeddedImageBytes) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return {};
    return bytes;
}

// How the FBX file refers to the image f: its path relative to the FBX
// folder, or its file name alone when it lies outside that folder or the
// paths can't be resolved.
std::string ReferenceName(const fs::path& f, const std::string& folder) {
    const std::string fileName = Utf8Of(f.filename());
    std::error_code ec;
    const fs::path image = fs::weakly_canonical(fs::absolute(f, ec), ec);
    if (ec) return fileName;
    const fs::path base = fs::weakly_canonical(fs::absolute(PathOf(folder.empty() ? "." : folder), ec), ec);
    if (ec) return fileName;
    const fs::path relative = image.lexically_relative(base);
    if (relative.empty() || relative.is_absolute()) return fileName;
    const std::string r = Utf8Of(relative);
    if (r.compare(0, 2, "..") == 0) return fileName;
    return r;
}

}  // namespace

FbxTextureWriter::FbxTextureWriter(FbxExportContext& context, std::string folder, std::string stem)
    : ctx_(context), cache_(context.scene.textures.size(), 0), folder_(std::move(folder)), stem_(std::move(stem)) {}

int64_t FbxTextureWriter::AddTexture(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= cache_.size()) return 0;
    if (cache_[index] != 0) return cache_[index];
    const Import::SceneTexture& texture = ctx_.scene.textures[index];

    fs::path f;
    if (texture.path.empty()) {
        if (texture.data.empty()) return 0;
        const std::string base = texture.name.empty() ? std::to_string(index) : texture.name;
        const std::string fileName = stem_ + "_" + FbxSafeFileName(base) + FbxTextureExtension(texture.mime);
        f = PathOf(folder_) / PathOf(fileName);
        // Only a regular file (or none) is replaced: opening a pipe or device
        // there would block or write somewhere else.
        std::error_code ec;
        const fs::file_status status = fs::status(f, ec);
        const bool writable = !fs::exists(status) || fs::is_regular_file(status);
        std::ofstream out;
        if (writable) out.open(f, std::ios::binary | std::ios::trunc);
        if (out.is_open()) {
            out.write(reinterpret_cast<const char*>(texture.data.data()),
                      static_cast<std::streamsize>(texture.data.size()));
            ctx_.stats.writtenFiles.push_back(Utf8Of(f));
        }
    } else {
        f = PathOf(texture.path);
    }

    const std::string r = ReferenceName(f, folder_);
    const std::string n = texture.name.empty() ? Utf8Of(f.stem()) : texture.name;
    const int64_t videoId = ctx_.NewId();
    const int64_t textureId = ctx_.NewId();

    FbxNode& video = ctx_.AddObject("Video", videoId, n, "Video", "Clip");
    video.AddChild("Type").AddString("Clip");
    video.AddChild("Properties70").AddPString("Path", "KString", "XRefUrl", r);
    video.AddChild("UseMipMap").AddInt(0);
    video.AddChild("Filename").AddString(r);
    video.AddChild("RelativeFilename").AddString(r);
    if (ctx_.options.binary) {
        if (!texture.data.empty()) {
            video.AddChild("Content").AddRaw(texture.data);
            ++ctx_.stats.embeddedMedia;
        } else {
            const std::string content = ReadImageFile(f);
            if (!content.empty()) {
                video.AddChild("Content").AddRaw(content);
                ++ctx_.stats.embeddedMedia;
            }
        }
    }

    FbxNode& node = ctx_.AddObject("Texture", textureId, n, "Texture", "");
    node.AddChild("Type").AddString("TextureVideoClip");
    node.AddChild("Version").AddInt(202);
    node.AddChild("TextureName").AddObjectName(n, "Texture");
    node.AddChild("Properties70").AddPInt("UseMaterial", "bool", "", 1);
    node.AddChild("Media").AddObjectName(n, "Video");
    node.AddChild("FileName").AddString(r);
    node.AddChild("RelativeFilename").AddString(r);
    node.AddChild("ModelUVTranslation").AddDouble(0.0).AddDouble(0.0);
    node.AddChild("ModelUVScaling").AddDouble(1.0).AddDouble(1.0);
    node.AddChild("Texture_Alpha_Source").AddString("None");
    node.AddChild("Cropping").AddInt(0).AddInt(0).AddInt(0).AddInt(0);

    ctx_.ConnectOO(videoId, textureId);
    ++ctx_.stats.textures;
    cache_[index] = textureId;
    return textureId;
}

FbxMaterialWriter::FbxMaterialWriter(FbxExportContext& context, FbxTextureWriter& textures)
    : ctx_(context), textures_(textures), cache_(context.scene.materials.size() + 1, 0) {}

int64_t FbxMaterialWriter::AddMaterial(int32_t slot) {
    const size_t count = ctx_.scene.materials.size();
    const size_t entry = slot >= 0 && static_cast<size_t>(slot) < count ? static_cast<size_t>(slot) : count;
    if (cache_[entry] != 0) return cache_[entry];

    const int64_t id = ctx_.NewId();
    Import::SceneMaterial fallback;
    fallback.name = "default";
    const Import::SceneMaterial& m = entry < count ? ctx_.scene.materials[entry] : fallback;
    const auto& base = m.baseColor();
    const double emissiveSum = static_cast<double>(m.emissive[0]) + m.emissive[1] + m.emissive[2];

    FbxNode& material = ctx_.AddObject("Material", id, m.name.empty() ? "material" : m.name, "Material", "");
    material.AddChild("Version").AddInt(102);
    material.AddChild("ShadingModel").AddString("lambert");
    material.AddChild("MultiLayer").AddInt(0);
    material.AddChild("Properties70")
        .AddPString("ShadingModel", "KString", "", "Lambert")
        .AddPVector("DiffuseColor", "Color", "", "A", base[0], base[1], base[2])
        .AddPDouble("DiffuseFactor", "Number", "", "A", 1.0)
        .AddPVector("EmissiveColor", "Color", "", "A", m.emissive[0], m.emissive[1], m.emissive[2])
        .AddPDouble("EmissiveFactor", "Number", "", "A", emissiveSum > 0.0 ? m.emissiveStrength : 0.0)
        .AddPVector("AmbientColor", "Color", "", "A", 0.0, 0.0, 0.0)
        .AddPDouble("TransparencyFactor", "Number", "", "A", 1.0 - static_cast<double>(base[3]))
        .AddPDouble("Opacity", "double", "Number", "", base[3]);
    ++ctx_.stats.materials;

    const int64_t t = textures_.AddTexture(m.baseColorTexture());
    if (t != 0) {
        ctx_.ConnectOP(t, id, "DiffuseColor");
        if (m.alphaMode != 0) ctx_.ConnectOP(t, id, "TransparentColor");
    }
    const int64_t e = textures_.AddTexture(m.emissiveTexture);
    if (e != 0) ctx_.ConnectOP(e, id, "EmissiveColor");
    cache_[entry] = id;
    return id;
}

}  // namespace CppProject
