/*
 * Builds the ground, the items and the camera follower from the world section of the scene file.
 * LoadValues reads the section and has Check collect its problems; Build then makes templates for
 * tiles and items and hands them to PlaneCteator and ItemsCreator, each on an object kept inactive
 * until its lists are filled. Check and Build are separate steps, so Build still guards the cases
 * it could trip over.
 */
#include "game/scene/WorldScene.h"

#include "game/scene/SceneSection.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameServices.h"
#include "game/data/DataFile.h"
#include "game/world/Axis.h"
#include "game/world/Chest.h"
#include "game/world/ItemsController.h"
#include "game/world/ItemsCreator.h"
#include "game/world/MainCameraController.h"
#include "game/world/PlaneController.h"
#include "game/world/PlaneCteator.h"
#include "game/world/TileLook.h"

namespace {

const std::string kWhere = std::string(WorldScene::kFileName) + ": " + WorldScene::kSection;

// Checks one item table: its length, then each entry, even when the length is wrong, so that one
// load shows all the faults. The type range includes both ends: a PickUps entry at index 2 with
// ItemType 3 is reported as PickUps[2], outside 4..8.
void CheckItems(const std::vector<WorldScene::ItemValues>& items, const char* table, std::size_t expected,
                int firstType, int lastType, std::vector<std::string>& problems) {
    if (items.size() != expected) {
        problems.push_back(kWhere + "." + table + ": " + std::to_string(expected) +
                           " entries expected, found " + std::to_string(items.size()));
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const std::string at = kWhere + "." + table + "[" + std::to_string(i) + "]";
        if (item.Name.empty()) problems.push_back(at + ": no Name");
        if (item.ItemType < firstType || item.ItemType > lastType)
            problems.push_back(at + ": ItemType " + std::to_string(item.ItemType) + " outside " +
                               std::to_string(firstType) + ".." + std::to_string(lastType));
        // Written as a negation so that a NaN range is reported as well.
        if (!(item.CollectRange >= 0.0f)) problems.push_back(at + ": CollectRange below 0");
    }
}

// The item's physics, model and behaviour, shared by gems and pick-ups.
engine::GameObject* MakeItemTemplate(const WorldScene::Values& values, const WorldScene::ItemValues& item,
                                     const char* tag) {
    // Gives null when the library makes no template; the loops in Build then leave that item out.
    engine::GameObject* templ = engine::TemplateLibrary::Current().Create("Items/" + item.Name);
    if (!templ) return nullptr;
    templ->SetTag(tag);
    // The visible model is a child object, and the controller is told about it separately from the
    // item that carries the controller itself.
    engine::GameObject* model = engine::GameObject::Create("Model", templ->Transform());
    auto* controller = templ->AddComponent<ItemsController>();
    controller->ItemType = static_cast<ItemsType>(item.ItemType);
    controller->ItemsModel = model;
    controller->SpinSpeed = values.ItemSpinSpeed;
    controller->CollectSpeed = values.ItemCollectSpeed;
    controller->CollectRange = item.CollectRange;
    controller->LinearDamping = values.ItemLinearDamping;
    controller->Gravity = values.ItemGravity;
    // Only a chest gets a collider and a layer here; for the other types CollectRange is the one
    // distance set.
    if (controller->ItemType == ItemsType::Chest) {
        // A solid, static body the hero bumps into; it opens on that contact.
        templ->SetLayer(values.ItemLayer);
        templ->AddComponent<engine::SphereCollider>()->SetRadius(values.ChestRadius);
        templ->AddComponent<Chest>();
    }
    return templ;
}

}  // namespace

std::optional<WorldScene::Values> WorldScene::LoadValues(std::vector<std::string>& problems) {
    return LoadSceneSection<Values>(kFileName, kSection, problems, &WorldScene::Check);
}

// Collects messages rather than stopping at the first. The float rules are negated comparisons, so
// a NaN is refused along with values out of range.
void WorldScene::Check(const Values& values, std::vector<std::string>& problems) {
    if (!(values.TileWidth > 0.0f)) problems.push_back(kWhere + ".TileWidth: must be above 0");
    if (values.TileDesigns.size() != kTileDesigns)
        problems.push_back(kWhere + ".TileDesigns: 5 designs expected, found " +
                           std::to_string(values.TileDesigns.size()));
    for (std::size_t i = 0; i < values.TileDesigns.size(); ++i)
        if (values.TileDesigns[i].Name.empty())
            problems.push_back(kWhere + ".TileDesigns[" + std::to_string(i) + "]: no Name");
    if (values.CameraHome.size() != 3) problems.push_back(kWhere + ".CameraHome: three numbers expected");
    if (!(values.ItemCollectSpeed > 0.0f)) problems.push_back(kWhere + ".ItemCollectSpeed: must be above 0");
    if (!(values.ItemGravity >= 0.0f)) problems.push_back(kWhere + ".ItemGravity: below 0");
    if (!(values.ItemLinearDamping >= 0.0f)) problems.push_back(kWhere + ".ItemLinearDamping: below 0");
    if (values.ItemLayer < 0 || values.ItemLayer > 31)
        problems.push_back(kWhere + ".ItemLayer: outside 0..31");
    if (!(values.ChestRadius > 0.0f)) problems.push_back(kWhere + ".ChestRadius: must be above 0");
    // The two tables share one numbering of item types without overlap: gems take 0 to 3 and
    // pick-ups 4 to 8, so an entry placed in the wrong table is caught by its type.
    CheckItems(values.Gems, "Gems", kGemColours, 0, 3, problems);
    CheckItems(values.PickUps, "PickUps", kPickUpSlots, 4, 8, problems);
}

void WorldScene::Build(const Values& values, engine::GameObject* mainCamera) {
    engine::TemplateLibrary& templates = engine::TemplateLibrary::Current();
    // The same width goes to Axis here and to each TileLook and the PlaneController below. They
    // must agree, or the tiles would be drawn at one size and laid at another.
    Axis::SetTileWidth(values.TileWidth);

    // The ground: the five designs, then the root that lays and moves them.
    std::vector<engine::Ref<engine::GameObject>> designs;
    for (const TileValues& tile : values.TileDesigns) {
        engine::GameObject* design = templates.Create("Tiles/" + tile.Name);
        // A design without a template is left out and the later ones move up: if the second of
        // five is missing, the third sits at index 1.
        if (!design) continue;
        design->SetLayer(0);
        design->AddComponent<TileLook>(tile.Style, values.TileWidth);
        designs.push_back(design);
    }
    engine::GameObject* root = engine::GameObject::Create("PlaneRoot");
    root->SetActive(false);  // filled first, then awoken
    root->AddComponent<PlaneCteator>()->PlaneList = designs;
    root->AddComponent<PlaneController>()->valueL = values.TileWidth;
    root->SetActive(true);

    // The items.
    engine::GameObject* spawnerObject = engine::GameObject::Create("ItemsCreator");
    // Inactive for the same reason as the ground's root: the creator should find its lists filled
    // when it wakes.
    spawnerObject->SetActive(false);
    auto* spawner = spawnerObject->AddComponent<ItemsCreator>();
    for (const ItemValues& gem : values.Gems)
        if (engine::GameObject* templ = MakeItemTemplate(values, gem, "Exps")) {
            // Gems go into two lists, the full one and the one for gems alone; pick-ups go into
            // ItemsLabry only.
            spawner->TotalItemsList.push_back(templ);
            spawner->ExpLabry.push_back(templ);
        }
    for (const ItemValues& pickUp : values.PickUps)
        if (engine::GameObject* templ = MakeItemTemplate(values, pickUp, "Items"))
            spawner->ItemsLabry.push_back(templ);
    spawnerObject->SetActive(true);
    // Set once the creator is active. It looks the instance up on each call, so a request made
    // when there is no creator does nothing.
    GameServices::CreateItems = [](std::int32_t slot) {
        if (ItemsCreator* creator = ItemsCreator::Instance()) creator->CreateItems(slot);
    };

    // The camera follower.
    if (mainCamera) {
        auto* follower = mainCamera->AddComponent<MainCameraController>();
        // Check refuses any other length, but Build can also be called with values that were never
        // checked; this test keeps the indexing in range and otherwise leaves the follower's own
        // default.
        if (values.CameraHome.size() == 3)
            follower->vector = glm::vec3(values.CameraHome[0], values.CameraHome[1], values.CameraHome[2]);
    } else {
        // A missing camera is logged and not fatal: the ground and the items are already in place
        // by now.
        engine::Log::ErrorHere("no main camera to follow the hero with");
    }
}
