#pragma once
// The HTTP server's threads: one per open connection (the server library serves a connection
// on one thread for its whole life), started on demand up to a fixed maximum. When all are
// busy a new connection is not queued behind slow ones: it is handed back at once with
// Refusing() true, so the server answers 503 and closes it.
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace backend {

class WorkerPool : public httplib::TaskQueue {
  public:
    explicit WorkerPool(size_t maxWorkers);
    ~WorkerPool() override;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;

    // True on the thread that runs a job refused for want of a free worker.
    static bool Refusing();

  private:
    void Work();

    const size_t _maxWorkers;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    size_t _idle = 0;
    bool _shutdown = false;
};

}  // namespace backend
