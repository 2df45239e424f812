#include "game/table/ball_physics.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/physics_runner.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/physics/standard_table.h"
#include "engine/physics/world.h"
#include "game/table/ball_body.h"

namespace game {

namespace phys = brimvale::physics;
namespace table = brimvale::physics::table;
using engine::Vec3;

namespace {

// Bodies of objects that are not active wait on this layer, which meets nothing.
constexpr int kParkedLayer = 31;

phys::Vec3 toP(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 fromP(const phys::Vec3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// One physics world per loaded scene, with the objects its bodies and statics stand for.
struct SceneWorld {
    phys::World world{table::worldSettings()};
    std::map<std::uint64_t, engine::Ref<engine::GameObject>> bodies;   // body user value -> ball
    std::map<std::uint64_t, engine::Ref<engine::GameObject>> statics;  // static user value -> object
    std::uint64_t nextBodyValue = 1;
    SceneWorld() {
        table::configureLayers(world.collisionMatrix());
        for (int l = 0; l < phys::kLayerCount; ++l)
            world.collisionMatrix().setCollides(kParkedLayer, l, false);
    }
};

class TablePhysicsRunner;
TablePhysicsRunner* gRunner = nullptr;

class TablePhysicsRunner : public engine::PhysicsRunner {
public:
    TablePhysicsRunner() { gRunner = this; }
    ~TablePhysicsRunner() override {
        if (gRunner == this) gRunner = nullptr;
    }

    SceneWorld& worldOf(engine::Scene& s) {
        auto& w = worlds_[&s];
        if (!w) w = std::make_unique<SceneWorld>();
        return *w;
    }
    SceneWorld* find(const engine::Scene& s) {
        auto it = worlds_.find(&s);
        return it == worlds_.end() ? nullptr : it->second.get();
    }

    void step(engine::Scene& scene, float dt) override {
        SceneWorld* sw = find(scene);
        if (sw == nullptr) return;
        syncIn(*sw);
        sw->world.step(dt);
        syncOut(*sw);
        deliver(*sw);
    }

    engine::GameObject* pick(engine::Scene& scene, Vec3 origin, Vec3, float) override {
        engine::GameObject* best = nullptr;
        float bestZ = 1e9f;
        for (auto* o : scene.objects()) {
            if (!o->activeInHierarchy()) continue;
            float z = 0;
            bool hit = false;
            if (auto* box = o->getComponent<TouchBox>(); box && box->isActiveAndEnabled()) {
                const Vec3 p = o->transform().position();
                const Vec3 sc = o->transform().lossyScale();
                hit = std::fabs(origin.x - p.x) <= box->size.x * std::fabs(sc.x) / 2 &&
                      std::fabs(origin.y - p.y) <= box->size.y * std::fabs(sc.y) / 2;
                z = p.z;
            } else if (auto* b = o->getComponent<BallBody>(); b && b->hasBody()) {
                const Vec3 p = o->transform().position();
                const float r = b->radius * std::fabs(o->transform().lossyScale().x);
                hit = (Vec3{origin.x, origin.y, p.z} - p).sqrMagnitude() <= r * r;
                z = p.z - r;
            }
            if (hit && z < bestZ) {
                bestZ = z;
                best = o;
            }
        }
        return best;
    }

    void sceneUnloaded(engine::Scene& scene) override { worlds_.erase(&scene); }

private:
    void syncIn(SceneWorld& sw) {
        for (auto& [value, ref] : sw.bodies) {
            engine::GameObject* o = ref.get();
            if (o == nullptr) continue;
            auto* b = o->getComponent<BallBody>();
            if (b == nullptr || !b->hasBody() || !sw.world.isValid(b->handle) || !o->activeInHierarchy())
                continue;
            if (o->transform().version() != b->syncedVersion)
                sw.world.setPosition(b->handle, toP(o->transform().position()));
            if (sw.world.layer(b->handle) != o->layer()) sw.world.setLayer(b->handle, o->layer());
        }
    }
    void syncOut(SceneWorld& sw) {
        for (auto& [value, ref] : sw.bodies) {
            engine::GameObject* o = ref.get();
            if (o == nullptr) continue;
            auto* b = o->getComponent<BallBody>();
            if (b == nullptr || !b->hasBody() || !sw.world.isValid(b->handle) || !o->activeInHierarchy())
                continue;
            o->transform().setPosition(fromP(sw.world.position(b->handle)));
            const phys::Quat q = sw.world.rotation(b->handle);
            o->transform().setRotation({static_cast<float>(q.x), static_cast<float>(q.y),
                                        static_cast<float>(q.z), static_cast<float>(q.w)});
            b->syncedVersion = o->transform().version();
        }
    }
    engine::GameObject* objectOf(SceneWorld& sw, const phys::ColliderRef& c) {
        auto& map = c.kind == phys::ColliderRef::Kind::Body ? sw.bodies : sw.statics;
        auto it = map.find(c.userValue);
        return it == map.end() ? nullptr : it->second.get();
    }
    void deliver(SceneWorld& sw) {
        // Copies: a callback may change the world (take a ball out of play, re-spot the cue ball).
        const std::vector<phys::ContactEvent> contacts = sw.world.contactEvents();
        const std::vector<phys::TriggerEvent> triggers = sw.world.triggerEvents();
        for (const auto& e : contacts) {
            engine::GameObject* a = objectOf(sw, e.a);
            engine::GameObject* b = objectOf(sw, e.b);
            if (a == nullptr || b == nullptr) continue;
            engine::Collision ca;
            ca.other = b;
            ca.relativeVelocity = fromP(e.relativeVelocity);
            ca.point = fromP(e.point);
            ca.normal = fromP(e.normal);
            for (auto* c : a->components())
                if (c->isActiveAndEnabled()) c->onCollisionEnter(ca);
            if (e.b.kind == phys::ColliderRef::Kind::Body) {
                engine::Collision cb = ca;
                cb.other = a;
                cb.relativeVelocity = -ca.relativeVelocity;
                cb.normal = -ca.normal;
                for (auto* c : b->components())
                    if (c->isActiveAndEnabled()) c->onCollisionEnter(cb);
            }
        }
        for (const auto& e : triggers) {
            engine::GameObject* volume = objectOf(sw, e.trigger);
            engine::GameObject* ball = objectOf(sw, e.other);
            if (volume == nullptr || ball == nullptr) continue;
            auto* marker = volume->getComponent<TableCollider>();
            if (marker == nullptr) continue;
            for (auto* c : ball->components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (e.kind == phys::TriggerEvent::Kind::Enter)
                    c->onTriggerEnter(*marker);
                else
                    c->onTriggerExit(*marker);
            }
        }
    }

    std::map<const engine::Scene*, std::unique_ptr<SceneWorld>> worlds_;
};

SceneWorld* worldFor(const engine::GameObject& o) {
    return gRunner ? gRunner->find(o.scene()) : nullptr;
}

// The body of a ball, or nullptr when it has none (inactive, or no physics installed).
struct Body {
    SceneWorld* sw = nullptr;
    phys::BodyHandle h{};
    explicit operator bool() const { return sw != nullptr; }
};
Body bodyOf(const engine::GameObject& o) {
    auto* b = o.getComponent<BallBody>();
    SceneWorld* sw = worldFor(o);
    if (b == nullptr || sw == nullptr || !b->hasBody() || !sw->world.isValid(b->handle) ||
        !o.activeInHierarchy())
        return {};
    return {sw, b->handle};
}

}  // namespace

void BallBody::onEnable() {
    if (gRunner == nullptr) return;
    SceneWorld& sw = gRunner->worldOf(gameObject().scene());
    const Vec3 p = transform().position();
    if (hasBody() && sw.world.isValid(handle)) {
        // Back in play: a parked body returns where its object stands.
        phys::Constraints c;
        c.freezePosition[2] = true;
        sw.world.setConstraints(handle, c);
        sw.world.setLayer(handle, gameObject().layer());
        sw.world.setPosition(handle, toP(p));
        sw.world.setVelocity(handle, {});
        sw.world.setAngularVelocity(handle, {});
        syncedVersion = transform().version();
        return;
    }
    phys::BodyDesc d = table::ballDesc(p.x, p.y);
    d.position.z = p.z;
    d.radius = radius * std::fabs(transform().lossyScale().x);
    d.layer = gameObject().layer();
    d.userValue = sw.nextBodyValue++;
    handle = sw.world.addBody(d);
    sw.bodies[d.userValue] = &gameObject();
    syncedVersion = transform().version();
}

void BallBody::onDisable() {
    // The body is parked, not removed: out of reach of everything, asleep, until the object returns.
    SceneWorld* sw = worldFor(gameObject());
    if (sw == nullptr || !hasBody() || !sw->world.isValid(handle)) return;
    sw->world.setLayer(handle, kParkedLayer);
    sw->world.setConstraints(handle, phys::Constraints{});
    sw->world.setPosition(handle, {1000.0 + handle.index * 10.0, 1000.0, 1000.0});
    sw->world.sleep(handle);
}

void BallBody::onDestroy() {
    SceneWorld* sw = worldFor(gameObject());
    if (sw && hasBody() && sw->world.isValid(handle)) {
        sw->bodies.erase(sw->world.userValue(handle));
        sw->world.removeBody(handle);
    }
    handle = {};
}

bool BallPhysics::hasBody(const engine::GameObject& ball) {
    return static_cast<bool>(bodyOf(ball));
}

Vec3 BallPhysics::velocity(const engine::GameObject& ball) {
    Body b = bodyOf(ball);
    return b ? fromP(b.sw->world.velocity(b.h)) : Vec3{};
}
Vec3 BallPhysics::angularVelocity(const engine::GameObject& ball) {
    Body b = bodyOf(ball);
    return b ? fromP(b.sw->world.angularVelocity(b.h)) : Vec3{};
}
void BallPhysics::setVelocity(engine::GameObject& ball, Vec3 v) {
    if (Body b = bodyOf(ball)) b.sw->world.setVelocity(b.h, toP(v));
}
void BallPhysics::setAngularVelocity(engine::GameObject& ball, Vec3 w) {
    if (Body b = bodyOf(ball)) b.sw->world.setAngularVelocity(b.h, toP(w));
}
void BallPhysics::setMaxAngularVelocity(engine::GameObject& ball, float w) {
    if (Body b = bodyOf(ball)) b.sw->world.setMaxAngularVelocity(b.h, w);
}
bool BallPhysics::isSleeping(const engine::GameObject& ball) {
    Body b = bodyOf(ball);
    return b ? b.sw->world.isSleeping(b.h) : true;
}
void BallPhysics::sleep(engine::GameObject& ball) {
    if (Body b = bodyOf(ball)) b.sw->world.sleep(b.h);
}
void BallPhysics::freezeDepthOnly(engine::GameObject& ball) {
    Body b = bodyOf(ball);
    if (!b) return;
    phys::Constraints c;
    c.freezePosition[2] = true;
    b.sw->world.setConstraints(b.h, c);
}
void BallPhysics::clearConstraints(engine::GameObject& ball) {
    if (Body b = bodyOf(ball)) b.sw->world.setConstraints(b.h, phys::Constraints{});
}
void BallPhysics::applyImpulseAtPoint(engine::GameObject& ball, Vec3 impulse, Vec3 point) {
    if (Body b = bodyOf(ball)) b.sw->world.applyImpulseAtPoint(b.h, toP(impulse), toP(point));
}
void BallPhysics::setPosition(engine::GameObject& ball, Vec3 p) {
    ball.transform().setPosition(p);
    if (Body b = bodyOf(ball)) {
        b.sw->world.setPosition(b.h, toP(p));
        if (auto* bb = ball.getComponent<BallBody>()) bb->syncedVersion = ball.transform().version();
    }
}
Vec3 BallPhysics::position(const engine::GameObject& ball) {
    Body b = bodyOf(ball);
    return b ? fromP(b.sw->world.position(b.h)) : ball.transform().position();
}
float BallPhysics::colliderRadius(const engine::GameObject& ball) {
    auto* b = ball.getComponent<BallBody>();
    return b ? b->radius : 0.0f;
}
float BallPhysics::radius(const engine::GameObject& ball) {
    return colliderRadius(ball) * std::fabs(ball.transform().lossyScale().x);
}
void BallPhysics::setOutOfPlayMaterial(engine::GameObject& ball) {
    if (Body b = bodyOf(ball)) b.sw->world.setMaterial(b.h, table::outOfPlayMaterial());
}

void BallPhysics::addBallBody(engine::GameObject& ball, float r) {
    auto& b = ball.addComponent<BallBody>();
    b.radius = r;
    // addComponent on an active object has run awake but not onEnable through the scene yet.
    if (ball.activeInHierarchy() && !b.hasBody()) b.onEnable();
}

std::vector<Vec3> BallPhysics::addTable(engine::Scene& scene, engine::GameObject& tableObject) {
    std::vector<Vec3> mouths;
    if (gRunner == nullptr) {
        engine::log().warn("table built without physics: balls will not move");
        return mouths;
    }
    SceneWorld& sw = gRunner->worldOf(scene);
    const table::TableColliders colliders = table::addStandardTable(sw.world);
    auto part = [&](const std::string& name, const std::string& tag, std::uint64_t value) {
        engine::GameObject& o = scene.createObject(name, &tableObject);
        o.setTag(tag);
        o.addComponent<TableCollider>().userValue = value;
        sw.statics[value] = &o;
        return &o;
    };
    part("Cushions", "bumper", table::kCushionUserValue);
    part("PocketCups", "Untagged", table::kPocketCupUserValue);
    part("Tray", "Untagged", table::kTrayUserValue);
    for (const auto& p : colliders.pockets) {
        engine::GameObject* o = part("Pocket" + std::to_string(p.number), "Pot" + std::to_string(p.number),
                                     table::kPocketUserValueBase + static_cast<std::uint64_t>(p.number));
        o->transform().setPosition(fromP(p.mouthCentre));
        mouths.push_back(fromP(p.mouthCentre));
    }
    return mouths;
}

void BallPhysics::addTouchBox(engine::GameObject& object, Vec3 size) {
    object.addComponent<TouchBox>().size = size;
}

float BallPhysics::fixedStep() {
    return static_cast<float>(table::kFixedStep);
}

std::unique_ptr<engine::PhysicsRunner> BallPhysics::makeRunner() {
    return std::make_unique<TablePhysicsRunner>();
}

std::optional<CastHit> BallPhysics::sphereCast(engine::Scene& scene, Vec3 origin, float r, Vec3 dir,
                                               float maxDistance, std::uint32_t layerMask) {
    SceneWorld* sw = gRunner ? gRunner->find(scene) : nullptr;
    if (sw == nullptr) return std::nullopt;
    auto hit =
        sw->world.sphereCast(toP(origin), r, toP(dir), maxDistance, layerMask, phys::QueryTriggers::Ignore);
    if (!hit) return std::nullopt;
    CastHit out;
    auto& map = hit->collider.kind == phys::ColliderRef::Kind::Body ? sw->bodies : sw->statics;
    auto it = map.find(hit->collider.userValue);
    out.object = it == map.end() ? nullptr : it->second.get();
    out.distance = static_cast<float>(hit->distance);
    out.point = fromP(hit->point);
    out.isTrigger = hit->collider.isTrigger;
    return out;
}

}  // namespace game
