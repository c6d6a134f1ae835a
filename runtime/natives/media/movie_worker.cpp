// The movie worker thread: created on the first job, never stopped.
#include "runtime/natives/media/movie_worker.h"

namespace CppProject {

namespace {
MovieWorker* worker = nullptr;
std::mutex createMutex;
}  // namespace

void MovieWorker::Run(const std::function<void()>& newJob) {
    {
        std::lock_guard<std::mutex> create(createMutex);
        if (!worker) worker = new MovieWorker();
    }
    std::unique_lock<std::mutex> lock(worker->mutex);
    // A failure to start the thread is a system error thrown to the caller.
    if (!worker->started) {
        worker->thread = std::thread([] { worker->ThreadLoop(); });
        worker->thread.detach();
        worker->started = true;
    }
    worker->job = newJob;
    worker->error = nullptr;
    worker->pending = true;
    worker->signal.notify_all();
    worker->signal.wait(lock, [] { return !worker->pending; });
    if (worker->error) {
        std::exception_ptr thrown = worker->error;
        worker->error = nullptr;
        lock.unlock();
        std::rethrow_exception(thrown);
    }
}

bool MovieWorker::Started() {
    std::lock_guard<std::mutex> create(createMutex);
    return worker && worker->started;
}

std::thread::id MovieWorker::ThreadId() {
    std::lock_guard<std::mutex> create(createMutex);
    return worker ? worker->threadId : std::thread::id();
}

void MovieWorker::ThreadLoop() {
    std::unique_lock<std::mutex> lock(mutex);
    threadId = std::this_thread::get_id();
    for (;;) {
        signal.wait(lock, [this] { return pending; });
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        job = nullptr;
        pending = false;
        signal.notify_all();
    }
}

}  // namespace CppProject
