// The interface construction: the panels, every tab with its sections in
// order, docking and closeability, text boxes of the table, and the world
// import block lists.
#include "generated/scripts/app/startup/interface_state_table.h"
#include "generated/scripts/app/startup/tabs_table.h"
#include "project/objects/member_by_name.h"
#include "project/objects/object_catalogue.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/app/startup/startup.h"
#include "scripts/render/view_nav/views.h"
#include "scripts/ui/panels/panels.h"
#include "scripts/ui/widgets/widgets.h"
#include "tests/scripts/startup/startup_fixture.h"

#include <cstring>
#include <map>

namespace CppProject::Testing {
namespace {

class InterfaceTabs : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        WidgetEventsBind();
        PanelEventsBind();
        ViewEventsBind();
        // The pop-out window test, which this test does not build.
        Replace({"window_exists"});
        Record().answers["window_exists"] = [](const VarArgs&) { return VarType(false); };
        for (const char* location : {"properties_location", "ground_editor_location", "template_editor_location",
                                     "timeline_editor_location", "frame_editor_location", "settings_location"})
            MemberSet(*state, location, VarType("right"));
        app_startup_interface_panels();
    }
    obj_tab& Tab(const char* member) {
        auto* tab = static_cast<obj_tab*>(
            Asset::Find(MemberGet(*state, member).ToInt(), AssetKey(AssetKind::Object, obj_tab::TypeNumber)));
        if (!tab) throw std::runtime_error(member);
        return *tab;
    }
    obj_panel& Panel(const char* location) {
        return *static_cast<obj_panel*>(Asset::Find(ds_map_find_value(state->panel_map, VarType(location)).ToInt(),
                                                    AssetKey(AssetKind::Object, obj_panel::TypeNumber)));
    }
    std::vector<QString> SectionTitles(obj_tab& tab) {
        std::vector<QString> titles;
        for (int64_t i = 0; i < tab.category_list_amount; ++i) {
            auto* section = static_cast<obj_category*>(
                Asset::Find(tab.category_list.Get(i).ToInt(), AssetKey(AssetKind::Object, obj_category::TypeNumber)));
            titles.push_back(section ? section->name.ToStr().ToQString() : QStringLiteral("(missing)"));
        }
        return titles;
    }
};

TEST_F(InterfaceTabs, SixPanelsByLocationAndTheTimelineWindowPanel) {
    EXPECT_EQ(ds_map_size(state->panel_map), 6);
    for (const char* location : {"left_secondary", "right_secondary", "bottom", "top", "left", "right"})
        EXPECT_EQ(Panel(location).location.ToQString(), QLatin1String(location));
    auto* window = static_cast<obj_panel*>(Asset::Find(MemberGet(*state, "panel_timeline_window").ToInt(),
                                                       AssetKey(AssetKind::Object, obj_panel::TypeNumber)));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->window_panel, 1);
}

// Tab member -> its sections' title ids in order (empty: a tab drawn whole).
struct TabCase {
    const char* member;
    std::vector<const char*> sections;
    bool shown;
};

TEST_F(InterfaceTabs, EveryTabExistsWithItsSectionsInOrder) {
    Fatal([] { app_startup_interface_tabs(); });
    const TabCase cases[] = {
        {"properties_tab", {"project", "render", "library", "background", "resources"}, true},
        {"ground_editor_tab", {}, false},
        {"model_assets_tab", {}, false},
        {"ik_editor_tab", {}, false},
        {"graph_editor_tab", {}, false},
        {"model_editor_tab", {}, false},
        {"template_editor_tab", {}, false},
        {"timeline_tab", {}, true},
        {"timeline_editor_tab",
         {"timelineeditorinfo", "timelineeditorhierarchy", "timelineeditorappearance", "timelineeditoraudio",
          "timelineeditorlight", "timelineeditorpath", "timelineeditoroutline", "timelineeditorphysics"},
         false},
        {"frame_editor_tab",
         {"frameeditortransform", "frameeditorconstraints", "frameeditormaterial", "frameeditorparticles",
          "frameeditorlight", "frameeditorvolume", "frameeditormorph", "frameeditorrenderkeys", "frameeditorcamera",
          "frameeditorsound", "frameeditortext", "frameeditoritem", "frameeditorkeyframe"},
         false},
        {"settings_tab", {"settingsprogram", "settingsinterface", "settingscontrols", "settingsfilepath"}, false},
    };
    for (const TabCase& c : cases) {
        obj_tab& tab = Tab(c.member);
        std::vector<QString> expected;
        for (const char* s : c.sections) expected.push_back(QLatin1String(s));
        EXPECT_EQ(SectionTitles(tab), expected) << c.member;
        EXPECT_EQ(tab.show > 0, c.shown) << c.member;
        EXPECT_EQ(tab.closeable, !c.shown) << c.member;
    }
    // The two shown tabs are docked and selected; the others are in no list.
    EXPECT_EQ(Panel("right").tab_list_amount, 1);
    EXPECT_EQ(Panel("right").tab_list.Get(0), VarType(Tab("properties_tab").id));
    EXPECT_EQ(Panel("bottom").tab_list_amount, 1);
    EXPECT_EQ(Panel("bottom").tab_list.Get(0), VarType(Tab("timeline_tab").id));
    EXPECT_EQ(MemberGet(Tab("timeline_tab"), "content_inset"), VarType(false));
    EXPECT_EQ(MemberGet(Tab("properties_tab"), "content_inset"), VarType(true));
}

TEST_F(InterfaceTabs, PanelNamesAreCorrectedAndUnknownOnesGoRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"left_top", "left"}, {"left_bottom", "left_secondary"}, {"right_bottom", "right_secondary"}, {"nowhere", "right"}};
    for (auto [given, docked] : cases) {
        int64_t id = 0;
        Fatal([&] { id = new_tab(VarType(given), true, VarType(int64_t(-4)), VarType(int64_t(3))); });
        obj_tab& tab = *static_cast<obj_tab*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_tab::TypeNumber)));
        EXPECT_EQ(MemberGet(tab, "panel"), VarType(Panel(docked).id)) << given;
        EXPECT_FALSE(tab.closeable);
    }
    // A tab whose pop-out window is open stays out of its panel's list.
    Record().answers["window_exists"] = [](const VarArgs&) { return VarType(true); };
    const int64_t before = Panel("left").tab_list_amount;
    new_tab(VarType("left"), true, VarType(), VarType(int64_t(3)));
    EXPECT_EQ(Panel("left").tab_list_amount, before);
}

TEST_F(InterfaceTabs, TextBoxesOfTheTableWithTheirKindsAndSuffixes) {
    Fatal([] { app_startup_interface_tabs(); });
    auto section = [&](const char* tab, const char* member) {
        return static_cast<obj_category*>(
            Asset::Find(MemberGet(Tab(tab), member).ToInt(), AssetKey(AssetKind::Object, obj_category::TypeNumber)));
    };
    auto box = [](Object* owner, const char* member) {
        return static_cast<obj_textbox*>(
            Asset::Find(MemberGet(*owner, member).ToInt(), AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
    };
    obj_textbox* sky = box(section("properties_tab", "background"), "tbx_sky_time");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->max_length, 10);
    EXPECT_EQ(sky->allowed_chars.ToQString(), QStringLiteral("-:0123456789"));
    obj_textbox* power = box(section("properties_tab", "render"), "tbx_ssao_power");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->suffix.ToStr().ToQString(), QStringLiteral("%"));
    EXPECT_TRUE(power->allowed_chars.ToQString().contains(QStringLiteral("+-/*^()")));
    obj_textbox* description = box(section("properties_tab", "project"), "tbx_description");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->single_line, 0);

    const VarType bend = MemberGet(*section("frame_editor_tab", "transform"), "tbx_bend");
    ASSERT_EQ(bend.type, VarType::TArray);
    ArrType bends;
    bend.ToArr(bends);
    ASSERT_EQ(bends.length, 3);
    auto* first = static_cast<obj_textbox*>(Asset::Find(bends.Get(0).ToInt(), AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->suffix.ToStr().ToQString(), QStringLiteral("°"));
    EXPECT_EQ(MemberGet(*section("frame_editor_tab", "material"), "tbx_subsurface_radius_rgb").type, VarType::TVector);
    // The fields the sections' own start-up scripts add, with the section as
    // self: section, member -> suffix.
    const std::tuple<const char*, const char*, const char*, const char*> added[] = {
        {"properties_tab", "render", "tbx_rolloff", "%"},
        {"properties_tab", "render", "tbx_tint", ""},
        {"properties_tab", "render", "tbx_emissive_light_strength", "%"},
        {"frame_editor_tab", "material", "tbx_toon_rim_width", "%"},
        {"frame_editor_tab", "light", "tbx_light_gobo_angle", "°"},
        {"frame_editor_tab", "light", "tbx_light_area_height", ""},
        {"frame_editor_tab", "light", "tbx_light_volume_air", "%"},
        {"frame_editor_tab", "volume", "tbx_volume_wind", "%"},
        {"frame_editor_tab", "volume", "tbx_volume_voxel_smooth", ""},
        {"frame_editor_tab", "morph", "tbx_morph_weight", "%"},
    };
    for (const auto& [tab, part, member, suffix] : added) {
        obj_textbox* field = box(section(tab, part), member);
        ASSERT_NE(field, nullptr) << member;
        EXPECT_EQ(field->suffix.ToStr().ToQString(), QString::fromUtf8(suffix)) << member;
    }
    // The render keys' fields, one per key in slot order: the unscaled keys
    // take decimals, temperature and tint a sign, the percentages "%".
    const VarType keys = MemberGet(*section("frame_editor_tab", "render_keys"), "tbx_render_keys");
    ASSERT_EQ(keys.type, VarType::TArray);
    ASSERT_EQ(keys.Arr()->length, 15);
    const std::tuple<int, const char*, const char*> keyFields[] = {
        {0, "%", "0123456789"}, {1, "", ".0123456789"}, {9, "", ".0123456789"}, {12, "%", " - 0123456789"}};
    for (const auto& [i, suffix, chars] : keyFields) {
        obj_textbox* field = static_cast<obj_textbox*>(
            Asset::Find(keys.Value(i).ToInt(), AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
        ASSERT_NE(field, nullptr) << i;
        EXPECT_EQ(field->suffix.ToStr().ToQString(), QString::fromUtf8(suffix)) << i;
        EXPECT_TRUE(field->allowed_chars.ToQString().startsWith(QLatin1String(chars))) << i;
    }
    // The surface bend's fields, made with the transform section as self.
    obj_textbox* secondAngle = box(section("frame_editor_tab", "transform"), "tbx_surface_bend_second_angle");
    ASSERT_NE(secondAngle, nullptr);
    EXPECT_EQ(secondAngle->suffix.ToStr().ToQString(), QStringLiteral("°"));
    obj_textbox* size = box(section("frame_editor_tab", "transform"), "tbx_surface_bend_size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->suffix.ToStr().ToQString(), QStringLiteral("%"));
    EXPECT_EQ(ds_list_size(MemberGet(*state, "lib_list").ToInt()) >= 0, true);
    EXPECT_EQ(MemberGet(Tab("timeline_tab"), "ease_instant_name").ToStr().ToQString(), QStringLiteral("easeinstant"));
}

// Every name the construction writes is a member or another name of one in
// the layout of the tab or section it is written to, never a dynamic
// variable; the app gets none either.
TEST_F(InterfaceTabs, EveryNameOfTheConstructionIsALayoutMember) {
    Fatal([] { app_startup_interface_tabs(); });
    auto declared = [](int64_t type, const char* name) {
        const TypeInfo* info = FindTypeInfo(type);
        for (int64_t i = 0; i < info->memberCount; ++i)
            if (!std::strcmp(info->members[i].name, name)) return true;
        for (int64_t i = 0; i < info->aliasCount; ++i)
            if (!std::strcmp(info->aliases[i].other, name)) return true;
        return false;
    };
    using TabTable::TabOpKind;
    int64_t owner = app::TypeNumber;
    for (const TabTable::TabOp& op : TabTable::Ops) {
        if (op.kind == TabOpKind::Tab) {
            EXPECT_TRUE(declared(app::TypeNumber, op.member)) << op.member;
            owner = obj_tab::TypeNumber;
        } else if (op.kind == TabOpKind::Section) {
            EXPECT_TRUE(declared(obj_tab::TypeNumber, op.member)) << op.member;
            owner = obj_category::TypeNumber;
        } else if (op.kind == TabOpKind::NoInset) {
            EXPECT_TRUE(declared(obj_tab::TypeNumber, "content_inset"));
        } else if (op.member) {
            EXPECT_TRUE(declared(owner, op.member)) << FindTypeInfo(owner)->name << " " << op.member;
        }
    }
    // The export, menu and context-menu state is the app's own.
    for (const TabTable::TabOp& op : TabTable::StateOps)
        if (op.member) EXPECT_TRUE(declared(app::TypeNumber, op.member)) << op.member;
    EXPECT_TRUE(!state->dynamicVars || state->dynamicVars->empty());
}

// No two names of one tab or section reach the same slot: every widget the
// table makes is still held by its own member after the construction.
TEST_F(InterfaceTabs, EveryWidgetOfATabOrSectionKeepsItsOwnMember) {
    Fatal([] { app_startup_interface_tabs(); });
    using TabTable::TabOpKind;
    Object* tab = nullptr;
    Object* owner = nullptr;
    std::map<int64_t, std::string> held;  // widget id -> the member holding it
    for (const TabTable::TabOp& op : TabTable::Ops) {
        if (op.kind == TabOpKind::Tab || op.kind == TabOpKind::Section) {
            held.clear();
            if (op.kind == TabOpKind::Tab) {
                tab = owner = &Tab(op.member);
            } else {
                owner = static_cast<Object*>(Asset::Find(MemberGet(*tab, op.member).ToInt(),
                                                         AssetKey(AssetKind::Object, obj_category::TypeNumber)));
                ASSERT_NE(owner, nullptr) << op.member;
            }
            continue;
        }
        if (op.kind != TabOpKind::Textbox && op.kind != TabOpKind::List && op.kind != TabOpKind::Scrollbar &&
            op.kind != TabOpKind::Preview)
            continue;
        const int64_t id = MemberGet(*owner, op.member).ToInt();
        EXPECT_GT(id, 0) << op.member;
        const auto [at, fresh] = held.emplace(id, op.member);
        EXPECT_TRUE(fresh) << op.member << " and " << at->second << " are one slot";
    }
}

// The construction's names and the names the drawing scripts read are one
// value: the same widget through both.
TEST_F(InterfaceTabs, ConstructionNamesAndDrawingNamesHoldTheSameWidget) {
    Fatal([] { app_startup_interface_tabs(); });
    struct Pair {
        const char* tab;
        const char* section;  // nullptr: a member of the tab itself
        const char* made;
        const char* read;
    };
    const Pair pairs[] = {
        {"timeline_tab", nullptr, "tbx_search", "tbx_timeline_search"},
        {"timeline_tab", nullptr, "tbx_onion_skin_opacity", "tbx_onion_opacity"},
        {"timeline_tab", nullptr, "list_scroll_y", "hor_scroll"},
        {"template_editor_tab", nullptr, "tbx_angle_x_random", "tbx_type_angle_x_min"},
        {"template_editor_tab", nullptr, "tbx_opacity_start_random", "tbx_type_opacity_max"},
        {"template_editor_tab", nullptr, "particle_type_list", "type_list"},
        {"model_editor_tab", nullptr, "tbx_position_x", "tbx_pos_x"},
        {"ground_editor_tab", nullptr, "texture_scroll", "ground_scroll"},
        {"properties_tab", "project", "tbx_video_width", "tbx_width"},
        {"timeline_editor_tab", "physics", "tbx_bake_simplify_rotation", "tbx_physics_scene_bake_simplify_rot"},
        {"frame_editor_tab", "constraints", "tbx_rig_limit_max_rot_z", "tbx_rig_limit_rot_z_max"},
        {"frame_editor_tab", "camera", "tbx_shake_offset", "tbx_camera_shake_offset"},
        {"frame_editor_tab", "item", "item_texture_scroll", "item_scroll"},
        {"settings_tab", "program", "tbx_work_camera_fov", "tbx_cam_work_pov"},
    };
    for (const Pair& p : pairs) {
        Object* owner = &Tab(p.tab);
        if (p.section)
            owner = static_cast<Object*>(Asset::Find(MemberGet(*owner, p.section).ToInt(), AssetKey(AssetKind::Object, obj_category::TypeNumber)));
        ASSERT_NE(owner, nullptr) << p.tab << " " << p.section;
        const VarType made = MemberGet(*owner, p.made);
        EXPECT_GT(made.ToInt(), 0) << p.made;
        EXPECT_EQ(made, MemberGet(*owner, p.read)) << p.made << " / " << p.read;
    }
    // The timeline's first scrollbar is the one whose goal waits for the zoom.
    auto* bar = static_cast<obj_scrollbar*>(Asset::Find(MemberGet(Tab("timeline_tab"), "hor_scroll").ToInt(),
                                                         AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber)));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->clamp_after_zoom);
    // Members made by the frame editor's particles and camera sections.
    auto* camera = static_cast<obj_category*>(Asset::Find(MemberGet(Tab("frame_editor_tab"), "camera").ToInt(),
                                                          AssetKey(AssetKind::Object, obj_category::TypeNumber)));
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->look_at_point);
    EXPECT_EQ(MemberGet(Tab("template_editor_tab"), "shape_block_slot"), VarType(int64_t(-1)));
}

std::vector<int64_t> Entries(int64_t sortlist) {
    auto* list = static_cast<obj_sortlist*>(Asset::Find(sortlist, AssetKey(AssetKind::Object, obj_sortlist::TypeNumber)));
    std::vector<int64_t> out;
    if (!list) return out;
    for (int64_t i = 0; i < ds_list_size(list->list); ++i) out.push_back(ds_list_find_value(list->list, i).ToInt());
    return out;
}

TEST_F(InterfaceTabs, WorldImportListsSplitTheBlocksByTheFilterOfWholeIndexes) {
    Replace({"world_import_startup"});
    auto* assets = new obj_minecraft_assets();
    assets->block_list = ds_list_create();
    for (int i = 0; i < 5; ++i) DsFindList(VarType(assets->block_list))->Append(VarType(int64_t(100 + i)));
    // The user's filter: index 3, then entries that name no block of the set.
    state->setting_world_import_filter_list = ds_list_create();
    for (const VarType& entry : {VarType(int64_t(3)), VarType(int64_t(-1)), VarType(1.5), VarType(int64_t(5)),
                                 VarType("2"), VarType(0.0)})
        DsFindList(VarType(state->setting_world_import_filter_list))->Append(entry);
    Fatal([] { app_startup_interface_world_import(); });
    EXPECT_EQ(Entries(MemberGet(*state, "world_import_block_list").ToInt()), (std::vector<int64_t>{1, 2, 4}));
    EXPECT_EQ(Entries(MemberGet(*state, "filter_filtered_list").ToInt()), (std::vector<int64_t>{3, 0}));
    EXPECT_EQ(MemberGet(*state, "world_import_block_selected"), VarType(int64_t(-4)));
    EXPECT_EQ(Record().calls.back(), "world_import_startup");
    Object::Destroy(assets);
}

}  // namespace
}  // namespace CppProject::Testing

namespace CppProject::Testing {
namespace {

using InterfaceState = StartupTest;

TEST_F(InterfaceState, NoExportMenuOrContextMenuIsOpenAfterStart) {
    WidgetEventsBind();
    Replace({"colorpicker_startup"});
    Fatal([] {
        app_startup_interface_export();
        app_startup_interface_menus();
        app_startup_interface_settings_menus();
        app_startup_interface_context_menu();
    });
    for (const char* member : {"export_surface", "export_kept_surface", "export_buffer", "menu"})
        EXPECT_EQ(MemberGet(*state, member).ToInt(), -4) << member;
    EXPECT_EQ(MemberGet(*state, "export_escape_time"), VarType(0.0));
    EXPECT_TRUE(MemberGet(*state, "export_high_quality").ToBool());
    for (const char* member : {"context_menu_name", "settings_menu_name", "menu_search_text"})
        EXPECT_EQ(MemberGet(*state, member).ToStr().ToQString(), QString()) << member;
    const int64_t clipboard = MemberGet(*state, "value_group_clipboard").ToInt();
    ASSERT_EQ(ds_list_size(clipboard), 13);
    for (int64_t i = 0; i < 13; ++i) EXPECT_EQ(ds_list_find_value(clipboard, i), VarType(int64_t(-4)));
    EXPECT_EQ(ds_list_size(MemberGet(*state, "context_menu_levels").ToInt()), 0);
    EXPECT_EQ(MemberGet(*state, "context_menu_left").ToInt(), 100000000);
    EXPECT_EQ(MemberGet(*state, "context_menu_right").ToInt(), -100000000);
    auto suffix = [&](const char* member) {
        auto* box = static_cast<obj_textbox*>(
            Asset::Find(MemberGet(*state, member).ToInt(), AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
        return box ? box->suffix.ToStr().ToQString() : QStringLiteral("(none)");
    };
    EXPECT_EQ(suffix("grid_opacity_textbox"), QStringLiteral("%"));
    EXPECT_EQ(suffix("scaling_textbox"), QStringLiteral("x"));
    EXPECT_EQ(suffix("snap_move_textbox"), QString());
    EXPECT_EQ(Record().calls, std::vector<std::string>{"colorpicker_startup"});
}

}  // namespace
}  // namespace CppProject::Testing
