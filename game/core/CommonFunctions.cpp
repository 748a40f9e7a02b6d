/*
 * Multiplies the current local scale, so repeated calls compound: 2 and then 3 gives 6.
 */
#include "game/core/CommonFunctions.h"

void CommonFunctions::Scale(engine::GameObject* object, float scale) {
    engine::Transform* transform = object->Transform();
    transform->SetLocalScale(transform->LocalScale() * scale);
}
