// The model editor without a window: the model build at the end of loading, its preview, list
// refresh and selection, the animation list, the clock and orientation of the preview, and the
// create and delete buttons with the file they rewrite.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/subsys/Editors/EditorCommon.h"
#include "core/subsys/Editors/ModelEditor/ModelEditor.h"
#include "core/subsys/Editors/ResourceEditorHarness.h"

namespace {

using ztengine::ModelEditor;

// Two materials that differ only in their diffuse texture; the models below name them, and the
// tests check each built model carries the matching material handle.
const std::string kMaterialList =
    "[{\"mat\":\"gold\",\"diff\":\"textures/diff/coin.png\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"},"
    "{\"mat\":\"stone\",\"diff\":\"textures/diff/altar.png\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"}]";
// The file lists "coin" before "ball", yet the editor's mesh drop-down shows them as "ball" then
// "coin", so drop-down indices follow name order, not file order.
const std::string kMeshList =
    "[{\"MeshName\":\"coin\",\"MeshType\":8,\"MeshStacks\":0,\"MeshSlices\":0,"
    "\"MeshStartAngle\":0.0,\"MeshEndAngle\":0.0,\"MeshMinorFactor\":0.0,"
    "\"MeshFilePath\":\"models/\",\"MeshFileName\":\"coin.obj\"},"
    "{\"MeshName\":\"ball\",\"MeshType\":3,\"MeshStacks\":8,\"MeshSlices\":16,"
    "\"MeshStartAngle\":0.0,\"MeshEndAngle\":0.0,\"MeshMinorFactor\":0.0,"
    "\"MeshFilePath\":\"\",\"MeshFileName\":\"\"}]";
// A single empty animation name; selecting this model leaves the chosen-animation rows as one
// empty string.
const std::string kCoinModel =
    "{\"ModelName\":\"CoinModel\",\"MeshName\":\"coin\",\"MaterialName\":\"gold\",\"AnimationNames\":[\"\"]}";
const std::string kBallModel =
    "{\"ModelName\":\"ballModel\",\"MeshName\":\"ball\",\"MaterialName\":\"stone\","
    "\"AnimationNames\":[\"animation/anim_skele_run.fbx\",\"animation/anim_skele_walk.fbx\"]}";
// "CoinModel" comes before "ballModel" in byte order as well as in the file, because upper case
// sorts first, so model index 0 is the coin in both.
const std::string kModelList = "[" + kCoinModel + "," + kBallModel + "]";

class ModelEditorTest : public editortest::ResourceEditorTest {
protected:
    // Builds the materials and meshes before the editor is added, so the model build run by
    // InitPendingSubsystems finds their handles; the jobs still pending after that step are
    // counted as preview jobs.
    void SetUp() override
    {
        ResourceEditorTest::SetUp();
        LoadLists(kMaterialList, kMeshList, kModelList);
        // The first wave, as the material and mesh editors queue it.
        materials->QueueBuildJobs(renderer, *app);
        meshes->QueueBuildJobs(renderer, *app);
        DrainJobs();
        editor = AddEditor<ModelEditor>("MODEL_EDITOR");
        app->InitPendingSubsystems();
        previewJobs = app->GetPendingJobCount();
        DrainJobs();
    }

    // One update of a sixtieth of a second; the clock test counts on this step.
    void Frame() { editor->Update(1.0f / 60.0f); }
    // Reads the model the editor made for its own preview, so its mesh and material can be
    // compared with the managers' lookups.
    ztengine::TexturedBatch PreviewModel() { return renderer.GetModel(static_cast<uint32_t>(editor->m_previewModel)); }
    const ztengine::InstanceData& Preview() { return editor->m_preview.GetInstanceConst(); }

    ModelEditor* editor = nullptr;
    size_t previewJobs = 0;
};

// Each listed model must be built as a real model rather than left on the default, with the mesh
// and material its record names.
TEST_F(ModelEditorTest, InitBuildsEveryModelAndOneHiddenPreviewOfTheFirst)
{
    for (const ztengine::ModelInfo& info : models->m_models) {
        SCOPED_TRACE(info.m_modelName);
        const int32_t model = models->GetModel(info.m_modelName.c_str());
        EXPECT_NE(model, models->m_defaultModel);
        EXPECT_EQ(renderer.GetModel(static_cast<uint32_t>(model)).m_mesh, meshes->GetMesh(info.m_meshName.c_str()));
        EXPECT_EQ(renderer.GetModel(static_cast<uint32_t>(model)).m_material,
                  materials->GetMaterialHandle(info.m_materialName));
    }
    EXPECT_EQ(models->m_animationFiles.size(), 9u);  // "animation/*.FBX" in any case
    EXPECT_EQ(previewJobs, 1u);
    ASSERT_TRUE(ztengine::HasEditorPreview(editor->m_preview));
    EXPECT_TRUE(Preview().m_hidden);
    EXPECT_EQ(PreviewModel().m_mesh, meshes->GetMesh("coin"));
    EXPECT_EQ(PreviewModel().m_material, materials->GetMaterialHandle("gold"));
    EXPECT_NE(editor->m_previewModel, models->GetModel("CoinModel"));  // the editor's own
    EXPECT_TRUE(editor->m_animationEnabled);
}

// "coin" sits at index 1 among the sorted mesh names and "gold" at index 0 among the materials,
// which explains the drop-down values expected for CoinModel.
TEST_F(ModelEditorTest, SelectingAModelSetsPreviewDropDownsAndAnimationsAndResetsTheZoom)
{
    app->ChangeState("MODEL_EDITOR");
    EXPECT_TRUE(WindowVisible(editor->m_listWindow));
    EXPECT_FALSE(Preview().m_hidden);
    EXPECT_EQ(events, (std::vector<std::string>{"SHOW_CUSTOM_CURSOR"}));

    Frame();
    EXPECT_EQ(editor->m_modelNames, (std::vector<std::string>{"CoinModel", "ballModel"}));
    EXPECT_EQ(editor->m_meshNames, (std::vector<std::string>{"ball", "coin"}));
    EXPECT_EQ(editor->m_materialNames, (std::vector<std::string>{"gold", "stone"}));
    EXPECT_EQ(editor->m_animationFiles.size(), 9u);
    EXPECT_EQ(*editor->m_meshSelection, 1);
    EXPECT_EQ(*editor->m_materialSelection, 0);
    EXPECT_EQ(editor->m_chosenAnimations, (std::vector<std::string>{""}));

    // Three clicks of "Zoom In" make the scale 8 on every axis, one "Zoom Out" 4, and another
    // model opens at scale 1.
    const auto expectScale = [&](float scale) {
        EXPECT_EQ(Preview().m_transform.m_scale.x, scale);
        EXPECT_EQ(Preview().m_transform.m_scale.y, scale);
        EXPECT_EQ(Preview().m_transform.m_scale.z, scale);
    };
    // Each press doubles the scale: 1 to 2 to 4 to 8.
    for (int i = 0; i < 3; ++i)
        Press(editor->m_listWindow, "Zoom In");
    expectScale(8.0f);
    // A frame with no press leaves the zoom where the buttons put it.
    Frame();
    expectScale(8.0f);
    Press(editor->m_listWindow, "Zoom Out");
    expectScale(4.0f);
    *editor->m_modelSelection = 1;
    Frame();
    EXPECT_EQ(PreviewModel().m_mesh, meshes->GetMesh("ball"));
    EXPECT_EQ(PreviewModel().m_material, materials->GetMaterialHandle("stone"));
    expectScale(1.0f);
    EXPECT_EQ(*editor->m_meshSelection, 0);
    EXPECT_EQ(*editor->m_materialSelection, 1);
    EXPECT_EQ(editor->m_chosenAnimations,
              (std::vector<std::string>{"animation/anim_skele_run.fbx", "animation/anim_skele_walk.fbx"}));

    // A window closed with its close box is back in the next frame.
    Gui().GetGuiWindow(editor->m_mainWindow)->visible = false;
    Frame();
    EXPECT_TRUE(WindowVisible(editor->m_mainWindow));

    app->ChangeState("OTHER");
    EXPECT_FALSE(WindowVisible(editor->m_listWindow));
    EXPECT_FALSE(WindowVisible(editor->m_mainWindow));
    EXPECT_TRUE(Preview().m_hidden);
    EXPECT_EQ(events, (std::vector<std::string>{"SHOW_CUSTOM_CURSOR", "HIDE_CUSTOM_CURSOR"}));
}

TEST_F(ModelEditorTest, PreviewIsAnimatedOnAClockThatWrapsAndTurnedPitchRollThenYaw)
{
    app->ChangeState("MODEL_EDITOR");
    for (int i = 0; i < 100; ++i)
        Frame();
    // One hundred steps of 1/60 accumulated in float give 0.99999934 rather than exactly 1.
    EXPECT_FLOAT_EQ(Preview().m_animationTime, 0.99999934f);
    EXPECT_EQ(Preview().m_animated, 1);
    EXPECT_EQ(Preview().m_animationIndex, 1);
    Frame();
    // The next step would pass 1, and the clock comes back to exactly 0 instead of keeping the
    // 0.0167 remainder.
    EXPECT_EQ(Preview().m_animationTime, 0.0f);

    editor->m_pitch = 90.0f;
    editor->m_yaw = 90.0f;
    editor->m_roll = 30.0f;
    Frame();
    // Built in the order the preview must use: pitch, roll, then yaw. The yaw-first basis below
    // uses the same angles in reverse order, and its forward vector must differ by more than 0.1,
    // so these angles can tell the two orders apart.
    ztmath::Basis expected;
    expected.Pitch(90.0f);
    expected.Roll(30.0f);
    expected.Yaw(90.0f);
    ztmath::Basis yawFirst;
    yawFirst.Yaw(90.0f);
    yawFirst.Roll(30.0f);
    yawFirst.Pitch(90.0f);
    const ztmath::Basis& shown = Preview().m_transform.m_basis;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(shown.forward[i], expected.forward[i], 1e-5f);
        EXPECT_NEAR(shown.up[i], expected.up[i], 1e-5f);
    }
    EXPECT_GT((shown.forward - yawFirst.forward).Length(), 0.1f);
    // Placed two units along the camera's forward vector in every frame, wherever the camera
    // goes and whatever the preview's turn and scale.
    ztmath::Basis camera;
    camera.Yaw(-60.0f);
    camera.Pitch(-20.0f);
    renderer.SetCameraBasis(camera);
    renderer.SetCameraPosition(ztmath::Vector3(12.0f, -3.0f, 0.5f));
    // Zooming just before the frame shows that a larger scale does not move the preview off the
    // point two units ahead.
    Press(editor->m_listWindow, "Zoom In");
    Frame();
    const ztmath::Vector3 ahead =
        renderer.GetCameraPosition() + renderer.GetCameraBasis().forward * 2.0f;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Preview().m_transform.m_position[i], ahead[i], 1e-5f) << "axis " << i;
}

TEST_F(ModelEditorTest, AnimationRowsAreAddedOnceAndRemovedBySelection)
{
    Frame();
    // Clears the rows loaded from the selected model by the first frame, so the list starts empty.
    editor->m_chosenAnimations.clear();
    *editor->m_animationFileSelection = 2;
    // The second press of the same file adds nothing, because a file already chosen is not added
    // twice.
    Press(editor->m_mainWindow, "Add selected animation");
    Press(editor->m_mainWindow, "Add selected animation");
    *editor->m_animationFileSelection = 4;
    Press(editor->m_mainWindow, "Add selected animation");
    *editor->m_animationFileSelection = 9;  // past the end
    Press(editor->m_mainWindow, "Add selected animation");
    ASSERT_GE(editor->m_animationFiles.size(), 5u);
    EXPECT_EQ(editor->m_chosenAnimations,
              (std::vector<std::string>{editor->m_animationFiles[2], editor->m_animationFiles[4]}));

    *editor->m_chosenRowSelection = 1;
    Press(editor->m_mainWindow, "Remove Animation");
    EXPECT_EQ(editor->m_chosenAnimations, (std::vector<std::string>{editor->m_animationFiles[2]}));
    EXPECT_EQ(*editor->m_chosenRowSelection, 0);
    *editor->m_chosenRowSelection = 3;
    Press(editor->m_mainWindow, "Remove Animation");
    EXPECT_EQ(editor->m_chosenAnimations.size(), 1u);
}

TEST_F(ModelEditorTest, CreatingACopyAndDeletingRewriteTheListAtOnce)
{
    app->ChangeState("MODEL_EDITOR");
    *editor->m_modelSelection = 1;
    Frame();

    // Nothing happens without a name.
    Press(editor->m_mainWindow, "Create Model");
    // With an empty name field the file stays as loaded and the status stays empty.
    EXPECT_EQ(Read("model.init"), kModelList);
    EXPECT_EQ(editor->m_status, "");

    // The new record takes its mesh, material and animations from the selected ballModel, so it
    // equals that record under a new name.
    std::snprintf(editor->m_nameField, sizeof(editor->m_nameField), "ballCopy");
    Press(editor->m_mainWindow, "Create Model");
    EXPECT_EQ(editor->m_status, "ballCopy created.");
    const std::string copy =
        "{\"ModelName\":\"ballCopy\",\"MeshName\":\"ball\",\"MaterialName\":\"stone\","
        "\"AnimationNames\":[\"animation/anim_skele_run.fbx\",\"animation/anim_skele_walk.fbx\"]}";
    EXPECT_EQ(Read("model.init"), "[" + kCoinModel + "," + kBallModel + "," + copy + "]");
    // The model is built when the button is pressed; the name list picks it up only in the
    // following frame.
    EXPECT_GE(models->GetModel("ballCopy"), 0);
    Frame();
    ASSERT_FALSE(editor->m_modelNames.empty());
    EXPECT_EQ(editor->m_modelNames.back(), "ballCopy");

    // A drop-down left past the end of its list creates nothing.
    *editor->m_meshSelection = 5;
    std::snprintf(editor->m_nameField, sizeof(editor->m_nameField), "broken");
    Press(editor->m_mainWindow, "Create Model");
    EXPECT_EQ(models->m_models.size(), 3u);

    // Deleting the selected model; the next update shows the first one at scale 1.
    Press(editor->m_listWindow, "Zoom In");
    Press(editor->m_listWindow, "Delete Model");
    EXPECT_EQ(Read("model.init"), "[" + kCoinModel + "," + copy + "]");
    EXPECT_EQ(*editor->m_modelSelection, 0);
    Frame();
    EXPECT_EQ(PreviewModel().m_mesh, meshes->GetMesh("coin"));
    EXPECT_EQ(Preview().m_transform.m_scale.x, 1.0f);

    *editor->m_modelSelection = 4;
    Press(editor->m_listWindow, "Delete Model");
    EXPECT_EQ(models->m_models.size(), 2u);
}

TEST_F(ModelEditorTest, WithoutModelsThereIsNoPreviewAndTheButtonsDoNothing)
{
    // The lists are filled by the first update; until then there is nothing to delete.
    Press(editor->m_listWindow, "Delete Model");
    EXPECT_EQ(models->m_models.size(), 2u);
    Frame();
    // After the first frame the selection is 0, so each press removes whichever model is first,
    // and the file is rewritten as an empty list.
    Press(editor->m_listWindow, "Delete Model");
    Press(editor->m_listWindow, "Delete Model");
    EXPECT_TRUE(models->m_models.empty());
    EXPECT_EQ(Read("model.init"), "[]");
    Frame();
    // With no models left, the preview stays hidden, and zoom and delete change neither its scale
    // nor the file.
    EXPECT_TRUE(Preview().m_hidden);
    const float scale = Preview().m_transform.m_scale.x;
    Press(editor->m_listWindow, "Zoom In");
    Press(editor->m_listWindow, "Delete Model");
    EXPECT_EQ(Preview().m_transform.m_scale.x, scale);
    EXPECT_EQ(Read("model.init"), "[]");
}

}  // namespace
