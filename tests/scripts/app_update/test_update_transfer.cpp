// A whole check and download through the program's HTTP layer, from a
// manifest and an archive on "file://" addresses (the test reaches no
// network): the archive arrives, or is refused for its hash.
#include "tests/scripts/app_update/update_fixture.h"

#include "runtime/app/http.h"
#include "runtime/builtins/ds_builtins.h"
#include "scripts/app/update/update.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QUrl>

namespace CppProject::Testing {
namespace {

class Transfer : public UpdateFixture {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_scripts_app_update";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        UpdateFixture::SetUp();
        host.network = &network;
        host.nextId = &nextId;
        host.progress = [this](int64_t id, int64_t received, int64_t total) {
            Deliver({id, 1, 0, received, total, QString()});
        };
        host.response = [this](const HttpRequestRecord& request) { Deliver(Http::FinalResult(request)); };
        Http::SetHostForTest(&host);
    }
    void TearDown() override {
        Http::SetHostForTest(nullptr);
        UpdateFixture::TearDown();
    }
    void Deliver(const HttpResult& result) {
        Event(result);
        if (result.status != 1) ++finished;
        update_http_event();
    }
    // Runs the event loop until `count` requests have finished.
    void WaitFor(int count) {
        QElapsedTimer clock;
        clock.start();
        while (finished < count && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_GE(finished, count) << "the transfer did not end";
    }
    QString FileUrl(const QString& path) const { return QUrl::fromLocalFile(path).toString(); }

    QNetworkAccessManager network;
    Http::Host host;
    int64_t nextId = 1;
    int finished = 0;
};

TEST_F(Transfer, ACheckFindsTheUpdateAndTheDownloadIsVerified) {
    const QByteArray build = "the build's bytes";
    WriteFile(root.path() + "/site/build.zip", build);
    const QString archiveUrl = FileUrl(root.path() + "/site/build.zip");
    WriteFile(root.path() + "/site/update.json", ("{" + Entry("1.9.1", archiveUrl, Sha256Hex(build)) + "}").toUtf8());
    a->setting_update_url = StringType::FromQString(FileUrl(root.path() + "/site/update.json"));

    VarType manual(true);
    update_check(VarArgs(&manual, &manual + 1));
    EXPECT_EQ(a->update_state.ToQString(), "checking");
    WaitFor(1);
    ASSERT_EQ(a->update_state.ToQString(), "available") << LogText().toStdString();

    action_update_download();
    EXPECT_EQ(a->update_state.ToQString(), "downloading");
    WaitFor(2);
    EXPECT_EQ(a->update_state.ToQString(), "downloaded") << LogText().toStdString();
    EXPECT_EQ(ReadFile(Temp() + "update.zip"), build);
}

TEST_F(Transfer, AnArchiveThatDiffersFromItsHashIsDeleted) {
    WriteFile(root.path() + "/site/build.zip", "tampered bytes");
    a->update_download_url = VarType(StringType::FromQString(FileUrl(root.path() + "/site/build.zip")));
    a->update_sha256 = StringType::FromQString(Sha256Hex("the build's bytes"));
    a->update_version = VarType("1.9.1");
    action_update_download();
    WaitFor(1);
    EXPECT_EQ(a->update_state.ToQString(), "error");
    EXPECT_FALSE(QFile::exists(Temp() + "update.zip"));
    EXPECT_TRUE(LogText().contains("Update download has the wrong SHA-256"));
}

}  // namespace
}  // namespace CppProject::Testing
