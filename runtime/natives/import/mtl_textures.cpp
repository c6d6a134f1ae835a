// Finding the image files that MTL texture statements name, and registering
// each distinct image once as a texture of the scene.
#include "runtime/natives/import/obj_context.h"

#include <system_error>

namespace CppProject::Import {

namespace fs = std::filesystem;

std::string ObjFileNamePart(std::string_view text)
{
    size_t cut = text.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? text : text.substr(cut + 1));
}

bool ObjIsRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string ObjResolvedPath(const fs::path& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        absolute = path;
    return absolute.lexically_normal().generic_string();
}

FoundTexture FindTextureFile(const ObjImportContext& context, const fs::path& mtlFolder, const std::string& rawName)
{
    std::string name = rawName;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const fs::path written(name);
    const fs::path fileName(ObjFileNamePart(name));
    const fs::path& m = mtlFolder;
    const fs::path& o = context.objFolder;

    std::vector<fs::path> candidates;
    if (written.is_absolute()) {
        candidates.push_back(written);
    } else {
        candidates.push_back(m / written);
        candidates.push_back(o / written);
    }
    if (!fileName.empty()) {
        for (const fs::path* folder : {&m, &o}) {
            candidates.push_back(*folder / fileName);
            candidates.push_back(*folder / "textures" / fileName);
            candidates.push_back(*folder / "Textures" / fileName);
        }
        for (const fs::path* folder : {&m, &o}) {
            fs::path parent = folder->parent_path();
            candidates.push_back(parent / "textures" / fileName);
            candidates.push_back(parent / "Textures" / fileName);
        }
    }
    for (const fs::path& candidate : candidates)
        if (ObjIsRegularFile(candidate))
            return {ObjResolvedPath(candidate), true};
    return {ObjResolvedPath(written.is_absolute() ? written : m / written), false};
}

std::string TextureMimeType(const std::string& path)
{
    std::string file = ObjFileNamePart(path);
    size_t dot = file.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = ObjAsciiLower(std::string_view(file).substr(dot + 1));
    if (ext == "png")
        return "image/png";
    if (ext == "jpg" || ext == "jpeg")
        return "image/jpeg";
    if (ext == "bmp")
        return "image/bmp";
    if (ext == "tga")
        return "image/x-tga";
    if (ext == "dds")
        return "image/vnd-ms.dds";
    if (ext == "tif" || ext == "tiff")
        return "image/tiff";
    if (ext == "psd")
        return "image/vnd.adobe.photoshop";
    if (ext == "webp")
        return "image/webp";
    return {};
}

bool LooksLikeHeightMap(const std::string& name)
{
    std::string file = ObjAsciiLower(ObjFileNamePart(name));
    for (const char* hint : {"norm", "nrm", "_nor", "_n."})
        if (file.find(hint) != std::string::npos)
            return false;
    for (const char* hint : {"height", "disp", "bump"})
        if (file.find(hint) != std::string::npos)
            return true;
    return false;
}

int32_t AddObjTexture(ObjImportContext& context, const fs::path& mtlFolder, const std::string& name)
{
    FoundTexture found = FindTextureFile(context, mtlFolder, name);
    auto known = context.textureIndices.find(found.path);
    if (known != context.textureIndices.end())
        return known->second;
    if (!found.found && context.reportedMissing.insert(found.path).second) {
        context.report->missingTextures += 1;
        AddObjWarning(context, "The texture \"" + ObjFileNamePart(name) + "\" can't be found next to the MTL file.");
    }
    SceneTexture texture;
    texture.name = ObjFileNamePart(name);
    texture.path = found.path;
    texture.mime = TextureMimeType(found.path);
    int32_t index = int32_t(context.scene->textures.size());
    context.scene->textures.push_back(std::move(texture));
    context.textureIndices.emplace(found.path, index);
    return index;
}

}  // namespace CppProject::Import
