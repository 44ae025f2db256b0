// The menu elements' per-frame pass and their hit test.
#include "core/UI/UIElementManager.h"

#include "core/input/Input.h"
#include "core/util/assert/AppAssert.h"

namespace ztengine {

namespace {

// Every callback of a new element points here, so Update can call all five without first testing
// whether one was set.
void Nothing(UIElement*) {}

}  // namespace

UIElement::UIElement(SpriteHandle sprite)
    : m_sprite(sprite),
      m_baseSize(m_sprite.GetScale()),
      m_onHover(&Nothing),
      m_onHold(&Nothing),
      m_onNotHovered(&Nothing),
      m_onRelease(&Nothing),
      m_onUpdate(&Nothing)
{
}

UIElementManager& UIElementManager::GetInstance()
{
    // Made on the heap and never deleted, so Reset still works when Win32App's destructor calls
    // it, whatever order static objects are destroyed in.
    static UIElementManager* instance = new UIElementManager();
    return *instance;
}

int UIElementManager::AddElement(const UIElement& element)
{
    m_elements.push_back(element);
    // The index is the element's position in the deque, so it names the same element only as long
    // as nothing before it is removed.
    return static_cast<int>(m_elements.size() - 1);
}

UIElement* UIElementManager::Find(int index)
{
    // Both ends are checked, so index -1 and index m_elements.size() each give null, and the
    // setters then change nothing.
    if (index < 0 || static_cast<size_t>(index) >= m_elements.size())
        return nullptr;
    return &m_elements[static_cast<size_t>(index)];
}

void UIElementManager::SetOnHover(int index, UIElement::Callback callback)
{
    if (UIElement* element = Find(index))
        element->m_onHover = std::move(callback);
}

void UIElementManager::SetOnHold(int index, UIElement::Callback callback)
{
    if (UIElement* element = Find(index))
        element->m_onHold = std::move(callback);
}

void UIElementManager::SetOnRelease(int index, UIElement::Callback callback)
{
    if (UIElement* element = Find(index))
        element->m_onRelease = std::move(callback);
}

void UIElementManager::SetOnUpdate(int index, UIElement::Callback callback)
{
    if (UIElement* element = Find(index))
        element->m_onUpdate = std::move(callback);
}

void UIElementManager::SetOnNotHovered(int index, UIElement::Callback callback)
{
    if (UIElement* element = Find(index))
        element->m_onNotHovered = std::move(callback);
}

void UIElementManager::SetVisible(int index, bool visible)
{
    if (UIElement* element = Find(index))
        element->m_sprite.SetVisible(visible);
}

bool UIElementManager::IsMouseOver(UIElement& element)
{
    assert(m_refInput);
    const float* cursor = m_refInput->GetCursorPosition();
    const LayerMapping mapping = m_layerMapping != nullptr ? *m_layerMapping : LayerMapping();
    return mapping.Covers(element.m_sprite.GetPosition(), element.m_sprite.GetScale(), cursor[0], cursor[1]);
}

void UIElementManager::Update()
{
    // By index, and the element looked up again after every callback: a callback may add
    // elements (the deque keeps the existing ones in place, but not its iterators).
    for (size_t i = 0; i < m_elements.size(); ++i) {
        UIElement& element = m_elements[i];
        if (!element.m_active)
            continue;
        // The update callback runs before the hit test, so it also runs for elements the cursor is
        // not over.
        element.m_onUpdate(&element);
        if (!IsMouseOver(element)) {
            element.m_onNotHovered(&element);
            continue;
        }
        element.m_onHover(&element);
        if (!element.m_clickable)
            continue;
        // Hold and release are tested separately, so an element whose button is reported both held
        // and released in the same frame gets both callbacks, hold first.
        if (m_refInput->IsMouseButtonHeld(0) || m_refInput->IsJoystickButtonHeld(0, 0))
            element.m_onHold(&element);
        if (m_refInput->IsMouseButtonReleased(0) || m_refInput->IsJoystickButtonReleased(0, 0)) {
            element.m_onRelease(&element);
            // Later elements are not visited this frame, so when two clickable elements overlap
            // under the cursor, only the one added first gets the release.
            return;
        }
    }
}

void UIElementManager::Reset()
{
    m_elements.clear();
    // After Reset, IsMouseOver asserts until the application hands over an Input again, and the
    // hit test uses a default LayerMapping until a mapping is set again.
    m_refInput = nullptr;
    m_layerMapping = nullptr;
    m_fullscreen = false;
    m_screenWidth = m_screenHeight = m_windowWidth = m_windowHeight = 0;
}

}  // namespace ztengine
