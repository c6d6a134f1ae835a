// MovieWorker: the one thread that runs every video-encoder call of the movie
// writer. Jobs run one at a time; the caller waits for each and gets back
// whatever it threw.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace CppProject {

class MovieWorker {
  public:
    // Runs job on the worker thread and returns when it has finished,
    // rethrowing here what the job threw. The first call starts the thread;
    // it then lives until the process ends.
    static void Run(const std::function<void()>& job);

    // Test hooks: whether the thread exists, and its id.
    static bool Started();
    static std::thread::id ThreadId();

  private:
    MovieWorker() = default;
    void ThreadLoop();

    std::mutex mutex;
    std::condition_variable signal;
    std::thread thread;  // detached once started
    bool started = false;
    std::thread::id threadId;
    std::function<void()> job;
    std::exception_ptr error;
    bool pending = false;
};

}  // namespace CppProject
