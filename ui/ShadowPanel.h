#pragma once
// The background shade under every other screen. It only carries its layout.
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

class ShadowPanelData : public engine::UIPanelData {};

class ShadowPanel : public engine::UIPanel {};
