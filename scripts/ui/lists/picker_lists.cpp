// The drop-down lists that pick a resource, a texture or an object of the
// project: the library, bench, background and particle editor pickers, the
// keyframe editor's texture pickers and the editors' option lists. Ids that
// may be none or deleted are looked up leniently: a missing object counts
// as none; indexes read from project files are kept inside their arrays.
#include "scripts/ui/lists/picker_lists.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/lists/list_model.h"

#include <QSet>

#include <algorithm>
#include <tuple>

namespace CppProject {

extern int64_t tl_edit __attribute__((weak));
extern int64_t temp_edit __attribute__((weak));
extern int64_t ptype_edit __attribute__((weak));
extern int64_t res_edit __attribute__((weak));
extern int64_t temp_type_list __attribute__((weak));
extern int64_t particle_template_list __attribute__((weak));
extern VarType mc_res __attribute__((weak));

namespace {

constexpr const char* Caller = "list_init";
VarType Int(int64_t v) { return VarType(v); }
VarType Text(const QString& s) { return VarType(StringType::FromQString(s)); }
QString Str(const VarType& v) { return string(v).ToQString(); }
VarType TextId(const QString& id) { return TextOf(Text(id)); }
VarType TextWith(const QString& id, const VarType& arg) {
    VarType args[2] = {Text(id), arg};
    return text_get(VarArgs(args, args + 2));
}
int64_t Global(int64_t* g) { return g ? *g : -4; }

// The live instance an id names, of any type; null for none, -4 or gone.
Object* Obj(const VarType& id) {
    if (!id.IsNumeric() || id.ToInt() < 0) return nullptr;
    auto* o = static_cast<Object*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object)));
    return o && o->IsLive() ? o : nullptr;
}
VarType Get(Object* o, const char* member) { return o ? MemberGet(*o, member) : Int(-4); }
VarType IdOf(Object* o) { return o ? VarType(o->id) : Int(-4); }
bool Is(Object* o, int64_t type) { return o && o->index == type; }
double Num(const VarType& v) { return v.IsNumeric() ? v.ToReal() : 0; }

// Entry k of an array, the index kept inside the array (read from a file,
// it may lie outside it); undefined for an empty array.
VarType Clamped(const VarType& array, const VarType& index) {
    if (array.type != VarType::TArray || array.Arr()->length == 0) return VarType();
    const int64_t k = std::clamp<int64_t>(index.IsNumeric() ? index.ToInt() : 0, 0, array.Arr()->length - 1);
    return array.Arr()->Get(k);
}

void Item(const VarType& value, const VarType& name, const VarType& tex = Int(-4), int64_t icon = -4,
          int64_t script = -4) {
    menu_add_item(value, name, tex, Int(icon), Int(script));
}
void None() { Item(Int(-4), TextId("listnone")); }
void Browse(int64_t script = -4) { Item(Int(-10), TextId("listbrowse"), Int(-4), 136, script); }
void Default(Object* d, const VarType& tex = Int(-4)) {
    Item(Int(-4), TextWith("listdefault", d ? Get(d, "display_name") : TextId("listnone")), d ? tex : Int(-4));
}

// The project's resources in the resources tab's order.
std::vector<Object*> Resources() {
    std::vector<Object*> out;
    const app& a = *AppInstance;
    Object* sort = Obj(VarType(a.resource_sortlist));
    const List* items = sort ? DsFindList(Get(sort, "list")) : nullptr;
    for (int64_t i = 0; items && i < items->Size(); ++i)
        if (Object* r = Obj(items->Get(i).value)) out.push_back(r);
    return out;
}
Object* McRes() { return &mc_res ? Obj(mc_res) : nullptr; }

// The timelines of one type, newest first.
std::vector<Object*> Timelines(int64_t type) {
    std::vector<Object*> out;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_timeline::TypeNumber, false)))
        if (Object* t = Obj(VarType(id)); t && Num(Get(t, "type")) == double(type) && Get(t, "type").IsNumeric())
            out.push_back(t);
    return out;
}

// The bench settings while a bench menu is open, else the edited template.
Object* Owner() {
    const app& a = *AppInstance;
    Object* menu = Obj(a.menu_current);
    const bool bench = menu && Str(Get(menu, "menu_name")).contains(QLatin1String("bench"));
    return bench ? Obj(VarType(a.bench_settings)) : Obj(VarType(Global(&temp_edit)));
}

enum class Kind { Diffuse, Material, Normal };
Kind KindOf(const QString& name) {
    return name.contains(QLatin1String("material")) ? Kind::Material
           : name.contains(QLatin1String("normal")) ? Kind::Normal
                                                    : Kind::Diffuse;
}
const char* PreviewOf(Kind k) {
    return k == Kind::Material ? "temp_get_model_tex_material_preview"
           : k == Kind::Normal ? "temp_get_model_tex_normal_preview"
                               : "temp_get_model_tex_preview";
}
VarType Preview(Kind k, Object* runFor, Object* res, const VarType& model) {
    if (!runFor || !res) return Int(-4);
    return CallScriptNamedOn(PreviewOf(k), runFor->id, {VarType(res->id), model}, Caller);
}

// A resource "has no texture of its own" for a model.
bool NoOwnTexture(Object* d) {
    if (Num(Get(d, "model_texture_map")) != -4) return false;
    if (Num(Get(d, "model_is_block")) == 1) return Num(Get(d, "block_sheet")) == -4;
    return Num(Get(d, "model_texture")) == -4;
}
bool Has(Object* r, const char* member) { return Num(Get(r, member)) != -4 && Get(r, member).IsNumeric(); }

// ---- Library, bench, background and particle pickers ----------------------------

void ModelTexturePicker(const QString& name) {
    Object* o = Owner();
    const Kind kind = KindOf(name);
    Browse();
    Object* file = Obj(Get(o, "model_file"));
    if (kind == Kind::Diffuse && file && IsOn(Get(file, "player_skin"))) Item(Int(-12), TextId("libraryskindownload"), Int(-4), 95);
    Object* model = Obj(Get(o, "model"));
    Object* d = model;
    const char* map = kind == Kind::Material ? "model_texture_material_map" : "model_texture_normal_map";
    const char* sheet = kind == Kind::Material ? "block_sheet_material" : "block_sheet_normal";
    if (kind == Kind::Diffuse) {
        if (d && NoOwnTexture(d)) d = McRes();
    } else if (d && Num(Get(d, "model_is_block")) == 1 && !Has(d, map) && !Has(d, sheet)) {
        d = McRes();
    }
    const VarType modelFile = IdOf(file);
    if (kind == Kind::Diffuse || (d && (Has(d, map) || Has(d, "model_texture"))))
        Default(d, Preview(kind, o, d, modelFile));
    else
        Default(nullptr);
    for (Object* r : Resources()) {
        if (r == model || r == d) continue;
        const VarType t = Preview(kind, o, r, modelFile);
        if (!(t.IsNumeric() && t.ToInt() == -4)) Item(VarType(r->id), Get(r, "display_name"), t);
    }
}

void SkinPicker(const QString& name) {
    Object* o = Owner();
    Browse();
    Object* file = Obj(Get(o, "model_file"));
    if (file && IsOn(Get(file, "player_skin")) &&
        (name == QLatin1String("benchskin") || name == QLatin1String("libraryskin")))
        Item(Int(-12), TextId("libraryskindownload"), Int(-4), 95);
    const Kind kind = KindOf(name);
    const VarType modelFile = IdOf(file);
    auto thumb = [&](Object* r) -> VarType {
        if (!r) return Int(-4);
        const char* nameOp = kind == Kind::Material ? "model_part_get_texture_material_name"
                             : kind == Kind::Normal ? "model_part_get_tex_normal_name"
                                                    : "model_part_get_texture_name";
        const char* mapMember = kind == Kind::Material ? "model_texture_material_name_map"
                                : kind == Kind::Normal ? "model_texture_normal_name_map"
                                                       : "model_texture_name_map";
        const char* texOp = kind == Kind::Material ? "res_get_model_texture_material"
                            : kind == Kind::Normal ? "res_get_model_tex_normal"
                                                   : "res_get_model_texture";
        const VarType texName = CallScriptNamed(nameOp, {modelFile, Get(o, mapMember)}, Caller);
        return CallScriptNamedOn(texOp, r->id, {texName}, Caller);
    };
    Object* mc = McRes();
    Item(IdOf(mc), Get(mc, "display_name"), thumb(mc));
    for (Object* r : Resources()) {
        if (r == mc) continue;
        const VarType t = thumb(r);
        if (!(t.IsNumeric() && t.ToInt() == -4)) Item(VarType(r->id), Get(r, "display_name"), t);
    }
}

void ResourcePicker(const QString& name) {
    Object* mc = McRes();
    const std::vector<Object*> res = Resources();
    auto each = [&](bool skipMc, auto accept, auto entry) {
        for (Object* r : res)
            if (!(skipMc && r == mc) && accept(r)) entry(r);
    };
    auto plain = [](Object* r) { Item(VarType(r->id), Get(r, "display_name")); };
    auto with = [](const char* member) {
        return [member](Object* r) { Item(VarType(r->id), Get(r, "display_name"), Get(r, member)); };
    };
    auto type = [](Object* r) { return Num(Get(r, "type")); };
    if (name.endsWith(QLatin1String("model"))) {  // benchmodel, librarymodel
        None();
        Browse();
        each(false, [&](Object* r) { return type(r) == 13; }, plain);
    } else if (name.endsWith(QLatin1String("scenery"))) {
        None();
        Item(Int(-11), TextId("librarysceneryimport"), Int(-4), 299);
        Browse();
        each(false, [&](Object* r) { return type(r) == 7 || type(r) == 8; }, plain);
    } else if (name.contains(QLatin1String("blocktex")) || name == QLatin1String("templateeditorshapeblockpack")) {
        if (name != QLatin1String("templateeditorshapeblockpack")) Browse();
        Item(IdOf(mc), Get(mc, "display_name"), Get(mc, "pack_image"));
        each(true, [&](Object* r) { return Has(r, "block_sheet"); }, with("pack_image"));
    } else if (name.contains(QLatin1String("itemtex"))) {
        Browse();
        Item(IdOf(mc), Get(mc, "display_name"), Get(mc, "pack_image"));
        each(true, [&](Object* r) { return type(r) == 10 || Has(r, "item_sheet"); },
             [&](Object* r) { Item(VarType(r->id), Get(r, "display_name"), Get(r, type(r) == 10 ? "texture" : "pack_image")); });
    } else if (name.endsWith(QLatin1String("textfont"))) {
        Browse();
        Item(IdOf(mc), Get(mc, "display_name"));
        each(true, [&](Object* r) { return font_exists(Get(r, "font").ToInt()); }, plain);
    } else if (name.contains(QLatin1String("shapetex"))) {
        None();
        Browse();
        if (name == QLatin1String("libraryshapetex")) Item(Int(-15), TextId("listminecraftblock"), Int(-4), 26);
        each(false, [&](Object* r) { return Num(Get(r, "texture")) > 0; }, with("texture"));
        if (name == QLatin1String("benchshapetex") || name == QLatin1String("libraryshapetex"))
            for (Object* c : Timelines(16)) Item(VarType(c->id), Get(c, "display_name"));
    } else if (name == QLatin1String("frameeditorlightgobotex")) {
        None();
        Browse(ScriptNamed("light_gobo_tex_browse", Caller).index);
        each(false, [&](Object* r) { return CallScriptNamed("light_gobo_is_res", {VarType(r->id)}, Caller).ToBool(); },
             with("texture"));
    } else if (name == QLatin1String("particleeditortypespritetex")) {
        const VarType k = Get(Obj(VarType(Global(&ptype_edit))), "sprite_image");
        Browse();
        Item(IdOf(mc), Get(mc, "display_name"), Clamped(Get(mc, "particle_textures"), k));
        each(true, [&](Object* r) { return Num(Clamped(Get(r, "particle_textures"), Int(0))) > 0; },
             [&](Object* r) { Item(VarType(r->id), Get(r, "display_name"), Clamped(Get(r, "particle_textures"), k)); });
    } else if (name == QLatin1String("particleeditortypespritetemplatepack")) {
        Browse();
        Item(IdOf(mc), Get(mc, "display_name"), Get(mc, "pack_image"));
        each(true, [&](Object* r) { return type(r) == 0; }, with("pack_image"));
    } else if (name == QLatin1String("backgroundimage")) {
        None();
        Browse();
        each(false, [&](Object* r) { return Num(Get(r, "texture")) > 0; }, with("texture"));
    } else if (name == QLatin1String("backgroundskysuntex") || name == QLatin1String("backgroundskycloudstex")) {
        const char* member = name == QLatin1String("backgroundskysuntex") ? "sun_texture" : "clouds_texture";
        Browse();
        Item(IdOf(mc), Get(mc, "display_name"), Get(mc, member));
        each(true, [&](Object* r) { return Num(Get(r, member)) > 0 || Num(Get(r, "texture")) > 0; },
             [&](Object* r) {
                 Item(VarType(r->id), Get(r, "display_name"), Get(r, Num(Get(r, member)) > 0 ? member : "texture"));
             });
    } else if (name == QLatin1String("backgroundskymoontex")) {
        const VarType phase = AppInstance->background_sky_moon_phase;
        Browse();
        Item(IdOf(mc), Get(mc, "display_name"), Clamped(Get(mc, "moon_textures"), phase));
        auto phased = [&](Object* r) { return Num(Clamped(Get(r, "moon_textures"), Int(0))) > 0; };
        each(true, [&](Object* r) { return phased(r) || Num(Get(r, "texture")) > 0; },
             [&](Object* r) {
                 Item(VarType(r->id), Get(r, "display_name"),
                      phased(r) ? Clamped(Get(r, "moon_textures"), phase) : Get(r, "texture"));
             });
    } else if (name.startsWith(QLatin1String("backgroundgroundtex"))) {
        const char* sheet = name.endsWith(QLatin1String("material")) ? "block_sheet_material"
                            : name.endsWith(QLatin1String("normal")) ? "block_sheet_normal"
                                                                     : "block_sheet";
        Browse();
        Item(IdOf(mc), Get(mc, "display_name"), Get(mc, "pack_image"));
        each(true, [&](Object* r) { return Has(r, sheet); }, with("pack_image"));
    }
}

// ---- Keyframe editor texture pickers ---------------------------------------------

Object* Edited() { return Obj(VarType(Global(&tl_edit))); }

void KeyframeModelTexture(Kind kind) {
    Object* tl = Edited();
    Object* t = Obj(Get(tl, "temp"));
    const char* own = kind == Kind::Material ? "model_tex_material" : kind == Kind::Normal ? "model_tex_normal" : "model_tex";
    const char* blockOwn = kind == Kind::Material ? "block_tex_material" : kind == Kind::Normal ? "block_tex_normal" : "block_tex";
    Object* d = Obj(Get(t, own));
    const double type = Num(Get(tl, "type"));
    if ((type == 1 || type == 5)) {
        Object* root = Obj(Get(tl, "part_root"));
        if (root && Num(Get(root, "type")) == 2) {
            Object* s = Obj(Get(root, "temp"));
            Object* block = Obj(Get(s, blockOwn));
            d = block && Num(Get(block, "type")) == 0 ? block : Obj(Get(s, own));
        }
    }
    Object* model = Obj(Get(t, "model"));
    if (!d) {
        d = model;
        if (kind == Kind::Diffuse && d && NoOwnTexture(d)) d = McRes();
    }
    const VarType m = type == 5 ? Get(tl, "model_part") : Get(t, "model_file");
    const char* map = kind == Kind::Material ? "model_texture_material_map" : "model_texture_normal_map";
    if (!d)
        Default(nullptr);
    else if (kind == Kind::Diffuse || Has(d, map) || Has(d, "model_texture"))
        Default(d, Preview(kind, t, d, m));
    else
        Default(nullptr);
    const bool templateIsTimeline = Is(t, obj_timeline::TypeNumber);
    for (Object* r : Resources()) {
        if (r == d || (!templateIsTimeline && r == model)) continue;
        const VarType p = Preview(kind, t, r, Get(t, "model_file"));
        if (!(p.IsNumeric() && p.ToInt() == -4)) Item(VarType(r->id), Get(r, "display_name"), p);
    }
}

void KeyframeBlockTexture(Kind kind) {
    Object* tl = Edited();
    Object* t = Obj(Get(tl, "temp"));
    const char* member = kind == Kind::Material ? "block_tex_material" : kind == Kind::Normal ? "block_tex_normal" : "block_tex";
    Object* d = Obj(Get(t, member));
    Object* parent = Obj(Get(tl, "part_of"));
    if (Num(Get(tl, "type")) == 4 && parent && Num(Get(parent, "type")) == 2) {
        Object* x = Obj(Get(Obj(Get(parent, "temp")), member));
        if (x && (Num(Get(x, "type")) == 0 || Num(Get(x, "type")) == 6)) d = x;
    }
    Default(d, Get(d, "pack_image"));
    for (Object* r : Resources())
        if (r != d && Has(r, "block_sheet")) Item(VarType(r->id), Get(r, "display_name"), Get(r, "pack_image"));
}

void KeyframeItemTexture(Kind kind) {
    Object* t = Obj(Get(Edited(), "temp"));
    Object* d = Obj(Get(t, kind == Kind::Material ? "item_tex_material" : kind == Kind::Normal ? "item_tex_normal" : "item_tex"));
    if (d && Num(Get(d, "type")) == 10)
        Default(d, Get(d, "texture"));
    else if (d && Has(d, "item_sheet"))
        Default(d, Get(d, "pack_image"));
    for (Object* r : Resources()) {
        if (Num(Get(r, "type")) == 10)
            Item(VarType(r->id), Get(r, "display_name"), Get(r, "texture"));
        else if (Has(r, "item_sheet"))
            Item(VarType(r->id), Get(r, "display_name"), Get(r, "pack_image"));
    }
}

void KeyframeShapeTexture(const QString& name) {
    Object* tl = Edited();
    Object* t = Obj(Get(tl, "temp"));
    Object* d = t ? Obj(Get(t, name == QLatin1String("frameeditorshapetex")           ? "shape_tex"
                                : name == QLatin1String("frameeditorshapetexmaterial") ? "shape_tex_material"
                                                                                       : "shape_tex_normal"))
                  : nullptr;
    if (d) {
        if (Is(d, obj_timeline::TypeNumber))
            Item(Int(-4), TextWith("listdefault", Get(d, "display_name")));
        else
            Default(d, Get(d, "texture"));
        Item(Int(0), TextId("listnone"));
    } else {
        Default(nullptr);
    }
    for (Object* r : Resources())
        if (r != d && Num(Get(r, "texture")) > 0) Item(VarType(r->id), Get(r, "display_name"), Get(r, "texture"));
    if (name == QLatin1String("frameeditorshapetex") && Num(Get(tl, "type")) != 22)
        for (Object* c : Timelines(16))
            if (c != d) Item(VarType(c->id), Get(c, "display_name"));
}

// ---- Keyframe and timeline editor resource pickers ---------------------------------

void EditorResourcePicker(const QString& name) {
    const std::vector<Object*> res = Resources();
    if (name == QLatin1String("frameeditorcameralensdirttexture")) {
        Default(nullptr);
        Browse(ScriptNamed("action_tl_frame_cam_lens_dirt_tex_browse", Caller).index);
        for (Object* r : res)
            if (Num(Get(r, "texture")) > 0) Item(VarType(r->id), Get(r, "display_name"), Get(r, "texture"));
    } else if (name == QLatin1String("frameeditorsoundfile")) {
        None();
        for (Object* r : res)
            if (Num(Get(r, "type")) == 12) Item(VarType(r->id), Get(r, "display_name"));
    } else if (name == QLatin1String("frameeditortextfont")) {
        Object* f = Obj(Get(Obj(Get(Edited(), "temp")), "text_font"));
        Default(f);
        for (Object* r : res)
            if (r != f && font_exists(Get(r, "font").ToInt())) Item(VarType(r->id), Get(r, "display_name"));
    } else if (name == QLatin1String("timelineeditorglinttex")) {
        const char* glint = Num(Get(Edited(), "glint_mode")) == 1 ? "glint_item_texture" : "glint_armor_texture";
        Object* mc = McRes();
        Item(IdOf(mc), Get(mc, "display_name"), Get(mc, glint));
        for (Object* r : res) {
            if (r == mc) continue;
            if (Num(Get(r, "glint_armor_texture")) > 0 || Num(Get(r, "glint_item_texture")) > 0)
                Item(VarType(r->id), Get(r, "display_name"), Get(r, glint));
            else if (Num(Get(r, "texture")) > 0)
                Item(VarType(r->id), Get(r, "display_name"), Get(r, "texture"));
        }
    }
}

// ---- Editor option lists -------------------------------------------------------

void Fixed(std::initializer_list<std::tuple<const char*, const char*, int64_t>> rows) {
    for (const auto& [value, id, icon] : rows) Item(VarType(value), TextId(QLatin1String(id)), Int(-4), icon);
}

void BodyParts(Object* owner) {
    Object* file = Obj(Get(owner, "model_file"));
    const List* parts = file ? DsFindList(Get(file, "parts")) : nullptr;
    for (int64_t i = 0; parts && i < parts->Size(); ++i)
        if (Object* p = Obj(parts->Get(i).value))
            Item(Get(p, "name"), CallScriptNamed("minecraft_asset_get_name", {VarType("modelpart"), Get(p, "name")}, Caller));
}

void OptionList(const QString& name) {
    const app& a = *AppInstance;
    if (name == QLatin1String("particleeditorspawnregiontype")) {
        Fixed({{"sphere", "particleeditorspawnregiontypesphere", 30},
               {"cube", "particleeditorspawnregiontypecube", 31},
               {"box", "particleeditorspawnregiontypebox", 29},
               {"path", "particleeditorspawnregiontypepath", 239}});
    } else if (name == QLatin1String("particleeditorboundingbox")) {
        Fixed({{"none", "particleeditorboundingboxtypenone", -4},
               {"spawn", "particleeditorboundingboxtypespawn", -4},
               {"ground", "particleeditorboundingboxtypeground", -4},
               {"custom", "particleeditorboundingboxtypecustom", -4},
               {"physics", "particleeditorboundingboxtypephysics", -4}});
    } else if (name == QLatin1String("particleeditortypeorient")) {
        for (int64_t i = 0; i < 4; ++i)
            Item(Int(i), TextId("particleeditortypeorient" + Str(CallScriptNamed("particle_orient_key", {Int(i)}, Caller))));
    } else if (name == QLatin1String("backgroundimagetype")) {
        Fixed({{"image", "backgroundimagetypeimage", -4}, {"sphere", "backgroundimagetypesphere", -4}, {"box", "backgroundimagetypebox", -4}});
    } else if (name == QLatin1String("resourcespackimage")) {
        Fixed({{"preview", "resourcespackpreview", -4},
               {"modeltextures", "resourcespackmodeltextures", -4},
               {"blocksheet", "resourcespackblocksheet", -4},
               {"colormap", "resourcespackcolormap", -4},
               {"itemsheet", "resourcespackitemsheet", -4},
               {"particlesheet", "resourcespackparticlesheet", -4},
               {"suntexture", "resourcespacksuntexture", -4},
               {"moontexture", "resourcespackmoontexture", -4},
               {"cloudtexture", "resourcespackcloudtexture", -4}});
    } else if (name == QLatin1String("resourcespackmaterial")) {
        Fixed({{"diffuse", "resourcespackmaterialdiffuse", -4},
               {"material", "resourcespackmaterialmaterial", -4},
               {"normal", "resourcespackmaterialnormal", -4}});
    } else if (name == QLatin1String("resourcespackmoonphase")) {
        for (int64_t i = 0; i < 8; ++i) Item(Int(i), TextId("resourcespackmoonphase" + QString::number(i + 1)));
    } else if (name == QLatin1String("benchshapetype")) {
        for (int64_t i = 0; i < 7; ++i)
            Item(Int(i), TextId("type" + Str(ds_list_find_value(Global(&temp_type_list), i + 8))));
    } else if (name == QLatin1String("benchbodypart")) {
        BodyParts(Obj(VarType(a.bench_settings)));
    } else if (name == QLatin1String("templateeditorbodypart")) {
        BodyParts(Obj(VarType(Global(&temp_edit))));
    } else if (name == QLatin1String("particleeditorspawnregionpath") || name == QLatin1String("frameeditorpath")) {
        None();
        for (Object* p : Timelines(22)) Item(VarType(p->id), Get(p, "display_name"));
    } else if (name == QLatin1String("frameeditorparticlesemitter")) {
        Item(Int(-1), TextId("frameeditorparticlesemitterall"));
        Object* t = Obj(Get(Edited(), "temp"));
        const List* types = t ? DsFindList(Get(t, "particle_types")) : nullptr;
        for (int64_t i = 0; types && i < types->Size(); ++i)
            Item(Int(i), Text(QString::number(i + 1) + ". " + Str(Get(Obj(types->Get(i).value), "name"))));
    } else if (name == QLatin1String("particleeditortypetemp")) {
        Item(Int(-6), TextId("particleeditortypetemplate"));
        Item(Int(-5), TextId("particleeditortypespritesheet"));
        Object* lib = Obj(VarType(a.library_sortlist));
        const List* items = lib ? DsFindList(Get(lib, "list")) : nullptr;
        for (int64_t i = 0; items && i < items->Size(); ++i)
            if (Object* t = Obj(items->Get(i).value); t && Num(Get(t, "type")) != 6)
                Item(VarType(t->id), Get(t, "display_name"));
    } else if (name == QLatin1String("particleeditortypespritetemplate")) {
        const List* templates = DsFindList(VarType(Global(&particle_template_list)));
        for (int64_t i = 0; templates && i < templates->Size(); ++i) {
            Object* x = Obj(templates->Get(i).value);
            if (!x) continue;
            QString text = Str(TextId("particleeditortypespritetemplate" + Str(Get(x, "name"))));
            if (Num(Get(x, "animated")) > 0)
                text += " " + Str(TextWith("particleeditortypespritetemplateframes", Get(x, "frame_count")));
            Item(Get(x, "name"), Text(text));
        }
    } else if (name == QLatin1String("backgroundskymoonphase")) {
        const VarType phases = Get(Obj(a.background_sky_moon_tex), "moon_textures");
        for (int64_t i = 0; i < 8; ++i)
            Item(Int(i), TextId("backgroundskymoonphase" + QString::number(i + 1)), Clamped(phases, Int(i)));
    } else if (name == QLatin1String("resourcespackimagemodeltexture")) {
        const std::vector<int64_t> sets = InstanceList::Ids(InstanceList::Find(obj_minecraft_assets::TypeNumber, false));
        Object* assets = sets.empty() ? nullptr : Obj(VarType(sets.front()));
        const List* names = assets ? DsFindList(Get(assets, "model_texture_names")) : nullptr;
        for (int64_t i = 0; names && i < names->Size(); ++i) Item(names->Get(i).value, names->Get(i).value);
    } else if (name == QLatin1String("resourcesscenerystructurepalette")) {
        Object* res = Obj(VarType(Global(&res_edit)));
        for (int64_t i = 0; i < Num(Get(res, "structure_palette_count")); ++i)
            Item(Int(i), TextWith("resourcesscenerystructurepalettenumber", Text(QString::number(i + 1))));
    }
}

}  // namespace

bool PickerList(const QString& name) {
    static const QSet<QString> skins = {
        "benchskin", "benchskinmaterial", "benchskinnormal", "benchspblocktex", "benchspblocktexmaterial",
        "benchspblocktexnormal", "benchbodypartskin", "benchbodypartskinmaterial", "benchbodypartskinnormal",
        "libraryskin", "libraryskinmaterial", "libraryskinnormal", "libraryspblocktex", "libraryspblocktexmaterial",
        "libraryspblocktexnormal", "librarybodypartskin", "librarybodypartskinmaterial", "librarybodypartskinnormal"};
    static const QSet<QString> modelTextures = {"benchmodeltex",         "librarymodeltex",        "benchmodeltexmaterial",
                                                "librarymodeltexmaterial", "benchmodeltexnormal", "librarymodeltexnormal"};
    static const QSet<QString> resources = {
        "benchmodel", "librarymodel", "benchscenery", "libraryscenery", "benchblocktex", "benchblocktexmaterial",
        "benchblocktexnormal", "libraryblocktex", "libraryblocktexmaterial", "libraryblocktexnormal", "benchitemtex",
        "benchitemtexmaterial", "benchitemtexnormal", "libraryitemtex", "libraryitemtexmaterial", "libraryitemtexnormal",
        "benchtextfont", "librarytextfont", "benchshapetex", "benchshapetexmaterial", "benchshapetexnormal",
        "libraryshapetex", "libraryshapetexmaterial", "libraryshapetexnormal", "templateeditorshapeblockpack",
        "frameeditorlightgobotex", "particleeditortypespritetex", "particleeditortypespritetemplatepack",
        "backgroundimage", "backgroundskysuntex", "backgroundskymoontex", "backgroundskycloudstex",
        "backgroundgroundtex", "backgroundgroundtexmaterial", "backgroundgroundtexnormal"};
    static const QSet<QString> options = {
        "benchbodypart", "templateeditorbodypart", "benchshapetype", "particleeditorspawnregiontype",
        "particleeditorspawnregionpath", "frameeditorparticlesemitter", "particleeditorboundingbox",
        "particleeditortypetemp", "particleeditortypespritetemplate", "particleeditortypeorient", "backgroundimagetype",
        "backgroundskymoonphase", "resourcespackimage", "resourcespackmaterial", "resourcespackimagemodeltexture",
        "resourcesscenerystructurepalette", "resourcespackmoonphase", "frameeditorpath"};
    static const QSet<QString> keyframeModel = {"frameeditorchartex", "frameeditorspblocktex", "frameeditorbodyparttex",
                                                "frameeditormodeltex"};
    static const QSet<QString> editorResources = {"frameeditorcameralensdirttexture", "frameeditorsoundfile",
                                                  "frameeditortextfont", "timelineeditorglinttex"};
    if (editorResources.contains(name)) {
        EditorResourcePicker(name);
    } else if (skins.contains(name)) {
        SkinPicker(name);
    } else if (modelTextures.contains(name)) {
        ModelTexturePicker(name);
    } else if (resources.contains(name)) {
        ResourcePicker(name);
    } else if (options.contains(name)) {
        OptionList(name);
    } else if (keyframeModel.contains(name) || keyframeModel.contains(QString(name).remove(QLatin1String("material"))) ||
               keyframeModel.contains(QString(name).remove(QLatin1String("normal")))) {
        KeyframeModelTexture(KindOf(name));
    } else if (name.startsWith(QLatin1String("frameeditorblocktex"))) {
        KeyframeBlockTexture(KindOf(name));
    } else if (name.startsWith(QLatin1String("frameeditoritemtex"))) {
        KeyframeItemTexture(KindOf(name));
    } else if (name.startsWith(QLatin1String("frameeditorshapetex"))) {
        KeyframeShapeTexture(name);
    } else {
        return false;
    }
    return true;
}

}  // namespace CppProject
