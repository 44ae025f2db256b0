/*
 * Shared helpers for the editor states. Entering an editor shows its windows, un-hides the
 * selected preview and turns on the cursor and debug GUI. Leaving hides every preview, then the
 * windows, then the cursor. The preview helpers place an instance along the camera's forward
 * vector, turn it about the vertical axis and scale it, all keyed on the same empty-handle test.
 * Two small utilities fill fixed char fields and find a name's index.
 */
#include "core/subsys/Editors/EditorCommon.h"

#include <cmath>
#include <cstring>

#include "core/App.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/gui/Gui.h"
#include "core/gui/GuiManager.h"
#include "core/input/Input.h"

namespace ztengine {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

}  // namespace

bool HasEditorPreview(const InstanceHandle& preview)
{
    // A handle counts as filled once it has a batch pool; each preview helper below checks this
    // before it touches the instance.
    return preview.m_batchPool != nullptr;
}

void SetEditorPreviewHidden(const InstanceHandle& preview, bool hidden)
{
    if (HasEditorPreview(preview)) {
        preview.SetHidden(hidden);
    }
}

void HideEditorPreviews(std::span<const InstanceHandle> previews)
{
    for (const InstanceHandle& preview : previews) {
        SetEditorPreviewHidden(preview, true);
    }
}

void SetEditorWindowsVisible(GuiManager& gui, std::initializer_list<int> windows, bool visible)
{
    for (int window : windows) {
        if (GuiWindow* guiWindow = gui.GetGuiWindow(window)) {
            guiWindow->visible = visible;
        }
    }
}

void ShowEditorCursor(App& app)
{
    if (Input* input = app.GetInput()) {
        input->SetCursorEnabled(true);
    }
    app.m_messagingSystem.SendEventByName("SHOW_CUSTOM_CURSOR", IEvent());
    // The menus switch the debug GUI off; an editor is nothing but its panels, so whatever
    // state it was entered from, the panels take the mouse again.
    Gui::Instance().SetEnabled(true);
}

void HideEditorCursor(App& app)
{
    if (Input* input = app.GetInput()) {
        input->SetCursorEnabled(false);
    }
    app.m_messagingSystem.SendEventByName("HIDE_CUSTOM_CURSOR", IEvent());
}

void EnterEditorState(App& app, GuiManager& gui, std::initializer_list<int> windows,
                      const InstanceHandle* selectedPreview)
{
    SetEditorWindowsVisible(gui, windows, true);
    if (selectedPreview != nullptr) {
        SetEditorPreviewHidden(*selectedPreview, false);
    }
    ShowEditorCursor(app);
}

void LeaveEditorState(App& app, GuiManager& gui, std::initializer_list<int> windows,
                      std::span<const InstanceHandle> previews)
{
    HideEditorPreviews(previews);
    SetEditorWindowsVisible(gui, windows, false);
    HideEditorCursor(app);
}

ztmath::Vector3 EditorPreviewPosition(Graphics3D& graphics)
{
    // Example: a camera at (0, 0, 0) facing (0, 0, 1) gives (0, 0, 2).
    return graphics.GetCameraPosition() +
           graphics.GetCameraBasis().forward * kEditorPreviewDistance;
}

void PlaceEditorPreview(Graphics3D& graphics, const InstanceHandle& preview)
{
    if (HasEditorPreview(preview)) {
        preview.GetInstance().m_transform.m_position = EditorPreviewPosition(graphics);
    }
}

float AdvanceEditorTurn(float angle)
{
    angle += kEditorTurnStep;
    // One subtraction is enough because an angle below 2 pi plus one step stays below 4 pi.
    // Example: 6.28 + 0.01 = 6.29 wraps to about 0.0068.
    if (angle >= kTwoPi) {
        angle -= kTwoPi;
    }
    return angle;
}

ztmath::Basis EditorTurnBasis(float angle)
{
    ztmath::Basis basis;
    // At angle 0, forward is (0, 0, 1) and right is (1, 0, 0); at pi/2, forward is (1, 0, 0) and
    // right is (0, 0, -1).
    basis.forward = ztmath::Vector3(std::sin(angle), 0.0f, std::cos(angle));
    basis.up = ztmath::Vector3(0.0f, 1.0f, 0.0f);
    basis.right = ztmath::Vector3(std::cos(angle), 0.0f, -std::sin(angle));
    return basis;
}

void TurnEditorPreview(const InstanceHandle& preview, float angle)
{
    if (HasEditorPreview(preview)) {
        preview.GetInstance().m_transform.SetBasis(EditorTurnBasis(angle));
    }
}

void ScaleEditorPreview(const InstanceHandle& preview, float factor)
{
    if (!HasEditorPreview(preview)) {
        return;
    }
    ztmath::Vector3& scale = preview.GetInstance().m_transform.m_scale;
    for (float* axis : {&scale.x, &scale.y, &scale.z}) {
        const float scaled = *axis * factor;
        // A scale that is already zero stays zero. Example: 3e38 * 2 is infinite, so that axis
        // keeps 3e38.
        if (std::isfinite(scaled) && (scaled != 0.0f || *axis == 0.0f)) {
            *axis = scaled;
        }
    }
}

void CopyToField(char* field, size_t size, const std::string& text)
{
    // With size 0 nothing is written, not even a terminator.
    if (size == 0) {
        return;
    }
    // Example: with size 4, "hello" becomes "hel" plus one zero byte, and "hi" becomes "hi" plus
    // two zero bytes. The memset always zero-pads to the end of the field.
    const size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, size - length);
}

int32_t FindName(const std::vector<std::string>& names, const std::string& name)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            // With duplicates the first match wins; an empty list gives -1.
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace ztengine
