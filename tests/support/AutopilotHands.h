#pragma once
// The autopilot's hands on the controls: the keys and the mouse, as a player's would press them.
// What to walk and whether to fire is wished for during a frame's decision and pressed once,
// before the frame runs (Press); a tapped key goes up after one frame down.
#include <functional>
#include <map>
#include <set>

#include "core/math/Vector3.h"
#include "support/AppFixture.h"
#include "support/AutopilotSight.h"

namespace zttest::pilot {

enum MoveKey { kForward = 0, kLeft = 1, kBack = 2, kRight = 3 };

class Hands {
public:
    Hands(AppFixture& game, const Sight& sight);
    ~Hands();
    Hands(const Hands&) = delete;
    Hands& operator=(const Hands&) = delete;

    // This frame's wishes: none walked, no fire change.
    void ClearWalk();
    // Walk along a world direction by the movement keys nearest to it.
    void Move(const ztmath::Vector3& worldDirection);
    void Walk(MoveKey key, bool down) { m_want[key] = down; }
    // The way (flat, of unit length) the keys Move presses for a world direction really walk:
    // the nearest of the eight the keys make.
    ztmath::Vector3 KeyedDirection(const ztmath::Vector3& worldDirection) const;
    // The yaw the keys pressed this frame walk along: the one this frame's turn leaves.
    float WalkYaw() const;
    // A key pressed before a frame walks in the frame after it, along the view that frame's turn
    // leaves: the way (flat, of unit length, or zero) the keys pressed for the last frame walk
    // in the coming one, and whether any was pressed for the frame before that.
    ztmath::Vector3 Committed() const { return KeysWay(m_pressed); }
    bool PressedBefore() const;
    // The way (flat, of unit length, or zero) the keys wished this frame walk.
    ztmath::Vector3 Walked() const { return KeysWay(m_want); }
    bool Walking(MoveKey key) const { return m_want[key]; }
    bool WalkingAny() const { return m_want[0] || m_want[1] || m_want[2] || m_want[3]; }
    void Fire(bool fire) { m_fire = fire; }
    bool Firing() const { return m_fire; }

    // Turn the view by the mouse to a yaw and pitch, or to look at a point.
    void Turn(float yaw, float pitch);
    void LookAt(const ztmath::Vector3& point);
    void Hold(int key, bool down);
    void Tap(int key);
    // A left click on the menus at a point from the window's centre (y up); `eachFrame` is
    // called after each frame the click takes.
    void Click(float fromCentreX, float fromCentreY, const std::function<void()>& eachFrame);

    // The wishes pressed for the frame about to run (fire only in play).
    void Press(bool inPlay);
    // After the frame: tapped keys go up.
    void ReleaseTapped();
    // Every key and button let go, as a player's hands leave the controls.
    void LetGo();

private:
    // The flat way of unit length (or zero) a set of movement keys walks along the walk's yaw.
    ztmath::Vector3 KeysWay(const bool keys[4]) const;

    AppFixture& m_game;
    const Sight& m_sight;
    std::map<int, bool> m_keys;
    std::set<int> m_tapped;
    bool m_want[4] = {false, false, false, false};
    bool m_pressed[4] = {false, false, false, false};
    bool m_pressedBefore[4] = {false, false, false, false};
    bool m_fire = false;
    bool m_fireHeld = false;
    double m_cursorX = 0.0;
    double m_cursorY = 0.0;
    // The yaw turned to this frame, if any: the keys pressed now walk the view the turn leaves.
    bool m_turned = false;
    float m_turnedYaw = 0.0f;
};

}  // namespace zttest::pilot
