// The region loader: one object on a thread of its own that, every 50 ms,
// loads the regions the preview asks for, unloads those it no longer wants
// and merges the built chunk meshes, then says a cycle is over.
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class QThread;

namespace CppProject {

class RegionLoader : public QObject {
  public:
    RegionLoader();
    ~RegionLoader() override;

    // Cleared by the main thread to pause the loader (after the region it is
    // working on), set again when the region list may be walked.
    std::atomic<bool> running{true};

    // One cycle of work, on the loader's thread.
    void UpdateLoadRegions();
    // The end of a cycle reaches each connected receiver as a queued call on
    // the receiver's thread, at the end of every cycle until disconnected.
    void ConnectUpdateDone(QObject* receiver, std::function<void()> call);
    void DisconnectUpdateDone();
    QThread* Thread() const { return thread_; }

  private:
    void UpdateDone();

    struct Connection {
        QPointer<QObject> receiver;
        std::function<void()> call;
    };
    std::mutex mutex_;
    std::vector<Connection> connections_;
    QThread* thread_ = nullptr;
};

}  // namespace CppProject
