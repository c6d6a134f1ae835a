// The interface layout check: which drawn texts are judged, the clip,
// overflow and overlap findings at their one-unit tolerances, cut notes,
// labels and the appended, sorted report.
#include "runtime/builtins/layout_check.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/graphics/graphics_handler.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace CppProject {
namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }
int64_t currentMap = 0, englishMap = 0;

class LayoutCheck : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString report;
    // Target and clip state only, no device; a handler of other tests is put back.
    GraphicsApiHandler* previousHandler = nullptr;
    std::unique_ptr<GraphicsApiHandler> handlerOwner;
    void SetUp() override {
        previousHandler = graphicsHandler;
        handlerOwner = std::make_unique<GraphicsApiHandler>();
        report = dir.filePath("layout.txt");
        currentMap = ds_map_create();
        englishMap = ds_map_create();
        for (const char* t : {"Apply changes", "Cancel", "Name"})
            ds_map_add(englishMap, VarType(StringType::FromQString(t)), VarType(StringType::FromQString(t)));
        ds_map_add(currentMap, VarType(StringType::FromQString("ok")), VarType(StringType::FromQString(" Okay ")));
        ds_map_add(currentMap, VarType(StringType::FromQString("n")), VarType(int64_t(5)));
        previousSource = SetLayoutLanguageSource([](int64_t& c, int64_t& e) { c = currentMap, e = englishMap; });
        ObjectEvents::Bind(QString::fromUtf8(FindTypeInfo(app::TypeNumber)->createEvent), ScriptCallable{&NoOp, nullptr});
        appObject = new app();
        Panel(0, 0, 400, 300);
    }
    void TearDown() override {
        ui_layout_begin();  // leaves no records behind for the next test
        ui_layout_end(StringType(), StringType());
        SetLayoutLanguageSource(previousSource);
        Object::Destroy(appObject);
        Object::FreeDestroyed();
        ds_map_destroy(currentMap);
        ds_map_destroy(englishMap);
        handlerOwner.reset();
        graphicsHandler = previousHandler;
    }
    GraphicsApiHandler& Handler() { return *handlerOwner; }
    void Panel(double x, double y, double w, double h) {
        appObject->content_x = VarType(x);
        appObject->content_y = VarType(y);
        appObject->content_width = VarType(w);
        appObject->content_height = VarType(h);
    }
    app* appObject = nullptr;
    LayoutLanguageSource previousSource = nullptr;
    double End(const QString& prefix = "Settings") {
        return ui_layout_end(StringType::FromQString(prefix), StringType::FromQString(report));
    }
    QStringList ReportLines() {
        QFile f(report);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(LayoutCheck, OverflowPastThePanelByMoreThanOneUnit) {
    ui_layout_begin();
    layout_record_text(310, 10, 104, 20, "Apply changes");  // right edge 414
    layout_record_text(300, 40, 101, 20, "Cancel");         // 1 past: tolerated
    layout_record_text(300, 70, 102, 20, "Name");           // 2 past
    layout_record_text(350, 100, 200, 20, "my project");    // not an interface text
    EXPECT_EQ(End(), 2);
    EXPECT_EQ(ReportLines(), (QStringList{"Settings | overflow | Apply changes\tx 310 w 104, panel x 0 w 400",
                                          "Settings | overflow | Name\tx 300 w 102, panel x 0 w 400"}));

    // A panel member that is no number counts as 0: no panel, no overflow.
    appObject->content_width = VarType(StringType::FromQString("400"));
    ui_layout_begin();
    layout_record_text(310, 10, 104, 20, "Apply changes");
    EXPECT_EQ(LayoutRecords().front().panel.width, 0);
    EXPECT_EQ(End(), 0);
}

TEST_F(LayoutCheck, ClipFindingTakesPrecedenceAndOnlyWhenInsideVertically) {
    Handler().clipActive = true;
    Handler().clipRect = QRect(100, 0, 50, 100);
    ui_layout_begin();
    layout_record_text(120, 10, 60, 20, "Cancel");    // past the clip, inside the panel
    layout_record_text(120, 95, 60, 20, "Name");      // below the clip: not judged against it
    layout_record_text(120, 40, 30, 20, " Okay\n");   // fits; known through the current map, trimmed
    EXPECT_EQ(End(), 1);
    EXPECT_EQ(ReportLines(), QStringList{"Settings | clip | Cancel\tx 120 w 60, clip x 100 w 50"});
}

TEST_F(LayoutCheck, OverlapsNeedMoreThanTwoByAThirdOfTheSmallerHeight) {
    ui_layout_begin();
    layout_record_text(10, 10, 50, 6, "Name");
    layout_record_text(57, 14, 50, 6, "Cancel");   // 3 x 2: too small
    layout_record_text(10, 100, 60, 20, "Cancel");
    layout_record_text(10.4, 100.4, 60, 20, "Cancel");  // the same line again: recorded once
    layout_record_text(40, 95, 60, 20, "Apply changes");
    EXPECT_EQ(LayoutRecords().size(), 4);
    EXPECT_EQ(End(), 1);
    EXPECT_EQ(ReportLines(), QStringList{"Settings | overlap | Apply changes | Cancel\toverlap 30 x 15"});

    // Lines on another target or in another panel never overlap.
    ui_layout_begin();
    layout_record_text(10, 100, 60, 20, "Cancel");
    Handler().currentTarget = reinterpret_cast<Surface*>(&Handler());
    layout_record_text(40, 95, 60, 20, "Apply changes");
    Handler().currentTarget = nullptr;
    Panel(0, 0, 400, 299);
    layout_record_text(40, 95, 60, 20, "Name");
    EXPECT_EQ(End(), 0);
}

TEST_F(LayoutCheck, CutNotesLabelsAndAppendedReports) {
    ui_layout_begin();
    layout_record_cut("Cancel", 80.5, 60.4);
    layout_record_cut("Cancel", 90, 60);             // a later note replaces the earlier
    layout_record_cut("unknown text", 90, 60);
    layout_record_cut("Name", 90, 0);
    EXPECT_EQ(End("A"), 1);

    ui_layout_begin();
    layout_record_cut("Apply changes", 10, 5);
    EXPECT_EQ(End("B"), 1);
    EXPECT_EQ(ReportLines(), (QStringList{"A | cut | Cancel\tneeds 90, has 60", "B | cut | Apply changes\tneeds 10, has 5"}));

    const QString longText = QString("x").repeated(100);
    EXPECT_EQ(layout_label(longText), QString("x").repeated(77) + "...");
    EXPECT_EQ(layout_label(" a|b\tc\n"), "a/b c");
}

TEST_F(LayoutCheck, NothingRecordedOutsideABracket) {
    layout_record_text(310, 10, 104, 20, "Apply changes");
    EXPECT_EQ(End(), 0);
    EXPECT_FALSE(QFile::exists(report));
    ui_layout_begin();
    layout_record_text(310, 10, 0, 20, "Apply changes");
    layout_record_text(310, 10, 104, 20, "   ");
    EXPECT_TRUE(LayoutRecords().isEmpty());
    EXPECT_EQ(End(), 0);
    EXPECT_FALSE(QFile::exists(report));
}

}  // namespace
}  // namespace CppProject
