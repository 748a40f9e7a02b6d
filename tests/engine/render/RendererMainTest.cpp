#include <gtest/gtest.h>

#include "engine/render/CrowdRenderer.h"
#include "engine/render/Renderer.h"

namespace {

// Scene components draw through Renderer::Main() and its crowd: once the first renderer is gone
// the next one made must take over, never a pointer to the one destroyed.
TEST(RendererMainTest, TheNextRendererTakesOverWhenTheMainOneGoes) {
    {
        engine::Renderer first;
        EXPECT_EQ(engine::Renderer::Main(), &first);
        EXPECT_EQ(engine::CrowdRenderer::Main(), &first.Crowd());
        engine::Renderer second;
        EXPECT_EQ(engine::Renderer::Main(), &first);
    }
    EXPECT_EQ(engine::Renderer::Main(), nullptr);
    EXPECT_EQ(engine::CrowdRenderer::Main(), nullptr);
    engine::Renderer next;
    EXPECT_EQ(engine::Renderer::Main(), &next);
    EXPECT_EQ(engine::CrowdRenderer::Main(), &next.Crowd());
}

}  // namespace
