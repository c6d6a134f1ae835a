// The region loader's thread and its cycle over the open folder's regions.
#include "runtime/natives/world/region_loader.h"

#include "runtime/core/string_table.h"
#include "runtime/natives/world/region.h"
#include "runtime/natives/world/world_folder.h"

#include <QThread>
#include <QTimer>

namespace CppProject {

RegionLoader::RegionLoader() {
    auto* timer = new QTimer(this);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, this, [this] { UpdateLoadRegions(); });
    thread_ = new QThread();
    StringType::Table::AddThread(thread_);
    moveToThread(thread_);
    // The timer moved with its parent: start it on the loader's thread.
    QMetaObject::invokeMethod(timer, [timer] { timer->start(); }, Qt::QueuedConnection);
    thread_->start();
}

RegionLoader::~RegionLoader() = default;

void RegionLoader::UpdateLoadRegions() {
    const auto& regions = World::Regions();
    for (size_t i = 0; i < regions.size() && running; ++i) {
        Region& r = *regions[i];
        if (r.loadState.load() == 1) r.Load(BlockBox());
        if (r.unloadRequested) r.Unload();
    }
    for (size_t i = 0; i < regions.size() && running; ++i) {
        Region& r = *regions[i];
        if (r.meshState.load() == 1) r.MergeMeshes();
    }
    UpdateDone();
}

void RegionLoader::ConnectUpdateDone(QObject* receiver, std::function<void()> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.push_back({receiver, std::move(call)});
}

void RegionLoader::DisconnectUpdateDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.clear();
}

void RegionLoader::UpdateDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Connection& c : connections_)
        if (c.receiver) QMetaObject::invokeMethod(c.receiver, c.call, Qt::QueuedConnection);
}

}  // namespace CppProject
