// The publisher and team logo screens at the start of the run.
#include "core/subsys/StartupScreens/LogoSplashes.h"

#include "core/App.h"
#include "core/UI/UIElementManager.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/input/Input.h"
#include "core/math/Vector3.h"
#include "core/subsys/StartupScreens/PictureFit.h"

namespace ztengine {

namespace {

constexpr const char* kBlackScreen = "textures/2d/black_screen.png";

// Finds an element by the index AddElement returned. The call to at throws std::out_of_range for a
// bad index, including the -1 the members hold before MakeElements runs.
UIElement& ElementAt(int32_t index)
{
    return UIElementManager::GetInstance().m_elements.at(static_cast<size_t>(index));
}

}  // namespace

bool SplashSkipRequested(Input& input)
{
    // Escape counts only on the frame it is released, while the mouse and pad buttons count on
    // every frame they are held.
    return input.IsKeyReleased(LogoSplash::kEscapeKey) || input.IsMouseButtonHeld(0) ||
           input.IsJoystickButtonHeld(0, 0);
}

LogoSplash::LogoSplash(App* app, const char* nextState) : Subsystem(app), m_nextState(nextState) {}

// Runs from the derived Init. The background is added before the logo, and the layer numbers
// passed in set which is drawn over which.
void LogoSplash::MakeElements(const char* logoPath, const ztmath::Vector2& logoSize, uint32_t backgroundLayer,
                              uint32_t logoLayer)
{
    UIElementManager& ui = UIElementManager::GetInstance();

    // As large as the window, whatever its size: a fixed square leaves the world showing in bands
    // beside it in a window wider or taller than the square.
    SpriteHandle background = m_graphics2D->CreateSprite(m_graphics2D->LoadTexture(kBlackScreen),
                                                         ztmath::Vector2(0.0f, 0.0f), m_graphics2D->GetLayerSize(),
                                                         backgroundLayer);
    background.SetVisible(false);
    m_backgroundElement = ui.AddElement(UIElement(background));

    // The logo's size is scaled to fit the window layer, so a small window shrinks it rather than
    // cropping it.
    const ztmath::Vector2 fitted =
        FitPictureToWindow(logoSize, WindowLayerSize(m_app->m_windowInfo).x,
                           WindowLayerSize(m_app->m_windowInfo).y);
    SpriteHandle logo = m_graphics2D->CreateSprite(m_graphics2D->LoadTexture(logoPath), ztmath::Vector2(0.0f, 0.0f),
                                                   fitted, logoLayer);
    logo.SetVisible(false);
    logo.SetAlpha(0.0f);
    m_logoElement = ui.AddElement(UIElement(logo));
    // The callback holds this screen's pointer, so the screen must outlive its logo element.
    ui.SetOnUpdate(m_logoElement, [this](UIElement* element) { OnLogoUpdate(element); });
}

// Re-arms both elements and resets the fade state, so every visit starts from a transparent logo
// and a full hold.
void LogoSplash::SetToCurrentState()
{
    UIElementManager& ui = UIElementManager::GetInstance();
    for (int32_t index : {m_backgroundElement, m_logoElement}) {
        ElementAt(index).m_active = true;
        ui.SetVisible(index, true);
    }
    ElementAt(m_logoElement).m_sprite.SetAlpha(0.0f);
    m_fadingIn = true;
    m_fadingOut = false;
    m_holdTime = kHoldSeconds;
}

void LogoSplash::Update(float dt)
{
    // Stores the frame time for OnLogoUpdate, which the UI pass calls without one.
    m_dt = dt;
    // The hold counts down only once the fade-in has reached 1. With a hold of 2.0 and dt of
    // 0.016, that is about 125 full-alpha frames before fading out.
    if (ElementAt(m_logoElement).m_sprite.GetAlpha() >= 1.0f) {
        m_fadingIn = false;
        m_holdTime -= dt;
        if (m_holdTime < 0.0f)
            m_fadingOut = true;
    }
    // A skip input overrides both the fade-in and the hold. The fade-out starts from whatever
    // alpha the logo has now.
    if (SplashSkipRequested(*m_input)) {
        m_fadingIn = false;
        m_fadingOut = true;
    }
    // The black background is opaque: while it fills the window the world behind it is not drawn.
    if (m_graphics2D->CoversWindow(ElementAt(m_backgroundElement).m_sprite))
        m_graphics->CoverFrame();
}

void LogoSplash::OnLogoUpdate(UIElement* logo)
{
    const float alpha = logo->m_sprite.GetAlpha();
    // With a fade factor of 1.0, a full fade takes one second: a dt of 0.016 moves alpha by 0.016
    // per frame.
    if (alpha < 1.0f && m_fadingIn) {
        logo->m_sprite.SetAlpha(alpha + m_dt * m_fadeFactor);
    } else if (m_fadingOut) {
        logo->m_sprite.SetAlpha(alpha - m_dt * m_fadeFactor);
        // This tests the alpha read before this frame's subtraction, so the state changes on the
        // frame after the logo first drops below 0.
        if (alpha < 0.0f)
            m_app->ChangeState(m_nextState);
    }
}

void LogoSplash::NextState(int)
{
    UIElementManager& ui = UIElementManager::GetInstance();
    // The elements stay in the manager, only hidden and deactivated, so a later SetToCurrentState
    // can show them again.
    for (int32_t index : {m_backgroundElement, m_logoElement}) {
        ElementAt(index).m_active = false;
        ui.SetVisible(index, false);
    }
}

BrimselSplash::BrimselSplash(App* app) : LogoSplash(app, kNextState) {}

void BrimselSplash::Init()
{
    m_input->SetCursorEnabled(false);
    // Background on layer 1 and logo on layer 2, so the logo is drawn over the black.
    MakeElements("textures/2d/Brimsel_Vantorel_WEB_RED.png", ztmath::Vector2(900.0f, 300.0f), 1, 2);
}

TeamLogoScreen::TeamLogoScreen(App* app) : LogoSplash(app, kNextState) {}

void TeamLogoScreen::Init()
{
    m_input->SetCursorEnabled(false);
    // The menu's camera point, so that the world behind the menu is already in place.
    m_graphics->SetCameraPosition(ztmath::Vector3(500.0f, 600.0f, 500.0f));
    // Layers 8 and 9, higher than the first screen's.
    MakeElements("textures/2d/Team_Logo.png", ztmath::Vector2(500.0f, 500.0f), 8, 9);
}

void TeamLogoScreen::SetToCurrentState()
{
    LogoSplash::SetToCurrentState();
    // Only this screen sets the background to fully opaque. The shared reset touches only the
    // logo's alpha.
    ElementAt(m_backgroundElement).m_sprite.SetAlpha(1.0f);
}

}  // namespace ztengine
