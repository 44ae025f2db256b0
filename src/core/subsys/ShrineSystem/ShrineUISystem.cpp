/*
 * Builds and runs the shop screen: six upgrade buttons, a back button, a backdrop, one description
 * text per button and a gold counter. All of them are registered with the shared UIElementManager
 * and created hidden in Init. SetToCurrentState and NextState show or hide them together. While
 * the shop is current, the manager's callbacks drive the buttons, and Update refreshes the gold
 * text and handles leaving and pad navigation. A purchase goes through OnBuy, which queues the
 * button's UpgradeMessage, spends gold and multiplies that button's price; EVENT_RESTART sets
 * every price back to 1.
 */
#include "core/subsys/ShrineSystem/ShrineUISystem.h"

#include "core/App.h"
#include "core/UI/UIElementManager.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/graphics/framework/2d/TextManager.h"
#include "core/gui/Gui.h"
#include "core/input/Input.h"
#include "core/subsys/sharedData/GameStats.h"
#include "core/subsys/sharedData/Gold.h"
#include "core/subsys/sharedData/UpgradeQueues.h"

namespace ztengine {

namespace {

// One row per upgrade; kButtons is indexed in the same order as m_buttons, m_descriptions and
// m_prices.
struct ShopButton {
    const char* icon;
    int position;  // index into the seven positions
    const char* description;
    ztmath::Vector2 textPosition;
    // Pushed onto the upgrade queue on purchase; it is the same {category, index, 0} that
    // ShrineUISystemTwo's creator queues for that upgrade.
    UpgradeMessage message;
    // Multiplies the price on each purchase: with factor 4 the price runs 1, 4, 16, 64.
    int32_t priceFactor;
};

// Registry order. More projectiles change the game most, so they grow dearest fastest.
const ShopButton kButtons[ShrineUISystem::kUpgradeCount] = {
    {"textures/2d/WM_MOD_1_2.PNG", 0, "Adds 2 more projectiles.", {300.0f, 120.0f}, {0, 0, 0}, 4},
    {"textures/2d/maxhealthup.PNG", 1, "Increases maximum health.", {275.0f, 120.0f}, {1, 0, 0}, 2},
    {"textures/2d/firespdup.PNG", 3, "Increases weapon fire rate.", {275.0f, 120.0f}, {1, 1, 0}, 3},
    {"textures/2d/healthregenup.PNG", 2, "Increases health regeneration.", {240.0f, 120.0f}, {1, 2, 0}, 2},
    {"textures/2d/maxstaminaup.PNG", 4, "Increases maximum stamina.", {250.0f, 120.0f}, {1, 3, 0}, 2},
    {"textures/2d/staminaregenup.PNG", 5, "Increases stamina regeneration.", {220.0f, 120.0f}, {1, 4, 0}, 2},
};

constexpr ztmath::Vector3 kBlack{0.0f, 0.0f, 0.0f};
constexpr ztmath::Vector2 kGoldTextPosition{830.0f, 50.0f};
constexpr float kButtonSize = 100.0f;
constexpr float kButtonHoverSize = 120.00001f;
constexpr float kButtonHeldSize = 110.0f;
constexpr int kLeaveKey = 256;  // Escape
constexpr int kLeavePadButton = 1;

// Looks up an element by the index AddElement returned; an index still at -1 becomes a huge
// size_t, and at() throws std::out_of_range.
UIElement& Element(int32_t index)
{
    return UIElementManager::GetInstance().m_elements.at(static_cast<size_t>(index));
}

}  // namespace

ShrineUISystem::ShrineUISystem(App* app) : Subsystem(app)
{
    // Indices 0-2 are the top row and 3-5 the row below, three columns wide, so MoveSelection
    // changes row with ±3; index 6 is the back button. kButtons picks each button's slot, so
    // screen order differs from registry order: fire rate sits at 3 and health regeneration at 2.
    m_positions = {ztmath::Vector2(-300.0f, 200.0f), ztmath::Vector2(0.0f, 200.0f),
                   ztmath::Vector2(300.0f, 200.0f),  ztmath::Vector2(-300.0f, 50.0f),
                   ztmath::Vector2(0.0f, 50.0f),     ztmath::Vector2(300.0f, 50.0f),
                   ztmath::Vector2(-350.0f, -330.0f)};
    m_gold = app->GetSharedData<Gold>("Gold");
    m_stats = app->GetSharedData<ztgame::GameStats>("GameStats");
}

// Reads the current price, so it must run after a price changes for the shown text to follow it.
std::string ShrineUISystem::DescriptionText(int button) const
{
    return std::string(kButtons[button].description) + "(" + std::to_string(m_prices[button]) + " gold)";
}

void ShrineUISystem::Init()
{
    m_textManager = &m_graphics2D->GetTextManager();
    m_font = m_textManager->LoadFont("fonts/arial.ttf");
    m_app->m_messagingSystem.RegisterHandler("EVENT_RESTART", [this](const IEvent&) { ResetPrices(); });
    // Prices are set before the descriptions below are built from them.
    m_prices.fill(1);

    UIElementManager& ui = UIElementManager::GetInstance();
    SpriteHandle background =
        m_graphics2D->CreateSprite(m_graphics2D->LoadTexture("textures/2d/UpgradeUI_Background.png"),
                                   ztmath::Vector2(0.0f, 0.0f), ztmath::Vector2(900.0f, 780.0f), 0);
    background.SetAlpha(0.95f);
    background.SetVisible(false);
    m_background = ui.AddElement(UIElement(background));

    SpriteHandle back =
        m_graphics2D->CreateSprite(m_graphics2D->LoadTexture("textures/2d/Credits_BackIdle.png"),
                                   m_positions[kBackPosition], ztmath::Vector2(140.0f, 70.0f), 1);
    back.SetVisible(false);
    m_backButton = ui.AddElement(UIElement(back));
    ui.SetOnNotHovered(m_backButton, [this](UIElement* e) { OnBackNotHovered(e); });
    ui.SetOnHover(m_backButton, [this](UIElement* e) { OnBackHover(e); });
    ui.SetOnRelease(m_backButton, [this](UIElement* e) { OnBackRelease(e); });

    for (int i = 0; i < kUpgradeCount; ++i) {
        SpriteHandle sprite = m_graphics2D->CreateSprite(m_graphics2D->LoadTexture(kButtons[i].icon),
                                                         m_positions[kButtons[i].position],
                                                         ztmath::Vector2(kButtonSize, kButtonSize), 1);
        sprite.SetVisible(false);
        m_buttons[i] = ui.AddElement(UIElement(sprite));
        // i is captured by value, so each button's callbacks act on its own price and description.
        ui.SetOnUpdate(m_buttons[i], [this, i](UIElement* e) { OnButtonUpdate(i, e); });
        ui.SetOnHover(m_buttons[i], [this, i](UIElement* e) { OnButtonHover(i, e); });
        ui.SetOnNotHovered(m_buttons[i], [this, i](UIElement* e) { OnButtonNotHovered(i, e); });
        ui.SetOnHold(m_buttons[i], [this](UIElement* e) { OnButtonHold(e); });
        ui.SetOnRelease(m_buttons[i], [this, i](UIElement*) { OnBuy(i); });
    }

    for (int i = 0; i < kUpgradeCount; ++i) {
        m_descriptions[i] = m_textManager->CreateText(DescriptionText(i), m_font);
        m_textManager->SetTextPosition(m_descriptions[i], kButtons[i].textPosition);
        m_textManager->SetTextColor(m_descriptions[i], kBlack, 1.0f);
        m_textManager->SetTextVisible(m_descriptions[i], false);
    }

    m_goldText = m_textManager->CreateText(std::to_string(m_gold->m_gold), m_font);
    m_textManager->SetTextPosition(m_goldText, kGoldTextPosition);
    m_textManager->SetTextColor(m_goldText, kBlack, 1.0f);
    m_textManager->SetTextVisible(m_goldText, false);

    m_graphics->SetRenderDebug(false);
}

void ShrineUISystem::Update(float)
{
    // Rewritten every frame, so the count follows purchases and any other change to the shared
    // gold.
    m_textManager->SetText(m_goldText, "Gold: " + std::to_string(m_gold->m_gold));
    m_textManager->SetTextColor(m_goldText, kBlack, 1.0f);
    m_textManager->SetTextPosition(m_goldText, kGoldTextPosition);
    m_textManager->SetTextVisible(m_goldText, true);

    if (m_input->IsKeyReleased(kLeaveKey) || m_input->IsJoystickButtonReleased(0, kLeavePadButton))
        m_app->ChangeState("GAMEPLAY_STATE");
    NavigateWithPad();
}

// Steps over the 3-wide grid: 11 adds 1, 13 subtracts 1, 12 adds 3 and 10 subtracts 3, each kept
// only if it stays in range. Down from 4 gives 7, which is out of range, so it lands on the back
// button (6). Up from 6 gives 3. Button 11 from 2 gives 3, the start of the next row. Button 13 at
// 0 stays at 0.
int32_t ShrineUISystem::MoveSelection(int32_t s, int releasedButton)
{
    switch (releasedButton) {
    case 11:
        return s + 1 < kPositionCount ? s + 1 : s;
    case 13:
        return s > 0 ? s - 1 : s;
    case 12:
        return s + 3 < kPositionCount ? s + 3 : kBackPosition;
    case 10:
        return s - 3 >= 0 ? s - 3 : s;
    default:
        return s;
    }
}

void ShrineUISystem::NavigateWithPad()
{
    if (!m_input->IsJoystickPresent(0))
        return;
    int released = -1;
    // When several buttons are released in one frame, the first one in this order wins.
    for (int button : {11, 13, 12, 10}) {
        if (m_input->IsJoystickButtonReleased(0, button)) {
            released = button;
            break;
        }
    }
    if (released < 0)
        return;
    m_padSelection = MoveSelection(m_padSelection, released);
    // The positions are points of the 2D layer; the cursor goes where the layer shows them.
    const ztmath::Vector2 cursor = m_graphics2D->GetMapping().ToSurface(m_positions[static_cast<size_t>(m_padSelection)]);
    // The pad moves the same cursor the mouse does; no separate highlight is kept.
    m_input->SetCursorPosition(cursor.x, cursor.y);
}

void ShrineUISystem::SetToCurrentState()
{
    SetShopVisible(true);
    Gui::Instance().SetEnabled(false);
    m_app->m_messagingSystem.SendEventByName("SHOW_CUSTOM_CURSOR", IEvent());
}

void ShrineUISystem::NextState(int)
{
    SetShopVisible(false);
    m_input->SetCursorEnabled(false);
    m_app->m_messagingSystem.SendEventByName("HIDE_CUSTOM_CURSOR", IEvent());
}

void ShrineUISystem::SetShopVisible(bool show)
{
    // Before Init the element indices are still -1, and Element would throw on them.
    if (m_textManager == nullptr)
        return;
    UIElementManager& ui = UIElementManager::GetInstance();
    ui.SetVisible(m_background, show);
    UIElement& back = Element(m_backButton);
    back.m_active = show;
    back.m_sprite.SetVisible(show);
    // The back button's clickability is set here; OnButtonUpdate sets the upgrade buttons'
    // clickability on every update, from the gold.
    back.m_clickable = show;
    for (int32_t button : m_buttons) {
        Element(button).m_active = show;
        Element(button).m_sprite.SetVisible(show);
    }
    m_textManager->SetTextVisible(m_goldText, show);
    // Only the hovered button's description stays: the not-hovered callbacks hide the others
    // from the next pass.
    for (uint32_t text : m_descriptions)
        m_textManager->SetTextVisible(text, show);
}

void ShrineUISystem::ResetPrices()
{
    // Prices reset even before Init; the texts are only rewritten once they exist.
    m_prices.fill(1);
    if (m_textManager == nullptr)
        return;
    for (int i = 0; i < kUpgradeCount; ++i)
        m_textManager->SetText(m_descriptions[i], DescriptionText(i));
}

void ShrineUISystem::OnBackNotHovered(UIElement* element) { element->m_sprite.SetScale(140.0f, 70.0f); }

void ShrineUISystem::OnBackHover(UIElement* element) { element->m_sprite.SetScale(182.0f, 91.0f); }

void ShrineUISystem::OnBackRelease(UIElement*) { m_app->ChangeState("GAMEPLAY_STATE"); }

void ShrineUISystem::OnButtonUpdate(int button, UIElement* element)
{
    // A button the player can afford is opaque and clickable. Otherwise it is half transparent,
    // unclickable and put back to normal size, so a hover enlargement does not stay.
    if (m_gold->m_gold >= m_prices[button]) {
        element->m_sprite.SetAlpha(1.0f);
        element->m_clickable = true;
    } else {
        element->m_sprite.SetAlpha(0.5f);
        element->m_clickable = false;
        element->m_sprite.SetScale(kButtonSize, kButtonSize);
    }
}

void ShrineUISystem::OnButtonHover(int button, UIElement* element)
{
    m_textManager->SetTextVisible(m_descriptions[button], true);
    // The description, with its price, shows even for an unaffordable button; only the enlargement
    // needs the button to be clickable.
    if (element->m_clickable)
        element->m_sprite.SetScale(kButtonHoverSize, kButtonHoverSize);
}

void ShrineUISystem::OnButtonNotHovered(int button, UIElement* element)
{
    m_textManager->SetTextVisible(m_descriptions[button], false);
    element->m_sprite.SetScale(kButtonSize, kButtonSize);
}

void ShrineUISystem::OnButtonHold(UIElement* element) { element->m_sprite.SetScale(kButtonHeldSize, kButtonHeldSize); }

// Queues the upgrade, spends the current price, then raises the price and rewrites the description
// with it. For example, fire rate at price 1 with 10 gold leaves 9 gold, a price of 3 and text
// ending in "(3 gold)".
void ShrineUISystem::OnBuy(int button)
{
    m_app->GetSharedData<UpgradeMessageQueue>("UpgradeMessageQueue")->m_messages.push_back(kButtons[button].message);
    m_gold->m_gold -= m_prices[button];
    m_prices[button] *= kButtons[button].priceFactor;
    m_textManager->SetText(m_descriptions[button], DescriptionText(button));
    m_app->m_messagingSystem.SendEventByName("PLAYER_GOT_POWERUP", IEvent());
    ++m_stats->m_personalUpgrades;
    if (m_stats->m_printOnChange)
        m_stats->Print();
}

}  // namespace ztengine
