// Menu conventions shared by every screen.
#include "core/subsys/Menus/MenuCommon.h"

#include "core/App.h"
#include "core/UI/UIElementManager.h"
#include "core/input/Input.h"

namespace ztengine {

namespace menu {

// Stops at the first of the four hat directions of pad 0 that was released this frame; false when
// none was.
bool PadHatReleased(Input& input)
{
    for (int button : {kPadUp, kPadRight, kPadDown, kPadLeft})
        if (input.IsJoystickButtonReleased(0, button))
            return true;
    return false;
}

bool BackRequested(Input& input)
{
    return input.IsKeyReleased(kEscapeKey) || input.IsJoystickButtonReleased(0, kPadBack);
}

}  // namespace menu

namespace {

// Where the application's 2D layer lies on its window; a layer without a size when there is none.
LayerMapping MappingOf(App& app)
{
    const Graphics2D* layer = app.GetGraphics2D();
    return layer != nullptr ? layer->GetMapping() : LayerMapping();
}

}  // namespace

bool IsCursorOverSprite(App& app, Input& input, SpriteHandle sprite)
{
    const float* cursor = input.GetCursorPosition();
    // The cursor comes as an x, y pair in window terms, and the mapping tests it against the
    // sprite's position and scale, which are in 2D-layer terms.
    return MappingOf(app).Covers(sprite.GetPosition(), sprite.GetScale(), cursor[0], cursor[1]);
}

void SnapCursorTo(App& app, Input& input, float x, float y)
{
    // The mapping turns the menu point into a window pixel, which the input takes as doubles.
    const ztmath::Vector2 pixel = MappingOf(app).ToSurface({x, y});
    input.SetCursorPosition(static_cast<double>(pixel.x), static_cast<double>(pixel.y));
}

void NavigateButtonList(App& app, Input& input, const std::vector<ztmath::Vector2>& positions, int32_t& index)
{
    // Without pad 0 or without buttons, both the index and the cursor are left as they are.
    if (!input.IsJoystickPresent(0) || positions.empty())
        return;
    const bool down = input.IsJoystickButtonReleased(0, menu::kPadDown);
    const bool up = input.IsJoystickButtonReleased(0, menu::kPadUp);
    // Down wins when down and up are released in the same frame. The index stays inside the list
    // without wrapping: with four buttons, index 3 stays 3 on down, and index 0 stays 0 on up.
    if (down) {
        if (index + 1 < static_cast<int32_t>(positions.size()))
            ++index;
    } else if (up) {
        if (index >= 1)
            --index;
    }
    // Right and left do not change the index; they only put the cursor back on the current button.
    // The index must already lie inside the list, as positions is read without a check.
    if (down || up || input.IsJoystickButtonReleased(0, menu::kPadRight) ||
        input.IsJoystickButtonReleased(0, menu::kPadLeft))
        SnapCursorTo(app, input, positions[static_cast<size_t>(index)]);
}

int32_t MakeMenuElement(Graphics2D& graphics, const std::string& picture, const ztmath::Vector2& position,
                        const ztmath::Vector2& size, uint32_t layer)
{
    // The sprite is hidden at once, so a new element stays unseen until its screen shows it.
    SpriteHandle sprite = graphics.CreateSprite(graphics.LoadTexture(picture), position, size, layer);
    sprite.SetVisible(false);
    // The returned number is the element's place in the manager's list, which MenuElement and the
    // show and hide helpers take.
    return UIElementManager::GetInstance().AddElement(UIElement(sprite));
}

int32_t MakeMenuButton(Graphics2D& graphics, const std::string& picture, const ztmath::Vector2& position,
                       const ztmath::Vector2& size, uint32_t layer, std::function<void()> action)
{
    const int32_t element = MakeMenuElement(graphics, picture, position, size, layer);
    AddScaleCallbacks(element);
    // The action is moved into the release callback, which ignores the element it is given.
    UIElementManager::GetInstance().SetOnRelease(element, [action = std::move(action)](UIElement*) { action(); });
    return element;
}

void AddScaleCallbacks(int32_t element)
{
    UIElementManager& ui = UIElementManager::GetInstance();
    // Builds a callback that sets the sprite to its base size times the factor; elements that are
    // not clickable keep whatever scale they have.
    auto scaled = [](float factor) {
        return [factor](UIElement* button) {
            if (button->m_clickable)
                button->m_sprite.SetScale(button->m_baseSize.x * factor, button->m_baseSize.y * factor);
        };
    };
    ui.SetOnHover(element, scaled(menu::kHoverScale));
    ui.SetOnHold(element, scaled(menu::kHoldScale));
    // With a factor of 1, the update callback scales the button back to its base size.
    ui.SetOnUpdate(element, scaled(1.0f));
}

UIElement& MenuElement(int32_t index)
{
    // at() throws std::out_of_range for an index outside the list; a -1 from an unbuilt screen
    // becomes a huge size_t.
    return UIElementManager::GetInstance().m_elements.at(static_cast<size_t>(index));
}

void ShowMenuElement(int32_t index, bool interactive)
{
    UIElement& element = MenuElement(index);
    element.m_sprite.SetVisible(true);
    // A show that is not interactive leaves the active and clickable flags as they were;
    // HideMenuElement clears them.
    if (interactive) {
        element.m_active = true;
        element.m_clickable = true;
    }
}

void HideMenuElement(int32_t index)
{
    UIElement& element = MenuElement(index);
    element.m_sprite.SetVisible(false);
    element.m_active = false;
    element.m_clickable = false;
}

}  // namespace ztengine
