// Text spacing over character quads and particle scaling of an effect and its children.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/core/CommonFunctions.h"
#include "game/core/TextSpacing.h"

namespace {

// Quads of six vertices, one per character, at the given left edges and baselines, 18 wide.
std::vector<TextSpacing::Vertex> Quads(const std::vector<glm::vec2>& starts) {
    std::vector<TextSpacing::Vertex> vertices;
    for (const glm::vec2& s : starts) {
        for (const glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(18, 0), glm::vec2(18, 10), glm::vec2(0, 0),
                                       glm::vec2(18, 10), glm::vec2(0, 10)}) {
            vertices.push_back({glm::vec3(s + corner, 0.0f)});
        }
    }
    return vertices;
}

float Left(const std::vector<TextSpacing::Vertex>& v, std::size_t c) {
    return v[c * 6].position.x;
}
float Bottom(const std::vector<TextSpacing::Vertex>& v, std::size_t c) {
    return v[c * 6].position.y;
}

TEST(TextSpacing, SpreadsCharactersAlongTheLineAndLinesDownwards) {
    engine::Runtime runtime;
    auto* spacing = engine::GameObject::Create("Label")->AddComponent<TextSpacing>();
    spacing->spacing_x = 2.0f;
    // One line of four characters.
    std::vector<TextSpacing::Vertex> line = Quads({{0, 0}, {20, 0}, {40, 0}, {60, 0}});
    spacing->ModifyMesh(line);
    for (std::size_t c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(Left(line, c), 20.0f * c + 2.0f * c) << c;

    // Two lines: the second begins back at the left edge, 12 units lower.
    spacing->spacing_y = 3.0f;
    std::vector<TextSpacing::Vertex> twoLines = Quads({{0, 0}, {20, 0}, {0, -12}, {20, -12}});
    spacing->ModifyMesh(twoLines);
    EXPECT_FLOAT_EQ(Left(twoLines, 2), 0.0f);  // a line's first character moves only down
    EXPECT_FLOAT_EQ(Bottom(twoLines, 2), -15.0f);
    EXPECT_FLOAT_EQ(Left(twoLines, 3), 22.0f);
    EXPECT_FLOAT_EQ(Bottom(twoLines, 3), -15.0f);
    EXPECT_FLOAT_EQ(Left(twoLines, 0), 0.0f);

    // Inactive, or no spacing: untouched.
    const std::vector<TextSpacing::Vertex> original = Quads({{0, 0}, {20, 0}});
    std::vector<TextSpacing::Vertex> copy = original;
    spacing->SetEnabled(false);
    spacing->ModifyMesh(copy);
    EXPECT_FLOAT_EQ(Left(copy, 1), 20.0f);
}

struct FakeParticles : engine::Component {};

TEST(CommonFunctions, ScalesTheEffectAndItsDirectChildrenThatPlayParticles) {
    engine::Runtime runtime;
    engine::GameObject* effect = engine::GameObject::Create("Lightning");
    effect->AddComponent<FakeParticles>();
    engine::GameObject* sparks = engine::GameObject::Create("Sparks", effect->Transform());
    sparks->AddComponent<FakeParticles>();
    engine::GameObject* mesh = engine::GameObject::Create("Mesh", effect->Transform());
    engine::GameObject* deep = engine::GameObject::Create("Deep", sparks->Transform());
    deep->AddComponent<FakeParticles>();

    CommonFunctions::SetParticleSize<FakeParticles>(effect, 2.0f);
    EXPECT_EQ(effect->Transform()->LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(sparks->Transform()->LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(mesh->Transform()->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(deep->Transform()->LocalScale(), glm::vec3(1.0f));  // only direct children
}

}  // namespace
