/*
 * Builds a scene by hand and runs it for a set number of frames, or until the user quits. Run
 * opens the renderer, makes the meshes and the crowd once, then repeats one cycle: read input,
 * queue meshes, shadows, particles and UI, and let RenderFrame draw and empty the queues. Apart
 * from the joystick, motion comes from a clock that grows by a fixed step, so a given frame shows
 * the same scene whatever the machine's speed. Without a crowd bake file the rest still runs.
 */
#include "engine/render/RenderDemo.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"

namespace engine {

int RenderDemo::Run(const RenderDemoOptions& options) {
    Renderer renderer;
    WindowOptions window;
    window.title = "Globbit renderer demo";
    window.hidden = options.hidden;
    window.vsync = !options.hidden;
    if (!renderer.Open(window)) return 1;
    InputSystem input;
    renderer.AttachInput(&input);

    // Ground: the 3 x 3 block of 50-unit tiles the game lays out.
    MeshBuilder tileBuilder;
    tileBuilder.Checker(50.f, 10, {0.56f, 0.78f, 0.42f, 1}, {0.5f, 0.72f, 0.38f, 1});
    MeshId tile = renderer.AddMesh(tileBuilder.Take());

    // The eight hero bodies in a row behind the jelly.
    std::vector<MeshId> heroes;
    for (int i = 0; i < kJellyShapeCount; ++i)
        heroes.push_back(renderer.AddMesh(MeshBuilder::MakeHero(JellyShape(i))));

    CrowdRenderer& crowd = renderer.Crowd();
    std::string bake = Assets::Resolve("Crowd/enemies.bake");
    if (bake.empty() || !crowd.Load(bake)) Log::Warning("{0}--->{1}", "RenderDemo", "no crowd bake file");
    struct Walker {
        CrowdInstanceId body;
        float angle, radius, speed;
    };
    std::vector<Walker> walkers;
    const char* bodies[6] = {"Normal", "Lancer", "Axeman", "Saber", "Shielder", "Caster"};
    const char* weapons[6] = {"Club", "Spear", "Axe", "Sword", "Sword", "Staff"};
    // Without a bake the loop does not start, and the later crowd code has no walkers to touch.
    for (int i = 0; crowd.Loaded() && i < options.crowd; ++i) {
        int kind = i % 6;
        Walker w;
        w.body = crowd.Create(bodies[kind]);
        // Nine rings, from 4 to 4 + 8 * 1.3 = 14.4 units.
        w.radius = 4.f + float(i % 9) * 1.3f;
        // Successive walkers start about 137 degrees apart, which scatters them around the circle.
        w.angle = float(i) * 2.399f;
        w.speed = 0.25f + 0.05f * float(i % 5);
        crowd.Play(w.body, 0);
        crowd.SetSpeed(w.body, 0.8f);
        CrowdInstanceId weapon = crowd.Create(weapons[kind]);
        crowd.Attach(weapon, w.body, "Bip001 R Hand");
        if (kind == 4) crowd.Attach(crowd.Create("Shield"), w.body, "Bip001 L Hand");
        walkers.push_back(w);
    }

    Camera& camera = renderer.MainCamera();
    camera.SetPosition({0, 15, -11.43f});
    camera.LookAt({0, 0, 0});

    float t = 0;
    for (int frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
        input.PreFrame();
        if (input.QuitRequested()) break;
        // The renderer's clock starts at zero in Open and grows by frameTime, so the run must last
        // past screenshotAt: 30 frames of 1/60 s end at 0.5 s, and a shot due at 1 s is not taken.
        if (frame == 0 && !options.screenshotPath.empty())
            renderer.ScheduleScreenshot(options.screenshotPath, options.screenshotAt);
        t += options.frameTime;

        for (const glm::vec3& centre : {glm::vec3(-50, 0, 50), glm::vec3(0, 0, 50), glm::vec3(50, 0, 50),
                                        glm::vec3(-50, 0, 0), glm::vec3(0, 0, 0), glm::vec3(50, 0, 0),
                                        glm::vec3(-50, 0, -50), glm::vec3(0, 0, -50), glm::vec3(50, 0, -50)})
            renderer.DrawMesh(tile, glm::translate(glm::mat4(1.f), centre));

        // The jelly squashes as it bounces, and steers with the joystick.
        glm::vec2 steer = input.GetJoystick().Direction();
        float bounce = std::abs(std::sin(t * 4.f));
        // On the ground bounce is 0 and the scale is 1.12 wide and 0.85 high; at the top it is 1.
        glm::vec3 squash(1.f + 0.12f * (1 - bounce), 1.f - 0.15f * (1 - bounce), 1.f + 0.12f * (1 - bounce));
        // Read from right to left: scale, turn, then move, so the squash and the turn happen about
        // the mesh's own origin.
        glm::mat4 jelly =
            glm::translate(glm::mat4(1.f), glm::vec3(steer.x, 0.35f * bounce, steer.y)) *
            glm::rotate(glm::mat4(1.f), glm::pi<float>(), glm::vec3(0, 1, 0)) *  // face the camera
            glm::scale(glm::mat4(1.f), squash * 1.6f);
        renderer.DrawMesh(Renderer::kJelly, jelly, {0.45f, 0.85f, 1.f, 1.f});
        renderer.DrawBlobShadow({steer.x, 0, steer.y}, 0.9f);
        for (size_t i = 0; i < heroes.size(); ++i) {
            // Eight bodies 1.5 apart span -5.25 to 5.25, centred on x = 0.
            glm::vec3 at(-5.25f + 1.5f * float(i), 0, 4.f);
            renderer.DrawMesh(heroes[i],
                              glm::translate(glm::mat4(1.f), at) *
                                  glm::rotate(glm::mat4(1.f), glm::pi<float>(), glm::vec3(0, 1, 0)) *
                                  glm::scale(glm::mat4(1.f), glm::vec3(1.6f)));
            renderer.DrawBlobShadow(at, 0.7f);
        }
        renderer.DrawMesh(Renderer::kBox, glm::translate(glm::mat4(1.f), {3.5f, 0.5f, 2.5f}),
                          {0.9f, 0.6f, 0.2f, 1.f});
        renderer.DrawMesh(Renderer::kSphere,
                          glm::translate(glm::mat4(1.f), {-3.f, 0.5f + 0.3f * std::sin(t * 3), 3.f}) *
                              glm::rotate(glm::mat4(1.f), t, glm::vec3(0, 1, 0)),
                          {0.3f, 0.9f, 0.4f, 1.f});

        // The crowd circles the jelly; every few seconds a group attacks.
        for (size_t i = 0; i < walkers.size(); ++i) {
            Walker& w = walkers[i];
            w.angle += w.speed * options.frameTime;
            glm::vec3 p(std::cos(w.angle) * w.radius, 0, std::sin(w.angle) * w.radius);
            // The derivative of the circle gives the walking direction. At angle 0 it is +z, and
            // atan2(x, z) makes that yaw 0.
            glm::vec3 tangent(-std::sin(w.angle), 0, std::cos(w.angle));
            float yaw = glm::degrees(std::atan2(tangent.x, tangent.z));
            crowd.SetPose(w.body, p, yaw, 1.f);
            // Each walker's cycle lasts 4 s with 1.6 s of attack, shifted by 0.4 s per group of i
            // % 7. The radius test admits the four inner rings, 4 to 7.9 units.
            bool attacking = std::fmod(t + float(i % 7) * 0.4f, 4.f) < 1.6f && w.radius < 8.f;
            int clip = attacking ? 1 : 0;
            if (crowd.CurrentClip(w.body) != clip) crowd.CrossFade(w.body, clip, 0.3f);
        }
        if (frame % 30 == 0) {
            renderer.GetParticles().Blood({std::cos(t) * 5, 0, std::sin(t) * 5});
            renderer.GetParticles().Hit({-std::cos(t) * 4, 0, std::sin(t) * 4});
        }
        if (frame % 90 == 10) renderer.GetParticles().LevelUp({0, 0.5f, 0});

        UIBatch& ui = renderer.UI();
        const float top = 560.f;
        ui.Text("Globbit", {0, top}, 72.f, {1, 1, 1, 1}, TextAlign::Centre);
        for (int i = 0; i < 4; ++i) {
            Texture* icon = ui.Sprite("SI" + std::to_string(i));
            ui.Quad({-225.f + 150.f * float(i), -560.f}, {110, 110}, {1, 1, 1, 1}, icon);
            // The shaded part grows by 0.3 a second and wraps at 1, each icon a quarter ahead of
            // the one before.
            ui.RadialFill({-225.f + 150.f * float(i), -560.f}, {110, 110},
                          std::fmod(t * 0.3f + 0.25f * i, 1.f), {0, 0, 0, 0.45f});
        }
        if (input.GetJoystick().Visible()) {
            ui.Quad(input.GetJoystick().Centre(), glm::vec2(input.GetJoystick().Radius() * 2),
                    {1, 1, 1, 0.25f});
            ui.Quad(input.GetJoystick().Knob(), {80, 80}, {1, 1, 1, 0.6f});
        }
        // Last, because it draws what the frame has queued and then clears it.
        renderer.RenderFrame(options.frameTime, options.frameTime);
    }
    // A missed or failed capture leaves another path here, so both are reported as 2.
    if (!options.screenshotPath.empty() && renderer.LastScreenshot() != options.screenshotPath) return 2;
    return 0;
}

}  // namespace engine
