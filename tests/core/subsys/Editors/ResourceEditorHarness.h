#pragma once
// A window-less application for the resource editors' tests: a workspace that looks like the
// runtime folder (textures, models and animations linked in), the three resource lists as
// shared data, the editor states, the cursor events recorded, and the CPU-only renderer.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/Win32App.h"
#include "core/gui/Gui.h"
#include "core/resources/MaterialManager.h"
#include "core/resources/MeshManager.h"
#include "core/resources/ModelManager.h"
#include "support/AppFixture.h"
#include "support/NullRenderer3D.h"
#include "support/TestSupport.h"

namespace editortest {

using zttest::ReadBytes;

using zttest::WriteBytes;

// The button of that label in a window of the debug GUI, pressed.
inline void PressButton(int window, const std::string& label)
{
    for (const ztengine::GuiButton& button : ztengine::Gui::Instance().GetManager().GetWidgets(window)->buttons) {
        if (button.label == label) {
            button.callback();
            return;
        }
    }
    ADD_FAILURE() << "no button " << label;
}

// Opens a collapsing header of a panel that has been drawn, as a click on it would.
inline void OpenHeader(const char* panel, const char* header)
{
    ImGuiWindow* window = ImGui::FindWindowByName(panel);
    ASSERT_NE(window, nullptr) << panel;
    window->StateStorage.SetInt(window->GetID(header), 1);
}

// What keeps a developer from reading a text drawn last in a panel, at the left of its content,
// as the panel stood in the last drawn frame: a line its right edge cuts, the text below the
// panel's visible part, or a panel in front of the text. Nothing when it is read whole.
inline std::vector<std::string> WhatHidesTheLastText(const char* panel, const std::string& text)
{
    const ImGuiWindow* window = ImGui::FindWindowByName(panel);
    if (window == nullptr || !window->Active)
        return {std::string("no panel ") + panel};
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    const ImRect visible = window->InnerClipRect;
    const float left = window->Pos.x + window->WindowPadding.x;
    std::vector<std::string> hidden;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (left + font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, line.c_str()).x >
            visible.Max.x)
            hidden.push_back("cut at the right edge: " + line);
        start = end + 1;
    }
    // The content ends with the text.
    const float bottom = window->DC.CursorMaxPos.y;
    const ImRect drawn(left, bottom - ImGui::GetTextLineHeight() *
                                          static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1),
                       visible.Max.x, bottom);
    if (drawn.Max.y > visible.Max.y + 1.0f)
        hidden.push_back("below the panel's visible part");
    bool inFront = false;
    for (const ImGuiWindow* other : ImGui::GetCurrentContext()->Windows) {
        if (other == window) {
            inFront = true;
            continue;
        }
        if (inFront && other->Active && other->ParentWindow == nullptr &&
            other->Rect().Overlaps(drawn))
            hidden.push_back(std::string("under the panel ") + other->Name);
    }
    return hidden;
}

class ResourceEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousDir = std::filesystem::current_path();
        work = zttest::MakeRuntimeWorkspace("editors");
        std::filesystem::current_path(work);
        ztengine::SoundSystemOptions sound;
        sound.output = FMOD_OUTPUTTYPE_NOSOUND;
        ztengine::Win32App::SetSoundSystemOptions(sound);
        app = ztengine::Win32App::GetInstance();
        app->OverrideGraphics3D(&renderer);
        models = app->AddSharedData<ztengine::ModelManager>("ModelManager");
        materials = app->AddSharedData<ztengine::MaterialManager>("MaterialManager");
        meshes = app->AddSharedData<ztengine::MeshManager>("MeshManager");
        for (const char* state : {"MESH_EDITOR", "MATERIAL_EDITOR", "MODEL_EDITOR", "OTHER"})
            app->AddState(state);
        for (const char* event : {"HIDE_CUSTOM_CURSOR", "SHOW_CUSTOM_CURSOR"}) {
            app->m_messagingSystem.RegisterEvent(event);
            const std::string name = event;
            app->m_messagingSystem.RegisterHandler(
                event, [this, name](const ztengine::IEvent&) { events.push_back(name); });
        }
    }

    void TearDown() override
    {
        ztengine::Win32App::DeleteInstance();
        std::filesystem::current_path(m_previousDir);
    }

    // Writes the three lists into the workspace and reads them, as start-up does.
    void LoadLists(const std::string& materialList, const std::string& meshList,
                   const std::string& modelList)
    {
        WriteBytes(work / "material.init", materialList);
        WriteBytes(work / "mesh.init", meshList);
        WriteBytes(work / "model.init", modelList);
        materials->Load();
        meshes->Load();
        models->Load();
    }

    template <class T>
    T* AddEditor(const char* state)
    {
        auto [system, handle] = app->AddSystem<T>();
        app->RegSystemToState(state, handle);
        return system;
    }

    // Runs every queued job, as the loading screen does over its frames.
    int DrainJobs()
    {
        int runs = 0;
        while (app->HasPendingJobs()) {
            app->RunNextJob();
            ++runs;
        }
        return runs;
    }

    std::string Read(const char* file) { return ReadBytes(work / file); }

    static ztengine::GuiManager& Gui() { return ztengine::Gui::Instance().GetManager(); }
    static bool WindowVisible(int window)
    {
        const ztengine::GuiWindow* w = Gui().GetGuiWindow(window);
        return w != nullptr && w->visible;
    }
    // The visible flag of every entry of a widget kind in a window's layout, by widget index.
    static std::vector<bool> WidgetVisibility(int window, ztengine::GuiWidgetKind kind)
    {
        std::vector<bool> shown;
        for (const ztengine::GuiLayoutEntry& entry : Gui().GetWidgets(window)->layout) {
            if (entry.kind != kind)
                continue;
            if (shown.size() <= static_cast<size_t>(entry.widgetIndex))
                shown.resize(static_cast<size_t>(entry.widgetIndex) + 1);
            shown[static_cast<size_t>(entry.widgetIndex)] = entry.visible;
        }
        return shown;
    }
    static void Press(int window, const std::string& label) { PressButton(window, label); }

    static bool Hidden(const ztengine::InstanceHandle& handle)
    {
        return handle.GetInstanceConst().m_hidden != 0;
    }
    // The diffuse image the renderer material was made from ("" for none).
    std::string DiffuseOf(int32_t material)
    {
        if (material == 0)
            return "";
        return renderer.GetTexturePath(renderer.GetMaterial(material).m_diffuseTexture);
    }
    std::string DiffuseOfInstance(const ztengine::InstanceHandle& handle)
    {
        return DiffuseOf(renderer.GetModel(static_cast<uint32_t>(handle.m_modelId)).m_material);
    }

    std::filesystem::path work;
    ztengine::Win32App* app = nullptr;
    zttest::NullRenderer3D renderer;
    ztengine::ModelManager* models = nullptr;
    ztengine::MaterialManager* materials = nullptr;
    ztengine::MeshManager* meshes = nullptr;
    std::vector<std::string> events;

private:
    std::filesystem::path m_previousDir;
};

}  // namespace editortest
