#pragma once
// The game controller's template fields, filled from the registry as the game scene fills them.
#include "engine/core/Templates.h"
#include "game/core/GameController.h"
#include "templates/LevelTemplates.h"

#include <string>

namespace tw::testsupport {

inline void fillControllerTemplates(GameController& gc, const eng::Templates& t) {
    for (const std::string& n : levelTemplateNames())
        if (const eng::Template* p = t.find(n)) gc.templates.push_back(p);
    gc.tile1_pref = t.find("tile1_pref");
    gc.tile2_pref = t.find("tile2_pref");
    gc.tile_metal_pref = t.find("tile_metal_pref");
    gc.backTile_pref = t.find("backTile_pref");
    gc.mine_pref = t.find("mine_pref");
    gc.spinner_pref = t.find("spinner_pref");
}

} // namespace tw::testsupport
