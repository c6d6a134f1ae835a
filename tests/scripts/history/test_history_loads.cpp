// Resource switches and loads: which project files undo may delete, the new
// resource made again on redo without asking the replace question again, and
// what a load made destroyed on undo.
#include "tests/scripts/history/history_fixture.h"

#include "project/objects/instance_of.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/history/core/history.h"
#include "scripts/history/snapshots/snapshots.h"
#include "scripts/timeline/history/history_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace CppProject::HistoryTest {
namespace {

const VarType None(int64_t(-4));

void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// new_res as the resources code gives it, without its question: a new
// resource named after the file; `asked` counts the calls that would have
// asked whether to replace an existing resource of that name.
int asked = 0;
VarType NewRes(int64_t, int64_t, const VarArgs& args) {
    const QString name = QFileInfo(args[0].ToStr().ToQString()).fileName();
    for (const obj_resource* r : InstancesOf<obj_resource>())
        if (r->type == args[1] && r->filename.ToStr().ToQString() == name) ++asked;
    auto* r = new obj_resource();
    r->type = args[1];
    r->filename = VarType(StringType::FromQString(name));
    return VarType(r->id);
}
VarType UniqueName(int64_t, int64_t, const VarArgs& args) {
    const QFileInfo f(args[0].ToStr().ToQString());
    return VarType(StringType::FromQString(f.path() + QStringLiteral("/") + f.completeBaseName() +
                                           QStringLiteral("_2.") + f.suffix()));
}
VarType CopyFile(int64_t, int64_t, const VarArgs& args) {
    QFile::copy(args[0].ToStr().ToQString(), args[1].ToStr().ToQString());
    return VarType();
}
VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

class Loads : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_TRUE(project.isValid());
        a->project_folder = StringType::FromQString(project.path());
        Bind("new_res", &NewRes);
        Bind("filename_get_unique", &UniqueName);
        Bind("file_copy_lib", &CopyFile);
        Bind("res_load", &NoOp);
        asked = 0;
    }
    QTemporaryDir project, elsewhere;
};

TEST_F(Loads, OnlyFilesInsideTheProjectFolderAreNamed) {
    Touch(project.filePath("skin.png"));
    Touch(project.filePath("sub/tex.png"));
    Touch(elsewhere.filePath("secret.txt"));
    QFile::link(elsewhere.filePath("secret.txt"), project.filePath("link.txt"));
    const QString folder = project.path();
    const struct {
        VarType name;
        bool allowed;
    } cases[] = {
        {VarType("skin.png"), true},
        {VarType("sub/tex.png"), true},
        {VarType("sub/../skin.png"), false},
        {VarType("../secret.txt"), false},
        {VarType(StringType::FromQString(elsewhere.filePath("secret.txt"))), false},
        {VarType("link.txt"), false},
        {VarType(""), false},
        {VarType(int64_t(3)), false},
        {VarType("missing.png"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!HistoryProjectFile(folder, c.name).isEmpty(), c.allowed) << c.name.ToStr().ToQString().toStdString();
}

TEST_F(Loads, UndoDeletesTheCopiedFileAndRedoMakesTheResourceWithoutAsking) {
    Touch(elsewhere.filePath("skin.png"));
    Touch(project.filePath("skin.png"));  // an earlier resource of the same name
    auto* earlier = new obj_resource();
    earlier->type = VarType(int64_t(2));
    earlier->filename = VarType("skin.png");
    earlier->save_id = VarType("OLD");
    // The switch kept both files: new_res copied the picked one as skin_2.png.
    Touch(project.filePath("skin_2.png"));
    auto* made = new obj_resource();
    made->type = VarType(int64_t(2));
    made->filename = VarType("skin_2.png");
    made->spare_int_a = 1;  // copied
    made->save_id = VarType("NEW");
    made->player_skin = VarType(true);
    const VarType picked(StringType::FromQString(elsewhere.filePath("skin.png")));
    int64_t entry = -4;
    NoFatal([&] {
        entry = history_set_res(VarType(Index("action_lib_model_tex")), picked, VarType(earlier->id), VarType(made->id));
    });
    history_data = entry;
    a->history_undo = 1;
    VarType applied;
    NoFatal([&] { applied = history_undo_res(); });
    a->history_undo = 0;
    EXPECT_EQ(applied, VarType(earlier->id));
    EXPECT_EQ(save_id_find(VarType("NEW")), None);
    EXPECT_FALSE(QFile::exists(project.filePath("skin_2.png")));
    EXPECT_TRUE(QFile::exists(project.filePath("skin.png"))) << "the earlier resource's file stays";
    EXPECT_TRUE(QFile::exists(elsewhere.filePath("skin.png")));

    load_folder = VarType("before");
    a->history_redo = 1;
    NoFatal([&] { applied = history_redo_res(); });
    a->history_redo = 0;
    const obj_resource* again = InstanceOf<obj_resource>(applied);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(asked, 0) << "the recorded answer is replayed, not asked for";
    EXPECT_EQ(again->save_id, VarType("NEW"));
    EXPECT_EQ(again->player_skin, VarType(true));
    EXPECT_EQ(again->spare_int_a, 1) << "copied";
    EXPECT_EQ(load_folder, VarType("before"));
}

TEST_F(Loads, AReplacedResourceIsKeptAndAnEmptyFileNameMakesNothing) {
    auto* existing = new obj_resource();
    existing->save_id = VarType("KEEP");
    existing->filename = VarType("model.json");
    existing->spare_int_b = 1;  // replaced
    Touch(project.filePath("model.json"));
    int64_t entry = -4;
    NoFatal([&] {
        entry = history_set_res(VarType(Index("action_lib_model")), VarType("model.json"), None, VarType(existing->id));
    });
    history_data = entry;
    EXPECT_EQ(history_undo_res(), None);
    EXPECT_EQ(save_id_find(VarType("KEEP")), VarType(existing->id));
    EXPECT_TRUE(QFile::exists(project.filePath("model.json")));
    EXPECT_EQ(history_redo_res(), VarType(existing->id));

    NoFatal([&] { entry = history_set_res(VarType(Index("action_lib_model")), VarType(""), None, None); });
    history_data = entry;
    const int64_t before = int64_t(InstancesOf<obj_resource>().size());
    history_undo_res();
    history_redo_res();
    EXPECT_EQ(int64_t(InstancesOf<obj_resource>().size()), before);
}

TEST_F(Loads, UndoOfALoadDestroysWhatItMadeAndOnlyCopiedFiles) {
    auto* temp = new obj_template();
    temp->save_id = VarType("TMP");
    temp->loaded = true;
    obj_timeline* t = MakeTimeline("TL", a->id);
    t->loaded = true;
    auto* copied = new obj_resource();
    copied->save_id = VarType("CPY");
    copied->filename = VarType("pack.zip");
    copied->spare_int_a = 1;  // copied
    copied->loaded = true;
    auto* linked = new obj_resource();
    linked->save_id = VarType("LNK");
    linked->filename = VarType("sound.ogg");
    linked->loaded = true;
    auto* untouched = new obj_resource();
    untouched->save_id = VarType("OLD");
    Touch(project.filePath("pack.zip"));
    Touch(project.filePath("sound.ogg"));
    obj_history* e = HistoryEntry(VarType(new_history(VarType(Index("action_res_pack_load")))));
    history_save_loaded(ScriptScope(e, a->id));
    EXPECT_EQ(e->loaded_amount, 4);
    Object::Destroy(linked);  // gone meanwhile: skipped
    NoFatal([&] { history_destroy_loaded(ScriptScope(e, a->id)); });
    for (const char* id : {"TMP", "TL", "CPY"}) EXPECT_EQ(save_id_find(VarType(id)), None) << id;
    EXPECT_NE(save_id_find(VarType("OLD")), None);
    EXPECT_FALSE(QFile::exists(project.filePath("pack.zip")));
    EXPECT_TRUE(QFile::exists(project.filePath("sound.ogg")));
}

}  // namespace
}  // namespace CppProject::HistoryTest
