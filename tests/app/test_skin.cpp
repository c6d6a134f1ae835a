// Player skin download against services on 127.0.0.1: the whole chain, a
// refused name, "not found" and failing replies, foreign picture hosts,
// oversized and non-PNG bodies (the target kept), and the two parsers.
#include "runtime/app/skin.h"

#include "runtime/app/http.h"
#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace CppProject {
namespace {

const QByteArray Png = QByteArray("\x89PNG\r\n\x1a\n", 8) + "picture";
const char* const ProfileId = "0123456789abcdef0123456789ABCDEF";

QByteArray TexturesJson(const QString& url) {
    const QByteArray value = ("{\"textures\":{\"SKIN\":{\"url\":\"" + url + "\"}}}").toUtf8().toBase64();
    return "{\"properties\":[{\"name\":\"other\",\"value\":\"\"},{\"name\":\"textures\",\"value\":\"" + value + "\"}]}";
}

class SkinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    const QByteArray path = request.split(' ').value(1);
                    paths << path;
                    const auto [status, body] = replies.value(path, {404, QByteArray()});
                    socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
        base = QString("http://127.0.0.1:%1").arg(server.serverPort());
        saved = SkinServiceSettings();
        SkinServiceSettings() = {base + "/api", base + "/session", "127.0.0.1", false};
        host.network = &network;
        host.nextId = &nextId;
        host.deliver = [this](const HttpResult& r) { results.append(r); };
        Http::SetHostForTest(&host);
        ASSERT_TRUE(dir.isValid());
        LogSetFolder(dir.path());
        target = dir.path() + "/skin.png";
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old skin");
    }
    void TearDown() override {
        Http::SetHostForTest(nullptr);
        SkinServiceSettings() = saved;
        LogSetFolder(QString());
    }
    void Chain(const QByteArray& picturePath, int pictureStatus, const QByteArray& picture) {
        replies["/api/users/profiles/minecraft/Steve_1"] = {200, QByteArray("{\"id\":\"") + ProfileId + "\"}"};
        replies["/session/session/minecraft/profile/" + QByteArray(ProfileId)] = {
            200, TexturesJson(base + QString::fromLatin1(picturePath))};
        replies[picturePath] = {pictureStatus, picture};
    }
    HttpResult Outcome(int64_t id) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            for (const HttpResult& r : results)
                if (r.id == id) return r;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return HttpResult{-1, -99, -99, 0, 0, QString()};
    }
    QByteArray Target() {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTcpServer server;
    QHash<QByteArray, QPair<int, QByteArray>> replies;
    QList<QByteArray> paths;
    QString base, target;
    SkinServices saved;
    QNetworkAccessManager network;
    int64_t nextId = 1;
    Http::Host host;
    QVector<HttpResult> results;
    QTemporaryDir dir;
    LogCapture capture;
};

TEST_F(SkinTest, TheChainWritesThePictureAndReports200) {
    Chain("/texture/abc", 200, Png);
    const int64_t id = skin_download_start(StringType::FromCStr("  Steve_1 "), StringType::FromQString(target));
    const HttpResult r = Outcome(id);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_EQ(Target(), Png);
    EXPECT_EQ(paths.first(), "/api/users/profiles/minecraft/Steve_1");  // trimmed
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"skin.png"}));  // no temporary file left
}

TEST_F(SkinTest, RefusedNamesReportNotFoundAfterTheScriptReturned) {
    for (const char* name : {"Seventeen_chars_x", "bad-name", "", "a/../b"}) {
        results.clear();
        const int64_t id = skin_download_start(StringType::FromCStr(name), StringType::FromQString(target));
        EXPECT_TRUE(results.isEmpty()) << "reported during the call for " << name;
        const HttpResult r = Outcome(id);
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.httpStatus, 404) << name;
    }
    EXPECT_EQ(nextId, 5);  // every call took an id
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_EQ(Target(), "old skin");
}

TEST_F(SkinTest, FailuresReportWithoutTouchingTheTarget) {
    struct Case {
        const char* what;
        QByteArray picturePath;
        int pictureStatus;
        QByteArray picture;
        int64_t status, httpStatus;
        const char* warning;
    } const cases[] = {
        {"server error", "/texture/x", 500, Png, -1, 500, "[WARNING] Skin download, picture: "},
        {"no skin", "/texture/x", 204, QByteArray(), 0, 404, nullptr},
        {"not a png", "/texture/x", 200, "<html>", -1, 0, "[WARNING] Skin download, picture: not a PNG picture"},
        {"too large", "/texture/x", 200, Png + QByteArray(SkinPictureLimit, 'x'), -1, 200,
         "[WARNING] Skin download, picture: the reply is larger than"},
    };
    for (const Case& c : cases) {
        capture.Clear();
        Chain(c.picturePath, c.pictureStatus, c.picture);
        const HttpResult r = Outcome(skin_download_start(StringType::FromCStr("Steve_1"), StringType::FromQString(target)));
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.httpStatus, c.httpStatus) << c.what;
        const QStringList warnings = capture.Lines().filter("[WARNING] ");
        if (c.warning) {
            ASSERT_EQ(warnings.size(), 1) << c.what;
            EXPECT_TRUE(warnings[0].startsWith(c.warning)) << warnings[0].toStdString();
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << c.what;
        }
        EXPECT_EQ(Target(), "old skin") << c.what;
    }
    capture.Clear();
    replies["/api/users/profiles/minecraft/Steve_1"] = {500, "down"};
    const HttpResult r = Outcome(skin_download_start(StringType::FromCStr("Steve_1"), StringType::FromQString(target)));
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.httpStatus, 500);
    EXPECT_EQ(capture.Lines().filter("[WARNING] Skin download, profile: ").size(), 1);
}

TEST_F(SkinTest, ParsersAcceptOnlyPlainIdsAndTheTextureHost) {
    EXPECT_EQ(SkinProfileId(QByteArray("{\"id\":\"") + ProfileId + "\"}"), ProfileId);
    EXPECT_EQ(SkinProfileId("{\"id\":\"01234567-89ab-cdef-0123-456789abcdef\"}"), "");
    EXPECT_EQ(SkinProfileId("not json"), "");
    // "$" alone would match before a final line break.
    EXPECT_EQ(SkinProfileId(QByteArray("{\"id\":\"") + ProfileId + "\\n\"}"), "");
    EXPECT_FALSE(SkinUserNameValid(QStringLiteral("Steve\n")));
    EXPECT_TRUE(SkinUserNameValid(QStringLiteral("Steve_1")));
    SkinServiceSettings().textureHttps = true;
    EXPECT_EQ(SkinTextureUrl(TexturesJson("http://127.0.0.1/t/1")), "https://127.0.0.1/t/1");
    EXPECT_EQ(SkinTextureUrl(TexturesJson("http://evil.example/t/1")), "");
    EXPECT_EQ(SkinTextureUrl(TexturesJson("http://127.0.0.1.evil.example/t")), "");
    // Only the first property named "textures" is looked at.
    const QByteArray two = "{\"properties\":[{\"name\":\"textures\",\"value\":\"!!\"},{\"name\":\"textures\",\"value\":\"" +
                           QByteArray("{\"textures\":{\"SKIN\":{\"url\":\"http://127.0.0.1/t\"}}}").toBase64() + "\"}]}";
    EXPECT_EQ(SkinTextureUrl(two), "");
}

}  // namespace
}  // namespace CppProject
