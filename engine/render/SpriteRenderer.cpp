/*
 * Registers the renderer with the engine on awake and unregisters it on destroy; a world without
 * an engine skips both.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace eng {

void SpriteRenderer::awake() {
    if (object().world().hasEngine()) engine().rendererAdded(this);
}

void SpriteRenderer::onDestroy() {
    if (object().world().hasEngine()) engine().rendererRemoved(this);
}

} // namespace eng
