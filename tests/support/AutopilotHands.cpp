#include "support/AutopilotHands.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "core/Win32App.h"

namespace zttest::pilot {

using ztmath::Vector3;

namespace {
// The camera turns by 0.055 degrees per unit of cursor movement.
constexpr float kLookPerUnit = 0.055f;
// A wished direction presses a movement key when it leans this far (a cosine) towards it:
// diagonals press two keys.
constexpr float kKeyLean = 0.38f;
constexpr int kMoveKeys[4] = {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_D};
}  // namespace

Hands::Hands(AppFixture& game, const Sight& sight) : m_game(game), m_sight(sight)
{
    // The cursor starts where the fixture left it.
    const float* at = m_game.App().GetInput()->GetCursorPosition();
    m_cursorX = at[0];
    m_cursorY = at[1];
}

Hands::~Hands()
{
    for (auto& [key, down] : m_keys)
        if (down)
            m_game.ReleaseKey(key);
    if (m_fireHeld)
        m_game.ReleaseMouseButton(GLFW_MOUSE_BUTTON_LEFT);
}

void Hands::ClearWalk()
{
    for (bool& want : m_want)
        want = false;
    m_turned = false;
}

void Hands::Hold(int key, bool down)
{
    bool& now = m_keys[key];
    if (now == down)
        return;
    now = down;
    if (down)
        m_game.PressKey(key);
    else
        m_game.ReleaseKey(key);
}

void Hands::Tap(int key)
{
    if (m_keys[key])
        return;
    m_game.PressKey(key);
    m_keys[key] = true;
    m_tapped.insert(key);
}

void Hands::Turn(float yaw, float pitch)
{
    const float dYaw = WrapDegrees(yaw - m_sight.Yaw());
    const float dPitch = std::clamp(pitch, -80.0f, 80.0f) - m_sight.Pitch();
    if (std::fabs(dYaw) < 0.01f && std::fabs(dPitch) < 0.01f)
        return;
    // A movement key walks the player as long as it was held, and the walk of a key let go at
    // a frame's start is made in that frame along the view of that frame: at long frames a
    // whole stride. Turned then, the stride would go the new way (back out through a door, say).
    // The turn waits for the frame after the keys are let go.
    if (m_sight.LongFrames() && std::fabs(dYaw) > 2.0f)
        for (int key : kMoveKeys)
            if (m_keys[key])
                return;
    m_cursorX += static_cast<double>(-dYaw / kLookPerUnit);
    m_cursorY += static_cast<double>(dPitch / kLookPerUnit);
    m_game.MoveCursor(m_cursorX, m_cursorY);
    m_turned = true;
    m_turnedYaw = yaw;
}

void Hands::LookAt(const Vector3& point)
{
    const Vector3 eye = m_sight.Eye();
    const Vector3 d = point - eye;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    Turn(BearingTo(eye, point), -std::atan2(d.y, flat) * kDegrees);
}

float Hands::WalkYaw() const
{
    return m_turned ? m_turnedYaw : m_sight.Yaw();
}

Vector3 Hands::KeysWay(const bool keys[4]) const
{
    const float yaw = WalkYaw() / kDegrees;
    const Vector3 f(std::sin(yaw), 0.0f, std::cos(yaw));
    const Vector3 r(-f.z, 0.0f, f.x);
    const float forward = (keys[kForward] ? 1.0f : 0.0f) - (keys[kBack] ? 1.0f : 0.0f);
    const float right = (keys[kRight] ? 1.0f : 0.0f) - (keys[kLeft] ? 1.0f : 0.0f);
    const Vector3 way = f * forward + r * right;
    const float length = std::sqrt(way.x * way.x + way.z * way.z);
    return length > 0.001f ? way * (1.0f / length) : Vector3();
}

bool Hands::PressedBefore() const
{
    return m_pressedBefore[0] || m_pressedBefore[1] || m_pressedBefore[2] || m_pressedBefore[3];
}

void Hands::Move(const Vector3& direction)
{
    // The movement keys push along the view's flat forward F and R = (-F.z, 0, F.x) (D), of
    // the view they will walk: the one this frame's turn leaves.
    const float yaw = WalkYaw() / kDegrees;
    const Vector3 f(std::sin(yaw), 0.0f, std::cos(yaw));
    const Vector3 r(-f.z, 0.0f, f.x);
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (length < 0.001f)
        return;
    const float along = (direction.x * f.x + direction.z * f.z) / length;
    const float across = (direction.x * r.x + direction.z * r.z) / length;
    m_want[kForward] = along > kKeyLean;
    m_want[kBack] = along < -kKeyLean;
    m_want[kRight] = across > kKeyLean;
    m_want[kLeft] = across < -kKeyLean;
}

ztmath::Vector3 Hands::KeyedDirection(const Vector3& direction) const
{
    const float yaw = WalkYaw() / kDegrees;
    const Vector3 f(std::sin(yaw), 0.0f, std::cos(yaw));
    const Vector3 r(-f.z, 0.0f, f.x);
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (length < 0.001f)
        return Vector3();
    const float along = (direction.x * f.x + direction.z * f.z) / length;
    const float across = (direction.x * r.x + direction.z * r.z) / length;
    const float forward = along > kKeyLean ? 1.0f : along < -kKeyLean ? -1.0f : 0.0f;
    const float right = across > kKeyLean ? 1.0f : across < -kKeyLean ? -1.0f : 0.0f;
    Vector3 way = f * forward + r * right;
    const float keyed = std::sqrt(way.x * way.x + way.z * way.z);
    return keyed > 0.001f ? way * (1.0f / keyed) : Vector3();
}

void Hands::Click(float fromCentreX, float fromCentreY, const std::function<void()>& eachFrame)
{
    auto& app = m_game.App();
    // The menus read the pointer from the window's centre, y up; without a window the centre is
    // the origin.
    double x = fromCentreX;
    double y = -fromCentreY;
    if (app.GetWindow() != nullptr) {
        x += app.m_windowInfo.windowWidth / 2.0;
        y += app.m_windowInfo.windowHeight / 2.0;
    }
    m_cursorX = x;
    m_cursorY = y;
    m_game.MoveCursor(x, y);
    m_game.RunFrames(1);
    eachFrame();
    m_game.PressMouseButton(GLFW_MOUSE_BUTTON_LEFT);
    m_game.RunFrames(2);
    eachFrame();
    eachFrame();
    m_game.ReleaseMouseButton(GLFW_MOUSE_BUTTON_LEFT);
    m_game.RunFrames(1);
    eachFrame();
}

void Hands::Press(bool inPlay)
{
    for (int i = 0; i < 4; ++i) {
        m_pressedBefore[i] = m_pressed[i];
        m_pressed[i] = m_want[i] && inPlay;
        Hold(kMoveKeys[i], m_want[i]);
    }
    const bool fire = m_fire && inPlay;
    if (fire != m_fireHeld) {
        m_fireHeld = fire;
        if (fire)
            m_game.PressMouseButton(GLFW_MOUSE_BUTTON_LEFT);
        else
            m_game.ReleaseMouseButton(GLFW_MOUSE_BUTTON_LEFT);
    }
}

void Hands::ReleaseTapped()
{
    for (int key : m_tapped)
        Hold(key, false);
    m_tapped.clear();
}

void Hands::LetGo()
{
    for (auto& [key, down] : m_keys)
        if (down) {
            m_game.ReleaseKey(key);
            down = false;
        }
    m_tapped.clear();
    if (m_fireHeld) {
        m_game.ReleaseMouseButton(GLFW_MOUSE_BUTTON_LEFT);
        m_fireHeld = false;
    }
    m_fire = false;
    m_game.RunFrames(1);
}

}  // namespace zttest::pilot
