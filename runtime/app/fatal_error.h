// The crash save of the fatal path: the open project written beside its file
// as "<name>.crash.zbproject" through a temporary file.
#pragma once

#include "runtime/core/string_type.h"

#include <QString>

namespace CppProject {

// The crash copy's name: the project file's folder (absolute), "/", its
// name without the last extension, ".crash.zbproject".
QString CrashCopyName(const QString& projectFile);
// Runs project_save_crash on target + ".tmp" and renames it over target.
// False (and no temporary left) when nothing of more than 0 bytes was
// written, the rename failed, or anything was thrown.
bool CrashSaveProject(const QString& target);
// Script: CrashSaveProject; on failure also deletes path + ".tmp".
bool crash_save_test(StringType path);

}  // namespace CppProject
