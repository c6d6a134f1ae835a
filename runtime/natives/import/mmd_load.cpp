// The MMD model import entry: reading the file, choosing the PMX or PMD
// reader by its first bytes and converting the model into the scene.
#include "runtime/natives/import/mmd_import.h"

#include <cstdio>
#include <filesystem>

namespace CppProject::Import {

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    // Only regular files: a folder, device or pipe is never read.
    std::error_code ec;
    FILE* file = std::filesystem::is_regular_file(std::filesystem::path(path), ec) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!file) {
        error = "Can't open " + path;
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        error = "Can't read " + path;
        return false;
    }
    bytes.resize(size_t(size));
    if (size > 0 && std::fread(bytes.data(), 1, size_t(size), file) != size_t(size)) {
        std::fclose(file);
        bytes.clear();
        error = "Can't read " + path;
        return false;
    }
    std::fclose(file);
    return true;
}

bool LoadMmdModelBytes(const std::vector<uint8_t>& bytes, const std::string& path, Scene& scene, MmdExtras& extras,
                       std::string& error, const MmdImportOptions& options)
{
    MmdModel model;
    MmdReader reader(bytes.data(), bytes.size());
    if (bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'M' && bytes[2] == 'X' && bytes[3] == ' ') {
        if (!ReadPmx(reader, model, error))
            return false;
    } else if (bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] == 'm' && bytes[2] == 'd') {
        if (!ReadPmd(reader, model, error))
            return false;
    } else {
        error = "Not a PMX or PMD file.";
        return false;
    }
    if (model.bones.size() > 65535) {
        error = "The model has more than 65535 bones.";
        return false;
    }
    scene = Scene();
    extras = MmdExtras();
    scene.sourcePath = path;
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    MmdToScene(model, scene, extras, options, folder);
    return true;
}

bool LoadMmdModel(const std::string& path, Scene& scene, MmdExtras& extras, std::string& error,
                  const MmdImportOptions& options)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error))
        return false;
    return LoadMmdModelBytes(bytes, path, scene, extras, error, options);
}

}  // namespace CppProject::Import
