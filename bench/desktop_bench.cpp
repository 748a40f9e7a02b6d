// The desktop game's costs in the real game scene (the scene the program builds, its enemy
// templates with their weapons and shields, the world and screen views):
//   BM_GameSceneCrowdSubmit/N — CPU time to submit a frame's crowd of N animated enemies (clocks,
//     culling, instance records, upload: the timed part) and the frame's draw calls, which must not
//     grow with N. The scene's own frame (simulation, LateUpdate poses) and the GL drawing run
//     untimed around it: on a software GL (Mesa llvmpipe under Xvfb) the draw calls are the
//     vertex shading itself.
//   BM_LaunchToFirstFrame — the program from exec to its first frame on screen (the program's
//     own reading, printed by --exit-after-first-frame), and the whole process run.
// Both need an X display (Xvfb is enough).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Renderer.h"
#include "game/enemies/EnemyType.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenView.h"
#include "game/scene/WorldView.h"

namespace {

namespace fs = std::filesystem;

void BM_GameSceneCrowdSubmit(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    engine::Renderer renderer;  // before the scene: the spawner loads the crowd into it
    engine::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    if (!renderer.Open(options)) {
        state.SkipWithError("no OpenGL 3.3 window");
        return;
    }
    GameScene scene;
    std::vector<std::string> problems;
    if (!scene.LoadValues(problems)) {
        state.SkipWithError("scene values do not load");
        return;
    }
    {
        engine::Runtime runtime;
        engine::PhysicsSystem physics(runtime);
        scene.Build({});
        runtime.Step(1.0f / 60.0f);
        WorldView world(renderer);
        world.AttachToScene();
        ScreenView screens(renderer, nullptr, nullptr);

        // N enemies of the six kinds on a disc around the hero, as a crowd stands at a run's height.
        const int n = int(state.range(0));
        engine::TemplateLibrary& templates = engine::TemplateLibrary::Current();
        for (int i = 0; i < n; ++i) {
            const float a = float(i) * 2.399f, r = 1.5f + std::sqrt(float(i)) * 0.3f;
            const std::string name = "Enemies/" + std::string(EnemyTypeName(static_cast<EnemyType>(i % 6)));
            templates.Instantiate(name, {std::cos(a) * r, 0.0f, std::sin(a) * r}, glm::quat(1, 0, 0, 0));
        }
        runtime.Step(1.0f / 60.0f);

        engine::CrowdRenderer& crowd = renderer.Crowd();
        size_t drawn = 0;
        int drawCalls = 0;
        for (auto _ : state) {
            runtime.Step(1.0f / 60.0f);  // untimed: the game's frame, its views queue the world
            const auto start = std::chrono::steady_clock::now();
            crowd.Update(1.0f / 60.0f);
            drawn = crowd.Prepare(renderer.MainCamera());
            crowd.Upload();
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            screens.Draw(renderer.UI());
            renderer.RenderFrame(1.0f / 60.0f, 1.0f / 60.0f);  // untimed: the GL drawing
            drawCalls = renderer.LastFrame().drawCalls;
            glFinish();
        }
        state.counters["enemies"] = double(n);
        state.counters["instances_drawn"] = double(drawn);
        state.counters["draw_calls"] = drawCalls;
        state.counters["mesh_instances"] = double(renderer.LastFrame().meshInstances);
    }
}
BENCHMARK(BM_GameSceneCrowdSubmit)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_LaunchToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    // The program of the same build: <build>/bench/desktop_bench -> <build>/app/globbit.
    const fs::path program =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "globbit";
    if (!fs::exists(program)) {
        state.SkipWithError("the program is not built");
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "globbit-launch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = pattern;
    const std::string command = "SDL_AUDIODRIVER=dummy '" + program.string() +
                                "' --window --exit-after-first-frame --data-dir '" + dir.string() +
                                "' 2>/dev/null";
    double firstFrameMs = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* out = popen(command.c_str(), "r");
        double ms = 0;
        if (out) {
            char line[256];
            while (std::fgets(line, sizeof line, out))
                std::sscanf(line, "globbit: first frame drawn %lf ms after launch", &ms);
            pclose(out);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        firstFrameMs += ms;
        ++runs;
    }
    state.counters["first_frame_ms"] = runs ? firstFrameMs / runs : 0.0;
    fs::remove_all(dir);
}
BENCHMARK(BM_LaunchToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
