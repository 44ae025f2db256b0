// The scene editor: its windows, the per-frame steps that keep the widgets, the working scene
// and the drawn instances in step, the fly camera and mouse dragging, and the scene buttons.
//
// [SECTION] Construction and Init
// [SECTION] State changes
// [SECTION] Update steps
// [SECTION] Camera and mouse
// [SECTION] Selection and arrows
// [SECTION] Scene buttons
#include "core/subsys/Editors/SceneEditor/SceneEditor.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/App.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/gui/Gui.h"
#include "core/input/Input.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/Editors/EditorCommon.h"
#include "core/util/QuotedName.h"

namespace ztengine {

namespace {

// Name of the model the selection arrows are drawn with; when ModelManager has no such model, the
// editor runs with no arrows.
constexpr const char* kArrowModel = "arrowmodel";
constexpr const char* kUnnamedLight = "PointLight";
// Where the editor camera sits relative to a point it looks at: Init looks from here at the
// origin, and FocusCamera places the camera at a point plus this offset, looking back at the
// point.
const ztmath::Vector3 kEditorCameraOffset(20.0f, 50.0f, 0.0f);
// Fly speed per second, and degrees of turn per pixel of cursor movement.
constexpr float kFlySpeed = 30.0f;
// This works out to 0.3 degrees per pixel, so a 100 pixel mouse movement with the right button
// held turns the camera 30 degrees.
constexpr float kTurnPerPixel = 0.1f * 3.0f;
// Height change per pixel of vertical cursor movement while dragging.
constexpr float kDragPerPixel = 0.1f;
// Mouse button indices passed to the input system's held checks.
constexpr unsigned kLeftButton = 0;
constexpr unsigned kRightButton = 1;

// Rejects negative values first, so -1, used throughout for "nothing selected", never wraps to a
// huge unsigned index. With size 3: -1 and 3 give false, 0 to 2 give true.
bool IsIndexOf(int32_t index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}

// Used for the arrows and the prop instances as well as the preview; a default InstanceHandle, as
// returned by CreatePropInstance on failure, is meant to fail it.
bool HasInstance(const InstanceHandle& instance)
{
    return HasEditorPreview(instance);
}

// The field's text, never reading past its end.
std::string FieldText(const char* field)
{
    // Length is capped at kNameSize, so a field filled to the brim with no terminator still gives
    // at most kNameSize characters; every field passed here must hold kNameSize bytes.
    return std::string(field, strnlen(field, SceneEditor::kNameSize));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Construction and Init

SceneEditor::SceneEditor(App* app)
    : Subsystem(app),
      m_colliderNames{"Sphere", "Box"},
      m_props(app->GetSharedData<PropManager>("PropManager")),
      m_models(app->GetSharedData<ModelManager>("ModelManager"))
{
    // Zeroed so FieldText reads an empty name until something is typed or copied in.
    std::memset(m_sceneName, 0, sizeof(m_sceneName));
    std::memset(m_propName, 0, sizeof(m_propName));
    std::memset(m_lightName, 0, sizeof(m_lightName));
}

void SceneEditor::Init()
{
    BuildWindows();

    // The model names are read in a queued job as well as by SyncNameLists. The preview can only
    // be made once at least one model exists, so each place that fills the list also tries
    // CreatePreviewIfReady.
    m_app->QueueJob([this]() {
        for (const ModelInfo& model : m_models->m_models)
            m_modelNames.push_back(model.m_modelName);
        CreatePreviewIfReady();
        return true;
    });

    GuiManager& gui = Gui::Instance().GetManager();
    // BuildWindows opens some windows as visible; they are all hidden until the state is entered.
    SetEditorWindowsVisible(gui,
                            {m_propListWindow, m_sceneWindow, m_selectedPropWindow,
                             m_pointLightWindow, m_sceneSettingsWindow},
                            false);

    // The game camera is remembered, and the editor camera starts at the offset looking at the
    // origin with the game camera's other basis values.
    m_gameCameraBasis = m_graphics->GetCameraBasis();
    m_gameCameraPosition = m_graphics->GetCameraPosition();
    m_editorCameraBasis = m_gameCameraBasis;
    m_editorCameraPosition = kEditorCameraOffset;
    m_editorCameraBasis.SetForward(-kEditorCameraOffset);

    for (const DungeonScene& scene : m_props->m_scenes)
        m_sceneNames.push_back(scene.m_name);

    CreatePreviewIfReady();

    // All three arrows use one model. The second is rolled and the third pitched by 90 degrees, so
    // they point along three different axes; m_arrows must hold at least three handles for these
    // indices.
    const int32_t arrowModel = m_models->GetModel(kArrowModel);
    if (m_graphics->isValidInstance(arrowModel)) {
        for (InstanceHandle& arrow : m_arrows)
            arrow = m_graphics->CreateInstance(arrowModel, InstanceTransform());
        m_arrows[1].GetInstance().m_transform.m_basis.Roll(-90.0f);
        m_arrows[2].GetInstance().m_transform.m_basis.Pitch(90.0f);
    } else {
        std::printf("Scene editor: no model for \"%s\", the selection has no arrows\n",
                    kArrowModel);
        std::fflush(stdout);
    }
    // Parks and hides the arrows until something is selected. m_initialised then lets Update,
    // SetToCurrentState and NextState do their work.
    ShowArrows(false);
    m_initialised = true;
}

void SceneEditor::BuildWindows()
{
    Gui& gui = Gui::Instance();

    // The drop-down keeps a pointer to m_modelNames, so rebuilding that vector changes the list.
    // The selection pointer comes from the GUI and is read every frame by UpdatePreviewModel.
    m_propListWindow = gui.CreateWindow("Prop List Window", true, 300.0f, 200.0f);
    const int modelList = gui.AddDropDownList(m_propListWindow, "Model List", &m_modelNames);
    m_modelSelection = gui.GetDropDownListSelection(m_propListWindow, modelList);

    const int scene = m_sceneWindow = gui.CreateWindow("Scene", true, 300.0f, 350.0f);
    gui.AddCheckbox(scene, "Create Prop in Scene", &m_createProp);
    gui.AddCheckbox(scene, "Create Light in Scene", &m_createLight);
    gui.AddVarView(scene, &m_lightCount, GuiVarViewUnsigned, "Light Count");
    gui.AddTextRef(scene, &m_status);
    // Each collapsing header's id is passed as the last argument of the widgets that belong under
    // it.
    const int load = gui.AddCollapsingHeader(scene, "Load");
    const int sceneList = gui.AddDropDownList(scene, "Scene List", &m_sceneNames, load);
    m_sceneSelection = gui.GetDropDownListSelection(scene, sceneList);
    gui.AddButton(scene, "Load Scene", [this]() { LoadScene(); }, load);
    gui.AddButton(scene, "Set Scene as Default", []() {}, load);
    const int save = gui.AddCollapsingHeader(scene, "Save");
    gui.AddInputText(scene, "Scene Name", m_sceneName, save);
    gui.AddButton(scene, "Save Scene", [this]() { SaveScene(); }, save);
    gui.AddButton(scene, "Copy Selected Scene Name", [this]() { CopySelectedSceneName(); }, save);
    const int props = gui.AddCollapsingHeader(scene, "Scene Props");
    const int propList = gui.AddDropDownList(scene, "Prop List", &m_propNames, props);
    m_propSelection = gui.GetDropDownListSelection(scene, propList);
    const int lights = gui.AddCollapsingHeader(scene, "Scene Lights");
    const int lightList = gui.AddDropDownList(scene, "Light List", &m_lightNames, lights);
    m_lightSelection = gui.GetDropDownListSelection(scene, lightList);
    const int options = gui.AddCollapsingHeader(scene, "Scene Options");
    gui.AddCheckbox(scene, "Position Arrows", &m_positionArrows, options);
    gui.AddCheckbox(scene, "Scale Arrows", &m_scaleArrows, options);
    gui.AddCheckbox(scene, "Enable Preview", &m_enablePreview, options);
    gui.AddCheckbox(scene, "Enable Shadows", &m_enableShadows, options);
    gui.AddCheckbox(scene, "Enable Prop Debug Boxes", &m_propDebugBoxes, options);
    gui.AddCheckbox(scene, "Enable Light Debug Boxes", &m_lightDebugBoxes, options);

    // The prop window's widgets edit m_editProp directly; WriteBackSelection copies it into the
    // working prop each frame.
    const int prop = m_selectedPropWindow =
        gui.CreateWindow("Selected Prop Window", false, 300.0f, 330.0f);
    gui.AddInputText(prop, "Prop Name", m_propName);
    gui.AddDragFloat3(prop, "Position", m_editProp.m_position.data, 0.05f);
    gui.AddDragFloat3(prop, "Scale", m_editProp.m_scale.data, 0.05f);
    gui.AddInputFloat2(prop, "Tiling", m_editProp.m_tiling);
    gui.AddSliderFloat(prop, "Pitch", &m_editProp.m_pitch, -360.0f, 360.0f);
    gui.AddSliderFloat(prop, "Roll", &m_editProp.m_roll, -360.0f, 360.0f);
    gui.AddSliderFloat(prop, "Yaw", &m_editProp.m_yaw, -360.0f, 360.0f);
    gui.AddCheckbox(prop, "Enable Rendering", &m_editProp.m_enableRender);
    gui.AddCheckbox(prop, "Enable Fake Lighting", &m_editProp.m_enableFakeLight);
    gui.AddCheckbox(prop, "Enable Collision", &m_editProp.m_enableCollision);
    const int collider = gui.AddDropDownList(prop, "Collider Type", &m_colliderNames);
    m_colliderSelection = gui.GetDropDownListSelection(prop, collider);
    gui.AddButton(prop, "Clone Prop", [this]() { CloneProp(); });
    gui.AddButton(prop, "Delete Prop", [this]() { DeleteProp(); });

    // Like the prop window, these widgets edit the copy m_editLight, which WriteBackSelection
    // hands to SetPointLight.
    const int light = m_pointLightWindow = gui.CreateWindow("Point Light", false, 300.0f, 200.0f);
    gui.AddInputText(light, "Point Light Name", m_lightName);
    gui.AddDragFloat3(light, "Position", m_editLight.m_position.data, 0.05f);
    gui.AddInputFloat3(light, "Colour", m_editLight.m_colour.data);
    gui.AddInputFloat(light, "Diff Intensity", &m_editLight.m_diffuseIntensity);
    gui.AddInputFloat(light, "Radius", &m_editLight.m_radius);
    gui.AddButton(light, "Clone Light", [this]() { CloneLight(); });
    gui.AddButton(light, "Delete Light", [this]() { DeleteLight(); });

    // These four values are copied into PropManager at the end of every Update, so typing here
    // changes the working scene at once.
    const int settings = m_sceneSettingsWindow =
        gui.CreateWindow("Scene Settings", false, 300.0f, 200.0f);
    gui.AddInputFloat3(settings, "Player Start Pos", m_scenePlayerStart.data);
    gui.AddInputFloat3(settings, "Direction", m_sceneLightDirection.data);
    gui.AddInputFloat3(settings, "Colour", m_sceneLightColour.data);
    gui.AddCheckbox(settings, "Enabled", &m_sceneLightEnabled);
}

// Makes the preview at most once, from the first model name, and only once that model can be
// drawn. It starts hidden; UpdateMouse shows it in Create Prop mode. m_previewModel records the
// shown model so UpdatePreviewModel can skip a pick of the same model.
void SceneEditor::CreatePreviewIfReady()
{
    if (HasInstance(m_preview) || m_modelNames.empty())
        return;
    const int32_t model = m_models->GetModel(m_modelNames.front().c_str());
    if (!m_graphics->isValidInstance(model))
        return;
    InstanceTransform transform;
    transform.m_scale = ztmath::Vector3(1.0f, 1.0f, 1.0f);
    m_preview = m_graphics->CreateInstance(model, transform);
    m_preview.SetHidden(true);
    m_previewModel = model;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] State changes

void SceneEditor::SetEditorHidden(bool hide)
{
    // Update calls this with false every frame, so the windows, preview and props are shown again
    // each frame. UpdateWindowVisibility and UpdateMouse then narrow this down in the same frame.
    // The point light window is left to UpdateWindowVisibility.
    GuiManager& gui = Gui::Instance().GetManager();
    if (!hide) {
        SetEditorWindowsVisible(
            gui, {m_propListWindow, m_selectedPropWindow, m_sceneWindow, m_sceneSettingsWindow},
            true);
        m_graphics->SetRenderDebug(true);
        SetEditorPreviewHidden(m_preview, false);
        m_props->ShowAllProps();
        return;
    }
    // Hiding leaves every editor window, the preview, all props and the arrows out of sight, for
    // the game state that follows.
    m_graphics->m_simpleLighting = true;
    SetEditorWindowsVisible(gui,
                            {m_propListWindow, m_sceneWindow, m_selectedPropWindow,
                             m_pointLightWindow, m_sceneSettingsWindow},
                            false);
    m_graphics->SetRenderDebug(true);
    SetEditorPreviewHidden(m_preview, true);
    m_props->HideAllProps();
    ShowArrows(false);
    m_graphics->m_simpleLighting = false;
}

void SceneEditor::SetToCurrentState()
{
    // The mouse is freed even before Init: the state may be entered from a state that had
    // captured it, and without it the panels could not be reached.
    ShowEditorCursor(*m_app);
    // Before Init there is nothing to show, and the camera saved now would be overwritten by
    // the call that follows Init.
    if (!m_initialised)
        return;
    SetEditorHidden(false);
    // The game camera is saved on every entry, so the game resumes from wherever it was when the
    // editor opened; the editor camera is then put back where it was left.
    m_gameCameraBasis = m_graphics->GetCameraBasis();
    m_gameCameraPosition = m_graphics->GetCameraPosition();
    m_graphics->SetCameraBasis(m_editorCameraBasis);
    m_graphics->SetCameraPosition(m_editorCameraPosition);
}

void SceneEditor::NextState(int /*newState*/)
{
    // The state being entered is not looked at: leaving always restores the game camera saved on
    // entry.
    HideEditorCursor(*m_app);
    if (!m_initialised)
        return;
    SetEditorHidden(true);
    m_graphics->SetCameraBasis(m_gameCameraBasis);
    m_graphics->SetCameraPosition(m_gameCameraPosition);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Update steps

void SceneEditor::Update(float dt)
{
    if (!m_initialised)
        return;
    // The order matters. Name lists are rebuilt before the selections index into them, and mode
    // toggles are resolved before the windows and mouse read them. WriteBackSelection runs after
    // the collider and drag changes so they reach the working prop this frame, and the scene
    // settings go to PropManager before ApplyPropsToInstances.
    SetEditorHidden(false);
    SyncNameLists();
    ApplyModeToggles();
    SyncListSelections();
    UpdateWindowVisibility();
    UpdateCamera(dt);
    m_lightCount = static_cast<uint32_t>(m_props->m_workingLights.size());
    UpdatePreviewModel();
    UpdateColliderType();
    UpdateMouse();
    WriteBackSelection();

    m_props->m_lightDirection = m_sceneLightDirection;
    m_props->m_lightColour = m_sceneLightColour;
    m_props->m_lightEnabled = m_sceneLightEnabled;
    m_props->m_playerStart = m_scenePlayerStart;
    m_props->ApplyPropsToInstances();
    // With Enable Preview off, the scene is drawn with simple lighting.
    m_graphics->m_simpleLighting = !m_enablePreview;
}

void SceneEditor::SyncNameLists()
{
    // Each list is rebuilt only when its count differs from the source, so only an add or remove
    // triggers a rebuild.
    if (m_props->m_scenes.size() != m_sceneNames.size()) {
        m_sceneNames.clear();
        for (const DungeonScene& scene : m_props->m_scenes)
            m_sceneNames.push_back(scene.m_name);
    }
    if (m_models->m_models.size() != m_modelNames.size()) {
        m_modelNames.clear();
        for (const ModelInfo& model : m_models->m_models)
            m_modelNames.push_back(model.m_modelName);
        CreatePreviewIfReady();
    }
    if (m_props->m_workingProps.size() != m_propNames.size()) {
        m_propNames.clear();
        for (const WorkingProp& working : m_props->m_workingProps) {
            const Prop& prop = working.m_prop;
            // A prop with no name of its own is listed under its model's name.
            m_propNames.push_back(prop.m_name.empty() ? prop.m_modelName : prop.m_name);
        }
    }
    if (m_props->m_workingLights.size() != m_lightNames.size()) {
        m_lightNames.clear();
        for (const PointLight& light : m_props->m_workingLights)
            m_lightNames.push_back(light.m_name.empty() ? kUnnamedLight : light.m_name);
    }
}

void SceneEditor::ApplyModeToggles()
{
    // A switch that was turned on clears its partner. Space moves from Create Prop to Create
    // Light in one step, so both create switches change in that frame: only the one now on may
    // decide, or the cycle would end with neither. A switch turned off leaves its partner off.
    auto exclusive = [](bool& a, bool& previousA, bool& b, bool& previousB) {
        // Example: with both arrow switches off, ticking Scale Arrows changes b to on, so a is
        // cleared; unticking it later leaves Position Arrows off too.
        if (a != previousA && a)
            b = false;
        if (b != previousB && b)
            a = false;
        previousA = a;
        previousB = b;
    };
    exclusive(m_createProp, m_previousCreateProp, m_createLight, m_previousCreateLight);
    exclusive(m_positionArrows, m_previousPositionArrows, m_scaleArrows, m_previousScaleArrows);
}

void SceneEditor::SyncListSelections()
{
    // The first branch pushes a selection made in code, by a click, a delete or a load, into the
    // drop-down, and resets the pick tracker so the change is not read back as a user pick.
    // Otherwise a new pick in the list selects that prop and moves the camera to it. An
    // out-of-range pick is recorded but selects nothing.
    if (m_selectedProp != m_syncedProp) {
        *m_propSelection = m_selectedProp;
        m_syncedProp = m_selectedProp;
        m_lastPropSelection = m_selectedProp;
    } else if (*m_propSelection != m_lastPropSelection) {
        m_lastPropSelection = *m_propSelection;
        if (IsIndexOf(m_lastPropSelection, m_props->m_workingProps.size())) {
            SelectProp(m_lastPropSelection);
            m_syncedProp = m_selectedProp;
            FocusCamera(m_editProp.m_position);
        }
    }

    // Same scheme for lights. SelectProp sets m_selectedLight to -1, so the next frame's first
    // branch clears the light list's pick; SelectLight does the same for the prop list.
    if (m_selectedLight != m_syncedLight) {
        *m_lightSelection = m_selectedLight;
        m_syncedLight = m_selectedLight;
        m_lastLightSelection = m_selectedLight;
    } else if (*m_lightSelection != m_lastLightSelection) {
        m_lastLightSelection = *m_lightSelection;
        if (IsIndexOf(m_lastLightSelection, m_props->m_workingLights.size())) {
            SelectLight(m_lastLightSelection);
            m_syncedLight = m_selectedLight;
            FocusCamera(m_editLight.m_position);
        }
    }
}

void SceneEditor::UpdateWindowVisibility()
{
    GuiManager& gui = Gui::Instance().GetManager();
    // The model list is shown only in Create Prop mode; the prop and light windows only while
    // their kind has a valid selection.
    SetEditorWindowsVisible(gui, {m_propListWindow}, m_createProp);
    SetEditorWindowsVisible(gui, {m_selectedPropWindow}, IsPropSelected());
    SetEditorWindowsVisible(gui, {m_pointLightWindow}, IsLightSelected());
}

void SceneEditor::UpdatePreviewModel()
{
    if (*m_modelSelection == m_lastModelSelection)
        return;
    // Kept pending while there is no preview yet: it takes the pick once it exists.
    if (!HasInstance(m_preview))
        return;
    // An out-of-range pick, a model that cannot be drawn, or the model already shown leaves the
    // preview as it is. The pick is still recorded, so it is not tried again until the selection
    // changes.
    if (IsIndexOf(*m_modelSelection, m_modelNames.size())) {
        const int32_t model =
            m_models->GetModel(m_modelNames[static_cast<size_t>(*m_modelSelection)].c_str());
        if (model != m_previewModel && m_graphics->isValidInstance(model)) {
            m_graphics->ChangeInstanceModel(m_preview, model);
            m_previewModel = model;
        }
    }
    m_lastModelSelection = *m_modelSelection;
}

void SceneEditor::UpdateColliderType()
{
    if (*m_colliderSelection == m_lastColliderSelection)
        return;
    // SelectProp sets the drop-down to the prop's type, so right after a selection this copies
    // back the same value.
    m_editProp.m_colliderType = *m_colliderSelection;
    m_lastColliderSelection = *m_colliderSelection;
}

void SceneEditor::WriteBackSelection()
{
    if (IsPropSelected()) {
        // Runs every frame while a prop is selected: the edit copy overwrites the working prop and
        // the arrows follow its position. The name is replaced only when the field's text differs
        // from what was filled in, so a name too long for the field stays whole unless it is
        // edited.
        TakeEditedName(m_propName, m_propNameShown, m_editProp.m_name);
        m_props->m_workingProps[static_cast<size_t>(m_selectedProp)].m_prop = m_editProp;
        MoveArrows(m_editProp.m_position);
    } else if (IsLightSelected()) {
        TakeEditedName(m_lightName, m_lightNameShown, m_editLight.m_name);
        // Lights go through SetPointLight rather than being assigned to m_workingLights directly.
        m_props->SetPointLight(m_selectedLight, m_editLight);
        MoveArrows(m_editLight.m_position);
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Camera and mouse

void SceneEditor::UpdateCamera(float dt)
{
    // Frame-rate independent: at dt 0.016 a held key moves the camera 0.48 units.
    const float step = dt * kFlySpeed;
    ztmath::Basis orientation = m_graphics->GetCameraBasis();
    const ztmath::Vector3 forward = orientation.forward;
    // The right axis with its height removed, so A and D slide level with the ground while W and S
    // follow the full view direction, up or down included. Q and E move straight along world y.
    const ztmath::Vector3 side(orientation.right.x, 0.0f, orientation.right.z);

    if (m_input->IsKeyHeld(GLFW_KEY_W) && forward.Length() > 0.0f)
        m_editorCameraPosition += forward.Normalized() * step;
    if (m_input->IsKeyHeld(GLFW_KEY_S) && forward.Length() > 0.0f)
        m_editorCameraPosition -= forward.Normalized() * step;
    // Looking straight up or down leaves no sideways direction on the ground.
    if (m_input->IsKeyHeld(GLFW_KEY_A) && side.Length() > 0.0f)
        m_editorCameraPosition += side.Normalized() * step;
    if (m_input->IsKeyHeld(GLFW_KEY_D) && side.Length() > 0.0f)
        m_editorCameraPosition -= side.Normalized() * step;
    if (m_input->IsKeyHeld(GLFW_KEY_Q))
        m_editorCameraPosition.y -= step;
    if (m_input->IsKeyHeld(GLFW_KEY_E))
        m_editorCameraPosition.y += step;

    // Space cycles the mode prop, light, none, prop. Mode toggles were already resolved this
    // frame, so this change is sorted out by ApplyModeToggles next frame.
    if (m_input->IsKeyPressed(GLFW_KEY_SPACE)) {
        if (m_createProp) {
            m_createProp = false;
            m_createLight = true;
        } else if (m_createLight) {
            m_createLight = false;
        } else {
            m_createProp = true;
        }
    }
    // Each call returns at once unless its kind is selected, so Delete removes whichever one is
    // selected.
    if (m_input->IsKeyPressed(GLFW_KEY_DELETE)) {
        DeleteProp();
        DeleteLight();
    }

    if (m_input->IsMouseButtonHeld(kRightButton)) {
        const float* delta = m_input->GetCursorDelta();
        // Horizontal cursor movement turns about the vertical axis and vertical movement tilts,
        // both at kTurnPerPixel degrees per pixel.
        orientation.Yaw(delta[0] * -kTurnPerPixel);
        orientation.Pitch(delta[1] * kTurnPerPixel);
    }

    // The position comes from the editor's own stored position each frame; the orientation is read
    // from and written back to the graphics camera, so the turns carry over between frames.
    m_graphics->SetCameraPosition(m_editorCameraPosition);
    m_graphics->SetCameraBasis(orientation);
    m_graphics->GetCameraBasis().RemoveRoll();
}

void SceneEditor::UpdateMouse()
{
    // In Create Prop mode only the preview is shown and there is no dragging; in Create Light mode
    // the preview is hidden and there is no dragging either.
    if (m_createProp) {
        SetEditorPreviewHidden(m_preview, false);
        return;
    }
    SetEditorPreviewHidden(m_preview, true);
    if (m_createLight)
        return;

    if (!m_input->IsMouseButtonHeld(kLeftButton)) {
        m_dragging = false;
        return;
    }
    // The first frame with the button held only starts the drag; the height changes from the next
    // frame on, and releasing the button ends it.
    if (!m_dragging) {
        m_dragging = true;
        return;
    }
    // Position Arrows on moves the selected prop's position; otherwise its scale. With nothing
    // selected the change lands in m_editLight but is written nowhere, because WriteBackSelection
    // needs a selection. Example: up.y 1 and a cursor delta of 20 lower the value by 2.
    ztmath::Vector3* target = &m_editLight.m_position;
    if (IsPropSelected())
        target = m_positionArrows ? &m_editProp.m_position : &m_editProp.m_scale;
    const float up = m_graphics->GetCameraBasis().up.y;
    target->y -= up * m_input->GetCursorDelta()[1] * kDragPerPixel;
}

void SceneEditor::FocusCamera(const ztmath::Vector3& p)
{
    // Example: p = (5, 0, 5) puts the camera at (25, 50, 5), facing (-20, -50, 0) back toward p.
    m_editorCameraPosition = p + kEditorCameraOffset;
    m_editorCameraBasis.SetForward(p - m_editorCameraPosition);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Selection and arrows

bool SceneEditor::IsPropSelected() const
{
    // A selection is valid only while its index is inside the current working list, so shrinking
    // the list can end it without any reset.
    return IsIndexOf(m_selectedProp, m_props->m_workingProps.size());
}

bool SceneEditor::IsLightSelected() const
{
    return IsIndexOf(m_selectedLight, m_props->m_workingLights.size());
}

void SceneEditor::SelectProp(int32_t i)
{
    // Out-of-range picks are ignored and the current selection stays. A valid pick copies the prop
    // into the edit buffer, shows the arrows on it and clears any light selection.
    if (!IsIndexOf(i, m_props->m_workingProps.size()))
        return;
    m_editProp = m_props->m_workingProps[static_cast<size_t>(i)].m_prop;
    // The collider drop-down is set to the prop's type so the window shows it and
    // UpdateColliderType does not carry over another prop's type.
    if (m_colliderSelection != nullptr)
        *m_colliderSelection = m_editProp.m_colliderType;
    FillNameField(m_propName, m_propNameShown, m_editProp.m_name);
    m_selectedProp = i;
    ShowArrows(true);
    MoveArrows(m_editProp.m_position);
    m_selectedLight = -1;
}

void SceneEditor::SelectLight(int32_t i)
{
    // Mirrors SelectProp: copies the light into m_editLight and clears any prop selection.
    if (!IsIndexOf(i, m_props->m_workingLights.size()))
        return;
    m_editLight = m_props->m_workingLights[static_cast<size_t>(i)];
    FillNameField(m_lightName, m_lightNameShown, m_editLight.m_name);
    m_selectedLight = i;
    m_selectedProp = -1;
    ShowArrows(true);
    MoveArrows(m_editLight.m_position);
}

void SceneEditor::FillNameField(char* field, std::string& shownName, const std::string& name)
{
    // shownName records the text exactly as the field holds it after copying, which may be shorter
    // than the name; TakeEditedName compares against it.
    CopyToField(field, kNameSize, name);
    shownName = FieldText(field);
}

void SceneEditor::TakeEditedName(const char* field, const std::string& shownName,
                                 std::string& name)
{
    // Unchanged text leaves the stored name alone, so a name the field could not hold whole is
    // never cut.
    std::string text = FieldText(field);
    if (text != shownName)
        name = std::move(text);
}

void SceneEditor::ShowArrows(bool show)
{
    // Arrows that were never created are skipped. Hidden arrows are also moved to the parking spot
    // at kArrowParking on all axes.
    for (const InstanceHandle& arrow : m_arrows) {
        if (!HasInstance(arrow))
            continue;
        arrow.SetHidden(!show);
        if (!show)
            arrow.GetInstance().m_transform.m_position =
                ztmath::Vector3(kArrowParking, kArrowParking, kArrowParking);
    }
}

void SceneEditor::MoveArrows(const ztmath::Vector3& position)
{
    for (const InstanceHandle& arrow : m_arrows) {
        if (HasInstance(arrow))
            arrow.GetInstance().m_transform.m_position = position;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Scene buttons

void SceneEditor::LoadScene()
{
    // Nothing to read: the working scene is kept rather than emptied.
    if (m_sceneSelection == nullptr || !IsIndexOf(*m_sceneSelection, m_sceneNames.size()))
        return;
    // The name is copied out before the working scene is cleared.
    const std::string name = m_sceneNames[static_cast<size_t>(*m_sceneSelection)];

    m_props->ClearWorkingScene();
    m_propNames.clear();
    m_lightNames.clear();
    // The old selection would write the old scene's values over the loaded one.
    m_selectedProp = m_syncedProp = m_lastPropSelection = -1;
    m_selectedLight = m_syncedLight = m_lastLightSelection = -1;
    // The lists show no pick either, so that picking their first entry selects it.
    *m_propSelection = -1;
    *m_lightSelection = -1;
    ShowArrows(false);

    // Each prop gets a fresh drawn instance at its stored position and scale; lights have no
    // instance and are just copied.
    const DungeonScene scene = m_props->GetScene(name);
    for (const Prop& prop : scene.m_props) {
        InstanceTransform transform;
        transform.m_position = prop.m_position;
        transform.m_scale = prop.m_scale;
        WorkingProp working;
        working.m_prop = prop;
        working.m_instance = CreatePropInstance(prop.m_modelName, transform);
        m_props->m_workingProps.push_back(std::move(working));
    }
    for (const PointLight& light : scene.m_pointLights)
        m_props->m_workingLights.push_back(light);

    // The loaded settings go into the editor's fields too; otherwise the next Update would copy
    // the old field values over them.
    m_props->m_lightDirection = m_sceneLightDirection = scene.m_lightDirection;
    m_props->m_lightColour = m_sceneLightColour = scene.m_lightColour;
    m_props->m_lightEnabled = m_sceneLightEnabled = scene.m_lightEnabled;
    m_props->m_playerStart = m_scenePlayerStart = scene.m_playerStart;
}

InstanceHandle SceneEditor::CreatePropInstance(const std::string& modelName,
                                               const InstanceTransform& transform)
{
    // Callers check the returned handle with HasInstance before touching its instance data.
    const int32_t model = m_models->GetModel(modelName.c_str());
    if (!m_graphics->isValidInstance(model)) {
        // Only before the models are built: the prop is kept and simply not drawn.
        std::printf("Scene editor: no model to draw %s yet\n", QuotedName(modelName).c_str());
        std::fflush(stdout);
        return InstanceHandle();
    }
    return m_graphics->CreateInstance(model, transform);
}

void SceneEditor::SaveScene()
{
    // An empty name is ignored without a message.
    const std::string name = FieldText(m_sceneName);
    if (name.empty())
        return;
    // The name becomes the scene's file names: it must not lead out of the scene folder.
    if (const char* problem = SceneNameProblem(name)) {
        m_status = "Scene name " + QuotedName(name) + " " + problem + ": not saved.";
        std::printf("%s\n", m_status.c_str());
        std::fflush(stdout);
        return;
    }
    // The scene is stored under the name and then written out; the result shows in the Scene
    // window through m_status.
    m_props->StoreCurrentScene(name.c_str());
    m_props->Save();
    m_status = "Scene " + name + " saved.";
}

void SceneEditor::CopySelectedSceneName()
{
    // Copies the chosen scene's name into the Save field so the working scene can be saved under
    // it.
    if (m_sceneSelection == nullptr || !IsIndexOf(*m_sceneSelection, m_props->m_scenes.size()))
        return;
    CopyToField(m_sceneName, kNameSize,
                m_props->m_scenes[static_cast<size_t>(*m_sceneSelection)].m_name);
}

void SceneEditor::CloneProp()
{
    if (!IsPropSelected())
        return;
    // WriteBackSelection copies m_editProp into the working prop every frame, so this is the prop
    // as last edited.
    const Prop& selected = m_props->m_workingProps[static_cast<size_t>(m_selectedProp)].m_prop;
    // The clone gets no name, so the prop list shows its model name. It is placed on the original
    // and the selection stays on the original.
    Prop clone;
    clone.m_modelName = m_editProp.m_modelName;
    clone.m_tiling[0] = selected.m_tiling[0];
    clone.m_tiling[1] = selected.m_tiling[1];
    clone.m_position = selected.m_position;
    clone.m_scale = selected.m_scale;
    clone.m_pitch = selected.m_pitch;
    clone.m_yaw = selected.m_yaw;
    clone.m_roll = selected.m_roll;
    clone.m_enableRender = selected.m_enableRender;
    clone.m_enableFakeLight = selected.m_enableFakeLight;
    clone.m_enableCollision = selected.m_enableCollision;
    clone.m_colliderType = selected.m_colliderType;
    // The clone gets its own collider when a level builds it, never the original's.
    clone.m_colliderIndex = -1;

    // The instance is made with a default transform and then given the clone's position, scale and
    // tiling. With no drawable model the clone is still added, with no instance.
    WorkingProp working;
    working.m_instance = CreatePropInstance(clone.m_modelName, InstanceTransform());
    if (HasInstance(working.m_instance)) {
        InstanceData& data = working.m_instance.GetInstance();
        data.m_transform.m_position = clone.m_position;
        data.m_transform.m_scale = clone.m_scale;
        working.m_instance.SetTiling(ztmath::Vector2(clone.m_tiling[0], clone.m_tiling[1]));
    }
    working.m_prop = std::move(clone);
    m_props->m_workingProps.push_back(std::move(working));
}

void SceneEditor::CloneLight()
{
    // Only position, colour, intensity and radius are copied; the empty name makes the list show
    // it as "PointLight".
    PointLight clone;
    clone.m_position = m_editLight.m_position;
    clone.m_colour = m_editLight.m_colour;
    clone.m_diffuseIntensity = m_editLight.m_diffuseIntensity;
    clone.m_radius = m_editLight.m_radius;
    m_props->m_workingLights.push_back(std::move(clone));
}

void SceneEditor::DeleteProp()
{
    if (!IsPropSelected())
        return;
    // Clearing the selection makes the next SyncListSelections show no pick in the prop list.
    m_props->RemoveProp(m_selectedProp);
    ShowArrows(false);
    m_selectedProp = -1;
}

void SceneEditor::DeleteLight()
{
    if (!IsLightSelected())
        return;
    // Same steps as DeleteProp, for the selected light.
    m_props->RemovePointLight(m_selectedLight);
    ShowArrows(false);
    m_selectedLight = -1;
}

}  // namespace ztengine
