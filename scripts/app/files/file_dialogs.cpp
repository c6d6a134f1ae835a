// The file dialogs: three general ones over the system dialogs, and one per
// kind of file with its own caption, file filter, suggested name and
// starting folder. Each returns the chosen path, or "" when cancelled.
#include "project/objects/app_instance.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/lib/file_lib.h"

namespace CppProject {

namespace {

enum class Kind { Open, OpenMultiple, Save };

QString Text(const char* id) { return string(TextOf(VarType(id))).ToQString(); }

QString ValidName(const VarType& name) { return filename_get_valid(name).ToQString(); }

// A display text followed by its filter literal, for each pair given.
QString Filter(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    QString filter;
    for (const auto& [display, literal] : pairs) filter += (display ? Text(display) : QString()) + QLatin1String(literal);
    return filter;
}

StringType Show(Kind kind, const QString& filter, const QString& name, const QString& folder, const char* caption) {
    const StringType f = StringType::FromQString(filter), n = StringType::FromQString(name),
                     d = StringType::FromQString(folder), c = StringType::FromQString(Text(caption));
    switch (kind) {
        case Kind::Open: return get_open_filename_ext(f, n, d, c);
        case Kind::OpenMultiple: return get_open_filenames_ext(f, n, d, c);
        case Kind::Save: return get_save_filename_ext(f, n, d, c);
    }
    return StringType();
}

QString Program(const char* sub) { return ProgramFolder() + QLatin1String(sub); }

const char* const AssetPatterns =
    "|*.zbobject;*.zbframes;*.zip;*.schematic;*.schem;*.zbproject;*.zbparticles;*.zbmodel;*.png;*.jpg;*.json;*.ttf;"
    "*.mp3;*.wav;*.ogg;*.flac;*.wma;*.m4a;*.object;*.keyframes;*.particles;*.zbproj;*.zbani;*.blocks;*.nbt;*.dat;*.obj;"
    "*.gltf;*.glb;*.fbx;*.pmx;*.pmd;*.vmd;*.bbmodel;*.mp4;*.mov;*.m4v;*.wmv;*.avi;*.mkv;*.webm;";

}  // namespace

// ---- General dialogs ----------------------------------------------------------
StringType file_dialog_open(const VarType& filter, const VarType& name, const VarType& folder, const VarType& caption) {
    return get_open_filename_ext(string(filter), string(name), string(folder), string(caption));
}
StringType file_dialog_open_multiple(const VarType& filter, const VarType& name, const VarType& folder,
                                     const VarType& caption) {
    return get_open_filenames_ext(string(filter), string(name), string(folder), string(caption));
}
StringType file_dialog_save(const VarType& filter, const VarType& name, const VarType& folder, const VarType& caption) {
    return get_save_filename_ext(string(filter), string(name), string(folder), string(caption));
}

// ---- Open dialogs -------------------------------------------------------------
StringType file_dialog_open_asset(const VarType& multiple) {
    return Show(multiple.ToBool() ? Kind::OpenMultiple : Kind::Open, Filter({{"filedialogopenasset", AssetPatterns}}),
                QString(), QString(), "filedialogopenassetcaption");
}
StringType file_dialog_open_font() {
    return Show(Kind::Open, Filter({{"filedialogopenfont", " (*.ttf)|*.ttf"}}), QString(), QString(),
                "filedialogopenfontcaption");
}
StringType file_dialog_open_image() {
    return Show(Kind::Open, Filter({{"filedialogopenimage", " (*.png; *.jpg; *.dat)|*.png;*.jpg;*.jpeg;*.dat;"}}),
                QString(), QString(), "filedialogopenimagecaption");
}
StringType file_dialog_open_texture() {
    return Show(Kind::Open,
                Filter({{"filedialogopenimage", " (*.png; *.jpg; *.dat; *.mp4)|*.png;*.jpg;*.jpeg;*.dat;*.mp4;*.mov;*.m4v;"
                                                "*.wmv;*.avi;*.mkv;*.webm;"}}),
                QString(), QString(), "filedialogopenimagecaption");
}
StringType file_dialog_open_image_pack() {
    return Show(Kind::Open, Filter({{"filedialogopenimageorpack", " (*.png; *.jpg; *.zip)|*.png;*.jpg;*.jpeg;*.zip"}}),
                QString(), QString(), "filedialogopenimageorpackcaption");
}
StringType file_dialog_open_language() {
    return Show(Kind::Open, Filter({{"filedialogopenlanguage", " (*.zblanguage;*.txt)|*.zblanguage;*.txt"}}), QString(),
                Program("Data/Languages/"), "filedialogopenlanguagecaption");
}
StringType file_dialog_open_model() {
    app& a = AppFor("file_dialog_open_model");
    // A model file handed over by another part of the program is taken once
    // without asking.
    if (!a.dialog_model_file.ToQString().isEmpty()) {
        const StringType path = a.dialog_model_file;
        a.dialog_model_file = StringType();
        return path;
    }
    return Show(Kind::Open,
                Filter({{"filedialogopenmodel", " (*.zbmodel;*.json;*.obj;*.gltf;*.glb;*.fbx;*.pmx;*.pmd;*.bbmodel;*.zip)|"
                                                "*.zbmodel;*.json;*.obj;*.gltf;*.glb;*.fbx;*.pmx;*.pmd;*.bbmodel;*.zip"}}),
                QString(), QString(), "filedialogopenmodelcaption");
}
StringType file_dialog_open_pack() {
    return Show(Kind::Open, Filter({{"filedialogopenpack", " (*.zip)|*.zip"}}), QString(), QString(),
                "filedialogopenpackcaption");
}
StringType file_dialog_open_particles() {
    return Show(Kind::Open,
                Filter({{"filedialogopenparticles", " (*.zbparticles; *.zip; *.particles)|*zbparticles;*.zip;*.particles;"}}),
                QString(), Program("Particles/"), "filedialogopenparticlecaption");
}
StringType file_dialog_open_project() {
    const app& a = AppFor("file_dialog_open_project");
    return Show(Kind::Open,
                Filter({{"filedialogopenproject", " (*.zbproject; *.zip; *.zbproj; *.zbani)|*zbproject;*.zip;*.zbproj;*.zbani|"},
                        {"filedialogopenbackup", " (*.backup*; *.zbbackup*)|*.backup*;*.zbbackup*"}}),
                QString(), a.setting_project_folder.ToQString(), "filedialogopenprojectcaption");
}
StringType file_dialog_open_render() {
    return Show(Kind::Open, Filter({{"filedialogopenrender", " (*.zbrender)|*zbrender"}}), QString(), QString(),
                "filedialogopenrendercaption");
}
StringType file_dialog_open_scenery() {
    return Show(Kind::Open,
                Filter({{"filedialogopenscenery", " (*.schematic; *.schem; *.nbt; *.blocks)|*.schematic;*.schem;*.nbt;*.blocks"}}),
                QString(), Program("Schematics/"), "filedialogopenscenerycaption");
}
StringType file_dialog_open_sound() {
    return Show(Kind::Open,
                Filter({{"filedialogopensound",
                         " (*.mp3; *.wav; *.ogg; *.flac; *.wma; *.m4a)|*.mp3;*.wav;*.ogg;*.flac;*.wma;*.m4a;"}}),
                QString(), QString(), "filedialogopensoundcaption");
}

// ---- Save dialogs -------------------------------------------------------------
StringType file_dialog_save_image(const VarType& name) {
    return Show(Kind::Save, Filter({{"filedialogsaveimage", " (*.png)|*.png"}}), ValidName(name), QString(),
                "filedialogsaveimagecaption");
}
StringType file_dialog_save_keyframes(const VarType& name) {
    return Show(Kind::Save, Filter({{"filedialogsavekeyframes", " (*.zbframes)|*.zbframes"}}), ValidName(name),
                QString(), "filedialogsavekeyframescaption");
}
namespace {
StringType SaveMovie(const VarType& name, const char* display, const char* literal) {
    const app& a = AppFor("file_dialog_save_movie");
    return Show(Kind::Save, Filter({{display, literal}}), ValidName(name), a.project_folder.ToQString(),
                "filedialogsavemoviecaption");
}
}  // namespace
StringType file_dialog_save_movie_mov(const VarType& name) {
    return SaveMovie(name, "filedialogsavemoviemov", " (*.mov)|*.mov");
}
StringType file_dialog_save_movie_mp4(const VarType& name) {
    return SaveMovie(name, "filedialogsavemoviemp4", " (*.mp4)|*.mp4");
}
StringType file_dialog_save_movie_png(const VarType& name) {
    return SaveMovie(name, "filedialogsavemoviepng", " (*.png)|*.png");
}
StringType file_dialog_save_movie_wmv(const VarType& name) {
    return SaveMovie(name, "filedialogsavemoviewmv", " (*.wmv)|*.wmv");
}
StringType file_dialog_save_object(const VarType& name) {
    return Show(Kind::Save, Filter({{"filedialogsaveobject", " (*.zbobject)|*.zbobject"}}), ValidName(name), QString(),
                "filedialogsaveobjectcaption");
}
StringType file_dialog_save_particles(const VarType& name) {
    return Show(Kind::Save, Filter({{"filedialogsaveparticles", " (*.zbparticles)|*.zbparticles"}}), ValidName(name),
                Program("Particles/"), "filedialogsaveparticlescaption");
}
StringType file_dialog_save_project(const VarType& name) {
    const app& a = AppFor("file_dialog_save_project");
    return Show(Kind::Save, QString(), string(name).ToQString(), a.setting_project_folder.ToQString(),
                "filedialogsaveprojectcaption");
}
StringType file_dialog_save_render(const VarType& name) {
    return Show(Kind::Save, Filter({{"filedialogsaverender", " (*.zbrender)|*.zbrender"}}), ValidName(name),
                Program("Data/Render/"), "filedialogsaverendercaption");
}
StringType file_dialog_save_resource(const VarType& name, const VarType& extension) {
    const QString ext = string(extension).ToQString();
    return Show(Kind::Save, QStringLiteral(" * ") + ext + QStringLiteral("|*") + ext, ValidName(name), QString(),
                "filedialogsaveresourcecaption");
}
StringType file_dialog_save_schematic(const VarType& name) {
    const StringType path = Show(Kind::Save,
                                 Filter({{"filedialogschem", " (*.schem)|*.schem|"},
                                         {"filedialogschematic", " (*.schematic)|*.schematic"}}),
                                 ValidName(name), QString(), "filedialogsaveresourcecaption");
    if (path.ToQString().isEmpty()) return path;
    const QString ext = filename_ext(path).ToQString().toLower();
    if (ext == QLatin1String(".schem") || ext == QLatin1String(".schematic")) return path;
    return filename_new_ext(VarType(path), VarType(".schem"));
}

ZB_SCRIPT(file_dialog_open);
ZB_SCRIPT(file_dialog_open_multiple);
ZB_SCRIPT(file_dialog_save);
ZB_SCRIPT(file_dialog_open_asset, false);
ZB_SCRIPT(file_dialog_open_font);
ZB_SCRIPT(file_dialog_open_image);
ZB_SCRIPT(file_dialog_open_texture);
ZB_SCRIPT(file_dialog_open_image_pack);
ZB_SCRIPT(file_dialog_open_language);
ZB_SCRIPT(file_dialog_open_model);
ZB_SCRIPT(file_dialog_open_pack);
ZB_SCRIPT(file_dialog_open_particles);
ZB_SCRIPT(file_dialog_open_project);
ZB_SCRIPT(file_dialog_open_render);
ZB_SCRIPT(file_dialog_open_scenery);
ZB_SCRIPT(file_dialog_open_sound);
ZB_SCRIPT(file_dialog_save_image);
ZB_SCRIPT(file_dialog_save_keyframes);
ZB_SCRIPT(file_dialog_save_movie_mov);
ZB_SCRIPT(file_dialog_save_movie_mp4);
ZB_SCRIPT(file_dialog_save_movie_png);
ZB_SCRIPT(file_dialog_save_movie_wmv);
ZB_SCRIPT(file_dialog_save_object);
ZB_SCRIPT(file_dialog_save_particles);
ZB_SCRIPT(file_dialog_save_project);
ZB_SCRIPT(file_dialog_save_render);
ZB_SCRIPT(file_dialog_save_resource);
ZB_SCRIPT(file_dialog_save_schematic);

}  // namespace CppProject
