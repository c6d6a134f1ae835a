// The program state the panel tests run against: the start-up fixture with
// the six docking panels made as start-up makes them, and helpers to make
// tabs and categories and to read panels back.
#pragma once

#include "tests/scripts/startup/startup_fixture.h"

#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/panels/panel_draw.h"
#include "scripts/ui/panels/panels.h"

#include <QStringList>

namespace CppProject::Testing {

class PanelsTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        PanelEventsBind();
        Replace({"window_exists", "window_create", "settings_save"});
        Record().answers["window_exists"] = [this](const VarArgs& args) {
            return VarType(std::find(openWindows.begin(), openWindows.end(), args[0].ToInt()) != openWindows.end());
        };
        Record().answers["window_create"] = [this](const VarArgs& args) {
            std::vector<int64_t> call;
            for (int64_t i = 0; i < args.Count(); ++i) call.push_back(args[i].ToInt());
            created.push_back(call);
            openWindows.push_back(call[0]);
            return VarType();
        };
        app_startup_interface_panels();
        state->interface_busy = VarType(StringType());
        state->tab_move = VarType(int64_t(-4));
        state->tab_move_glow_panel = VarType(int64_t(-4));
        state->tab_window_drop = VarType(int64_t(-4));
        state->current_screen = StringType();
        state->timeline_tab = VarType(int64_t(-4));
    }

    // Tabs, panels and categories live in instance lists of the whole
    // process: each test starts without those of the tests before it.
    void TearDown() override {
        for (obj_tab* t : LiveInstances<obj_tab>()) Object::Destroy(t);
        for (obj_panel* p : LiveInstances<obj_panel>()) Object::Destroy(p);
        for (obj_category* c : LiveInstances<obj_category>()) Object::Destroy(c);
        for (obj_scrollbar* s : LiveInstances<obj_scrollbar>()) Object::Destroy(s);
        StartupTest::TearDown();
    }

    obj_panel& Panel(const char* location) {
        return *static_cast<obj_panel*>(Asset::Find(ds_map_find_value(state->panel_map, VarType(location)).ToInt(),
                                                    AssetKey(AssetKind::Object, obj_panel::TypeNumber)));
    }
    VarType Id(const char* location) { return VarType(Panel(location).id); }
    // A tab made by its create event, docked nowhere; window id as given.
    obj_tab& NewTab(int64_t window = 0) {
        auto* t = new obj_tab();
        t->window = window;
        return *t;
    }
    // A tab whose title is not empty: it stands for the project properties.
    obj_tab& TitledTab(int64_t window = 3) {
        obj_tab& t = NewTab(window);
        state->properties_tab = t.id;
        return t;
    }
    std::vector<int64_t> List(const obj_panel& p) {
        std::vector<int64_t> out;
        for (int64_t i = 0; i < p.tab_list_amount; ++i) out.push_back(p.tab_list.Get(i).ToInt());
        return out;
    }

    std::vector<int64_t> openWindows;
    std::vector<std::vector<int64_t>> created;
};

}  // namespace CppProject::Testing
