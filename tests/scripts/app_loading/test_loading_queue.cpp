// The resource loading queue: one popup for what is queued together, packs
// before scenery before sounds, the end of the queue, and cancelling a
// scenery load with its undo entries and only the files that load made.
#include "tests/scripts/app_step/step_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "scripts/app/screens/screens.h"
#include "scripts/app/step/app_step.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace CppProject {
namespace {

using Testing::StepFixture;

StringType S(const QString& text) { return StringType::FromQString(text); }

class LoadingQueue : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        StandIns({"popup_close", "res_scenery_tl_ask_pending", "world_import_job_cancel", "block_vbuffer_start",
                  "block_vbuffer_done", "history_pop", "tl_update_list", "tl_update_matrix", "log"});
        StandIn("action_toolbar_undo", [this](const VarArgs&) {
            a->history_position += 1;
            return VarType();
        });
        popup = Make<obj_popup>();
        popup->name = VarType(S("loading"));
        a->popup_loading = popup->id;
        a->popup = -4;
        a->popup_transition_amount = VarType(int64_t(0));
        a->library_preview = Make<obj_preview>()->id;
        a->res_preview = Make<obj_preview>()->id;
        a->bench_settings = -4;
        while (LoadQueueSize() > 0) ds_priority_delete_max(LoadQueue());
    }
    obj_resource* Queue(int64_t priority) {
        obj_resource* r = Make<obj_resource>();
        r->history_index = -1;
        ds_priority_add(LoadQueue(), VarType(r->id), priority);
        return r;
    }
    void StartQueue() { load_start(ds_priority_find_max(LoadQueue()), VarType(int64_t(77))); }
    obj_popup* popup = nullptr;
};

TEST_F(LoadingQueue, ResourcesQueuedTogetherOpenThePopupOnceAndLoadPacksSceneryThenSounds) {
    obj_resource* sound = Queue(0);
    obj_resource* scenery = Queue(1);
    obj_resource* pack1 = Queue(2);
    load_start(VarType(pack1->id), VarType(int64_t(77)));
    obj_resource* pack2 = Queue(2);
    StartQueue();
    EXPECT_EQ(a->popup, popup->id);
    EXPECT_EQ(a->popup_transition.ToQString(), "show");
    EXPECT_EQ(popup->load_total, 4) << "counted while the popup opens";
    EXPECT_EQ(popup->target.ToInt(), pack1->id) << "the first of equal priorities";
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "popuploading");
    a->popup_transition_amount = VarType(int64_t(1));
    Queue(0);
    StartQueue();
    EXPECT_EQ(popup->load_total, 4) << "a resource queued once the popup is open is not counted";

    std::vector<int64_t> order;
    for (int i = 0; i < 5; ++i) {
        order.push_back(popup->target.ToInt());
        load_next();
    }
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], pack1->id);
    EXPECT_EQ(order[1], pack2->id);
    EXPECT_EQ(order[2], scenery->id);
    EXPECT_EQ(order[3], sound->id);
    EXPECT_EQ(popup->target.ToInt(), -4);
    EXPECT_EQ(double(popup->callback), -4);
    EXPECT_EQ(CallCount("popup_close"), 1);
    EXPECT_TRUE(LiveInstance<obj_preview>(VarType(a->library_preview))->update);
    EXPECT_TRUE(LiveInstance<obj_preview>(VarType(a->res_preview))->update);
}

TEST_F(LoadingQueue, APendingSceneryQuestionThatQueuesAgainKeepsThePopupOpen) {
    Queue(1);
    StartQueue();
    obj_resource* again = nullptr;
    StandIn("res_scenery_tl_ask_pending", [&](const VarArgs&) {
        again = Queue(1);
        return VarType();
    });
    load_next();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(popup->target.ToInt(), again->id);
    EXPECT_EQ(CallCount("popup_close"), 0);
}

class CancelScenery : public LoadingQueue {
  protected:
    void SetUp() override {
        LoadingQueue::SetUp();
        ASSERT_TRUE(folder.isValid());
        scenery = Queue(1);
        scenery->filename = VarType(S("house.schematic"));
        scenery->history_index = 4;
        scenery->spare_int_a = 0;  // history_changed
        scenery->world_cache = VarType(S(Path("import.zbscenery")));  // world_import_file
        LoadRecordCopy(scenery->id, Path("copied/house.schematic"));
        QDir(folder.path()).mkpath("copied");
        for (const char* f : {"import.zbscenery", "import.zbscenery.meshcache", "copied/house.schematic",
                              "copied/house.schematic.meshcache", "project/house.schematic"})
            Touch(Path(f));
        StartQueue();
        a->history_amount = 7;
        a->history_position = 0;
        a->project_changed = 1;
    }
    QString Path(const char* name) const { return folder.path() + "/" + name; }
    static void Touch(const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    QTemporaryDir folder;
    obj_resource* scenery = nullptr;
};

TEST_F(CancelScenery, TakesBackTheEntriesFromTheSceneryOnAndOnlyTheFilesItsLoadMade) {
    load_cancel_scenery(VarType(scenery->id));
    EXPECT_EQ(CallCount("action_toolbar_undo"), 3) << "the scenery's entry and the two after it";
    EXPECT_EQ(CallCount("history_pop"), 1);
    EXPECT_EQ(a->project_changed, 0);
    EXPECT_TRUE(scenery->ready);
    EXPECT_TRUE(scenery->load_message.ToQString().isEmpty());
    EXPECT_EQ(CallCount("popup_close"), 1);
    for (const char* gone : {"import.zbscenery", "import.zbscenery.meshcache", "copied/house.schematic",
                             "copied/house.schematic.meshcache"})
        EXPECT_FALSE(QFile::exists(Path(gone))) << gone;
    EXPECT_TRUE(QFile::exists(Path("project/house.schematic"))) << "a same-named file the load never copied stays";
    EXPECT_EQ(CallCount("tl_update_matrix"), 1);
}

TEST_F(CancelScenery, WithAnEntryUndoneTheHistoryAndTheFilesStayAndTheSceneryIsEmpty) {
    a->history_position = 1;
    load_cancel_scenery(VarType(scenery->id));
    EXPECT_EQ(CallCount("action_toolbar_undo"), 0);
    EXPECT_EQ(a->project_changed, 1);
    EXPECT_TRUE(QFile::exists(Path("import.zbscenery")));
    EXPECT_TRUE(QFile::exists(Path("copied/house.schematic")));
    EXPECT_TRUE(scenery->ready);
    EXPECT_EQ(CallCount("block_vbuffer_done"), 1);
}

TEST_F(CancelScenery, NoResourceOrAGoneOneDoesNothing) {
    load_cancel_scenery(VarType(int64_t(-4)));
    load_cancel_scenery(VarType(int64_t(987654)));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CancelScenery, ASceneryThatIsNotNextInTheQueueStaysQueuedAndTheNextOneStarts) {
    obj_resource* pack = Queue(2);
    load_cancel_scenery(VarType(scenery->id));
    EXPECT_EQ(popup->target.ToInt(), pack->id);
    EXPECT_EQ(LoadQueueSize(), 2);
}

}  // namespace
}  // namespace CppProject
