/*
 * Draws the shared DialogueController's line over a box sprite at the bottom of the layout. Init
 * creates the box, fully transparent, and the text. While the line is active, each Update copies
 * its text, colour and time left onto them and counts the time down; otherwise it hides the text.
 * NextState hides both on a state change, while the controller keeps its line.
 */
#include "core/subsys/DialogueSystem/DialogueSystem.h"

#include "core/App.h"
#include "core/graphics/framework/2d/TextManager.h"
#include "core/math/Vector2.h"
#include "core/subsys/sharedData/FeedbackRecords.h"

namespace ztengine {

DialogueSystem::DialogueSystem(App* app)
    : Subsystem(app),
      m_messaging(&app->m_messagingSystem),
      m_controller(app->GetSharedData<DialogueController>("DialogueController")),
      m_textManager(&app->GetGraphics2D()->GetTextManager())
{
}

void DialogueSystem::Init()
{
    const Texture2DHandle texture = m_graphics2D->LoadTexture(kBoxTexture);
    // The box sits at the bottom of the layout, where the text's own coordinates start.
    const float boxY = -0.375f * kLayoutHeight;
    m_box = m_graphics2D->CreateSprite(texture, ztmath::Vector2(0.0f, boxY),
                                       ztmath::Vector2(kBoxWidth, kBoxHeight), kBoxLayer);
    // Visible but transparent, so only Update's alpha decides whether the box shows.
    m_box.SetAlpha(0.0f);
    m_box.SetVisible(true);

    m_fontIndex = m_textManager->LoadFont(kFont);
    m_textIndex = m_textManager->CreateText("Dis is dummi taxt", m_fontIndex);
}

void DialogueSystem::Update(float dt)
{
    DialogueController& line = *m_controller;
    if (!line.m_active) {
        m_textManager->SetTextVisible(m_textIndex, false);
        return;
    }

    // The time left doubles as the alpha: opaque until the last second, then a linear fade.
    m_box.SetAlpha(line.m_timeLeft);
    m_box.SetVisible(true);
    // The box takes the alpha from before the countdown and the text from after it: with 0.5
    // seconds left and a dt of 0.1, the box gets 0.5 and the text 0.4. The frame that finds no
    // time left switches the line off but still draws it at alpha 0, and the next Update hides the
    // text.
    if (line.m_timeLeft > 0.0f) {
        line.m_timeLeft -= dt;
    } else {
        line.m_timeLeft = 0.0f;
        line.m_active = false;
    }

    m_textManager->SetText(m_textIndex, line.m_line);
    m_textManager->SetTextVisible(m_textIndex, true);
    m_textManager->SetTextPosition(m_textIndex, ztmath::Vector2(kTextX, kTextY));
    m_textManager->SetTextColor(m_textIndex, line.m_color, line.m_timeLeft);
}

void DialogueSystem::NextState(int)
{
    if (m_box.IsValid())
        m_box.SetVisible(false);
    m_textManager->SetTextVisible(m_textIndex, false);
}

}  // namespace ztengine
