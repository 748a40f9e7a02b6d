#pragma once
// The owning lists of the scene graph (a scene's roots, an object's children and components),
// on the block pool so that making and dropping objects in play stays off the heap.
#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"

namespace engine {

class GameObject;
class Component;

using ObjectList = std::vector<std::unique_ptr<GameObject>, PoolAllocator<std::unique_ptr<GameObject>>>;
using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

}  // namespace engine
