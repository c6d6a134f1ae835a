// A synthetic Minecraft asset set for the tests: an index and an archive in
// the asset set layout, written into a temporary program folder, user
// assets folder and shared data folder that the environment points at.
// Nothing here comes from a game install: every file is made by the helper.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/script.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace CppProject::Testing {

// Files of an archive: entry name -> bytes.
using ArchiveFiles = QMap<QString, QByteArray>;

// A zip archive of stored entries.
QByteArray ZipArchive(const ArchiveFiles& files);
// A PNG of w x h pixels of one colour.
QByteArray PngBytes(int w, int h, uint32_t argb);

// An index with every required key, `blocks` blocks named block_0.., three
// biomes, two particles, two patterns, one map colour and the dye swatch.
QJsonObject SyntheticIndex(int blocks);
// The files that make an unpacked archive complete, and a few more.
ArchiveFiles SyntheticFiles();

// The temporary folders and the environment that points at them; both are
// put back when it goes.
class SyntheticTree {
  public:
    SyntheticTree();
    ~SyntheticTree();
    SyntheticTree(const SyntheticTree&) = delete;
    SyntheticTree& operator=(const SyntheticTree&) = delete;

    QString Program() const { return root.path() + "/program/"; }
    QString User() const { return root.path() + "/user/"; }
    QString Shared() const;  // the shared data folder, ending in "/"
    QString Unzip(const QString& folder) const { return Shared() + "Minecraft_unzip/" + folder + "/"; }

    // A shipped set in the program's "Data/Minecraft/".
    void Shipped(const QString& version, const QJsonObject& index, const ArchiveFiles& files = SyntheticFiles());
    // A built set in the user's assets folder; `record` is build.json's text
    // (none written when empty).
    void Built(const QString& name, const QJsonObject& index, const QByteArray& record,
               const ArchiveFiles& files = SyntheticFiles());
    void Recipe(const QString& name, bool withRecipeFile = true);

    static void Write(const QString& path, const QByteArray& bytes);
    // The log lines written since the tree was made.
    QStringList LogLines() const;

    QTemporaryDir root;

  private:
    QList<QPair<QByteArray, QByteArray>> savedEnv;
};

// Puts a test's own function in a script row of the table for the life of
// the double, and the row's own function back afterwards.
class RowDouble {
  public:
    RowDouble(const char* name, ScriptCallable::Function f);
    ~RowDouble();
    RowDouble(const RowDouble&) = delete;
    RowDouble& operator=(const RowDouble&) = delete;

  private:
    Script* script;
    ScriptCallable saved;
};

// A program state for the asset scripts: a fresh app, the rows of scripts
// that other parts of the program own replaced by recording doubles, and
// every instance the asset scripts made destroyed afterwards.
class AssetsState {
  public:
    AssetsState();
    ~AssetsState();
    AssetsState(const AssetsState&) = delete;
    AssetsState& operator=(const AssetsState&) = delete;

    app* state = nullptr;
    // Names of the doubled scripts in the order they were called.
    static std::vector<QString>& Calls();
    // mc_assets_startup_setup's answer: the set-up opens when no set exists.
    static bool SetupWhenNone(bool asked, int64_t found);

  private:
    std::vector<std::unique_ptr<RowDouble>> doubles;
};

// Runs minecraft_assets_load until "done" or a failure; the number of calls.
int LoadToEnd(int limit = 200);

}  // namespace CppProject::Testing
