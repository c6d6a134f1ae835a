// HTTP for the scripts: the request built-ins http_get and http_get_file, and
// the hand-over of their progress reports and results to the app object's
// HTTP event through the map http_result_map (queued while a modal dialog
// runs; the frame loop delivers the queue in arrival order).
#pragma once

#include "runtime/app/app_handler.h"
#include "runtime/core/string_type.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace CppProject {

// Starts a GET of the url; the final result carries the body as text. Gives
// the request id (the handler's counter, 1 for the first request of a run).
int64_t http_get(const StringType& url);
// Starts a GET whose body is written beside the file at path as it arrives
// and then replaces it (the folder is not created), with progress reports
// while it downloads; the final result then carries no text. A transfer cut
// short leaves the file as it was.
int64_t http_get_file(const StringType& url, const StringType& path);

namespace Http {

// What the request built-ins need of the application: the network, the id
// counter and where reports and finished replies go. The application
// handler is the host of the program; tests lend their own.
struct Host {
    QNetworkAccessManager* network = nullptr;
    int64_t* nextId = nullptr;
    std::function<void(int64_t id, int64_t received, int64_t total)> progress;
    std::function<void(const HttpRequestRecord& request)> response;
    // Hands a finished result to the scripts (queued while a dialog runs).
    std::function<void(const HttpResult& result)> deliver;
};
// The test's host when one is set, else the handler's; a fatal error naming
// `caller` when there is no network.
Host CurrentHost(const char* caller);
// A host that takes the place of the handler's (null: the handler's again).
void SetHostForTest(const Host* host);

// A request that brings no byte for this long ends with its failure result
// (tests shorten it).
inline int StallTimeoutMs = 30000;
// The largest body kept as text (http_get) and written to a file
// (http_get_file); a larger reply ends with its failure result.
inline constexpr qint64 MaxTextBodyBytes = qint64(16) << 20;
inline constexpr qint64 MaxFileBodyBytes = qint64(1) << 30;

// A GET of the url read leniently, redirects followed unless they lead from
// https to http, ended once StallTimeoutMs pass without a byte.
QNetworkReply* Get(QNetworkAccessManager& network, const QString& url);
// The final result of a finished reply: status -1 with one warning naming
// the address on an error (the body is not passed on), else status 0 with
// the body as UTF-8 text cut at its first zero byte.
HttpResult FinalResult(const HttpRequestRecord& request);
// Runs the result now, or queues it while a dialog runs.
void Deliver(bool inDialog, QVector<HttpResult>& queue, const HttpResult& result,
             const std::function<void(const HttpResult&)>& run);
// Writes the result's keys into the map (a strict lookup: a missing map is a
// fatal error); keys a result does not write keep their earlier values.
void WriteResultMap(int64_t map, const HttpResult& result);

}  // namespace Http

}  // namespace CppProject
