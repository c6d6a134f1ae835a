// The recent-projects control: a release over a row opens the project shown
// there (the search-filtered list in every view), a missing file shows the
// error and keeps the list, and the grid's cards per row follow the width.
#include "tests/scripts/ui_widgets/widgets_fixture.h"

#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/app/recent/recent.h"

namespace CppProject {
namespace {

std::vector<QString>& Calls() {
    static std::vector<QString> calls;
    return calls;
}

VarType Record(const char* what, const VarArgs& args) {
    Calls().push_back(QString::fromLatin1(what) + QLatin1Char(':') + args[0].ToStr().ToQString());
    return VarType(true);
}

class RecentDraw : public Testing::WidgetFixture {
  protected:
    void SetUp() override {
        Testing::WidgetFixture::SetUp();
        Calls().clear();
        a->window_width = 256;
        a->window_height = 128;
        a->recent_list = ds_list_create();
        a->recent_list_display = VarType(ds_list_create());
        a->recent_update_needed = VarType(false);
        ObjectEvents::Bind(QStringLiteral("scrollbar_event_create"), ScriptCallable{&Testing::NoEvent, nullptr});
        sb = new obj_scrollbar();
        sb->value = VarType(int64_t(0));
        a->recent_scrollbar = VarType(sb->id);
        a->current_screen = StringType::FromCStr("home");
    }
    void TearDown() override {
        for (obj_recent* e : entries) Object::Destroy(e);
        ds_list_destroy(a->recent_list);
        ds_list_destroy(a->recent_list_display.ToInt());
        Object::Destroy(sb);
        Testing::WidgetFixture::TearDown();
    }
    // An entry of the stored list; shown entries also go to the display list.
    obj_recent* Entry(const char* file, bool shown) {
        obj_recent* e = NewRecentEntry();
        e->name = VarType(file);
        e->filename = VarType(file);
        e->last_opened = VarType(int64_t(-1));
        e->pinned = VarType(false);
        e->thumbnail = VarType(int64_t(-4));
        entries.push_back(e);
        DsFindList(VarType(a->recent_list))->Append(VarType(e->id));
        if (shown) DsFindList(a->recent_list_display)->Append(VarType(e->id));
        a->recent_display_count = VarType(double(ds_list_size(a->recent_list_display.ToInt())));
        return e;
    }
    void ReleaseAt(double x, double y, const char* view, double width = 256, double height = 128) {
        MouseAt(x, y);
        Mouse(false, true);
        a->layout_x = VarType(0.0);
        a->layout_y = VarType(0.0);
        VarType args[] = {VarType(0.0), VarType(0.0), VarType(width), VarType(height), VarType(view)};
        try {
            draw_recent(VarArgs(args, args + 5));
        } catch (const QString& e) {
            ADD_FAILURE() << e.toStdString();
        }
    }
    obj_scrollbar* sb = nullptr;
    std::vector<obj_recent*> entries;
    Script exists{QStringLiteral("file_exists_lib"), Asset::IndexByName(QStringLiteral("file_exists_lib")),
                  ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                     return VarType(!args[0].ToStr().ToQString().startsWith(QLatin1String("gone")));
                                 },
                                 "file_exists_lib"}};
    Script load{QStringLiteral("project_load"), Asset::IndexByName(QStringLiteral("project_load")),
                ScriptCallable{[](int64_t, int64_t, const VarArgs& args) { return Record("open", args); },
                               "project_load"}};
    Script errorBox{QStringLiteral("error"), Asset::IndexByName(QStringLiteral("error")),
                    ScriptCallable{[](int64_t, int64_t, const VarArgs& args) { return Record("error", args); },
                                   "error"}};
};

TEST_F(RecentDraw, EveryViewOpensTheProjectShownUnderThePointer) {
    Entry("hidden.zbproject", false);  // hidden by the search
    Entry("shown.zbproject", true);
    struct Case {
        const char* view;
        double x, y;
    } cases[] = {{"simple", 20, 20}, {"list", 20, 28 + 20}, {"grid", 20, 20}};
    for (const Case& c : cases) {
        Calls().clear();
        a->current_screen = StringType::FromCStr("home");
        ReleaseAt(c.x, c.y, c.view);
        EXPECT_EQ(Calls(), (std::vector<QString>{QStringLiteral("open:shown.zbproject")})) << c.view;
        EXPECT_EQ(a->current_screen.Length(), 0) << c.view << ": the editor is shown";
    }
}

TEST_F(RecentDraw, AMissingProjectShowsTheErrorAndStaysListed) {
    Entry("gone.zbproject", true);
    ReleaseAt(20, 20, "simple");
    EXPECT_EQ(Calls(), (std::vector<QString>{QStringLiteral("error:erroropenprojectexists")}));
    EXPECT_EQ(ds_list_size(a->recent_list), 1);
    EXPECT_EQ(a->current_screen, StringType::FromCStr("home"));
}

TEST_F(RecentDraw, GridCardsPerRowFollowTheWidth) {
    for (const auto& [width, columns] : {std::pair{1008.0, 4}, std::pair{1007.0, 3}, std::pair{600.0, 2},
                                         std::pair{240.0, 1}, std::pair{100.0, 1}})
        EXPECT_EQ(recent_grid_columns(width), columns) << width;

    // In 600 units two cards fit: the third starts the second row.
    for (const char* file : {"one.zbproject", "two.zbproject", "three.zbproject"}) Entry(file, true);
    a->window_width = 600;
    a->window_height = 600;
    ReleaseAt(10, 256 + 10, "grid", 600, 600);
    EXPECT_EQ(Calls(), (std::vector<QString>{QStringLiteral("open:three.zbproject")}));
}

TEST_F(RecentDraw, TheListStartsAtTheScrolledRow) {
    for (const char* file : {"a.zbproject", "b.zbproject", "c.zbproject", "d.zbproject", "e.zbproject"})
        Entry(file, true);
    sb->value = VarType(int64_t(66));  // 1.5 rows: rounds to row 2
    ReleaseAt(20, 28 + 20, "list", 256, 28 + 3 * 44);
    EXPECT_EQ(Calls(), (std::vector<QString>{QStringLiteral("open:c.zbproject")}));
}

}  // namespace
}  // namespace CppProject
