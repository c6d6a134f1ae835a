// Where the program keeps its writable user files ("Data/", "Projects/").
#pragma once

#include <QString>

namespace CppProject {

// The one rule: the program's own folder when the program may write there
// (a build tree, a portable copy), otherwise the per-user application-data
// folder (an installed copy in a read-only place). Ends in "/".
// `programFolder` and `appDataFolder` are given for tests; empty texts mean
// the running program's folder and QStandardPaths::AppDataLocation.
QString UserRootFolder(const QString& programFolder = QString(), const QString& appDataFolder = QString());

}  // namespace CppProject
