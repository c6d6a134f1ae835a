// The file built-ins: text files opened as assets, existence, deletion and
// renaming, one directory listing at a time, the pieces of a file name, the
// modal file dialogs, whole-file writes of a string and the SHA-256 of a file.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QFileDialog;

namespace CppProject {

// Adds the owner's read and write bits to an existing file (the rest of its
// mode, and so the umask's choices for it, stays as it is); nothing for a
// missing file. Every write in place and every committed save goes through it.
void FileMakeWritable(const QString& path);

// The platform services the file built-ins stand on.
// 1 when a file or folder exists at the path, else 0.
int64_t lib_file_exists(const QString& path);
// 0 without a message when nothing exists at the path; otherwise makes the
// file writable and removes it, warning "Could not delete file " + path +
// ": " + reason on failure.
int64_t lib_file_delete(const QString& path);

// ---- Text files (ids of TextFile assets; other ids do nothing) ----------
int64_t file_text_open_read(StringType path);
int64_t file_text_open_write(StringType path);
int64_t file_text_open_append(StringType path);
void file_text_close(const VarType& id);
bool file_text_eof(const VarType& id);
StringType file_text_readln(const VarType& id);
StringType file_text_read_string(const VarType& id);
int64_t file_text_write_string(const VarType& id, StringType text);
int64_t file_text_writeln(const VarType& id);

// ---- Files and folders ---------------------------------------------------
bool file_exists(StringType path);
bool file_delete(StringType path);
bool file_rename(StringType from, StringType to);
// Writes the UTF-8 bytes of the text (no byte-order mark) over the file;
// true once the file is open.
bool file_write_string(StringType path, StringType text);
// 64 lowercase hexadecimal digits of the file's SHA-256, "" when unreadable.
StringType file_sha256(StringType path);
// The directory listing: every entry of the folder the mask starts with
// (up to its first "*"); files, and folders too when attributes has bit 16.
StringType file_find_first(StringType mask, int64_t attributes);
StringType file_find_next();
void file_find_close();

// ---- File names ("/" and "\" separate folders; results use "/") -----------
StringType filename_name(StringType path);
StringType filename_path(StringType path);
StringType filename_dir(StringType path);
StringType filename_ext(StringType path);
StringType filename_change_ext(StringType path, StringType ext);

// ---- Dialogs (modal; "" when cancelled) -----------------------------------
StringType get_open_filename_ext(StringType filter, StringType name, StringType folder, StringType title);
StringType get_save_filename_ext(StringType filter, StringType name, StringType folder, StringType title);
// The chosen paths joined by "\n".
StringType get_open_filenames_ext(StringType filter, StringType name, StringType folder, StringType title);

// The dialog's name filters of a filter text of "name|patterns|..." pairs.
QStringList ParseDialogFilter(const QString& filter);

// Runs a prepared file dialog and tells whether it was accepted. The shell
// installs the application's modal-dialog runner here; tests install one
// that answers by itself. Without one: in interface-crawl runs and in test
// runs without dialogs the dialog is logged ("File dialog skipped: " +
// title) and cancelled, otherwise it runs modally. Gives the previous runner.
using FileDialogRunner = std::function<bool(QFileDialog& dialog)>;
FileDialogRunner SetFileDialogRunner(FileDialogRunner runner);

}  // namespace CppProject
