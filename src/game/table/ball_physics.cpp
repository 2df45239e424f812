/*
 * Wraps the engine's rigid body and sphere collider so that table code can work on a ball's scene
 * object alone. The per-ball calls look the component up each time and keep no state; without one,
 * a call does nothing, returns a neutral value or falls back on the transform. Set-up runs through
 * addTable and addBallBody, which take materials from the same table definitions, and both
 * addTable and sphereCast reach the physics through the current ScenePhysics.
 */
#include "game/table/ball_physics.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/physics/standard_table.h"
#include "engine/physics/world.h"
#include "engine/scene_physics/collider.h"
#include "engine/scene_physics/rigidbody.h"
#include "engine/scene_physics/scene_physics.h"

namespace game {

namespace phys = brimvale::physics;
namespace table = brimvale::physics::table;
using engine::Vec3;

namespace {

// Touchable sprites sit on this layer, which meets nothing: balls pass under them.
constexpr int kTouchLayer = 31;

engine::PhysicsMaterial materialOf(const phys::Material& m) {
    engine::PhysicsMaterial out;
    out.friction = static_cast<float>(m.friction);
    out.bounciness = static_cast<float>(m.bounciness);
    return out;
}

engine::Rigidbody* body(const engine::GameObject& o) {
    return o.getComponent<engine::Rigidbody>();
}
engine::SphereCollider* sphere(const engine::GameObject& o) {
    return o.getComponent<engine::SphereCollider>();
}

}  // namespace

bool BallPhysics::hasBody(const engine::GameObject& ball) {
    return body(ball) != nullptr;
}

Vec3 BallPhysics::velocity(const engine::GameObject& ball) {
    auto* rb = body(ball);
    return rb ? rb->velocity() : Vec3{};
}
Vec3 BallPhysics::angularVelocity(const engine::GameObject& ball) {
    auto* rb = body(ball);
    return rb ? rb->angularVelocity() : Vec3{};
}
void BallPhysics::setVelocity(engine::GameObject& ball, Vec3 v) {
    if (auto* rb = body(ball)) rb->setVelocity(v);
}
void BallPhysics::setAngularVelocity(engine::GameObject& ball, Vec3 w) {
    if (auto* rb = body(ball)) rb->setAngularVelocity(w);
}
void BallPhysics::setMaxAngularVelocity(engine::GameObject& ball, float w) {
    if (auto* rb = body(ball)) rb->setMaxAngularVelocity(w);
}
// A ball without a body counts as asleep, so code waiting for balls to come to rest is not held up
// by it.
bool BallPhysics::isSleeping(const engine::GameObject& ball) {
    auto* rb = body(ball);
    return rb ? rb->isSleeping() : true;
}
void BallPhysics::sleep(engine::GameObject& ball) {
    if (auto* rb = body(ball)) rb->sleep();
}
void BallPhysics::freezeDepthOnly(engine::GameObject& ball) {
    if (auto* rb = body(ball)) rb->setConstraints(engine::RigidbodyConstraints::freezeZ());
}
void BallPhysics::clearConstraints(engine::GameObject& ball) {
    if (auto* rb = body(ball)) rb->setConstraints(engine::RigidbodyConstraints::none());
}
void BallPhysics::applyImpulseAtPoint(engine::GameObject& ball, Vec3 impulse, Vec3 point) {
    if (auto* rb = body(ball)) rb->addForceAtPosition(impulse, point);
}
// With a body, the move goes through it, because position() reads the body first; without one,
// both use the transform, so a position written here is read back from the same source.
void BallPhysics::setPosition(engine::GameObject& ball, Vec3 p) {
    if (auto* rb = body(ball))
        rb->setPosition(p);
    else
        ball.transform().setPosition(p);
}
Vec3 BallPhysics::position(const engine::GameObject& ball) {
    auto* rb = body(ball);
    return rb ? rb->position() : ball.transform().position();
}
float BallPhysics::colliderRadius(const engine::GameObject& ball) {
    auto* s = sphere(ball);
    return s ? s->radius : 0.0f;
}
// Use this for distances in the scene and colliderRadius() for lengths in the ball's own space: a
// collider radius of 0.5 at X scale 0.32 is 0.16 here.
float BallPhysics::radius(const engine::GameObject& ball) {
    auto* s = sphere(ball);
    return s ? s->worldRadius() : 0.0f;
}
void BallPhysics::setOutOfPlayMaterial(engine::GameObject& ball) {
    if (auto* s = sphere(ball)) s->setMaterial(materialOf(table::outOfPlayMaterial()));
}

void BallPhysics::addBallBody(engine::GameObject& ball, float r) {
    auto& rb = ball.addComponent<engine::Rigidbody>();
    rb.setMass(static_cast<float>(table::kBallMass));
    rb.setDrag(0.0f);
    rb.setAngularDrag(1.0f);  // acts only off the cloth (in a pocket, in the tray)
    rb.setMaxAngularVelocity(static_cast<float>(table::kMaxAngularVelocity));
    rb.setConstraints(engine::RigidbodyConstraints::freezeZ());
    auto& s = ball.addComponent<engine::SphereCollider>();
    s.radius = r;
    s.setMaterial(materialOf(table::ballMaterial()));
}

std::vector<Vec3> BallPhysics::addTable(engine::Scene& scene, engine::GameObject& tableObject) {
    std::vector<Vec3> mouths;
    // Without physics the list comes back empty, and neither colliders nor mouth markers exist, so
    // callers must not assume one entry per pocket.
    engine::ScenePhysics* bridge = engine::ScenePhysics::current();
    if (bridge == nullptr) {
        engine::log().warn("table built without physics: balls will not move");
        return mouths;
    }
    phys::World& world = bridge->world(scene);
    world.setSettings(table::worldSettings());
    table::configureLayers(world.collisionMatrix());
    // This follows configureLayers so that the touch layer's settings have the last word; the loop
    // covers the layer's meeting with itself too.
    for (int l = 0; l < phys::kLayerCount; ++l) world.collisionMatrix().setCollides(kTouchLayer, l, false);

    // The table's static shapes, taken from a scratch world that the standard table fills.
    phys::World scratch(table::worldSettings());
    // The handles in parts belong to scratch and mean nothing in world, so part() below looks each
    // shape up in scratch, which has to live until the last piece is made.
    const table::TableColliders parts = table::addStandardTable(scratch);
    // Static shapes are given in world space: their objects stay at the origin, beside the table art.
    auto part = [&](const std::string& name, const std::string& tag, phys::StaticHandle h,
                    const phys::Material& m) -> engine::ShapeCollider& {
        engine::GameObject& o = scene.createObject(name);
        o.setTag(tag);
        auto& c = o.addComponent<engine::ShapeCollider>();
        c.shape = scratch.shape(h);
        c.setMaterial(materialOf(m));
        return c;
    };
    // The counter is raised before use, so names start at Cushion1; it is reset for each group.
    int i = 0;
    for (auto h : parts.cushions)
        part("Cushion" + std::to_string(++i), "bumper", h, table::cushionMaterial());
    i = 0;
    for (auto h : parts.pocketCups)
        part("PocketCup" + std::to_string(++i), "Untagged", h, table::outOfPlayMaterial());
    i = 0;
    for (auto h : parts.tray) part("Tray" + std::to_string(++i), "Untagged", h, table::outOfPlayMaterial());
    for (const auto& p : parts.pockets) {
        auto& c = part("Pocket" + std::to_string(p.number), "Pot" + std::to_string(p.number), p.volume,
                       table::outOfPlayMaterial());
        // As a trigger the volume reports a ball instead of stopping it, and sphereCast passes
        // over it.
        c.isTrigger = true;
        c.triggerOnCentre = true;
        const Vec3 mouth{static_cast<float>(p.mouthCentre.x), static_cast<float>(p.mouthCentre.y),
                         static_cast<float>(p.mouthCentre.z)};
        // Unlike the colliders, the marker is a child of the table object. The returned list keeps
        // the order of parts.pockets, so an entry's index need not be its pocket number.
        scene.createObject("PocketMouth" + std::to_string(p.number), &tableObject)
            .transform()
            .setPosition(mouth);
        mouths.push_back(mouth);
    }
    return mouths;
}

void BallPhysics::addTouchBox(engine::GameObject& object, Vec3 size) {
    // The layer is set on the whole object, so a touch box on an object with other colliders would
    // stop those from meeting balls too.
    object.setLayer(kTouchLayer);
    auto& box = object.addComponent<engine::BoxCollider>();
    box.size = size;
    box.isTrigger = true;
}

float BallPhysics::fixedStep() {
    return static_cast<float>(table::kFixedStep);
}

std::unique_ptr<engine::PhysicsRunner> BallPhysics::makeRunner() {
    return std::make_unique<engine::ScenePhysics>();
}

// An empty result means no hit or no physics; the caller cannot tell which.
std::optional<CastHit> BallPhysics::sphereCast(engine::Scene& scene, Vec3 origin, float r, Vec3 dir,
                                               float maxDistance, std::uint32_t layerMask) {
    engine::ScenePhysics* bridge = engine::ScenePhysics::current();
    if (bridge == nullptr) return std::nullopt;
    auto hit = bridge->sphereCast(scene, origin, r, dir, maxDistance, layerMask, /*hitTriggers=*/false);
    if (!hit) return std::nullopt;
    CastHit out;
    out.object = hit->object;
    out.distance = hit->distance;
    out.point = hit->point;
    out.isTrigger = hit->collider != nullptr && hit->collider->isTrigger;
    return out;
}

}  // namespace game
