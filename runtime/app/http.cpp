// HTTP requests and the hand-over of their results to the app object.
#include "runtime/app/http.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/app_scripts.h"
#include "runtime/natives/files/file_ops.h"
#include "runtime/log/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/map.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <exception>
#include <memory>

namespace CppProject {

namespace Http {

namespace {

const Host* testHost = nullptr;

// The handler's own host, rebuilt on each use (it only points at the
// handler's members).
Host HandlerHost() {
    Host host;
    if (!appHandler) return host;
    host.network = appHandler->network;
    host.nextId = &appHandler->nextHttpId;
    host.progress = [](int64_t id, int64_t received, int64_t total) {
        if (appHandler) appHandler->HttpProgress(id, received, total);
    };
    host.response = [](const HttpRequestRecord& request) {
        if (appHandler) appHandler->HttpResponse(request);
    };
    host.deliver = [](const HttpResult& result) {
        if (appHandler)
            Deliver(appHandler->inDialog, appHandler->httpQueue, result,
                    [](const HttpResult& r) { appHandler->HttpEvent(r); });
    };
    return host;
}

}  // namespace

Host CurrentHost(const char* caller) {
    Host host = testHost ? *testHost : HandlerHost();
    if (!host.network || !host.nextId)
        FatalErrorAt(QStringLiteral("HTTP requests need the application's network"), caller, __LINE__);
    return host;
}

void SetHostForTest(const Host* host) { testHost = host; }

QNetworkReply* Get(QNetworkAccessManager& network, const QString& url) {
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(StallTimeoutMs);
    return network.get(request);
}

namespace {

// Why the program ended a reply itself; FinalResult names it in the warning.
const char* const RefusalProperty = "zb_refusal";

void Refuse(QNetworkReply* reply, const QString& reason) {
    if (reply->property(RefusalProperty).toString().isEmpty()) reply->setProperty(RefusalProperty, reason);
    reply->abort();
}

// Ends the reply once it announces or brings more than `limit` bytes.
void LimitBody(QNetworkReply* reply, qint64 limit) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit)
            Refuse(reply, QStringLiteral("The reply is larger than %1 bytes.").arg(limit));
    });
}

// Runs a handler of a network signal: nothing it throws may reach Qt's event
// loop, so a failure becomes a warning naming the address.
template <class F>
void Guarded(const QString& url, const char* caller, F&& run) {
    try {
        run();
    } catch (const std::bad_alloc&) {
        LogWarningAt(QStringLiteral("Error fetching ") + url + QStringLiteral(":\nOut of memory"), caller, __LINE__);
    } catch (const std::exception& e) {
        LogWarningAt(QStringLiteral("Error fetching ") + url + QStringLiteral(":\n") + QString::fromUtf8(e.what()),
                     caller, __LINE__);
    }
}

}  // namespace

HttpResult FinalResult(const HttpRequestRecord& request) {
    HttpResult result;
    result.id = request.id;
    QNetworkReply* reply = request.reply;
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.httpStatus = code.isValid() ? code.toInt() : 0;
    const QString refusal = reply->property(RefusalProperty).toString();
    if (reply->error() != QNetworkReply::NoError || !refusal.isEmpty()) {
        result.status = -1;
        LogWarningAt(QStringLiteral("Error fetching ") + request.url + QStringLiteral(":\n") +
                         (refusal.isEmpty() ? reply->errorString() : refusal),
                     "CppProject::AppHandler::HttpResponse", __LINE__);
        return result;
    }
    result.status = 0;
    QByteArray body = reply->read(MaxTextBodyBytes);
    const int zero = body.indexOf('\0');
    if (zero >= 0) body.truncate(zero);
    result.result = QString::fromUtf8(body);
    return result;
}

void Deliver(bool inDialog, QVector<HttpResult>& queue, const HttpResult& result,
             const std::function<void(const HttpResult&)>& run) {
    if (inDialog)
        queue.append(result);
    else
        run(result);
}

void WriteResultMap(int64_t mapId, const HttpResult& result) {
    auto* map = static_cast<Map*>(Asset::FindOfKind(mapId, AssetKind::Map, 0, true));
    auto set = [map](const char* key, const VarType& value) { map->Set(VarType(key), DsEntry(value)); };
    set("id", VarType(result.id));
    set("status", VarType(result.status));
    if (result.status == 1) {
        set("sizeDownloaded", VarType(result.sizeDownloaded));
        set("contentLength", VarType(result.contentLength));
    } else {
        set("http_status", VarType(result.httpStatus));
        if (result.status == 0) set("result", VarType(StringType::FromQString(result.result)));
    }
}

}  // namespace Http

int64_t http_get(const StringType& url) {
    const Http::Host host = Http::CurrentHost("CppProject::http_get");
    const int64_t id = (*host.nextId)++;
    HttpRequestRecord request{id, Http::Get(*host.network, url.ToQString()), url.ToQString()};
    Http::LimitBody(request.reply, Http::MaxTextBodyBytes);
    auto response = host.response;
    QObject::connect(request.reply, &QNetworkReply::finished, request.reply, [request, response] {
        Http::Guarded(request.url, "CppProject::http_get", [&] { response(request); });
        request.reply->deleteLater();
    });
    return id;
}

int64_t http_get_file(const StringType& url, const StringType& pathText) {
    const Http::Host host = Http::CurrentHost("CppProject::http_get_file");
    const int64_t id = (*host.nextId)++;
    const QString path = FileOps::ScriptPath(pathText);
    HttpRequestRecord request{id, Http::Get(*host.network, url.ToQString()), url.ToQString()};
    Http::LimitBody(request.reply, Http::MaxFileBodyBytes);
    auto progress = host.progress;
    auto response = host.response;
    // The body goes to a file beside the target as it arrives and replaces
    // the target only once the reply has ended; a refused or failed transfer
    // leaves the target as it was.
    struct Download {
        QFile file;
        bool openFailed = false;
    };
    auto download = std::make_shared<Download>();
    auto write = [request, download, path]() {
        if (download->openFailed) return;
        if (!download->file.isOpen()) {
            download->file.setFileName(FileOps::SideName(path, "download"));
            if (!download->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                download->openFailed = true;
                // No final result follows: the scripts learn of it from the log.
                LogWarningAt(QStringLiteral("Could not open targe file ") + path + QStringLiteral(" for writing."),
                             "CppProject::http_get_file", __LINE__);
                request.reply->abort();
                return;
            }
        }
        const QByteArray chunk = request.reply->readAll();
        if (download->file.write(chunk) != chunk.size())
            Http::Refuse(request.reply, QStringLiteral("The file ") + path + QStringLiteral(" could not be written."));
    };
    QObject::connect(request.reply, &QNetworkReply::downloadProgress, request.reply,
                     [id, progress](qint64 received, qint64 total) { progress(id, received, total); });
    QObject::connect(request.reply, &QNetworkReply::readyRead, request.reply,
                     [request, write] { Http::Guarded(request.url, "CppProject::http_get_file", write); });
    QObject::connect(request.reply, &QNetworkReply::finished, request.reply, [request, response, path, download,
                                                                              write] {
        Http::Guarded(request.url, "CppProject::http_get_file", [&] {
            const bool refused = !request.reply->property(Http::RefusalProperty).toString().isEmpty();
            if (!refused) write();
            if (download->openFailed) return;
            if (download->file.isOpen()) download->file.close();
            const bool ended = request.reply->error() == QNetworkReply::NoError ||
                               request.reply->error() >= QNetworkReply::ContentAccessDenied;
            // A reply the server ended with an error status keeps its body in
            // the file; a transfer cut short (refused, stalled, dropped) does not.
            if (!refused && ended && !FileOps::Move(download->file.fileName(), path))
                Http::Refuse(request.reply, QStringLiteral("The file ") + path + QStringLiteral(" could not be written."));
            QFile::remove(download->file.fileName());
            response(request);
        });
        request.reply->deleteLater();
    });
    return id;
}

void AppHandler::HttpProgress(int64_t id, int64_t received, int64_t total) {
    HttpResult result;
    result.id = id;
    result.status = 1;
    result.sizeDownloaded = received;
    result.contentLength = total;
    Http::Deliver(inDialog, httpQueue, result, [this](const HttpResult& r) { HttpEvent(r); });
}

void AppHandler::HttpResponse(const HttpRequestRecord& request) {
    Http::Deliver(inDialog, httpQueue, Http::FinalResult(request), [this](const HttpResult& r) { HttpEvent(r); });
}

void AppHandler::HttpEvent(const HttpResult& result) {
    if (fatalErrorShown || !AppInstance) return;
    // Inside a tick (the queue delivered by the frame loop) the tick's own
    // handling sees every exception; from a network signal nothing may
    // escape into Qt's event loop.
    try {
        Http::WriteResultMap(http_result_map, result);
        CallAppScript("app_event_http");
    } catch (const AppEndRequest&) {
        if (inTick) throw;
        EndRequested();
    } catch (const QString& error) {
        if (inTick) throw;
        OnFatalError(error);
    } catch (const std::exception& e) {
        if (inTick) throw;
        OnFatalError(QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        if (inTick) throw;
        OnFatalError(QStringLiteral("Unexpected error"));
    }
}

}  // namespace CppProject
