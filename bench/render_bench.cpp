// Crowd rendering cost: CPU time to submit one frame of N animated enemies (clocks, culling,
// instance records, upload and draw calls) and the number of draw calls, which must stay
// constant in N; and the one-time bake of the font atlas. Run under X (Xvfb is enough); without
// a display only the CPU-side benchmarks run.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace {

const char* const kBodies[6] = {"Normal", "Lancer", "Axeman", "Saber", "Shielder", "Caster"};
const char* const kWeapons[6] = {"Club", "Spear", "Axe", "Sword", "Sword", "Staff"};

struct Crowd {
    std::vector<engine::CrowdInstanceId> bodies;
};

// n enemies on a disc around the hero, each with its weapon (and the shielders' shields),
// half of them attacking with a cross-fade running.
Crowd Populate(engine::CrowdRenderer& crowd, int n) {
    Crowd c;
    for (int i = 0; i < n; ++i) {
        engine::CrowdInstanceId body = crowd.Create(kBodies[i % 6]);
        crowd.Attach(crowd.Create(kWeapons[i % 6]), body, "Bip001 R Hand");
        if (i % 6 == 4) crowd.Attach(crowd.Create("Shield"), body, "Bip001 L Hand");
        crowd.Play(body, 0);
        crowd.SetSpeed(body, 0.8f);
        if (i % 2) crowd.CrossFade(body, 1, 0.5f);
        c.bodies.push_back(body);
    }
    return c;
}

void Move(engine::CrowdRenderer& crowd, const Crowd& c, float t) {
    for (size_t i = 0; i < c.bodies.size(); ++i) {
        float a = float(i) * 2.399f + t * 0.3f;
        float r = 2.f + std::sqrt(float(i)) * 0.35f;
        crowd.SetPose(c.bodies[i], {std::cos(a) * r, 0, std::sin(a) * r}, float(i % 360), 1.f);
    }
}

engine::Camera GameCamera() {
    engine::Camera camera;
    camera.SetScreenSize(540, 960);
    camera.SetPosition({0, 15, -11.43f});
    camera.LookAt({0, 0, 0});
    return camera;
}

// CPU only: clocks, culling and instance records (no GL).
void BM_CrowdPrepare(benchmark::State& state) {
    engine::CrowdRenderer crowd;
    if (!crowd.Load(engine::Assets::Resolve("Crowd/enemies.bake"))) {
        state.SkipWithError("no crowd bake file");
        return;
    }
    Crowd c = Populate(crowd, int(state.range(0)));
    engine::Camera camera = GameCamera();
    float t = 0;
    for (auto _ : state) {
        t += 1.f / 60;
        Move(crowd, c, t);
        crowd.Update(1.f / 60);
        benchmark::DoNotOptimize(crowd.Prepare(camera));
    }
    state.counters["enemies"] = double(state.range(0));
}
BENCHMARK(BM_CrowdPrepare)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The CPU's submission of a frame's crowd: moving the instances, clocks, culling, instance
// records and the buffer upload (the timed part), then the draw calls (counted apart).
void BM_CrowdFrameSubmit(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    engine::Renderer renderer;
    engine::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    if (!renderer.Open(options)) {
        state.SkipWithError("no OpenGL 3.3 window");
        return;
    }
    engine::CrowdRenderer& crowd = renderer.Crowd();
    if (!crowd.Load(engine::Assets::Resolve("Crowd/enemies.bake"))) {
        state.SkipWithError("no crowd bake file");
        return;
    }
    Crowd c = Populate(crowd, int(state.range(0)));
    renderer.MainCamera() = GameCamera();
    float t = 0;
    int drawCalls = 0;
    size_t drawn = 0;
    double drawSeconds = 0;
    for (auto _ : state) {
        t += 1.f / 60;
        auto start = std::chrono::steady_clock::now();
        Move(crowd, c, t);
        crowd.Update(1.f / 60);
        drawn = crowd.Prepare(renderer.MainCamera());
        crowd.Upload();
        auto uploaded = std::chrono::steady_clock::now();
        drawCalls = crowd.Draw(renderer.MainCamera(), renderer.Light());
        drawCalls += crowd.DrawShadows(renderer.MainCamera(), renderer.Light());
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(uploaded - start).count());
        drawSeconds += std::chrono::duration<double>(end - uploaded).count();
        // The GPU's share stays outside the timed part. On a software GL (Mesa llvmpipe under
        // Xvfb) vertex shading runs on this thread at the flush, so it must not be counted.
        glFinish();
    }
    state.counters["enemies"] = double(state.range(0));
    state.counters["instances_drawn"] = double(drawn);
    state.counters["draw_calls"] = drawCalls;
    // The draw calls themselves: on a hardware driver a few microseconds; on llvmpipe this is
    // the software vertex shading, reported apart so it is not mistaken for our CPU cost.
    state.counters["draw_us"] = benchmark::Counter(drawSeconds * 1e6, benchmark::Counter::kAvgIterations);
}
// A fixed iteration count: the untimed GPU work (software on llvmpipe) would otherwise make
// the runner take thousands of slow frames to fill its minimum timed span.
BENCHMARK(BM_CrowdFrameSubmit)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Baking the font atlas (done once, at the first drawn text): the Latin ranges alone (0), and
// with the characters of every text of the table taken from the CJK fallback font (1).
static void BM_FontLoad(benchmark::State& state) {
    std::string characters;
    if (state.range(0) != 0) {
        const nlohmann::json table = nlohmann::json::parse(engine::Assets::LoadText("Configs.json"));
        for (const auto& row : table["Translation"])
            characters += row.value("en_US", "") + row.value("zh_CN", "");
    }
    engine::Font::SetFallback(engine::Font::DefaultFallbackPath(), characters);
    std::size_t baked = 0;
    for (auto _ : state) {
        engine::Font font;
        if (!font.Load()) state.SkipWithError("no font");
        baked = font.FallbackGlyphs();
    }
    state.counters["fallback_glyphs"] = double(baked);
    engine::Font::SetFallback("", "");
}
BENCHMARK(BM_FontLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
