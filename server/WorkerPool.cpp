#include "server/WorkerPool.h"

namespace backend {

namespace {
thread_local bool tRefusing = false;
}

WorkerPool::WorkerPool(size_t maxWorkers) : _maxWorkers(maxWorkers > 0 ? maxWorkers : 1) {}

WorkerPool::~WorkerPool() {
    shutdown();
}

bool WorkerPool::Refusing() {
    return tRefusing;
}

void WorkerPool::enqueue(std::function<void()> job) {
    {
        std::unique_lock lock(_mutex);
        if (!_shutdown && _jobs.size() < _idle) {
            _jobs.push_back(std::move(job));
            lock.unlock();
            _wake.notify_one();
            return;
        }
        if (!_shutdown && _threads.size() < _maxWorkers) {
            _jobs.push_back(std::move(job));
            _threads.emplace_back([this] { Work(); });
            return;
        }
    }
    // Every worker holds a connection: run the job here, on the accepting thread, in
    // refusing mode (a short non-blocking answer and close), so the socket is never leaked.
    tRefusing = true;
    job();
    tRefusing = false;
}

void WorkerPool::Work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        ++_idle;
        _wake.wait(lock, [this] { return !_jobs.empty() || _shutdown; });
        --_idle;
        if (_jobs.empty()) return;  // shut down and nothing left to serve
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

void WorkerPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_mutex);
        _shutdown = true;
        threads.swap(_threads);
    }
    _wake.notify_all();
    for (auto& thread : threads) {
        if (thread.joinable()) thread.join();
    }
}

}  // namespace backend
