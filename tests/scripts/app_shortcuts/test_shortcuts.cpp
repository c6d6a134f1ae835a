// Keyboard shortcuts: every default keybind pressed in the editor reaches its
// action's row, and none does while the shortcut gate is closed; the tool
// keys, the fixed keys, Tab between text fields and the drag modifiers.
#include "tests/scripts/app_step/step_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/core/arr_type.h"
#include "scripts/app/shortcuts/shortcuts.h"
#include "scripts/app/step/app_step.h"
#include "scripts/timeline/selection/selection.h"

#include <array>

namespace CppProject {
namespace {

using Testing::StepFixture;
using InputState::KeyState;
using InputState::SetKeyState;

StringType S(const char* text) { return StringType::FromQString(QString::fromUtf8(text)); }

// The keybinds by index, with the default combination of each.
const char* const KeybindNames[KeybindCount] = {
    "projectnew", "projectopen", "projectsave", "projectsaveas", "importasset", "undo", "redo", "timelinedelete",
    "timelineduplicate", "timelineselect", "createfolder", "keyframescreate", "keyframescopy", "keyframescut",
    "keyframespaste", "keyframesdelete", "timelinehide", "timelineshowhidden", "play", "playstop", "playbeginning",
    "markerright", "markerleft", "frameprevious", "framenext", "renderscaling", "rendermode", "secondaryview",
    "particlesspawn", "particlesclear", "toolselect", "toolmove", "toolrotate", "toolscale", "toolbend",
    "tooltransform", "snap", "physlive", "camforward", "camback", "camleft", "camright", "camascend", "camdescend",
    "camrollforward", "camrollback", "camreset", "camrollreset", "camfast", "camslow", "camviewtimeline", "showbones",
    "drawingmode", "keyframesstretch", "navfront", "navright", "navtop", "navortho", "meshtoggle", "meshadd",
    "meshselectvert", "meshselectedge", "meshselectface", "meshselectall", "meshselectnone", "meshselectinvert",
    "meshselectbox", "meshselectlinked", "meshselectlinkedall", "meshselectmore", "meshselectless", "meshmove",
    "meshrotate", "meshscale", "meshextrude", "meshinset", "meshloopcut", "meshbevel", "meshmerge", "meshdelete",
    "meshdeletekey", "meshfill", "meshnormals", "meshrecalcnormals", "meshduplicate", "meshseparate", "meshjoin",
    "meshhide", "meshhideunselected", "meshreveal", "meshedgemenu", "meshfacemenu", "meshknife", "meshbisect",
    "meshproportional", "meshproportionalfalloff", "meshsnap", "meshselectsimilar", "meshxray", "markeradd",
    "markernext", "markerprevious", "holdnearest"};

// Handlers the shortcut block calls every time, whatever is pressed; they
// decide themselves whether their own keys went down.
const char* const AlwaysCalled[] = {"kf_stretch_keys", "mesh_edit_ui_keys", "marker_keys", "tl_graph_keys_x_pressed",
                                    "tl_curve_v_pressed", "kf_stretch_key_pressed", "view_nav_keys",
                                    "textbox_ime_set", "textbox_ime_preedit", "tl_channel_sel_amount"};

// The action rows the shortcut block can call.
const char* const Actions[] = {
    "action_toolbar_new", "action_toolbar_open", "action_toolbar_save", "action_toolbar_save_as",
    "action_toolbar_import_asset", "action_toolbar_undo", "action_toolbar_redo", "action_tl_remove",
    "action_tl_duplicate", "action_tl_deselect_all", "action_tl_select_all", "action_tl_folder",
    "action_tl_keyframes_create", "tl_keyframes_copy", "action_tl_keyframes_cut", "action_tl_keyframes_paste",
    "action_tl_keyframes_remove", "tl_graph_keys_delete", "tl_channel_keys_remove", "action_tl_hide_select",
    "action_tl_play", "action_tl_play_beginning", "action_tl_right", "action_tl_left", "action_tl_frame_previous",
    "action_tl_frame_next", "view_toggle_render_scaling", "view_toggle_render", "action_setting_secondary_view",
    "action_lib_pc_spawn", "action_lib_pc_clear", "action_tools_disable_all", "action_setting_overlay_show_bones",
    "action_project_phys_live", "action_tl_hold_nearest", "tl_curve_menu_open", "action_tl_graph_fit",
    "mesh_edit_ui_keys_block_tools", "open_url", "log_file_name"};

class Shortcuts : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        for (const char* n : AlwaysCalled) StandIn(n);
        for (const char* n : Actions) StandIn(n);
        for (int i = 0; i < KeybindCount; ++i) {
            obj_keybind* k = Make<obj_keybind>();
            k->keybind_index = i;
            k->name = VarType(S(KeybindNames[i]));
            keybinds[size_t(i)] = k;
        }
        a->current_screen = StringType();
        a->interface_busy = VarType(StringType());
        a->popup = -4;
        a->tab_list = ds_list_create();
        a->textbox_select_next = VarType(int64_t(-1));
        keptEdit = tl_edit;
        tl_edit = 20001;
        InputState::ClearAll();
    }
    void TearDown() override {
        ds_list_destroy(a->tab_list);
        tl_edit = keptEdit;
        InputState::ClearAll();
        StepFixture::TearDown();
    }
    // The actions one step called, without the handlers called every time.
    QString ActionsCalled() const {
        QStringList names = CallNames();
        for (const char* n : AlwaysCalled) names.removeAll(n);
        return names.join(' ');
    }
    void Press(int index) {
        for (obj_keybind* k : keybinds) {
            k->pressed = false;
            k->active = VarType(false);
        }
        keybinds[size_t(index)]->pressed = true;
        keybinds[size_t(index)]->active = VarType(true);
    }
    std::array<obj_keybind*, KeybindCount> keybinds{};
    int64_t keptEdit = -4;
};

TEST_F(Shortcuts, EveryDefaultKeybindReachesItsActionOnlyThroughAnOpenGate) {
    std::array<QString, KeybindCount> expected;
    const std::pair<int, const char*> actions[] = {
        {0, "action_toolbar_new"}, {1, "action_toolbar_open"}, {2, "action_toolbar_save"},
        {3, "action_toolbar_save_as"}, {4, "action_toolbar_import_asset"}, {5, "action_toolbar_undo"},
        {6, "action_toolbar_redo"}, {7, "action_tl_remove"}, {8, "action_tl_duplicate"},
        {9, "action_tl_deselect_all"}, {10, "action_tl_folder"}, {11, "action_tl_keyframes_create"},
        {12, "tl_keyframes_copy"}, {13, "action_tl_keyframes_cut"}, {14, "action_tl_keyframes_paste"},
        {15, "action_tl_keyframes_remove"}, {16, "action_tl_hide_select"}, {17, "action_tl_hide_select"},
        {18, "action_tl_play"}, {19, "action_tl_play"}, {20, "action_tl_play_beginning"}, {21, "action_tl_right"},
        {22, "action_tl_left"}, {23, "action_tl_frame_previous"}, {24, "action_tl_frame_next"},
        {25, "view_toggle_render_scaling"}, {26, "view_toggle_render"}, {27, "action_setting_secondary_view"},
        {28, "action_lib_pc_spawn"}, {29, "action_lib_pc_clear"}, {30, "action_tools_disable_all"},
        {37, "action_project_phys_live"}, {51, "action_setting_overlay_show_bones"}, {102, "action_tl_hold_nearest"},
    };
    for (const auto& [index, action] : actions) expected[size_t(index)] = action;

    for (int i = 0; i < KeybindCount; ++i) {
        SCOPED_TRACE(KeybindNames[i]);
        Press(i);
        ClearCalls();
        app_update_keyboard();
        EXPECT_EQ(ActionsCalled(), expected[size_t(i)]);
    }
    // Arguments that tell the variants apart.
    Press(17);
    ClearCalls();
    app_update_keyboard();
    ASSERT_EQ(CallCount("action_tl_hide_select"), 1);
    for (const auto& c : Calls())
        if (c.name == "action_tl_hide_select") EXPECT_EQ(c.args.at(0).ToReal(), 0);
    Press(19);
    ClearCalls();
    app_update_keyboard();
    for (const auto& c : Calls())
        if (c.name == "action_tl_play") EXPECT_EQ(c.args.at(0).ToReal(), 1);

    const char* closed[] = {"popupsave", "menu", "timelinedrag"};
    for (const char* busy : closed) {
        a->interface_busy = VarType(S(busy));
        for (int i = 0; i < KeybindCount; ++i) {
            Press(i);
            ClearCalls();
            app_update_keyboard();
            EXPECT_EQ(ActionsCalled(), "") << busy << ": " << KeybindNames[i];
        }
    }
    a->interface_busy = VarType(S("settingsmenu"));
    a->settings_menu_name = S("colorpicker");
    Press(2);
    ClearCalls();
    app_update_keyboard();
    EXPECT_EQ(ActionsCalled(), "action_toolbar_save") << "the colour picker's menu alone leaves the gate open";

    a->interface_busy = VarType(StringType());
    for (const char* screen : {"startup", "world_import"}) {
        a->current_screen = S(screen);
        Press(2);
        ClearCalls();
        app_update_keyboard();
        EXPECT_EQ(ActionsCalled(), "") << screen;
    }
    a->current_screen = StringType();
    a->textbox_editing = true;
    a->textbox_drawn = true;
    Press(2);
    ClearCalls();
    app_update_keyboard();
    EXPECT_EQ(ActionsCalled(), "") << "while a text box is edited";
}

TEST_F(Shortcuts, TimelineKeysWaitOutsideTheAnimationWorkspacesButSpaceStillStopsPlayback) {
    a->workspace_current = 1;
    for (int i : {7, 10, 18, 20, 21, 102}) {
        Press(i);
        ClearCalls();
        app_update_keyboard();
        EXPECT_EQ(ActionsCalled(), "") << KeybindNames[i];
    }
    a->timeline_playing = 1;
    Press(18);
    ClearCalls();
    app_update_keyboard();
    EXPECT_EQ(ActionsCalled(), "action_tl_play");
    a->workspace_current = 3;
    Press(21);
    ClearCalls();
    app_update_keyboard();
    EXPECT_EQ(ActionsCalled(), "") << "no stepping while playing";
}

TEST_F(Shortcuts, ToolKeysCombineOrSeparateByTheSetting) {
    a->setting_separate_tool_modes = 0;
    a->tool_move = VarType(false);
    Press(31);
    app_update_keyboard();
    EXPECT_TRUE(a->tool_move.ToBool());
    a->tool_rotate = a->tool_bend = true;
    Press(33);
    app_update_keyboard();
    EXPECT_TRUE(a->tool_scale);
    EXPECT_FALSE(a->tool_move.ToBool() || a->tool_rotate || a->tool_bend) << "scale shares the view with none";
    Press(35);
    app_update_keyboard();
    EXPECT_TRUE(a->tool_move.ToBool() && a->tool_rotate && a->tool_bend);
    EXPECT_FALSE(a->tool_scale);

    a->setting_separate_tool_modes = 1;
    Press(31);
    ClearCalls();
    app_update_keyboard();
    EXPECT_EQ(CallCount("action_tools_disable_all"), 1);
    EXPECT_TRUE(a->tool_move.ToBool());

    a->setting_snap = 0;
    Press(36);
    app_update_keyboard();
    EXPECT_EQ(a->setting_snap, 1);
    app_update_keyboard();
    EXPECT_EQ(a->setting_snap, 0);
}

TEST_F(Shortcuts, F12CyclesTheDebugOverlayAndItsCorner) {
    auto press = [&](bool shift) {
        SetKeyState(KeyState(123), true);
        if (shift) SetKeyState(KeyState(16), true);
        app_update_keyboard();
        InputState::EndFrame();
        SetKeyState(KeyState(123), false);
        SetKeyState(KeyState(16), false);
        InputState::EndFrame();
    };
    for (double expected : {1.0, 2.0, 0.0}) {
        press(false);
        EXPECT_EQ(a->debug_overlay_mode, expected);
    }
    a->debug_overlay_corner = 3;
    press(true);
    EXPECT_EQ(a->debug_overlay_corner, 0);
    EXPECT_EQ(a->debug_overlay_mode, 0) << "Shift+F12 leaves the level";
    a->interface_busy = VarType(S("popupsave"));
    press(false);
    EXPECT_EQ(a->debug_overlay_mode, 1) << "fixed keys work behind a popup";
}

TEST_F(Shortcuts, TabMovesToTheNextFieldOfTheSameTabAndWraps) {
    a->textbox_editing = true;
    a->textbox_drawn = true;
    auto field = [&](int64_t id, int64_t tab) {
        ArrType e;
        for (double v : {double(id), double(tab), 100.0, 50.0, 300.0}) e.Push(VarType(v));
        ds_list_insert(a->tab_list, ds_list_size(a->tab_list), VarType(e));
    };
    a->tab_collect = true;
    field(11, 1);
    field(12, 2);
    field(13, 1);
    field(14, 1);
    a->textbox_edit = VarType(int64_t(14));
    app_update_keyboard();
    EXPECT_EQ(a->textbox_select_next.ToReal(), 11) << "wraps within tab 1, skipping tab 2";
    EXPECT_EQ(a->window_focus.ToStr().ToQString(), "11");
    EXPECT_FALSE(a->tab_collect);
    EXPECT_EQ(ds_list_size(a->tab_list), 0);

    a->tab_collect = true;
    field(11, 1);
    field(12, 2);
    field(13, 1);
    a->textbox_edit = VarType(int64_t(11));
    SetKeyState(KeyState(16), true);
    a->textbox_drawn = true;
    app_update_keyboard();
    SetKeyState(KeyState(16), false);
    EXPECT_EQ(a->textbox_select_next.ToReal(), 13) << "Shift+Tab goes back";
}

TEST_F(Shortcuts, EditingEndsWhenTheBoxWasNotDrawnAndDragModifiersFollowIt) {
    a->textbox_editing = true;
    a->textbox_drawn = true;
    app_update_keyboard();
    EXPECT_TRUE(a->textbox_editing);
    EXPECT_EQ(a->drag_multiplier, 1);
    EXPECT_EQ(a->drag_snap, 0);
    app_update_keyboard();
    EXPECT_FALSE(a->textbox_editing) << "not drawn in the frame before";
    SetKeyState(KeyState(16), true);
    SetKeyState(KeyState(17), true);
    app_update_keyboard();
    EXPECT_EQ(a->drag_multiplier, 0.1);
    EXPECT_EQ(a->drag_snap, 1);
}

}  // namespace
}  // namespace CppProject
