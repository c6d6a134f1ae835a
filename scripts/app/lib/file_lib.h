// The scripts' file and folder helpers: guarded wrappers of the file natives
// (1 or 0, never an error), folder listings by extension, whole text files
// and the names of paths and file names.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <QStringList>

namespace CppProject {

double file_exists_lib(const VarType& path);
double directory_exists_lib(const VarType& path);
double file_copy_lib(const VarType& from, const VarType& to);
double file_rename_lib(const VarType& from, const VarType& to);
double file_delete_lib(const VarType& path);
double directory_create_lib(const VarType& path);
double directory_delete_lib(const VarType& path);
double gzunzip(const VarType& source, const VarType& target);
// The paths (folder + name) of the plain files directly in the folder whose
// extension, with its dot, is one of the ";"-separated list's extensions
// (whole, case-sensitive); in listing order.
ArrType file_find(const VarType& folder, const VarType& extensions);
QStringList FileFind(const QString& folder, const QString& extensions);
// The first of file_find, or "".
StringType file_find_single(const VarType& folder, const VarType& extensions);
// The file's lines joined by "\n"; "" when it cannot be read.
StringType file_text_contents(const VarType& path);
// The name of the folder holding the path's last component, with "/".
StringType directory_name(const VarType& path);

// Empties the destination (only ever a folder inside the program's
// temporary folder; another is extracted into as it is), extracts the
// archive there and gives lib_unzip's 1, 0 or -1.
double unzip(const VarType& source, const VarType& destination);
// The project (else library object or particles file) in the archive,
// extracted into the temporary "unzip/" folder: at its top, else in the
// folder named after the archive; "" when none.
StringType unzip_asset(const VarType& source);
// The model JSON: top, archive-name folder, then the item and block model
// folders of a resource pack; "" when none.
StringType unzip_model(const VarType& source);

// A user-given name the file system takes: the nine reserved characters and
// control characters become "_", trailing blanks go, "." and ".." give "",
// and the name is cut to 255 UTF-8 bytes.
StringType filename_get_valid(const VarType& name);
// The path with the extension of its last component replaced (or added).
StringType filename_new_ext(const VarType& path, const VarType& extension);
// The path when nothing exists there, else the first free "name (k).ext".
StringType filename_get_unique(const VarType& path);

}  // namespace CppProject
