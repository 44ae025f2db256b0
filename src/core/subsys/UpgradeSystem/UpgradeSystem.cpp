/*
 * Keeps a count of each upgrade the player has received this run and shows the counts on a panel
 * toggled with Left Ctrl + U. Update takes at most one message per frame from the upgrade queue
 * and forwards it to the weapon or stat-boost queue. RecordUpgrade then raises the matching count,
 * and SetCount rewrites that icon's text. Init must run before the panel is shown or hidden,
 * because it sets the text manager and builds the icons, texts, background and back button through
 * UIElementManager. ShowPanel keeps their visibility, the shared PlayCover and the custom cursor
 * in step.
 */
#include "core/subsys/UpgradeSystem/UpgradeSystem.h"

#include <cstdio>
#include <cstdlib>

#include "core/App.h"
#include "core/UI/UIElementManager.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/2d/TextManager.h"
#include "core/input/Input.h"
#include "core/subsys/sharedData/PlayCover.h"
#include "core/subsys/sharedData/UpgradeQueues.h"

namespace ztengine {

namespace {

// One icon of the panel: its picture, the index into m_slots where it is drawn, the text shown on
// hover, and where that text goes.
struct PanelEntry {
    const char* icon;
    int slot;
    const char* description;
    ztmath::Vector2 textPosition;
};

// Registry order; the slots put the health upgrades on the top row.
const PanelEntry kPanel[UpgradeSystem::kUpgradeCount] = {
    {"textures/2d/WM_MOD_1_2.PNG", 0, "Adds 2 more projectiles to attack.", {250.0f, 120.0f}},
    {"textures/2d/maxhealthup.PNG", 1, "Increases maximum health.", {300.0f, 120.0f}},
    {"textures/2d/firespdup.PNG", 3, "Increases weapon fire rate.", {300.0f, 120.0f}},
    {"textures/2d/healthregenup.PNG", 2, "Increases health regeneration.", {280.0f, 120.0f}},
    {"textures/2d/maxstaminaup.PNG", 4, "Increases maximum stamina.", {300.0f, 120.0f}},
    {"textures/2d/staminaregenup.PNG", 5, "Increases stamina regeneration.", {260.0f, 120.0f}},
};

// Back button sizes; hovering scales it by 1.3 on both axes (140 to 182, 70 to 91).
constexpr ztmath::Vector2 kBackSize{140.0f, 70.0f};
constexpr ztmath::Vector2 kBackHoverSize{182.0f, 91.0f};

// The index must be one returned by AddElement; at() checks the range, so a -1 left from before
// Init is not read as an element.
UIElement& Element(int32_t index)
{
    return UIElementManager::GetInstance().m_elements.at(static_cast<size_t>(index));
}

// The message is flushed before abort so it reaches stderr before the process ends.
[[noreturn]] void Fail(const char* message)
{
    std::fputs(message, stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

UpgradeSystem::UpgradeSystem(App* app) : Subsystem(app)
{
    // Two rows of three positions, at x = -300, 0, 300, with y = 200 for slots 0 to 2 and y = 50
    // for slots 3 to 5.
    m_slots = {ztmath::Vector2(-300.0f, 200.0f), ztmath::Vector2(0.0f, 200.0f),
               ztmath::Vector2(300.0f, 200.0f),  ztmath::Vector2(-300.0f, 50.0f),
               ztmath::Vector2(0.0f, 50.0f),     ztmath::Vector2(300.0f, 50.0f)};
    m_weaponQueue = app->GetSharedData<WeaponMessageQueue>("WeaponMessageQueue");
    m_upgradeQueue = app->GetSharedData<UpgradeMessageQueue>("UpgradeMessageQueue");
    m_statBoostQueue = app->GetSharedData<StatBoostMessageQueue>("StatBoostMessageQueue");
    m_messaging = &app->m_messagingSystem;
    m_cover = &PlayCoverOf(*app);
}

// For example, upgrade 0 with count 3 gives "Adds 2 more projectiles to attack.(3x)".
std::string UpgradeSystem::CountText(int upgrade, int32_t count)
{
    return std::string(kPanel[upgrade].description) + "(" + std::to_string(count) + "x)";
}

void UpgradeSystem::Init()
{
    // The text manager must be set before BuildPanel, which creates the count texts with it.
    m_textManager = &m_graphics2D->GetTextManager();
    m_messaging->RegisterHandler("EVENT_RESTART", [this](const IEvent&) { ResetPanel(); });
    m_font = m_textManager->LoadFont("fonts/arial.ttf");
    BuildPanel();

    UIElementManager& ui = UIElementManager::GetInstance();
    SpriteHandle background = m_graphics2D->CreateSprite(
        m_graphics2D->LoadTexture("textures/2d/UpgradeUI_Background.png"),
        ztmath::Vector2(0.0f, 0.0f), ztmath::Vector2(900.0f, 780.0f), 0);
    background.SetAlpha(0.95f);
    background.SetVisible(false);
    m_background = ui.AddElement(UIElement(background));

    SpriteHandle back = m_graphics2D->CreateSprite(
        m_graphics2D->LoadTexture("textures/2d/Credits_BackIdle.png"),
        ztmath::Vector2(-350.0f, -330.0f), kBackSize, 1);
    back.SetVisible(false);
    m_backButton = ui.AddElement(UIElement(back));
    ui.SetOnNotHovered(m_backButton, [](UIElement* e) { e->m_sprite.SetScale(kBackSize.x, kBackSize.y); });
    ui.SetOnHover(m_backButton,
                  [](UIElement* e) { e->m_sprite.SetScale(kBackHoverSize.x, kBackHoverSize.y); });
    ui.SetOnRelease(m_backButton, [this](UIElement*) { ShowPanel(false); });

    // Hides every piece that was just created and also tells PlayCover and the cursor that the
    // panel is closed.
    ShowPanel(false);
}

void UpgradeSystem::BuildPanel()
{
    UIElementManager& ui = UIElementManager::GetInstance();
    for (int i = 0; i < kUpgradeCount; ++i) {
        // kPanel gives the icon's picture and its slot, so the registry index i and the screen
        // position can differ.
        SpriteHandle sprite = m_graphics2D->CreateSprite(m_graphics2D->LoadTexture(kPanel[i].icon),
                                                         m_slots[kPanel[i].slot],
                                                         ztmath::Vector2(100.0f, 100.0f), 2);
        sprite.SetAlpha(0.3f);
        m_icons[i] = ui.AddElement(UIElement(sprite));
        // Hover only shows the text, and only the not-hovered callback hides it again.
        ui.SetOnHover(m_icons[i], [this, i](UIElement*) { m_textManager->SetTextVisible(m_countTexts[i], true); });
        ui.SetOnNotHovered(m_icons[i],
                           [this, i](UIElement*) { m_textManager->SetTextVisible(m_countTexts[i], false); });
        // An upgrade not yet received stays greyed out.
        ui.SetOnUpdate(m_icons[i],
                       [this, i](UIElement* e) { e->m_sprite.SetAlpha(m_counts[i] <= 0 ? 0.3f : 1.0f); });

        // The text is built from the current count, so upgrades recorded before Init still show
        // up.
        m_countTexts[i] = m_textManager->CreateText(CountText(i, m_counts[i]), m_font);
        m_textManager->SetTextPosition(m_countTexts[i], kPanel[i].textPosition);
        m_textManager->SetTextVisible(m_countTexts[i], false);
    }
}

void UpgradeSystem::Update(float)
{
    // Control counts however it fell into this frame: at a few frames per second a quick
    // Ctrl + U is often read with Control only just pressed, or already let go again.
    const bool control = m_input->IsKeyHeld(kPanelToggleHeld) || m_input->IsKeyPressed(kPanelToggleHeld) ||
                         m_input->IsKeyReleased(kPanelToggleHeld);
    if (control && m_input->IsKeyReleased(kPanelToggleReleased))
        ShowPanel(!m_panelShown);

    // Each call handles one message, so a burst of N grants takes N frames to be counted.
    if (m_upgradeQueue->m_messages.empty())
        return;
    const UpgradeMessage message = m_upgradeQueue->m_messages.front();
    m_upgradeQueue->m_messages.pop_front();
    // Command 0 grants an upgrade and command 2 clears all counts. Any other command or category
    // is popped and dropped.
    if (message.m_command == 0) {
        if (message.m_category == 0) {
            // The target system receives the same index, with command 0 and a third field of 0.
            m_weaponQueue->m_messages.push_back(WeaponMessage{0, message.m_index, 0});
            RecordUpgrade(0, message.m_index);
        } else if (message.m_category == 1) {
            m_statBoostQueue->m_messages.push_back(StatBoostMessage{0, message.m_index, 0});
            RecordUpgrade(1, message.m_index);
        }
    } else if (message.m_command == 2) {
        ResetPanel();
    }
}

void UpgradeSystem::NextState(int)
{
    // The debug state list can pass through the state before loading has built the panel.
    if (m_textManager != nullptr)
        ShowPanel(false);
}

// Maps to a kPanel index: weapon index 0 goes to entry 0, and stat index 0 to 4 goes to entries 1
// to 5. For example, stat index 2 raises m_counts[3], the health-regeneration entry.
void UpgradeSystem::RecordUpgrade(int32_t category, int32_t index)
{
    if (category == 0) {
        if (index != 0)
            Fail("Weapon mod type not found when adding upgrade\n");
        SetCount(0, m_counts[0] + 1);
    } else if (category == 1) {
        if (index < 0 || index > 4)
            Fail("Stat boost mod type not found when adding upgrade\n");
        SetCount(index + 1, m_counts[index + 1] + 1);
    } else {
        Fail("Upgrade Type does not exist.\n");
    }
}

void UpgradeSystem::SetCount(int upgrade, int32_t count)
{
    // The count is stored even when no text manager is set yet; BuildPanel later builds the text
    // from it.
    m_counts[upgrade] = count;
    if (m_textManager != nullptr)
        m_textManager->SetText(m_countTexts[upgrade], CountText(upgrade, count));
}

void UpgradeSystem::ShowPanel(bool show)
{
    SetIconsVisible(show);
    UIElementManager& ui = UIElementManager::GetInstance();
    m_panelShown = show;
    // PlayCover notifies its listeners at once, so HUD texts hide in this same frame.
    m_cover->SetPanelOpen(show);
    m_messaging->SendEventByName(show ? "SHOW_CUSTOM_CURSOR" : "HIDE_CUSTOM_CURSOR", IEvent());
    UIElement& back = Element(m_backButton);
    back.m_active = show;
    back.m_clickable = show;
    back.m_sprite.SetVisible(show);
    ui.SetVisible(m_background, show);
    // The bars and the minimap share the parchment's layer: opened over them, it covers them.
    if (show) {
        m_graphics2D->RaiseSprite(Element(m_background).m_sprite);
    } else {
        // Hiding the icons does not hide a count text that hover left visible, so each one is
        // turned off here.
        for (uint32_t text : m_countTexts)
            m_textManager->SetTextVisible(text, false);
    }
}

void UpgradeSystem::SetIconsVisible(bool visible)
{
    for (int32_t icon : m_icons) {
        Element(icon).m_active = visible;
        Element(icon).m_sprite.SetVisible(visible);
    }
}

void UpgradeSystem::ResetPanel()
{
    // Goes through SetCount so each text returns to "(0x)", and the icons fade to 0.3 alpha on
    // their next update.
    for (int i = 0; i < kUpgradeCount; ++i)
        SetCount(i, 0);
}

}  // namespace ztengine
