// The check and the download as the HTTP event hands their results over:
// addresses refused, manifests read or failed, progress, and the archive's
// hash test.
#include "tests/scripts/app_update/update_fixture.h"

#include "runtime/builtins/interface_text.h"
#include "scripts/app/update/update.h"

#include <QFile>

namespace CppProject::Testing {
namespace {

QString TextFor(const char* id) { return TextOf(VarType(id)).ToStr().ToQString(); }

class UpdateCheck : public UpdateFixture {};

TEST_F(UpdateCheck, AnUnsafeAddressEndsTheCheckWithAnError) {
    a->setting_update_url = StringType::FromCStr("http://mirror.test/update.json");
    update_check(VarArgs());
    EXPECT_EQ(a->update_state.ToQString(), "error");
    EXPECT_EQ(a->update_error.ToStr().ToQString(), TextFor("errorupdateurl"));
    EXPECT_EQ(a->update_check_request, -4);
}

TEST_F(UpdateCheck, SelfTestsAndRunningDownloadsStartNoCheck) {
    a->test_mode = true;
    update_check(VarArgs());
    EXPECT_TRUE(LogText().contains("Update check skipped (self-test)"));
    EXPECT_EQ(a->update_state.ToQString(), "");

    a->update_download_request = 3;
    a->setting_update_url = StringType::FromCStr("http://mirror.test/update.json");
    VarType manual(true);
    update_check(VarArgs(&manual, &manual + 1));
    EXPECT_EQ(a->update_state.ToQString(), "") << "nothing happens while a download runs";
}

TEST_F(UpdateCheck, TheScheduledCheckWaitsForItsTime) {
    a->setting_update_check = VarType(true);
    a->setting_update_url = StringType::FromCStr("ftp://mirror.test/");
    update_step();
    EXPECT_EQ(a->update_state.ToQString(), "") << "no check has run yet, so none is scheduled";
    a->update_next_check = 1;
    update_step();
    EXPECT_EQ(a->update_state.ToQString(), "error") << "its time has come";
    EXPECT_GT(a->update_next_check, 1);
    a->update_state = StringType::FromCStr("downloaded");
    a->update_next_check = 1;
    update_step();
    EXPECT_EQ(a->update_state.ToQString(), "downloaded") << "a downloaded update is kept";
}

TEST_F(UpdateCheck, TheManifestResultIsReadOrTheCheckFails) {
    const QString sha = Sha256Hex("x");
    a->update_check_request = 5;
    a->update_check_manual = true;
    Event({5, 1, 0, 10, 100, QString()});
    EXPECT_TRUE(update_http_event());
    EXPECT_EQ(a->update_check_request, 5) << "progress is waited out";

    Event({5, 0, 200, 0, 0, "{" + Entry("1.9.1", "https://updates.test/r.zip", sha) + "}"});
    EXPECT_TRUE(update_http_event());
    EXPECT_EQ(a->update_check_request, -4);
    EXPECT_EQ(a->update_state.ToQString(), "available");

    struct Case {
        HttpResult result;
        const char* what;
    } failures[] = {{{6, 0, 404, 0, 0, "{}"}, "HTTP 404"},
                    {{6, -1, 0, 0, 0, QString()}, "network error"},
                    {{6, 0, 200, 0, 0, "<html>"}, "no manifest"}};
    for (const Case& c : failures) {
        ClearCalls();
        a->update_check_request = 6;
        Event(c.result);
        EXPECT_TRUE(update_http_event()) << c.what;
        EXPECT_EQ(a->update_state.ToQString(), "error") << c.what;
        EXPECT_EQ(a->update_error.ToStr().ToQString(), TextFor("errorupdatecheckofficial")) << c.what;
        EXPECT_EQ(CallCount("toast_new"), 1) << "a manual check shows the failure";
    }
    Event({99, 0, 200, 0, 0, "{}"});
    EXPECT_FALSE(update_http_event()) << "another handler's request";
}

class Download : public UpdateFixture {
  protected:
    void SetUp() override {
        UpdateFixture::SetUp();
        a->update_download_request = 7;
        a->update_version = VarType("1.9.1");
        a->update_download_url = VarType("https://updates.test/r.zip");
        a->update_sha256 = StringType::FromQString(Sha256Hex("the build"));
        a->update_state = StringType::FromCStr("downloading");
    }
    QString Archive() const { return Temp() + "update.zip"; }
};

TEST_F(Download, ProgressFollowsTheAnnouncedLength) {
    Event({7, 1, 0, 50, 200, QString()});
    EXPECT_TRUE(update_http_event());
    EXPECT_DOUBLE_EQ(a->update_progress, 0.25);
    Event({7, 1, 0, 80, 0, QString()});
    EXPECT_TRUE(update_http_event());
    EXPECT_DOUBLE_EQ(a->update_progress, 0.25) << "no length, no change";
}

TEST_F(Download, AnArchiveThatMatchesItsHashIsReady) {
    WriteFile(Archive(), "the build");
    Event({7, 0, 200, 0, 0, QString()});
    EXPECT_TRUE(update_http_event());
    EXPECT_EQ(a->update_state.ToQString(), "downloaded");
    EXPECT_DOUBLE_EQ(a->update_progress, 1);
    EXPECT_EQ(a->update_download_request, -4);
    ASSERT_EQ(CallCount("toast_new"), 1);
    EXPECT_EQ(FirstToastKind(), 1);
    EXPECT_EQ(CallCount("toast_add_action"), 1) << "the install button";
}

TEST_F(Download, AWrongHashDeletesTheArchiveAndReportsAnError) {
    WriteFile(Archive(), "a different build");
    Event({7, 0, 200, 0, 0, QString()});
    EXPECT_TRUE(update_http_event());
    EXPECT_FALSE(QFile::exists(Archive()));
    EXPECT_EQ(a->update_state.ToQString(), "error");
    EXPECT_EQ(a->update_error.ToStr().ToQString(), TextFor("errorupdatedownload"));
    const QString log = LogText();
    EXPECT_TRUE(log.contains("Update download has the wrong SHA-256: " + Sha256Hex("a different build") + ", " +
                             Sha256Hex("the build")));
    EXPECT_TRUE(log.contains("Could not download the update: https://updates.test/r.zip"));
    ASSERT_EQ(CallCount("toast_new"), 1);
    EXPECT_EQ(FirstToastKind(), 2);
}

TEST_F(Download, FailedTransfersAndMissingHashesAreErrors) {
    struct Case {
        HttpResult result;
        QString sha;
        const char* what;
    } cases[] = {{{7, -1, 0, 0, 0, QString()}, Sha256Hex("the build"), "network error"},
                 {{7, 0, 500, 0, 0, QString()}, Sha256Hex("the build"), "HTTP 500"},
                 {{7, 0, 200, 0, 0, QString()}, QString(), "no hash to test against"}};
    for (const Case& c : cases) {
        WriteFile(Archive(), "the build");
        a->update_download_request = 7;
        a->update_sha256 = StringType::FromQString(c.sha);
        Event(c.result);
        EXPECT_TRUE(update_http_event());
        EXPECT_EQ(a->update_state.ToQString(), "error") << c.what;
    }
}

TEST_F(Download, TheDownloadStartsOnlyForASafeAddressAndOnce) {
    a->update_download_request = -4;
    a->update_download_url = VarType("http://updates.test/r.zip");
    WriteFile(Archive(), "old");
    action_update_download();
    EXPECT_EQ(a->update_state.ToQString(), "error");
    EXPECT_EQ(a->update_error.ToStr().ToQString(), TextFor("errorupdateurl"));
    EXPECT_FALSE(QFile::exists(Archive())) << "the old archive is gone";
    EXPECT_EQ(a->update_download_request, -4);

    a->update_state = StringType::FromCStr("available");
    a->update_download_request = 9;
    action_update_download();
    EXPECT_EQ(a->update_state.ToQString(), "available") << "a download already runs";
}

}  // namespace
}  // namespace CppProject::Testing
