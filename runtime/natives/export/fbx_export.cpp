// The FBX export entry: the export context, the order of the object builders,
// the fixed document sections and the one write of the encoded file.
#include "runtime/natives/export/fbx_export.h"

#include "runtime/natives/export/fbx_ascii.h"
#include "runtime/natives/export/fbx_binary.h"
#include "runtime/natives/export/fbx_export_context.h"

#include <QSaveFile>
#include <QString>

#include <filesystem>

namespace CppProject {

namespace {

const char kFileId[16] = {'\x28', '\xB3', '\x2A', '\xEB', '\xB6', '\x24', '\xCC', '\xC2',
                          '\xBF', '\xC8', '\xB0', '\x2A', '\xA9', '\x2B', '\xFC', '\xF1'};
const char kCreationTime[] = "1970-01-01 10:00:00:000";

void AddHeaderExtension(FbxNodeList& top, const std::string& creator) {
    FbxNode& header = top.Add("FBXHeaderExtension");
    header.AddChild("FBXHeaderVersion").AddInt(1003);
    header.AddChild("FBXVersion").AddInt(7400);
    header.AddChild("EncryptionType").AddInt(0);
    FbxNode& stamp = header.AddChild("CreationTimeStamp");
    stamp.AddChild("Version").AddInt(1000);
    stamp.AddChild("Year").AddInt(1970);
    stamp.AddChild("Month").AddInt(1);
    stamp.AddChild("Day").AddInt(1);
    stamp.AddChild("Hour").AddInt(10);
    stamp.AddChild("Minute").AddInt(0);
    stamp.AddChild("Second").AddInt(0);
    stamp.AddChild("Millisecond").AddInt(0);
    header.AddChild("Creator").AddString(creator);
}

void AddGlobalSettings(FbxNodeList& top, const FbxExportContext& ctx, const FbxBuildState& state) {
    const double rate = ctx.options.frameRate > 0.0 ? ctx.options.frameRate : 30.0;
    const double unitFactor = ctx.options.centimetres ? 1.0 : 100.0;
    double start = 0.0, stop = 1.0;
    if (!state.takes.empty()) {
        start = state.takes.front().start;
        stop = state.takes.front().stop;
    }
    FbxNode& settings = top.Add("GlobalSettings");
    settings.AddChild("Version").AddInt(1000);
    settings.AddChild("Properties70")
        .AddPInt("UpAxis", "int", "Integer", 1)
        .AddPInt("UpAxisSign", "int", "Integer", 1)
        .AddPInt("FrontAxis", "int", "Integer", 2)
        .AddPInt("FrontAxisSign", "int", "Integer", 1)
        .AddPInt("CoordAxis", "int", "Integer", 0)
        .AddPInt("CoordAxisSign", "int", "Integer", 1)
        .AddPInt("OriginalUpAxis", "int", "Integer", 1)
        .AddPInt("OriginalUpAxisSign", "int", "Integer", 1)
        .AddPDouble("UnitScaleFactor", "double", "Number", "", unitFactor)
        .AddPDouble("OriginalUnitScaleFactor", "double", "Number", "", unitFactor)
        .AddPVector("AmbientColor", "ColorRGB", "Color", "", 0.0, 0.0, 0.0)
        .AddPString("DefaultCamera", "KString", "", "Producer Perspective")
        .AddPInt("TimeMode", "enum", "", FbxTimeMode(rate))
        .AddPInt("TimeProtocol", "enum", "", 2)
        .AddPInt("SnapOnFrameMode", "enum", "", 0)
        .AddPTime("TimeSpanStart", FbxTicks(start))
        .AddPTime("TimeSpanStop", FbxTicks(stop))
        .AddPDouble("CustomFrameRate", "double", "Number", "", rate);
}

void AddDocuments(FbxNodeList& top, FbxExportContext& ctx, const FbxBuildState& state) {
    FbxNode& documents = top.Add("Documents");
    documents.AddChild("Count").AddInt(1);
    FbxNode& document = documents.AddChild("Document");
    document.AddLong(ctx.NewId()).AddString("Scene").AddString("Scene");
    FbxNode& props = document.AddChild("Properties70");
    props.AddP("SourceObject", "object", "", "");
    props.AddPString("ActiveAnimStackName", "KString", "", state.currentTake);
    document.AddChild("RootNode").AddLong(0);
}

void AddDefinitions(FbxNodeList& top, const FbxExportContext& ctx) {
    int32_t total = 1;
    for (const auto& entry : ctx.typeCounts) total += entry.second;
    FbxNode& definitions = top.Add("Definitions");
    definitions.AddChild("Version").AddInt(100);
    definitions.AddChild("Count").AddInt(total);
    definitions.AddChild("ObjectType").AddString("GlobalSettings").AddChild("Count").AddInt(1);
    for (const auto& entry : ctx.typeCounts)
        definitions.AddChild("ObjectType").AddString(entry.first).AddChild("Count").AddInt(entry.second);
}

void AddTakes(FbxNodeList& top, const FbxBuildState& state) {
    FbxNode& takes = top.Add("Takes");
    takes.AddChild("Current").AddString(state.currentTake);
    for (const FbxTake& take : state.takes) {
        FbxNode& t = takes.AddChild("Take");
        t.AddString(take.name);
        t.AddChild("FileName").AddString(FbxSafeFileName(take.name) + ".tak");
        t.AddChild("LocalTime").AddLong(FbxTicks(take.start)).AddLong(FbxTicks(take.stop));
        t.AddChild("ReferenceTime").AddLong(FbxTicks(take.start)).AddLong(FbxTicks(take.stop));
    }
}

}  // namespace

FbxExportContext::FbxExportContext(const Import::Scene& s, const FbxWriteOptions& o, FbxExportStats& st)
    : scene(s), options(o), stats(st), unitScale(o.centimetres ? 100.0 : 1.0) {}

FbxNode& FbxExportContext::AddObject(std::string_view record, int64_t id, std::string_view name,
                                     std::string_view objectClass, std::string_view subclass) {
    ++typeCounts[std::string(record)];
    FbxNode& node = objects.AddChild(std::string(record));
    node.AddLong(id).AddObjectName(name, objectClass).AddString(subclass);
    return node;
}

void FbxExportContext::ConnectOO(int64_t child, int64_t parent) {
    connections.AddChild("C").AddString("OO").AddLong(child).AddLong(parent);
}

void FbxExportContext::ConnectOP(int64_t child, int64_t parent, std::string_view property) {
    connections.AddChild("C").AddString("OP").AddLong(child).AddLong(parent).AddString(property);
}

void FbxExportContext::BuildDocument(std::string_view outputPath, FbxNodeList& topLevel) {
    FbxBuildState state;
    const std::filesystem::path out{std::u8string(outputPath.begin(), outputPath.end())};
    const std::u8string folder = out.parent_path().u8string();
    const std::u8string stem = out.stem().u8string();
    state.folder.assign(folder.begin(), folder.end());
    state.stem.assign(stem.begin(), stem.end());

    FbxBuildWorldMatrices(*this, state);
    FbxBuildModels(*this, state);

    FbxTextureWriter textures(*this, state.folder, state.stem);
    FbxMaterialWriter materials(*this, textures);
    FbxBindPoseWriter bindPose(*this);
    for (int32_t n = 0; n < static_cast<int32_t>(scene.nodes.size()); ++n) {
        const int32_t mesh = scene.nodes[n].mesh;
        if (mesh < 0 || mesh >= static_cast<int32_t>(scene.meshes.size())) continue;
        FbxMeshGeometry geometry;
        if (!FbxBuildGeometry(*this, state, n, materials, geometry)) continue;
        FbxBuildSkin(*this, state, n, geometry, bindPose);
        FbxBuildBlendShapes(*this, state, n, geometry);
    }
    FbxBuildRemainingJointPoses(*this, state, bindPose);
    FbxBuildAnimation(*this, state);

    AddHeaderExtension(topLevel, options.creator);
    topLevel.Add("FileId").AddRaw(std::string_view(kFileId, 16));
    topLevel.Add("CreationTime").AddString(kCreationTime);
    topLevel.Add("Creator").AddString(options.creator);
    AddGlobalSettings(topLevel, *this, state);
    AddDocuments(topLevel, *this, state);
    topLevel.Add("References");
    AddDefinitions(topLevel, *this);
    topLevel.Append(std::move(objects));
    topLevel.Append(std::move(connections));
    AddTakes(topLevel, state);
    objects = FbxNode("Objects");
    connections = FbxNode("Connections");
}

bool WriteFbxFileLimited(std::string_view path, const Import::Scene& scene, std::string& message,
                         const FbxWriteOptions& options, FbxExportStats* stats, uint64_t maxBytes) {
    FbxExportStats privateStats;
    FbxExportStats& st = stats ? *stats : privateStats;
    st = FbxExportStats();
    if (scene.nodes.empty()) {
        message = "There is nothing to export.";
        return false;
    }

    std::string bytes;
    {
        FbxExportContext ctx(scene, options, st);
        FbxNodeList document;
        ctx.BuildDocument(path, document);
        std::string error;
        const bool encoded = options.binary ? EncodeFbxBinary(document, bytes, &error, maxBytes)
                                            : EncodeFbxAscii(document, options.creator, bytes, &error, maxBytes);
        if (!encoded) {
            message = error;
            return false;
        }
    }

    const QString qpath = QString::fromUtf8(path.data(), static_cast<int>(path.size()));
    const std::string failed = "The file can't be written: " + std::string(path);
    QSaveFile file(qpath);
    if (!file.open(QIODevice::WriteOnly)) {
        message = failed;
        return false;
    }
    const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size()) || !file.commit()) {
        message = failed;
        return false;
    }
    return true;
}

bool WriteFbxFile(std::string_view path, const Import::Scene& scene, std::string& message,
                  const FbxWriteOptions& options, FbxExportStats* stats) {
    return WriteFbxFileLimited(path, scene, message, options, stats, kFbxMaxFileBytes);
}

}  // namespace CppProject
