// World folders: what the import screen knows of a save (its name, player,
// spawn and dimensions), and the one open region folder with its regions.
#pragma once

#include "runtime/natives/world/block_box.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace CppProject {

struct NbtCompound;
struct Region;

struct WorldSave {
    QString name;
    bool hasPlayer = false;
    bool hasSpawn = false;
    std::array<double, 3> spawn{0, 80, 0};
    std::array<double, 3> playerPosition{0, 0, 0};
    std::array<double, 3> playerRotation{0, 0, 0};  // pitch, turn, 0 in degrees
    QString playerDimension = QStringLiteral("overworld");
    QString spawnDimension = QStringLiteral("overworld");
    // Dimension name -> its region folder; pattern is "*.mca" or "*.mcr".
    QMap<QString, QString> dimensions;
    QString pattern = QStringLiteral("*.mca");
};

class World {
  public:
    // Reads the save at the folder into the saves table; false when it is
    // no world or its level file cannot be read (logged).
    static bool AddSave(const QString& path);
    static bool ReadPlayer(const NbtCompound& compound, int64_t version, WorldSave& save);
    // The saves table entry of a folder, null when none was added.
    static const WorldSave* Save(const QString& path);
    // The level name without its formatting codes (each U+00A7 and the
    // character after it).
    static QString PlainName(const QString& name);

    // Where the view of a dimension starts: the player, the spawn point or
    // (0, 80, 0), moved to the nearest generated chunk when nothing is
    // generated there.
    static std::array<double, 3> ViewOrigin(const WorldSave& world, const QString& dimension);

    // Opens a dimension's region folder: one region per region file.
    static void Open(const QString& folder, const QString& pattern = QString());
    static void Close();
    static const std::vector<std::unique_ptr<Region>>& Regions();
    static QString OpenFolder();
    // The blocks the open region files cover, unset with none.
    static BlockBox RegionBounds();
};

}  // namespace CppProject
