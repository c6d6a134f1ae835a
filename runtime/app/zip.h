// Zip and gzip extraction for the scripts: every file of a zip archive into a
// folder, never outside it, and one gzip file into another file.
#pragma once

#include "runtime/core/string_type.h"

#include <QString>
#include <cstdint>

namespace CppProject {

// Extracts every file entry of the archive below `folder` (which ends in "/";
// one is added when it does not). Entries that lead outside the folder, are
// absolute or pass through a symbolic link are skipped with a warning.
// 1 when every file entry was extracted (also when there were none), 0 when
// some were not, -1 when the archive could not be opened or closed, or its
// declared sizes exceed ZipDetail::MaxExtractedBytes or the free space of
// the folder's file system. Entries made on Unix keep their mode bits
// (without write for others).
double lib_unzip(const StringType& archive, const StringType& folder);
// Gzip::Decompress of the two paths; its outcome reaches the caller only
// through the target's content: always 0.
double lib_gzunzip(const StringType& source, const StringType& target);

namespace Gzip {
// Creates or empties `target` (made writable first) and writes the
// decompressed bytes of `source` into it; a source that is not gzip data is
// copied as it is, and damaged data ends the copy where it starts. False
// with a warning when either file cannot be opened.
bool Decompress(const QString& source, const QString& target);
}  // namespace Gzip

namespace ZipDetail {
// The most an archive may declare for all its files together; a larger one
// is refused before anything is written.
inline constexpr uint64_t MaxExtractedBytes = uint64_t(8) << 30;
// The path an entry is written to, or empty when it must be skipped: the
// entry name is relative and, resolved against `folder` (absolute, cleaned,
// with its final "/"), stays below it by exact comparison.
QString ContainedPath(const QString& folderWithSlash, const QString& entryName);
// The free bytes of the file system holding `path` (or its nearest existing
// parent); -1 when unknown.
int64_t FreeBytes(const QString& path);
}  // namespace ZipDetail

}  // namespace CppProject
