// HTTP requests against a server on 127.0.0.1 in the test: ids, error and
// success results, the result map, file downloads, and results that arrive
// while a modal dialog runs.
#include "runtime/app/http.h"

#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <sys/stat.h>

namespace CppProject {
namespace {

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

StringType S(const QString& text) { return StringType::FromQString(text); }

class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->setProperty("request", socket->property("request").toByteArray() + socket->readAll());
                    const QByteArray request = socket->property("request").toByteArray();
                    if (!request.contains("\r\n\r\n") || socket->property("seen").toBool()) return;
                    socket->setProperty("seen", true);
                    const QByteArray path = request.split(' ').value(1);
                    if (path == "/first" && !secondAnswered) {
                        held = socket;  // answered once /second has been
                        return;
                    }
                    Answer(socket, path);
                    // Late enough that the second reply has surely arrived.
                    if (path == "/second" && held)
                        QTimer::singleShot(300, held, [this] { Answer(held, "/first"); });
                });
            }
        });
        host.network = &network;
        host.nextId = &nextId;
        host.progress = [this](int64_t id, int64_t received, int64_t total) {
            progress.append({id, 1, 0, received, total, QString()});
        };
        host.response = [this](const HttpRequestRecord& request) {
            ++finished;
            Http::Deliver(inDialog, queue, Http::FinalResult(request),
                          [this](const HttpResult& r) { delivered.append(r); });
        };
        Http::SetHostForTest(&host);
        ASSERT_TRUE(dir.isValid());
        LogSetFolder(dir.path());
    }
    void TearDown() override {
        Http::SetHostForTest(nullptr);
        LogSetFolder(QString());
    }

    void Answer(QTcpSocket* socket, const QByteArray& path) {
        QByteArray status = "200 OK", body;
        if (path == "/404") {
            status = "404 Not Found";
            body = "not found";
        } else if (path == "/zero") {
            body = QByteArray("hello\0world", 11);
        } else if (path == "/huge") {
            // Announced honestly and sent whole: more than a text reply may hold.
            body = QByteArray(int(Http::MaxTextBodyBytes + 4096), 'x');
        } else if (path == "/stall") {
            // Headers and a first piece, then nothing more.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial");
            return;
        } else if (path == "/first" || path == "/second") {
            body = path.mid(1);
            if (path == "/second") secondAnswered = true;
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QString Url(const char* path) const { return QString("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path); }

    // Runs the event loop until the condition holds (at most 10 s).
    bool WaitFor(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    const HttpResult* Delivered(int64_t id) const {
        for (const HttpResult& r : delivered)
            if (r.id == id) return &r;
        return nullptr;
    }

    QTcpServer server;
    QTcpSocket* held = nullptr;
    bool secondAnswered = false;
    QNetworkAccessManager network;
    int64_t nextId = 1;
    Http::Host host;
    bool inDialog = false;
    int finished = 0;
    QVector<HttpResult> queue, delivered, progress;
    QTemporaryDir dir;
    LogCapture capture;
};

TEST_F(HttpTest, IdsCountFromOneAndA404IsAFailureWithOneWarning) {
    const int64_t notFound = http_get(S(Url("/404")));
    const int64_t zero = http_get(S(Url("/zero")));
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(zero, 2);
    ASSERT_TRUE(WaitFor([&] { return delivered.size() == 2; }));

    const HttpResult* failed = Delivered(notFound);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, -1);
    EXPECT_EQ(failed->httpStatus, 404);
    EXPECT_TRUE(failed->result.isEmpty());  // the error body is not passed on
    const QStringList warnings = capture.Lines().filter("[WARNING] ");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("[WARNING] Error fetching " + Url("/404") + ":\n"));
    EXPECT_TRUE(warnings[0].contains(" in CppProject::AppHandler::HttpResponse:"));

    const HttpResult* ok = Delivered(zero);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 0);
    EXPECT_EQ(ok->httpStatus, 200);
    EXPECT_EQ(ok->result, "hello");  // cut at the zero byte
}

TEST_F(HttpTest, ResultsArrivingDuringADialogWaitForTheNextTickInArrivalOrder) {
    const int64_t first = http_get(S(Url("/first")));
    const int64_t second = http_get(S(Url("/second")));
    QDialog dialog;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (finished == 2) dialog.accept();
    });
    poll.start(10);
    QTimer::singleShot(10000, &dialog, &QDialog::reject);
    inDialog = true;  // as the dialog gateway sets it before the nested loop
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(delivered.isEmpty()) << "nothing is delivered from inside the dialog";
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue[0].id, second);  // the second request was answered first
    EXPECT_EQ(queue[1].id, first);

    // The next tick: the flag is cleared and the queue delivered in order.
    inDialog = false;
    while (!queue.isEmpty()) delivered.append(queue.takeFirst());
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(delivered[0].result, "second");
    EXPECT_EQ(delivered[1].result, "first");
}

TEST_F(HttpTest, FileDownloadsReplaceReadOnlyFilesAndReportProgress) {
    const QString target = dir.path() + "/page.txt";
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0444), 0);
    const int64_t id = http_get_file(S(Url("/404")), S(target));
    ASSERT_TRUE(WaitFor([&] { return delivered.size() == 1; }));
    EXPECT_EQ(delivered[0].id, id);
    EXPECT_EQ(delivered[0].status, -1);
    EXPECT_EQ(delivered[0].httpStatus, 404);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not found");  // the error body is kept in the file
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().id, id);
    EXPECT_EQ(progress.last().sizeDownloaded, 9);

    const int64_t lost = http_get_file(S(Url("/zero")), S(dir.path() + "/no/such/folder/x"));
    ASSERT_TRUE(WaitFor([&] { return !capture.Lines().filter("Could not open targe file").isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Delivered(lost), nullptr) << "no final result for a file that cannot be written";
    EXPECT_EQ(capture.Lines().filter("[WARNING] Could not open targe file " + dir.path() +
                                     "/no/such/folder/x for writing. in CppProject::http_get_file:")
                  .size(),
              1);
}

TEST_F(HttpTest, BodiesPastTheLimitAndStalledTransfersEndWithTheFailureResult) {
    const int64_t huge = http_get(S(Url("/huge")));
    ASSERT_TRUE(WaitFor([&] { return Delivered(huge) != nullptr; }));
    EXPECT_EQ(Delivered(huge)->status, -1);
    EXPECT_TRUE(Delivered(huge)->result.isEmpty());
    EXPECT_EQ(capture.Lines().filter("The reply is larger than 16777216 bytes.").size(), 1);

    // A stalled download leaves the file it would have replaced as it was.
    const QString target = dir.path() + "/kept.txt";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("before");
    }
    const int saved = Http::StallTimeoutMs;
    Http::StallTimeoutMs = 300;
    const int64_t stalled = http_get_file(S(Url("/stall")), S(target));
    const int64_t stalledText = http_get(S(Url("/stall")));
    Http::StallTimeoutMs = saved;
    ASSERT_TRUE(WaitFor([&] { return Delivered(stalled) && Delivered(stalledText); }));
    EXPECT_EQ(Delivered(stalled)->status, -1);
    EXPECT_EQ(Delivered(stalledText)->status, -1);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "before");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter("kept.txt").size(), 1) << "no partial download left";
}

TEST_F(HttpTest, TheResultMapKeepsKeysThatALaterResultDoesNotWrite) {
    const int64_t map = ds_map_create();
    Http::WriteResultMap(map, {7, 0, 200, 0, 0, "body"});
    Http::WriteResultMap(map, {8, 1, 0, 10, -1, QString()});
    EXPECT_EQ(ds_map_find_value(map, VarType("id")).ToInt(), 8);
    EXPECT_EQ(ds_map_find_value(map, VarType("status")).ToInt(), 1);
    EXPECT_EQ(ds_map_find_value(map, VarType("sizeDownloaded")).ToInt(), 10);
    EXPECT_EQ(ds_map_find_value(map, VarType("contentLength")).ToInt(), -1);
    EXPECT_EQ(ds_map_find_value(map, VarType("result")).ToStr().ToQString(), "body");
    EXPECT_EQ(ds_map_find_value(map, VarType("http_status")).ToInt(), 200);
    Http::WriteResultMap(map, {9, -1, 404, 0, 0, QString()});
    EXPECT_EQ(ds_map_find_value(map, VarType("http_status")).ToInt(), 404);
    EXPECT_EQ(ds_map_find_value(map, VarType("result")).ToStr().ToQString(), "body");
    ds_map_destroy(map);
}

}  // namespace
}  // namespace CppProject
