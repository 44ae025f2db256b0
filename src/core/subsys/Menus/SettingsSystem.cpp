// The settings menu: the option rows, their actions and the pad grid.
#include "core/subsys/Menus/SettingsSystem.h"

#include <algorithm>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/UI/UIElementManager.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/gui/Gui.h"
#include "core/input/Input.h"
#include "core/sound/SoundSystem.h"
#include "core/subsys/Menus/MenuCommon.h"

namespace ztengine {

namespace {

// The height of every label and every choice sprite.
constexpr float kLabelHeight = 35.0f;
// The panel under the labels and choices, reaching a little past the widest of them (Parallax
// Mapping on the left, Off on the right) and the rows' tops and bottoms: the labels are pale
// and the view behind them may be as light.
constexpr ztmath::Vector2 kBackingCentre{-50.0f, 25.0f};
constexpr ztmath::Vector2 kBackingSize{1140.0f, 440.0f};
// The black panel is drawn partly see-through, so the view behind is dimmed, not hidden.
constexpr float kBackingAlpha = 0.72f;
// Also the only entry of the last pad row.
const ztmath::Vector2 kBackPosition{400.0f, -300.0f};

// A row name of the left column: its picture, centre and width, drawn kLabelHeight high.
struct Label {
    const char* picture;
    ztmath::Vector2 position;
    float width;
};

// Top to bottom, in the order of the option rows: SSAO at y 200 (row 0), then 50 lower each; BGM
// at -100 is RowY(6) and SFX at -150 is RowY(7).
const Label kLabels[] = {
    {"textures/2d/Settings_SSAO.png", {-543.0f, 200.0f}, 81.5f},
    {"textures/2d/Settings_MotionBlur.png", {-504.0f, 150.0f}, 152.0f},
    {"textures/2d/Settings_ParallaxMapping.png", {-472.0f, 100.0f}, 221.5f},
    {"textures/2d/Settings_DOF.png", {-490.0f, 50.0f}, 175.0f},
    {"textures/2d/Settings_Shadows.png", {-515.0f, 0.0f}, 120.5f},
    {"textures/2d/Settings_Fullscreen.png", {-510.0f, -50.0f}, 130.5f},
    {"textures/2d/Settings_BGM.png", {-540.0f, -100.0f}, 62.0f},
    {"textures/2d/Settings_SFX.png", {-550.0f, -150.0f}, 52.5f},
};

// The height of a Yes / No row (1 to 7).
float RowY(int32_t row)
{
    // Row 1 gives 150 and row 7 gives -150; row 0 would give 200, the height of the SSAO row.
    return 150.0f - 50.0f * static_cast<float>(row - 1);
}

}  // namespace

SettingsSystem::SettingsSystem(App* app) : Subsystem(app)
{
    // The pad grid: row 0 holds the four SSAO choices at x 0, 150, 300 and 450; rows 1 to 7 hold
    // Yes and No at x 0 and 150; the last row holds Back alone.
    m_buttonPositions.push_back({{0.0f, 200.0f}, {150.0f, 200.0f}, {300.0f, 200.0f}, {450.0f, 200.0f}});
    for (int32_t row = 1; row <= 7; ++row)
        m_buttonPositions.push_back({{0.0f, RowY(row)}, {150.0f, RowY(row)}});
    m_buttonPositions.push_back({kBackPosition});
    // The options, with their choose and isCurrent callbacks, exist before BuildScreen makes one
    // sprite pair for each of them.
    MakeOptions();
}

void SettingsSystem::MakeOptions()
{
    // The lambdas capture these pointers by value, so the options use m_graphics and m_app as they
    // were at construction.
    Graphics3D* graphics = m_graphics;
    App* app = m_app;
    // Appends one choice. Its element indices stay unset until BuildScreen fills them.
    auto add = [this](std::string name, int32_t row, ztmath::Vector2 position, ztmath::Vector2 size,
                      std::function<void()> choose, std::function<bool()> isCurrent) {
        Option option;
        option.name = std::move(name);
        option.row = row;
        option.position = position;
        option.size = size;
        option.choose = std::move(choose);
        option.isCurrent = std::move(isCurrent);
        m_options.push_back(std::move(option));
    };
    // A row of Yes / No over one switch.
    auto addSwitch = [&](int32_t row, std::function<void(bool)> set, std::function<bool()> get) {
        // Yes sets true and is current when get() is true; No sets false and is current when get()
        // is false. So at most one of the two counts as current at a time.
        add("Yes", row, {0.0f, RowY(row)}, {70.0f, kLabelHeight}, [set]() { set(true); }, [get]() { return get(); });
        add("No", row, {150.0f, RowY(row)}, {58.5f, kLabelHeight}, [set]() { set(false); },
            [get]() { return !get(); });
    };

    // Choosing a level sets its strength and switches SSAO on, whatever state it was in.
    auto ssao = [graphics](float strength) {
        return [graphics, strength]() {
            graphics->m_ssaoStrength = strength;
            graphics->m_ssaoEnabled = true;
        };
    };
    // A level is current when SSAO is on and the strength lies in (above, upTo]. For example, a
    // strength between kSSAOLow and kSSAOMed shows Med. Low's bound of -1e30 covers every strength
    // up to kSSAOLow. A strength above kSSAOHigh shows none of the three.
    auto ssaoIn = [graphics](float above, float upTo) {
        return [graphics, above, upTo]() {
            return graphics->m_ssaoEnabled && graphics->m_ssaoStrength > above && graphics->m_ssaoStrength <= upTo;
        };
    };
    add("Low", 0, {0.0f, 200.0f}, {76.0f, kLabelHeight}, ssao(kSSAOLow), ssaoIn(-1e30f, kSSAOLow));
    add("Med", 0, {150.0f, 200.0f}, {76.0f, kLabelHeight}, ssao(kSSAOMed), ssaoIn(kSSAOLow, kSSAOMed));
    add("High", 0, {300.0f, 200.0f}, {81.0f, kLabelHeight}, ssao(kSSAOHigh), ssaoIn(kSSAOMed, kSSAOHigh));
    // Off leaves the strength untouched and is current whenever SSAO is off.
    add("Off", 0, {450.0f, 200.0f}, {70.0f, kLabelHeight}, [graphics]() { graphics->m_ssaoEnabled = false; },
        [graphics]() { return !graphics->m_ssaoEnabled; });

    // The blur is drawn only while both its switch and its scale say so (the graphics options
    // set either alone): the choice sets both, and shows Yes only when the blur is drawn.
    addSwitch(
        1,
        [graphics](bool on) {
            graphics->EnableMotionBlur(on);
            graphics->SetMotionBlurScale(on ? kMotionBlurOn : 0.0f);
        },
        [graphics]() { return graphics->IsMotionBlurEnabled() && graphics->GetMotionBlurScale() >= kMotionBlurShown; });
    addSwitch(
        2, [graphics](bool on) { graphics->EnableParallaxMapping(on); },
        [graphics]() { return graphics->IsParallaxMappingEnabled(); });
    addSwitch(
        3, [graphics](bool on) { graphics->EnableDOF(on); }, [graphics]() { return graphics->IsDOFEnabled(); });
    addSwitch(
        4, [graphics](bool on) { graphics->EnableShadows(on); }, [graphics]() { return graphics->AreShadowsEnabled(); });
    addSwitch(
        5,
        [app](bool on) {
            // The flag is stored first, so the getter reports the choice.
            app->m_windowInfo.fullscreen = on;
            app->SetFullscreen(on);
        },
        [app]() { return app->m_windowInfo.fullscreen; });
    addSwitch(
        6,
        [app](bool on) {
            // Without a sound system the choice does nothing, and the getter then reports Yes.
            if (SoundSystem* sound = app->GetSoundSystem())
                sound->SetMusicMuted(!on);
        },
        [app]() {
            SoundSystem* sound = app->GetSoundSystem();
            return sound == nullptr || !sound->m_musicMuted;
        });
    addSwitch(
        7,
        [app](bool on) {
            if (SoundSystem* sound = app->GetSoundSystem())
                sound->SetEffectsMuted(!on);
        },
        [app]() {
            SoundSystem* sound = app->GetSoundSystem();
            return sound == nullptr || !sound->m_effectsMuted;
        });
}

// A linear search for the first option with this row and name; -1 when there is none.
int SettingsSystem::FindOption(int32_t row, const std::string& name) const
{
    for (size_t i = 0; i < m_options.size(); ++i)
        if (m_options[i].row == row && m_options[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void SettingsSystem::Load()
{
    // The screen is built in a queued job that captures this, so the system must outlive the job.
    m_app->QueueJob([this]() {
        BuildScreen();
        return true;
    });
}

void SettingsSystem::BuildScreen()
{
    Graphics2D& graphics = *m_graphics2D;
    UIElementManager& ui = UIElementManager::GetInstance();
    // Made first, so that everything of the screen on its layer is drawn over it.
    m_backingElement = MakeMenuElement(graphics, "textures/2d/black_screen.png", kBackingCentre, kBackingSize, 0);
    MenuElement(m_backingElement).m_sprite.SetAlpha(kBackingAlpha);
    m_titleElement = MakeMenuElement(graphics, "textures/2d/MainMenu_SettingsSelected.png", {-470.0f, 300.0f},
                                     {257.0f, 70.0f}, 0);
    // Back returns to whichever state was current before settings.
    m_backElement = MakeMenuButton(graphics, "textures/2d/Credits_BackIdle.png", kBackPosition, {182.0f, 84.0f}, 0,
                                   [this]() { m_app->ChangeToPreviousState(); });
    for (const Label& label : kLabels)
        m_labelElements.push_back(
            MakeMenuElement(graphics, label.picture, label.position, {label.width, kLabelHeight}, 0));

    for (Option& option : m_options) {
        // The picture names come from the option's name: "Yes" uses Settings_YesSelected.png and
        // Settings_YesIdle.png.
        const std::string stem = "textures/2d/Settings_" + option.name;
        option.selectedElement = MakeMenuElement(graphics, stem + "Selected.png", option.position, option.size, 0);
        option.idleElement = MakeMenuElement(graphics, stem + "Idle.png", option.position, option.size, 0);
        const int32_t idle = option.idleElement;
        const int32_t selected = option.selectedElement;
        // Only the idle element gets callbacks: hovering swaps it for its selected twin, and
        // releasing over it runs the choice.
        ui.SetOnHover(idle, [selected](UIElement* element) {
            element->m_sprite.SetVisible(false);
            MenuElement(selected).m_sprite.SetVisible(true);
        });
        ui.SetOnRelease(idle, [choose = option.choose](UIElement*) { choose(); });
        // Each update sets the pair from isCurrent, so the current choice shows its selected
        // picture and the others show their idle one.
        ui.SetOnUpdate(idle, [selected, isCurrent = option.isCurrent](UIElement* element) {
            const bool current = isCurrent();
            MenuElement(selected).m_sprite.SetVisible(current);
            element->m_sprite.SetVisible(!current);
        });
    }
    // The debug GUI is switched off once the screen exists.
    Gui::Instance().SetEnabled(false);
}

void SettingsSystem::SetToCurrentState()
{
    // Opened before loading has built it (only through the debug state list): nothing to show.
    if (m_titleElement < 0)
        return;
    ShowMenuElement(m_backingElement, false);
    ShowMenuElement(m_titleElement, false);
    ShowMenuElement(m_backElement, true);
    for (int32_t label : m_labelElements)
        ShowMenuElement(label, false);
    for (const Option& option : m_options) {
        ShowMenuElement(option.selectedElement, false);
        // The selected sprites are shown but not interactive, so clicks reach only the idle
        // elements.
        ShowMenuElement(option.idleElement, true);
    }
    // Tells the cursor owner, by event name, to draw the custom cursor.
    m_app->m_messagingSystem.SendEventByName("SHOW_CUSTOM_CURSOR", IEvent());
}

void SettingsSystem::Update(float)
{
    Input& input = *m_input;
    // Back is checked before the pad test, so Escape works without a pad.
    if (menu::BackRequested(input)) {
        m_app->ChangeToPreviousState();
        return;
    }
    if (!input.IsJoystickPresent(0))
        return;
    bool moved = false;
    if (input.IsJoystickButtonReleased(0, menu::kPadDown)) {
        // The row is clamped without wrapping, but moved is still set at an edge, so the cursor
        // snaps back onto the current button.
        if (m_row + 1 < kRows)
            ++m_row;
        moved = true;
    } else if (input.IsJoystickButtonReleased(0, menu::kPadUp)) {
        if (m_row >= 1)
            --m_row;
        moved = true;
    }
    const auto rowLength = [this]() { return static_cast<int32_t>(m_buttonPositions[static_cast<size_t>(m_row)].size()); };
    if (input.IsJoystickButtonReleased(0, menu::kPadRight)) {
        if (m_column + 1 < rowLength())
            ++m_column;
    } else if (input.IsJoystickButtonReleased(0, menu::kPadLeft)) {
        if (m_column > 0)
            --m_column;
    } else if (!moved) {
        // Without a hat release the cursor is left alone, so the mouse can move freely.
        return;
    }
    // Clamps to the new row's length and keeps the result: column 3 on the SSAO row becomes 1 on a
    // Yes / No row or 0 on Back, and stays so when moving back up.
    m_column = std::min(m_column, rowLength() - 1);
    SnapCursorTo(*m_app, input, m_buttonPositions[static_cast<size_t>(m_row)][static_cast<size_t>(m_column)]);
}

void SettingsSystem::NextState(int)
{
    // The cursor is switched off and the custom cursor hidden even when the screen was never
    // built.
    m_input->SetCursorEnabled(false);
    m_app->m_messagingSystem.SendEventByName("HIDE_CUSTOM_CURSOR", IEvent());
    if (m_titleElement < 0)
        return;
    HideMenuElement(m_backingElement);
    HideMenuElement(m_titleElement);
    HideMenuElement(m_backElement);
    for (int32_t label : m_labelElements)
        HideMenuElement(label);
    for (const Option& option : m_options) {
        HideMenuElement(option.selectedElement);
        HideMenuElement(option.idleElement);
    }
}

}  // namespace ztengine
