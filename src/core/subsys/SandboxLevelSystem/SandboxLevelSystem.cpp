// SandboxLevelSystem: stored scenes as walkable scenery, and the sandbox's panel.
#include "core/subsys/SandboxLevelSystem/SandboxLevelSystem.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <iostream>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/gui/Gui.h"
#include "core/input/Input.h"
#include "core/physics-engine/CollisionVocabulary.h"
#include "core/physics-engine/PhysicsEngine.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/LevelSystem/SceneProps.h"

namespace ztengine {

using ztmath::Vector3;


// Takes the renderer, physics engine and messaging system from the app, and looks up the other
// shared data by name; the scene objects go into the "SandboxLevelObj3DCont" container.
SandboxLevelSystem::SandboxLevelSystem(App* app)
    : Subsystem(app),
      m_renderer(app->GetGraphics3D()),
      m_physics(&app->m_physicsEngine),
      m_messaging(&app->m_messagingSystem),
      m_propManager(app->GetSharedData<PropManager>("PropManager")),
      m_modelManager(app->GetSharedData<ModelManager>("ModelManager")),
      m_levelState(app->GetSharedData<LevelState>("LevelState")),
      m_levelObjects(app->GetSharedData<LevelObj3DCont>("SandboxLevelObj3DCont"))
{
}

void SandboxLevelSystem::Init()
{
    // Init points the camera along -Z with +Y up and places it 2 units back, at (0, 0, 2).
    m_renderer = m_app->GetGraphics3D();
    m_renderer->SetCameraBasis(
        ztmath::Basis(Vector3(0.0f, 0.0f, -1.0f), Vector3(0.0f, 1.0f, 0.0f), true));
    m_renderer->SetCameraPosition(Vector3(0.0f, 0.0f, 2.0f));

    Gui& gui = Gui::Instance();
    m_window = gui.CreateWindow("Sandbox Scene Select", true, 200.0f, 100.0f);
    // The list holds a pointer to m_sceneNames, so ReadSceneNames can change its entries without
    // adding the list again.
    const int list = gui.AddDropDownList(m_window, "Scene List", &m_sceneNames);
    // m_selection points into the GUI's own selection state; LoadScene and Update read it as an
    // index into the prop manager's scenes.
    m_selection = gui.GetDropDownListSelection(m_window, list);
    // The button's callback captures this, so the callback calls LoadScene on this system.
    gui.AddButton(m_window, "Load Scene", [this] { LoadScene(); });
    gui.AddCheckbox(m_window, "Render Debug", &m_renderDebug);
    // Shown only while the sandbox is the current state.
    SetWindowVisible(false);

    ReadSceneNames();
}

void SandboxLevelSystem::ReadSceneNames()
{
    // Cleared and refilled in the stored order, so name i and scene i always match and one
    // selection index serves both.
    m_sceneNames.clear();
    for (const DungeonScene& scene : m_propManager->m_scenes)
        m_sceneNames.push_back(scene.m_name);
}

void SandboxLevelSystem::SetWindowVisible(bool visible)
{
    // m_window stays -1 until Init has created the panel.
    if (m_window < 0)
        return;
    if (GuiWindow* window = Gui::Instance().GetManager().GetGuiWindow(m_window))
        window->visible = visible;
}

void SandboxLevelSystem::Update(float)
{
    // m_input may be null, and then Tab does nothing.
    if (m_input != nullptr && m_input->IsKeyReleased(GLFW_KEY_TAB)) {
        Gui& gui = Gui::Instance();
        // Toggled from what is on screen, as in play: other states switch the GUI too.
        m_guiShown = !gui.IsEnabled();
        gui.SetEnabled(m_guiShown);
        // When the GUI is hidden, the GUI manager restores the app's callbacks.
        if (!m_guiShown)
            gui.GetManager().RestoreAppCallbacks();
        // The cursor shows only while the GUI does.
        m_input->SetCursorEnabled(m_guiShown);
    }

    // The panel's check box drives the renderer's debug drawing, as the level system's does.
    m_renderer->SetRenderDebug(m_renderDebug);

    // Only the counts are compared, so the names are read again when a scene is added or removed.
    if (m_propManager->m_scenes.size() != m_sceneNames.size())
        ReadSceneNames();

    // The directional light is on only when m_level is 0.
    m_renderer->m_directionalLightEnabled = m_levelState->m_level == 0;

    // The selected scene's lights show before it is loaded: they follow the list.
    m_renderer->m_pointLights.clear();
    if (m_selection != nullptr && *m_selection >= 0 &&
        *m_selection < static_cast<int32_t>(m_propManager->m_scenes.size())) {
        for (const PointLight& light : m_propManager->m_scenes[*m_selection].m_pointLights)
            m_renderer->AddPointLight(light.m_position, light.m_colour, light.m_radius,
                                      light.m_diffuseIntensity);
    }
    // This lamp is added last, after the scene's lights. With the camera at (0, 0, 2) it stands at
    // (0, 10, 2).
    m_renderer->AddPointLight(m_renderer->GetCameraPosition() + Vector3(0.0f, kLampHeight, 0.0f),
                              m_lampColour, m_lampRadius, m_lampIntensity);
}

void SandboxLevelSystem::SetToCurrentState()
{
    // A selection of -1 shows none of the scene lights until a scene is picked.
    if (m_selection != nullptr)
        *m_selection = -1;
    // The saved camera position is sent back as the player's position when the sandbox is left.
    m_savedPosition = m_renderer->GetCameraPosition();
    SetWindowVisible(true);
}

void SandboxLevelSystem::NextState(int)
{
    ClearScene();
    SetWindowVisible(false);
    const Vector3 back = m_savedPosition;
    m_messaging->SendEventByName("PLAYER_SET_POSITION", IEvent(0, &back));
}

void SandboxLevelSystem::ClearScene()
{
    ClearLevelObjects(*m_renderer, *m_physics, *m_levelObjects);
}

void SandboxLevelSystem::LoadScene()
{
    if (m_selection == nullptr || *m_selection < 0 ||
        *m_selection >= static_cast<int32_t>(m_sceneNames.size()))
        return;
    // The list may be a frame behind the stored scenes.
    if (*m_selection >= static_cast<int32_t>(m_propManager->m_scenes.size()))
        return;
    std::cerr << "Loading scene\n";

    ClearScene();

    // Taken as a copy, so the loop below reads its own props.
    const DungeonScene scene = m_propManager->m_scenes[*m_selection];
    const Vector3 start = scene.m_playerStart;
    // The player is moved to the scene's start before any prop is built.
    m_messaging->SendEventByName("PLAYER_SET_POSITION", IEvent(0, &start));

    LevelObj3DCont& objects = *m_levelObjects;
    for (const Prop& prop : scene.m_props) {
        int32_t model = -1;
        // CreatePropInstance fills in model, which FindColliderShape then uses.
        InstanceHandle instance = CreatePropInstance(*m_renderer, *m_modelManager, prop, model);
        InstanceData& data = instance.GetInstance();
        data.m_hidden = 0;
        objects.m_instances.push_back(instance);
        // i is the index of the instance just pushed. Only props with collision get an entry in
        // m_bodyOfInstance. For example, if the first prop has no collision and the second has,
        // instance 1 maps to body 0.
        const int32_t i = static_cast<int32_t>(objects.m_instances.size()) - 1;

        if (!prop.m_enableCollision)
            continue;
        // The body takes the orientation of the instance's transform, as a quaternion.
        const ztmath::Quaternion orientation = data.m_transform.m_basis.ToQuaternion();
        const uint32_t shape =
            FindColliderShape(prop.m_colliderIndex, prop.m_colliderType, prop.m_scale, model);
        PhysicsBody body = m_physics->CreateStaticBody(shape, prop.m_position, orientation);
        body.SetCollisionCategoryBits(kCollisionCategoryScenery);
        objects.m_bodies.push_back(body);
        objects.m_bodyOfInstance[i] = static_cast<int32_t>(objects.m_bodies.size()) - 1;
    }
}

uint32_t SandboxLevelSystem::FindColliderShape(int32_t colliderIndex, int32_t colliderType,
                                               const Vector3& scale, int32_t model)
{
    // The shapes are cached in m_colliderShapes, which no method here clears, so later loads reuse
    // them.
    return FindPropColliderShape(m_colliderShapes, *m_renderer, *m_physics, colliderIndex,
                                 colliderType, scale, model);
}

}  // namespace ztengine
