#pragma once
// A small parallel-for pool for Box2D v3's enqueueTask / finishTask hooks, used only by the
// side-by-side benchmark. Worker 0 is the calling thread, which runs any queued chunk while it
// waits for a task to finish: Box2D's solver enqueues one task per worker and expects all of
// them to run at once, so the caller must never wait idle while a chunk is queued. One mutex
// guards the queue; Box2D queues a few dozen chunks per step, so it is not contended.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class TaskSystem {
  public:
    using Callback = void(int start, int end, uint32_t worker, void* context);

    explicit TaskSystem(int workers);
    ~TaskSystem();
    TaskSystem(const TaskSystem&) = delete;
    TaskSystem& operator=(const TaskSystem&) = delete;

    int Workers() const { return _workers; }
    // Splits [0, items) into at most one chunk per worker (none smaller than minRange) and
    // queues them; returns the task to pass to Finish, or null when it ran here at once.
    void* Enqueue(Callback* callback, int items, int minRange, void* context);
    void Finish(void* task);

  private:
    struct Task {
        Callback* callback = nullptr;
        void* context = nullptr;
        std::atomic<int> pending{0};  // chunks not yet done
        bool used = false;
    };
    struct Chunk {
        Task* task;
        int start, end;
    };
    // Runs one queued chunk as `worker`; false when there was none.
    bool RunOne(uint32_t worker);
    void WorkerLoop(uint32_t worker);

    static constexpr int kMaxTasks = 128;
    int _workers;
    Task _tasks[kMaxTasks];
    std::vector<Chunk> _queue;  // a stack: the order of chunks does not matter
    std::atomic<int> _queued{0};
    bool _stop = false;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<std::thread> _threads;
};
