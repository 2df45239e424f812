// The standard table as scene data: ball size and mass, units, the cloth, cushions with pocket jaws,
// the six pocket volumes, the pocket cups, the ball tray, layers and the rack.
// Used by the game's table scene and by brimvale-sim, tests and benchmarks; plain functions.
// The one place of the table's dimensions: the game's table geometry and pictures derive theirs
// from the constants below.
//
// Units. One world unit is 0.24 m (the cue ball's centre limits plus a radius on each side span a
// 2.565 m x 1.25 m playing area, a 9-ft table). Times are seconds. Ball radius 0.16 units (38 mm:
// drawn 1.34x its true size so it reads on a phone; ratios of the physics stay those of a real ball),
// mass 0.05. A full pull with power stat 0 is an impulse of 1.55: 31 units/s = 7.4 m/s, a firm break;
// its natural roll after the slide (5/7 of that, 22.1 units/s) stays under 150 rad/s x R = 24 units/s.
// Gravity 9.81 / 0.24 = 40.875 units/s^2 along +Z (into the table, away from the camera).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/world.h"

namespace brimvale::physics::table {

constexpr double kMetresPerUnit = 0.24;
constexpr double kBallRadius = 0.16;
constexpr double kBallMass = 0.05;
constexpr double kBallDepth = -0.24;                  // Z of a ball centre in play
constexpr double kClothZ = kBallDepth + kBallRadius;  // the cloth surface
constexpr double kGravity = 9.81 / kMetresPerUnit;    // units/s^2
constexpr double kFixedStep = 1.0 / 240.0;
constexpr double kMaxAngularVelocity = 150.0;

constexpr int kDefaultLayer = 0;
constexpr int kBallLayer = 8;
constexpr int kCueShotLayer = 11;  // the struck cue ball: passes object balls, meets cushions

// Limits of the cue ball's centre in hand after the break; the cushion noses lie one radius beyond.
constexpr double kCueMinX = -5.165136, kCueMaxX = 5.202874;
constexpr double kCueMinY = -3.097622, kCueMaxY = 1.804678;
constexpr double kBreakAreaMaxX = -2.735605;
constexpr double kNoseMinX = kCueMinX - kBallRadius, kNoseMaxX = kCueMaxX + kBallRadius;
constexpr double kNoseMinY = kCueMinY - kBallRadius, kNoseMaxY = kCueMaxY + kBallRadius;
constexpr double kRespotY = -0.69;
constexpr double kCentreSpotX = 0.0;
constexpr double kBreakSpotX = -2.9;
constexpr double kFootSpotX = 2.9;  // apex of the rack
constexpr Vec3 kTrayDropPoint{5.61, 1.317, 5.45};

// Pocket mouths: corner pockets are cut 0.48 along each rail from the corner (mouth 0.68 wide),
// side pockets are 0.80 wide.
constexpr double kCornerCut = 0.48;
constexpr double kSideHalfMouth = 0.40;

// User values the table puts on its statics, so events can be mapped back to scene objects.
constexpr std::uint64_t kCushionUserValue = 0x7AB1E001;
constexpr std::uint64_t kPocketCupUserValue = 0x7AB1E002;
constexpr std::uint64_t kTrayUserValue = 0x7AB1E003;
constexpr std::uint64_t kPocketUserValueBase = 0x7AB1E100;  // + pocket number 1..6

// Shot strength: steps 1..50 of the power control and the cue's power stat.
constexpr double shotImpulse(int steps, int cuePower) {
    return steps * ((cuePower + 1) * 0.001 + 0.03);
}
constexpr int kStrongestCuePower = 10;
constexpr double kFullPullImpulse = shotImpulse(50, 0);                    // 1.55
constexpr double kStrongestImpulse = shotImpulse(50, kStrongestCuePower);  // 2.05

WorldSettings worldSettings();
Material ballMaterial();
Material cushionMaterial();
Material outOfPlayMaterial();  // for a ball's collider once it has left play
void configureLayers(CollisionMatrix& m);

// A ball in play at (x, y): depth frozen at kBallDepth, 150 rad/s cap, ball material, layer 8.
BodyDesc ballDesc(double x, double y, std::uint64_t userValue = 0);

struct Pocket {
    int number = 0;    // 1..6
    Vec3 mouthCentre;  // centre of the mouth line
    Vec3 inward;       // unit, from the mouth towards the pocket's back
    StaticHandle volume;
};

struct TableColliders {
    std::vector<StaticHandle> cushions;  // noses and jaws, tagged as cushions
    std::array<Pocket, 6> pockets;
    std::vector<StaticHandle> pocketCups;  // backs, walls under the cloth and floors of the pockets
    std::vector<StaticHandle> tray;
};

// Sets the world's cloth and gravity, the layer matrix, and adds every static of the table.
// Pockets: 1 top left (-X, +Y), 2 top side, 3 top right, 4 bottom left, 5 bottom side, 6 bottom right.
TableColliders addStandardTable(World& world);

// Rack slots (row, place): a tight triangle from the apex along +X, neighbours kRackGap apart
// (0.24 mm: a racked triangle's balls all but touch), rows sqrt(3) (R + kRackGap / 2) apart.
constexpr double kRackGap = 1e-3;
Vec3 rackSlot(int row, int place);
// The 15 rack positions in slot order: (0,0), (1,0), (1,1), (2,0), (2,1), (2,2), ... (4,4).
std::array<Vec3, 15> rackSlots();

// Inside the cushion noses (not necessarily in play).
bool insideCushions(const Vec3& p, double tolerance = 1e-9);

// Small deterministic random source (splitmix64) for seeded racks and shots.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

// A seeded full-power break: the rack (each slot moved along X by up to 0.4 kRackGap), the cue ball somewhere
// in the break area, aimed at the apex within +-0.5 degrees, with a random tip offset of up to 0.3 R.
struct BreakSetup {
    std::array<Vec3, 16> positions;  // 0 the cue ball, then balls 1..15
    Vec3 impulse;
    Vec3 impulsePoint;
};
BreakSetup seededBreak(std::uint64_t seed, double impulseMagnitude = kFullPullImpulse);

}  // namespace brimvale::physics::table
