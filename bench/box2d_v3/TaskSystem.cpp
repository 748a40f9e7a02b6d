/*
 * Splits a range of items into chunks, runs them on the pool's threads and lets the caller help
 * until a task is done. Enqueue claims a free task slot and pushes its chunks under the mutex.
 * RunOne pops a chunk, runs it outside the lock and lowers the task's pending count. Finish keeps
 * running chunks until that count is zero, then frees the slot, so a non-null handle has to reach
 * Finish or its slot stays taken.
 */
#include "TaskSystem.h"

#include <algorithm>

TaskSystem::TaskSystem(int workers) : _workers(std::max(1, workers)) {
    _queue.reserve(size_t(kMaxTasks) * size_t(_workers));
    for (int w = 1; w < _workers; ++w) _threads.emplace_back([this, w] { WorkerLoop(uint32_t(w)); });
}

TaskSystem::~TaskSystem() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _threads) t.join();
}

void* TaskSystem::Enqueue(Callback* callback, int items, int minRange, void* context) {
    if (items <= 0) return nullptr;
    // Rounding up keeps the number of chunks within the number of workers: 10 items, 4 workers and
    // minRange 1 give chunks of 3, 3, 3 and 1.
    const int chunk = std::max(std::max(1, minRange), (items + _workers - 1) / _workers);
    if (_workers == 1 || items <= chunk) {
        callback(0, items, 0, context);  // done here: nothing to finish
        return nullptr;
    }
    Task* task = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (Task& t : _tasks) {
            if (!t.used) {
                task = &t;
                break;
            }
        }
        if (task) {
            task->used = true;
            task->callback = callback;
            task->context = context;
            int chunks = 0;
            for (int start = 0; start < items; start += chunk, ++chunks)
                _queue.push_back({task, start, std::min(items, start + chunk)});
            // Set while the mutex is still held, so no worker can pop a chunk and count it down
            // before the total is in place.
            task->pending.store(chunks);
            _queued.fetch_add(chunks);
        }
    }
    if (!task) {  // more open tasks than Box2D ever has: run it here
        callback(0, items, 0, context);
        return nullptr;
    }
    _wake.notify_all();
    return task;
}

bool TaskSystem::RunOne(uint32_t worker) {
    if (_queued.load(std::memory_order_relaxed) == 0) return false;
    Chunk c;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_queue.empty()) return false;
        c = _queue.back();
        _queue.pop_back();
        _queued.fetch_sub(1);
    }
    c.task->callback(c.start, c.end, worker, c.task->context);
    // The release half pairs with the acquire load in Finish, so the caller sees everything the
    // chunk wrote.
    c.task->pending.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}

void TaskSystem::Finish(void* handle) {
    if (!handle) return;
    Task* task = static_cast<Task*>(handle);
    while (task->pending.load(std::memory_order_acquire) > 0) {
        if (!RunOne(0)) std::this_thread::yield();
    }
    std::lock_guard<std::mutex> lock(_mutex);
    task->used = false;
}

void TaskSystem::WorkerLoop(uint32_t worker) {
    for (;;) {
        if (RunOne(worker)) continue;
        // Spin a little between the tasks of one step, sleep between steps.
        bool found = false;
        for (int spin = 0; spin < 4000 && !found; ++spin) {
            found = _queued.load(std::memory_order_relaxed) > 0;
            if (!found) std::this_thread::yield();
        }
        if (found) continue;
        std::unique_lock<std::mutex> lock(_mutex);
        _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
        if (_stop) return;
    }
}
