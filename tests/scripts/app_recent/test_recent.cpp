// The recent-projects list: its file round trip and damaged files, project
// keys, the known list, sorting, the search, the last-opened phrase and the
// projects-folder scan.
#include "tests/scripts/app_step/step_fixture.h"

#include "runtime/builtins/date_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/app/recent/recent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace CppProject {
namespace {

using Testing::StepFixture;

StringType S(const QString& text) { return StringType::FromQString(text); }
VarType V(const QString& text) { return VarType(S(text)); }

class Recent : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        keptProgramFolder = ProgramFolder();
        SetProgramFolder(folder.path() + "/");
        QDir(folder.path()).mkpath("Data");
        a->recent_list = ds_list_create();
        a->recent_known_list = VarType(ds_list_create());
        a->recent_list_display = VarType(ds_list_create());
        a->recent_sort = VarType(int64_t(0));
        a->recent_search_textbox = VarType(int64_t(-4));
    }
    void TearDown() override {
        recent_destroy();
        ds_list_destroy(a->recent_list);
        ds_list_destroy(a->recent_known_list.ToInt());
        ds_list_destroy(a->recent_list_display.ToInt());
        SetProgramFolder(keptProgramFolder);
        StepFixture::TearDown();
    }
    QString DataFile() const { return folder.path() + "/Data/recent.zbdata"; }
    void Write(const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(text);
    }
    obj_recent* Entry(int64_t index) {
        return RecentEntry(ds_list_find_value(a->recent_list, index));
    }
    obj_recent* AddEntry(const QString& name, const QString& file, double lastOpened, bool pinned = false) {
        obj_recent* e = NewRecentEntry();
        e->name = V(name);
        e->author = V("");
        e->description = V("");
        e->filename = V(file);
        e->last_opened = VarType(lastOpened);
        e->pinned = VarType(pinned);
        e->thumbnail = VarType(int64_t(-4));
        ds_list_insert(a->recent_list, ds_list_size(a->recent_list), VarType(e->id));
        return e;
    }
    QStringList DisplayNames() {
        QStringList names;
        const int64_t display = a->recent_list_display.ToInt();
        for (int64_t i = 0; i < ds_list_size(display); ++i)
            names << RecentEntry(ds_list_find_value(display, i))->name.ToStr().ToQString();
        return names;
    }
    QStringList Known() {
        QStringList keys;
        for (const DsEntry& e : DsFindList(a->recent_known_list)->entries) keys << e.value.ToStr().ToQString();
        return keys;
    }

    QTemporaryDir folder;
    QString keptProgramFolder;
};

TEST_F(Recent, ProjectKeysIgnoreCapitalsAndSeparators) {
    EXPECT_EQ(recent_path_key(V("C:\\Work\\Films\\A.zbproject")).ToQString(), "c:/work/films/a.zbproject");
    EXPECT_EQ(recent_path_key(V("c:/work//films/a.zbproject")).ToQString(), "c:/work/films/a.zbproject");
    EXPECT_EQ(recent_path_key(V("/home/x////y\\\\z.zbproject")).ToQString(), "/home/x/y/z.zbproject");
    EXPECT_EQ(recent_path_key(VarType(int64_t(12))).ToQString(), "12");
}

TEST_F(Recent, TheFileRoundTripKeepsEntriesOrderPinsAndKnownProjects) {
    AddEntry("Cabin", "/p/Cabin/Cabin.zbproject", 45000.5, true);
    AddEntry("Bridge \"B\"", "/p/Bridge/Bridge.zbproject", 45001.25);
    obj_recent* never = AddEntry("Found", "/p/Found/Found.zbproject", -1);
    never->pinned = VarType(int64_t(1));
    recent_known_add(V("/p/Removed/Removed.zbproject"));
    recent_save();

    recent_destroy();
    ds_list_clear(a->recent_list);
    ds_list_clear(a->recent_known_list.ToInt());
    recent_load(true);
    ASSERT_EQ(ds_list_size(a->recent_list), 3);
    EXPECT_EQ(Entry(0)->name.ToStr().ToQString(), "Cabin");
    EXPECT_EQ(Entry(1)->name.ToStr().ToQString(), "Bridge \"B\"");
    EXPECT_EQ(Entry(1)->last_opened.ToReal(), 45001.25);
    EXPECT_TRUE(Entry(0)->pinned.ToBool());
    EXPECT_FALSE(Entry(1)->pinned.ToBool());
    EXPECT_TRUE(Entry(2)->pinned.ToBool()) << "a pin of 1 is written back as true";
    EXPECT_EQ(Entry(2)->last_opened.ToReal(), -1);
    EXPECT_EQ(Entry(0)->thumbnail.ToReal(), -4);
    EXPECT_EQ(a->recent_known_loaded.ToReal(), 1);
    EXPECT_TRUE(Known().contains("/p/removed/removed.zbproject")) << "a removed project stays known";
    EXPECT_TRUE(Known().contains("/p/cabin/cabin.zbproject"));
    EXPECT_EQ(a->recent_display_count.ToReal(), 3);
    EXPECT_EQ(DisplayNames().front(), "Cabin") << "pinned first";
}

TEST_F(Recent, ValuesOfTheWrongKindTakeTheReadingRulesDefaults) {
    Write(DataFile(), R"({"list": [
        {"name": 5, "author": "A", "filename": "/p/a.zbproject", "last_opened": null, "pinned": "yes", "thumbnail": 99},
        7,
        {"name": "B", "filename": "/p/b.zbproject", "last_opened": "null", "pinned": true}
    ]})");
    recent_load(true);
    ASSERT_EQ(ds_list_size(a->recent_list), 2) << "an element that is no object is skipped";
    EXPECT_EQ(Entry(0)->name.ToStr().ToQString(), "");
    EXPECT_EQ(Entry(0)->author.ToStr().ToQString(), "A");
    EXPECT_EQ(Entry(0)->last_opened.ToReal(), -4) << "a JSON null";
    EXPECT_FALSE(Entry(0)->pinned.ToBool());
    EXPECT_EQ(Entry(0)->thumbnail.ToReal(), -4) << "the stored handle is ignored";
    EXPECT_EQ(Entry(1)->last_opened.ToReal(), -4) << "the text null";
    EXPECT_TRUE(Entry(1)->pinned.ToBool());
    EXPECT_EQ(a->recent_known_loaded.ToReal(), 0) << "no known array";
    EXPECT_EQ(Known(), (QStringList{"/p/a.zbproject", "/p/b.zbproject"})) << "filled from the entries";
}

TEST_F(Recent, ADamagedFileIsKeptAsideAndTheListStartsEmpty) {
    AddEntry("Old", "/p/old.zbproject", 45000);
    const QByteArray damaged = "\x01\x02 this is no JSON at all {";
    Write(DataFile(), damaged);
    recent_load(true);
    EXPECT_EQ(ds_list_size(a->recent_list), 0);
    EXPECT_EQ(a->recent_display_count.ToReal(), 0);
    QFile aside(DataFile() + ".damaged");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    AddEntry("New", "/p/new.zbproject", 45002);
    recent_save();
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly) || aside.isOpen());
    aside.seek(0);
    EXPECT_EQ(aside.readAll(), damaged) << "the next save leaves the damaged copy alone";
}

TEST_F(Recent, ALoadKeeps108EntriesAndThenOnlyPinnedOnes) {
    QByteArray text = R"({"list": [)";
    for (int i = 0; i < 150; ++i) {
        if (i) text += ",";
        const bool pinned = i == 120 || i == 140;
        text += QString(R"({"name": "P%1", "filename": "/p/%1.zbproject", "last_opened": %2, "pinned": %3})")
                    .arg(i)
                    .arg(45000 + i)
                    .arg(pinned ? "true" : "false")
                    .toUtf8();
    }
    text += "]}";
    Write(DataFile(), text);
    recent_load(true);
    ASSERT_EQ(ds_list_size(a->recent_list), 110);
    EXPECT_EQ(Entry(108)->name.ToStr().ToQString(), "P120");
    EXPECT_EQ(Entry(109)->name.ToStr().ToQString(), "P140");
}

TEST_F(Recent, TheKnownListDropsItsOldestKeyBeyond2000) {
    for (int i = 0; i < 2001; ++i) recent_known_add(V(QString("/p/%1.zbproject").arg(i)));
    recent_known_add(V("/P/5.ZBPROJECT"));
    const QStringList keys = Known();
    ASSERT_EQ(keys.size(), 2000);
    EXPECT_EQ(keys.front(), "/p/1.zbproject");
    EXPECT_EQ(keys.back(), "/p/2000.zbproject") << "a key already known is not added again";
}

TEST_F(Recent, SortingKeepsEqualKeysInListOrderAndPinnedEntriesComeFirst) {
    AddEntry("b", "/p/1", 45000);
    AddEntry("a", "/p/2", 45005);
    AddEntry("C", "/p/3", 45000);
    AddEntry("d", "/p/4", 44000, true);
    struct Case {
        int64_t mode;
        QStringList order;
    };
    const Case cases[] = {
        {0, {"d", "a", "b", "C"}},
        {1, {"d", "b", "C", "a"}},
        {2, {"d", "C", "a", "b"}},
        {3, {"d", "b", "a", "C"}},
    };
    for (const Case& c : cases) {
        a->recent_sort = VarType(c.mode);
        recent_update();
        EXPECT_EQ(DisplayNames().join(','), c.order.join(',')) << "mode " << c.mode;
    }
}

TEST_F(Recent, RemovedEntriesLeaveTheListButStayKnown) {
    AddEntry("Keep", "/p/keep.zbproject", 45000);
    obj_recent* gone = AddEntry("Gone", "/p/Gone.zbproject", 45001);
    gone->removed = true;
    recent_update();
    EXPECT_EQ(ds_list_size(a->recent_list), 1);
    EXPECT_EQ(DisplayNames(), QStringList{"Keep"});
    EXPECT_TRUE(Known().contains("/p/gone.zbproject"));
}

TEST_F(Recent, TheSearchLooksAtTheNameAndTheFileNameOnly) {
    obj_recent* cabin = AddEntry("Cabin", "/p/x/cabin.zbproject", 45000);
    obj_recent* test = AddEntry("Test", "/p/Drawings/Lab.zbproject", 45000);
    obj_recent* author = AddEntry("Other", "/ab/folder/other.zbproject", 45000);
    author->author = V("Abby");
    const VarType ab = V("ab");
    EXPECT_TRUE(recent_search_match(VarType(cabin->id), ab));
    EXPECT_TRUE(recent_search_match(VarType(test->id), ab));
    EXPECT_FALSE(recent_search_match(VarType(author->id), ab)) << "author and folders are not searched";
    EXPECT_TRUE(recent_search_match(VarType(author->id), V(""))) << "an empty search matches everything";
    EXPECT_FALSE(recent_search_match(VarType(int64_t(123456)), ab)) << "a gone entry";
}

TEST_F(Recent, TheLastOpenedPhraseFollowsItsOrderOfTests) {
    StandIn("text_get", [](const VarArgs& args) { return args[0]; });
    const double now = date_current_datetime();
    auto phrase = [](const VarType& t) { return recent_time_string(t).ToStr().ToQString(); };
    EXPECT_EQ(phrase(VarType(-1.0)), "recentlastopenednever");
    EXPECT_EQ(phrase(VarType(int64_t(-4))), "recentlastopenednever");
    EXPECT_EQ(phrase(V("2024-01-01")), "recentlastopenedfuture");
    EXPECT_EQ(phrase(VarType(now + 5.0 / 86400)), "recentlastopenedfuture");
    EXPECT_EQ(phrase(VarType(now - 15)), "recentlastopeneddate");
    // The phrases in between depend on the calendar of today; each of them
    // comes from one of the allowed texts.
    const QStringList near{"recentlastopenedlastweek", "recentlastopenedyesterday", "recentlastopenedminutes",
                           "recentlastopenedrecently"};
    EXPECT_TRUE(near.contains(phrase(VarType(now - 90.0 / 86400))));
    EXPECT_TRUE((QStringList{"recentlastopenedlastweek"} + QStringList{"recentlastopeneddate"}).contains(phrase(VarType(now - 10))))
        << "10 days ago";
}

// ---- The folder scan -----------------------------------------------------------------

QByteArray Project(const QString& name, int padding = 0) {
    return "{\n\t\"format\": 35,\n" + QByteArray(padding, ' ') + "\t\"project\": {\n\t\t\"name\": \"" + name.toUtf8() +
           "\",\n\t\t\"author\": \"Me\"\n\t}\n}\n";
}

TEST_F(Recent, ProjectInfoIsReadFromTheFirst8192BytesOfRegularFilesOnly) {
    const QString dir = folder.path() + "/";
    struct Case {
        const char* file;
        QByteArray text;
        QStringList info;  // empty: not a project
    };
    const Case cases[] = {
        {"plain.zbproject", Project("Plain"), {"Plain", "Me", ""}},
        {"spaces.zbproject", "  \r\n" + Project("Spaced"), {"Spaced", "Me", ""}},
        {"array.zbproject", "[" + Project("No"), {}},
        {"noformat.zbproject", "{\"project\": {\"name\": \"X\"}}", {}},
        {"empty.zbproject", "", {}},
        {"escaped.zbproject", R"({"format": 1, "project": {"name": "A\u00e9 \"q\" \\ \/"}})", {"A\u00e9 \"q\" \\ /", "", ""}},
        {"number.zbproject", R"({"format": 1, "project": {"name": 12}})", {"number", "", ""}},
        {"utf8.zbproject", Project(QString::fromUtf8("Ærø Ünïcödé")), {QString::fromUtf8("Ærø Ünïcödé"), "Me", ""}},
        // The name lies beyond the first 8192 bytes: only the file name is known.
        {"far.zbproject", Project("Far", 9000), {"far", "", ""}},
        {"short.zbproject", R"({"format": 1, "project": {"name": "x\u00e"}})", {"short", "", ""}},
    };
    for (const Case& c : cases) {
        Write(dir + c.file, c.text);
        const ArrType info = recent_scan_read_info(S(dir + c.file));
        QStringList got;
        for (int64_t i = 0; i < info.length; ++i) got << info.Get(i).ToStr().ToQString();
        EXPECT_EQ(got.join('|'), c.info.join('|')) << c.file;
    }
    ASSERT_EQ(mkfifo((dir + "pipe.zbproject").toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(recent_scan_read_info(S(dir + "pipe.zbproject")).length, 0) << "a FIFO is never opened";
    EXPECT_EQ(recent_scan_read_info(S(dir)).length, 0) << "a folder";
}

TEST_F(Recent, AFirstScanAddsItsBudgetAndMarksEverythingItFoundAsKnown) {
    StandIn("log");
    const QString root = folder.path() + "/Projects/";
    for (int i = 0; i < 1000; ++i) {
        const QString sub = root + QString("sub%1/").arg(i % 4) + (i % 8 >= 4 ? "deeper/" : "");
        QDir().mkpath(sub);
        Write(sub + QString("P%1.zbproject").arg(i), Project(QString("P%1").arg(i)));
    }
    QDir().mkpath(root + "a/b/c/");
    Write(root + "a/b/c/toodeep.zbproject", Project("Too deep"));
    Write(root + "a/b/deep.zbproject", Project("Deep"));
    ArrType folders;
    folders.Push(V(root));
    folders.Push(V(root.toUpper() == root ? root : folder.path() + "//Projects/"));
    EXPECT_EQ(recent_scan_folders(folders), 50);
    EXPECT_EQ(ds_list_size(a->recent_list), 50);
    EXPECT_EQ(Known().size(), 1001) << "every project found is known, the third level is not searched";
    EXPECT_FALSE(Known().contains(recent_path_key(V(root + "a/b/c/toodeep.zbproject")).ToQString()));
    EXPECT_EQ(a->recent_known_loaded.ToReal(), 1);
    EXPECT_EQ(Entry(0)->last_opened.ToReal(), -1);
    EXPECT_EQ(recent_scan_folders(folders), 0) << "a second scan adds nothing";
}

TEST_F(Recent, TheBudgetShrinksAsTheListFills) {
    StandIn("log");
    const QString root = folder.path() + "/Projects/";
    QDir().mkpath(root);
    for (int i = 0; i < 20; ++i) Write(root + QString("N%1.zbproject").arg(i), Project("N"));
    for (int i = 0; i < 100; ++i) AddEntry("E", QString("/elsewhere/%1.zbproject").arg(i), 45000);
    a->recent_known_loaded = VarType(int64_t(1));
    ArrType folders;
    folders.Push(V(root));
    EXPECT_EQ(recent_scan_folders(folders), 8);
    EXPECT_EQ(recent_scan_folders(folders), 0) << "the list holds 108";
}

}  // namespace
}  // namespace CppProject
