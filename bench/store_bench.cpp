// Cost of one committed save-store write (WAL, synchronous=NORMAL): median and 99th percentile
// of individually timed calls, reported as counters (microseconds). A load is timed for scale.
//
//   ./build/bench/store_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/SaveStore.h"

namespace {

std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / fmt::format("globbit-store-bench-{}", ::getpid());
    std::filesystem::create_directories(dir);
    return dir;
}

// Times each call of `op` on its own and reports the median and 99th percentile.
template <typename Op>
void TimeEach(benchmark::State& state, Op op) {
    std::vector<double> samples;
    samples.reserve(1 << 16);
    std::int32_t i = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool ok = op(i++);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

// Keys cycle over a small set, as the game's progress keys do.
const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int n = 0; n < 16; ++n) k.push_back(fmt::format("key{}", n));
        return k;
    }();
    return keys;
}

void BM_SaveInt(benchmark::State& state) {
    auto dir = BenchFolder();
    {
        engine::SaveStore store(dir / "int.db");
        TimeEach(state, [&](std::int32_t i) { return store.SaveInt(Keys()[i % 16], i); });
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveInt);

void BM_SaveString(benchmark::State& state) {
    auto dir = BenchFolder();
    std::string value(static_cast<size_t>(state.range(0)), 'm');
    {
        engine::SaveStore store(dir / "string.db");
        // Each write changes the text: SQLite skips the disk entirely for an unchanged cell.
        TimeEach(state, [&](std::int32_t i) {
            value[static_cast<size_t>(i) % value.size()] = static_cast<char>('a' + i % 26);
            return store.SaveString(Keys()[i % 16], value);
        });
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveString)->Arg(16)->Arg(4096);

// The undelivered reports as whole lists, as the web manager wrote them before the rows below:
// both lists in one transaction, with `range(0)` stored reports of about 600 bytes each (1,000
// is the cap, reached only after long offline play).
void BM_SaveReportLists(benchmark::State& state) {
    auto dir = BenchFolder();
    const std::string entry =
        "{\"url\":\"http://127.0.0.1:8787/Globbit/\",\"api\":\"index/reportEvent\",\"data\":{"
        "\"event\":\"Play_Time\",\"params\":\"" +
        std::string(240, 'p') + "\",\"ext\":\"" + std::string(240, 'e') +
        "\"},\"hType\":0,\"unbase64\":true,\"isByte\":true,"
        "\"idempotencyKey\":\"0123456789abcdef0123456789abcdef\"}";
    std::string messages = "[", names = "[";
    for (std::int64_t n = 0; n < state.range(0); ++n) {
        messages += (n ? "," : "") + entry;
        names += std::string(n ? "," : "") + "\"Quorva.PlatformManager+MyReportEvent\"";
    }
    messages += "]";
    names += "]";
    {
        engine::SaveStore store(dir / "lists.db");
        TimeEach(state, [&](std::int32_t i) {
            messages[1 + static_cast<size_t>(i) % (messages.size() - 2)] ^= 1;  // a changed text
            engine::SaveStore::Transaction transaction(store);
            return store.SaveString("MSGLIST", messages) && store.SaveString("MSGDATACLASSLIST", names) &&
                   transaction.Commit();
        });
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveReportLists)->Arg(5)->Arg(100)->Arg(1000);

// The same reports one row each, as the web manager keeps them now: at the cap one new report
// is one transaction of an insert and a delete of the oldest row, with `range(0)` rows stored.
void BM_SaveReportRows(benchmark::State& state) {
    auto dir = BenchFolder();
    const std::string row =
        "{\"type\":\"Quorva.PlatformManager+MyReportEvent\",\"entry\":{\"url\":\"http://127.0.0.1:8787/"
        "Globbit/\","
        "\"api\":\"index/reportEvent\",\"data\":{\"event\":\"Play_Time\",\"params\":\"" +
        std::string(240, 'p') + "\",\"ext\":\"" + std::string(240, 'e') +
        "\"},\"hType\":0,\"unbase64\":true,\"isByte\":true,"
        "\"idempotencyKey\":\"0123456789abcdef0123456789abcdef\"}}";
    const auto key = [](std::int64_t n) { return fmt::format("MSGROW:{0:020}", n); };
    {
        engine::SaveStore store(dir / "rows.db");
        {
            engine::SaveStore::Transaction transaction(store);
            for (std::int64_t n = 0; n < state.range(0); ++n) store.SaveString(key(n), row);
            transaction.Commit();
        }
        std::int64_t oldest = 0;
        TimeEach(state, [&](std::int32_t) {
            engine::SaveStore::Transaction transaction(store);
            const bool saved =
                store.SaveString(key(oldest + state.range(0)), row) && store.DeleteKey(key(oldest));
            ++oldest;
            return saved && transaction.Commit();
        });
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveReportRows)->Arg(5)->Arg(100)->Arg(1000);

void BM_LoadInt(benchmark::State& state) {
    auto dir = BenchFolder();
    {
        engine::SaveStore store(dir / "load.db");
        for (std::int32_t n = 0; n < 16; ++n) store.SaveInt(Keys()[n], n);
        TimeEach(state, [&](std::int32_t i) { return store.LoadInt(Keys()[i % 16]) >= 0; });
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadInt);

}  // namespace

BENCHMARK_MAIN();
