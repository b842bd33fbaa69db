#pragma once

namespace eng {
class Engine;
}

namespace tw {

class GameController;

// Registers the dog's templates: "dog_pref" (the head object with its controller, art and ground
// probes), "dogLegs", the body pieces "dogBodyOultineMid", "dogBodyOultineEnd", "dogBodyTopMid",
// "dogBodyTopEnd", the highlight pieces, "dogBodyOutline", "dogBodyHighlight", "dogHead", and the
// hit effect "impact".
void registerDogTemplates(eng::Engine& engine);

// Authors the game controller's dog fields as the game scene holds them: dog_pref, every dog-body
// template and middle-piece sprite, and the scene's impact object (created here, hidden).
void authorDogFields(GameController& gc, eng::Engine& engine);

} // namespace tw
