/*
 * Rebuilds the standard table and its break as a Bullet world, so that the same shot can be
 * stepped there and compared. The constructor creates the table in a temporary World of our own
 * engine, copies its colliders over through addStatic(), adds sixteen spheres and strikes the
 * first. The caller then calls step() until allAsleep() or its own limit, and unsound() judges the
 * positions at that moment. Impl owns what the Bullet world points to, and the destructor empties
 * that world before the owners go.
 */
#include "bullet_break.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace brimvale::bench {

namespace t = physics::table;

// Member order matters: world keeps pointers to the members above it, so they must be built before
// it and destroyed after it. Bullet does not own the shapes, motion states and bodies it is given,
// hence the vectors; moving a unique_ptr into them leaves the object's address unchanged.
struct BulletBreak::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape ballShape{static_cast<btScalar>(t::kBallRadius)};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btRigidBody>> balls;

    void addStatic(const physics::Shape& s, double friction, double restitution) {
        auto shape = std::make_unique<btBoxShape>(btVector3(static_cast<btScalar>(s.halfExtents.x),
                                                            static_cast<btScalar>(s.halfExtents.y),
                                                            static_cast<btScalar>(s.halfExtents.z)));
        btTransform tr;
        tr.setOrigin(btVector3(static_cast<btScalar>(s.centre.x), static_cast<btScalar>(s.centre.y),
                               static_cast<btScalar>(s.centre.z)));
        tr.setRotation(btQuaternion(static_cast<btScalar>(s.rotation.x), static_cast<btScalar>(s.rotation.y),
                                    static_cast<btScalar>(s.rotation.z),
                                    static_cast<btScalar>(s.rotation.w)));
        auto motion = std::make_unique<btDefaultMotionState>(tr);
        // Mass 0 makes the body static. Bullet multiplies the values of two touching bodies by
        // default, so a ball (0.95) rebounds from a cushion (0.85) with 0.8075, and slides along
        // it with friction 0.2 * 0.2 = 0.04.
        btRigidBody::btRigidBodyConstructionInfo info(0, motion.get(), shape.get());
        info.m_friction = static_cast<btScalar>(friction);
        info.m_restitution = static_cast<btScalar>(restitution);
        auto body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        motions.push_back(std::move(motion));
        statics.push_back(std::move(body));
    }
};

BulletBreak::BulletBreak(const t::BreakSetup& setup) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.world.setGravity(btVector3(0, 0, static_cast<btScalar>(t::kGravity)));
    // The same cushions, jaws and pocket cups as our table (read back from our own world).
    physics::World ours;
    const t::TableColliders cols = t::addStandardTable(ours);
    for (const auto& h : cols.cushions) m.addStatic(ours.shape(h), 0.2, 0.85);
    for (const auto& h : cols.pocketCups) m.addStatic(ours.shape(h), 0.4, 0.1);
    // Bullet has no cloth: the balls roll on a box whose top is the cloth, with its holes left open at
    // the pockets by keeping it inside the cushion noses.
    physics::Shape cloth;
    cloth.centre = {0.5 * (t::kNoseMinX + t::kNoseMaxX), 0.5 * (t::kNoseMinY + t::kNoseMaxY),
                    t::kClothZ + 0.1};
    // z grows downwards, so a box centred 0.1 beyond kClothZ with half height 0.1 has its upper
    // face at kClothZ. Two crossed boxes, this one shortened by kCornerCut at both ends in x and
    // the next one in y, together leave a square of that size open at each corner.
    cloth.halfExtents = {0.5 * (t::kNoseMaxX - t::kNoseMinX) - t::kCornerCut,
                         0.5 * (t::kNoseMaxY - t::kNoseMinY), 0.1};
    m.addStatic(cloth, 0.2, 0.5);
    cloth.halfExtents = {0.5 * (t::kNoseMaxX - t::kNoseMinX),
                         0.5 * (t::kNoseMaxY - t::kNoseMinY) - t::kCornerCut, 0.1};
    m.addStatic(cloth, 0.2, 0.5);
    btVector3 inertia;
    m.ballShape.calculateLocalInertia(static_cast<btScalar>(t::kBallMass), inertia);
    for (std::size_t i = 0; i < 16; ++i) {
        const physics::Vec3 p = setup.positions[i];
        btTransform tr;
        tr.setIdentity();
        tr.setOrigin(
            btVector3(static_cast<btScalar>(p.x), static_cast<btScalar>(p.y), static_cast<btScalar>(p.z)));
        auto motion = std::make_unique<btDefaultMotionState>(tr);
        btRigidBody::btRigidBodyConstructionInfo info(static_cast<btScalar>(t::kBallMass), motion.get(),
                                                      &m.ballShape, inertia);
        info.m_friction = 0.2f;
        info.m_rollingFriction = 0.01f * static_cast<btScalar>(t::kBallRadius);
        info.m_spinningFriction = 0.01f * static_cast<btScalar>(t::kBallRadius);
        info.m_restitution = 0.95f;
        info.m_linearSleepingThreshold = 0.01f;
        info.m_angularSleepingThreshold = 0.05f;
        auto body = std::make_unique<btRigidBody>(info);
        // Continuous collision, so that a break-speed ball cannot pass through a ball or a cushion.
        body->setCcdMotionThreshold(static_cast<btScalar>(t::kBallRadius * 0.5));
        body->setCcdSweptSphereRadius(static_cast<btScalar>(t::kBallRadius * 0.9));
        m.world.addRigidBody(body.get());
        m.motions.push_back(std::move(motion));
        m.balls.push_back(std::move(body));
    }
    btRigidBody& cue = *m.balls[0];
    // Bullet takes the point of an impulse relative to the body's centre, while impulsePoint is a
    // position in the world, so the ball's position is subtracted.
    const physics::Vec3 r = setup.impulsePoint - setup.positions[0];
    cue.applyImpulse(
        btVector3(static_cast<btScalar>(setup.impulse.x), static_cast<btScalar>(setup.impulse.y),
                  static_cast<btScalar>(setup.impulse.z)),
        btVector3(static_cast<btScalar>(r.x), static_cast<btScalar>(r.y), static_cast<btScalar>(r.z)));
    cue.activate(true);
}

// Members are destroyed in reverse order, so the bodies go before world does; without this removal
// it would be left holding pointers to deleted bodies.
BulletBreak::~BulletBreak() {
    for (auto& b : impl_->balls) impl_->world.removeRigidBody(b.get());
    for (auto& b : impl_->statics) impl_->world.removeRigidBody(b.get());
}

void BulletBreak::step(double dt) {
    // With 0 as the sub-step limit Bullet advances by the whole dt in a single step, with no
    // accumulator or interpolation, so one call here matches one step of our world.
    impl_->world.stepSimulation(static_cast<btScalar>(dt), 0);
}

bool BulletBreak::allAsleep() const {
    for (const auto& b : impl_->balls)
        if (b->isActive()) return false;
    return true;
}

// A ball outside adds one and an overlapping pair adds one, so three balls that all overlap one
// another add 3. The 0.01 slack leaves room for the slight penetration a contact solver can leave.
int BulletBreak::unsound() const {
    int bad = 0;
    std::vector<physics::Vec3> onCloth;
    for (const auto& b : impl_->balls) {
        const btVector3 p = b->getCenterOfMassPosition();
        const physics::Vec3 v{p.x(), p.y(), p.z()};
        if (v.z > t::kClothZ) continue;  // fell into a pocket
        if (!t::insideCushions(v, 1e-3)) ++bad;
        onCloth.push_back(v);
    }
    for (std::size_t i = 0; i < onCloth.size(); ++i)
        for (std::size_t j = i + 1; j < onCloth.size(); ++j)
            if (physics::length(onCloth[i] - onCloth[j]) < 2 * t::kBallRadius - 0.01) ++bad;
    return bad;
}

}  // namespace brimvale::bench
