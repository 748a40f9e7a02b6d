#pragma once
// Draws the run's world from the scene: it owns the procedural models (ground designs, heroes,
// items, the hero's marker ring), gives the scene's objects their view components (TileView,
// HeroView, ItemView, EffectView) and turns shown damage into hit sparks. Enemies draw
// themselves through their CrowdAnimation; the camera is the scene's "Main Camera".
//
// The views only read game components (and consume the hero animator's triggers, as an
// animator does); game logic never sees them. Without an open renderer they draw nothing.
//
//     engine::Renderer renderer;          // before the scene: the crowd needs it
//     GameScene scene; scene.Build({});
//     WorldView world(renderer);
//     world.AttachToScene();              // after every part of the scene is built
#include <array>

#include "engine/events/UnRegisterHandle.h"
#include "engine/render/Renderer.h"
#include "game/scene/WorldViewMeshes.h"

class WorldView {
  public:
    static constexpr int kHeroKinds = 8;

    explicit WorldView(engine::Renderer& renderer);
    ~WorldView();
    WorldView(const WorldView&) = delete;
    WorldView& operator=(const WorldView&) = delete;

    // The live view, or null.
    static WorldView* Current();

    // Gives every template and live object that shows something its view component (once:
    // calling again only covers what is new). Returns how many views were added.
    int AttachToScene();

    engine::Renderer& GetRenderer() { return _renderer; }
    engine::MeshId TileMesh(int style) const;
    engine::MeshId HeroMesh(int jellyType) const;
    engine::MeshId ItemMesh(int itemType) const;
    engine::MeshId RingMesh() const { return _ring; }
    // The ground tiles' edge; the designs are built for it (rebuilt if a tile says otherwise).
    float TileWidth() const { return _tileWidth; }
    void EnsureTileWidth(float width);
    // The light, sky, fog and the enemies' tint of a ground design (the tiles call it as they draw).
    void UseStyle(int style);
    // The colour the crowd's albedo is multiplied by on ground design `style`.
    static glm::vec3 EnemyTint(int style);
    int Style() const { return _style; }

  private:
    int AttachTo(engine::GameObject* root);

    engine::Renderer& _renderer;
    float _tileWidth = 50.0f;
    int _style = -1;
    std::array<engine::MeshId, WorldViewMeshes::kTileDesigns> _tiles{};
    std::array<engine::MeshId, kHeroKinds> _heroes{};
    std::array<engine::MeshId, WorldViewMeshes::kItemKinds> _items{};
    engine::MeshId _ring = -1;
    engine::UnRegisterHandle _damageHandle;
};
