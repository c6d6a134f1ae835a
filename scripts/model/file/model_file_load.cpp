// Loading a .zbmodel file into a model file object with its tree of parts,
// the texture loaders every level of the tree uses, the part-name matrix
// map, and the destroy events of model files and parts.
#include "scripts/model/file/model_file.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/model/file/model_file_kit.h"
#include "scripts/render/textures/textures.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

extern "C" const CppProject::ScriptCallable zb_script_callable_model_file_event_destroy;
extern "C" const CppProject::ScriptCallable zb_script_callable_model_part_event_destroy;
extern "C" const CppProject::ScriptCallable zb_script_callable_model_shape_event_destroy;

namespace CppProject {

using namespace ModelKit;

namespace {

const bool eventsBound = [] {
    ObjectEvents::Bind(QStringLiteral("model_file_event_destroy"), zb_script_callable_model_file_event_destroy);
    ObjectEvents::Bind(QStringLiteral("model_part_event_destroy"), zb_script_callable_model_part_event_destroy);
    ObjectEvents::Bind(QStringLiteral("model_shape_event_destroy"), zb_script_callable_model_shape_event_destroy);
    return true;
}();

void Append(int64_t list, const VarType& value) {
    if (List* l = IsList(VarType(list)) ? DsFindList(VarType(list)) : nullptr) l->Append(value);
}

void DestroyObject(int64_t id) {
    if (id <= 0) return;
    if (Object* o = static_cast<Object*>(Asset::FindOfKind(id, AssetKind::Object)))
        if (o->IsLive()) Object::Destroy(o);
}

void DestroyEach(int64_t list) {
    if (!IsList(VarType(list))) return;
    for (int64_t i = 0; i < Size(VarType(list)); ++i) DestroyObject(At(VarType(list), i).ToInt());
    ds_list_destroy(list);
}

// The shared body of the three texture loaders: `member` is the resource's map.
void LoadTexture(const VarType& name, const VarType& resource, int64_t obj_resource::*member) {
    auto* res = Instance<obj_resource>(resource);
    if (!res || name.type != VarType::TString) return;
    const QString text = name.ToStr().ToQString();
    const QString ext = filename_ext(name.ToStr()).ToQString();
    if (ext != QLatin1String(".png") && ext != QLatin1String(".jpg") && ext != QLatin1String(".jpeg")) return;
    // A texture is a bare file name beside the resource's files.
    if (!SafeRelative(text, true)) {
        Log({VarType("Invalid texture name"), name});
        return;
    }
    int64_t& map = res->*member;
    if (!IsMap(VarType(map))) map = ds_map_create();
    else if (ds_map_exists(map, name)) return;
    const QString path = load_folder.ToStr().ToQString() + QLatin1Char('/') + text;
    ds_map_add(map, name, VarType(texture_create_square(StringType::FromQString(path))));
}

// The skin or scene file named beside the model: its path when the name is
// safe and the file exists, else empty.
QString Beside(const QString& folder, const VarType& name) {
    const QString path = JoinInside(folder, name.ToStr().ToQString());
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

bool RootIsObject(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString head = QString::fromUtf8(f.read(4096)).trimmed();
    const QString text = head.startsWith(QChar(0xFEFF)) ? head.mid(1).trimmed() : head;
    return text.startsWith(QLatin1Char('{'));
}

struct ParsedDocument {
    int64_t id;
    ~ParsedDocument() {
        if (IsMap(VarType(id))) ds_map_destroy(id);
        else if (IsList(VarType(id))) ds_list_destroy(id);
    }
};

}  // namespace

double model_file_load_texture(const VarType& name, const VarType& resource) {
    LoadTexture(name, resource, &obj_resource::model_texture_map);
    return 0;
}

double model_file_load_texture_material(const VarType& name, const VarType& resource) {
    LoadTexture(name, resource, &obj_resource::model_texture_material_map);
    return 0;
}

double model_file_load_tex_normal(const VarType& name, const VarType& resource) {
    LoadTexture(name, resource, &obj_resource::model_tex_normal_map);
    return 0;
}

int64_t model_file_load(const VarType& filename, const VarType& resource) {
    const StringType path = filename.ToStr();
    if (!CallScriptNamed("file_exists_lib", {filename}, "CppProject::model_file_load").ToReal()) {
        Log({VarType("Could not find model file"), filename});
        return -4;
    }
    ParsedDocument doc{json_load(path, VarType(int64_t(-4)))};
    const VarType root(doc.id);
    // The reader gives an empty map for a document whose root is an array;
    // a model file's root must be an object.
    if (!IsMap(root) || !RootIsObject(path.ToQString())) {
        Log({VarType("Could not parse model file"), filename});
        return -4;
    }
    if (Get(root, "name").type != VarType::TString) {
        Log({VarType("Missing parameter \"name\"")});
        return -4;
    }
    if (Get(root, "texture").type != VarType::TString) {
        Log({VarType("Missing parameter \"texture\"")});
        return -4;
    }
    if (!IsList(Get(root, "texture_size"))) {
        Log({VarType("Missing array \"texture_size\"")});
        return -4;
    }
    if (!IsList(Get(root, "parts"))) {
        Log({VarType("Missing array \"parts\"")});
        return -4;
    }
    model_vert_order_mark(root);

    auto* f = new obj_model_file();
    app* a = AppInstance;
    f->file_path = filename;
    const QString folder = filename_dir(path).ToQString();
    if (a) {
        a->model_folder = StringType::FromQString(folder);
        a->model_obj_cache = VarType(int64_t(-4));
        a->model_obj_cache_path = StringType();
    }
    f->name = Get(root, "name");
    f->description = Text(root, "description", VarType(""));
    f->texture_name = Get(root, "texture");
    f->texture_inherit = f->texture_material_inherit = f->texture_normal_inherit = f->id;
    if (!Instance<obj_resource>(resource)) {
        f->texture_material_name = f->texture_normal_name = f->texture_name;
    } else {
        model_file_load_texture(f->texture_name, resource);
        f->texture_material_name = Text(root, "texture_material", VarType(""));
        if (f->texture_material_name.ToStr().ToQString() != QString())
            model_file_load_texture_material(f->texture_material_name, resource);
        f->texture_normal_name = Text(root, "texture_normal", VarType(""));
        if (f->texture_normal_name.ToStr().ToQString() != QString())
            model_file_load_tex_normal(f->texture_normal_name, resource);
    }
    VecType square;
    f->texture_size_declared = VarType(SizePair(root, "texture_size", square));
    f->texture_size = VarType(square);
    f->texture_scroll_speed = f->texture_scroll_direction = VarType(int64_t(0));
    f->has_color_mix = false;
    f->color_inherit = false;
    f->color_blend = VarType(int64_t(0xFFFFFF));
    f->color_alpha = VarType(int64_t(1));
    f->color_emissive = f->color_mix = f->color_mix_percent = VarType(int64_t(0));
    f->player_skin = Real(root, "player_skin", VarType(false));
    f->scale = VarType(Point3(root, "scale", VecType(1, 1, 1)));

    f->skin_file = VarType("");
    f->skin_path = StringType();
    const VarType skin = Get(root, "skin");
    if (IsMap(skin) && Get(skin, "file").type == VarType::TString &&
        Text(skin, "mode", VarType("smooth")).ToStr().ToQString() == QLatin1String("smooth")) {
        f->skin_file = Get(skin, "file");
        const QString p = Beside(folder, f->skin_file);
        if (!p.isEmpty()) f->skin_path = StringType::FromQString(p);
        else Log({VarType("Could not find skin file"), f->skin_file});
    }

    f->scene_file = f->scene_format = VarType("");
    f->scene_path = StringType();
    f->scene_scale = VarType(int64_t(1));
    f->scene_id = -1;
    f->scene_materials = ArrType();
    const VarType scene = Get(root, "scene");
    if (IsMap(scene) && Get(scene, "file").type == VarType::TString) {
        f->scene_file = Get(scene, "file");
        f->scene_format = Text(scene, "format", VarType(""));
        f->scene_scale = IsNumber(Get(scene, "scale")) ? Get(scene, "scale") : VarType(int64_t(1));
        const QString p = Beside(folder, f->scene_file);
        if (!p.isEmpty()) {
            f->scene_path = StringType::FromQString(p);
            const VarType sceneId = CallScriptNamed("scene_load", {VarType(f->scene_path), f->scene_scale},
                                                    "CppProject::model_file_load");
            f->scene_id = sceneId.ToInt();
            if (f->scene_id < 0) {
                Log({VarType("Could not load scene file"), f->scene_file,
                     CallScriptNamed("scene_error", {}, "CppProject::model_file_load")});
            } else {
                const VarType mats = CallScriptNamed("scene_draw_materials", {VarType(f->scene_id)},
                                                     "CppProject::model_file_load");
                if (const ArrType* arr = mats.type == VarType::TArray ? mats.Arr() : nullptr) f->scene_materials = *arr;
                if (a) a->model_scene_loaded = true;
            }
        } else {
            Log({VarType("Could not find scene file"), f->scene_file});
        }
    }

    f->model_color = Text(root, "model_color", VarType("none"));
    f->bounds_start = VecType(1e8, 1e8, 1e8);
    f->bounds_end = VecType(-1e8, -1e8, -1e8);
    f->has_3d_plane = false;
    f->floor_box_uvs = Real(root, "floor_box_uvs", VarType(false));
    f->part_depth_list = ds_list_create();
    f->all_part_list = ds_list_create();
    f->part_list = ds_list_create();

    const VarType parts = Get(root, "parts");
    const int64_t fileId = f->id;
    for (int64_t i = 0; i < Size(parts); ++i) {
        const VarType result = CallScriptNamedOn("model_file_load_part", fileId,
                                                 {At(parts, i), VarType(fileId), resource, VarType(fileId)},
                                                 "CppProject::model_file_load");
        if (result.ToReal() == -4) {
            // A failed load leaves nothing behind: the parts read so far go
            // with the model file.
            DestroyObject(fileId);
            return -4;
        }
        if (result.ToReal() > 0) Append(f->part_list, result);
    }
    if (f->scene_id >= 0) {
        const VarType b = CallScriptNamed("scene_rest_bounds", {VarType(f->scene_id), VarType(fileId)},
                                          "CppProject::model_file_load");
        if (const ArrType* arr = b.type == VarType::TArray ? b.Arr() : nullptr; arr && arr->length >= 6) {
            VecType lo = f->bounds_start, hi = f->bounds_end;
            for (int k = 0; k < 3; ++k) {
                lo.v[k] = std::min(lo.v[k], arr->data[k].ToReal());
                hi.v[k] = std::max(hi.v[k], arr->data[3 + k].ToReal());
            }
            f->bounds_start = lo;
            f->bounds_end = hi;
        }
    }
    if (a) {
        a->model_obj_cache = VarType(int64_t(-4));
        a->model_obj_cache_path = StringType();
    }
    return fileId;
}

namespace {

double MatrixMapAdd(const VarType& part, const MatrixType& matrix, int64_t map, const VarType& skip, int depth) {
    auto* p = Instance<obj_model_part>(part);
    if (!p || depth > MaxDepth) return 0;
    if (IsList(skip) && ds_list_find_index(skip.ToInt(), p->name) >= 0) return 0;
    const VarType m = matrix_multiply(p->rest_matrix, matrix);
    ds_map_add(map, p->name, m);
    for (int64_t i = 0; i < Size(VarType(p->part_list)); ++i)
        MatrixMapAdd(At(VarType(p->part_list), i), *m.Mat(), map, skip, depth + 1);
    return 0;
}

}  // namespace

double model_file_matrix_map_add_part(const VarType& part, const VarType& matrix, const VarType& map,
                                      const VarType& skip) {
    return MatrixMapAdd(part, *matrix.Mat(), map.ToInt(), skip, 0);
}

int64_t model_file_matrix_map_create(const VarType& file, const VarType& matrix, const VarType& skip) {
    const int64_t map = ds_map_create();
    if (auto* f = Instance<obj_model_file>(file))
        for (int64_t i = 0; i < Size(VarType(f->part_list)); ++i)
            MatrixMapAdd(At(VarType(f->part_list), i), *matrix.Mat(), map, skip, 0);
    return map;
}

template <class T>
T* Dying(const ScriptScope& scope) {
    return scope.self && scope.self->index == T::TypeNumber ? static_cast<T*>(scope.self) : nullptr;
}

void model_file_event_destroy(ScriptScope scope) {
    auto* f = Dying<obj_model_file>(scope);
    if (!f) return;
    DestroyEach(f->part_list);
    f->part_list = -4;
    for (int64_t* list : {&f->all_part_list, &f->part_depth_list}) {
        if (IsList(VarType(*list))) ds_list_destroy(*list);
        *list = -4;
    }
}

void model_part_event_destroy(ScriptScope scope) {
    auto* p = Dying<obj_model_part>(scope);
    if (!p) return;
    DestroyEach(p->shape_list);
    p->shape_list = -4;
    DestroyEach(p->part_list);
    p->part_list = -4;
}

ZB_SCRIPT(model_file_load, -4);
ZB_SCRIPT(model_file_load_texture);
ZB_SCRIPT(model_file_load_texture_material);
ZB_SCRIPT(model_file_load_tex_normal);
ZB_SCRIPT(model_file_matrix_map_create);
ZB_SCRIPT(model_file_matrix_map_add_part);
ZB_SCRIPT(model_file_event_destroy);
ZB_SCRIPT(model_part_event_destroy);

}  // namespace CppProject
