#pragma once
// Writes "PlayerMovement" the way the character controller does after a frame, for tests of the
// systems that read it without a player body: the eye went straight from one spot to another,
// or stands at one. The camera is put at the eye too, as the controller puts it.
#include <initializer_list>

#include "core/App.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/math/Vector3.h"
#include "core/subsys/sharedData/PlayerMovement.h"

namespace zttest {

inline ztengine::PlayerMovement& Movement(ztengine::App& app)
{
    return *app.GetSharedData<ztengine::PlayerMovement>("PlayerMovement");
}

// A frame whose way runs through the eye's (the camera's) spots in order.
inline void WalkEyeThrough(ztengine::App& app, std::initializer_list<ztmath::Vector3> eyes)
{
    ztengine::PlayerMovement& movement = Movement(app);
    const ztmath::Vector3 lift(0.0f, movement.m_eyeHeight, 0.0f);
    bool first = true;
    for (const ztmath::Vector3& eye : eyes) {
        if (first)
            movement.StandAt(eye - lift);
        else
            movement.Add(eye - lift);
        first = false;
    }
    if (ztengine::Graphics3D* graphics = app.GetGraphics3D())
        graphics->SetCameraPosition(movement.Eye());
}

inline void WalkEye(ztengine::App& app, const ztmath::Vector3& fromEye, const ztmath::Vector3& toEye)
{
    WalkEyeThrough(app, {fromEye, toEye});
}

// A frame standing with the eye at `eye`.
inline void StandEye(ztengine::App& app, const ztmath::Vector3& eye)
{
    WalkEye(app, eye, eye);
}

// This frame's way follows on from where the last one ended.
inline void WalkEyeTo(ztengine::App& app, const ztmath::Vector3& toEye)
{
    WalkEye(app, Movement(app).Eye(), toEye);
}

// After a frame: unless the test moves the player, the next frame stands where this one ended.
inline void SettleMovement(ztengine::App& app)
{
    StandEye(app, Movement(app).Eye());
}

}  // namespace zttest
