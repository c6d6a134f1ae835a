// The synthetic asset set, its folders and the asset scripts' program state.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/app/encoder.h"
#include "runtime/log/log.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/object.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/assets/assets.h"
#include "scripts/minecraft/common/mc_assets_state.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <zlib.h>

namespace CppProject::Testing {

namespace {

void Put16(QByteArray& b, uint32_t v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

const char* const EnvNames[] = {"XDG_DATA_HOME", "ZB_MC_ASSETS_DIR", "ZB_MOD_BLOCKS_DIR", "ZB_MC_ASSETS",
                                "ZB_PHYSICS_TEST"};

}  // namespace

QByteArray ZipArchive(const ArchiveFiles& files) {
    QByteArray out, central;
    uint16_t count = 0;
    for (auto it = files.begin(); it != files.end(); ++it, ++count) {
        const QByteArray name = it.key().toUtf8();
        const QByteArray& data = it.value();
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        const uint32_t offset = uint32_t(out.size());
        Put32(out, 0x04034b50);
        Put16(out, 20), Put16(out, 0), Put16(out, 0), Put16(out, 0), Put16(out, 0x5C21);
        Put32(out, crc), Put32(out, uint32_t(data.size())), Put32(out, uint32_t(data.size()));
        Put16(out, uint16_t(name.size())), Put16(out, 0);
        out += name + data;
        Put32(central, 0x02014b50);
        Put16(central, 20), Put16(central, 20), Put16(central, 0), Put16(central, 0), Put16(central, 0);
        Put16(central, 0x5C21), Put32(central, crc), Put32(central, uint32_t(data.size()));
        Put32(central, uint32_t(data.size())), Put16(central, uint16_t(name.size()));
        Put16(central, 0), Put16(central, 0), Put16(central, 0), Put16(central, 0), Put32(central, 0);
        Put32(central, offset);
        central += name;
    }
    const uint32_t start = uint32_t(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put16(out, 0), Put16(out, 0), Put16(out, count), Put16(out, count);
    Put32(out, uint32_t(central.size())), Put32(out, start), Put16(out, 0);
    return out;
}

QByteArray PngBytes(int w, int h, uint32_t argb) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(argb);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QJsonObject SyntheticIndex(int blocks) {
    QJsonArray blockList;
    for (int i = 0; i < blocks; ++i)
        blockList.append(QJsonObject{{"name", QString("block_%1").arg(i)},
                                     {"id", QString("minecraft:block_%1").arg(i)},
                                     {"file", "stone"}});
    QJsonArray dyes;
    for (const char* name : {"white", "red", "black"})
        dyes.append(QJsonObject{{"name", name}, {"value", QString(name) == "red" ? "#FF0000" : "#FFFFFF"}});
    return QJsonObject{
        {"format", 9},
        {"biomes", QJsonArray{QJsonObject{{"name", "ocean"}, {"foliage", QJsonArray{0.5, 1.0}}},
                              QJsonObject{{"name", "forest"}, {"foliage", "91BD59"}},
                              QJsonObject{{"name", "plains"}, {"foliage", "77AB2F"}, {"water", "3F76E4"}}}},
        {"model_textures", QJsonArray{"entity/steve", "entity/zorbite/cape_red"}},
        {"block_sheet_size", QJsonArray{16, 16}},
        {"block_textures", QJsonArray{"block/stone opaque", "block/dirt"}},
        {"block_textures_animated", QJsonArray{"block/water_still", "block/lava_flow"}},
        {"block_textures_color", QJsonObject{{"block/grass", "#91BD59"}, {"block/dirt", 255}}},
        {"item_textures", QJsonArray{"item/stick"}},
        {"particle_textures", QJsonArray{"particle/flame"}},
        {"particles", QJsonArray{QJsonObject{{"name", "flame"}, {"texture", "flame"}, {"frames", 3}},
                                 QJsonObject{{"name", "smoke"}, {"textures", QJsonArray{"smoke_a"}}}}},
        {"patterns", QJsonArray{QJsonArray{"base", "b"}, QJsonArray{"stripe_top", "ts"}}},
        {"sherds", QJsonObject{{"angler", "angler_pottery_pattern"}}},
        {"armor", QJsonObject{{"pattern", QJsonArray{"coast"}}, {"material", QJsonArray{"gold"}}}},
        {"map_colors", QJsonArray{"#FFFFFF"}},
        {"swatches", QJsonArray{QJsonObject{{"name", "dye"}, {"colors", dyes}}}},
        {"characters", QJsonArray{QJsonObject{{"name", "human"}, {"file", "human.zbmodel"}}}},
        {"special_blocks", QJsonArray{}},
        {"blocks", blockList},
    };
}

ArchiveFiles SyntheticFiles() {
    return ArchiveFiles{
        {"assets/minecraft/models/character/human.zbmodel", "{\"name\":\"human\"}"},
        {"assets/minecraft/models/block/cube.json", "{\"elements\":[]}"},
        {"assets/minecraft/blockstates/stone.json", "{\"variants\":{\"\":{\"model\":\"block/cube\"}}}"},
        {"assets/minecraft/textures/block/stone.png", PngBytes(16, 16, 0xFF808080)},
        {"assets/minecraft/textures/block/water_still.png", PngBytes(16, 32, 0xFF2040C0)},
        {"assets/minecraft/textures/block/water_still.png.mcmeta", "{\"animation\":{\"frametime\":2}}"},
        {"assets/minecraft/textures/entity/steve.png", PngBytes(64, 64, 0xFFC08060)},
    };
}

SyntheticTree::SyntheticTree() {
    for (const char* name : EnvNames) savedEnv.push_back({name, qgetenv(name)});
    qputenv("XDG_DATA_HOME", (root.path() + "/xdg").toUtf8());
    qputenv("ZB_MC_ASSETS_DIR", User().toUtf8());
    qputenv("ZB_MOD_BLOCKS_DIR", (root.path() + "/mods/").toUtf8());
    qunsetenv("ZB_MC_ASSETS");
    qunsetenv("ZB_PHYSICS_TEST");
    QDir().mkpath(Program() + "Data/Minecraft");
    SetProgramFolder(Program());
    QDir().mkpath(root.path() + "/log");
    LogSetFolder(root.path() + "/log");
}

SyntheticTree::~SyntheticTree() {
    LogSetFolder(QString());
    SetProgramFolder(QString());
    for (const auto& [name, value] : savedEnv)
        if (value.isNull()) qunsetenv(name.constData());
        else qputenv(name.constData(), value);
}

QString SyntheticTree::Shared() const { return file_directory_shared().ToQString(); }

void SyntheticTree::Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(bytes);
}

void SyntheticTree::Shipped(const QString& version, const QJsonObject& index, const ArchiveFiles& files) {
    const QString base = Program() + "Data/Minecraft/" + version;
    Write(base + ".zbdata", QJsonDocument(index).toJson());
    Write(base + ".zip", ZipArchive(files));
}

void SyntheticTree::Built(const QString& name, const QJsonObject& index, const QByteArray& record,
                          const ArchiveFiles& files) {
    const QString folder = User() + name + "/";
    Write(folder + name + ".zbdata", QJsonDocument(index).toJson());
    Write(folder + name + ".zip", ZipArchive(files));
    if (!record.isEmpty()) Write(folder + "build.json", record);
}

void SyntheticTree::Recipe(const QString& name, bool withRecipeFile) {
    const QString folder = Program() + "Data/MinecraftRecipe/" + name + "/";
    QDir().mkpath(folder);
    if (withRecipeFile) Write(folder + "recipe.json", "{\"format\":1}");
}

QStringList SyntheticTree::LogLines() const {
    QFile f(LogFilePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

RowDouble::RowDouble(const char* name, ScriptCallable::Function f)
    : script(const_cast<Script*>(&ScriptNamed(name, "RowDouble"))), saved(script->callable) {
    script->callable = ScriptCallable{f, name};
}

RowDouble::~RowDouble() { script->callable = saved; }

std::vector<QString>& AssetsState::Calls() {
    static std::vector<QString> calls;
    return calls;
}

bool AssetsState::SetupWhenNone(bool asked, int64_t found) { return found == 0 || asked; }

namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

template <const char* Name>
VarType Record(int64_t, int64_t, const VarArgs& args) {
    QString call = QLatin1String(Name);
    if (args.Count() > 0) call += QLatin1Char(' ') + args[0].ToStr().ToQString();
    AssetsState::Calls().push_back(call);
    return VarType(int64_t(-4));
}

// The colour parser's row belongs to the interface drawing scripts: the
// tests read "#"-prefixed or plain six hexadecimal digits.
VarType HexColour(int64_t, int64_t, const VarArgs& args) {
    QString text = args[0].ToStr().ToQString();
    if (text.startsWith(QLatin1Char('#'))) text.remove(0, 1);
    const uint32_t rgb = text.left(6).toUInt(nullptr, 16);
    return VarType(int64_t((rgb >> 16) & 0xFF) | int64_t((rgb >> 8) & 0xFF) << 8 | int64_t(rgb & 0xFF) << 16);
}

VarType StartupSetup(int64_t, int64_t, const VarArgs& args) {
    return VarType(AssetsState::SetupWhenNone(args[0].ToBool(), args[1].ToInt()));
}

constexpr char SplashLoad[] = "splash_load";
constexpr char NewFont[] = "new_minecraft_font";
constexpr char Error[] = "error";
constexpr char AccessError[] = "access_error";
constexpr char Setup[] = "minecraft_assets_setup";
constexpr char SettingsSave[] = "settings_save";

const int64_t MadeTypes[] = {obj_minecraft_assets::TypeNumber, obj_builder::TypeNumber,  obj_resource::TypeNumber,
                             obj_block::TypeNumber,            obj_block_state::TypeNumber, obj_biome::TypeNumber,
                             obj_swatch::TypeNumber,           obj_particle_template::TypeNumber};

}  // namespace

AssetsState::AssetsState() {
    CreateAssetTable();
    const TypeInfo* info = FindTypeInfo(app::TypeNumber);
    if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
    if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
    state = new app();
    for (const char* event : {"minecraft_assets_event_create", "builder_event_create", "res_event_create",
                              "res_event_destroy"})
        ObjectEvents::Bind(QLatin1String(event), ScriptNamed(event, "AssetsState").callable);
    state->setting_minecraft_assets_version = VarType("26.3");
    state->model_textures_missing = -4;
    Calls().clear();
    doubles.push_back(std::make_unique<RowDouble>("splash_load", &Record<SplashLoad>));
    doubles.push_back(std::make_unique<RowDouble>("new_minecraft_font", &Record<NewFont>));
    doubles.push_back(std::make_unique<RowDouble>("error", &Record<Error>));
    doubles.push_back(std::make_unique<RowDouble>("access_error", &Record<AccessError>));
    doubles.push_back(std::make_unique<RowDouble>("minecraft_assets_setup", &Record<Setup>));
    doubles.push_back(std::make_unique<RowDouble>("settings_save", &Record<SettingsSave>));
    doubles.push_back(std::make_unique<RowDouble>("mc_assets_startup_setup", &StartupSetup));
    doubles.push_back(std::make_unique<RowDouble>("hex_to_color_scripted", &HexColour));
    frame_step_count = 5;
    minecraft_assets = scenery_builder = minecraft_resource = -4;
    biome_list = banner_pattern_names = banner_pattern_codes = sherd_map = -4;
    armor_trim_patterns = armor_trim_materials = swatch_colors = -4;
    particle_template_list = particle_template_map = legacy_block_table = -4;
    block_sheet_size = block_animated_sheet_size = item_sheet_size = VarType(ArrType());
    swatch_list = map_color_shades = VarType(ArrType());
    assets_current_set = VarType(ArrType());
    BlockRegistriesReset();
}

AssetsState::~AssetsState() {
    for (int64_t type : MadeTypes)
        for (int64_t id : InstanceList::Ids(InstanceList::Find(type, false)))
            if (auto* o = static_cast<Object*>(Asset::FindOfKind(id, AssetKind::Object, type)); o && o->IsLive())
                Object::Destroy(o);
    Object::Destroy(state);
    Object::FreeDestroyed();
    doubles.clear();
}

int LoadToEnd(int limit) {
    for (int calls = 1; calls <= limit; ++calls) {
        if (!minecraft_assets_load()) return -calls;
        if (assets_load_stage.ToQString() == QLatin1String("done")) return calls;
    }
    return 0;
}

}  // namespace CppProject::Testing
