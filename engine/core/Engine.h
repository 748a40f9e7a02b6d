#pragma once
// Everything a game component usually needs, in one include.
#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/time/Time.h"
