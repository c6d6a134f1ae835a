// The remote loading-screen list: what a list read queues, keeps and deletes,
// and how the list and picture results move the downloads along.
#include "scripts/app/splash/splash.h"
#include "tests/scripts/app_lib/test_files.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/app/app_handler.h"
#include "runtime/app/http.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/object.h"
#include "runtime/log/log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CppProject {

namespace Testing {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }
VarType S(const QString& text) { return VarType(StringType::FromQString(text)); }

class SplashRemote : public ::testing::Test {
  protected:
    void SetUp() override {
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        for (const char* event : {info->createEvent, info->destroyEvent})
            if (event) ObjectEvents::Bind(QString::fromUtf8(event), ScriptCallable{&NoEvent, nullptr});
        temporary_directory = StringType::FromQString(root.path() + "/");
        state = new app();
        splash_remote_startup();
        QDir().mkpath(Folder());
        LogSetFolder(root.path());
        resultMap = ds_map_create();
        http_result_map = resultMap;
    }
    void TearDown() override {
        ds_map_destroy(resultMap);
        http_result_map = -1;
        LogSetFolder(QString());
        temporary_directory = StringType();
        Object::Destroy(state);
        Object::FreeDestroyed();
    }
    QString Folder() const { return root.path() + "/Splashes/"; }
    QStringList Queue() const {
        QStringList q;
        for (int64_t i = 0; i < state->splash_remote_queue.length; ++i)
            q << state->splash_remote_queue.data[i].ToStr().ToQString();
        return q;
    }
    QString LogText() const { return QString::fromUtf8(ReadFile(root.path() + "/log.txt")); }
    void Event(const HttpResult& r) {
        ds_map_clear(resultMap);
        Http::WriteResultMap(resultMap, r);
    }

    QTemporaryDir root;
    app* state = nullptr;
    int64_t resultMap = -1;
};

TEST_F(SplashRemote, AListReadQueuesWhatIsMissingAndClearsWhatIsNotListed) {
    for (const char* name : {"keep_me.png", "stale.png", "old.png", "half.png.part"}) WriteFile(Folder() + name, name);
    const QString keepHash = Sha256Hex("keep_me.png");
    const QString zeros(64, '0'), as(64, 'a');
    const QString list = QString(R"({"replace_bundled":true,"splashes":[
        {"file":"keep_me.png","sha256":"%1"},{"file":"stale.png","sha256":"%2"},{"file":"missing.png","sha256":"%3"},
        {"file":"../evil.png","sha256":"%3"},{"file":"bad_sha.png","sha256":"abc"},{"file":"keep_me.png","sha256":"%1"}]})")
                             .arg(keepHash.toUpper(), zeros, as);
    ASSERT_TRUE(splash_remote_read(S(list)));
    EXPECT_EQ(Queue(), QStringList({"stale.png", zeros, "missing.png", as}));
    EXPECT_TRUE(QFile::exists(Folder() + "keep_me.png"));
    EXPECT_EQ(ReadFile(Folder() + "splashes.json"), list.toUtf8());
    for (const char* gone : {"stale.png", "old.png", "half.png.part"}) EXPECT_FALSE(QFile::exists(Folder() + gone)) << gone;
    EXPECT_TRUE(LogText().contains("Loading screen images listed: 2, to download"));

    EXPECT_FALSE(splash_remote_read(S("<html>Not found</html>")));
    EXPECT_TRUE(QFile::exists(Folder() + "keep_me.png")) << "a bad list deletes nothing";

    QString many = R"({"splashes":[)";
    for (int i = 0; i < 60; ++i) many += QString(R"(%1{"file":"p%2.png","sha256":"%3"})").arg(i ? "," : "").arg(i).arg(as);
    ASSERT_TRUE(splash_remote_read(S(many + "]}")));
    EXPECT_EQ(Queue().size(), 100) << "at most 50 pictures";
}

TEST_F(SplashRemote, PicturesAreKeptOnlyWithTheirHashAndTheNextOneFollows) {
    // One picture queued and already taken: after it the queue is done.
    ArrType queue;
    queue.Push(S("a.png"));
    queue.Push(S(Sha256Hex("picture a")));
    state->splash_remote_queue = queue;
    state->splash_remote_queue_pos = 2;
    state->splash_remote_file = S("a.png");
    state->splash_remote_sha256 = S(Sha256Hex("picture a"));
    state->splash_remote_image_request = 4;
    WriteFile(Folder() + "a.png.part", "picture a");
    Event({4, 1, 0, 3, 9, QString()});
    EXPECT_TRUE(splash_remote_http_event());
    EXPECT_EQ(state->splash_remote_image_request, 4) << "progress is waited out";
    Event({4, 0, 200, 0, 0, QString()});
    EXPECT_TRUE(splash_remote_http_event());
    EXPECT_EQ(ReadFile(Folder() + "a.png"), "picture a");
    EXPECT_FALSE(QFile::exists(Folder() + "a.png.part"));
    EXPECT_EQ(state->splash_remote_file.ToStr().ToQString(), "") << "the queue is done";

    state->splash_remote_file = S("b.png");
    state->splash_remote_sha256 = S(Sha256Hex("picture b"));
    state->splash_remote_image_request = 5;
    WriteFile(Folder() + "b.png.part", "something else");
    Event({5, 0, 200, 0, 0, QString()});
    EXPECT_TRUE(splash_remote_http_event());
    EXPECT_FALSE(QFile::exists(Folder() + "b.png"));
    EXPECT_FALSE(QFile::exists(Folder() + "b.png.part"));
    EXPECT_TRUE(LogText().contains("Could not download the loading screen image: b.png"));

    Event({6, 0, 200, 0, 0, QString()});
    EXPECT_FALSE(splash_remote_http_event()) << "not one of its requests";
}

TEST_F(SplashRemote, OnlySafeAddressesAreFetchedAndOneListAtATime) {
    splash_remote_check(S("http://splashes.test/zb-tav/splashes/splashes.json"));
    EXPECT_EQ(state->splash_remote_list_request, -4);
    EXPECT_EQ(state->splash_remote_url.ToQString(), "");
    state->splash_remote_image_request = 3;
    splash_remote_check(S("https://splashes.test/zb-tav/splashes/splashes.json"));
    EXPECT_EQ(state->splash_remote_list_request, -4) << "pictures are still downloading";
}

}  // namespace
}  // namespace Testing
}  // namespace CppProject
