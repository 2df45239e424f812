#include "engine/physics/standard_table.h"

#include <cmath>
#include <numbers>

#include "engine/physics/det_math.h"

namespace brimvale::physics::table {

namespace {

constexpr double kRailThickness = 0.4;  // cushion material behind the nose
constexpr double kJawLength = 1.0;      // jaw faces run this far from the mouth
constexpr double kJawThickness = 0.3;
constexpr double kPocketBack = 0.7;  // from the mouth to the back wall of a pocket
constexpr double kWallTop = kBallDepth - 0.5;
constexpr double kCupFloor = 2.5;  // potted balls come to rest on this floor under the pocket
// Under the cloth, below the reach of any ball in play, a wall closes each pocket towards the table.
constexpr double kUnderClothTop = kClothZ + 0.2;
constexpr double kTrayAngle = 2.0 * std::numbers::pi / 180.0;

Quat aboutZ(double angle) {
    return Quat::fromAxisAngle({0.0, 0.0, 1.0}, angle);
}

// A vertical box whose face runs from start along dir for len, with its body on the side `side`
// (unit, perpendicular to dir, in X-Y), spanning depth [zTop, zBottom].
StaticHandle addWall(World& w, Vec3 start, Vec3 dir, double len, Vec3 side, double thick, double zTop,
                     double zBottom, const Material& m, std::uint64_t user, int layer = kDefaultLayer) {
    StaticDesc d;
    d.shape.kind = ShapeKind::Box;
    const Vec3 c = start + dir * (0.5 * len) + side * (0.5 * thick);
    d.shape.centre = {c.x, c.y, 0.5 * (zTop + zBottom)};
    d.shape.halfExtents = {0.5 * len, 0.5 * thick, 0.5 * (zBottom - zTop)};
    d.shape.rotation = aboutZ(det::atan2(dir.y, dir.x));
    d.material = m;
    d.userValue = user;
    d.layer = layer;
    return w.addStatic(d);
}

StaticHandle addBox(World& w, Vec3 centre, Vec3 half, Quat rot, const Material& m, std::uint64_t user) {
    StaticDesc d;
    d.shape.kind = ShapeKind::Box;
    d.shape.centre = centre;
    d.shape.halfExtents = half;
    d.shape.rotation = rot;
    d.material = m;
    d.userValue = user;
    return w.addStatic(d);
}

// One pocket: mouth from a to b (both nose ends), channel running along `inward` between two jaws.
// Each jaw's material lies on the side away from the channel.
void addPocket(World& w, TableColliders& t, int number, Vec3 a, Vec3 b, Vec3 inward) {
    const Material cushion = cushionMaterial();
    const Material cup = outOfPlayMaterial();
    const Vec3 across = normalizedOrZero(b - a);
    const double mouth = length(b - a);
    // Jaws: from a and b along inward; material outside the channel.
    t.cushions.push_back(addWall(w, a, inward, kJawLength, across * -1.0, kJawThickness, kWallTop, kCupFloor,
                                 cushion, kCushionUserValue));
    t.cushions.push_back(addWall(w, b, inward, kJawLength, across, kJawThickness, kWallTop, kCupFloor,
                                 cushion, kCushionUserValue));
    // Back wall across the channel.
    const Vec3 backStart = a + inward * kPocketBack - across * kJawThickness;
    t.pocketCups.push_back(addWall(w, backStart, across, mouth + 2.0 * kJawThickness, inward, 0.3, kWallTop,
                                   kCupFloor, cup, kPocketCupUserValue));
    // Under the cloth, the mouth is closed so a falling ball stays in its pocket.
    t.pocketCups.push_back(addWall(w, a - across * kJawThickness, across, mouth + 2.0 * kJawThickness,
                                   inward * -1.0, 0.3, kUnderClothTop, kCupFloor, cup, kPocketCupUserValue));
    // Floor.
    const Vec3 mid = (a + b) * 0.5 + inward * (0.5 * kPocketBack);
    const double ang = det::atan2(across.y, across.x);
    t.pocketCups.push_back(addBox(w, {mid.x, mid.y, kCupFloor + 0.15},
                                  {0.5 * mouth + kJawThickness, 0.5 * kPocketBack + 0.3, 0.15}, aboutZ(ang),
                                  cup, kPocketCupUserValue));
    // The volume: its face on the mouth line, reaching back past the back wall.
    StaticDesc v;
    v.shape.kind = ShapeKind::Box;
    const Vec3 vc = (a + b) * 0.5 + inward * 0.6;
    v.shape.centre = {vc.x, vc.y, kBallDepth + 1.0};
    v.shape.halfExtents = {0.5 * mouth + 0.2, 0.6, 2.0};
    v.shape.rotation = aboutZ(ang);
    v.isTrigger = true;
    v.triggerMode = TriggerMode::Centre;
    v.userValue = kPocketUserValueBase + static_cast<std::uint64_t>(number);
    Pocket& p = t.pockets[static_cast<std::size_t>(number - 1)];
    p.number = number;
    p.mouthCentre = {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, kBallDepth};
    p.inward = inward;
    p.volume = w.addStatic(v);
}

// A straight cushion nose from a to b; `into` points from the nose into the rail.
void addCushion(World& w, TableColliders& t, Vec3 a, Vec3 b, Vec3 into) {
    const Vec3 dir = normalizedOrZero(b - a);
    t.cushions.push_back(addWall(w, a, dir, length(b - a), into, kRailThickness, kWallTop, kCupFloor,
                                 cushionMaterial(), kCushionUserValue));
}

void addTray(World& w, TableColliders& t) {
    const Material m = outOfPlayMaterial();
    const double x = kTrayDropPoint.x;
    const double yTop = kTrayDropPoint.y + kBallRadius + 0.01;
    const double yEnd = -3.70;
    const double sinA = det::sin(kTrayAngle), cosA = det::cos(kTrayAngle);
    const double tanA = sinA / cosA;
    auto floorZ = [&](double y) { return kTrayDropPoint.z + kBallRadius + (kTrayDropPoint.y - y) * tanA; };
    // Floor: tilted about X so that it descends (deeper, +Z) towards -Y.
    const double yMid = 0.5 * (yTop + yEnd);
    const double halfLen = 0.5 * (yTop - yEnd) + 0.3;
    const Vec3 up{0.0, -sinA, -cosA};
    const Vec3 surface{x, yMid, floorZ(yMid)};
    t.tray.push_back(addBox(w, surface - up * 0.1, {0.4, halfLen / cosA, 0.1},
                            Quat::fromAxisAngle({1.0, 0.0, 0.0}, -kTrayAngle), m, kTrayUserValue));
    const double zTop = kTrayDropPoint.z - 0.6, zBottom = floorZ(yEnd) + 0.3;
    const double inner = kBallRadius + 0.02;
    t.tray.push_back(addWall(w, {x + inner, yTop, 0}, {0, -1, 0}, yTop - yEnd, {1, 0, 0}, 0.1, zTop, zBottom,
                             m, kTrayUserValue));
    t.tray.push_back(addWall(w, {x - inner, yTop, 0}, {0, -1, 0}, yTop - yEnd, {-1, 0, 0}, 0.1, zTop, zBottom,
                             m, kTrayUserValue));
    t.tray.push_back(addWall(w, {x - inner, yEnd, 0}, {1, 0, 0}, 2 * inner, {0, -1, 0}, 0.1, zTop, zBottom, m,
                             kTrayUserValue));
    t.tray.push_back(addWall(w, {x - inner, yTop, 0}, {1, 0, 0}, 2 * inner, {0, 1, 0}, 0.1, zTop, zBottom, m,
                             kTrayUserValue));
}

}  // namespace

WorldSettings worldSettings() {
    WorldSettings s;
    s.gravity = {0.0, 0.0, kGravity};
    s.cloth.enabled = true;
    s.cloth.axis = 2;
    s.cloth.normalSign = -1.0;
    s.cloth.gravity = kGravity;
    s.cloth.slidingFriction = 0.2;
    s.cloth.rollingResistance = 0.01;
    s.cloth.spinDecay = 10.9;
    s.cloth.cushionContactSin = 0.28;  // nose at 0.64 x 2R above the cloth
    s.sleepLinearSpeed = 0.01;
    s.sleepAngularSpeed = 0.05;
    return s;
}

Material ballMaterial() {
    Material m;
    m.friction = 0.00995;
    m.slipFriction = 0.108;
    m.slipFrictionDecay = 1.088 * kMetresPerUnit;  // the published fit is per m/s of slip
    m.bounciness = 0.95;
    return m;
}

Material cushionMaterial() {
    Material m;
    m.friction = 0.2;
    m.bounciness = 0.85;
    m.frictionCombine = Combine::Maximum;
    m.bounceCombine = Combine::Minimum;
    return m;
}

Material outOfPlayMaterial() {
    Material m;
    m.friction = 0.4;
    m.bounciness = 0.1;
    m.frictionCombine = Combine::Maximum;
    m.bounceCombine = Combine::Minimum;
    return m;
}

void configureLayers(CollisionMatrix& m) {
    m.setCollides(kCueShotLayer, kBallLayer, false);
}

BodyDesc ballDesc(double x, double y, std::uint64_t userValue) {
    BodyDesc d;
    d.position = {x, y, kBallDepth};
    d.radius = kBallRadius;
    d.mass = kBallMass;
    d.drag = 0.0;
    d.angularDrag = 1.0;  // acts only off the cloth (in a pocket, in the tray)
    d.maxAngularVelocity = kMaxAngularVelocity;
    d.constraints.freezePosition[2] = true;
    d.material = ballMaterial();
    d.layer = kBallLayer;
    d.userValue = userValue;
    return d;
}

TableColliders addStandardTable(World& world) {
    world.setSettings(worldSettings());
    configureLayers(world.collisionMatrix());
    TableColliders t;
    const double xl = kNoseMinX, xr = kNoseMaxX, yb = kNoseMinY, yt = kNoseMaxY;
    const double cx = 0.5 * (xl + xr);
    const double c = kCornerCut, h = kSideHalfMouth;
    const Vec3 up{0, 1, 0}, down{0, -1, 0}, left{-1, 0, 0}, right{1, 0, 0};
    // Noses.
    addCushion(world, t, {xl + c, yb, 0}, {cx - h, yb, 0}, down);
    addCushion(world, t, {cx + h, yb, 0}, {xr - c, yb, 0}, down);
    addCushion(world, t, {xl + c, yt, 0}, {cx - h, yt, 0}, up);
    addCushion(world, t, {cx + h, yt, 0}, {xr - c, yt, 0}, up);
    addCushion(world, t, {xl, yb + c, 0}, {xl, yt - c, 0}, left);
    addCushion(world, t, {xr, yb + c, 0}, {xr, yt - c, 0}, right);
    const double s = std::numbers::sqrt2 / 2.0;
    addPocket(world, t, 1, {xl, yt - c, 0}, {xl + c, yt, 0}, {-s, s, 0});
    addPocket(world, t, 2, {cx - h, yt, 0}, {cx + h, yt, 0}, up);
    addPocket(world, t, 3, {xr - c, yt, 0}, {xr, yt - c, 0}, {s, s, 0});
    addPocket(world, t, 4, {xl + c, yb, 0}, {xl, yb + c, 0}, {-s, -s, 0});
    addPocket(world, t, 5, {cx + h, yb, 0}, {cx - h, yb, 0}, down);
    addPocket(world, t, 6, {xr, yb + c, 0}, {xr - c, yb, 0}, {s, -s, 0});
    addTray(world, t);
    return t;
}

Vec3 rackSlot(int row, int place) {
    // A tight triangle: neighbours kRackGap apart, rows sqrt(3)/2 of that spacing apart.
    const double d = 2.0 * kBallRadius + kRackGap;
    return {kFootSpotX + row * d * (std::numbers::sqrt3 / 2.0), kRespotY + (0.5 * row - place) * d,
            kBallDepth};
}

std::array<Vec3, 15> rackSlots() {
    std::array<Vec3, 15> out{};
    int k = 0;
    for (int row = 0; row < 5; ++row)
        for (int place = 0; place <= row; ++place) out[static_cast<std::size_t>(k++)] = rackSlot(row, place);
    return out;
}

bool insideCushions(const Vec3& p, double tol) {
    return p.x >= kNoseMinX - tol && p.x <= kNoseMaxX + tol && p.y >= kNoseMinY - tol &&
           p.y <= kNoseMaxY + tol;
}

BreakSetup seededBreak(std::uint64_t seed, double impulseMagnitude) {
    SplitMix64 rng(seed);
    BreakSetup b;
    const auto slots = rackSlots();
    for (std::size_t i = 0; i < 15; ++i) {
        // Along the table only, and by less than the gaps: no two balls overlap.
        b.positions[i + 1] = slots[i] + Vec3{rng.uniform(-0.4, 0.4) * kRackGap, 0.0, 0.0};
    }
    const Vec3 cue{rng.uniform(kCueMinX, kBreakAreaMaxX), rng.uniform(kCueMinY, kCueMaxY), kBallDepth};
    b.positions[0] = cue;
    const Vec3 apex = b.positions[1];
    const double aim =
        det::atan2(apex.y - cue.y, apex.x - cue.x) + rng.uniform(-0.5, 0.5) * std::numbers::pi / 180.0;
    const Vec3 dir{det::cos(aim), det::sin(aim), 0.0};
    b.impulse = dir * impulseMagnitude;
    const Vec3 side{-dir.y, dir.x, 0.0};
    const double oy = rng.uniform(-0.3, 0.3) * kBallRadius, oz = rng.uniform(-0.3, 0.3) * kBallRadius;
    b.impulsePoint = cue + side * oy + Vec3{0.0, 0.0, oz};
    return b;
}

}  // namespace brimvale::physics::table
