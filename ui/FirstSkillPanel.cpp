/*
 * Puts the text "pt600" into the "Text" widget, if found, during initialisation.
 */
#include "ui/FirstSkillPanel.h"

#include "engine/ui/Text.h"
#include "game/data/GetData.h"

void FirstSkillPanel::OnInit(engine::UIPanelData*) {
    DataAs<FirstSkillPanelData>();
    if (auto* text = Find<engine::Text>("Text")) text->SetText(GetData::GetText("pt600"));
}
