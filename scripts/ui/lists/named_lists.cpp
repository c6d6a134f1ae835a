// Drop-down lists built by name: the frame of list_init (state modes, names
// handed to other areas, the dispatch), and the lists of settings, render,
// export, view and timeline controls. The lists of other areas are called by
// name, so a list whose builder is not part of the program fails naming it.
#include "scripts/ui/lists/list_model.h"
#include "scripts/ui/lists/picker_lists.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/sequence_names.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace CppProject {

extern VarType list_edit;
extern VarType list_item_last;
extern int64_t tl_edit __attribute__((weak));
extern int64_t transition_list __attribute__((weak));
extern int64_t videotemplate_list __attribute__((weak));
extern int64_t videoquality_list __attribute__((weak));
extern int64_t blend_mode_list __attribute__((weak));
extern int64_t effect_blend_mode_list __attribute__((weak));
extern int64_t render_pass_list __attribute__((weak));
extern int64_t armor_pattern_list __attribute__((weak));
extern int64_t armor_material_list __attribute__((weak));

namespace {

constexpr const char* Caller = "list_init";

VarType Int(int64_t v) { return VarType(v); }
VarType Value(const QString& s) { return VarType(StringType::FromQString(s)); }
QString Str(const VarType& v) { return string(v).ToQString(); }

VarType TextId(const QString& id) { return TextOf(Value(id)); }
VarType TextWith(const QString& id, const VarType& arg) {
    VarType args[2] = {Value(id), arg};
    return text_get(VarArgs(args, args + 2));
}

void Item(const VarType& value, const VarType& name, const VarType& tex = Int(-4)) {
    menu_add_item(value, name, tex, Int(-4), Int(-4));
}
int64_t Row(const VarType& name, const VarType& value, const VarType& hint = VarType(StringType()),
            const VarType& tex = Int(-4), const VarType& script = Int(-4)) {
    VarType args[7] = {name, value, hint, tex, Int(-4), Int(-4), script};
    return list_item_add(VarArgs(args, args + 7));
}

template <class T>
T* Live(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

int64_t Global(int64_t* g) { return g ? *g : -4; }

// The entries of a start-up list of names (none before start-up made it).
QVector<VarType> Entries(int64_t* list) {
    QVector<VarType> out;
    const List* l = DsFindList(VarType(Global(list)));
    if (l)
        for (int64_t i = 0; i < l->Size(); ++i) out.append(l->Get(i).value);
    return out;
}

// The instances of a type, newest first (a with-walk's order).
std::vector<int64_t> NewestFirst(int64_t type) { return InstanceList::Ids(InstanceList::Find(type, false)); }

// ---- Settings, render and export ---------------------------------------------

void MinecraftVersions() {
    QSet<QString> seen;
    const VarType sets = CallScriptNamed("minecraft_assets_sets", {}, Caller);
    if (sets.type == VarType::TArray)
        for (int64_t i = 0; i < sets.Arr()->length; ++i) {
            const VarType set = sets.Arr()->Get(i);
            if (set.type != VarType::TArray) continue;
            const QString name = Str(set.Arr()->Get(0));
            seen.insert(name);
            Item(Value(name), Str(set.Arr()->Get(4)) == QLatin1String("none") ? TextId("settingsminecraftversionnone")
                                                                             : Value(name));
        }
    const VarType installs = CallScriptNamed("mc_installs_find", {VarType(StringType())}, Caller);
    if (installs.type == VarType::TArray)
        for (int64_t i = 0; i < installs.Arr()->length; ++i) {
            const VarType entry = installs.Arr()->Get(i);
            const QString version = Str(entry.type == VarType::TArray ? entry.Arr()->Get(0) : entry);
            if (seen.contains(version)) continue;
            seen.insert(version);
            Item(Value(version), TextWith("settingsminecraftversionbuild", Value(version)));
        }
}

void ShadowBufferSizes(const QString& name) {
    static const int sizes[] = {128, 256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096, 6144, 8192, 12288};
    const int count = name == QLatin1String("rendershadowspointbuffersize") ? 10 : 13;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(sizes[i]);
        Item(Int(sizes[i]), Value(Str(TextId("rendershadowsbuffersize" + n)) + " (" + n + "x" + n + ")"));
    }
}

void PictureSizes() {
    const app* a = AppInstance;
    if (a) {
        const obj_menu* open = Live<obj_menu>(a->menu_current);
        if (open && Str(open->menu_name) == QLatin1String("frameeditorcameravideosize"))
            Item(Int(-4), TextId("frameeditorcameravideosizeuseproject"));
    }
    for (const VarType& id : Entries(&videotemplate_list))
        if (const auto* t = Live<obj_videotemplate>(id))
            Item(id, Value(Str(TextId("projectvideosizetemplate" + Str(t->name))) + " (" + Str(t->width) + "x" +
                          Str(t->height) + ")"));
    Item(Int(0), TextId("projectvideosizecustom"));
}

void RenderSettingsPresets() {
    Item(VarType(StringType()), TextId("projectrendersettingscustom"));
    for (const char* p : {"performance", "balanced", "photo", "extreme"})
        Item(Value(QLatin1String(p)), TextId(QLatin1String("projectrendersettings") + QLatin1String(p)));
    Item(Value("*styles"), TextId("projectrendersettingsstyles"));
    if (auto* r = Live<obj_list_item>(list_item_last)) {
        r->divider = true;
        r->inactive = 1;
    }
    const VarType styles = CallScriptNamed("render_style_list", {}, Caller);
    if (styles.type == VarType::TArray)
        for (int64_t i = 0; i < styles.Arr()->length; ++i) {
            const QString s = Str(styles.Arr()->Get(i));
            Item(Value(s), TextId("projectrendersettings" + s));
        }
    const QString folder = ProgramFolder() + "Data/Render/";
    bool first = true;
    for (StringType f = file_find_first(StringType::FromQString(folder + "*.zbrender"), 0); f.Length() > 0;
         f = file_find_next()) {
        const QString file = f.ToQString();
        if (QStringList{"performance.zbrender", "balanced.zbrender", "photo.zbrender", "extreme.zbrender"}.contains(file))
            continue;
        const StringType base = filename_change_ext(f, StringType());
        if (CallScriptNamed("render_style_is", {VarType(filename_name(base))}, Caller).ToBool()) continue;
        const QString mapped = render_preset_name(base).ToQString();
        if (mapped != base.ToQString() && file_exists(StringType::FromQString(folder + mapped + ".zbrender"))) continue;
        Item(VarType(base), VarType(base));
        if (auto* r = Live<obj_list_item>(list_item_last)) r->divider = first;
        first = false;
    }
    file_find_close();
}

// A language's file is named in the languages list; only a bare file name
// inside the languages folder is accepted, so the list never points at a
// file elsewhere.
bool BareFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':') &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

void Languages() {
    const int64_t load = ScriptNamed("action_setting_language_load", Caller).index;
    for (int64_t id : NewestFirst(obj_language::TypeNumber)) {
        const auto* l = Live<obj_language>(VarType(id));
        if (!l) continue;
        const QString file = Str(l->filename);
        if (!BareFileName(file)) {
            LogWrite(QStringLiteral("Language \"%1\" left out: its file name \"%2\" is not a plain file name")
                        .arg(Str(l->name), file));
            continue;
        }
        Row(l->name, Value(ProgramFolder() + "Data/Languages/" + file), l->locale, Int(-4), Int(load));
    }
}

void InterfaceScales() {
    const double max = CallScriptNamed("interface_scale_max_get", {}, Caller).ToReal();
    const VarType automatic = CallScriptNamed("interface_scale_auto_get", {}, Caller);
    Item(Int(0), TextWith("settingsinterfacescaleautomatic", CallScriptNamed("interface_scale_text", {automatic}, Caller)));
    const VarType steps = CallScriptNamed("interface_scale_steps", {}, Caller);
    if (steps.type != VarType::TArray) return;
    for (int64_t i = 0; i < steps.Arr()->length; ++i) {
        const VarType s = steps.Arr()->Get(i);
        if (s.ToReal() <= 1 || s.ToReal() <= max + 0.001)
            Item(s, CallScriptNamed("interface_scale_text", {s}, Caller));
    }
}

void RecentSortOrder() {
    const int64_t sort = ScriptNamed("action_recent_sort", Caller).index;
    const char* names[] = {"recentsortdatenewest", "recentsortdateoldest", "recentsortnameaz", "recentsortnameza"};
    for (int i = 0; i < 4; ++i) Row(TextId(QLatin1String(names[i])), Int(i), VarType(StringType()), Int(-4), Int(sort));
}

void Fixed(std::initializer_list<std::pair<VarType, const char*>> items) {
    for (const auto& [value, id] : items) Item(value, TextId(QLatin1String(id)));
}

// ---- View, timeline and editors ----------------------------------------------

void AnimationsToImport(const QString& name) {
    const app* a = AppInstance;
    const VarType popup = !a ? Int(0)
                          : name == QLatin1String("gltfimportanim") ? VarType(a->popup_gltfimport)
                                                                    : VarType(a->popup_animimport);
    if (!popup.IsNumeric() || popup.ToInt() == 0) return;
    Object* o = static_cast<Object*>(Asset::Find(popup.ToInt(), AssetKey(AssetKind::Object, obj_popup::TypeNumber)));
    if (!o || !o->IsLive()) return;
    const VarType names = static_cast<obj_popup*>(o)->anim_names;
    if (names.type != VarType::TArray) return;
    for (int64_t i = 0; i < names.Arr()->length; ++i) {
        const QString n = Str(names.Arr()->Get(i));
        Item(Int(i), n.isEmpty() ? TextWith("animimportanimnumber", Value(QString::number(i + 1))) : Value(n));
    }
}

void MarkerColours() {
    const app* a = AppInstance;
    const auto* theme = a ? Live<obj_theme>(a->theme) : nullptr;
    for (int i = 0; i < 9; ++i) {
        Row(TextId("timelinemarkercolor" + QString::number(i)), Int(i), VarType(StringType()), Int(81));
        if (auto* r = Live<obj_list_item>(list_item_last); r && theme && theme->accents.length > i)
            r->thumbnail_blend = theme->accents.Get(i);
    }
}

void ViewCameras() {
    Row(TextId("viewcamerawork"), Int(-4));
    const app* a = AppInstance;
    const auto* active = a ? Live<obj_timeline>(a->camera_active) : nullptr;
    Row(TextWith("viewcameraactive", active ? active->display_name : TextId("viewcamerawork")), Int(-5));
    for (int64_t id : NewestFirst(obj_timeline::TypeNumber))
        if (const auto* t = Live<obj_timeline>(VarType(id)); t && t->type.IsNumeric() && t->type.ToInt() == 16)
            Row(t->display_name, VarType(id));
}

using Branch = std::function<void(const QString&)>;

const QHash<QString, Branch>& Branches() {
    static const QHash<QString, Branch> table = [] {
        QHash<QString, Branch> t;
        auto on = [&t](std::initializer_list<const char*> names, Branch b) {
            for (const char* n : names) t.insert(QLatin1String(n), b);
        };
        auto byName = [](const char* script) {
            return [script](const QString&) { CallScriptNamed(script, {}, Caller); };
        };
        on({"renderatmosphere"}, byName("atmosphere_draw_menu_items"));
        on({"settingsminecraftversion"}, [](const QString&) { MinecraftVersions(); });
        on({"rendershadowssunbuffersize", "rendershadowsspotbuffersize", "rendershadowspointbuffersize"},
           ShadowBufferSizes);
        on({"settingswatermarkpositionx"}, [](const QString&) {
            Fixed({{Value("left"), "settingswatermarkleft"},
                   {Value("center"), "settingswatermarkcenter"},
                   {Value("right"), "settingswatermarkright"}});
        });
        on({"settingswatermarkpositiony"}, [](const QString&) {
            Fixed({{Value("top"), "settingswatermarktop"},
                   {Value("center"), "settingswatermarkcenter"},
                   {Value("bottom"), "settingswatermarkbottom"}});
        });
        on({"projectvideosize", "exportmovievideosize", "exportimageimagesize", "frameeditorcameravideosize"},
           [](const QString&) { PictureSizes(); });
        on({"exportmovieformat"}, [](const QString&) {
            Fixed({{Value("mp4"), "exportmovieformatmp4"},
                   {Value("mov"), "exportmovieformatmov"},
                   {Value("wmv"), "exportmovieformatwmv"},
                   {Value("png"), "exportmovieformatpng"}});
        });
        on({"exportmovievideoquality"}, [](const QString&) {
            for (const VarType& q : Entries(&videoquality_list))
                Item(q, TextId("exportmovievideoquality" +
                               Str(CallScriptNamed("videoquality_name", {q}, Caller))));
            Item(Int(0), TextId("exportmovievideoqualitycustom"));
        });
        on({"exportmovieframerate"}, [](const QString&) {
            for (int r : {24, 30, 60}) Item(Int(r), Value(QString::number(r)));
            Item(Int(0), TextId("exportmovieframeratecustom"));
        });
        on({"projectrendersettings"}, [](const QString&) { RenderSettingsPresets(); });
        on({"timelineeditorblendmode"}, [](const QString&) {
            for (const VarType& m : Entries(&blend_mode_list)) Item(m, TextId("timelineeditorblendmode" + Str(m)));
        });
        on({"frameeditorcameraoutlineblendmode", "frameeditorcamerabloomblendmode", "renderglowblendmode"},
           [](const QString&) {
               for (const VarType& m : Entries(&effect_blend_mode_list))
                   Item(m, TextId("frameeditorcameraoutlineblendmode" + Str(m)));
           });
        on({"startupsortby"}, [](const QString&) { RecentSortOrder(); });
        on({"settingslanguage"}, [](const QString&) { Languages(); });
        on({"worldimportworld"}, byName("world_import_world_menu_init"));
        on({"worldimportdimension"}, byName("world_import_dimension_menu_init"));
        on({"settingsinterfacescale"}, [](const QString&) { InterfaceScales(); });
        on({"timelineeditoralphamode"}, [](const QString&) {
            Fixed({{Int(2), "renderalphamodedefault"}, {Int(1), "renderalphamodehashed"}, {Int(0), "renderalphamodeblend"}});
        });
        on({"renderalphamode"}, [](const QString&) {
            Fixed({{Int(1), "renderalphamodehashed"}, {Int(0), "renderalphamodeblend"}});
        });
        on({"frameeditormaterialpreset"}, byName("material_preset_draw_menu_items"));
        on({"renderlook"}, byName("render_look_draw_menu_items"));
        on({"frameeditorvolumeshape"}, byName("volume_shape_draw_menu_items"));
        on({"rendercurvespreset", "frameeditorcameracurvespreset"}, [](const QString& name) {
            CallScriptNamed("render_curves_draw_menu_items",
                            {VarType(name == QLatin1String("frameeditorcameracurvespreset"))}, Caller);
        });
        on({"rendertonemapper", "frameeditorcameratonemapper"}, [](const QString&) {
            Fixed({{Int(0), "rendertonemappernone"},
                   {Int(1), "rendertonemapperreinhard"},
                   {Int(2), "rendertonemapperaces"},
                   {Int(3), "rendertonemapperfilmic"},
                   {Int(4), "rendertonemapperacesapprox"},
                   {Int(5), "rendertonemapperagx"}});
        });
        on({"timelineeditorphysicsscenebakerange"}, [](const QString&) {
            Fixed({{Int(0), "timelineeditorphysicsscenebakerangemanual"},
                   {Int(1), "timelineeditorphysicsscenebakerangemarker"},
                   {Int(2), "timelineeditorphysicsscenebakerangewhole"}});
        });
        on({"gltfimportanim", "animimportanim"}, AnimationsToImport);
        on({"timelinemarkercolor"}, [](const QString&) { MarkerColours(); });
        on({"frameeditortransition"}, [](const QString&) {
            for (const VarType& t : Entries(&transition_list)) Item(t, TextId("menu" + Str(t)));
        });
        on({"viewmodepass"}, [](const QString&) {
            const QVector<VarType> passes = Entries(&render_pass_list);
            for (int i = 0; i < 13 && i < passes.size(); ++i) Row(TextId("viewmodepass" + Str(passes[i])), Int(i));
        });
        on({"viewcameramain", "viewcamerasecond"}, [](const QString&) { ViewCameras(); });
        on({"viewcompositionguide"}, [](const QString&) {
            Fixed({{Int(0), "viewcompositionguidetyperuleofthirds"},
                   {Int(1), "viewcompositionguidetyperadial"},
                   {Int(2), "viewcompositionguidetypetriangle"},
                   {Int(3), "viewcompositionguidetypecircular"}});
        });
        on({"armoreditorpatternhelmet", "armoreditorpatternchestplate", "armoreditorpatternleggings",
            "armoreditorpatternboots"},
           [](const QString&) {
               Item(Value("none"), TextId("armoreditorpatternnone"));
               for (const VarType& p : Entries(&armor_pattern_list)) Item(p, TextId("armoreditorpattern" + Str(p)));
           });
        on({"armoreditormaterialhelmet", "armoreditormaterialchestplate", "armoreditormaterialleggings",
            "armoreditormaterialboots"},
           [](const QString&) {
               for (const VarType& m : Entries(&armor_material_list)) Item(m, TextId("armoreditormaterial" + Str(m)));
           });
        return t;
    }();
    return table;
}

// The value list of the block state a state drop-down is drawn for.
void BlockStateValues(const VarType& state) {
    const auto* s = Live<obj_block_state>(state);
    if (!s) return;
    for (int64_t i = 0; s->value_amount > double(i); ++i) {
        const VarType v = s->value_name.type == VarType::TArray ? s->value_name.Arr()->Get(i) : VarType();
        Item(v, CallScriptNamed("minecraft_asset_get_name", {Value("blockstatevalue"), v}, Caller));
    }
}

}  // namespace

bool toon_list_init(const VarType& name) {
    const QString n = Str(name);
    if (n != QLatin1String("frameeditortoonramp") && n != QLatin1String("frameeditortoonface")) return false;
    Item(Int(-4), TextId("listnone"));
    const app* a = AppInstance;
    const auto* resources = a ? Live<obj_sortlist>(a->resource_sortlist) : nullptr;
    if (const List* items = resources ? DsFindList(VarType(resources->list)) : nullptr)
        for (int64_t i = 0; i < items->Size(); ++i)
            if (const auto* r = Live<obj_resource>(items->Get(i).value);
                r && r->type.IsNumeric() && r->type.ToInt() == 10 && r->texture_object.ToInt() != -4)
                Item(VarType(r->id), r->display_name, r->texture_object);
    return true;
}

bool menu_include_tl_edit_get(const VarType& name) {
    static const QSet<QString> targets = {
        "timelineeditorparent",   "frameeditoriktarget",    "frameeditorikangletarget", "frameeditorbendiktarget",
        "frameeditorlookattarget", "frameeditorcopypostarget", "frameeditorcopyrottarget", "frameeditorcopyscaletarget",
        "frameeditorholdtarget",  "frameeditorrigsource",   "frameeditorrigiktarget",   "frameeditorrigikpole"};
    return name.type == VarType::TString && targets.contains(Str(name));
}

int64_t list_init(const VarType& nameValue) {
    list_init_start();
    const app* a = AppInstance;
    const QString name = Str(nameValue);
    const bool model = a && !(a->menu_model.IsNumeric() && a->menu_model.ToInt() == -4);
    const bool block = a && !(a->menu_block.IsNumeric() && a->menu_block.ToInt() == -4);
    if (model) CallScriptNamed("mc_capes_menu_add", {a->menu_model_state}, Caller);
    if (block) BlockStateValues(a->menu_block_state);
    if (model || block) return list_init_end();

    if (name == QLatin1String("drawingplace") || name == QLatin1String("drawinglayer")) {
        CallScriptNamed("drawing_list_init", {nameValue}, Caller);
    } else if (name == QLatin1String("frameeditorholdtarget")) {
        CallScriptNamed("hold_list_items", {VarType(Global(&tl_edit)), VarType(true), a ? a->list_filter : VarType()},
                        Caller);
    } else if (toon_list_init(nameValue)) {
    } else if (name.left(19) == QLatin1String("settingscontrolsnav") && name.size() >= 19) {
        CallScriptNamed("view_nav_list_init", {nameValue}, Caller);
    } else if (name == QLatin1String("frameeditorrigfrom") || name == QLatin1String("frameeditorrigto")) {
        CallScriptNamed("rig_channel_list_init", {}, Caller);
    } else if (name == QLatin1String("modeleditormodadd")) {
        CallScriptNamed("mesh_modifier_list_init", {}, Caller);
    } else if (name == QLatin1String("modeleditorparent")) {
        CallScriptNamed("model_edit_parent_list_init", {}, Caller);
    } else if (const auto it = Branches().constFind(name); it != Branches().constEnd()) {
        (*it)(name);
    } else {
        PickerList(name);
    }
    return list_init_end();
}

ZB_SCRIPT(toon_list_init);
ZB_SCRIPT(menu_include_tl_edit_get);
ZB_SCRIPT(list_init);

}  // namespace CppProject
