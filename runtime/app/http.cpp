// HTTP requests and the hand-over of their results to the app object.
#include "runtime/app/http.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/file_ops.h"
#include "runtime/app/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/core/builtins/system_builtins.h"
#include "runtime/core/map.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <exception>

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
    return network.get(request);
}

HttpResult FinalResult(const HttpRequestRecord& request) {
    HttpResult result;
    result.id = request.id;
    QNetworkReply* reply = request.reply;
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.httpStatus = code.isValid() ? code.toInt() : 0;
    if (reply->error() != QNetworkReply::NoError) {
        result.status = -1;
        LogWarningAt(QStringLiteral("Error fetching ") + request.url + QStringLiteral(":\n") + reply->errorString(),
                     "CppProject::AppHandler::HttpResponse", __LINE__);
        return result;
    }
    result.status = 0;
    QByteArray body = reply->readAll();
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
    auto response = host.response;
    QObject::connect(request.reply, &QNetworkReply::finished, request.reply,
                     [request, response] {
                         response(request);
                         request.reply->deleteLater();
                     });
    return id;
}

int64_t http_get_file(const StringType& url, const StringType& pathText) {
    const Http::Host host = Http::CurrentHost("CppProject::http_get_file");
    const int64_t id = (*host.nextId)++;
    const QString path = FileOps::ScriptPath(pathText);
    HttpRequestRecord request{id, Http::Get(*host.network, url.ToQString()), url.ToQString()};
    auto progress = host.progress;
    auto response = host.response;
    QObject::connect(request.reply, &QNetworkReply::downloadProgress, request.reply,
                     [id, progress](qint64 received, qint64 total) { progress(id, received, total); });
    QObject::connect(request.reply, &QNetworkReply::finished, request.reply, [request, response, path] {
        FileOps::MakeWritable(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // No final result follows: the scripts learn of it from the log.
            LogWarningAt(QStringLiteral("Could not open targe file ") + path + QStringLiteral(" for writing."),
                         "CppProject::http_get_file", __LINE__);
            request.reply->deleteLater();
            return;
        }
        file.write(request.reply->readAll());
        file.close();
        response(request);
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
