// The mesh editor without a window: its build and preview jobs, the builder fields per kind,
// selection, zoom keys and buttons, and the create and delete buttons with the file they rewrite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/subsys/Editors/EditorCommon.h"
#include "core/subsys/Editors/MeshEditor/MeshEditor.h"
#include "core/subsys/Editors/ResourceEditorHarness.h"  // GLEW, then GLFW

namespace {

using ztengine::InstanceHandle;
using ztengine::MeshEditor;

std::string Mesh(const std::string& name, int type, int stacks, int slices,
                 const std::string& path = "", const std::string& file = "")
{
    return "{\"MeshName\":\"" + name + "\",\"MeshType\":" + std::to_string(type) +
           ",\"MeshStacks\":" + std::to_string(stacks) + ",\"MeshSlices\":" +
           std::to_string(slices) +
           ",\"MeshStartAngle\":0.0,\"MeshEndAngle\":0.0,\"MeshMinorFactor\":0.0,"
           "\"MeshFilePath\":\"" + path + "\",\"MeshFileName\":\"" + file + "\"}";
}

const std::string kLongName(100, 'z');
// Listed out of name order; the editor shows them in name order.
const std::string kUnsortedMeshList = "[" + Mesh("b", 3, 8, 16) + "," + Mesh("a", 2, 0, 0) + "," +
                                      Mesh("c", 8, 0, 0, "models/", "coin.obj") + "," +
                                      Mesh(kLongName, 2, 0, 0) + "]";

class MeshEditorTest : public editortest::ResourceEditorTest {
protected:
    void SetUp() override
    {
        ResourceEditorTest::SetUp();
        LoadLists("[]", kUnsortedMeshList, "[]");
        editor = AddEditor<MeshEditor>("MESH_EDITOR");
        editor->Load();
        buildJobs = app->GetPendingJobCount();
        DrainJobs();
        app->InitPendingSubsystems();
        previewJobs = app->GetPendingJobCount();
        DrainJobs();
    }

    void Frame() { editor->Update(1.0f / 60.0f); }
    void Key(int key)
    {
        // Down in one frame and up in the next, with the input's end-of-frame step between.
        app->SetKeyState(key, GLFW_PRESS);
        Frame();
        app->GetGLFWInput().Update();
        app->SetKeyState(key, GLFW_RELEASE);
        app->GetGLFWInput().Update();
    }
    float ScaleOf(size_t preview) { return editor->m_previews[preview].GetInstanceConst().m_transform.m_scale.x; }
    int32_t PreviewMesh(size_t preview)
    {
        return renderer.GetModel(static_cast<uint32_t>(editor->m_previews[preview].m_modelId)).m_mesh;
    }

    MeshEditor* editor = nullptr;
    size_t buildJobs = 0;
    size_t previewJobs = 0;
};

TEST_F(MeshEditorTest, LoadingBuildsTheListThenOneHiddenPreviewPerNameInNameOrder)
{
    EXPECT_EQ(buildJobs, 4u);
    EXPECT_GE(meshes->m_defaultCubeMesh, 0);
    EXPECT_EQ(previewJobs, 4u);
    EXPECT_EQ(editor->m_meshNames, (std::vector<std::string>{"a", "b", "c", kLongName}));
    ASSERT_EQ(editor->m_previews.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(editor->m_meshNames[i]);
        EXPECT_TRUE(Hidden(editor->m_previews[i]));
        EXPECT_EQ(PreviewMesh(i), meshes->GetMesh(editor->m_meshNames[i].c_str()));
        EXPECT_EQ(renderer.GetModel(static_cast<uint32_t>(editor->m_previews[i].m_modelId)).m_material, 0);
    }
    // "models/" entries of more than four characters, files and folders alike.
    EXPECT_EQ(editor->m_editorMaterial, 0);
    EXPECT_NE(std::find(editor->m_customFiles.begin(), editor->m_customFiles.end(), "cube1cm.obj"),
              editor->m_customFiles.end());
    EXPECT_NE(std::find(editor->m_customFiles.begin(), editor->m_customFiles.end(), "OgrePack"),
              editor->m_customFiles.end());
}

TEST_F(MeshEditorTest, OnlyTheChosenKindsBuilderFieldsShow)
{
    const MeshEditor& e = *editor;
    const std::vector<int> ints = {e.m_planeStacksWidget,    e.m_planeSlicesWidget,
                                   e.m_coneStacksWidget,     e.m_coneSlicesWidget,
                                   e.m_cylinderStacksWidget, e.m_cylinderSlicesWidget,
                                   e.m_sphereStacksWidget,   e.m_sphereSlicesWidget,
                                   e.m_torusStacksWidget,    e.m_torusSlicesWidget};
    const std::vector<int> floats = {e.m_torusStartAngleWidget, e.m_torusEndAngleWidget,
                                     e.m_torusMinorFactorWidget};
    auto shown = [&]() {
        std::vector<int> visible;
        const std::vector<bool> intShown = WidgetVisibility(e.m_mainWindow, ztengine::GuiWidgetInputInt);
        const std::vector<bool> floatShown = WidgetVisibility(e.m_mainWindow, ztengine::GuiWidgetInputFloat);
        for (size_t i = 0; i < ints.size(); ++i)
            if (intShown.at(static_cast<size_t>(ints[i])))
                visible.push_back(static_cast<int>(i));
        for (size_t i = 0; i < floats.size(); ++i)
            if (floatShown.at(static_cast<size_t>(floats[i])))
                visible.push_back(static_cast<int>(10 + i));
        return visible;
    };
    EXPECT_TRUE(shown().empty());  // all hidden after Init

    struct Case {
        int kind;
        std::vector<int> fields;  // 0..9 the int fields in panel order, 10..12 the torus floats
    };
    const Case cases[] = {
        {MeshEditor::KindPlane, {0, 1}},    {MeshEditor::KindCube, {}},
        {MeshEditor::KindCone, {2, 3}},     {MeshEditor::KindCylinder, {4, 5}},
        {MeshEditor::KindSphere, {6, 7}},   {MeshEditor::KindTorus, {8, 9, 10, 11, 12}},
        {MeshEditor::KindPlane, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        *editor->m_kindSelection = c.kind;
        Frame();
        EXPECT_EQ(shown(), c.fields);
    }
}

TEST_F(MeshEditorTest, SelectionShowsItsPreviewAheadAndKeysZoomEachPreviewOnItsOwn)
{
    app->ChangeState("MESH_EDITOR");
    EXPECT_TRUE(WindowVisible(editor->m_mainWindow));
    EXPECT_TRUE(WindowVisible(editor->m_listWindow));
    ASSERT_FALSE(editor->m_previews.empty());
    EXPECT_FALSE(Hidden(editor->m_previews[0]));
    EXPECT_EQ(events, (std::vector<std::string>{"SHOW_CUSTOM_CURSOR"}));

    // The preview follows the camera: two units along its forward vector in every frame.
    const auto expectAhead = [&](size_t index, const char* when) {
        const ztmath::Vector3 ahead =
            renderer.GetCameraPosition() + renderer.GetCameraBasis().forward * 2.0f;
        const ztmath::Vector3& at = editor->m_previews[index].GetInstanceConst().m_transform.m_position;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(at[i], ahead[i], 1e-5f) << when << ", axis " << i;
    };
    renderer.SetCameraPosition(ztmath::Vector3(1.0f, 2.0f, 3.0f));
    Frame();
    EXPECT_STREQ(editor->m_nameField, "a");
    expectAhead(0, "first frame");
    ztmath::Basis camera;
    camera.Yaw(90.0f);
    camera.Pitch(30.0f);
    renderer.SetCameraBasis(camera);
    renderer.SetCameraPosition(ztmath::Vector3(-40.0f, 5.0f, 7.5f));
    Frame();
    expectAhead(0, "camera moved and turned");

    // Three taps of the equal-sign key make the scale 8 on every axis, "Zoom Out" then 4; the
    // place stays two units ahead whatever the scale.
    Key(GLFW_KEY_EQUAL);
    Key(GLFW_KEY_EQUAL);
    Key(GLFW_KEY_EQUAL);
    const auto expectScale = [&](size_t index, float scale) {
        const ztmath::Vector3& s = editor->m_previews[index].GetInstanceConst().m_transform.m_scale;
        EXPECT_EQ(s.x, scale);
        EXPECT_EQ(s.y, scale);
        EXPECT_EQ(s.z, scale);
    };
    expectScale(0, 8.0f);
    Frame();  // a key held over from nothing does not zoom again
    expectScale(0, 8.0f);
    expectAhead(0, "zoomed in");
    Press(editor->m_listWindow, "Zoom Out");
    expectScale(0, 4.0f);
    Key(GLFW_KEY_MINUS);
    expectScale(0, 2.0f);
    Press(editor->m_listWindow, "Zoom In");
    expectScale(0, 4.0f);

    // Another mesh keeps its own scale; coming back shows the first one still four times as large.
    *editor->m_meshSelection = 1;
    Frame();
    ASSERT_GE(editor->m_previews.size(), 2u);
    EXPECT_TRUE(Hidden(editor->m_previews[0]));
    EXPECT_FALSE(Hidden(editor->m_previews[1]));
    expectScale(1, 1.0f);
    expectAhead(1, "second mesh");
    *editor->m_meshSelection = 0;
    Frame();
    expectScale(0, 4.0f);
    *editor->m_meshSelection = 1;
    Frame();

    // A window closed with its close box is back in the next frame.
    Gui().GetGuiWindow(editor->m_listWindow)->visible = false;
    Frame();
    EXPECT_TRUE(WindowVisible(editor->m_listWindow));

    // A name longer than the field is cut to 63 characters.
    *editor->m_meshSelection = 3;
    Frame();
    EXPECT_EQ(std::string(editor->m_nameField), std::string(63, 'z'));

    app->ChangeState("OTHER");
    EXPECT_FALSE(WindowVisible(editor->m_mainWindow));
    EXPECT_FALSE(WindowVisible(editor->m_listWindow));
    for (const InstanceHandle& preview : editor->m_previews)
        EXPECT_TRUE(Hidden(preview));
    EXPECT_EQ(events, (std::vector<std::string>{"SHOW_CUSTOM_CURSOR", "HIDE_CUSTOM_CURSOR"}));
}

TEST_F(MeshEditorTest, CreatingAppendsOrReplacesAndRewritesTheListAtOnce)
{
    app->ChangeState("MESH_EDITOR");
    *editor->m_meshSelection = 1;
    Frame();

    // A new sphere: appended with a hidden preview, the selection stays.
    std::snprintf(editor->m_nameField, sizeof(editor->m_nameField), "ball");
    *editor->m_kindSelection = MeshEditor::KindSphere;
    editor->m_sphereStacks = 8;
    editor->m_sphereSlices = 16;
    Press(editor->m_mainWindow, "Create Mesh");
    EXPECT_EQ(editor->m_status, "ball created.");
    ASSERT_FALSE(editor->m_meshNames.empty());
    EXPECT_EQ(editor->m_meshNames.back(), "ball");
    ASSERT_EQ(editor->m_previews.size(), 5u);
    EXPECT_TRUE(Hidden(editor->m_previews[4]));
    EXPECT_EQ(PreviewMesh(4), meshes->GetMesh("ball"));
    EXPECT_EQ(*editor->m_meshSelection, 1);
    const std::string withBall = "[" + Mesh("b", 3, 8, 16) + "," + Mesh("a", 2, 0, 0) + "," +
                                 Mesh("c", 8, 0, 0, "models/", "coin.obj") + "," +
                                 Mesh(kLongName, 2, 0, 0) + "," + Mesh("ball", 3, 8, 16) + "]";
    EXPECT_EQ(Read("mesh.init"), withBall);

    // The selected name again, as a plane: its preview is replaced and shown again next frame.
    std::snprintf(editor->m_nameField, sizeof(editor->m_nameField), "b");
    *editor->m_kindSelection = MeshEditor::KindPlane;
    editor->m_planeStacks = 2;
    editor->m_planeSlices = 3;
    const InstanceHandle old = editor->m_previews[1];
    Press(editor->m_mainWindow, "Create Mesh");
    EXPECT_TRUE(Hidden(old));
    EXPECT_TRUE(Hidden(editor->m_previews[1]));
    EXPECT_EQ(PreviewMesh(1), meshes->GetMesh("b"));
    Frame();
    EXPECT_FALSE(Hidden(editor->m_previews[1]));
    ASSERT_EQ(editor->m_meshNames.size(), 5u);

    // A new mesh from a model file: the first mesh is shown next frame, its name in the field.
    std::snprintf(editor->m_nameField, sizeof(editor->m_nameField), "crate");
    *editor->m_customSelection = static_cast<int>(
        std::find(editor->m_customFiles.begin(), editor->m_customFiles.end(), "crate.obj") -
        editor->m_customFiles.begin());
    Press(editor->m_mainWindow, "Create Custom Mesh");
    EXPECT_EQ(editor->m_status, "crate created.");
    EXPECT_TRUE(Hidden(editor->m_previews[1]));
    EXPECT_EQ(*editor->m_meshSelection, 0);
    EXPECT_EQ(editor->m_meshNames.back(), "crate");
    Frame();
    EXPECT_STREQ(editor->m_nameField, "a");
    EXPECT_FALSE(Hidden(editor->m_previews[0]));
    EXPECT_NE(Read("mesh.init").find(Mesh("crate", 8, 0, 0, "models/", "crate.obj") + "]"),
              std::string::npos);
}

// A count the builders would not take as typed is corrected before the mesh is built: the
// fields, the status line and "mesh.init" all hold what was built, so the list read back at the
// next start builds the same meshes without a warning. Every builder makes at least one stack
// and one slice, so 0 and below are 1.
TEST_F(MeshEditorTest, ACountTheBuildersCorrectIsShownSavedAndBuiltAlike)
{
    struct Case {
        const char* name;
        MeshEditor::Kind kind;
        int* stacks;
        int* slices;
        int typedStacks, typedSlices;
        int builtStacks, builtSlices;
        int type;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"orb", MeshEditor::KindSphere, &editor->m_sphereStacks, &editor->m_sphereSlices, -3, 16,
         1, 16, 3, {"mesh \"orb\": -3 stacks is out of range, building it with 1"}},
        {"pipe", MeshEditor::KindCylinder, &editor->m_cylinderStacks, &editor->m_cylinderSlices,
         0, 5000, 1, 1024, 4,
         {"mesh \"pipe\": 0 stacks is out of range, building it with 1",
          "mesh \"pipe\": 5000 slices is out of range, building it with 1024"}},
        {"tile", MeshEditor::KindPlane, &editor->m_planeStacks, &editor->m_planeSlices, 0, 0, 1, 1,
         6,
         {"mesh \"tile\": 0 stacks is out of range, building it with 1",
          "mesh \"tile\": 0 slices is out of range, building it with 1"}},
        {"ring", MeshEditor::KindTorus, &editor->m_torusStacks, &editor->m_torusSlices, -1, -2,
         1, 1, 5,
         {"mesh \"ring\": -1 stacks is out of range, building it with 1",
          "mesh \"ring\": -2 slices is out of range, building it with 1"}},
        {"spike", MeshEditor::KindCone, &editor->m_coneStacks, &editor->m_coneSlices, 4, 6, 4, 6,
         7, {}},
        {"a_sphere_whose_name_is_longer_than_a_line_of_the_panel", MeshEditor::KindSphere,
         &editor->m_sphereStacks, &editor->m_sphereSlices, 2000, 8, 1024, 8, 3,
         {"mesh \"a_sphere_whose_name_is_longer_than_a_line_of_the_panel\": 2000 stacks is out "
          "of range, building it with 1024"}},
    };
    // The mesh the builders make from a kind's stacks and slices, built here without the editor.
    const auto buildDirectly = [&](MeshEditor::Kind kind, uint32_t stacks, uint32_t slices) {
        switch (kind) {
        case MeshEditor::KindSphere: return renderer.CreateSphereMesh(stacks, slices);
        case MeshEditor::KindCylinder: return renderer.CreateCylinderMesh(stacks, slices);
        case MeshEditor::KindPlane: return renderer.CreatePlaneMesh(stacks, slices);
        case MeshEditor::KindTorus: return renderer.CreateTorusMesh(stacks, slices, 0.0f, 0.0f, 0.0f);
        default: return renderer.CreateConeMesh(stacks, slices);
        }
    };
    const auto indices = [&](int32_t mesh) {
        return renderer.GetRawModel(static_cast<uint32_t>(mesh)).m_indexCount;
    };
    for (const Case& c : cases) {
        std::snprintf(editor->m_nameField, sizeof(editor->m_nameField), "%s", c.name);
        *editor->m_kindSelection = c.kind;
        *c.stacks = c.typedStacks;
        *c.slices = c.typedSlices;
        const std::string printed =
            zttest::CaptureStdout([&] { Press(editor->m_mainWindow, "Create Mesh"); });
        // The status line says each note whole, broken where the panel's line ends; standard
        // output has each on one line.
        std::string status = std::string(c.name) + " created.";
        std::string lines;
        for (const std::string& note : c.notes) {
            status += note;
            lines += note + "\n";
        }
        std::string shown = editor->m_status;
        size_t longest = 0;
        // The notes' lines: the first line is the name followed by " created.".
        for (size_t start = std::min(shown.find('\n'), shown.size()) + 1; start <= shown.size();) {
            const size_t end = std::min(shown.find('\n', start), shown.size());
            std::string line = shown.substr(start, end - start);
            line.erase(line.find_last_not_of(' ') + 1);
            longest = std::max(longest, line.size());
            start = end + 1;
        }
        EXPECT_LE(longest, MeshEditor::kStatusColumns) << shown;
        shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
        EXPECT_EQ(shown, status) << c.name;
        EXPECT_EQ(printed, lines) << c.name;
        // The fields show what was built ...
        EXPECT_EQ(*c.stacks, c.builtStacks) << c.name;
        EXPECT_EQ(*c.slices, c.builtSlices) << c.name;
        // ... the file keeps it ...
        const std::string record = "{\"MeshName\":\"" + std::string(c.name) + "\",\"MeshType\":" +
                                   std::to_string(c.type) + ",\"MeshStacks\":" +
                                   std::to_string(c.builtStacks) + ",\"MeshSlices\":" +
                                   std::to_string(c.builtSlices) + ",";
        EXPECT_NE(Read("mesh.init").find(record), std::string::npos) << c.name;
        // ... and the mesh is the one those counts make.
        EXPECT_EQ(indices(meshes->GetMesh(c.name)),
                  indices(buildDirectly(c.kind, static_cast<uint32_t>(c.builtStacks),
                                        static_cast<uint32_t>(c.builtSlices))))
            << c.name;
    }
    // The pipe has one stack of 1024 sides: two triangles a side and one a side in each cap. The
    // tile is one square of two triangles.
    EXPECT_EQ(indices(meshes->GetMesh("pipe")), 3u * 4u * 1024u);
    EXPECT_EQ(indices(meshes->GetMesh("tile")), 6u);

    ztengine::MeshManager reread;
    reread.Load();
    ASSERT_EQ(reread.m_meshes.size(), meshes->m_meshes.size());
    const std::string printed = zttest::CaptureStdout([&] {
        reread.QueueBuildJobs(renderer, *app);
        DrainJobs();
    });
    EXPECT_EQ(printed.find("out of range"), std::string::npos) << printed;
    EXPECT_EQ(reread.m_meshHandles.size(), meshes->m_meshHandles.size());
    for (const Case& c : cases)
        EXPECT_EQ(indices(reread.GetMesh(c.name)), indices(meshes->GetMesh(c.name))) << c.name;
}

TEST_F(MeshEditorTest, DeletingTheThirdOfFiveKeepsEveryOtherNameWithItsOwnPreview)
{
    std::snprintf(editor->m_nameField, sizeof(editor->m_nameField), "cone");
    *editor->m_kindSelection = MeshEditor::KindCone;
    editor->m_coneStacks = 4;
    editor->m_coneSlices = 6;
    Press(editor->m_mainWindow, "Create Mesh");
    ASSERT_EQ(editor->m_meshNames.size(), 5u);

    *editor->m_meshSelection = 2;
    Frame();
    ASSERT_GE(editor->m_previews.size(), 3u);
    const InstanceHandle third = editor->m_previews[2];
    Press(editor->m_listWindow, "Delete Mesh");
    EXPECT_TRUE(Hidden(third));
    EXPECT_EQ(editor->m_meshNames, (std::vector<std::string>{"a", "b", kLongName, "cone"}));
    ASSERT_EQ(editor->m_previews.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(PreviewMesh(i), meshes->GetMesh(editor->m_meshNames[i].c_str())) << i;
    EXPECT_EQ(*editor->m_meshSelection, 0);
    EXPECT_EQ(editor->m_status, "cone created.");  // a delete leaves the status alone
    EXPECT_EQ(Read("mesh.init"), "[" + Mesh("b", 3, 8, 16) + "," + Mesh("a", 2, 0, 0) + "," +
                                     Mesh(kLongName, 2, 0, 0) + "," + Mesh("cone", 7, 4, 6) + "]");
    Frame();
    EXPECT_STREQ(editor->m_nameField, "a");
}

TEST_F(MeshEditorTest, ButtonsAndKeysWithNothingToActOnDoNothing)
{
    *editor->m_customSelection = 10000;
    Press(editor->m_mainWindow, "Create Custom Mesh");
    *editor->m_meshSelection = 99;
    Frame();
    Key(GLFW_KEY_EQUAL);
    Press(editor->m_listWindow, "Zoom In");
    Press(editor->m_listWindow, "Delete Mesh");
    EXPECT_EQ(editor->m_meshNames.size(), 4u);
    EXPECT_EQ(meshes->m_meshes.size(), 4u);
    EXPECT_EQ(Read("mesh.init"), kUnsortedMeshList);  // never rewritten
}

// Created and deleted while the preview jobs of the second loading wave are still queued.
class MeshEditorWhileLoading : public editortest::ResourceEditorTest {};

TEST_F(MeshEditorWhileLoading, PreviewsStayWithTheirNames)
{
    LoadLists("[]", kUnsortedMeshList, "[]");
    MeshEditor* editor = AddEditor<MeshEditor>("MESH_EDITOR");
    editor->Load();
    DrainJobs();
    app->InitPendingSubsystems();
    app->RunNextJob();  // the preview of "a"

    *editor->m_meshSelection = 1;  // "b", whose preview is not made yet
    Press(editor->m_listWindow, "Delete Mesh");
    std::snprintf(editor->m_nameField, sizeof(editor->m_nameField), "box");
    *editor->m_kindSelection = MeshEditor::KindCube;
    Press(editor->m_mainWindow, "Create Mesh");
    DrainJobs();

    EXPECT_EQ(editor->m_meshNames, (std::vector<std::string>{"a", "c", kLongName, "box"}));
    ASSERT_GE(editor->m_previews.size(), 3u);
    ASSERT_LE(editor->m_previews.size(), editor->m_meshNames.size());
    for (size_t i = 0; i < editor->m_previews.size(); ++i)
        EXPECT_EQ(renderer.GetModel(static_cast<uint32_t>(editor->m_previews[i].m_modelId)).m_mesh,
                  meshes->GetMesh(editor->m_meshNames[i].c_str())) << i;
    for (int i = 0; i < 3; ++i)
        editor->Update(1.0f / 60.0f);
}

}  // namespace
