// world_import_get_saves_dir: where the game keeps its saved worlds.
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_type.h"

#include <QDir>

namespace CppProject {

// The game's own folder is ~/.minecraft here, so its worlds are in
// ~/.minecraft/saves (whether or not the game is installed).
StringType world_import_get_saves_dir() {
    return StringType::FromQString(QDir::homePath() + QStringLiteral("/.minecraft/saves"));
}

ZB_SCRIPT(world_import_get_saves_dir);

}  // namespace CppProject
