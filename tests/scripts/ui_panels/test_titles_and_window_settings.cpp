// The titles the tabs show (which tab, which edited object, which frame or
// keyframes), and the tab windows kept in the settings: the stored window
// objects read back (malformed ones skipped, rectangles made safe) and the
// restored windows seated with their tabs.
#include "tests/scripts/ui_panels/panels_fixture.h"

#include "runtime/builtins/interface_text.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/timeline/selection/selection.h"

#include <QGuiApplication>
#include <QScreen>

namespace CppProject::Testing {
namespace {

class Titles : public PanelsTest {
  protected:
    void SetUp() override {
        PanelsTest::SetUp();
        languageMaps.english = ds_map_create();
        for (auto [id, text] : {std::pair{"tabframeeditor", "F[%1|%2]"}, std::pair{"tabframeeditorsingle", "frame %1"},
                                std::pair{"tabframeeditormulti", "%1 keys"}, std::pair{"tabtimelineeditor", "T[%1]"},
                                std::pair{"tabsettings", "Settings"}, std::pair{"tabikeditor", "IK[%1]"}})
            ds_map_add(languageMaps.english, VarType(id), VarType(text));
        text_cache_clear();
        frame = &NewTab(10);
        state->frame_editor_tab = frame->id;
        timeline = &NewTab(9);
        state->timeline_editor_tab = timeline->id;
        state->ik_edit_tl = VarType(int64_t(-4));
        state->timeline_marker = VarType(12.4);
        state->tl_edit_amount = VarType(int64_t(0));
        tl_edit = -4;
    }
    void TearDown() override {
        tl_edit = -4;
        for (obj_timeline* t : LiveInstances<obj_timeline>()) Object::Destroy(t);
        for (obj_keyframe* k : LiveInstances<obj_keyframe>()) Object::Destroy(k);
        ds_map_destroy(languageMaps.english);
        languageMaps.english = -1;
        text_cache_clear();
        PanelsTest::TearDown();
    }
    QString Title(const obj_tab& t) { return tab_get_title(VarType(t.id)).ToQString(); }
    obj_timeline& Edited(const char* name) {
        auto* tl = new obj_timeline();
        tl->display_name = VarType(name);
        tl_edit = tl->id;
        state->tl_edit_amount = VarType(int64_t(1));
        return *tl;
    }
    obj_tab *frame = nullptr, *timeline = nullptr;
};

TEST_F(Titles, FrameEditorNamesTheFrameOrTheSelectedKeyframes) {
    EXPECT_EQ(Title(*frame), QStringLiteral("F[|frame 12]")) << "no edited timeline: the current frame";
    obj_timeline& tl = Edited("Steve");
    EXPECT_EQ(Title(*frame), QStringLiteral("F[Steve|frame 12]")) << "no keyframe selected: the current frame";
    tl.keyframe_select_amount = 3;
    EXPECT_EQ(Title(*frame).section(QLatin1Char('|'), 1), QStringLiteral("3 keys]"));
    auto* key = new obj_keyframe();
    key->position = VarType(40.6);
    tl.keyframe_select_amount = 1;
    tl.keyframe_select = VarType(key->id);
    EXPECT_EQ(Title(*frame).section(QLatin1Char('|'), 1), QStringLiteral("frame 41]"));

    // Several timelines: "..." after the name, the selected keyframes of all.
    state->tl_edit_amount = VarType(int64_t(2));
    for (int i = 0; i < 4; ++i) (new obj_keyframe())->selected = i < 3 ? 1 : 0;
    key->selected = 0;
    const QString title = Title(*frame);
    EXPECT_TRUE(title.startsWith(QStringLiteral("F["))) << title.toStdString();
    EXPECT_TRUE(title.section(QLatin1Char('|'), 0, 0).endsWith(QStringLiteral("..."))) << title.toStdString();
    EXPECT_EQ(title.section(QLatin1Char('|'), 1), QStringLiteral("3 keys]"));
}

TEST_F(Titles, TimelineEditorNamesTheEditedTimelineOnOneLine) {
    EXPECT_EQ(Title(*timeline), QStringLiteral("T[]"));
    Edited("two\nlines");
    const QString title = Title(*timeline);
    EXPECT_FALSE(title.contains(QLatin1Char('\n')));
    EXPECT_TRUE(title.startsWith(QStringLiteral("T[two"))) << title.toStdString();
}

TEST_F(Titles, TabsWithoutASubjectHaveNoTitle) {
    obj_tab& ik = NewTab(6);
    state->ik_editor_tab = ik.id;
    EXPECT_EQ(Title(ik), QString()) << "no IK target";
    auto* target = new obj_timeline();
    target->display_name = VarType("arm");
    state->ik_edit_tl = VarType(target->id);
    EXPECT_EQ(Title(ik), QStringLiteral("IK[arm]"));
    obj_tab& model = NewTab(7);
    state->model_editor_tab = model.id;
    state->model_edit_document = -1;
    EXPECT_EQ(Title(model), QString()) << "no model open";
    EXPECT_EQ(Title(NewTab(0)), QString()) << "a tab no member names";
}

class WindowSettings : public PanelsTest {
  protected:
    void SetUp() override {
        PanelsTest::SetUp();
        Replace({"window_state_restore"});
        Record().answers["window_state_restore"] = [this](const VarArgs& args) {
            const int64_t rect = ds_map_find_value(args[1].ToInt(), VarType("rect")).ToInt();
            std::vector<int64_t> got{args[0].ToInt()};
            for (int64_t i = 0; i < ds_list_size(rect); ++i) got.push_back(ds_list_find_value(rect, i).ToInt());
            restored.push_back(got);
            openWindows.push_back(args[0].ToInt());
            return VarType();
        };
        settings = ds_map_create();
    }
    void TearDown() override {
        ds_map_destroy(settings);
        PanelsTest::TearDown();
    }
    // Stores a window object under the key with a rectangle of those values.
    void Stored(const char* key, std::vector<double> rect) {
        const int64_t object = ds_map_create();
        const int64_t list = ds_list_create();
        for (double v : rect) ds_list_insert(list, ds_list_size(list), VarType(v));
        ds_map_add_list(object, VarType("rect"), list);
        ds_map_add(object, VarType("maximized"), VarType(false));
        ds_map_add_map(settings, VarType(key), object);
    }
    int64_t settings = -1;
    std::vector<std::vector<int64_t>> restored;
};

TEST_F(WindowSettings, MalformedObjectsAreSkippedAndRectanglesMadeSafe) {
    Stored("properties_window", {10, 20, 300});
    Stored("timeline_editor_window", {10, 20, 30, 40});
    ds_map_add(settings, VarType("frame_editor_window"), VarType("not an object"));
    CallScriptNamed("tab_window_state_load", {VarType(settings)}, "WindowSettings");
    ASSERT_EQ(restored.size(), 1u) << "only the timeline editor's window is whole";
    EXPECT_EQ(restored[0][0], 9);
    EXPECT_GE(restored[0][3], 320);
    EXPECT_GE(restored[0][4], 360);

    // A window that exists already is not asked for again.
    restored.clear();
    CallScriptNamed("tab_window_state_load", {VarType(settings)}, "WindowSettings");
    EXPECT_TRUE(restored.empty());
}

TEST_F(WindowSettings, ARectangleOffTheScreenComesBackOnIt) {
    Stored("properties_window", {50000, -40000, 420, 760});
    CallScriptNamed("tab_window_state_load", {VarType(settings)}, "WindowSettings");
    ASSERT_EQ(restored.size(), 1u);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->virtualGeometry()
                                                          : QRect(0, 0, 1920, 1080);
    const QRect got{int(restored[0][1]), int(restored[0][2]), int(restored[0][3]), int(restored[0][4])};
    EXPECT_TRUE(screen.intersects(got)) << got.x() << "," << got.y();
}

TEST_F(WindowSettings, RestoreSeatsShownTabsAndLeavesHiddenEditorsEmpty) {
    obj_tab& properties = TitledTab(3);
    properties.show = 1;
    panel_tab_list_add(Id("left"), 0, VarType(properties.id));
    obj_tab& frame = NewTab(10);
    state->frame_editor_tab = frame.id;
    frame.panel = Id("right");
    obj_tab& timelineEditor = NewTab(9);
    state->timeline_editor_tab = timelineEditor.id;
    openWindows = {3, 10};
    CallScriptNamed("tab_window_restore_all", {}, "WindowSettings");
    const obj_panel& wp3 = *LiveInstance<obj_panel>(VarType(tab_window_panel(3)));
    EXPECT_EQ(List(wp3), (std::vector<int64_t>{properties.id}));
    EXPECT_EQ(properties.panel.ToInt(), wp3.id);
    EXPECT_EQ(properties.panel_last.ToInt(), Panel("left").id);
    EXPECT_EQ(Panel("left").tab_list_amount, 0);
    EXPECT_EQ(wp3.location.ToQString(), QStringLiteral("left"));
    const obj_panel& wp10 = *LiveInstance<obj_panel>(VarType(tab_window_panel(10)));
    EXPECT_EQ(wp10.tab_list_amount, 0) << "a hidden tab leaves its window empty";
    EXPECT_EQ(frame.panel.ToInt(), wp10.id);
    EXPECT_EQ(timelineEditor.panel.ToInt(), -4) << "no window of its own: untouched";
    EXPECT_EQ(CallScriptNamed("tab_window_setting_name", {VarType(int64_t(9))}, "WindowSettings").ToStr().ToQString(),
              QStringLiteral("timeline_editor_window"));
    EXPECT_EQ(CallScriptNamed("tab_window_setting_name", {VarType(int64_t(4))}, "WindowSettings").ToStr().ToQString(),
              QString());
}

TEST_F(WindowSettings, OnlyWindowsHoldingTheirTabAreWritten) {
    Replace({"json_save_object_start", "window_state_save", "json_save_object_done"});
    std::vector<QString> keys;
    std::vector<int64_t> saved;
    Record().answers["json_save_object_start"] = [&](const VarArgs& args) {
        keys.push_back(args[0].ToStr().ToQString());
        return VarType();
    };
    Record().answers["window_state_save"] = [&](const VarArgs& args) {
        saved.push_back(args[0].ToInt());
        return VarType();
    };
    obj_tab& properties = TitledTab(3);
    properties.show = 1;
    tab_pop_out(VarType(properties.id), 0, 0, 400, 400);
    obj_tab& frame = NewTab(10);
    state->frame_editor_tab = frame.id;
    frame.show = 1;
    tab_pop_out(VarType(frame.id), 0, 0, 400, 400);
    tab_close(VarType(frame.id));  // its window stays open, empty
    EXPECT_EQ(frame.panel.ToInt(), tab_window_panel(10));
    state->timeline_editor_tab = NewTab(9).id;
    CallScriptNamed("tab_window_state_save", {}, "WindowSettings");
    EXPECT_EQ(keys, (std::vector<QString>{QStringLiteral("properties_window")}));
    EXPECT_EQ(saved, (std::vector<int64_t>{3}));
}

}  // namespace
}  // namespace CppProject::Testing
