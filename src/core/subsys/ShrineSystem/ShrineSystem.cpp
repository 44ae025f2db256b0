/*
 * Shows a prompt while the player is in reach of a shop shrine, and switches to the shop state
 * when the open key or pad button is released. The constructor fetches the shared shrine list and
 * the play cover. Init builds the hidden prompt and subscribes to the cover. Each Update picks the
 * prompt's wording, tests reach, then either opens the shop or sets the prompt's visibility
 * through ShowPrompt, which only calls the text manager on a change.
 */
#include "core/subsys/ShrineSystem/ShrineSystem.h"

#include "core/App.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/graphics/framework/2d/TextManager.h"
#include "core/input/Input.h"
#include "core/subsys/ShrineSystem/ShrineReach.h"
#include "core/subsys/sharedData/PlayCover.h"
#include "core/subsys/sharedData/ShrineRecords.h"

namespace ztengine {

ShrineSystem::ShrineSystem(App* app) : Subsystem(app)
{
    m_shrines = app->GetSharedData<ShrineContainer>("ShrineContainer");
    m_cover = &PlayCoverOf(*app);
}

ShrineSystem::~ShrineSystem()
{
    // Drops the listener registered in Init, whose lambda captures this, so the cover no longer
    // calls into this system once it is destroyed.
    m_cover->Forget(this);
}

void ShrineSystem::Init()
{
    m_textManager = &m_graphics2D->GetTextManager();
    m_font = m_textManager->LoadFont("fonts/arial.ttf");
    m_prompt = m_textManager->CreateText("Press 'E' to access shop", m_font);
    m_textManager->SetTextPosition(m_prompt, ztmath::Vector2(380.0f, 650.0f));
    m_textManager->SetTextColor(m_prompt, ztmath::Vector3(1.0f, 1.0f, 1.0f), 1.0f);
    m_textManager->SetTextVisible(m_prompt, false);
    m_promptShown = nullptr;
    // Matches the hidden text just set, so a ShowPrompt(false) before the first show does nothing.
    m_promptVisible = 0;
    m_movement = m_app->GetSharedData<PlayerMovement>("PlayerMovement");
    // Hidden in the frame the panel opens, whichever system runs first; the next update shows
    // it again once the panel has closed.
    m_cover->Listen(this, [this](bool open) {
        if (open)
            ShowPrompt(false);
    });
}

void ShrineSystem::ShowPrompt(bool visible)
{
    // Before Init the cached value is -1, which equals neither 0 nor 1, so the first call always
    // reaches the text manager.
    if (m_promptVisible == static_cast<int>(visible))
        return;
    m_promptVisible = visible ? 1 : 0;
    m_textManager->SetTextVisible(m_prompt, visible);
}

bool ShrineSystem::AnyShrineInReach()
{
    const ztmath::Vector3 forward = m_graphics->GetCameraBasis().forward;
    for (const ShopShrine& shrine : m_shrines->m_shrines) {
        if (ShrineInReach(shrine.m_position, shrine.m_radius, *m_movement, forward))
            return true;
    }
    return false;
}

void ShrineSystem::Update(float)
{
    // Compared by address: each branch yields the same literal every frame, so SetText runs only
    // when a pad appears or goes away.
    const char* prompt = m_input->IsJoystickPresent(0) ? "Press 'X' to access shop" : "Press 'E' to access shop";
    if (prompt != m_promptShown) {
        m_promptShown = prompt;
        m_textManager->SetText(m_prompt, prompt);
    }
    // Under the upgrade panel the prompt is hidden, and so the shop is shut: no key opens what
    // the player is not offered.
    const bool offered = AnyShrineInReach() && !m_cover->m_panelOpen;
    if (offered && (m_input->IsKeyReleased(kOpenKey) || m_input->IsJoystickButtonReleased(0, kOpenPadButton))) {
        ShowPrompt(false);
        m_app->ChangeState(kShopState);
        // Returning here skips ShowPrompt(offered), which would otherwise show the prompt again in
        // the frame the shop opens.
        return;
    }
    ShowPrompt(offered);
}

void ShrineSystem::NextState(int)
{
    // NextState can come before Init, while m_textManager is still null.
    if (m_textManager != nullptr)
        ShowPrompt(false);
}

}  // namespace ztengine
