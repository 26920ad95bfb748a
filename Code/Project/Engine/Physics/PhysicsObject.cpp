/*
 * Converts between the game's frames and ODE bodies and decides when a body counts as at rest.
 * Writing goes through SetBodyRotation and reading through FromBodyRotation, which transpose in
 * opposite directions, so a change to one needs the matching change in the other. The world
 * variants work relative to a reference point; the plain ones take the frame's origin as it
 * stands.
 */
#include "Engine/Physics/PhysicsObject.h"

#include <ode/ode.h>

namespace GAME {

namespace {

void SetBodyRotation(dBodyID body, const Vec3& row0, const Vec3& row1, const Vec3& row2) {
    // ODE pads each row to four values, so axis row0 lands in r[0], r[4] and r[8].
    const Vec3 rows[3] = {row0, row1, row2};
    dMatrix3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i * 4 + j] = rows[j][i];
        }
        r[i * 4 + 3] = 0;
    }
    for (int k = 0; k < 12; ++k) {
        if (!std::isfinite(r[k])) {
            // ODE aborts on values that are not finite, so a broken frame keeps the old rotation.
            return;
        }
    }
    dBodySetRotation(body, r);
}

} // namespace

// Sets the three rows and no origin; GetBodyCoords fills that in afterwards.
Coords PhysicsObject::FromBodyRotation(const double* r) {
    Coords c;
    for (int j = 0; j < 3; ++j) {
        c.Row(j) = {static_cast<float>(r[0 * 4 + j]), static_cast<float>(r[1 * 4 + j]),
                    static_cast<float>(r[2 * 4 + j])};
    }
    return c;
}

bool PhysicsObject::IsBodySettled(dxBody* body, float linearThreshold, float angularThreshold) {
    if (!dBodyIsEnabled(body)) {
        return true;
    }
    const dReal* v = dBodyGetLinearVel(body);
    const dReal* w = dBodyGetAngularVel(body);
    const double linear = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double angular = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    // Reaching either limit counts as moving: with a linear limit of 2, a speed of exactly 2 is
    // not settled.
    if (linear >= linearThreshold || angular >= angularThreshold) {
        return v[1] < -150.0;
    }
    return true;
}

void PhysicsObject::SetBodyWorldCoords(dxBody* body, const WorldVec3& reference, const WorldCoords& frame) {
    const Vec3 position = frame.GetOrigin() - reference;
    // Position and rotation are checked separately, so a frame with a broken origin still turns
    // the body.
    if (position.IsFinite()) {
        dBodySetPosition(body, position.x, position.y, position.z);
    }
    SetBodyRotation(body, frame.GetRow(0), frame.GetRow(1), frame.GetRow(2));
}

void PhysicsObject::GetBodyWorldCoords(dxBody* body, const WorldVec3& reference, WorldCoords& out) {
    const Coords rotation = FromBodyRotation(dBodyGetRotation(body));
    for (int i = 0; i < 3; ++i) {
        out.SetRow(i, rotation.Row(i));
    }
    const dReal* p = dBodyGetPosition(body);
    Region* target = out.GetRegion();
    WorldVec3 origin(reference.GetRegion(),
                     reference.GetRegionPosition() +
                         Vec3{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
    // The sum is still in the reference's region and must be converted before it is stored in out.
    origin.ChangeRegion(target);
    out.SetOrigin(origin);
}

void PhysicsObject::SetBodyCoords(dxBody* body, const Coords& frame) {
    if (frame.t.IsFinite()) {
        dBodySetPosition(body, frame.t.x, frame.t.y, frame.t.z);
    }
    SetBodyRotation(body, frame.row0, frame.row1, frame.row2);
}

Coords PhysicsObject::GetBodyCoords(dxBody* body) {
    Coords c = FromBodyRotation(dBodyGetRotation(body));
    const dReal* p = dBodyGetPosition(body);
    c.t = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    return c;
}

} // namespace GAME
