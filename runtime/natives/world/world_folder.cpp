// Reading a save's level and player data, and opening its region folders.
#include "runtime/natives/world/world_folder.h"

#include "runtime/core/string_type.h"
#include "runtime/log/log.h"
#include "runtime/natives/world/gzip.h"
#include "runtime/natives/world/nbt.h"
#include "runtime/natives/world/region.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

QHash<QString, WorldSave>& Saves() {
    static QHash<QString, WorldSave> saves;
    return saves;
}

struct OpenWorld {
    QString folder;
    std::vector<std::unique_ptr<Region>> regions;
};

OpenWorld& Opened() {
    static OpenWorld w;
    return w;
}

StringType K(const char* text) { return StringType::FromCStr(text); }

NbtKeyFilter Filter(std::initializer_list<std::pair<int32_t, std::initializer_list<const char*>>> entries) {
    NbtKeyFilter f;
    for (const auto& [id, keys] : entries)
        for (const char* key : keys) f[id].append(K(key));
    return f;
}

// The elements of a list of the kind, or the getters' messages.
std::vector<NbtTag*> ListOf(const NbtCompound& c, const char* key, int32_t element) {
    const StringType k = K(key);
    const NbtTag* t = c.Find(k);
    if (!t) throw NbtError{QStringLiteral("Key ") + key + QStringLiteral(" not found in compound")};
    if (t->type != NbtIdList)
        throw NbtError{QStringLiteral("Unexpected type of key ") + key + QStringLiteral(" compound: ") +
                       QString::number(t->type)};
    const auto* list = static_cast<const NbtList*>(t);
    if (list->elements.size == 0) return {};
    if (list->elementType != element)
        throw NbtError{QStringLiteral("Unexpected list type of key ") + key + QStringLiteral(" compound: ") +
                       QString::number(list->elementType)};
    return std::vector<NbtTag*>(list->elements.data, list->elements.data + list->elements.size);
}

double ModFix(double a, double b) {
    const double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}

QString StripNamespace(QString text) { return text.remove(QStringLiteral("minecraft:")); }

const NbtTag* Typed(const NbtCompound& c, const char* key, int32_t id) {
    const NbtTag* t = c.Find(K(key));
    return t && t->type == id ? t : nullptr;
}

}  // namespace

QString World::PlainName(const QString& name) {
    if (!name.contains(QChar(0xA7))) return name;
    QString out;
    for (int i = 0; i < name.size(); ++i) {
        if (name[i] == QChar(0xA7)) {
            ++i;  // and the character after it
            continue;
        }
        out.append(name[i]);
    }
    return out;
}

bool World::ReadPlayer(const NbtCompound& c, int64_t version, WorldSave& save) {
    const NbtTag* pos = c.Find(K("Pos"));
    if (!pos || pos->type != NbtIdList) return false;
    const std::vector<NbtTag*> p = ListOf(c, "Pos", NbtIdDouble);
    if (p.size() < 3) return false;
    save.playerPosition = {static_cast<NbtDouble*>(p[0])->value, static_cast<NbtDouble*>(p[1])->value,
                           static_cast<NbtDouble*>(p[2])->value};
    save.playerRotation = {0, 0, 0};
    if (const NbtTag* r = c.Find(K("Rotation")); r && r->type == NbtIdList) {
        const std::vector<NbtTag*> rot = ListOf(c, "Rotation", NbtIdFloat);
        if (rot.size() > 1) {
            const double yaw = static_cast<NbtFloat*>(rot[0])->value, pitch = static_cast<NbtFloat*>(rot[1])->value;
            save.playerRotation = {-pitch, ModFix(180 - yaw, 360), 0};
        }
    }
    if (version > 19132) save.playerPosition[1] += 1.5;
    if (const NbtTag* d = Typed(c, "Dimension", NbtIdString)) {
        save.playerDimension = StripNamespace(static_cast<const NbtString*>(d)->value.ToQString());
    } else if (const NbtTag* n = Typed(c, "Dimension", NbtIdInt)) {
        const int32_t v = static_cast<const NbtInt*>(n)->value;
        if (v == -1) save.playerDimension = QStringLiteral("the_nether");
        else if (v == 0) save.playerDimension = QStringLiteral("overworld");
        else if (v == 1) save.playerDimension = QStringLiteral("the_end");
    }
    return true;
}

bool World::AddSave(const QString& path) {
    const QString levelPath = path + QStringLiteral("/level.dat");
    if (!QFileInfo::exists(levelPath)) return false;
    WorldSave save;
    try {
        QByteArray bytes;
        if (!Gzip::Decompress(levelPath, bytes)) bytes.clear();
        const NbtKeyFilter filter =
            Filter({{NbtIdInt, {"version", "Id", "SpawnX", "SpawnY", "SpawnZ", "Dimension"}},
                    {NbtIdString, {"LevelName", "Dimension", "dimension"}},
                    {NbtIdList, {"Pos", "Rotation"}},
                    {NbtIdCompound, {"Data", "Player", "spawn"}},
                    {NbtIdIntArray, {"pos", "singleplayer_uuid"}}});
        Nbt reader(bytes);
        reader.ReadRoot(filter);
        NbtCompound root(reader);
        const NbtTag* dataTag = root.Find(K("Data"));
        if (!dataTag || dataTag->type != NbtIdCompound) return false;
        const auto& data = *static_cast<const NbtCompound*>(dataTag);
        if (!data.Contains(K("LevelName"))) return false;
        save.name = PlainName(data.GetString(K("LevelName"))->ToQString());
        if (const NbtTag* s = Typed(data, "spawn", NbtIdCompound)) {
            const auto& spawn = *static_cast<const NbtCompound*>(s);
            if (const NbtTag* p = Typed(spawn, "pos", NbtIdIntArray)) {
                const auto& v = static_cast<const NbtIntArray*>(p)->values;
                if (v.size > 2) {
                    save.spawn = {double(v[0]), double(v[1]), double(v[2])};
                    save.hasSpawn = true;
                }
            }
            if (const NbtTag* d = Typed(spawn, "dimension", NbtIdString))
                save.spawnDimension = StripNamespace(static_cast<const NbtString*>(d)->value.ToQString());
        } else if (Typed(data, "SpawnX", NbtIdInt)) {
            save.spawn = {double(*data.GetInt(K("SpawnX"))), double(*data.GetInt(K("SpawnY"))),
                          double(*data.GetInt(K("SpawnZ")))};
            save.hasSpawn = true;
        }
        const NbtTag* v = Typed(data, "version", NbtIdInt);
        const int64_t version = v ? static_cast<const NbtInt*>(v)->value : 0;
        if (const NbtTag* player = Typed(data, "Player", NbtIdCompound))
            save.hasPlayer = ReadPlayer(*static_cast<const NbtCompound*>(player), version, save);
        if (!save.hasPlayer) {
            QString file;
            const QString players = path + QStringLiteral("/players/data");
            const NbtTag* uuidTag = Typed(data, "singleplayer_uuid", NbtIdIntArray);
            if (uuidTag && static_cast<const NbtIntArray*>(uuidTag)->values.size == 4) {
                const auto& u = static_cast<const NbtIntArray*>(uuidTag)->values;
                QString d;
                for (int i = 0; i < 4; ++i) d += QStringLiteral("%1").arg(uint32_t(u[i]), 8, 16, QLatin1Char('0'));
                const QString uuid = d.mid(0, 8) + '-' + d.mid(8, 4) + '-' + d.mid(12, 4) + '-' + d.mid(16, 4) + '-' +
                                     d.mid(20, 12);
                const QString candidate = players + QStringLiteral("/") + uuid + QStringLiteral(".dat");
                if (QFileInfo::exists(candidate)) file = candidate;
            } else {
                QFileInfoList found =
                    QDir(players).entryInfoList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
                QDateTime newest;
                for (const QFileInfo& f : found)
                    if (file.isEmpty() || f.lastModified() > newest) {
                        file = f.filePath();
                        newest = f.lastModified();
                    }
            }
            if (!file.isEmpty()) {
                QByteArray playerBytes;
                Gzip::Decompress(file, playerBytes);
                if (!playerBytes.isEmpty()) {
                    try {
                        Nbt r(playerBytes);
                        r.ReadRoot(Filter({{NbtIdInt, {"Dimension"}},
                                           {NbtIdString, {"Dimension"}},
                                           {NbtIdList, {"Pos", "Rotation"}}}));
                        NbtCompound playerRoot(r);
                        save.hasPlayer = ReadPlayer(playerRoot, version, save);
                    } catch (const NbtError& e) {
                        LogWarningAt(QStringLiteral("Error loading ") + file + QStringLiteral(": ") + e.message,
                                     "CppProject::World::AddSave", 538);
                        save.hasPlayer = false;
                    }
                }
            }
        }
        const bool layout = QFileInfo(path + QStringLiteral("/dimensions/minecraft")).isDir();
        const QString over = path + (layout ? QStringLiteral("/dimensions/minecraft/overworld/region") : QStringLiteral("/region"));
        const QString nether = path + (layout ? QStringLiteral("/dimensions/minecraft/the_nether/region") : QStringLiteral("/DIM-1/region"));
        const QString end = path + (layout ? QStringLiteral("/dimensions/minecraft/the_end/region") : QStringLiteral("/DIM1/region"));
        if (QDir(over).entryList({QStringLiteral("*.mca")}, QDir::Files).isEmpty()) save.pattern = QStringLiteral("*.mcr");
        save.dimensions.insert(QStringLiteral("overworld"), over);
        for (const auto& [name, folder] : {std::pair{QStringLiteral("the_nether"), nether}, std::pair{QStringLiteral("the_end"), end}})
            if (QFileInfo(folder).isDir() && !QDir(folder).entryList({save.pattern}, QDir::Files).isEmpty())
                save.dimensions.insert(name, folder);
    } catch (const NbtError& e) {
        LogWarningAt(QStringLiteral("Error loading ") + levelPath + QStringLiteral(": ") + e.message,
                     "CppProject::World::AddSave", 546);
        return false;
    }
    Saves().insert(path, save);
    return true;
}

const WorldSave* World::Save(const QString& path) {
    auto it = Saves().constFind(path);
    return it == Saves().constEnd() ? nullptr : &*it;
}

std::array<double, 3> World::ViewOrigin(const WorldSave& world, const QString& dimension) {
    std::array<double, 3> origin{0, 80, 0};
    bool known = false;
    if (world.hasPlayer && world.playerDimension == dimension) {
        origin = world.playerPosition;
        known = true;
    } else if (world.hasSpawn && world.spawnDimension == dimension) {
        origin = world.spawn;
        known = true;
    }
    const double ox = origin[0], oz = origin[2];
    const int64_t targetX = int64_t(std::floor(ox / 16)), targetZ = int64_t(std::floor(oz / 16));
    struct Candidate {
        QString path;
        int64_t rx, rz;
        double d;
    };
    std::vector<Candidate> candidates;
    const QString folder = world.dimensions.value(dimension);
    static const QRegularExpression names(QStringLiteral("^r[.](-?[0-9]+)[.](-?[0-9]+)[.]mc[ar]$"));
    if (!folder.isEmpty())
        for (const QFileInfo& f : QDir(folder).entryInfoList({world.pattern}, QDir::Files, QDir::Name)) {
            const QRegularExpressionMatch m = names.match(f.fileName());
            if (!m.hasMatch() || f.size() < 8192) continue;
            const int64_t rx = m.captured(1).toLongLong(), rz = m.captured(2).toLongLong();
            const double dx = std::max({double(rx * 512) - ox, 0.0, ox - double(rx * 512 + 512)});
            const double dz = std::max({double(rz * 512) - oz, 0.0, oz - double(rz * 512 + 512)});
            candidates.push_back({f.filePath(), rx, rz, dx * dx + dz * dz});
        }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.d < b.d; });
    double best = -1;
    std::array<double, 3> result = origin;
    for (const Candidate& c : candidates) {
        if (!(best < 0 || best > c.d)) break;
        QFile file(c.path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray header = file.read(4096);
        if (header.size() < 4096) continue;
        for (int64_t i = 0; i < 1024; ++i) {
            if (!header[int(4 * i)] && !header[int(4 * i + 1)] && !header[int(4 * i + 2)]) continue;
            const int64_t cx = c.rx * 32 + (i & 31), cz = c.rz * 32 + i / 32;
            if (cx == targetX && cz == targetZ) return origin;
            const double centreX = double(cx * 16 + 8), centreZ = double(cz * 16 + 8);
            const double f = (centreX - ox) * (centreX - ox) + (centreZ - oz) * (centreZ - oz);
            if (best < 0 || f < best) {
                best = f;
                result = {centreX, known ? origin[1] : 80.0, centreZ};
            }
        }
    }
    if (best >= 0) {
        LogWrite(QStringLiteral("World import view: nothing generated at ") + RealToQString(ox, 8) + QStringLiteral(", ") +
                 RealToQString(oz, 8) + QStringLiteral(", the nearest chunk at ") + RealToQString(result[0], 8) +
                 QStringLiteral(", ") + RealToQString(result[2], 8));
        return result;
    }
    return origin;
}

void World::Open(const QString& folder, const QString& pattern) {
    LogWrite(QStringLiteral("Open world ") + folder);
    Close();
    Opened().folder = folder;
    Region::ResetTotals();
    static const QRegularExpression names(QStringLiteral("^r\\.-?\\d+\\.-?\\d+\\.mc[ar]$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QStringList filters = pattern.isEmpty() ? QStringList() : QStringList{pattern};
    for (const QFileInfo& f : QDir(folder).entryInfoList(filters, QDir::Files | QDir::Hidden, QDir::NoSort))
        if (names.match(f.fileName()).hasMatch() && f.size() != 0)
            Opened().regions.push_back(std::make_unique<Region>(f.filePath()));
    StringType::SetThreaded(true);
}

void World::Close() {
    OpenWorld& w = Opened();
    const bool wasOpen = !w.folder.isEmpty() || !w.regions.empty();
    w.regions.clear();
    w.folder.clear();
    if (wasOpen) StringType::SetThreaded(false);
}

const std::vector<std::unique_ptr<Region>>& World::Regions() { return Opened().regions; }

QString World::OpenFolder() { return Opened().folder; }

BlockBox World::RegionBounds() {
    BlockBox box;
    for (const auto& r : Opened().regions) {
        const int64_t rx = r->x * 512, rz = r->z * 512;
        if (!box.set) {
            box = {true, {rx, -64, rz}, {rx + 512, 320, rz + 512}};
            continue;
        }
        box.min.x = std::min(box.min.x, rx);
        box.min.z = std::min(box.min.z, rz);
        box.max.x = std::max(box.max.x, rx + 512);
        box.max.z = std::max(box.max.z, rz + 512);
    }
    return box;
}

}  // namespace CppProject
