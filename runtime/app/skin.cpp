// The three steps of a skin download, each started from the reply handler of
// the one before; every outcome is reported once through the HTTP hand-over.
#include "runtime/app/skin.h"

#include "runtime/natives/files/file_ops.h"
#include "runtime/app/http.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace CppProject {

namespace {

using StepHandler = std::function<void(QNetworkReply* reply, int64_t status)>;

void SkinReportResult(const Http::Host& host, int64_t id, int64_t status, int64_t httpStatus) {
    HttpResult result;
    result.id = id;
    result.status = status;
    result.httpStatus = httpStatus;
    if (host.deliver) host.deliver(result);
}

// One GET whose body may not pass `limit` bytes; the handler gets the reply
// and its HTTP status, and the reply is released afterwards.
void SkinRequestGet(const Http::Host& host, const QString& address, int64_t limit, StepHandler handler) {
    QNetworkReply* reply = Http::Get(*host.network, address);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit) {
            reply->setProperty("zbTooLarge", true);
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, handler] {
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        handler(reply, code.isValid() ? code.toInt() : 0);
        reply->deleteLater();
    });
}

// True when the step failed and its result has been reported. On success
// the body is read into `body` (at most `limit` bytes).
bool SkinStepFailed(const Http::Host& host, int64_t id, QNetworkReply* reply, int64_t status, const char* step,
                    int64_t limit, QByteArray& body) {
    if (status == 204 || status == 400 || status == 404) {
        SkinReportResult(host, id, 0, 404);
        return true;
    }
    if (!reply->property("zbTooLarge").toBool() && reply->error() == QNetworkReply::NoError && status == 200) {
        body = reply->read(limit + 1);
        if (body.size() <= limit) return false;
    }
    const QString reason = reply->property("zbTooLarge").toBool() || body.size() > limit
                               ? QStringLiteral("the reply is larger than %1 bytes").arg(limit)
                               : reply->errorString();
    LogWarningAt(QStringLiteral("Skin download, ") + QLatin1String(step) + QStringLiteral(": ") + reason,
                 "CppProject::SkinStepFailed", __LINE__);
    SkinReportResult(host, id, -1, status);
    return true;
}

void PictureStep(const Http::Host& host, int64_t id, const QString& target, QNetworkReply* reply, int64_t status) {
    QByteArray body;
    if (SkinStepFailed(host, id, reply, status, "picture", SkinPictureLimit, body)) return;
    if (!body.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8))) {
        LogWarningAt(QStringLiteral("Skin download, picture: not a PNG picture"), "CppProject::SkinStepFailed",
                     __LINE__);
        SkinReportResult(host, id, -1, 0);
        return;
    }
    // Written beside the target and renamed over it: the target is replaced
    // whole or not at all.
    const QString temp = FileOps::SideName(target, "download");
    QFile file(temp);
    bool ok = file.open(QIODevice::WriteOnly) && file.write(body) == body.size();
    file.close();
    ok = ok && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        QFile::remove(temp);
        LogWrite(QStringLiteral("Skin download: could not write ") + target);
        SkinReportResult(host, id, -1, 0);
        return;
    }
    SkinReportResult(host, id, 0, 200);
}

}  // namespace

SkinServices& SkinServiceSettings() {
    static SkinServices services;
    return services;
}

bool SkinUserNameValid(const QString& name) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]{1,16}")));
    return pattern.match(name).hasMatch();
}

QString SkinProfileId(const QByteArray& body) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{32}")));
    const QString id = QJsonDocument::fromJson(body).object().value(QStringLiteral("id")).toString();
    return pattern.match(id).hasMatch() ? id : QString();
}

QString SkinTextureUrl(const QByteArray& body) {
    const QJsonArray properties = QJsonDocument::fromJson(body).object().value(QStringLiteral("properties")).toArray();
    for (const QJsonValue& property : properties) {
        const QJsonObject object = property.toObject();
        if (object.value(QStringLiteral("name")).toString() != QLatin1String("textures")) continue;
        const QByteArray decoded = QByteArray::fromBase64(object.value(QStringLiteral("value")).toString().toLatin1());
        const QString address = QJsonDocument::fromJson(decoded)
                                    .object()
                                    .value(QStringLiteral("textures"))
                                    .toObject()
                                    .value(QStringLiteral("SKIN"))
                                    .toObject()
                                    .value(QStringLiteral("url"))
                                    .toString();
        QUrl url(address, QUrl::TolerantMode);
        if (!url.isValid() || url.host(QUrl::FullyDecoded) != SkinServiceSettings().textureHost) return QString();
        if (SkinServiceSettings().textureHttps) url.setScheme(QStringLiteral("https"));
        return url.toString();
    }
    return QString();
}

int64_t skin_download_start(const StringType& userName, const StringType& targetFile) {
    const Http::Host host = Http::CurrentHost("CppProject::skin_download_start");
    const int64_t id = (*host.nextId)++;
    const QString name = userName.ToQString().trimmed();
    const QString target = FileOps::ScriptPath(targetFile);
    if (!SkinUserNameValid(name)) {
        // Reported from the event loop, after the script has returned.
        QTimer::singleShot(0, host.network, [host, id] { SkinReportResult(host, id, 0, 404); });
        return id;
    }
    const SkinServices services = SkinServiceSettings();
    const QString profile = services.profileBase + QStringLiteral("/users/profiles/minecraft/") +
                            QString::fromLatin1(QUrl::toPercentEncoding(name));
    SkinRequestGet(host, profile, SkinJsonLimit, [host, id, target, services](QNetworkReply* reply, int64_t status) {
        QByteArray body;
        if (SkinStepFailed(host, id, reply, status, "profile", SkinJsonLimit, body)) return;
        const QString profileId = SkinProfileId(body);
        if (profileId.isEmpty()) return SkinReportResult(host, id, 0, 404);
        const QString session = services.sessionBase + QStringLiteral("/session/minecraft/profile/") + profileId;
        SkinRequestGet(host, session, SkinJsonLimit, [host, id, target](QNetworkReply* reply, int64_t status) {
            QByteArray body;
            if (SkinStepFailed(host, id, reply, status, "textures", SkinJsonLimit, body)) return;
            const QString picture = SkinTextureUrl(body);
            if (picture.isEmpty()) return SkinReportResult(host, id, 0, 404);
            SkinRequestGet(host, picture, SkinPictureLimit, [host, id, target](QNetworkReply* reply, int64_t status) {
                PictureStep(host, id, target, reply, status);
            });
        });
    });
    return id;
}

ZB_SCRIPT(skin_download_start);

}  // namespace CppProject
