/*
 * Spreads seeded runs over worker processes and gathers them back as lines of text. Each thread
 * takes a job, waits for its worker, parses the output and fills that job's own slot; after the
 * join the slots are read in job order, so the files do not depend on which worker ended first.
 * The damage columns follow one source index throughout, so the line format, its parser and the
 * headings have to change together.
 */
#include "app/BalanceRunner.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "app/BalanceBot.h"
#include "app/WinRateChart.h"
#include "app/WorkerProcess.h"
#include "game/enemies/BossTally.h"
#include "game/enemies/EnemyType.h"
#include "game/scene/RunScenario.h"

namespace {

// Marks a result among whatever else a worker prints. The parser reads it as one word, so it must
// not contain a space.
constexpr std::string_view kLineTag = "balance-run";

// Takes a copy, since it sorts. An even count gives the mean of the middle two: 10, 20, 40, 50
// gives 30. Empty input gives -1.
float Median(std::vector<float> values) {
    if (values.empty()) return -1.0f;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : 0.5f * (values[mid - 1] + values[mid]);
}

// Draws the bar in place: "[#####-----] done/total".
void ShowProgress(int done, int total, double seconds) {
    constexpr int kWidth = 40;
    // 3 of 8 fills 3 * 40 / 8 = 15 marks; with no jobs the bar is full instead of dividing by
    // zero.
    const int filled = total > 0 ? done * kWidth / total : kWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '-');
    // The carriage return redraws the same line, and stderr keeps the bar out of the table on
    // stdout.
    std::fprintf(stderr, "\r[%s] %d/%d runs, %.0f s", bar.c_str(), done, total, seconds);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

// Indices 0 to 5 are enemy kinds, then come the boss's harms counted from 0 again (7 is harm 1),
// and whatever lies beyond is "other". PlayOne also uses these names as lookup keys, so rewording
// one changes what is counted.
std::string_view BalanceRunner::SourceName(std::size_t source) {
    if (source < kEnemySources) return EnemyTypeName(static_cast<EnemyType>(source));
    if (source - kEnemySources < BossTally::kHarms)
        return BossTally::HurtSource(static_cast<BossHarm>(source - kEnemySources));
    return "other";
}

BalanceRunner::Run BalanceRunner::PlayOne(std::int32_t chapter, std::uint64_t seed, float seconds,
                                          bool videos) {
    BalanceBot bot;
    RunScenarioOptions options;
    options.chapter = chapter;
    options.seed = seed;
    options.maxSeconds = seconds;
    // The callbacks hold the bot by reference, so it has to live until RunScenario returns.
    options.steer = [&bot](float t) { return bot.Steer(t); };
    options.answerChoices = [&bot] { bot.AnswerChoices(); };
    options.acceptRevive = videos;
    const RunScenarioReport report = RunScenario(options);
    Run run;
    run.chapter = report.chapter;
    run.seed = seed;
    run.won = report.ending == "victory";
    run.seconds = report.seconds;
    run.diedAt = report.diedAt;
    run.level = report.level;
    run.kills = report.kills;
    // Hit points lost by source, from the run's statistics; whatever they name beyond the
    // enemy kinds and the boss's harms goes into the last column.
    double known = 0.0;
    for (std::size_t i = 0; i + 1 < kSources; ++i) {
        run.damage[i] = static_cast<float>(report.statistics.DamageTakenFrom(SourceName(i)));
        known += run.damage[i];
    }
    // With 120 lost in all and 100 matched by name, 20 go here. The floor at 0 absorbs rounding,
    // as the known part is summed from floats.
    run.damage[kSources - 1] = static_cast<float>(std::max(0.0, report.statistics.DamageTaken() - known));
    return run;
}

// ParseLine reads the fields in exactly this order. Times keep two decimals and damage one, so a
// run that went through a worker comes back rounded.
std::string BalanceRunner::Line(const Run& run) {
    std::string line = fmt::format("{0} {1} {2} {3} {4:.2f} {5:.2f} {6} {7}", kLineTag, run.chapter, run.seed,
                                   run.won ? 1 : 0, run.seconds, run.diedAt, run.level, run.kills);
    for (const float d : run.damage) line += fmt::format(" {0:.1f}", d);
    return line;
}

std::optional<BalanceRunner::Run> BalanceRunner::ParseLine(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string tag;
    Run run;
    int won = 0;
    if (!(in >> tag) || tag != kLineTag) return std::nullopt;
    if (!(in >> run.chapter >> run.seed >> won >> run.seconds >> run.diedAt >> run.level >> run.kills))
        return std::nullopt;
    // A line cut short is rejected whole, so no run enters the table with part of its damage; text
    // after the last column is ignored.
    for (float& d : run.damage)
        if (!(in >> d)) return std::nullopt;
    run.won = won != 0;
    return run;
}

// A number must fill its whole part and lie in 1 to 1000, so "4x", "3-" and "0" give nothing, and
// so does a falling range such as "5-3".
std::optional<std::pair<std::int32_t, std::int32_t>> BalanceRunner::ParseChapters(std::string_view text) {
    auto number = [](std::string_view s) -> std::optional<std::int32_t> {
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (error != std::errc() || end != s.data() + s.size() || value < 1 || value > 1000)
            return std::nullopt;
        return value;
    };
    const std::size_t dash = text.find('-');
    // Without a dash the position is npos and substr takes the whole text, so "4" becomes the
    // range 4 to 4.
    const auto first = number(text.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : number(text.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    return std::make_pair(*first, *last);
}

std::string BalanceRunner::Table(const std::vector<Run>& runs) {
    // The map puts chapters in rising order. It points into the caller's runs, and a chapter
    // without a run gets no row.
    std::map<std::int32_t, std::vector<const Run*>> byChapter;
    for (const Run& r : runs) byChapter[r.chapter].push_back(&r);
    std::string out =
        "| chapter | runs | win rate | median death (s) | deaths | median level | median kills |";
    std::string rule = "|---|---|---|---|---|---|---|";
    for (std::size_t s = 0; s < kSources; ++s) {
        out += fmt::format(" {0} |", SourceName(s));
        rule += "---|";
    }
    out += "\n" + rule + "\n";
    for (const auto& [chapter, list] : byChapter) {
        int wins = 0;
        std::vector<float> deaths, levels, kills;
        std::array<double, kSources> damage{};
        for (const Run* r : list) {
            wins += r->won ? 1 : 0;
            // Only runs with a death time enter the median and the count; one that ran out of time
            // without dying adds to neither wins nor deaths.
            if (r->diedAt >= 0.0f) deaths.push_back(r->diedAt);
            levels.push_back(static_cast<float>(r->level));
            kills.push_back(static_cast<float>(r->kills));
            for (std::size_t s = 0; s < kSources; ++s) damage[s] += r->damage[s];
        }
        const float n = static_cast<float>(list.size());
        // Rounded half up, as the chart's labels are (printf's rounding gave 72 % where the chart said 73 %).
        out += fmt::format("| {0} | {1} | {2} % | {3} | {4} | {5:.0f} | {6:.0f} |", chapter, list.size(),
                           std::lround(100.0f * static_cast<float>(wins) / n),
                           deaths.empty() ? std::string("-") : fmt::format("{0:.0f}", Median(deaths)),
                           deaths.size(), Median(levels), Median(kills));
        // The mean over all the chapter's runs, won ones included, not per death.
        for (const double d : damage) out += fmt::format(" {0:.0f} |", d / n);
        out += "\n";
    }
    return out;
}

// Returns 0 only when every job gave a result and the chart was written. Failed runs do not stop
// the rest: the files are still made from those that came back.
int BalanceRunner::RunAll(const Options& options, const std::string& program) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(options.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "globbit: cannot make %s: %s\n", options.outDir.c_str(), ec.message().c_str());
        return 1;
    }
    const std::string errorLog = (fs::path(options.outDir) / "workers.log").string();
    // A log that does not exist yet is no error, so ec is not looked at again.
    fs::remove(errorLog, ec);

    struct Job {
        std::int32_t chapter;
        std::uint64_t seed;
    };
    // Ordered by chapter, then seed: two chapters of three runs make jobs 0 to 5, and job 4 is the
    // second chapter with firstSeed + 1.
    std::vector<Job> jobs;
    for (std::int32_t c = options.firstChapter; c <= options.lastChapter; ++c)
        for (std::int32_t r = 0; r < options.runs; ++r)
            jobs.push_back({c, options.firstSeed + static_cast<std::uint64_t>(r)});

    // Sized before the threads start and never resized, and each job writes only its own slot, so
    // storing a result needs no lock.
    std::vector<std::optional<Run>> results(jobs.size());
    std::atomic<std::size_t> next{0};
    std::mutex progress;
    int done = 0;
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    ShowProgress(0, static_cast<int>(jobs.size()), 0.0);
    auto work = [&] {
        // The atomic increment hands each index to one thread only; a thread ends when its index
        // is past the last job.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            std::vector<std::string> arguments = {
                "--balance-worker",           "--chapter", std::to_string(jobs[i].chapter),    "--seed",
                std::to_string(jobs[i].seed), "--seconds", fmt::format("{0}", options.seconds)};
            if (options.videos) arguments.push_back("--balance-videos");
            if (!options.assetsDir.empty()) {
                arguments.push_back("--assets");
                arguments.push_back(options.assetsDir);
            }
            const WorkerProcess::Result worker = WorkerProcess::Run(program, arguments, errorLog);
            std::istringstream lines(worker.output);
            // Other output is skipped, and if several lines parse the last one counts. With none
            // the slot stays empty and the job is reported as failed.
            for (std::string line; std::getline(lines, line);)
                if (auto run = ParseLine(line)) results[i] = run;
            // Guards the counter and the bar together. It is taken only after the worker has
            // ended, so the runs themselves go on side by side.
            std::lock_guard lock(progress);
            ShowProgress(++done, static_cast<int>(jobs.size()), elapsed());
        }
    };
    std::vector<std::thread> threads;
    // No more threads than jobs. The inner max keeps the upper bound at 1 or more, as clamp needs
    // when there are no jobs.
    const int workers = std::clamp(options.jobs, 1, std::max(1, static_cast<int>(jobs.size())));
    for (int w = 0; w < workers; ++w) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();

    std::vector<Run> runs;
    int failed = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (results[i])
            runs.push_back(*results[i]);
        else {
            ++failed;
            std::fprintf(stderr, "globbit: the run of chapter %d, seed %llu gave no result (see %s)\n",
                         jobs[i].chapter, static_cast<unsigned long long>(jobs[i].seed), errorLog.c_str());
        }
    }

    const std::string table = Table(runs);
    std::ofstream(fs::path(options.outDir) / "balance.md") << table;
    {
        std::ofstream csv(fs::path(options.outDir) / "runs.csv");
        csv << "chapter,seed,won,seconds,died_at,level,kills";
        for (std::size_t s = 0; s < kSources; ++s) csv << "," << SourceName(s);
        csv << "\n";
        for (const Run& r : runs) {
            csv << fmt::format("{0},{1},{2},{3:.2f},{4:.2f},{5},{6}", r.chapter, r.seed, r.won ? 1 : 0,
                               r.seconds, r.diedAt, r.level, r.kills);
            for (const float d : r.damage) csv << fmt::format(",{0:.1f}", d);
            csv << "\n";
        }
    }
    std::vector<WinRateChart::Bar> bars;
    for (std::int32_t c = options.firstChapter; c <= options.lastChapter; ++c) {
        int played = 0, wins = 0;
        for (const Run& r : runs)
            if (r.chapter == c) {
                ++played;
                wins += r.won ? 1 : 0;
            }
        // Failed runs are not in `played`, so 7 wins of 9 returned runs out of 10 draw 0.78. A
        // chapter with no result still gets a bar, at 0, though Table gives it no row.
        bars.push_back({c, played ? static_cast<float>(wins) / static_cast<float>(played) : 0.0f});
    }
    const std::string chart = (fs::path(options.outDir) / "winrate.png").string();
    const bool charted = WinRateChart::Write(chart, bars);
    std::fputs(table.c_str(), stdout);
    std::printf("written: %s (balance.md, runs.csv%s), %.0f s\n", options.outDir.c_str(),
                charted ? ", winrate.png" : "; the chart could not be written", elapsed());
    return failed == 0 && charted ? 0 : 1;
}
