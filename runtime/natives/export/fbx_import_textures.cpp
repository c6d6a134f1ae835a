// FBX import of textures: the image of layered and procedural textures,
// embedded bytes or the image file found beside the FBX file, its kind, and
// one scene texture per image.
#include "runtime/natives/export/fbx_import_context.h"

#include <cstring>
#include <system_error>

namespace CppProject {

namespace fs = std::filesystem;

std::string FileNamePart(const std::string& text) {
    size_t at = text.find_last_of("/\\");
    return at == std::string::npos ? text : text.substr(at + 1);
}

std::string FileNameExtension(const std::string& text) {
    std::string name = FileNamePart(text);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext;
}

std::string ImageMimeType(const uint8_t* b, size_t n, const std::string& fileName) {
    if (b) {
        if (n >= 8 && b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E && b[3] == 0x47) return "image/png";
        if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "image/jpeg";
        if (n >= 2 && b[0] == 'B' && b[1] == 'M') return "image/bmp";
        if (n >= 4 && std::memcmp(b, "DDS ", 4) == 0) return "image/vnd-ms.dds";
        if (n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0) return "image/webp";
    }
    std::string ext = FileNameExtension(fileName);
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "bmp") return "image/bmp";
    if (ext == "tga") return "image/x-tga";
    if (ext == "dds") return "image/vnd-ms.dds";
    if (ext == "tif" || ext == "tiff") return "image/tiff";
    if (ext == "psd") return "image/vnd.adobe.photoshop";
    if (ext == "webp") return "image/webp";
    return {};
}

namespace {

std::string NormaliseFileName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') continue;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

std::string Slashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string Utf8(const fs::path& p) {
    auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::vector<fs::path> FbxImporter::TextureSearchFolders() const {
    fs::path parent = folder.parent_path();
    return {folder, folder / "textures", folder / "Textures", parent / "textures", parent / "Textures"};
}

fs::path FbxImporter::FindTextureFile(const std::string& fileName) {
    if (!fileIndexBuilt) {
        fileIndexBuilt = true;
        for (const fs::path& dir : TextureSearchFolders()) {
            std::error_code ec;
            if (!fs::is_directory(dir, ec)) continue;
            fs::directory_iterator it(dir, ec), end;
            for (; !ec && it != end; it.increment(ec)) {
                std::error_code fec;
                if (it->is_regular_file(fec)) fileIndex.push_back({NormaliseFileName(Utf8(it->path().filename())), it->path()});
            }
        }
    }
    std::string key = NormaliseFileName(fileName);
    if (key.empty()) return {};
    for (const auto& [name, path] : fileIndex)
        if (name == key) return path;
    return {};
}

std::string FbxImporter::ResolveTexturePath(const FbxTexture& t, bool& found) {
    std::string rel = Slashes(t.relativeFilename), abs = Slashes(t.absoluteFilename), file = Slashes(t.filename);
    std::vector<fs::path> candidates;
    if (!rel.empty()) candidates.push_back(folder / fs::u8path(rel));
    if (!abs.empty()) candidates.push_back(fs::u8path(abs));
    if (!file.empty()) {
        fs::path f = fs::u8path(file);
        candidates.push_back(f.is_absolute() ? f : folder / f);
    }
    std::vector<fs::path> folders = TextureSearchFolders();
    for (const std::string* name : {&abs, &rel, &file}) {
        std::string part = FileNamePart(*name);
        if (part.empty()) continue;
        for (const fs::path& dir : folders) candidates.push_back(dir / fs::u8path(part));
    }
    for (const std::string* name : {&rel, &abs, &file}) {
        if (name->empty()) continue;
        fs::path hit = FindTextureFile(FileNamePart(*name));
        if (!hit.empty()) candidates.push_back(hit);
    }
    found = false;
    if (candidates.empty()) return {};
    fs::path chosen = candidates.front();
    for (const fs::path& c : candidates)
        if (IsRegularFile(c)) {
            chosen = c;
            found = true;
            break;
        }
    std::error_code ec;
    fs::path absPath = fs::absolute(chosen, ec);
    if (!ec) chosen = absPath;
    return Slashes(Utf8(chosen.lexically_normal()));
}

int32_t FbxImporter::PickFileTexture(int32_t texture) {
    if (texture < 0 || size_t(texture) >= fbx.textures.size()) return -1;
    const FbxTexture& t = fbx.textures[texture];
    if (t.kind == FbxTextureKind::File) return texture;
    if (!t.fileTextures.empty()) {
        AddWarning("The layered or procedural texture \"" + t.name + "\" uses its first image only.");
        return t.fileTextures.front();
    }
    AddWarning("The procedural texture \"" + t.name + "\" has no image and is left out.");
    return -1;
}

int32_t FbxImporter::ImportTexture(int32_t texture) {
    int32_t picked = PickFileTexture(texture);
    if (picked < 0) return -1;
    const FbxTexture& t = fbx.textures[picked];
    auto cached = textureById.find(t.elementId);
    if (cached != textureById.end()) return cached->second;

    std::string display = t.name;
    if (display.empty()) display = FileNamePart(!t.relativeFilename.empty() ? t.relativeFilename : t.absoluteFilename);
    Import::SceneTexture out;
    out.name = display;
    std::string key;
    if (!t.content.empty() && options.importEmbedded) {
        uint64_t h = 14695981039346656037ull;
        for (uint8_t b : t.content) h = (h ^ b) * 1099511628211ull;
        key = "embedded:" + std::to_string(t.content.size()) + ":" + std::to_string(h);
        out.bytes() = t.content;
        out.mimeType() = ImageMimeType(t.content.data(), t.content.size(),
                                       !t.relativeFilename.empty() ? t.relativeFilename : t.absoluteFilename);
    } else {
        bool found = false;
        std::string path = ResolveTexturePath(t, found);
        if (!found) {
            if (t.filename.empty() && t.absoluteFilename.empty() && t.relativeFilename.empty()) {
                AddWarning("The texture \"" + display + "\" has no file name and is left out.");
                textureById[t.elementId] = -1;
                return -1;
            }
            auto hasDot = [](const std::string& s) { return FileNamePart(s).find('.') != std::string::npos; };
            if (!hasDot(t.filename) && !hasDot(t.absoluteFilename) && !hasDot(t.relativeFilename)) {
                AddWarning("The texture \"" + display + "\" names no image file (only a folder) and is left out.");
                textureById[t.elementId] = -1;
                return -1;
            }
            std::string shown = FileNamePart(t.relativeFilename);
            if (shown.empty()) shown = FileNamePart(t.absoluteFilename);
            if (shown.empty()) shown = FileNamePart(path);
            AddWarning("The texture \"" + shown + "\" can't be found next to the FBX file.");
        }
        out.path = path;
        key = path;
        out.mimeType() = ImageMimeType(nullptr, 0, path);
    }
    if (t.hasUvTransform)
        AddWarning("The texture \"" + display + "\" has a UV offset, scale or rotation, which is left out.");
    if (!t.uvSet.empty()) {
        bool first = false;
        for (const FbxMesh& m : fbx.meshes)
            if (!m.uvSets.empty() && m.uvSets[0].name == t.uvSet) first = true;
        if (!first)
            AddWarning("The texture \"" + display + "\" uses the UV set \"" + t.uvSet +
                       "\", the first UV set is used instead.");
    }
    int32_t index;
    auto byKey = textureByKey.find(key);
    if (byKey != textureByKey.end()) {
        index = byKey->second;
    } else {
        index = int32_t(scene.textures.size());
        scene.textures.push_back(std::move(out));
        textureByKey.emplace(key, index);
    }
    textureById[t.elementId] = index;
    return index;
}

}  // namespace CppProject
