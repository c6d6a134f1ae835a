// A tab popped out into a real second window of the shell (on the display
// under Xvfb): the window opens as requested, draws its tab, and closing it
// from the window system docks the tab back into its panel.
#include "tests/app/shell_test_support.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/micro_animation_registry.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/app/app_handler.h"
#include "runtime/app/app_window.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture_page.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/window/window_draw.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/panels/panel_draw.h"
#include "scripts/ui/panels/panels.h"

#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

constexpr int64_t Background = 0x406080;

class TabWindowShell : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Testing::ShellGui()) GTEST_SKIP() << "no GL context";
        appHandler = &handler;
        main = new AppWindow(0);
        main->resize(1000, 800);
        handler.windows.append(main);
        handler.mainWindow = handler.currentWindow = handler.mouseWindow = main;
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++)
            for (const char* event : {types[i].createEvent, types[i].destroyEvent})
                if (event && !ObjectEvents::IsBound(QString::fromLatin1(event)))
                    ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
        PanelEventsBind();
        a = new app();
        window_id_list = ds_list_create();
        microAnimations.nameMap = ds_map_create();
        microAnimations.current = -4;
        microAnimations.result = VarType();
        for (int64_t k = 0; k < 15; ++k) microAnimations.result[k] = VarType(int64_t(0));
        microAnimationCreated = [](micro_animation& m, const VarType& key) {
            static_cast<Map*>(Asset::Find(microAnimations.nameMap, AssetKey(AssetKind::Map)))
                ->Set(key, DsEntry{VarType(m.id), 0});
        };
        font = font_add(StringType::FromCStr("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 9, false, false, 0, 0);
        a->font_bold = a->font_regular = a->font_medium_small = font;
        a->interface_busy = VarType(StringType());
        a->current_screen = StringType();
        a->tab_move = a->tab_window_drop = VarType(int64_t(-4));
        a->timeline_tab = VarType(int64_t(-4));
        a->menu_list = -1;
        a->mouse_x = a->mouse_y = VarType(-100.0);
        a->popup = -4;
        a->popup_transition = StringType();
        a->test_press_id = VarType(StringType());
        saved = color_level_middle;
        color_level_middle = Background;
        app_startup_interface_panels();
    }
    void TearDown() override {
        if (!a) return;
        color_level_middle = saved;
        for (obj_tab* t : LiveInstances<obj_tab>()) Object::Destroy(t);
        for (obj_panel* p : LiveInstances<obj_panel>()) Object::Destroy(p);
        Object::Destroy(a);
        Object::FreeDestroyed();
        for (AppWindow* w : handler.windows) delete w;
        handler.windows.clear();
        QCoreApplication::processEvents();
        appHandler = nullptr;
        if (font > 0) font_delete(font);
    }

    // Draws the window's frame as the shell does for a tab window.
    void DrawWindow(AppWindow* w) {
        handler.currentWindow = w;
        graphicsHandler->currentTarget = w->surface;
        ASSERT_TRUE(w->surface->BeginTarget(w->DeviceSize()));
        graphicsHandler->currentShader = primitiveShader;
        primitiveShader->Bind();
        graphicsHandler->SetBlendingFuncs(5, 6, 5, 6);
        if (!TexturePage::current) new TexturePage();
        graphicsHandler->ClearColor(0, 0, 0, 1);
        a->window_width = double(window_get_width());
        a->window_height = double(window_get_height());
        CallScriptNamedOn("tab_window_draw", a->id, {VarType(w->windowId)}, "TabWindowShell");
        graphicsHandler->FlushBatches();
    }

    AppHandler handler{AppHandler::Bare{}};
    AppWindow* main = nullptr;
    app* a = nullptr;
    int64_t font = -1, saved = 0;
};

TEST_F(TabWindowShell, PoppingOutOpensASecondWindowThatDrawsTheTabAndClosingItDocksTheTabBack) {
    auto* tab = new obj_tab();
    tab->window = 3;
    tab->show = 1;
    tab->movable = true;
    tab->scroll = (new obj_scrollbar())->id;
    a->properties_tab = tab->id;
    const VarType right = ds_map_find_value(a->panel_map, VarType("right"));
    panel_tab_list_add(right, 0, VarType(tab->id));

    tab_pop_out(VarType(tab->id), 20, 30, 200, 100);
    ASSERT_EQ(handler.windowRequests.size(), 1);
    const WindowRequest request = handler.windowRequests.takeFirst();
    EXPECT_EQ(request.windowId, 3);
    EXPECT_EQ(request.geometry.size(), QSize(320, 360)) << "at least 320 x 360";
    EXPECT_TRUE(window_exists(3));
    AppWindow* second = handler.OpenWindow(request.geometry, request.windowId, request.parent);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(handler.windows.size(), 2);

    DrawWindow(second);
    EXPECT_EQ(a->window_width, 320);
    EXPECT_EQ(a->window_height, 360);
    const QColor content = second->surface->GetPixel(160, 200, false);
    EXPECT_NEAR(content.red(), 0x80, 6) << "the tab's panel fills the window";
    EXPECT_NEAR(content.green(), 0x60, 6);
    EXPECT_NEAR(content.blue(), 0x40, 6);
    const obj_panel* windowPanel = LiveInstance<obj_panel>(VarType(tab_window_panel(3)));
    ASSERT_NE(windowPanel, nullptr);
    EXPECT_EQ(windowPanel->tab_list_amount, 1);
    EXPECT_EQ(LiveInstance<obj_panel>(right)->tab_list_amount, 0);

    handler.currentWindow = main;
    second->close();
    EXPECT_FALSE(window_exists(3));
    EXPECT_EQ(handler.windows.size(), 1);
    const obj_panel* docked = LiveInstance<obj_panel>(right);
    ASSERT_EQ(docked->tab_list_amount, 1) << "the tab is back in its panel";
    EXPECT_EQ(docked->tab_list.Get(0).ToInt(), tab->id);
    EXPECT_EQ(tab->panel.ToInt(), docked->id);
    EXPECT_EQ(windowPanel->tab_list_amount, 0);
}

}  // namespace
}  // namespace CppProject
