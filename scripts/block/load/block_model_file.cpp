// Block model files: reading one model JSON file with its parent chain,
// textures and elements, and the paths of blockstates, model and texture
// files.
#include "scripts/block/load/block_load.h"

#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/list.h"
#include "runtime/log/log.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/math/math.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <vector>

namespace CppProject {

using namespace McKit;

namespace {

constexpr double Degree = 0.0174533;
const char* const DirectionNames[6] = {"east", "west", "south", "north", "up", "down"};

// The model files being read, outermost first: a parent already in the
// chain is a cycle.
QStringList& ChainInProgress() {
    static QStringList chain;
    return chain;
}

bool PathText(const QString& text) {
    if (text.isEmpty() || text.startsWith(QLatin1Char('/')) || text.contains(QLatin1String(".."))) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '.' || u == '/' || u == '-'))
            return false;
    }
    return true;
}

double NumberOr(const VarType& map, const char* key, double fallback) {
    const VarType v = MapGet(map, key);
    return v.IsPlainNumber() ? v.ToReal() : fallback;
}

bool BooleanTrue(const VarType& map, const char* key) {
    const VarType v = MapGet(map, key);
    return v.type == VarType::TBoolean && v.ToBool();
}

MatrixType Mat(const VarType& v) {
    MatrixType m;
    v.ToMat(m);
    return m;
}

// The JSON kind the reader recorded for a member of an object.
int64_t KindOf(const VarType& kinds, const VarType& object, const char* key) {
    const VarType memberKinds = MapGet(kinds, object);
    const VarType kind = MapGet(memberKinds, key);
    return kind.IsPlainNumber() ? kind.ToInt() : -1;
}

// The textures of a model file: key -> normalised texture name.
int64_t ReadTextures(obj_block_load_model_file& file, const VarType& doc, const VarType& kinds, int64_t res) {
    const VarType textures = MapGet(doc, "textures");
    if (!textures.IsPlainNumber()) return -4;
    const int64_t map = ds_map_create();
    // (key, value, whether the value is an object)
    struct Entry {
        VarType key, value;
        bool object;
    };
    std::vector<Entry> entries;
    if (KindOf(kinds, doc, "textures") == e_json_type_array && IsList(textures)) {
        for (int64_t i = 0; i < ListSize(textures); ++i) {
            const VarType v = ListAt(textures, i);
            entries.push_back({VarType(Str(QString::number(i))), v, v.IsPlainNumber() && IsMap(v)});
        }
    } else if (IsMap(textures)) {
        for (const VarType& key : MapKeys(textures)) {
            entries.push_back({key, MapGet(textures, key),
                               KindOf(kinds, textures, Text(key).toUtf8().constData()) == e_json_type_object});
        }
    }
    for (const auto& [key, entry, object] : entries) {
        VarType value = entry;
        if (object) {
            const VarType sprite = MapGet(entry, "sprite");
            if (sprite.type == VarType::TString) value = sprite;
        }
        QString text = Text(value);
        const int at = int(text.indexOf(QLatin1String("minecraft:")));
        if (at >= 0) text.remove(at, 10);
        const VarType name = block_load_model_file_texture(ScriptScope(&file, NoInstance), VarType(Str(text)), res);
        if (!BlockTextureNameValid(Text(name))) {
            Log({VarType("Invalid texture name"), VarType(file.name), VarType(Str(text.left(200)))});
            continue;
        }
        ds_map_add(map, key, name);
    }
    return map;
}

// One element of the "elements" list; null when it is no object or lacks
// its corners.
obj_block_load_element* ReadElement(const VarType& e) {
    VecType from, to;
    if (!IsMap(e) || !BlockJsonPoint(MapGet(e, "from"), from) || !BlockJsonPoint(MapGet(e, "to"), to)) return nullptr;
    auto* el = new obj_block_load_element();
    el->from_scaled = VarType(from);
    el->to_scaled = VarType(to);
    const VecType size(to.v[0] - from.v[0], to.v[1] - from.v[1], to.v[2] - from.v[2]);
    el->size = VarType(size);
    el->element_order = size.v[0] * size.v[1] * size.v[2];
    el->light_emission = VarType(NumberOr(e, "light_emission", 0));

    const VarType rotation = MapGet(e, "rotation");
    el->has_rotation = IsMap(rotation);
    if (el->has_rotation) {
        const BlockElementRotation r = block_element_rotation(rotation);
        const VecType none(0, 0, 0), one(1, 1, 1);
        const VecType steps[][3] = {
            {VecType(-r.origin.v[0], -r.origin.v[1], -r.origin.v[2]), none, one},
            {none, none, r.scale},
            {none, VecType(r.rot.v[0], 0, 0), one},
            {none, VecType(0, 0, r.rot.v[2]), one},
            {none, VecType(0, r.rot.v[1], 0), one},
            {r.origin, none, one},
        };
        VarType m = matrix_create(steps[0][0], steps[0][1], steps[0][2]);
        for (size_t i = 1; i < std::size(steps); ++i)
            m = matrix_multiply(Mat(m), Mat(matrix_create(steps[i][0], steps[i][1], steps[i][2])));
        el->matrix = m;
    }

    const VarType faces = MapGet(e, "faces");
    for (int64_t d = 0; d < 6; ++d) {
        const VarType face = IsMap(faces) ? MapGet(faces, DirectionNames[d]) : VarType();
        el->face_present[d] = VarType(IsMap(face));
        if (!IsMap(face)) continue;
        el->face_uv_given[d] = VarType(false);
        const VarType uv = MapGet(face, "uv");
        if (IsList(uv) && ListSize(uv) >= 4) {
            auto wrap = [&](int64_t i) { return mod_fix(ListAt(uv, i).ToReal(), 16.1); };
            el->face_uv_from[d] = VarType(VecType(wrap(0), wrap(1)));
            el->face_uv_to[d] = VarType(VecType(wrap(2), wrap(3)));
            el->face_uv_given[d] = VarType(true);
        }
        const VarType texture = MapGet(face, "texture");
        el->face_texture[d] = texture.type == VarType::TString ? texture : VarType(StringType());
        el->face_rotation[d] = VarType(NumberOr(face, "rotation", 0));
    }
    return el;
}

}  // namespace

bool BlockJsonPoint(const VarType& list, VecType& out) {
    if (!IsList(list) || ListSize(list) < 3) return false;
    const double x = ListAt(list, 0).ToReal(), y = ListAt(list, 1).ToReal(), z = ListAt(list, 2).ToReal();
    out = VecType(x, z, y);
    return true;
}

bool BlockReferenceValid(const QString& reference) {
    const int colon = int(reference.indexOf(QLatin1Char(':')));
    if (colon < 0) return PathText(reference);
    return colon > 0 && !reference.left(colon).contains(QLatin1Char('/')) && PathText(reference.left(colon)) &&
           PathText(reference.mid(colon + 1));
}

bool BlockTextureNameValid(const QString& name) {
    return BlockReferenceValid(name.startsWith(QLatin1Char('#')) ? name.mid(1) : name);
}

BlockElementRotation block_element_rotation(const VarType& rotation) {
    BlockElementRotation r{VecType(8, 8, 8), VecType(0, 0, 0), VecType(1, 1, 1)};
    VecType origin;
    if (BlockJsonPoint(MapGet(rotation, "origin"), origin)) r.origin = origin;
    const bool rescale = BooleanTrue(rotation, "rescale");
    const VarType axis = MapGet(rotation, "axis"), angle = MapGet(rotation, "angle");
    auto inverseCos = [](double degrees) { return 1 / std::cos(std::abs(degrees) * Degree); };
    if (axis.type == VarType::TString && angle.IsPlainNumber()) {
        const double a = angle.ToReal();
        if (rescale) {
            const double k = inverseCos(a);
            r.scale = VecType(k, k, k);
        }
        const QString name = Text(axis);
        const int i = name == QLatin1String("x") ? 0 : name == QLatin1String("y") ? 2 : name == QLatin1String("z") ? 1 : -1;
        if (i >= 0) {
            r.rot.v[i] = a;
            r.scale.v[i] = 1;
        } else {
            r.scale = VecType(1, 1, 1);
        }
        return r;
    }
    const VarType x = MapGet(rotation, "x"), y = MapGet(rotation, "y"), z = MapGet(rotation, "z");
    if (!x.IsPlainNumber() && !y.IsPlainNumber() && !z.IsPlainNumber()) return r;
    r.rot = VecType(x.IsPlainNumber() ? x.ToReal() : 0, z.IsPlainNumber() ? z.ToReal() : 0,
                    y.IsPlainNumber() ? y.ToReal() : 0);
    if (rescale) {
        const double cx = std::cos(std::abs(r.rot.v[0]) * Degree), cy = std::cos(std::abs(r.rot.v[1]) * Degree),
                     cz = std::cos(std::abs(r.rot.v[2]) * Degree);
        r.scale = VecType(1 / (cz * cy), 1 / (cz * cx), 1 / (cy * cx));
    }
    return r;
}

int64_t block_load_model_file(const StringType& file, int64_t res, double depth) {
    const QString path = file.ToQString();
    // Game files are cached by their whole path: two files of one bare name
    // in different folders are two models.
    const VarType key = VarType(file);
    if (res == -4 && IsMap(VarType(block_model_file_cache)) && ds_map_exists(block_model_file_cache, key))
        return MapGet(VarType(block_model_file_cache), key).ToInt();
    if (ChainInProgress().contains(path)) {
        Log({VarType("Model parent cycle"), VarType(file)});
        return -4;
    }

    const int64_t kinds = ds_int_map_create();
    const int64_t doc = json_load(file, VarType(kinds));
    if (!IsMap(VarType(doc))) {
        Log({VarType(QFileInfo::exists(path) ? "Could not parse model file" : "Could not find model file"),
             VarType(file)});
        if (IsList(VarType(doc))) ds_list_destroy(doc);
        ds_map_destroy(kinds);
        return -4;
    }

    auto* m = new obj_block_load_model_file();
    m->name = VarType(Str(QFileInfo(path).completeBaseName()));
    m->parent = VarType(int64_t(-4));
    ChainInProgress().append(path);

    const VarType parent = MapGet(VarType(doc), "parent");
    if (res == -4 && parent.type == VarType::TString && depth < 32) {
        if (BlockReferenceValid(Text(parent)))
            m->parent = VarType(block_load_model_file(block_model_file_path(parent), -4, depth + 1));
        else
            Log({VarType("Invalid model reference"), VarType(file), VarType(Str(Text(parent).left(200)))});
    }

    m->texture_var_map = ReadTextures(*m, VarType(doc), VarType(kinds), res);

    // Elements by ascending volume; equal volumes keep file order.
    std::vector<obj_block_load_element*> elements;
    const VarType list = MapGet(VarType(doc), "elements");
    for (int64_t i = 0; i < ListSize(list); ++i) {
        obj_block_load_element* el = ReadElement(ListAt(list, i));
        if (!el) continue;
        auto at = elements.begin();
        while (at != elements.end() && (*at)->element_order <= el->element_order) ++at;
        elements.insert(at, el);
    }
    m->element_amount = int64_t(elements.size());
    ArrType ids;
    for (obj_block_load_element* el : elements) ids.Push(VarType(el->id));
    m->elements = ids;

    ChainInProgress().removeLast();
    if (res == -4 && IsMap(VarType(block_model_file_cache))) ds_map_add(block_model_file_cache, key, VarType(m->id));
    ds_map_destroy(doc);
    ds_map_destroy(kinds);
    return m->id;
}

StringType block_load_model_file_texture(ScriptScope, const VarType& name, int64_t res) {
    QString n = Text(name).toLower();
    if (n.startsWith(QLatin1String("assets/minecraft_"))) n.replace(0, 17, QStringLiteral("block/"));
    if (res != -4)
        FatalError(QStringLiteral("block_load_model_file_texture: textures of a resource's model are not built yet"));
    return Str(n);
}

void block_load_model_file_event_destroy(ScriptScope scope) {
    auto* m = static_cast<obj_block_load_model_file*>(scope.self);
    if (!m || m->index != obj_block_load_model_file::TypeNumber) return;
    if (m->texture_var_map != -4 && IsMap(VarType(m->texture_var_map))) ds_map_destroy(m->texture_var_map);
    m->texture_var_map = -4;
    for (int64_t i = 0; i < m->element_amount && i < m->elements.length; ++i)
        if (auto* el = InstanceOf<obj_block_load_element>(m->elements[i])) Object::Destroy(el);
    m->element_amount = 0;
}

StringType block_state_file_path(const VarType& name) {
    QString n = Text(name);
    if (!n.contains(QLatin1Char(':')))
        return Str(block_files_dir.ToQString() + QStringLiteral("assets/minecraft/blockstates/") + n);
    if (n.endsWith(QLatin1String(".json"))) n.chop(5);
    return CallScriptNamed("mod_blocks_file", {VarType(Str(n)), VarType("blockstates"), VarType(".json")},
                           "block_state_file_path")
        .ToStr();
}

StringType block_model_file_path(const VarType& reference) {
    return CallScriptNamed("mod_blocks_file", {reference, VarType("models"), VarType(".json")}, "block_model_file_path")
        .ToStr();
}

StringType block_texture_file_path(const VarType& name, const VarType& suffix, bool inMods) {
    const QString n = Text(name), s = Text(suffix);
    const QString game = block_files_dir.ToQString() + QStringLiteral("assets/minecraft/textures/");
    const int colon = int(n.indexOf(QLatin1Char(':')));
    if (colon < 0) return Str(game + n + s + QStringLiteral(".png"));
    if (!inMods)
        return Str(block_files_dir.ToQString() + QStringLiteral("assets/") + n.left(colon) + QStringLiteral("/textures/") +
                   n.mid(colon + 1) + s + QStringLiteral(".png"));
    const StringType mod = CallScriptNamed("mod_blocks_file", {name, VarType("textures"), VarType(Str(s + ".png"))},
                                           "block_texture_file_path")
                               .ToStr();
    if (!mod.ToQString().isEmpty()) return mod;
    return Str(game + QStringLiteral("missing") + s + QStringLiteral(".png"));
}

ZB_SCRIPT(block_load_model_file, int64_t(-4), 0.0);
ZB_SCRIPT(block_load_model_file_texture);
ZB_SCRIPT(block_load_model_file_event_destroy);
ZB_SCRIPT(block_state_file_path);
ZB_SCRIPT(block_model_file_path);
ZB_SCRIPT(block_texture_file_path);

}  // namespace CppProject
