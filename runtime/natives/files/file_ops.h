// The file and folder natives of the scripts: rename (move), copy, delete and
// existence tests of files, and creation, recursive deletion and existence
// tests of folders. None raises a script error: a failure gives 0 and, unless
// the source was simply missing, a warning.
#pragma once

#include "runtime/core/string_type.h"

#include <QByteArray>
#include <QString>

namespace CppProject {

// Moves a file or folder over whatever is at `to`: FileOps::Move. 1 moved (or
// the two paths name the same file), 0 not.
double lib_file_rename(const StringType& from, const StringType& to);
// Copies one file over the target (written beside it, then renamed over it,
// so a failed copy leaves the old target). 1 copied or the same file, 0 not.
double lib_file_copy(const StringType& from, const StringType& to);
// 1 deleted, 0 not (a folder is never deleted here).
double lib_file_delete(const StringType& path);
// 1 when a file or a folder exists at the path.
double lib_file_exists(const StringType& path);
// Creates the folder and its missing parents; 1 when it exists afterwards.
double lib_directory_create(const StringType& path);
// Deletes the folder with everything in it, links as links; 1 when no folder
// is left at the path.
double lib_directory_delete(const StringType& path);
// 1 when a folder exists at the path.
double lib_directory_exists(const StringType& path);

namespace FileOps {

// A script path in the form the file system takes: "\" read as "/".
QString ScriptPath(const StringType& path);
QByteArray Encode(const QString& path);
// strerror's text of an errno value.
QString ErrorText(int error);
// Adds the owner's read and write bits to an existing file or folder; links
// are left alone. Nothing else is widened; failures are ignored.
void MakeWritable(const QString& path);
// Removes a file tree without following links. Goes on past entries that
// cannot be removed; true when nothing is left at the path.
bool RemoveTree(const QString& path);
// Creates the folder and its missing parents (mode 0755 under the umask);
// true when a folder stands there afterwards.
bool CreateFolders(const QString& path);
// Moves a file or folder over whatever is at `to`. A file replaces the target
// with one rename(2) (a copy renamed over it across file systems); a folder
// target is moved aside and deleted only once the source (or its copy) stands
// under its name. Two spellings of one file are a move that succeeds without
// touching anything. True when moved.
bool Move(const QString& from, const QString& to);
// Adds the group's and others' write bits to the process's file creation
// mask, so every file and folder the program or its libraries create is
// writable by the owner alone (0644 and 0755 under a mask of 0), whatever
// mask the program was started with; the rest of that mask still applies.
void RestrictCreationMask();
// A name beside `path` that nothing uses yet (same folder, so a rename from
// it stays on one file system).
QString SideName(const QString& path, const char* tag);

}  // namespace FileOps

}  // namespace CppProject
