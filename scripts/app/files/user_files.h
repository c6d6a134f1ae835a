// User files: a file picked for a setting lives in the user folder (the
// program's "Data/" folder) as a fixed stem plus its lower-case extension;
// the setting stores the bare name for such a file and the full path for
// any other.
#pragma once

#include "runtime/core/string_type.h"

namespace CppProject {

// Copies the file into the user folder as stem + lower-case extension,
// removing the stem's copies with the other known extensions, and returns
// the copy's path. A source that already is that file, or a failed copy
// (logged), gives the source back.
StringType user_file_import(const StringType& source, const StringType& stem);
// The bare file name when the path's folder is the user folder, else the
// path unchanged; "" for "".
StringType user_file_save_name(const StringType& path);
// The path of an existing file for a stored value: the value itself when it
// has a folder part and exists, else the file of that name in the user
// folder when it exists, else "".
StringType user_file_find(const StringType& value);

// Two spellings of one path compare equal by this key: "\" read as "/", lower
// case, runs of "/" made one.
QString UserFilePathKey(const QString& path);

}  // namespace CppProject
