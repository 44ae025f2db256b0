// The two white screens of a transition and the work done behind them.
#include "core/subsys/FadeSystems/FadeSystems.h"

#include <cstdio>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/UI/UIElementManager.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/input/Input.h"
#include "core/subsys/sharedData/FadeMessageQueue.h"
#include "core/util/assert/EngineAssert.h"

namespace ztengine {

namespace {

constexpr const char* kWhiteScreen = "textures/2d/white_screen.png";
constexpr uint32_t kFadeLayer = 5;

// An index of -1, left when Init never ran, becomes a huge size_t, so at() throws instead of
// reading past the end of the element list.
UIElement& ElementAt(int32_t index)
{
    return UIElementManager::GetInstance().m_elements.at(static_cast<size_t>(index));
}

// Returns the new element's index in the UI manager, which each fade system keeps in
// m_fadeElement; the alpha is moved by the onUpdate callback during the UI pass, not by the
// system's own Update.
int32_t MakeWhiteScreen(Graphics2D& graphics, float alpha, UIElement::Callback onUpdate)
{
    // The whole window at any size: a fixed square leaves the place being left (or reached)
    // showing in bands beside the white in a window wider or taller than the square.
    SpriteHandle sprite = graphics.CreateSprite(graphics.LoadTexture(kWhiteScreen), ztmath::Vector2(0.0f, 0.0f),
                                                graphics.GetLayerSize(), kFadeLayer);
    // Stays hidden until the owning state's SetToCurrentState shows it.
    sprite.SetVisible(false);
    sprite.SetAlpha(alpha);
    UIElementManager& ui = UIElementManager::GetInstance();
    const int32_t index = ui.AddElement(UIElement(sprite));
    ui.SetOnUpdate(index, std::move(onUpdate));
    return index;
}

// Sets the active flag, the visibility and the alpha together, so each entry starts from its fixed
// alpha: 0 for the fade-out and 1 for the fade-in.
void ShowScreen(int32_t index, bool shown, float alpha)
{
    UIElement& screen = ElementAt(index);
    screen.m_active = shown;
    screen.m_sprite.SetVisible(shown);
    screen.m_sprite.SetAlpha(alpha);
}

}  // namespace

// ---- FadeOutSystem ----

FadeOutSystem::FadeOutSystem(App* app) : Subsystem(app) {}

void FadeOutSystem::Init()
{
    // The callback captures this, so the system must outlive its UI element.
    m_fadeElement = MakeWhiteScreen(*m_graphics2D, 0.0f, [this](UIElement* screen) { OnFadeUpdate(screen); });
}

void FadeOutSystem::SetToCurrentState()
{
    ShowScreen(m_fadeElement, true, 0.0f);
}

void FadeOutSystem::Update(float dt)
{
    // The fade reads this dt, so it moves by the time of the latest frame.
    m_dt = dt;
}

void FadeOutSystem::OnFadeUpdate(UIElement* screen)
{
    const float alpha = screen->m_sprite.GetAlpha();
    // With dt = 0.016, alpha gains 0.008 a frame and passes 1 after about 125 frames (2 s); it may
    // overshoot slightly before the state changes.
    if (alpha < 1.0f)
        screen->m_sprite.SetAlpha(alpha + kFadeRate * m_dt);
    else
        m_app->ChangeState(kNextState);
}

void FadeOutSystem::NextState(int)
{
    // Resets alpha to 0 so the next fade-out starts from clear.
    ShowScreen(m_fadeElement, false, 0.0f);
}

// ---- FadeInSystem ----

FadeInSystem::FadeInSystem(App* app) : Subsystem(app) {}

void FadeInSystem::Init()
{
    m_fadeElement = MakeWhiteScreen(*m_graphics2D, 1.0f, [this](UIElement* screen) { OnFadeUpdate(screen); });
    // The payload must point to a std::string; the name is copied, so the sender's string need not
    // outlive the call.
    m_app->m_messagingSystem.RegisterHandler("SET_FADEIN_DEST_STATE", [this](const IEvent& event) {
        m_destState = *static_cast<const std::string*>(event.m_data);
        std::fprintf(stderr, "%s\n", m_destState.c_str());
    });
}

void FadeInSystem::SetToCurrentState()
{
    ShowScreen(m_fadeElement, true, 1.0f);
    // The cursor is disabled and the custom cursor hidden while the screen clears.
    m_input->SetCursorEnabled(false);
    m_app->m_messagingSystem.SendEventByName("HIDE_CUSTOM_CURSOR", IEvent());
}

void FadeInSystem::Update(float dt)
{
    m_dt = dt;
}

void FadeInSystem::OnFadeUpdate(UIElement* screen)
{
    const float alpha = screen->m_sprite.GetAlpha();
    if (alpha > 0.0f)
        screen->m_sprite.SetAlpha(alpha - kFadeRate * m_dt);
    else
        m_app->ChangeState(m_destState.c_str());
}

void FadeInSystem::NextState(int)
{
    ShowScreen(m_fadeElement, false, 1.0f);
}

// ---- FadeTransitionSystem ----

FadeTransitionSystem::FadeTransitionSystem(App* app)
    : Subsystem(app), m_fadeQueue(app->GetSharedData<FadeMessageQueue>("FadeMessageQueue"))
{
}

void FadeTransitionSystem::Update(float)
{
    // Each message is copied before it is handled and popped only after.
    while (!m_fadeQueue->m_messages.empty()) {
        const FadeMessage message = m_fadeQueue->m_messages.front();
        HandleFadeMessage(message);
        m_fadeQueue->m_messages.pop_front();
    }
}

void FadeTransitionSystem::HandleFadeMessage(const FadeMessage& message)
{
    MessagingSystem& messaging = m_app->m_messagingSystem;
    // Every message, None included, first sets where the fade-in goes.
    messaging.SendEventByName("SET_FADEIN_DEST_STATE", IEvent(0, &message.m_destState));
    switch (message.m_type) {
    case FadeMessageType::Teleport: {
        m_teleportPosition = message.Position();
        m_teleportPosition.y += kTeleportLift;
        m_graphics->SetCameraPosition(m_teleportPosition);
        RenderPointLight light;
        // For a target at (0, 0, 0), the camera goes to (0, 7, 0) and the light to (0, 12, 0).
        light.m_position = ztmath::Vector3(m_teleportPosition.x, m_teleportPosition.y + kLightLift,
                                           m_teleportPosition.z);
        light.m_color = ztmath::Vector3(226.0f, 120.0f, 34.0f);
        light.m_radius = 1.0f;
        light.m_intensity = 1.0f;
        m_graphics->m_pointLights.push_back(light);
        // The payload points at a member, so it stays valid after this method returns.
        messaging.SendEventByName("PLAYER_SET_POSITION", IEvent(0, &m_teleportPosition));
        messaging.SendEventByName("TELEPORT_PLAYER_END", IEvent());
        break;
    }
    case FadeMessageType::None:
        break;
    case FadeMessageType::SendEvent: {
        const uint32_t id = message.EventId();
        // The event id is sent both as the target and inside the event.
        messaging.SendEvent(id, IEvent(static_cast<int32_t>(id), nullptr));
        break;
    }
    default:
        std::fprintf(stderr, "No valid message type found when handling fade message.\n");
        // Flushed so the line is written before the assert.
        std::fflush(stderr);
        EngineAssert(0);
    }
}

}  // namespace ztengine
