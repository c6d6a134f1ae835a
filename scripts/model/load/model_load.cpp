// model_load: one character model entry of the asset set's index made into a
// model object with its model file, textures and states.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/model/file/model_file.h"
#include "scripts/model/file/model_file_kit.h"

namespace CppProject {

using namespace ModelKit;

namespace {

constexpr const char* Caller = "CppProject::model_load";

// The model file named by the entry beside the folder; -4 when the name
// leaves the folder or the file cannot be loaded.
VarType LoadFile(const QString& folder, const VarType& name) {
    QString base = folder;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QString path = JoinInside(base, name.ToStr().ToQString());
    if (path.isEmpty()) {
        Log({VarType("Invalid model file name"), name});
        return VarType(int64_t(-4));
    }
    return VarType(model_file_load(VarType(StringType::FromQString(path)), VarType(int64_t(-4))));
}

// A texture value: a string is the texture of the whole model (the empty
// key), a map names textures per part; -4 for anything else.
VarType TextureMap(const VarType& value) {
    if (value.type == VarType::TString) {
        const int64_t m = ds_map_create();
        ds_map_add(m, VarType(""), value);
        return VarType(m);
    }
    if (IsMap(value)) {
        const int64_t m = ds_map_create();
        ds_map_copy(m, value.ToInt());
        return VarType(m);
    }
    return VarType(int64_t(-4));
}

VarType ListCopy(const VarType& value) {
    if (!IsList(value)) return VarType(int64_t(-4));
    const int64_t l = ds_list_create();
    ds_list_copy(l, value.ToInt());
    return VarType(l);
}

ArrType Filled(int64_t count, const VarType& value) {
    ArrType a;
    for (int64_t i = 0; i < count; ++i) a.Push(value);
    return a;
}

obj_model_state* ReadState(const VarType& name, const VarType& values, const QString& folder, const VarType& pattern) {
    auto* s = new obj_model_state();
    s->name = name;
    const int64_t count = Size(values);
    s->value_amount = double(count);
    const VarType none(int64_t(-4));
    ArrType names = Filled(count, VarType()), files = Filled(count, none), tex = files, texMat = files,
            texNormal = files, shapeTex = files, shapeTexMat = files, shapeTexNormal = files, hide = files,
            shapeHide = files, shapeColor = files, patterns = Filled(count, pattern);
    for (int64_t i = 0; i < count; ++i) {
        const VarType e = At(values, i);
        names.data[i] = Get(e, "value");
        if (Has(e, "file")) files.data[i] = LoadFile(folder, Get(e, "file"));
        const VarType texture = Get(e, "texture");
        tex.data[i] = TextureMap(texture);
        texMat.data[i] = TextureMap(texture);
        texNormal.data[i] = TextureMap(texture);
        const VarType shapeTexture = Get(e, "shape_texture");
        shapeTex.data[i] = TextureMap(shapeTexture);
        shapeTexMat.data[i] = TextureMap(shapeTexture);
        shapeTexNormal.data[i] = TextureMap(shapeTexture);
        hide.data[i] = ListCopy(Get(e, "hide"));
        shapeHide.data[i] = ListCopy(Get(e, "shape_hide"));
        const VarType color = Get(e, "shape_color");
        if (IsMap(color)) {
            const int64_t m = ds_map_create();
            ds_map_copy(m, color.ToInt());
            shapeColor.data[i] = VarType(m);
        }
        if (Has(e, "pattern_type")) patterns.data[i] = Get(e, "pattern_type");
    }
    s->value_name = VarType(names);
    s->value_file = files;
    s->value_texture = tex;
    s->value_texture_material = texMat;
    s->value_texture_normal = texNormal;
    s->value_shape_texture = shapeTex;
    s->value_shape_texture_material = VarType(shapeTexMat);
    s->value_shape_texture_normal = VarType(shapeTexNormal);
    s->value_hide = hide;
    s->value_shape_hide = shapeHide;
    s->value_shape_color = shapeColor;
    s->value_pattern_type = patterns;
    return s;
}

}  // namespace

int64_t model_load(const VarType& entry, const VarType& folderValue) {
    auto* m = new obj_model();
    if (Get(entry, "name").type != VarType::TString) {
        Log({VarType("Could not find name for model")});
        Object::Destroy(m);
        return -4;
    }
    const QString folder = folderValue.ToStr().ToQString();
    m->name = Get(entry, "name");
    m->loaded_file = Get(entry, "file").type == VarType::TString ? LoadFile(folder, Get(entry, "file")).ToInt() : -4;
    m->texture_map = TextureMap(Get(entry, "texture"));
    m->version = Real(entry, "version", VarType(int64_t(0)));
    m->pattern_type = Text(entry, "pattern_type", VarType(""));
    m->state_map = -4;
    const VarType states = Get(entry, "states");
    if (IsMap(states)) {
        m->state_map = ds_map_create();
        for (VarType key = ds_map_find_first(states.ToInt()); key.type != VarType::TUndefined;
             key = ds_map_find_next(states.ToInt(), key)) {
            obj_model_state* s = ReadState(key, ds_map_find_value(states.ToInt(), key), folder, m->pattern_type);
            ds_map_add(m->state_map, key, VarType(s->id));
        }
    }
    const VarType defaults = Get(entry, "default_state");
    m->default_state = defaults.type == VarType::TString
                           ? CallScriptNamed("string_get_state_vars", {defaults}, Caller)
                           : VarType(ArrType());
    return m->id;
}

ZB_SCRIPT(model_load);

}  // namespace CppProject
