// The physics world: dynamic spheres, static boxes/spheres/planes, trigger volumes, a collision matrix,
// a fixed step with swept (continuous) collision and the cloth model for depth-frozen balls.
// Owned and stepped by one caller on one thread (the engine's fixed step, brimvale-sim, tests).
// Events are queued during step() and read afterwards; nothing calls back into the caller, so a
// caller may change the world freely between steps (never from inside step(), which it cannot reach).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/physics_types.h"
#include "engine/physics/shapes.h"

namespace brimvale::physics {

struct BodyDesc {
    Vec3 position;
    Quat rotation;
    Vec3 velocity;
    Vec3 angularVelocity;
    double radius = 0.5;
    double mass = 1.0;
    double drag = 0.0;
    double angularDrag = 0.05;
    double maxAngularVelocity = 7.0;  // rad/s; |w| is capped to it
    bool useGravity = true;
    Constraints constraints;
    Material material;
    int layer = 0;
    std::uint64_t userValue = 0;
};

struct StaticDesc {
    Shape shape;
    Material material;
    int layer = 0;
    std::uint64_t userValue = 0;
    bool isTrigger = false;
    TriggerMode triggerMode = TriggerMode::Overlap;
};

class World {
public:
    explicit World(const WorldSettings& settings = {});

    const WorldSettings& settings() const { return settings_; }
    void setSettings(const WorldSettings& s) { settings_ = s; }
    CollisionMatrix& collisionMatrix() { return matrix_; }
    const CollisionMatrix& collisionMatrix() const { return matrix_; }

    // Bodies. Every accessor taking a handle requires isValid(handle) (asserted).
    BodyHandle addBody(const BodyDesc& desc);
    void removeBody(BodyHandle h);  // leaves a trigger Exit for every volume the body was inside
    bool isValid(BodyHandle h) const;
    std::size_t bodyCount() const;

    Vec3 position(BodyHandle h) const;
    Quat rotation(BodyHandle h) const;
    Vec3 velocity(BodyHandle h) const;
    Vec3 angularVelocity(BodyHandle h) const;
    double radius(BodyHandle h) const;
    double mass(BodyHandle h) const;
    int layer(BodyHandle h) const;
    const Constraints& constraints(BodyHandle h) const;
    double maxAngularVelocity(BodyHandle h) const;
    std::uint64_t userValue(BodyHandle h) const;
    bool isSleeping(BodyHandle h) const;
    // The body rolls on the cloth: the cloth is enabled and the body's position is frozen on its axis.
    bool isOnCloth(BodyHandle h) const;

    // Setting a pose or a non-zero velocity wakes the body. Frozen axes keep their values.
    void setPosition(BodyHandle h, const Vec3& p);
    void setRotation(BodyHandle h, const Quat& q);
    void setVelocity(BodyHandle h, const Vec3& v);
    void setAngularVelocity(BodyHandle h, const Vec3& w);
    void setRadius(BodyHandle h, double r);
    void setMass(BodyHandle h, double m);
    void setDrag(BodyHandle h, double drag);
    void setAngularDrag(BodyHandle h, double angularDrag);
    void setMaxAngularVelocity(BodyHandle h, double w);
    void setUseGravity(BodyHandle h, bool on);
    void setConstraints(BodyHandle h, const Constraints& c);
    void setMaterial(BodyHandle h, const Material& m);
    void setLayer(BodyHandle h, int layer);
    void setUserValue(BodyHandle h, std::uint64_t v);

    // Instantaneous impulse J at the centre, or at a world point (spin: dw = I^-1 (r x J)). Wakes the body.
    void applyImpulse(BodyHandle h, const Vec3& j);
    void applyImpulseAtPoint(BodyHandle h, const Vec3& j, const Vec3& point);
    void sleep(BodyHandle h);  // stops the body and puts it to sleep until something wakes it
    void wakeUp(BodyHandle h);

    // Static colliders and trigger volumes.
    StaticHandle addStatic(const StaticDesc& desc);
    void removeStatic(StaticHandle h);
    bool isValid(StaticHandle h) const;
    const Shape& shape(StaticHandle h) const;
    void setStaticPose(StaticHandle h, const Vec3& centre, const Quat& rotation);
    void setStaticMaterial(StaticHandle h, const Material& m);
    void setStaticLayer(StaticHandle h, int layer);
    std::uint64_t userValue(StaticHandle h) const;

    // Advances the world by dt seconds. Afterwards contactEvents() and triggerEvents() hold what
    // happened in this step, in the order it happened.
    void step(double dt);
    const std::vector<ContactEvent>& contactEvents() const { return contactEvents_; }
    const std::vector<TriggerEvent>& triggerEvents() const { return triggerEvents_; }
    std::uint64_t stepCount() const { return stepCount_; }
    // Collision events resolved in the last step (diagnostics and benchmarks).
    int lastStepEventCount() const { return lastStepEvents_; }

    // Queries over bodies and statics whose layer is in layerMask. Colliders the cast starts inside are
    // not reported. direction need not be unit length.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, double maxDistance,
                                      std::uint32_t layerMask = 0xFFFFFFFFu,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;
    std::optional<RaycastHit> sphereCast(const Vec3& origin, double radius, const Vec3& direction,
                                         double maxDistance, std::uint32_t layerMask = 0xFFFFFFFFu,
                                         QueryTriggers triggers = QueryTriggers::Collide) const;
    std::vector<ColliderRef> overlapSphere(const Vec3& centre, double radius,
                                           std::uint32_t layerMask = 0xFFFFFFFFu,
                                           QueryTriggers triggers = QueryTriggers::Collide) const;

    // A hash of every body's state, bit for bit (determinism checks).
    std::uint64_t stateHash() const;
    // True when every body is asleep.
    bool allAsleep() const;

private:
    // How a body moves in its current segment: the cloth's states in the order a ball passes them
    // (sliding -> rolling -> stopped), or free of the cloth (falling, in the tray).
    enum class ClothState : unsigned char { Stopped, Rolling, Sliding, Free };

    struct Body {
        std::uint32_t generation = 1;
        bool alive = false;
        Vec3 p, v, w;
        Quat q;
        double r = 0.5, m = 1.0, invM = 1.0, invI = 1.0;
        double drag = 0.0, angularDrag = 0.05, maxW = 7.0;
        bool gravity = true;
        Constraints c;
        Material mat;
        int layer = 0;
        std::uint64_t user = 0;
        bool sleeping = false;
        double sleepTimer = 0.0;
        // Step scratch: the motion of the current segment.
        Vec3 a;               // linear acceleration
        Vec3 alpha;           // angular acceleration across the cloth normal
        double segEnd = 0.0;  // time from the segment start to the next change of cloth state
        ClothState clothState = ClothState::Stopped;
        bool segValid = false;  // a, alpha, segEnd still describe the motion (v and w unchanged)
        Vec3 stepStart;
        double travel = 0.0;  // bound on the distance moved in the current window
        // Spheres around a past position in which the centre can move without reaching any solid
        // static (resp. trigger volume); negative radius: unknown. They spare the static tests of a
        // ball in open table.
        Vec3 safeCentre, triggerSafeCentre;
        double safeRadius = -1.0, triggerSafeRadius = -1.0;
        bool inTrigger = false;
    };
    struct Near {  // compact copy of a body for the pair tests of one window
        double x, y, z, reach;
        std::uint32_t index;
        int layer;
        bool awake;
    };
    // What the broad phase hands to the time of impact: body `a` may meet `other` (a body, or a solid
    // static when isStatic) within the window. Kept in the order the sweeps must run.
    struct Candidate {
        std::uint32_t a, other;
        bool isStatic;
        bool otherAwake;
    };
    enum class ImpactKind : unsigned char { None, BodyBody, BodyStatic };
    // The earliest impact of a window: body a meets body or static b at `time` after the window's
    // start; with kind None nothing is met and time is the whole window.
    struct Impact {
        ImpactKind kind = ImpactKind::None;
        std::uint32_t a = 0, b = 0;
        double time = 0.0;
    };
    struct Static {
        std::uint32_t generation = 1;
        bool alive = false;
        StaticDesc d;
        Aabb bounds;
    };

    Body& body(BodyHandle h);
    const Body& body(BodyHandle h) const;
    ColliderRef refOf(std::uint32_t bodyIndex) const;
    ColliderRef refOfStatic(std::uint32_t staticIndex) const;
    bool onCloth(const Body& b) const;
    void wake(Body& b);
    void applyConstraintsToVelocity(Body& b) const;
    bool capAngular(Body& b) const;

    // Contact keys: a body pair (smaller index first), or a body and a static (kStaticBit set).
    static constexpr std::uint64_t kStaticBit = 1ull << 63;
    static std::uint64_t bodyPairKey(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
    }
    static std::uint64_t staticPairKey(std::uint32_t body, std::uint32_t s) {
        return kStaticBit | (std::uint64_t{body} << 32) | s;
    }
    // Unit normal of the cloth, pointing from the cloth towards the balls' centres.
    Vec3 clothNormal() const {
        Vec3 n;
        n[settings_.cloth.axis] = settings_.cloth.normalSign;
        return n;
    }

    // The phases of step(), in the order they run; world_step.cpp drives them and puts bodies to sleep.
    void startStep(double dt);
    double nextClothChange(double remaining);
    void findCandidates(double window, bool withPairs);  // withPairs false: solid statics only
    Impact firstImpact(double window);
    void respond(const Impact& hit);
    void endOfStep(double dt);
    void updateSleep(double dt);

    // Cloth motion (world_cloth.cpp).
    void computeSegment(Body& b) const;
    void advance(Body& b, double dt) const;
    // Broad phase (world_broad_phase.cpp).
    void refreshStaticLists();
    bool staticsWithinReach(Body& b);
    void invalidateSafeSpheres();
    // Contact response (world_contact.cpp) and the impact shared by a cluster (world_impact.cpp).
    void resolveBodies(std::uint32_t ia, std::uint32_t ib);
    void resolveStatic(std::uint32_t ib, std::uint32_t is);
    bool noteContact(std::uint64_t key);
    void finishContacts();
    // Gives A the impulse p at rA and B the opposite one at rB, without what their constraints freeze.
    static void applyPairImpulse(Body& A, Body& B, const Vec3& rA, const Vec3& rB, const Vec3& p);
    bool resolveCluster(std::uint32_t ia, std::uint32_t ib);
    void clusterFriction(std::uint32_t ia, std::uint32_t ib, const Vec3& n, double jn);
    // Overlap correction (world_overlap.cpp) and trigger volumes (world_triggers.cpp).
    void separateOverlaps();
    void separatePair(Body& first, Body& second);
    void restingFriction(Body& A, Body* B, const Vec3& n, double jn, const Material& other);
    void updateTriggers();
    bool measureTriggerClearance(Body& b);
    void updateBodyTriggers(std::uint32_t i, bool wasInside);

    WorldSettings settings_;
    CollisionMatrix matrix_;
    std::vector<Body> bodies_;
    std::vector<std::uint32_t> freeBodies_;
    std::vector<Static> statics_;
    std::vector<std::uint32_t> freeStatics_;
    std::vector<std::uint32_t> awake_;   // scratch: indices of awake bodies, ascending
    std::vector<char> isAwake_;          // scratch: per body index
    std::vector<Near> near_;             // scratch
    std::vector<Candidate> candidates_;  // scratch: the broad phase's answer for the current window
    std::vector<std::uint32_t> solidStatics_, triggerStatics_;
    bool staticsDirty_ = true;
    CollisionMatrix cachedMatrix_;
    std::vector<std::uint64_t> contacts_, contactsNext_;
    std::vector<std::uint64_t> insideTriggers_, insideNext_;  // (static << 32 | body), sorted
    std::vector<std::uint64_t> overlapPairs_;                 // pairs found overlapping in this step
    struct ClusterContact {                                   // one pair of a compliant impact
        std::uint32_t a, b;
        Vec3 n;              // from b to a
        double depth, rate;  // compression (negative: still a gap) and its rate
        double impulse;      // normal impulse so far
        Vec3 relV;           // a's velocity minus b's before the impact
        double e;
        bool touching;  // no gap at the start
    };
    std::vector<std::uint32_t> cluster_;        // scratch: bodies of the current impact
    std::vector<ClusterContact> clusterPairs_;  // scratch
    std::vector<ContactEvent> contactEvents_;
    std::vector<TriggerEvent> triggerEvents_;
    std::uint64_t stepCount_ = 0;
    double stepTime_ = 0.0;  // time reached inside the current step
    int lastStepEvents_ = 0;
};

}  // namespace brimvale::physics
