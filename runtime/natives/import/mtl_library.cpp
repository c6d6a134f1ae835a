// MTL material libraries: finding and reading them, and turning one raw
// material into a metal/roughness scene material with warnings for what is
// left out.
#include "runtime/natives/import/obj_context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace CppProject::Import {

namespace fs = std::filesystem;

namespace {

std::string WithSlashes(std::string_view text)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// The value of a statement: the line from the second word on, trimmed.
std::string_view RestFromSecondWord(std::string_view line, const ObjWordList& words)
{
    if (words.size() < 2)
        return {};
    return TrimBlanks(line.substr(words[1].start));
}

bool IsOptionWord(std::string_view word)
{
    if (word.size() < 2 || word[0] != '-')
        return false;
    char second = word[1];
    return !(second >= '0' && second <= '9') && second != '.';
}

bool IsNumberWord(std::string_view word)
{
    float unused;
    return ParseFloat(word, unused);
}

std::string FormatF(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

}  // namespace

void LoadMtlLibraries(ObjImportContext& context, std::string_view rawText)
{
    const std::string text = WithSlashes(rawText);
    std::vector<std::string> names;
    if (ObjIsRegularFile(context.objFolder / fs::path(text))
        || ObjIsRegularFile(context.objFolder / fs::path(ObjFileNamePart(text)))) {
        names.push_back(text);
    } else {
        ObjWordList words;
        SplitWords(text, words);
        for (const ObjWord& word : words)
            names.emplace_back(word.text);
    }
    for (const std::string& name : names) {
        const fs::path whole = context.objFolder / fs::path(name);
        const fs::path filePart = context.objFolder / fs::path(ObjFileNamePart(name));
        if (ObjIsRegularFile(whole))
            ReadMtlLibrary(context, whole);
        else if (ObjIsRegularFile(filePart))
            ReadMtlLibrary(context, filePart);
        else
            AddObjWarning(context, "The material library \"" + ObjFileNamePart(name) + "\" can't be found next to the OBJ file.");
    }
}

void ReadMtlLibrary(ObjImportContext& context, const fs::path& path)
{
    const std::string key = ObjResolvedPath(path);
    if (!context.librariesRead.insert(key).second)
        return;
    std::string bytes;
    if (!ReadWholeFile(path.string(), bytes)) {
        AddObjWarning(context, "The material library \"" + ObjFileNamePart(path.generic_string()) + "\" can't be read.");
        return;
    }
    context.report->materialLibraries.push_back(key);
    const fs::path folder = fs::path(key).parent_path();

    MtlMaterial* current = nullptr;
    size_t pos = 0;
    std::string_view line;
    std::string scratch;
    ObjWordList words;
    while (ReadLogicalLine(bytes, pos, line, scratch)) {
        SplitWords(line, words);
        if (words.empty() || words[0].text[0] == '#')
            continue;
        std::string keyword = ObjAsciiLower(words[0].text);
        std::string value(RestFromSecondWord(line, words));
        if (keyword == "newmtl") {
            MtlMaterial material;
            material.name = value;
            material.folder = folder;
            MtlMaterial& slot = context.mtlMaterials[value];
            slot = std::move(material);
            current = &slot;
        } else if (current) {
            current->statements[keyword] = std::move(value);
        }
    }
}

int ReadNumbers(std::string_view value, float* output, int max)
{
    ObjWordList words;
    SplitWords(value, words);
    size_t i = 0;
    if (!words.empty()) {
        if (words[0].text == "spectral")
            return 0;
        if (words[0].text == "xyz" || words[0].text == "-halo")
            i = 1;
    }
    int count = 0;
    for (; i < words.size() && count < max; ++i) {
        float number;
        if (!ParseFloat(words[i].text, number))
            break;
        output[count++] = number;
    }
    return count;
}

bool ParseTextureStatement(std::string_view value, TextureStatement& statement)
{
    ObjWordList words;
    SplitWords(value, words);
    size_t i = 0;
    auto takeNumbers = [&](int max, float* out) {
        int taken = 0;
        while (taken < max && i < words.size()) {
            float number;
            if (!ParseFloat(words[i].text, number))
                break;
            if (out)
                out[taken] = number;
            ++taken;
            ++i;
        }
        return taken;
    };
    while (i < words.size() && IsOptionWord(words[i].text)) {
        const std::string option = ObjAsciiLower(words[i].text);
        ++i;
        if (option == "-o" || option == "-t") {
            float values[3];
            int n = takeNumbers(3, values);
            for (int k = 0; k < n; ++k)
                if (std::fabs(values[k]) > 0.000001f)
                    statement.hasUvTransform = true;
        } else if (option == "-s") {
            float values[3];
            int n = takeNumbers(3, values);
            for (int k = 0; k < n && k < 2; ++k)
                if (std::fabs(values[k] - 1.0f) > 0.000001f)
                    statement.hasUvTransform = true;
        } else if (option == "-mm") {
            takeNumbers(2, nullptr);
        } else if (option == "-bm") {
            float scale;
            if (takeNumbers(1, &scale) == 1)
                statement.bumpScale = scale;
        } else if (option == "-imfchan") {
            if (i < words.size()) {
                char c = words[i].text[0];
                statement.channel = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
                ++i;
            }
        } else if (option == "-blendu" || option == "-blendv" || option == "-cc" || option == "-clamp"
                   || option == "-texres" || option == "-type" || option == "-boost" || option == "-colorspace") {
            if (i < words.size())
                ++i;
        } else {
            while (i < words.size() && IsNumberWord(words[i].text))
                ++i;
        }
    }
    if (i >= words.size()) {
        statement.file.clear();
        return false;
    }
    std::string_view file = TrimBlanks(value.substr(words[i].start));
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"')
        file = file.substr(1, file.size() - 2);
    statement.file = std::string(file);
    return !statement.file.empty();
}

SceneMaterial BuildObjMaterial(ObjImportContext& context, const std::string& name, const MtlMaterial* material)
{
    SceneMaterial result;
    result.name = name;
    if (!material)
        return result;
    const auto& statements = material->statements;
    auto find = [&](const char* keyword) -> const std::string* {
        auto it = statements.find(keyword);
        return it == statements.end() ? nullptr : &it->second;
    };
    auto single = [&](const char* keyword, float& out) {
        const std::string* value = find(keyword);
        float number;
        if (!value || ReadNumbers(*value, &number, 1) != 1)
            return false;
        out = number;
        return true;
    };
    auto colour = [&](const char* keyword, float* rgb) {
        const std::string* value = find(keyword);
        if (!value)
            return false;
        float numbers[3];
        int n = ReadNumbers(*value, numbers, 3);
        if (n == 1) {
            rgb[0] = rgb[1] = rgb[2] = numbers[0];
            return true;
        }
        if (n == 3) {
            rgb[0] = numbers[0];
            rgb[1] = numbers[1];
            rgb[2] = numbers[2];
            return true;
        }
        return false;
    };
    bool uvTransform = false;
    // A texture statement is present only when its value names a file.
    auto texture = [&](const char* keyword, TextureStatement& statement) {
        const std::string* value = find(keyword);
        if (!value || !ParseTextureStatement(*value, statement))
            return false;
        if (statement.hasUvTransform)
            uvTransform = true;
        return true;
    };
    const std::string quoted = "The material \"" + name + "\"";

    // 1-2: colours and the specular exponent.
    colour("kd", result.diffuse.data());
    colour("ka", result.ambient.data());
    const bool ksRead = colour("ks", result.specular.data());
    float ns = 0;
    const bool hasNs = single("ns", ns);
    result.specularPower = hasNs ? ns : 0.0f;

    // 3: opacity from d, else from Tr.
    float opacity = 1.0f;
    float d = 0, tr = 0;
    if (single("d", d)) {
        opacity = d;
    } else if (single("tr", tr)) {
        if (tr >= 0.999f) {
            opacity = 1.0f;
            AddObjWarning(context, quoted + " has Tr " + FormatF(tr)
                                       + " (fully transparent), taken as opaque: some exporters write the opacity there.");
        } else {
            opacity = 1.0f - tr;
        }
    }
    result.diffuse[3] = !(opacity > 0.0f) ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);

    // 4-6: base colour image, opacity image, blending.
    TextureStatement kdMap;
    if (texture("map_kd", kdMap)) {
        result.texture = AddObjTexture(context, material->folder, kdMap.file);
        result.diffuse[0] = result.diffuse[1] = result.diffuse[2] = 1.0f;
    }
    TextureStatement dMap;
    if (texture("map_d", dMap)) {
        FoundTexture found = FindTextureFile(context, material->folder, dMap.file);
        if (result.texture != -1 && context.scene->textures[result.texture].path == found.path)
            result.alphaMode = 2;
        else
            AddObjWarning(context, quoted + " has a separate opacity image, which is left out (the base color image's alpha is used).");
    }
    if (result.diffuse[3] < 0.999f)
        result.alphaMode = 2;

    // 7-11: illumination model, roughness and metal.
    float illumValue = 0;
    const int illum = single("illum", illumValue) && std::isfinite(illumValue)
                          ? int(std::max(-2147483648.0f, std::min(illumValue, 2147483520.0f)))
                          : -1;
    float pr = 0, pm = 0;
    const bool hasPr = single("pr", pr);
    const bool hasPm = single("pm", pm);
    if (hasPr) {
        result.roughness = pr;
    } else if (hasNs) {
        const float largestKs = std::max(result.specular[0], std::max(result.specular[1], result.specular[2]));
        if (ksRead && !(largestKs > 0.0f))
            result.roughness = 1.0f;
        else
            result.roughness = float(1.0 - std::sqrt(std::min(std::max(double(ns), 0.0), 1000.0) / 1000.0));
    } else {
        result.roughness = 1.0f;
    }
    if (illum == 1 && !find("pr"))
        result.roughness = 1.0f;
    if (illum == 0)
        result.shading = 1;
    if (hasPm)
        result.metallic = pm;
    auto clamp01 = [](float v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); };
    result.roughness = clamp01(result.roughness);
    result.metallic = clamp01(result.metallic);

    // 12: one image holding roughness (green) and metal (blue).
    TextureStatement prMap, pmMap;
    const bool hasPrMap = texture("map_pr", prMap);
    const bool hasPmMap = texture("map_pm", pmMap);
    if (hasPrMap && hasPmMap) {
        FoundTexture prFile = FindTextureFile(context, material->folder, prMap.file);
        FoundTexture pmFile = FindTextureFile(context, material->folder, pmMap.file);
        if (prFile.path == pmFile.path) {
            result.metallicRoughnessTexture = AddObjTexture(context, material->folder, prMap.file);
            if (!find("pr"))
                result.roughness = 1.0f;
            if (!find("pm"))
                result.metallic = 1.0f;
            if ((prMap.channel != 0 && prMap.channel != 'g') || (pmMap.channel != 0 && pmMap.channel != 'b'))
                AddObjWarning(context, quoted + " reads roughness and metal from other channels than green and blue of its image; green and blue are used.");
        } else {
            result.metallic = 0.0f;
            AddObjWarning(context, quoted + " has separate metallic and roughness images, which are left out (not metal, its roughness value is used).");
        }
    } else if (hasPrMap) {
        AddObjWarning(context, quoted + " has only a roughness image, which is left out (its roughness value is used).");
    } else if (hasPmMap) {
        result.metallic = 0.0f;
        AddObjWarning(context, quoted + " has only a metallic image, which is left out (not metal).");
    }

    // 13: specular exponent image.
    TextureStatement nsMap;
    if (texture("map_ns", nsMap))
        AddObjWarning(context, quoted + " has a specular exponent image (map_Ns), which is left out (its Ns value is used).");

    // 14: normal map, or a height map that is left out. The tries share one
    // statement so options of a try without a file name carry over.
    TextureStatement normalMap;
    bool hasNormal = false;
    for (const char* keyword : {"norm", "map_bump", "bump"}) {
        if (texture(keyword, normalMap)) {
            hasNormal = true;
            break;
        }
    }
    if (hasNormal) {
        if (find("norm") || !LooksLikeHeightMap(normalMap.file)) {
            result.normalTexture = AddObjTexture(context, material->folder, normalMap.file);
            result.normalScale = normalMap.bumpScale;
        } else {
            AddObjWarning(context, quoted + " has a bump (height) map, which is left out.");
        }
    }

    // 15: emission.
    const bool hasKe = colour("ke", result.emissive.data());
    TextureStatement keMap;
    if (texture("map_ke", keMap)) {
        result.emissiveTexture = AddObjTexture(context, material->folder, keMap.file);
        if (!find("ke"))
            result.emissive[0] = result.emissive[1] = result.emissive[2] = 1.0f;
    }
    (void)hasKe;

    // 16-17: images that have no place in the material.
    std::string leftOut;
    for (const char* keyword : {"map_ka", "map_ks", "disp", "decal", "refl", "map_refl", "map_ps", "map_pc"}) {
        if (find(keyword)) {
            if (!leftOut.empty())
                leftOut += ", ";
            leftOut += keyword;
        }
    }
    if (!leftOut.empty())
        AddObjWarning(context, quoted + " has images that are left out: " + leftOut + ".");
    if (uvTransform)
        AddObjWarning(context, quoted + " has images with a UV offset or scale (-o, -s), which is left out.");
    return result;
}

}  // namespace CppProject::Import
