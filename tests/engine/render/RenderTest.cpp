#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <imgui.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Particles.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/UIBatch.h"

namespace {

TEST(ParticlesTest, BurstsAgeOutAndAFullPoolRecycles) {
    engine::Particles p(64);
    p.Blood({0, 0, 0});
    EXPECT_EQ(p.Live(), 24u);
    p.Update(0.1f);
    p.Hit({1, 0, 0}, 10.f);  // 100 more than fit: the pool stays full, no growth
    EXPECT_EQ(p.Live(), 64u);
    EXPECT_EQ(p.Capacity(), 64u);
    for (int i = 0; i < 200; ++i) p.Update(0.02f);
    EXPECT_EQ(p.Live(), 0u);
}

TEST(FontTest, MeasuresHeadlessAndCoversLatin1) {
    engine::Font font;
    ASSERT_TRUE(font.Load());
    float one = font.Measure("Coin", 32.f);
    EXPECT_GT(one, 30.f);
    EXPECT_NEAR(font.Measure("Coin", 64.f), one * 2, 1e-3f);
    EXPECT_NEAR(font.Measure("CoinCoin", 32.f), one * 2, 1e-3f);
    std::vector<engine::GlyphQuad> quads;
    font.Layout("Héros", {0, 0}, 32.f, quads);
    EXPECT_EQ(quads.size(), 5u);                         // é is one glyph, not two bytes' worth
    EXPECT_GT(font.Measure("\xe4\xbd\xa0", 32.f), 0.f);  // outside the atlas: shown as '?'
    engine::Font missing;
    EXPECT_FALSE(missing.Load("no-such-font"));
    EXPECT_EQ(missing.Measure("x", 10.f), 0.f);
}

// Text in two steps: the laid-out corners are what Text queues, one quad per character
// (a space too, empty), and an effect's moves reach the queue.
TEST(UIBatchTest, LaidOutGlyphsAreWhatTextDrawsAndCarryAnEffectsMoves) {
    engine::UIBatch ui;
    ASSERT_TRUE(ui.DefaultFont().Loaded());
    std::vector<engine::GlyphVertex> glyphs;
    ui.LayoutText("Go on", {10, 20}, 32.f, {1, 0, 0, 1}, glyphs, engine::TextAlign::Centre);
    ASSERT_EQ(glyphs.size(), 5 * engine::UIBatch::kGlyphVertices);
    const std::size_t space = 2 * engine::UIBatch::kGlyphVertices;
    EXPECT_EQ(glyphs[space].position, glyphs[space + 2].position);  // no area, nothing shows

    ui.Text("Go on", {10, 20}, 32.f, {1, 0, 0, 1}, engine::TextAlign::Centre);
    ASSERT_EQ(ui.QueuedVertices(), glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(ui.QueuedPosition(i), glyphs[i].position);
    ui.Flush(false);

    for (std::size_t i = 3 * engine::UIBatch::kGlyphVertices; i < glyphs.size(); ++i)
        glyphs[i].position.x += 7.f;
    glyphs.resize(glyphs.size() - 2);  // a cut-off character is dropped, not drawn half
    ui.DrawGlyphs(glyphs);
    ASSERT_EQ(ui.QueuedVertices(), 4 * engine::UIBatch::kGlyphVertices);
    for (std::size_t i = 0; i < ui.QueuedVertices(); ++i) EXPECT_EQ(ui.QueuedPosition(i), glyphs[i].position);
    ui.Flush(false);

    engine::Font missing;
    missing.Load("no-such-font");
    glyphs.clear();
    ui.LayoutText("x", {0, 0}, 32.f, {1, 1, 1, 1}, glyphs, engine::TextAlign::Left, &missing);
    EXPECT_TRUE(glyphs.empty());
}

TEST(RendererTest, HeadlessAcceptsSubmissionsWithoutOpening) {
    engine::Renderer r;
    EXPECT_FALSE(r.IsOpen());
    r.DrawMesh(engine::Renderer::kJelly, glm::mat4(1.f));
    r.DrawMesh(99, glm::mat4(1.f));  // unknown meshes are ignored
    r.UI().Quad({0, 0}, {10, 10}, {1, 1, 1, 1});
    EXPECT_EQ(r.UI().Sprite("SI0"), nullptr);  // sprites need GL
    r.GetParticles().LevelUp({0, 0, 0});
    r.RenderFrame(0.1f, 0.1f);
    EXPECT_EQ(r.UI().QueuedVertices(), 0u);
    EXPECT_EQ(r.LastFrame().drawCalls, 0);
    EXPECT_GT(r.GetParticles().Live(), 0u);  // simulation runs headless too
}

// The debug window draws through ImGui's SDL2 and OpenGL3 backends.
TEST(RendererTest, DebugWindowRendersUnderX) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    engine::Renderer r;
    engine::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    if (!r.Open(options)) GTEST_SKIP() << "no OpenGL 3.3 window here";
    int shown = 0;
    r.AddDebugWindow([&] {
        ImGui::Begin("Debug");
        ImGui::Text("enemies %d", 42);
        ImGui::End();
        ++shown;
    });
    int errors = engine::Log::Count(engine::LogLevel::Error);
    r.DrawMesh(engine::Renderer::kJelly, glm::mat4(1.f));
    r.RenderFrame(1 / 60.f, 1 / 60.f);
    r.RenderFrame(1 / 60.f, 1 / 60.f);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), errors);
    EXPECT_EQ(r.LastFrame().meshInstances, 0u);  // the queue empties every frame
    r.Close();
    EXPECT_FALSE(r.IsOpen());
}

// Opens a real window under X (the test script starts Xvfb), draws a lit chequered ground, the
// built-in shapes, particles and a text, and checks the screenshot shows a picture rather than
// one flat colour.
TEST(RendererTest, ScreenshotOfALitSceneShowsAPicture) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    auto path = std::filesystem::temp_directory_path() / "globbit_render_screenshot.png";
    std::filesystem::remove(path);
    engine::Renderer renderer;
    engine::WindowOptions window;
    window.hidden = true;
    window.vsync = false;
    if (!renderer.Open(window)) GTEST_SKIP() << "no OpenGL 3.3 window here";
    engine::InputSystem input;
    renderer.AttachInput(&input);
    engine::MeshBuilder ground;
    ground.Checker(50.f, 10, {0.56f, 0.78f, 0.42f, 1}, {0.5f, 0.72f, 0.38f, 1});
    const engine::MeshId tile = renderer.AddMesh(ground.Take());
    renderer.MainCamera().SetPosition({0, 15, -11.43f});
    renderer.MainCamera().LookAt({0, 0, 0});
    renderer.ScheduleScreenshot(path.string(), 0.25f);
    for (int frame = 0; frame < 20; ++frame) {
        input.PreFrame();
        renderer.DrawMesh(tile, glm::mat4(1.f));
        renderer.DrawMesh(engine::Renderer::kJelly, glm::scale(glm::mat4(1.f), glm::vec3(1.6f)),
                          {0.45f, 0.85f, 1.f, 1.f});
        renderer.DrawBlobShadow({0, 0, 0}, 0.9f);
        renderer.DrawMesh(engine::Renderer::kBox, glm::translate(glm::mat4(1.f), {3.5f, 0.5f, 2.5f}),
                          {0.9f, 0.6f, 0.2f, 1.f});
        renderer.DrawMesh(engine::Renderer::kSphere, glm::translate(glm::mat4(1.f), {-3.f, 0.5f, 3.f}),
                          {0.3f, 0.9f, 0.4f, 1.f});
        if (frame % 5 == 0) renderer.GetParticles().Blood({2.f, 0, 2.f});
        renderer.UI().Text("Globbit", {0, 560.f}, 72.f, {1, 1, 1, 1}, engine::TextAlign::Centre);
        renderer.RenderFrame(1 / 60.f, 1 / 60.f);
    }
    ASSERT_EQ(renderer.LastScreenshot(), path.string());
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(engine::Screenshot::CountColours(path.string()), 32);
}

}  // namespace
