// Static collider shapes and the geometric helpers the world uses for contacts, sweeps and queries.
// Called by World (step and queries) only; pure functions on plain values.
// Distances are Euclidean; a point inside a solid has a negative distance.
#pragma once

#include "engine/physics/vec3.h"

namespace brimvale::physics {

enum class ShapeKind : unsigned char { Box, Sphere, Plane };

// One static shape. Box: centre, halfExtents, rotation. Sphere: centre, radius.
// Plane: the solid half-space dot(normal, p) <= offset; normal is unit and points out of the solid.
struct Shape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 centre;
    Vec3 halfExtents{0.5, 0.5, 0.5};
    Quat rotation;
    double radius = 0.5;
    Vec3 normal{0.0, 0.0, -1.0};
    double offset = 0.0;
};

struct Aabb {
    Vec3 min;
    Vec3 max;
};

// Bounds of the shape; a plane's bounds are unbounded on the axes it is not aligned with.
Aabb shapeBounds(const Shape& s);

// Signed distance from p to the shape's surface, and the unit direction from the surface to p
// (the contact normal a sphere at p would get).
double shapeDistance(const Shape& s, const Vec3& p, Vec3& normalOut);

// Is the point inside the solid shape?
bool shapeContains(const Shape& s, const Vec3& p);

// First time t in [0, tMax] at which a sphere of radius r whose centre follows
// p(t) = p0 + v t + a t^2 / 2 touches the shape. The distance along such a path is convex (nearly so
// with a small a), so Newton's method from t = 0 approaches the first touch from outside and never
// steps past it: the answer leaves the sphere touching, never overlapping (gap in [0, tolerance]).
// Returns false when the sphere does not reach the shape within tMax. startsInside is set when the
// sphere touches or overlaps the shape at t = 0.
// A sphere already touching at t = 0 counts as a hit only when it closes in faster than minApproach.
bool sweepSphereShape(const Shape& s, const Vec3& p0, const Vec3& v, const Vec3& a, double r, double tMax,
                      double& tHit, bool& startsInside, double minApproach = 0.0);

// Same for two spheres: relative position d(t) = d0 + dv t + da t^2 / 2, touching at |d| = radiusSum.
bool sweepSpheres(const Vec3& d0, const Vec3& dv, const Vec3& da, double radiusSum, double tMax, double& tHit,
                  bool& startsInside, double minApproach = 0.0);

}  // namespace brimvale::physics
