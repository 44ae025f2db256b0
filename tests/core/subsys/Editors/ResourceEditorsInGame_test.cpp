// The three resource editors in the running game (window on a virtual display): the loading
// work they do in every run, job by job, the resource lists they rewrite when used, and what
// each editor state looks like.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Win32App.h"
#include "core/graphics/framework/Renderer3DBase.h"
#include "core/gui/Gui.h"
#include "core/resources/MaterialManager.h"
#include "core/resources/MeshManager.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/Editors/EditorCommon.h"
#include "core/subsys/Editors/MaterialEditor/MaterialEditor.h"
#include "core/subsys/Editors/MeshEditor/MeshEditor.h"
#include "core/subsys/Editors/ModelEditor/ModelEditor.h"
#include "core/subsys/Editors/ResourceEditorHarness.h"
#include "support/AppFixture.h"
#include "support/GLTestContext.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using ztengine::MaterialEditor;
using ztengine::MeshEditor;
using ztengine::ModelEditor;
using ztengine::Win32App;

const std::string kGoldMaterial =
    "{\"mat\":\"gold\",\"diff\":\"textures/diff/coin.png\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"}";
const std::string kStoneMaterial =
    "{\"mat\":\"stone\",\"diff\":\"textures/diff/altar.png\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"}";
const std::string kCoinMesh =
    "{\"MeshName\":\"coin\",\"MeshType\":8,\"MeshStacks\":0,\"MeshSlices\":0,"
    "\"MeshStartAngle\":0.0,\"MeshEndAngle\":0.0,\"MeshMinorFactor\":0.0,"
    "\"MeshFilePath\":\"models/\",\"MeshFileName\":\"coin.obj\"}";
const std::string kBallMesh =
    "{\"MeshName\":\"ball\",\"MeshType\":3,\"MeshStacks\":8,\"MeshSlices\":16,"
    "\"MeshStartAngle\":0.0,\"MeshEndAngle\":0.0,\"MeshMinorFactor\":0.0,"
    "\"MeshFilePath\":\"\",\"MeshFileName\":\"\"}";
const std::string kCoinModelRecord =
    "{\"ModelName\":\"CoinModel\",\"MeshName\":\"coin\",\"MaterialName\":\"gold\",\"AnimationNames\":[\"\"]}";
const std::string kBallModelRecord =
    "{\"ModelName\":\"ballModel\",\"MeshName\":\"ball\",\"MaterialName\":\"stone\",\"AnimationNames\":[\"\"]}";

// The editors as the game registered them, or registered here for this run when the game's
// registration does not hold them yet.
template <class T>
T* EditorOf(Win32App& app, const char* state)
{
    const std::vector<std::string>& names = app.GetStateNames();
    // Position of the state among the registered state names, used as the state's index.
    const uint32_t index =
        static_cast<uint32_t>(std::find(names.begin(), names.end(), state) - names.begin());
    // Only a system of type T passes the dynamic_cast; the game's other systems in that state give
    // null and are skipped.
    for (uint32_t handle : app.GetStateSystems(index))
        if (T* system = dynamic_cast<T*>(app.GetSubsystems().At(handle).system))
            return system;
    // No such editor in the state, so one is added and tied to the state for this run.
    auto [system, handle] = app.AddSystem<T>();
    app.RegSystemToState(state, handle);
    return system;
}

// What one loading job did, told apart by what it left behind.
struct JobWatch {
    // Set in the beforeInit hook before the game initialises; RunOne and Take read them for every
    // job.
    MaterialEditor* materialEditor = nullptr;
    MeshEditor* meshEditor = nullptr;
    ModelEditor* modelEditor = nullptr;
    // Set in Start once the game has started, so before any watched job runs.
    ztengine::Renderer3DBase* renderer = nullptr;
    ztengine::MeshManager* meshes = nullptr;
    // One label per recognised job, in the order the jobs ran; this is what the first test
    // compares.
    std::vector<std::string> seen;
    // Ensures the late systems' label is pushed at most once per run.
    bool initSeen = false;

    // A snapshot of everything a loading job can grow. Comparing two snapshots tells which kind of
    // job just ran.
    struct Counts {
        uint32_t materials, meshes, models;
        size_t names, materialPreviews, meshPreviews, mapped, pending;
        bool modelPreview;
    };
    // mapped is the number of mesh handles the mesh list holds; pending is the queue length.
    Counts Take(const Win32App& app) const
    {
        return {renderer->GetMaterialCount(), renderer->GetMeshCount(), renderer->GetModelCount(),
                materialEditor->m_materialNames.size(), materialEditor->m_previews.size(),
                meshEditor->m_previews.size(), meshes->m_meshHandles.size(),
                app.GetPendingJobCount(), ztengine::HasEditorPreview(modelEditor->m_preview)};
    }
    void RunOne(Win32App& app)
    {
        // The mesh editor's list window stays -1 until that editor is initialised, as the first
        // test checks before loading. So the first job that runs after it changes records this
        // label once, ahead of that job's own label.
        if (!initSeen && meshEditor->m_listWindow >= 0) {
            initSeen = true;
            seen.push_back("late systems initialised");
        }
        // Snapshots bracket exactly one job, so each difference belongs to that job alone.
        const Counts before = Take(app);
        app.RunNextJob();
        const Counts after = Take(app);
        // The first matching branch wins, with previews tested first. For example, a preview job
        // that also builds a material is recorded only as a preview.
        if (after.materialPreviews > before.materialPreviews)
            seen.push_back("material preview");
        else if (after.meshPreviews > before.meshPreviews)
            seen.push_back("mesh preview");
        else if (after.modelPreview && !before.modelPreview)
            seen.push_back("model preview");
        else if (after.names > before.names)
            seen.push_back("material list");
        else if (after.pending + 1 > before.pending)
            seen.push_back("queue material previews");
        else if (after.mapped > before.mapped)
            seen.push_back("mesh build");
        else if (after.materials > before.materials && after.models == before.models)
            seen.push_back("material build");
        // Anything else is another system's job.
    }
};
// Global so that the captureless beforeInit lambda and WatchedLoading can reach it. Start resets
// it, so pointers from a previous test are not reused.
JobWatch g_watch;

// The loading screen's part in this run: one job per frame, in a state of its own.
class WatchedLoading : public ztengine::Subsystem {
public:
    static constexpr bool kInitialisedAtStart = true;
    explicit WatchedLoading(ztengine::App* app) : Subsystem(app) {}
    // Runs at most one job per frame, so every job is bracketed by its own pair of snapshots in
    // RunOne.
    void Update(float) override
    {
        if (m_app->HasPendingJobs())
            g_watch.RunOne(*static_cast<Win32App*>(m_app));
    }
    // The watch needs no lifecycle work; these overrides are empty only to satisfy the Subsystem
    // interface.
    void Init() override {}
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}
};

class EditorsInGame : public ::testing::Test {
protected:
    // Writes the three lists and the optional window config into a fresh workspace. It then starts
    // the game with the editors and the watched loading state registered before initialisation,
    // and finally switches to that loading state.
    void Start(const std::string& materialList, const std::string& meshList,
               const std::string& modelList)
    {
        // Clears the labels, the initSeen flag and the pointers left by an earlier test.
        g_watch = JobWatch();
        work = zttest::MakeRuntimeWorkspace("editors-in-game");
        editortest::WriteBytes(work / "material.init", materialList);
        editortest::WriteBytes(work / "mesh.init", meshList);
        editortest::WriteBytes(work / "model.init", modelList);
        // An empty windowConfig keeps the workspace's own config.ini.
        if (!windowConfig.empty())
            editortest::WriteBytes(work / "config.ini", windowConfig);
        zttest::AppFixtureOptions options;
        options.workDir = work;
        // Captureless, so it writes to g_watch; it runs before the game initialises, so the
        // editors are in place when start-up runs.
        options.beforeInit = [](Win32App& app) {
            g_watch.materialEditor = EditorOf<MaterialEditor>(app, "MATERIAL_EDITOR");
            g_watch.meshEditor = EditorOf<MeshEditor>(app, "MESH_EDITOR");
            g_watch.modelEditor = EditorOf<ModelEditor>(app, "MODEL_EDITOR");
            app.AddState("EDITOR_TEST_LOADING");
            // The loading state holds only WatchedLoading, so jobs run one per frame while the
            // test watches.
            app.RegSystemToState("EDITOR_TEST_LOADING", app.AddSystem<WatchedLoading>().second);
        };
        // Start-up output is kept in printed rather than on the console.
        printed = zttest::CaptureStdout([&] { game = std::make_unique<zttest::AppFixture>(options); });
        ASSERT_TRUE(game->Started()) << game->InitError();
        // A reference dynamic_cast throws std::bad_cast if the graphics object is not a
        // Renderer3DBase.
        g_watch.renderer = &dynamic_cast<ztengine::Renderer3DBase&>(*Game().GetGraphics3D());
        g_watch.meshes = Game().GetSharedData<ztengine::MeshManager>("MeshManager");
        // From here every frame runs at most one queued job through WatchedLoading.
        Game().ChangeState("EDITOR_TEST_LOADING");
    }

    void TearDown() override
    {
        // game is null if Start was never reached or the fixture was not built.
        if (game)
            game->Shutdown();
        game.reset();
    }

    // Runs frames until the loading jobs and the late systems' jobs are all done.
    void FinishLoading()
    {
        printed += zttest::CaptureStdout([&] {
            // Stops after at most 400 frames; the assertions below catch a stop caused by that cap
            // rather than by finished jobs.
            game->RunUntil([&] { return Game().AreJobsDone() && !Game().HasPendingJobs(); }, 400);
        });
        ASSERT_TRUE(Game().AreJobsDone());
        ASSERT_FALSE(Game().HasPendingJobs());
    }

    void Frames(int n)
    {
        // Frame output is appended to printed, keeping the start-up text.
        printed += zttest::CaptureStdout([&] { game->RunFrames(n); });
    }

    Win32App& Game() { return game->App(); }
    std::string Read(const char* file) { return editortest::ReadBytes(work / file); }
    static void Press(int window, const std::string& label)
    {
        editortest::PressButton(window, label);
    }

    fs::path work;
    // The window's "config.ini" when not empty, else the workspace's own.
    std::string windowConfig;
    std::unique_ptr<zttest::AppFixture> game;
    std::string printed;
};

// Two materials, two meshes and two models, each model naming one mesh and one material, so every
// job kind runs twice except the list and model preview jobs.
TEST_F(EditorsInGame, LoadingWavesRunTheEditorsJobsInOrderAndEveryModelResolves)
{
    Start("[" + kGoldMaterial + "," + kStoneMaterial + "]", "[" + kCoinMesh + "," + kBallMesh + "]",
          "[" + kCoinModelRecord + "," + kBallModelRecord + "]");
    // The material editor was initialised at start-up: its preview mesh and listings exist,
    // and nothing is built yet but the mesh list's default cube.
    EXPECT_GE(g_watch.materialEditor->m_previewMesh, 0);
    // The diffuse listing has more than one file before any job has run.
    EXPECT_GT(g_watch.materialEditor->m_diffuseFiles.size(), 1u);
    EXPECT_FALSE(Game().AreJobsDone());
    EXPECT_EQ(g_watch.meshEditor->m_listWindow, -1);
    const auto* modelList = Game().GetSharedData<ztengine::ModelManager>("ModelManager");
    ASSERT_FALSE(modelList->m_models.empty());
    // A handle of -1 marks a model not built yet.
    EXPECT_EQ(modelList->m_models[0].m_modelHandle, -1);

    FinishLoading();
    // Traced order: gold and stone are built, then the name list, then the previews are queued.
    // Next come the coin and ball meshes, one preview per material, the late systems, one preview
    // per mesh, and last the model preview.
    EXPECT_EQ(g_watch.seen, (std::vector<std::string>{
                                "material build", "material build", "material list",
                                "queue material previews", "mesh build", "mesh build",
                                "material preview", "material preview", "late systems initialised",
                                "mesh preview", "mesh preview", "model preview"}));

    const auto& models = *Game().GetSharedData<ztengine::ModelManager>("ModelManager");
    const auto& materials = *Game().GetSharedData<ztengine::MaterialManager>("MaterialManager");
    for (const ztengine::ModelInfo& info : models.m_models) {
        SCOPED_TRACE(info.m_modelName);
        // GetModel is not const, hence the const_cast on the shared list.
        const int32_t model = const_cast<ztengine::ModelManager&>(models).GetModel(info.m_modelName.c_str());
        // Getting the default model back would mean the name did not resolve.
        EXPECT_NE(model, models.m_defaultModel);
        const ztengine::TexturedBatch& batch = g_watch.renderer->GetModel(static_cast<uint32_t>(model));
        EXPECT_EQ(batch.m_mesh, g_watch.meshes->GetMesh(info.m_meshName.c_str()));
        EXPECT_EQ(batch.m_material, materials.GetMaterialHandle(info.m_materialName));
        // Handle 0 stands for no material, as DiffuseOf in the harness treats it.
        EXPECT_NE(batch.m_material, 0);
    }
    EXPECT_EQ(g_watch.materialEditor->m_previews.size(), 2u);
    // ball comes before coin, although mesh.init lists coin first.
    EXPECT_EQ(g_watch.meshEditor->m_meshNames, (std::vector<std::string>{"ball", "coin"}));
}

TEST_F(EditorsInGame, CreatingAndDeletingInEachEditorRewritesItsListAtOnce)
{
    // One record per list, so each create gives a two-record file and each delete leaves one
    // record.
    Start("[" + kGoldMaterial + "]", "[" + kCoinMesh + "]", "[" + kCoinModelRecord + "]");
    FinishLoading();

    MaterialEditor& materialEditor = *g_watch.materialEditor;
    Game().ChangeState("MATERIAL_EDITOR");
    Frames(1);
    // snprintf stays within the fixed name buffer and always ends it with a terminator.
    std::snprintf(materialEditor.m_nameField, sizeof(materialEditor.m_nameField), "stone");
    *materialEditor.m_diffuseSelection = static_cast<int>(
        std::find(materialEditor.m_diffuseFiles.begin(), materialEditor.m_diffuseFiles.end(), "altar.png") -
        materialEditor.m_diffuseFiles.begin());
    // The file is rewritten at the press, before any frame. The new record matches kStoneMaterial,
    // diffuse path included.
    Press(materialEditor.m_mainWindow, "Create Material");
    EXPECT_EQ(Read("material.init"), "[" + kGoldMaterial + "," + kStoneMaterial + "]");
    *materialEditor.m_materialSelection = 0;
    // A frame lets the editor take in the new selection before Delete acts on it.
    Frames(1);
    Press(materialEditor.m_mainWindow, "Delete Material");
    EXPECT_EQ(Read("material.init"), "[" + kStoneMaterial + "]");

    MeshEditor& meshEditor = *g_watch.meshEditor;
    Game().ChangeState("MESH_EDITOR");
    Frames(1);
    std::snprintf(meshEditor.m_nameField, sizeof(meshEditor.m_nameField), "ball");
    *meshEditor.m_kindSelection = MeshEditor::KindSphere;
    // 8 stacks and 16 slices, matching the kBallMesh record compared below.
    meshEditor.m_sphereStacks = 8;
    meshEditor.m_sphereSlices = 16;
    Press(meshEditor.m_mainWindow, "Create Mesh");
    EXPECT_EQ(Read("mesh.init"), "[" + kCoinMesh + "," + kBallMesh + "]");
    *meshEditor.m_meshSelection = 0;  // "coin"
    Frames(1);
    // Deleting is done from the list window, not the main one.
    Press(meshEditor.m_listWindow, "Delete Mesh");
    EXPECT_EQ(Read("mesh.init"), "[" + kBallMesh + "]");

    ModelEditor& modelEditor = *g_watch.modelEditor;
    Game().ChangeState("MODEL_EDITOR");
    Frames(1);
    // Only ball is left after coin's deletion, so the model editor's mesh list was refreshed.
    ASSERT_EQ(modelEditor.m_meshNames, (std::vector<std::string>{"ball"}));
    *modelEditor.m_materialSelection = 0;  // "stone"
    std::snprintf(modelEditor.m_nameField, sizeof(modelEditor.m_nameField), "ballModel");
    Press(modelEditor.m_mainWindow, "Create Model");
    // The new record carries one empty animation name, as kBallModelRecord does.
    EXPECT_EQ(Read("model.init"), "[" + kCoinModelRecord + "," + kBallModelRecord + "]");
    Frames(1);
    Press(modelEditor.m_listWindow, "Delete Model");
    EXPECT_EQ(Read("model.init"), "[" + kBallModelRecord + "]");

    Game().ChangeState("EDITOR_TEST_LOADING");
    Frames(1);
    // Leaving the editor states hides the custom cursor.
    EXPECT_FALSE(Game().IsCustomCursorShown());
    for (const ztengine::InstanceHandle& preview : materialEditor.m_previews)
        EXPECT_TRUE(preview.GetInstanceConst().m_hidden);
}

// Saves the frame shown on the screen as a picture under the test folder and tells where.
fs::path SaveScreen(Win32App& app, const std::string& name)
{
    // The window size comes from the game's window info, so the read covers the whole frame.
    const ztengine::WindowInfo& info = app.m_windowInfo;
    const int width = static_cast<int>(info.windowWidth);
    const int height = static_cast<int>(info.windowHeight);
    // The frame just shown is still in the back buffer on the virtual display's software GL.
    glReadBuffer(GL_BACK);
    const std::vector<uint8_t> pixels = zttest::GLTestContext::ReadPixels(0, 0, width, height);
    // Saved as editor-screens/<name>.png under the artefact folder; the path is also printed for
    // finding the picture.
    const fs::path path = zttest::ArtefactDir() / "editor-screens" / (name + ".png");
    EXPECT_TRUE(zttest::GLTestContext::SavePng(path, pixels, width, height));
    std::printf("screenshot: %s\n", path.string().c_str());
    return path;
}

TEST_F(EditorsInGame, EachEditorStateShowsItsWindowsAndPreview)
{
    // The size the game opens with when "config.ini" does not say otherwise.
    windowConfig = "{\"w\":800,\"h\":600,\"fullscreen\":false,\"vsync\":false}";
    Start("[" + kGoldMaterial + "," + kStoneMaterial + "]", "[" + kCoinMesh + "," + kBallMesh + "]",
          "[" + kCoinModelRecord + "," + kBallModelRecord + "]");
    FinishLoading();
    // An editor state, its list-side and main windows, and a step that selects the entry at index
    // 1 in that editor.
    struct Screen {
        const char* state;
        int windows[2];
        std::function<void()> choose;
    };
    // Index 1 is the second entry of each two-record list loaded below.
    const Screen screens[] = {
        {"MATERIAL_EDITOR",
         {g_watch.materialEditor->m_selectWindow, g_watch.materialEditor->m_mainWindow},
         [] { *g_watch.materialEditor->m_materialSelection = 1; }},
        {"MESH_EDITOR",
         {g_watch.meshEditor->m_listWindow, g_watch.meshEditor->m_mainWindow},
         [] { *g_watch.meshEditor->m_meshSelection = 1; }},
        {"MODEL_EDITOR",
         {g_watch.modelEditor->m_listWindow, g_watch.modelEditor->m_mainWindow},
         [] { *g_watch.modelEditor->m_modelSelection = 1; }},
    };
    ztengine::GuiManager& gui = ztengine::Gui::Instance().GetManager();
    const ztengine::WindowInfo& info = Game().m_windowInfo;
    const int width = static_cast<int>(info.windowWidth);
    const int height = static_cast<int>(info.windowHeight);
    // 800 by 600 comes from the windowConfig written before Start.
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);

    // The mesh editor as a developer first meets it at this size, its panels where they open:
    // counts the builders cannot take are said in the status line, every line whole inside the
    // panel.
    {
        MeshEditor& editor = *g_watch.meshEditor;
        Game().ChangeState("MESH_EDITOR");
        Frames(2);
        editortest::OpenHeader("Mesh Editor", "Non custom mesh");
        std::snprintf(editor.m_nameField, sizeof(editor.m_nameField), "pipe");
        *editor.m_kindSelection = MeshEditor::KindCylinder;
        Frames(1);
        // Zero stacks and 5000 slices are counts the builders cannot take, so Create Mesh reports
        // them in the status line.
        editor.m_cylinderStacks = 0;
        editor.m_cylinderSlices = 5000;
        // The click on "Create Mesh" brings its panel to the front.
        ImGui::SetWindowFocus("Mesh Editor");
        // The press writes the status line; 28 frames then let the panel settle before its text is
        // measured.
        Press(editor.m_mainWindow, "Create Mesh");
        Frames(28);
        // The status must name the slice count before anything is measured.
        ASSERT_NE(editor.m_status.find("5000 slices is out of range"), std::string::npos);
        // An empty list means every status line is read whole inside the panel.
        EXPECT_EQ(editortest::WhatHidesTheLastText("Mesh Editor", editor.m_status),
                  std::vector<std::string>())
            << editor.m_status;
        SaveScreen(Game(), "MESH_EDITOR-note");
    }

    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.state);
        // The selection is set after the change of state, so the editor shows the second entry.
        Game().ChangeState(screen.state);
        screen.choose();
        // Only this editor's windows, side by side, so the picture shows them whole.
        for (size_t w = 0; w < gui.m_windows.size(); ++w)
            if (static_cast<int>(w) != screen.windows[0] && static_cast<int>(w) != screen.windows[1])
                gui.m_windows[w].visible = false;
        // ImGui::SetWindowPos by name only acts on a window that already exists, so the windows
        // are drawn first.
        Frames(2);
        ImGui::SetWindowPos(gui.m_windows[static_cast<size_t>(screen.windows[0])].name.c_str(),
                            ImVec2(10.0f, 30.0f));
        // 800 - 420 puts the main window at x 380, clear of the list window at x 10.
        ImGui::SetWindowPos(gui.m_windows[static_cast<size_t>(screen.windows[1])].name.c_str(),
                            ImVec2(static_cast<float>(width) - 420.0f, 30.0f));
        Frames(28);
        // Each editor state shows the custom cursor.
        EXPECT_TRUE(Game().IsCustomCursorShown());
        EXPECT_TRUE(gui.GetGuiWindow(screen.windows[0])->visible);
        EXPECT_TRUE(gui.GetGuiWindow(screen.windows[1])->visible);
        SaveScreen(Game(), screen.state);
        // The preview is drawn over the middle of the screen; a corner shows the clear colour.
        glReadBuffer(GL_BACK);
        const zttest::Rgba middle = zttest::GLTestContext::ReadPixel(width / 2, height / 2);
        // The pixel at (795, 5) sits in the top-right corner, away from both panels and the
        // preview.
        const zttest::Rgba corner = zttest::GLTestContext::ReadPixel(width - 5, 5);
        // A differing middle pixel shows that something was drawn over the clear colour.
        EXPECT_NE(middle, corner);
    }

    // Leaving the editors leaves none of their windows and no pointer on the screen (the game's
    // own scene, the hub, shows behind them from the end of loading on).
    Game().ChangeState("EDITOR_TEST_LOADING");
    // Two frames let the editors hide their windows after the change of state.
    Frames(2);
    for (const Screen& screen : screens)
        for (int window : screen.windows)
            EXPECT_FALSE(gui.GetGuiWindow(window)->visible) << screen.state;
    // No custom cursor remains once the editors are left.
    EXPECT_FALSE(Game().IsCustomCursorShown());
}

}  // namespace
