// The Wavefront OBJ entry points and the one-pass statement reader that turns
// the text into vertex lists, face corners, faces, groups and material names.
#include "runtime/natives/import/obj_context.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace CppProject::Import {

namespace fs = std::filesystem;

namespace {

// A number word: the longest leading number gives the value (0 when there is
// none or it is out of range); false when the word is not a number as a whole.
bool ReadNumberWord(std::string_view word, float& value)
{
    std::string_view rest = word;
    if (!rest.empty() && rest[0] == '+')
        rest.remove_prefix(1);
    float v = 0;
    auto result = std::from_chars(rest.data(), rest.data() + rest.size(), v, std::chars_format::general);
    if (result.ec != std::errc()) {
        value = 0;
        return false;
    }
    value = v;
    return result.ptr == rest.data() + rest.size() && !rest.empty() && rest[0] != '+';
}

// A corner reference: k > 0 is k - 1, k < 0 counts back from `count`.
bool ResolveReference(std::string_view part, size_t count, int64_t& index)
{
    int64_t k = 0;
    if (!ParseInteger(part, k) || k == 0)
        return false;
    if (k > 0) {
        index = k - 1;
        return true;
    }
    // k is negative here; count + k stays in range for any int64 k.
    int64_t resolved = int64_t(count) + k;
    if (resolved < 0)
        return false;
    index = resolved;
    return true;
}

std::string_view RestOfLine(std::string_view line, const ObjWordList& words)
{
    if (words.size() < 2)
        return {};
    return TrimBlanks(line.substr(words[1].start));
}

enum class Keyword { None, V, Vt, Vn, F, O, G, S, Usemtl, Mtllib, L, P, FreeForm, Ignored };

Keyword Classify(std::string_view k)
{
    switch (k.size()) {
    case 1:
        switch (k[0]) {
        case 'v': return Keyword::V;
        case 'f': return Keyword::F;
        case 'o': return Keyword::O;
        case 'g': return Keyword::G;
        case 's': return Keyword::S;
        case 'l': return Keyword::L;
        case 'p': return Keyword::P;
        }
        return Keyword::None;
    case 2:
        if (k == "vt") return Keyword::Vt;
        if (k == "vn") return Keyword::Vn;
        if (k == "fo") return Keyword::F;
        if (k == "vp" || k == "sp") return Keyword::FreeForm;
        if (k == "mg") return Keyword::Ignored;
        return Keyword::None;
    default:
        break;
    }
    if (k == "usemtl") return Keyword::Usemtl;
    if (k == "mtllib") return Keyword::Mtllib;
    for (const char* freeForm : {"cstype", "curv", "curv2", "surf", "deg", "bmat", "step", "parm", "trim", "hole",
                                 "scrv", "end", "con"})
        if (k == freeForm)
            return Keyword::FreeForm;
    for (const char* ignored : {"lod", "usemap", "maplib", "shadow_obj", "trace_obj", "bevel", "c_interp",
                                "d_interp", "ctech", "stech", "call", "csh"})
        if (k == ignored)
            return Keyword::Ignored;
    return Keyword::None;
}

}  // namespace

bool ParseObj(ObjImportContext& context, const char* data, size_t size, ObjData& obj, std::string& errorText)
{
    const size_t probe = size < 4096 ? size : 4096;
    for (size_t i = 0; i < probe; ++i) {
        if (data[i] == 0) {
            errorText = "The file is not an OBJ file.";
            return false;
        }
    }
    ObjImportReport& report = *context.report;

    std::string objectName;
    bool objectNamed = false;
    std::string groupName;
    int32_t currentGroup = -1;
    int32_t currentMaterial = -1;
    int32_t currentSmoothing = 0;
    int64_t unreadable = 0, droppedFaces = 0, lineStatements = 0, pointStatements = 0, freeForm = 0;
    int64_t recognised = 0;
    std::unordered_map<std::string, int32_t> groupKeys;
    std::unordered_map<std::string, int32_t> materialIndex;
    std::unordered_set<int32_t> smoothingSet;
    std::vector<ObjCorner> faceCorners;
    bool colorsStarted = false;  // every vertex carries 4 colour values from the first coloured one on

    // Lists are sized once from a quick count of the statement lines, which
    // saves the copies of growing them line by line on large files.
    {
        size_t v = 0, vt = 0, vn = 0, f = 0;
        const char* p = data;
        const char* end = data + size;
        while (p < end) {
            while (p < end && IsObjBlank((unsigned char)*p))
                ++p;
            if (p + 1 < end && p[0] == 'v') {
                if (IsObjBlank((unsigned char)p[1]))
                    ++v;
                else if (p[1] == 't')
                    ++vt;
                else if (p[1] == 'n')
                    ++vn;
            } else if (p + 1 < end && p[0] == 'f' && IsObjBlank((unsigned char)p[1])) {
                ++f;
            }
            const void* next = std::memchr(p, '\n', size_t(end - p));
            p = next ? static_cast<const char*>(next) + 1 : end;
        }
        obj.positions.reserve(v * 3);
        obj.hasColor.reserve(v);
        obj.uvs.reserve(vt * 2);
        obj.normals.reserve(vn * 3);
        // Never more than the bytes could hold: a kept face takes at least
        // "f 1 1 1" and a line, a corner at least a digit and a blank.
        obj.faces.reserve(std::min(f, size / 8));
        obj.corners.reserve(std::min(f * 3, size / 2));
    }

    const std::string_view text(data, size);
    size_t pos = 0;
    std::string_view line;
    std::string scratch;
    ObjWordList words;
    while (ReadLogicalLine(text, pos, line, scratch)) {
        SplitWords(line, words);
        if (words.empty())
            continue;
        const std::string_view keyword = words[0].text;
        if (keyword[0] == '#') {
            if (!report.robloxComment && ObjAsciiLower(line).find("roblox") != std::string::npos)
                report.robloxComment = true;
            continue;
        }
        const Keyword kind = Classify(keyword);
        if (kind == Keyword::None)
            continue;
        ++recognised;
        switch (kind) {
        case Keyword::V: {
            float n[7] = {0, 0, 0, 0, 0, 0, 0};
            const size_t given = std::min<size_t>(words.size() - 1, 7);
            for (size_t i = 0; i < given; ++i)
                if (!ReadNumberWord(words[i + 1].text, n[i]))
                    ++unreadable;
            obj.positions.insert(obj.positions.end(), {n[0], n[1], n[2]});
            const bool coloured = given >= 6;
            const size_t vertexIndex = obj.hasColor.size();
            obj.hasColor.push_back(coloured ? 1 : 0);
            if (coloured && !colorsStarted) {
                obj.colors.assign(vertexIndex * 4, 1.0f);
                colorsStarted = true;
            }
            if (colorsStarted) {
                if (!coloured) {
                    obj.colors.insert(obj.colors.end(), {1.0f, 1.0f, 1.0f, 1.0f});
                } else {
                    const float factor = (n[3] > 1 || n[4] > 1 || n[5] > 1) ? float(1.0f / 255.0f) : 1.0f;
                    auto limit = [](float v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); };
                    const float alpha = given >= 7 ? limit(n[6] * factor) : 1.0f;
                    obj.colors.insert(obj.colors.end(), {limit(n[3] * factor), limit(n[4] * factor), limit(n[5] * factor), alpha});
                }
            }
            break;
        }
        case Keyword::Vt: {
            float n[2] = {0, 0};
            const size_t given = std::min<size_t>(words.size() - 1, 2);
            for (size_t i = 0; i < given; ++i)
                if (!ReadNumberWord(words[i + 1].text, n[i]))
                    ++unreadable;
            obj.uvs.insert(obj.uvs.end(), {n[0], n[1]});
            break;
        }
        case Keyword::Vn: {
            float n[3] = {0, 0, 0};
            const size_t given = std::min<size_t>(words.size() - 1, 3);
            for (size_t i = 0; i < given; ++i)
                if (!ReadNumberWord(words[i + 1].text, n[i]))
                    ++unreadable;
            obj.normals.insert(obj.normals.end(), {n[0], n[1], n[2]});
            break;
        }
        case Keyword::F: {
            faceCorners.clear();
            bool bad = false;
            const size_t vertexCount = obj.positions.size() / 3;
            const size_t uvCount = obj.uvs.size() / 2;
            const size_t normalCount = obj.normals.size() / 3;
            for (size_t w = 1; w < words.size() && !bad; ++w) {
                const std::string_view word = words[w].text;
                const size_t slash1 = word.find('/');
                ObjCorner corner;
                std::string_view vertexPart = word.substr(0, slash1);
                if (!ResolveReference(vertexPart, vertexCount, corner.vertex)) {
                    bad = true;
                    break;
                }
                if (slash1 != std::string_view::npos) {
                    const size_t slash2 = word.find('/', slash1 + 1);
                    std::string_view uvPart = word.substr(slash1 + 1, slash2 == std::string_view::npos ? std::string_view::npos : slash2 - slash1 - 1);
                    if (!uvPart.empty() && !ResolveReference(uvPart, uvCount, corner.uv))
                        bad = true;
                    if (slash2 != std::string_view::npos) {
                        std::string_view normalPart = word.substr(slash2 + 1);
                        if (!normalPart.empty() && !ResolveReference(normalPart, normalCount, corner.normal))
                            bad = true;
                    }
                }
                faceCorners.push_back(corner);
            }
            if (bad || faceCorners.size() < 3
                || obj.corners.size() + faceCorners.size() > size_t(std::numeric_limits<int32_t>::max())) {
                ++droppedFaces;
                break;
            }
            if (currentGroup < 0) {
                std::string key = objectNamed ? "o:" + objectName : std::string("-");
                key += '\n';
                key += groupName;
                auto [it, added] = groupKeys.emplace(std::move(key), int32_t(obj.groups.size()));
                if (added)
                    obj.groups.push_back({objectNamed, objectName, groupName});
                currentGroup = it->second;
            }
            ObjFace face;
            face.firstCorner = int32_t(obj.corners.size());
            face.cornerCount = int32_t(faceCorners.size());
            face.material = currentMaterial;
            face.smoothingGroup = currentSmoothing;
            face.group = currentGroup;
            obj.corners.insert(obj.corners.end(), faceCorners.begin(), faceCorners.end());
            obj.faces.push_back(face);
            if (currentSmoothing > 0)
                smoothingSet.insert(currentSmoothing);
            break;
        }
        case Keyword::O:
            objectName = std::string(RestOfLine(line, words));
            objectNamed = true;
            groupName.clear();
            currentGroup = -1;
            break;
        case Keyword::G:
            groupName = std::string(RestOfLine(line, words));
            currentGroup = -1;
            break;
        case Keyword::S: {
            const std::string rest = ObjAsciiLower(RestOfLine(line, words));
            int64_t value = 0;
            if (rest.empty() || rest == "off" || rest == "0")
                currentSmoothing = 0;
            else if (ParseInteger(rest, value))
                currentSmoothing = value < 1 ? 0 : int32_t(std::min<int64_t>(value, 2147483647));
            else
                currentSmoothing = 1;
            break;
        }
        case Keyword::Usemtl: {
            std::string name(RestOfLine(line, words));
            auto [it, added] = materialIndex.emplace(name, int32_t(obj.materialNames.size()));
            if (added)
                obj.materialNames.push_back(std::move(name));
            currentMaterial = it->second;
            break;
        }
        case Keyword::Mtllib: {
            const std::string_view rest = RestOfLine(line, words);
            if (context.options.loadMaterials && !rest.empty())
                LoadMtlLibraries(context, rest);
            break;
        }
        case Keyword::L: ++lineStatements; break;
        case Keyword::P: ++pointStatements; break;
        case Keyword::FreeForm: ++freeForm; break;
        default: break;
        }
    }
    if (recognised == 0) {
        errorText = "The file is not an OBJ file.";
        return false;
    }

    // Validation: faces on missing vertices go; bad uv and normal references become none.
    const int64_t vertexCount = int64_t(obj.positions.size() / 3);
    const int64_t uvCount = int64_t(obj.uvs.size() / 2);
    const int64_t normalCount = int64_t(obj.normals.size() / 3);
    int64_t badReferences = 0;
    size_t kept = 0;
    for (size_t f = 0; f < obj.faces.size(); ++f) {
        const ObjFace& face = obj.faces[f];
        bool drop = false;
        for (int32_t c = 0; c < face.cornerCount; ++c) {
            ObjCorner& corner = obj.corners[size_t(face.firstCorner) + c];
            if (corner.vertex < 0 || corner.vertex >= vertexCount)
                drop = true;
            if (corner.uv >= uvCount) {
                corner.uv = -1;
                ++badReferences;
            }
            if (corner.normal >= normalCount) {
                corner.normal = -1;
                ++badReferences;
            }
        }
        if (drop)
            ++droppedFaces;
        else
            obj.faces[kept++] = face;
    }
    obj.faces.resize(kept);
    report.smoothingGroups = int32_t(smoothingSet.size());

    if (droppedFaces > 0)
        AddObjWarning(context, std::to_string(droppedFaces) + " faces have fewer than 3 corners or point at vertices the file doesn't have, and are left out.");
    if (badReferences > 0)
        AddObjWarning(context, std::to_string(badReferences) + " face corners point at texture coordinates or normals the file doesn't have; those are left out.");
    if (unreadable > 0)
        AddObjWarning(context, std::to_string(unreadable) + " numbers of the file can't be read and are taken as 0.");
    if (lineStatements > 0 || pointStatements > 0)
        AddObjWarning(context, "The file has " + std::to_string(lineStatements) + " lines and " + std::to_string(pointStatements) + " points, which are left out.");
    if (freeForm > 0)
        AddObjWarning(context, "The file has free-form curves or surfaces, which are left out.");
    if (obj.faces.empty())
        AddObjWarning(context, "The file has no faces.");
    return true;
}

bool LoadObj(const std::string& path, Scene& scene, std::string& errorText, const ObjImportOptions& options,
             ObjImportReport* report)
{
    scene = Scene();
    scene.sourcePath = path;
    scene.format = "obj";
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        errorText = "The OBJ file can't be read: " + path;
        if (report)
            *report = ObjImportReport();
        return false;
    }
    return LoadObjBuffer(bytes.data(), bytes.size(), path, scene, errorText, options, report);
}

bool LoadObjBuffer(const char* data, size_t size, const std::string& path, Scene& scene, std::string& errorText,
                   const ObjImportOptions& options, ObjImportReport* report)
{
    ObjImportContext context;
    if (report) {
        *report = ObjImportReport();
        context.report = report;
    } else {
        context.report = &context.ownReport;
    }
    scene = Scene();
    scene.sourcePath = path;
    scene.format = "obj";
    context.scene = &scene;
    context.options = options;

    const fs::path given(path);
    std::error_code ec;
    fs::path absolute = fs::absolute(given, ec);
    context.objFolder = (ec ? given : absolute).parent_path();
    std::string stem = given.stem().string();
    for (char& c : stem)
        if (c == '\\')
            c = '/';
    context.baseName = stem.empty() ? std::string("OBJ") : stem;

    errorText.clear();
    if (!BuildObjScene(context, data, size, errorText)) {
        scene = Scene();
        scene.sourcePath = path;
        scene.format = "obj";
        return false;
    }
    return true;
}

}  // namespace CppProject::Import
