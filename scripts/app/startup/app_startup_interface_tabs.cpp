// app_startup_interface_tabs: every tab of the docking panels with its
// sections, text boxes, lists, previews and scrollbars, made by running the
// generated table of tabs.txt in order; and the export, menu, settings-menu
// and context-menu state of interface_state.txt.
#include "generated/scripts/app/startup/interface_state_table.h"
#include "generated/scripts/app/startup/tabs_table.h"
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/interface_build.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/startup/startup_kit.h"
#include "scripts/ui/widgets/widgets.h"

#include <QStringList>
#include <cstring>

namespace CppProject {

// The resource of the asset set's own textures and font, made by the
// Minecraft asset start-up; a program without that area has none.
extern int64_t mc_res __attribute__((weak));

namespace {

using StartupKit::App;
using TabTable::TabOp;
using TabTable::TabOpKind;

using InterfaceBuild::AssetList;
using InterfaceBuild::Live;
using InterfaceBuild::ScriptIndex;

int64_t MakeTextbox(const char* kind, double single, double length, const char* chars) {
    if (!std::strcmp(kind, "integer")) return new_textbox_integer();
    if (!std::strcmp(kind, "decimals")) return new_textbox_decimals();
    if (!std::strcmp(kind, "ndecimals")) return new_textbox_ndecimals();
    if (!std::strcmp(kind, "ninteger")) return new_textbox_ninteger();
    if (!std::strcmp(kind, "multi"))
        return new_textbox(VarType(int64_t(0)), VarType(int64_t(0)), VarType(StringType()));
    if (!std::strcmp(kind, "custom"))
        return new_textbox(VarType(int64_t(single)), VarType(int64_t(length)), VarType(chars));
    return new_textbox(VarType(int64_t(1)), VarType(int64_t(0)), VarType(StringType()));
}

void SetSuffix(int64_t box, const char* suffix, bool isTextId) {
    if (!suffix) return;
    obj_textbox* t = Live<obj_textbox>(box);
    if (!t) return;
    if (isTextId) {
        VarType id(suffix);
        t->suffix = text_get(VarArgs(&id, &id + 1));
    } else {
        t->suffix = VarType(StringType::FromQString(QString::fromUtf8(suffix)));
    }
}

void FillList(int64_t list, const char* sources) {
    for (const QString& source : QString::fromLatin1(sources).split(u',')) {
        if (source == QLatin1String("minecraft_resource")) {
            if (&mc_res && mc_res > 0) sortlist_add(VarType(list), VarType(mc_res), -1);
        } else if (source == QLatin1String("char_models") || source == QLatin1String("special_blocks")) {
            if (obj_sortlist* l = Live<obj_sortlist>(list))
                InterfaceBuild::AddModelNames(
                    *l, source == QLatin1String("char_models") ? "char_list" : "special_block_list");
        } else if (source == QLatin1String("blocks")) {
            for (int64_t id : AssetList("block_list")) {
                obj_block* b = Live<obj_block>(id);
                if (!b) continue;
                // Blocks drawn as timelines are listed only with a state of
                // their own or a builder model.
                const bool listed =
                    !(b->timeline > 0) || !(MemberGet(*b, "timeline_state") == VarType(StringType())) || MemberGet(*b, "builder_model").ToReal() > 0;
                if (listed) sortlist_add(VarType(list), b->name, -1);
            }
        }
    }
}

// Runs one statement with `owner` (the tab, its section being filled, or
// app) as the instance it fills; a Tab or Section statement moves the owner.
void RunOp(const TabOp& op, Object*& tab, Object*& owner) {
    app& a = App("app_startup_interface_tabs");
    switch (op.kind) {
        case TabOpKind::Tab: {
            const VarType panel = op.f2 ? MemberGet(a, op.s1) : VarType(op.s1);
            const int64_t id = new_tab(panel.type == VarType::TString ? panel : VarType(panel.ToStr()), op.f1,
                                       VarType(int64_t(-4)), VarType(int64_t(op.n1)));
            MemberSet(a, op.member, VarType(id));
            tab = owner = Live<obj_tab>(id);
            if (tab && op.s2) MemberSet(*tab, "script", VarType(ScriptIndex(op.s2)));
            break;
        }
        case TabOpKind::NoInset:
            MemberSet(*owner, "content_inset", VarType(false));
            break;
        case TabOpKind::Section: {
            owner = nullptr;
            if (!tab) break;
            VarType icon(int64_t(op.n1));
            if (op.f2) {
                ArrType both;
                both.Push(VarType(int64_t(op.n1)));
                both.Push(VarType(int64_t(op.n2)));
                icon = VarType(std::move(both));
            }
            const VarType id = CallScriptNamedOn("tab_add_category", tab->id,
                                                 {VarType(op.s1), icon, VarType(ScriptIndex(op.s2)), VarType(op.f1)},
                                                 "app_startup_interface_tabs");
            MemberSet(*tab, op.member, id);
            owner = id.ToInt() != 0 ? Live<obj_category>(id.ToInt()) : nullptr;
            break;
        }
        case TabOpKind::Textbox: {
            const int64_t box = MakeTextbox(op.s1, op.n1, op.n2, op.s3);
            SetSuffix(box, op.s2, op.f1);
            if (!op.f2 && op.s3)
                if (obj_textbox* t = Live<obj_textbox>(box)) t->text = MemberGet(a, op.s3);
            MemberSet(*owner, op.member, VarType(box));
            break;
        }
        case TabOpKind::Textboxes: {
            ArrType boxes;
            for (int i = 0; i < int(op.n1); ++i) {
                const int64_t box = MakeTextbox(op.s1, 0, 0, nullptr);
                SetSuffix(box, op.s2, false);
                boxes.Push(VarType(box));
            }
            if (op.f1)
                MemberSet(*owner, op.member,
                          VarType(VecType(boxes.Get(0).ToReal(), boxes.Get(1).ToReal(), boxes.Get(2).ToReal())));
            else
                MemberSet(*owner, op.member, VarType(std::move(boxes)));
            break;
        }
        case TabOpKind::List: {
            auto* list = new obj_sortlist();
            if (op.f1) MemberSet(*list, "run_script", VarType(true));
            list->script = VarType(ScriptIndex(op.s1));
            for (const QString& column : QString::fromLatin1(op.s2).split(u';', Qt::SkipEmptyParts)) {
                const int colon = column.indexOf(u':');
                sortlist_column_add(VarType(list->id), VarType(StringType::FromQString(column.left(colon))),
                                    column.mid(colon + 1).toDouble());
            }
            if (op.s3) FillList(list->id, op.s3);
            MemberSet(*owner, op.member, VarType(list->id));
            break;
        }
        case TabOpKind::Scrollbar: {
            auto* bar = new obj_scrollbar();
            if (op.f1) MemberSet(*bar, "is_timeline_list", VarType(true));
            MemberSet(*owner, op.member, VarType(bar->id));
            break;
        }
        case TabOpKind::Preview: {
            auto* preview = new obj_preview();
            if (op.f1) MemberSet(*preview, "spawn_particles", VarType(true));
            MemberSet(*owner, op.member, VarType(preview->id));
            break;
        }
        case TabOpKind::ValueNow:
            MemberSet(*owner, op.member, VarType(current_time()));
            break;
        case TabOpKind::ValueBool:
            MemberSet(*owner, op.member, VarType(op.f1));
            break;
        case TabOpKind::ValueText:
            MemberSet(*owner, op.member, VarType(StringType::FromQString(QString::fromUtf8(op.s1))));
            break;
        case TabOpKind::ValueNumber:
            MemberSet(*owner, op.member, VarType(int64_t(op.n1)));
            break;
        case TabOpKind::ValueReal:
            MemberSet(*owner, op.member, VarType(op.n1));
            break;
        case TabOpKind::NewList: {
            const int64_t list = ds_list_create();
            for (int i = 0; i < int(op.n1); ++i) DsFindList(VarType(list))->Append(VarType(int64_t(-4)));
            MemberSet(*owner, op.member, VarType(list));
            break;
        }
        case TabOpKind::Script:
            break;
        case TabOpKind::Call:
            CallScriptNamedOn(op.s1, owner->id, {}, "app_startup_interface_tabs");
            break;
    }
}

// The statements of one state script of interface_state.txt, with app as
// the owner.
void RunState(const char* script) {
    Object* tab = nullptr;
    Object* owner = &App(script);
    bool inside = false;
    for (const TabOp& op : TabTable::StateOps) {
        if (op.kind == TabOpKind::Script) {
            inside = !std::strcmp(op.s1, script);
            continue;
        }
        if (inside) RunOp(op, tab, owner);
    }
}

}  // namespace

void app_startup_interface_export() { RunState("app_startup_interface_export"); }
void app_startup_interface_menus() { RunState("app_startup_interface_menus"); }
void app_startup_interface_settings_menus() { RunState("app_startup_interface_settings_menus"); }
void app_startup_interface_context_menu() { RunState("app_startup_interface_context_menu"); }

void app_startup_interface_tabs() {
    app& a = App("app_startup_interface_tabs");
    MemberSet(a, "panel_area_resize", VarType(int64_t(-4)));
    MemberSet(a, "tab_move_tab", VarType(StringType()));
    for (const char* member : {"tab_move_offset", "tab_move_width", "tab_move_panel", "tab_move_mouse_x",
                               "tab_move_mouse_y", "tab_move_x", "tab_move_y", "panel_area_count", "window_mouse_x",
                               "window_mouse_y", "panel_area_window_width", "panel_area_window_height"})
        MemberSet(a, member, VarType(int64_t(0)));
    for (const char* member : {"panel_area_hover", "panel_area_drop", "tab_window_drop"})
        MemberSet(a, member, VarType(int64_t(-4)));
    MemberSet(a, "panel_area_busy", VarType(false));

    Object* tab = nullptr;
    Object* owner = nullptr;  // the tab, or its section being filled
    for (const TabOp& op : TabTable::Ops) {
        // The objects of a tab or section that could not be made are skipped.
        if (!owner && op.kind != TabOpKind::Tab && op.kind != TabOpKind::Section) continue;
        RunOp(op, tab, owner);
    }

    // What other areas reach through app.
    auto sectionMember = [&](const char* tabMember, const char* section, const char* member) {
        obj_tab* t = Live<obj_tab>(MemberGet(a, tabMember).ToInt());
        Object* s = t ? static_cast<Object*>(Live<obj_category>(MemberGet(*t, section).ToInt())) : nullptr;
        return s ? MemberGet(*s, member) : VarType(int64_t(-4));
    };
    MemberSet(a, "lib_preview", sectionMember("properties_tab", "library", "preview"));
    MemberSet(a, "lib_list", sectionMember("properties_tab", "library", "list"));
    MemberSet(a, "res_preview", sectionMember("properties_tab", "resources", "preview"));
    MemberSet(a, "res_list", sectionMember("properties_tab", "resources", "list"));
    if (obj_tab* t = Live<obj_tab>(MemberGet(a, "template_editor_tab").ToInt()))
        MemberSet(a, "ptype_list", MemberGet(*t, "particle_type_list"));

    for (auto [tabMember, order] : {std::pair{"timeline_editor_tab", "timeline_editor_category_order"},
                                    std::pair{"frame_editor_tab", "frame_editor_category_order"}}) {
        VarType saved = MemberGet(a, order);
        if (saved.type == VarType::TArray) {
            ArrType copy;
            saved.ToArr(copy);
            saved = VarType(std::move(copy));
        }
        CallScriptNamed("tab_category_order_init", {MemberGet(a, tabMember), saved}, "app_startup_interface_tabs");
    }
}

ZB_SCRIPT(app_startup_interface_tabs);
ZB_SCRIPT(app_startup_interface_export);
ZB_SCRIPT(app_startup_interface_menus);
ZB_SCRIPT(app_startup_interface_settings_menus);
ZB_SCRIPT(app_startup_interface_context_menu);

}  // namespace CppProject
