/*
 * Builds a test scene: a grid of sprites from the first atlas, four walls and a ball that moves
 * under physics. On each update SampleDriver turns key presses and swipes into a new velocity for
 * the ball, and the Back key quits. The driver is created last because it needs the ball's
 * Rigidbody.
 */
#include "scenes/SampleScene.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"

namespace tw {

namespace {
// Lays out every picture of the first atlas on a grid and bounces a ball around a walled box;
// a swipe or the arrow keys push the ball.
class SampleDriver : public eng::Component {
public:
    eng::Rigidbody* ball = nullptr;
    void update() override {
        const eng::InputState& in = engine().input();
        // Later checks overwrite earlier ones, so Up and Right together push only right, and a
        // moving touch beats the arrow keys.
        eng::Vec2 push{};
        if (in.keyDown(eng::Key::Up)) push = {0, 80};
        if (in.keyDown(eng::Key::Down)) push = {0, -80};
        if (in.keyDown(eng::Key::Left)) push = {-80, 0};
        if (in.keyDown(eng::Key::Right)) push = {80, 0};
        if (in.touchCount > 0 && in.touch.phase == eng::TouchPhase::Moved) push = in.touch.deltaPosition * 4.0f;
        // The push replaces the velocity instead of adding to it; with no input the ball keeps its
        // course.
        if (ball && push.sqrLength() > 0) ball->setVelocity(push);
        if (in.keyDown(eng::Key::Back)) engine().quit();
    }
};
} // namespace

void registerSampleScene(eng::Engine& engine) {
    engine.registerScene("EngineSample", [](eng::Engine& e) {
        eng::World& w = e.world();
        eng::Object* cam = w.createObject("Main Camera");
        cam->setLocalPosition({160, -100, -100});
        cam->addComponent<eng::Camera>().size = 106;

        eng::Resources& res = e.resources();
        int col = 0, row = 0;
        if (!res.atlases().empty()) {
            for (const eng::Sprite* s : res.atlases().front()->sprites) {
                // Rows 0 to 8 with 14 columns each hold at most 126 sprites.
                if (row > 8) break;
                eng::Object* o = w.createObject(s->name);
                o->setLocalPosition({static_cast<float>(col * 24), static_cast<float>(-row * 24), 10});
                // Fits the sprite to 20 by 20 inside its 24-unit cell, stretching each axis
                // separately: a 40 by 10 sprite is scaled by 0.5 and 2. The floor of 1 keeps a
                // zero size from dividing.
                o->setLocalScale({20.0f / std::max(s->worldW, 1.0f), 20.0f / std::max(s->worldH, 1.0f), 1});
                o->addComponent<eng::SpriteRenderer>(s);
                if (++col > 13) {
                    col = 0;
                    ++row;
                }
            }
        }
        // A walled box with a bouncing ball.
        struct Wall {
            float x, y, w, h;
        };
        // Each entry is a centre and a size; the inner faces enclose x -5 to 315 and y -205 to -5.
        for (Wall wl : {Wall{150, 0, 320, 10}, Wall{150, -210, 320, 10}, Wall{-10, -105, 10, 220},
                        Wall{320, -105, 10, 220}}) {
            eng::Object* o = w.createObject("wall");
            o->setLocalPosition({wl.x, wl.y, 10});
            eng::Collider::box(*o, {wl.w, wl.h});
        }
        eng::Object* ballObj = w.createObject("ball");
        ballObj->setLocalPosition({150, -100, 5});
        auto& rb = ballObj->addComponent<eng::Rigidbody>(eng::BodyType::Dynamic);
        eng::Collider::circle(*ballObj, 6);
        rb.setVelocity({50, -50});
        // Without a sprite the ball still moves and collides, but is not drawn.
        if (const eng::Sprite* s = res.sprites("").empty() ? nullptr : res.sprites("").front())
            ballObj->addComponent<eng::SpriteRenderer>(s).color = {1, 0.8f, 0.3f, 1};
        eng::Object* driver = w.createObject("driver");
        driver->addComponent<SampleDriver>().ball = &rb;
    });
}

} // namespace tw
