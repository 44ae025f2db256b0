// The debug GUI's retained windows and widgets, driven headless through real ImGui frames:
// creation by name and label, clicks and edits reaching the bound variables, hidden widgets,
// drawing order, plots and the main menu bar.
#include "core/gui/GuiManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/gui/GuiHarness.h"

namespace ztengine {
namespace {

using zttest::GuiHarness;

// The panels play always has, in the order the game makes them.
const char* const kAlwaysShownPanels[] = {"State Select",
                                          "System",
                                          "Options",
                                          "In Game Shadow Settings",
                                          "Physics Engine Settings",
                                          "Player Control Values",
                                          "Projectile Hotpoint modifier",
                                          "Dynamic Character Controller offsets",
                                          "Scene Select"};

class GuiManagerTest : public ::testing::Test {
protected:
    GuiHarness m_h;
};

TEST_F(GuiManagerTest, WindowsAreCreatedOnceByNameAndReopened)
{
    GuiManager& m = m_h.Manager();
    const int panel = m.CreateWindow("Panel", true, 300.0f, 200.0f);
    const int other = m.CreateWindow("Other", false, 100.0f, 100.0f);
    EXPECT_EQ(panel, 0);
    EXPECT_EQ(other, 1);

    m.m_windows[panel].visible = false;
    EXPECT_EQ(m.CreateWindow("Panel", false, 10.0f, 10.0f), panel);
    EXPECT_TRUE(m.m_windows[panel].visible);
    EXPECT_TRUE(m.m_windows[panel].listed) << "the first call's listed flag holds";
    EXPECT_FLOAT_EQ(m.m_windows[panel].width, 300.0f);
    EXPECT_EQ(m.CreateWindow("panel", true, 1.0f, 1.0f), 2) << "names are case-sensitive";

    m_h.Frame();
    m_h.Frame();
    ImGuiWindow* window = GuiHarness::Window("Panel");
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->Size.x, 300.0f);
    EXPECT_FLOAT_EQ(window->Size.y, 200.0f);
    int named = 0;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        named += std::strcmp(w->Name, "Panel") == 0 ? 1 : 0;
    EXPECT_EQ(named, 1);
}

TEST_F(GuiManagerTest, LabelledWidgetsAreFoundByLabelAndKeepTheirFirstBinding)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 300.0f);
    int i1 = 0, i2 = 0;
    float f1 = 0.0f, f2 = 0.0f;
    float v1[3] = {}, v2[3] = {};
    char t1[64] = "", t2[64] = "";
    bool b1 = false, b2 = false;
    int calls = 0;

    struct Case {
        GuiWidgetKind kind;
        std::function<int(bool second)> add;
        std::function<const void*(int index)> bound;
        const void* first;
    };
    const GuiWindowWidgets& s = *m.GetWidgets(w);
    const std::vector<Case> cases = {
        {GuiWidgetSliderInt, [&](bool b) { return m.AddSliderInt(w, "l", b ? &i2 : &i1, 0, 9); },
         [&](int i) { return s.sliderInts.records[i].value; }, &i1},
        {GuiWidgetSliderFloat,
         [&](bool b) { return m.AddSliderFloat(w, "l", b ? &f2 : &f1, 0.0f, 1.0f); },
         [&](int i) { return s.sliderFloats.records[i].value; }, &f1},
        {GuiWidgetInputText, [&](bool b) { return m.AddInputText(w, "l", b ? t2 : t1); },
         [&](int i) { return s.inputTexts.records[i].buffer; }, t1},
        {GuiWidgetInputInt, [&](bool b) { return m.AddInputInt(w, "l", b ? &i2 : &i1); },
         [&](int i) { return s.inputInts.records[i].value; }, &i1},
        {GuiWidgetInputFloat, [&](bool b) { return m.AddInputFloat(w, "l", b ? &f2 : &f1); },
         [&](int i) { return s.inputFloats.records[i].value; }, &f1},
        {GuiWidgetInputFloat2, [&](bool b) { return m.AddInputFloat2(w, "l", b ? v2 : v1); },
         [&](int i) { return s.inputFloat2s.records[i].values; }, v1},
        {GuiWidgetInputFloat3, [&](bool b) { return m.AddInputFloat3(w, "l", b ? v2 : v1); },
         [&](int i) { return s.inputFloat3s.records[i].values; }, v1},
        {GuiWidgetCheckbox, [&](bool b) { return m.AddCheckbox(w, "l", b ? &b2 : &b1); },
         [&](int i) { return s.checkboxes[i].value; }, &b1},
        {GuiWidgetDragFloat3, [&](bool b) { return m.AddDragFloat3(w, "l", b ? v2 : v1, 0.1f); },
         [&](int i) { return s.drags[i].values; }, v1},
        {GuiWidgetButton,
         [&](bool b) { return m.AddButton(w, "l", [&calls, b] { calls += b ? 100 : 1; }); },
         [&](int) { return static_cast<const void*>(nullptr); }, nullptr},
    };
    for (const Case& c : cases) {
        const size_t entries = s.layout.size();
        const int first = c.add(false);
        m.HideWidget(w, c.kind, first);
        EXPECT_EQ(c.add(true), first) << "kind " << c.kind;
        ASSERT_EQ(s.layout.size(), entries + 1) << "kind " << c.kind;
        EXPECT_TRUE(s.layout.back().visible) << "a repeated add shows it again, kind " << c.kind;
        EXPECT_EQ(c.bound(first), c.first) << "kind " << c.kind;
    }
    s.buttons[0].callback();
    EXPECT_EQ(calls, 1) << "the button keeps its first callback";
}

TEST_F(GuiManagerTest, TextsViewsListsDropDownsAndPlotsAreAlwaysAddedAnew)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 300.0f);
    int value = 0;
    std::string text = "x";
    std::vector<std::string> rows = {"a"};
    std::vector<float> samples;
    const std::vector<std::function<int()>> adds = {
        [&] { return m.AddText(w, "same"); },
        [&] { return m.AddTextRef(w, &text); },
        [&] { return m.AddVarView(w, &value, GuiVarViewInt, "same"); },
        [&] { return m.AddList(w, &rows); },
        [&] { return m.AddDropDownList(w, "same", &rows); },
        [&] { return m.AddPlotLines(w, "same", &samples, 4, "", 0.0f, 1.0f, 0.0f, 50.0f); },
    };
    for (const auto& add : adds) {
        const int first = add();
        EXPECT_EQ(add(), first + 1);
    }
    EXPECT_EQ(m.GetWidgets(w)->layout.size(), 12u);
    m_h.Frame();  // two drop-downs or plots of one label draw side by side
}

TEST_F(GuiManagerTest, NullVariableBindsToAZeroedValueOwnedByTheGui)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 300.0f);
    const GuiWindowWidgets& s = *m.GetWidgets(w);
    const int si = m.AddSliderInt(w, "si", nullptr, 0, 5);
    const int sf = m.AddSliderFloat(w, "sf", nullptr, 0.0f, 5.0f);
    const int it = m.AddInputText(w, "it", nullptr);
    const int ii = m.AddInputInt(w, "ii", nullptr);
    const int if1 = m.AddInputFloat(w, "if", nullptr);
    const int if2 = m.AddInputFloat2(w, "if2", nullptr);
    const int if3 = m.AddInputFloat3(w, "if3", nullptr);
    const int ii2 = m.AddInputInt(w, "ii2", nullptr);

    EXPECT_EQ(*s.sliderInts.records[si].value, 0);
    EXPECT_EQ(*s.sliderFloats.records[sf].value, 0.0f);
    EXPECT_STREQ(s.inputTexts.records[it].buffer, "");
    EXPECT_EQ(*s.inputInts.records[ii].value, 0);
    EXPECT_EQ(*s.inputFloats.records[if1].value, 0.0f);
    EXPECT_EQ(s.inputFloat2s.records[if2].values[1], 0.0f);
    EXPECT_EQ(s.inputFloat3s.records[if3].values[2], 0.0f);
    EXPECT_NE(s.inputInts.records[ii].value, s.inputInts.records[ii2].value);
    EXPECT_EQ(s.inputInts.owned[1]->widgetIndex, ii2);
    m_h.Frame();
}

TEST_F(GuiManagerTest, ClickedButtonRunsItsCallbackOnce)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 200.0f);
    int clicks = 0;
    m.AddButton(w, "Press", [&clicks] { ++clicks; });
    m_h.Frame();
    const auto at = m_h.Locate("Panel", "Press");
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(clicks, 0) << "hovering is not clicking";

    m_h.Click(*at);
    EXPECT_EQ(clicks, 1);
    for (int i = 0; i < 5; ++i)
        m_h.Frame(*at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiManagerTest, ButtonCallbackMayAddWindowsAndWidgetsWhileTheyAreDrawn)
{
    struct Context {
        GuiManager* manager;
        int window;
        int clicks;
    };
    GuiManager& m = m_h.Manager();
    Context context{&m, m.CreateWindow("Panel", true, 300.0f, 200.0f), 0};
    // A small callable lives inside the button record, which the adds below move: it must
    // still be intact when it reads its capture after them.
    m.AddButton(context.window, "Grow", [c = &context] {
        for (int i = 0; i < 100; ++i) {
            const std::string name = "Spawned " + std::to_string(i);
            c->manager->AddButton(c->window, name, [] {});
            c->manager->AddText(c->manager->CreateWindow(name, false, 50.0f, 50.0f), name);
        }
        ++c->clicks;
    });
    m_h.Frame();
    const auto at = m_h.Locate("Panel", "Grow");
    ASSERT_TRUE(at.has_value());
    m_h.Click(*at);
    m_h.Frame();
    EXPECT_EQ(context.clicks, 1);
    EXPECT_EQ(m.m_windows.size(), 101u);
    EXPECT_EQ(m.GetWidgets(context.window)->buttons.size(), 101u);
}

TEST_F(GuiManagerTest, SlidersInputsAndCheckboxesWriteTheirVariables)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 400.0f, 300.0f);
    float level = 5.0f;
    int count = 50;
    bool on = false;
    float threshold = 0.2126f;
    char name[64] = "old";
    m.AddSliderFloat(w, "Level", &level, 0.0f, 10.0f);
    m.AddSliderInt(w, "Count", &count, 0, 100);
    m.AddCheckbox(w, "On", &on);
    m.AddInputFloat(w, "Threshold", &threshold);
    m.AddInputText(w, "Name", name);
    m_h.Frame();

    const auto levelAt = m_h.Locate("Panel", "Level");
    const auto countAt = m_h.Locate("Panel", "Count");
    const auto onAt = m_h.Locate("Panel", "On");
    const auto thresholdAt = m_h.Locate("Panel", "Threshold");
    const auto nameAt = m_h.Locate("Panel", "Name");
    ASSERT_TRUE(levelAt && countAt && onAt && thresholdAt && nameAt);

    m_h.Click(*levelAt);  // the left end of the slider
    EXPECT_LT(level, 1.0f);
    // Fields end where the column of the widest label begins.
    const ImGuiWindow* panel = GuiHarness::Window("Panel");
    const float sliderRight = panel->Pos.x + panel->Size.x - panel->WindowPadding.x -
                              ImGui::CalcTextSize("Threshold").x -
                              ImGui::GetStyle().ItemInnerSpacing.x - 2.0f;
    m_h.Click(ImVec2(sliderRight, countAt->y));
    EXPECT_EQ(count, 100);
    m_h.Click(*onAt);
    EXPECT_TRUE(on);

    // Full precision: the field shows 0.212600, so a digit typed at its end makes 0.2126005.
    m_h.Click(*thresholdAt);
    m_h.Key(GLFW_KEY_END, GLFW_PRESS);
    m_h.Key(GLFW_KEY_END, GLFW_RELEASE);
    m_h.Type("5");
    m_h.Key(GLFW_KEY_ENTER, GLFW_PRESS);
    m_h.Key(GLFW_KEY_ENTER, GLFW_RELEASE);
    EXPECT_FLOAT_EQ(threshold, 0.2126005f);

    m_h.Click(*nameAt);
    m_h.Key(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS);  // select all, through the key map
    m_h.Key(GLFW_KEY_A, GLFW_PRESS);
    m_h.Key(GLFW_KEY_A, GLFW_RELEASE);
    m_h.Key(GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE);
    m_h.Type("Torch");
    m_h.Key(GLFW_KEY_ENTER, GLFW_PRESS);
    EXPECT_STREQ(name, "Torch");
}

// Two- and three-float inputs show three decimals: an edit keeps what the field showed and the
// digit typed after it, and a component left alone keeps its value.
TEST_F(GuiManagerTest, TwoAndThreeFloatInputsShowThreeDecimals)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 400.0f, 300.0f);
    float tiling[2] = {0.2126f, 0.7152f};
    float bloom[3] = {0.2126f, 0.7152f, 0.0722f};
    m.AddInputFloat2(w, "Tiling", tiling);
    m.AddInputFloat3(w, "Bloom", bloom);
    m_h.Frame();

    struct Case {
        const char* label;
        float* values;
        std::vector<float> after;
    };
    const Case cases[] = {{"Tiling", tiling, {0.2135f, 0.7152f}}, {"Bloom", bloom, {0.2135f, 0.7152f, 0.0722f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each component is a field of its own, pushed under its number inside the label's id.
        const int component = 0;
        const ImGuiID firstField = ImHashData(&component, sizeof(component), GuiHarness::IdOf("Panel", c.label));
        const auto at = m_h.Locate("Panel", firstField);
        ASSERT_TRUE(at);
        m_h.Click(*at);
        m_h.Key(GLFW_KEY_END, GLFW_PRESS);
        m_h.Key(GLFW_KEY_END, GLFW_RELEASE);
        m_h.Type("5");  // the field shows 0.213
        m_h.Key(GLFW_KEY_ENTER, GLFW_PRESS);
        m_h.Key(GLFW_KEY_ENTER, GLFW_RELEASE);
        EXPECT_EQ(std::vector<float>(c.values, c.values + c.after.size()), c.after);
    }
}

TEST_F(GuiManagerTest, IntSliderLeavesALargeValueAloneUntilMoved)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 200.0f);
    int seed = (1 << 24) + 1;  // not a float
    m.AddSliderInt(w, "Seed", &seed, 0, 1 << 30);
    for (int i = 0; i < 10; ++i)
        m_h.Frame();
    EXPECT_EQ(seed, (1 << 24) + 1);
}

TEST_F(GuiManagerTest, HiddenWidgetsAreNotDrawnAndShowingBringsThemBack)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 200.0f);
    int clicks = 0;
    const int first = m.AddButton(w, "First", [&clicks] { clicks += 1; });
    m.AddButton(w, "Second", [&clicks] { clicks += 10; });
    m_h.Frame();
    const auto firstAt = m_h.Locate("Panel", "First");
    ASSERT_TRUE(firstAt.has_value());

    m.HideWidget(w, GuiWidgetButton, first);
    EXPECT_FALSE(m_h.Locate("Panel", "First").has_value());
    m_h.Click(*firstAt);
    EXPECT_EQ(clicks, 10) << "the next widget moved up into the hidden one's place";

    m.ShowWidget(w, GuiWidgetButton, first);
    m_h.Click(*firstAt);
    EXPECT_EQ(clicks, 11);
}

TEST_F(GuiManagerTest, HeadersComeFirstAndTopLevelWidgetsBelowThem)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 300.0f);
    bool flag = false;
    m.AddCheckbox(w, "Top", &flag, -1);  // added before the header exists
    const int header = m.AddCollapsingHeader(w, "Section");
    EXPECT_EQ(m.AddCollapsingHeader(w, "Section"), header);
    m.AddCheckbox(w, "Inner", &flag, header);
    m.AddCheckbox(w, "Elsewhere", &flag, 5);  // no such header: never drawn
    m_h.Frame();

    const ImGuiID top = GuiHarness::IdOf("Panel", "Top");
    const ImGuiID section = GuiHarness::IdOf("Panel", "Section");
    const ImGuiID inner = GuiHarness::IdOf("Panel", "Inner");
    EXPECT_EQ(m_h.HoverScan("Panel"), (std::vector<ImGuiID>{section, top}))
        << "a closed header hides its widgets";

    ImGuiWindow* panel = GuiHarness::Window("Panel");
    panel->StateStorage.SetInt(section, 1);  // as if the user had opened it
    EXPECT_EQ(m_h.HoverScan("Panel"), (std::vector<ImGuiID>{section, inner, top}));
}

TEST_F(GuiManagerTest, ListSelectsTheClickedRowAndDropDownSelectionIsKept)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 300.0f);
    std::vector<std::string> rows = {"alpha", "beta", "beta"};
    const int list = m.AddList(w, &rows);
    int* selected = m.GetListSelection(w, list);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(*selected, 0);

    const int dropDown = m.AddDropDownList(w, "States", &rows);
    int* choice = m.GetDropDownListSelection(w, dropDown);
    ASSERT_NE(choice, nullptr);
    *choice = 2;
    // Selections stay put while the stores grow.
    for (int i = 0; i < 100; ++i) {
        m.AddList(w, &rows);
        m.AddDropDownList(w, "More", &rows);
    }
    EXPECT_EQ(m.GetDropDownListSelection(w, dropDown), choice);
    EXPECT_EQ(m.GetListSelection(w, list), selected);

    // The panel grows to hold its two hundred rows once they have been measured, then stays put.
    for (int frame = 0; frame < 3; ++frame)
        m_h.Frame();
    ImGuiWindow* panel = GuiHarness::Window("Panel");
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    const float third = panel->ContentRegionRect.Min.y + rowHeight * 2.5f;
    m_h.Click(ImVec2(panel->Pos.x + 20.0f, third));
    EXPECT_EQ(*selected, 2) << "the second of two equal rows is a row of its own";
    EXPECT_EQ(*choice, 2);
}

TEST_F(GuiManagerTest, IndexNeverReturnedAnswersNothing)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 300.0f);
    std::vector<std::string> rows;
    float value = 0.0f;
    EXPECT_EQ(m.AddInputFloat(7, "x", &value), -1);
    EXPECT_EQ(m.AddButton(-1, "x", [] {}), -1);
    EXPECT_EQ(m.AddCollapsingHeader(3, "x"), -1);
    EXPECT_EQ(m.GetDropDownListSelection(w, 0), nullptr);
    EXPECT_EQ(m.GetDropDownListSelection(9, 0), nullptr);
    EXPECT_EQ(m.GetListSelection(w, -1), nullptr);
    EXPECT_EQ(m.GetGuiWindow(1), nullptr);
    m.HideWidget(4, GuiWidgetButton, 0);
    m.ShowWidget(w, GuiWidgetButton, 3);
    EXPECT_EQ(m.m_windows.size(), 1u);
    EXPECT_TRUE(m.GetWidgets(w)->layout.empty());
    m_h.Frame();
}

TEST_F(GuiManagerTest, LinePlotKeepsAFullGraphAndMovesOneSamplePerDraw)
{
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 300.0f);
    std::vector<float> history;
    const int plot = m.AddPlotLines(w, "FPS: ", &history, 100, "", 0.0f, 65.0f, 0.0f, 170.0f);
    EXPECT_EQ(history.size(), 101u);
    const GuiPlotLines& record = m.GetWidgets(w)->plots[static_cast<size_t>(plot)];

    m_h.Frame();
    EXPECT_EQ(record.offset, 0);
    history.push_back(30.0f);
    m_h.Frame();
    EXPECT_EQ(record.offset, 1);
    history.push_back(31.0f);
    history.push_back(32.0f);
    m_h.Frame();
    EXPECT_EQ(record.offset, 2) << "one step per draw, however many samples arrived";

    history.clear();
    m_h.Frame();
    EXPECT_EQ(history.size(), 101u);
    EXPECT_EQ(record.offset, 0);

    history.push_back(1.0f);
    m_h.Frame();
    history.resize(3);  // shrunk, not emptied
    m_h.Frame();
    EXPECT_EQ(record.offset, 0);
    EXPECT_EQ(record.lastSeenSize, 3);

    m.GetGuiWindow(w)->visible = false;
    history.clear();
    m_h.Frame();
    EXPECT_TRUE(history.empty()) << "a closed window's plot is not drawn";
}

TEST_F(GuiManagerTest, WindowsMenuTogglesListedWindows)
{
    GuiManager& m = m_h.Manager();
    const int listed = m.CreateWindow("Listed", true, 200.0f, 100.0f);
    m.CreateWindow("Unlisted", false, 200.0f, 100.0f);
    m_h.Frame();

    ASSERT_TRUE(m_h.OpenMenu("Windows"));
    EXPECT_FALSE(m_h.Locate("##Menu_00", "Unlisted").has_value());
    const auto item = m_h.Locate("##Menu_00", "Listed");
    ASSERT_TRUE(item.has_value());
    m_h.Click(*item);
    EXPECT_FALSE(m.m_windows[static_cast<size_t>(listed)].visible);

    ASSERT_TRUE(m_h.OpenMenu("Windows"));
    m_h.Click(*m_h.Locate("##Menu_00", "Listed"));
    EXPECT_TRUE(m.m_windows[static_cast<size_t>(listed)].visible);
}

TEST_F(GuiManagerTest, QuitInTheFileMenuAsksTheApplicationToShutDown)
{
    GuiManager& m = m_h.Manager();
    int asked = 0;
    m.m_quitCallback = [&asked] { ++asked; };
    m_h.Frame();
    ASSERT_TRUE(m_h.OpenMenu("File"));
    const auto quit = m_h.Locate("##Menu_00", "Quit");
    ASSERT_TRUE(quit);
    m_h.Click(*quit);  // the process goes on: the application ends the run itself
    EXPECT_EQ(asked, 1);
}

// Opened the first time, every panel has its own place and size inside a 1280 x 800 window, and
// the panels a designer sees together in an editor overlap neither each other nor the middle of
// the screen, where the preview is; the backgrounds are opaque.
TEST_F(GuiManagerTest, PanelsOpenOpaqueInTheirOwnPlacesThatFitTheWindow)
{
    const ImVec4* colors = ImGui::GetStyle().Colors;
    for (ImGuiCol col : {ImGuiCol_WindowBg, ImGuiCol_PopupBg, ImGuiCol_TitleBg,
                         ImGuiCol_TitleBgActive, ImGuiCol_TitleBgCollapsed, ImGuiCol_MenuBarBg})
        EXPECT_EQ(colors[col].w, 1.0f) << ImGui::GetStyleColorName(col);

    const std::vector<std::string> always(std::begin(kAlwaysShownPanels), std::end(kAlwaysShownPanels));
    const std::vector<std::vector<std::string>> editors = {
        {"Material Select", "Material Editor"},
        {"Mesh Editor", "Mesh List"},
        {"Model List", "Model Editor"},
        {"Prop List Window", "Scene", "Selected Prop Window", "Scene Settings"},
        {"Point Light"},
        {"Current Audio", "Create Audio"}};
    GuiManager& m = m_h.Manager();
    for (const std::string& name : always)
        m.CreateWindow(name, true, 640.0f, 640.0f);
    for (const auto& editor : editors)
        for (const std::string& name : editor)
            m.CreateWindow(name, true, 400.0f, 300.0f);
    m_h.Frame();
    m_h.Frame();

    const ImRect screen(ImVec2(0.0f, 0.0f), ImVec2(1280.0f, 800.0f));
    const ImRect middle(ImVec2(440.0f, 200.0f), ImVec2(840.0f, 600.0f));
    for (const auto& editor : editors) {
        std::vector<std::string> shown = always;
        shown.insert(shown.end(), editor.begin(), editor.end());
        for (size_t i = 0; i < shown.size(); ++i) {
            ImGuiWindow* a = GuiHarness::Window(shown[i].c_str());
            ASSERT_NE(a, nullptr) << shown[i];
            const ImRect ra = a->Rect();
            EXPECT_TRUE(screen.Contains(ra)) << shown[i];
            EXPECT_GE(ra.Min.y, 19.0f) << shown[i] << " is under the menu bar";
            EXPECT_FALSE(ra.Overlaps(middle)) << shown[i] << " covers the preview";
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const ImRect rb = GuiHarness::Window(shown[j].c_str())->Rect();
                EXPECT_FALSE(ra.Overlaps(rb)) << shown[i] << " overlaps " << shown[j];
            }
        }
    }
    // The tuning panels start folded to their title bars and unfold to a readable size.
    ImGuiWindow* options = GuiHarness::Window("Options");
    EXPECT_TRUE(options->Collapsed);
    EXPECT_GE(options->SizeFull.x, 400.0f);
    EXPECT_FALSE(GuiHarness::Window("State Select")->Collapsed);
}

TEST_F(GuiManagerTest, ALayoutTheUserSavedWinsOverThePanelsDefaults)
{
    ImGui::LoadIniSettingsFromMemory("[Window][State Select]\nPos=500,300\nSize=220,120\n"
                                     "Collapsed=0\n\n[Window][Options]\nPos=700,100\n"
                                     "Size=300,300\nCollapsed=0\n");
    GuiManager& m = m_h.Manager();
    m.CreateWindow("State Select", true, 250.0f, 200.0f);
    m.CreateWindow("Options", true, 640.0f, 640.0f);
    m.CreateWindow("System", true, 200.0f, 200.0f);
    m_h.Frame();
    ImGuiWindow* select = GuiHarness::Window("State Select");
    EXPECT_EQ(select->Pos.x, 500.0f);
    EXPECT_EQ(select->Pos.y, 300.0f);
    EXPECT_EQ(select->SizeFull.x, 220.0f);
    ImGuiWindow* options = GuiHarness::Window("Options");
    EXPECT_FALSE(options->Collapsed);
    EXPECT_EQ(options->Pos.x, 700.0f);
    // A panel the saved layout does not know takes its default.
    EXPECT_EQ(GuiHarness::Window("System")->Pos.y, 110.0f);
}

TEST(GuiRectTest, AnOpenWindowIsMovedOntoTheDisplayAndShrunkOnlyWhereItMust)
{
    struct Case {
        const char* what;
        GuiRect in;
        float width, height;
        GuiRect out;
    };
    const Case cases[] = {
        {"lies whole on the display", {10, 30, 300, 200}, 1280, 800, {10, 30, 300, 200}},
        {"unfolded near the bottom", {0, 390, 430, 640}, 1280, 800, {0, 160, 430, 640}},
        {"past the right edge", {1100, 20, 420, 300}, 1280, 800, {860, 20, 420, 300}},
        {"under the menu bar", {0, 0, 300, 90}, 1280, 800, {0, 20, 300, 90}},
        {"taller than the room below the bar", {0, 390, 640, 640}, 800, 600, {0, 20, 640, 580}},
        {"wider than the display, left of it", {-50, 20, 900, 100}, 800, 600, {0, 20, 800, 100}},
        {"a display with no room", {5, 5, 100, 100}, 0, 0, {0, 20, 0, 0}},
    };
    for (const Case& c : cases) {
        const GuiRect out = FitGuiRect(c.in, c.width, c.height);
        EXPECT_EQ(out.x, c.out.x) << c.what;
        EXPECT_EQ(out.y, c.out.y) << c.what;
        EXPECT_EQ(out.width, c.out.width) << c.what;
        EXPECT_EQ(out.height, c.out.height) << c.what;
    }
}

// A panel that must be brought onto the display takes the nearest place there that covers no
// panel that stays; with none left it covers one rather than leave the display, and then the
// rows of another rather than its title bar, and the rest of a title bar rather than its arrow.
TEST(GuiRectTest, APanelBroughtOntoTheDisplayCoversNoOther)
{
    const GuiRect stateSelect{0, 20, 300, 90};
    const GuiRect system{0, 110, 300, 270};
    const GuiRect options{0, 581, 640, 19};
    struct Case {
        const char* what;
        GuiRect in;
        float width, height;
        std::vector<GuiRect> others;
        GuiRect out;
        float titleBar = 0.0f;  // the height of the others' title bars
    };
    const Case cases[] = {
        {"free where fitting puts it", {0, 632, 640, 19}, 1280, 600, {stateSelect, system},
         {0, 581, 640, 19}},
        {"the bottom line taken: just above it", {0, 656, 650, 19}, 1280, 600,
         {stateSelect, system, options}, {0, 562, 650, 19}},
        {"touching is not covering", {0, 656, 640, 19}, 1280, 399, {stateSelect, system},
         {0, 380, 640, 19}},
        {"the column full: beside the panel above", {0, 656, 650, 19}, 1280, 400,
         {stateSelect, system, {0, 381, 640, 19}}, {300, 362, 650, 19}},
        {"below the panel it fell on, nearer than beside it", {1100, 20, 420, 300}, 1280, 800,
         {{860, 20, 420, 370}}, {860, 390, 420, 300}},
        {"below the panel it fell on: just above it would be over the menu bar", {0, 50, 200, 30},
         400, 400, {{0, 40, 400, 100}}, {0, 140, 200, 30}},
        {"the display full: over another", {0, 90, 200, 30}, 400, 100, {{0, 20, 400, 80}},
         {0, 70, 200, 30}},
        {"no free place: where it hides the least of the others", {0, 20, 250, 250}, 400, 300,
         {{0, 20, 100, 280}, {300, 20, 100, 100}}, {100, 50, 250, 250}},
        {"over the rows of another, below its title bar", {0, 20, 200, 100}, 400, 300,
         {{0, 20, 400, 280}}, {0, 39, 200, 100}, 19},
        {"as tall as the room: over a title bar, right of its arrow", {0, 20, 200, 180}, 400, 200,
         {{0, 20, 400, 180}}, {38, 20, 200, 180}, 19},
    };
    for (const Case& c : cases) {
        const GuiRect out = PlaceGuiRect(c.in, c.width, c.height, c.others, c.titleBar);
        EXPECT_EQ(out.x, c.out.x) << c.what;
        EXPECT_EQ(out.y, c.out.y) << c.what;
        EXPECT_EQ(out.width, c.out.width) << c.what;
        EXPECT_EQ(out.height, c.out.height) << c.what;
    }
}

// The panels a player always has, laid out in a 1280 x 800 window (the folded ones stacked along
// its bottom edge) and the game then started in a smaller window with that saved layout: every
// panel lies whole on the screen, none over another, the folded ones still folded. Back in the
// 1280 x 800 window, and in the smaller one again, they still do.
TEST(GuiPlacementTest, PanelsOfALayoutSavedInALargerWindowComeOntoASmallerOneSideBySide)
{
    struct Asked {
        const char* name;
        float width, height;
        bool folded;
    };
    const Asked windows[] = {
        {"State Select", 250, 200, false},
        {"System", 200, 200, false},
        {"Options", 640, 640, true},
        {"In Game Shadow Settings", 650, 450, true},
        {"Physics Engine Settings", 450, 450, true},
        {"Player Control Values", 580, 350, true},
        {"Projectile Hotpoint modifier", 350, 250, true},
        {"Dynamic Character Controller offsets", 350, 350, true},
        {"Scene Select", 200, 100, true},
    };
    auto expectSideBySide = [&](const ImVec2& display, const std::string& when) {
        const ImRect screen(ImVec2(0.0f, 20.0f), display);
        for (size_t i = 0; i < std::size(windows); ++i) {
            ImGuiWindow* a = GuiHarness::Window(windows[i].name);
            ASSERT_NE(a, nullptr) << windows[i].name;
            EXPECT_EQ(a->Collapsed, windows[i].folded) << windows[i].name << when;
            EXPECT_TRUE(screen.Contains(a->Rect())) << windows[i].name << when;
            for (size_t j = i + 1; j < std::size(windows); ++j)
                EXPECT_FALSE(a->Rect().Overlaps(GuiHarness::Window(windows[j].name)->Rect()))
                    << windows[i].name << " covers " << windows[j].name << when;
        }
    };
    std::string saved;
    {
        zttest::GuiHarness h;
        for (const Asked& asked : windows)
            h.Manager().CreateWindow(asked.name, true, asked.width, asked.height);
        h.Frame();
        h.Frame();
        saved = ImGui::SaveIniSettingsToMemory();
    }
    for (const ImVec2 display :
         {ImVec2(1280, 600), ImVec2(1024, 600), ImVec2(800, 600), ImVec2(1280, 480),
          ImVec2(1280, 400)}) {
        const std::string size = " at " + std::to_string(static_cast<int>(display.x)) + " x " +
                                 std::to_string(static_cast<int>(display.y));
        // The next start in the smaller window, with the layout ImGui saved.
        zttest::GuiHarness h;
        ImGui::LoadIniSettingsFromMemory(saved.c_str(), saved.size());
        h.SetDisplay(static_cast<int>(display.x), static_cast<int>(display.y));
        for (const Asked& asked : windows)
            h.Manager().CreateWindow(asked.name, true, asked.width, asked.height);
        h.Frame();
        h.Frame();
        expectSideBySide(display, size);
        h.SetDisplay(1280, 800);
        h.Frame();
        expectSideBySide(ImVec2(1280, 800), " back at 1280 x 800 from" + size);
        // The window made smaller while the panels are shown.
        h.SetDisplay(static_cast<int>(display.x), static_cast<int>(display.y));
        h.Frame();
        h.Frame();
        expectSideBySide(display, " again" + size);
    }
}

// Every debug window of the game at the size it asks for, each unfolded as a developer unfolds
// it, in a 1280 x 800 and in an 800 x 600 game window: each lies whole on the screen, below the
// menu bar, also when a layout saved in a larger window put it elsewhere; the editors' column
// stays against the right edge.
TEST(GuiPlacementTest, EveryUnfoldedWindowLiesWholeOnTheScreenAtBothWindowSizes)
{
    struct Asked {
        const char* name;
        float width, height;
    };
    const Asked windows[] = {
        {"State Select", 250, 200},         {"System", 200, 200},
        {"Options", 640, 640},              {"In Game Shadow Settings", 650, 450},
        {"Physics Engine Settings", 450, 450}, {"Player Control Values", 580, 350},
        {"Projectile Hotpoint modifier", 350, 250},
        {"Dynamic Character Controller offsets", 350, 350},
        {"Scene Select", 200, 100},         {"Sandbox Scene Select", 200, 100},
        {"Material Select", 310, 250},      {"Material Editor", 310, 250},
        {"Mesh Editor", 400, 300},          {"Mesh List", 300, 200},
        {"Model List", 300, 200},           {"Model Editor", 400, 300},
        {"Prop List Window", 300, 200},     {"Scene", 300, 350},
        {"Selected Prop Window", 300, 330}, {"Point Light", 300, 200},
        {"Scene Settings", 300, 200},       {"Current Audio", 350, 200},
        {"Create Audio", 350, 200},         {"A window of no layout", 900, 900},
    };
    for (const ImVec2 display : {ImVec2(1280, 800), ImVec2(800, 600)}) {
        zttest::GuiHarness h;
        h.SetDisplay(static_cast<int>(display.x), static_cast<int>(display.y));
        ImGui::LoadIniSettingsFromMemory("[Window][Create Audio]\nPos=1000,700\nSize=350,200\n"
                                         "Collapsed=0\n");
        for (const Asked& asked : windows)
            h.Manager().CreateWindow(asked.name, true, asked.width, asked.height);
        h.Frame();
        for (const Asked& asked : windows)
            h.Unfold(asked.name);
        h.Frame();
        const ImRect screen(ImVec2(0.0f, 20.0f), display);
        const std::string size = std::to_string(static_cast<int>(display.x)) + " x " +
                                 std::to_string(static_cast<int>(display.y));
        for (const Asked& asked : windows) {
            ImGuiWindow* window = GuiHarness::Window(asked.name);
            ASSERT_NE(window, nullptr) << asked.name;
            EXPECT_FALSE(window->Collapsed) << asked.name << " at " << size;
            EXPECT_TRUE(screen.Contains(window->Rect())) << asked.name << " at " << size;
        }
        EXPECT_EQ(GuiHarness::Window("Mesh Editor")->Rect().Max.x, display.x) << size;
    }
}

// The panels a player always has, with the sizes they ask for and the rows and labels they show
// in the game; values bound to the GUI's own.
void AddAlwaysShownPanels(GuiManager& m)
{
    static bool boxes[32] = {};
    static std::vector<std::string> names{"Hub", "Dungeon"};
    size_t box = 0;
    auto fields = [&m](int w, std::initializer_list<const char*> labels) {
        for (const char* label : labels)
            m.AddInputFloat(w, label, nullptr);
    };
    auto checks = [&](int w, std::initializer_list<const char*> labels) {
        for (const char* label : labels)
            m.AddCheckbox(w, label, &boxes[box++]);
    };
    int w = m.CreateWindow("State Select", true, 250, 200);
    m.AddDropDownList(w, "State List", &names);
    w = m.CreateWindow("System", true, 200, 200);
    fields(w, {"FPS   : ", "DT    : ", "Render: "});
    w = m.CreateWindow("Options", true, 640, 640);
    checks(w, {"Enable Motion Blur", "Enable Screen Space Ambient Occlusion",
               "Enable Depth Of Field(Linear)", "Enable Bloom", "Enable Fog"});
    for (const char* label : {"Blur Amt", "SSAO Radius", "SSAO Strength", "SSAO AngleAllowance",
                              "Focus Distance", "Focus Range", "Bloom Threshold", "Bloom Amount",
                              "Fog Start", "Fog End", "Fog Density", "Exposure", "Gamma"})
        m.AddSliderFloat(w, label, nullptr, 0.0f, 1.0f);
    m.AddButton(w, "Apply Settings", [] {});
    m.AddButton(w, "Load Previous Settings", [] {});
    w = m.CreateWindow("In Game Shadow Settings", true, 650, 450);
    for (const char* world : {"OVERWORLD", "DUNGEON"}) {
        const std::string in = std::string("(") + world + ")";
        m.AddText(w, std::string("Setting ") + world);
        m.AddInputFloat3(w, "Set Sun Position" + in, nullptr);
        m.AddInputFloat3(w, "Set Light Direction Euler" + in, nullptr);
        m.AddInputInt(w, "Set Projection W" + in, nullptr);
        m.AddInputInt(w, "Set Projection H" + in, nullptr);
        m.AddInputFloat(w, "Set Projection N" + in, nullptr);
        m.AddInputFloat(w, "Set Projection F" + in, nullptr);
        m.AddInputFloat(w, "Set Distance from Origin" + in, nullptr);
    }
    checks(w, {"Show Shadow Map"});
    for (const char* label : {"Save Settings", "Load Previous Settings",
                              "Set Sun Position To Camera(Overworld)",
                              "Set Sun Position To Camera(Dungeon)"})
        m.AddButton(w, label, [] {});
    w = m.CreateWindow("Physics Engine Settings", true, 450, 450);
    m.AddInputFloat3(w, "Gravity", nullptr);
    fields(w, {"Position Iterations", "Velocity Iterations", "Time steps"});
    m.AddButton(w, "Save Settings", [] {});
    w = m.CreateWindow("Player Control Values", true, 580, 350);
    fields(w, {"Player Move Speed", "Player Jump Speed", "Player Run Multi", "Player Stamina Drain",
               "Player Stamina Recovery Rate", "Player Stamina Cost Per Attack",
               "Player Stamina Cost Per Parry", "Player Stamina Cost Per Block",
               "Player Shield Durability", "Player Shield Durability Loss", "Player Max Stamina",
               "Player Recoil Factor", "Player Mass"});
    checks(w, {"Player invulnerable status"});
    m.AddButton(w, "Save Settings", [] {});
    w = m.CreateWindow("Projectile Hotpoint modifier", true, 350, 250);
    m.AddSliderFloat(w, "Firing converge distance", nullptr, 1.0f, 2000.0f);
    m.AddSliderFloat(w, "hot point x", nullptr, 0.1f, 15.0f);
    w = m.CreateWindow("Dynamic Character Controller offsets", true, 350, 350);
    fields(w, {"Collider Contact Offset", "Collider Bottom Raycast Offset", "Camera Height Offset",
               "Jump reset angle"});
    w = m.CreateWindow("Scene Select", true, 200, 100);
    m.AddDropDownList(w, "Scene List", &names);
    m.AddButton(w, "Load Scene", [] {});
    checks(w, {"Render Debug", "Render Physics Debug Shape", "Render All Physics Contact Points"});
    m.AddInputFloat3(w, "SetPhysicsDebug Shape Color", nullptr);
    m.AddInputFloat3(w, "SetPhysicsDebug Contact Color", nullptr);
    m.AddInputFloat(w, "SetPhysicDebug Contact Point Radius", nullptr);
}

std::string AtSize(const ImVec2& display)
{
    return " at " + std::to_string(static_cast<int>(display.x)) + " x " +
           std::to_string(static_cast<int>(display.y));
}

// A panel opened from the folded stack along the bottom left, the way a player opens it, by the
// arrow of its bar: it shows all its rows and at least the size it asks for, whole below the menu
// bar and, where the window has room for it, over no other panel. Folded again, its bar goes back
// to its place in the stack, over no other. An open panel is left clear by the bars of the panels
// opened and folded after it.
TEST(GuiPlacementTest, APanelOpenedFromTheFoldedStackCoversNoOtherAndFoldsBackIntoIt)
{
    struct Row {
        const char* name;
        float width, height;  // the display's
        bool room;            // whether the display has a free place for it
    };
    const Row rows[] = {
        {"Scene Select", 1280, 800, true},
        {"Player Control Values", 1280, 800, true},
        {"In Game Shadow Settings", 1280, 800, true},
        {"Options", 1280, 800, false},  // 640 tall, above a stack 168 tall
        {"Projectile Hotpoint modifier", 1280, 800, true},
        {"Scene Select", 1280, 600, true},
        {"Player Control Values", 1280, 600, true},
        {"In Game Shadow Settings", 1280, 600, false},
        {"Options", 1280, 600, false},
        {"Projectile Hotpoint modifier", 1280, 600, true},
    };
    const auto& shown = kAlwaysShownPanels;
    auto overlapping = [&](const char* name) {
        std::vector<std::string> under;
        const ImRect rect = GuiHarness::Window(name)->Rect();
        for (const char* other : shown)
            if (std::strcmp(other, name) != 0 && rect.Overlaps(GuiHarness::Window(other)->Rect()))
                under.push_back(other);
        return testing::PrintToString(under);
    };
    for (const Row& row : rows) {
        const ImVec2 display(row.width, row.height);
        const std::string where = std::string(row.name) + AtSize(display);
        zttest::GuiHarness h;
        h.SetDisplay(static_cast<int>(row.width), static_cast<int>(row.height));
        AddAlwaysShownPanels(h.Manager());
        h.Frame();
        h.Frame();
        ImGuiWindow* panel = GuiHarness::Window(row.name);
        ASSERT_TRUE(panel->Collapsed) << where;
        const ImVec2 bar = panel->Pos;
        const GuiWindow& asked = h.Manager().m_windows[static_cast<size_t>(
            std::find_if(h.Manager().m_windows.begin(), h.Manager().m_windows.end(),
                         [&](const GuiWindow& w) { return w.name == row.name; }) -
            h.Manager().m_windows.begin())];

        h.ClickFoldArrow(row.name);
        ASSERT_FALSE(panel->Collapsed) << where;
        const ImRect screen(ImVec2(0.0f, kGuiMenuBarHeight), display);
        EXPECT_TRUE(screen.Contains(panel->Rect())) << where << " lies off the screen or over the "
                                                    << "menu bar: " << panel->Pos.y;
        EXPECT_GE(panel->Size.y, std::min(asked.height, row.height - kGuiMenuBarHeight))
            << where << " opens smaller than it asks";
        EXPECT_LE(panel->ContentSize.y + panel->TitleBarHeight() + 2.0f * panel->WindowPadding.y,
                  panel->Size.y)
            << where << " hides rows";
        if (row.room) {
            EXPECT_EQ(overlapping(row.name), "{}") << where << " covers these";
        }

        h.ClickFoldArrow(row.name);
        ASSERT_TRUE(panel->Collapsed) << where;
        EXPECT_EQ(panel->Pos.x, bar.x) << where << " folds away from its place";
        EXPECT_EQ(panel->Pos.y, bar.y) << where << " folds away from its place";
        for (const char* name : shown)
            EXPECT_EQ(overlapping(name), "{}") << name << " after " << where << " folded";
    }

    // Player Control Values left open while others are opened and folded again: its Save
    // Settings button stays clear of their bars.
    for (const ImVec2 display : {ImVec2(1280, 800), ImVec2(1280, 600)}) {
        zttest::GuiHarness h;
        h.SetDisplay(static_cast<int>(display.x), static_cast<int>(display.y));
        AddAlwaysShownPanels(h.Manager());
        h.Frame();
        h.ClickFoldArrow("Player Control Values");
        for (const char* other : {"Scene Select", "Physics Engine Settings", "Options"}) {
            h.ClickFoldArrow(other);
            h.ClickFoldArrow(other);
            EXPECT_EQ(overlapping("Player Control Values"), "{}") << other << AtSize(display);
        }
        EXPECT_TRUE(h.Locate("Player Control Values", "Save Settings").has_value());
    }
}

// The layout ImGui saved at one window size, the game started again at another: every panel
// comes back where a first start at that size puts it, the folded stack along the bottom edge
// rather than floating mid-window or cut off by it.
TEST(GuiPlacementTest, ALayoutSavedAtOneWindowSizeComesBackInPlaceAtAnother)
{
    const auto& names = kAlwaysShownPanels;
    auto start = [](const ImVec2& display, const std::string& layout) {
        auto h = std::make_unique<zttest::GuiHarness>();
        if (!layout.empty())
            ImGui::LoadIniSettingsFromMemory(layout.c_str(), layout.size());
        h->SetDisplay(static_cast<int>(display.x), static_cast<int>(display.y));
        AddAlwaysShownPanels(h->Manager());
        h->Frame();
        h->Frame();
        return h;
    };
    const std::pair<ImVec2, ImVec2> rows[] = {{ImVec2(1280, 600), ImVec2(1280, 800)},
                                              {ImVec2(1280, 800), ImVec2(1280, 600)}};
    for (const auto& [savedAt, startedAt] : rows) {
        std::string layout;
        {
            const auto saving = start(savedAt, "");
            layout = ImGui::SaveIniSettingsToMemory();
        }
        std::vector<ImVec2> fresh;
        {
            const auto first = start(startedAt, "");
            for (const char* name : names)
                fresh.push_back(GuiHarness::Window(name)->Pos);
        }
        const auto h = start(startedAt, layout);
        for (size_t i = 0; i < std::size(names); ++i) {
            const ImGuiWindow* panel = GuiHarness::Window(names[i]);
            EXPECT_EQ(panel->Pos.x, fresh[i].x) << names[i] << AtSize(startedAt) << ", saved"
                                                << AtSize(savedAt);
            EXPECT_EQ(panel->Pos.y, fresh[i].y) << names[i] << AtSize(startedAt) << ", saved"
                                                << AtSize(savedAt);
        }
    }
}

// The tuning panels' labels show whole, each beside its field, in both window sizes: the field
// gives way to the widest label, and the panel is widened where its labels need it.
TEST(GuiPlacementTest, EveryLabelOfThePanelsShowsWhole)
{
    for (const ImVec2 display : {ImVec2(1280, 800), ImVec2(1280, 600)}) {
        zttest::GuiHarness h;
        h.SetDisplay(static_cast<int>(display.x), static_cast<int>(display.y));
        AddAlwaysShownPanels(h.Manager());
        h.Frame();
        for (const char* name :
             {"Player Control Values", "In Game Shadow Settings", "Scene Select", "Options",
              "Physics Engine Settings", "Dynamic Character Controller offsets", "State Select"}) {
            h.Unfold(name);
            const ImGuiWindow* panel = GuiHarness::Window(name);
            // The right end of the widest row as drawn, labels included, against the room.
            const float drawn = panel->DC.CursorMaxPos.x - panel->DC.CursorStartPos.x;
            EXPECT_LE(drawn, panel->ContentRegionRect.GetWidth() + 0.5f)
                << name << " cuts a label" << AtSize(display);
            h.ClickFoldArrow(name);
        }
    }
}

// A tall panel, opened and then dragged by its title bar as a player drags it: it follows the
// mouse while the button is held, over other panels and past the window's bottom edge too, and
// stays where it is let go in the frames after; let go past the bottom edge, it comes straight
// back up onto the window, no further. Before that, another panel dragged over its rows leaves it
// where it is. Options at 1280 x 600 is as tall as the room below the menu bar; at 1280 x 400,
// and In Game Shadow Settings at 1280 x 480, the rows need more.
TEST(GuiPlacementTest, APanelDraggedByItsTitleFollowsTheMouseAndStaysWhereItIsLetGo)
{
    struct Row {
        const char* name;
        float width, height;  // the display's
    };
    const Row rows[] = {
        {"Options", 1280, 600},
        {"Options", 1280, 400},
        {"In Game Shadow Settings", 1280, 480},
    };
    // Where a panel goes follows the pointer alone, at any frame rate the game runs at.
    const double frameTimes[] = {1.0 / 144.0, 1.0 / 60.0, 0.1};
    for (const double frameTime : frameTimes) {
        for (const Row& row : rows) {
            const ImVec2 display(row.width, row.height);
            const std::string where = std::string(row.name) + AtSize(display) + " at " +
                                      std::to_string(frameTime) + " s a frame";
            zttest::GuiHarness h;
            h.SetFrameTime(frameTime);
            h.SetDisplay(static_cast<int>(row.width), static_cast<int>(row.height));
            AddAlwaysShownPanels(h.Manager());
            h.Frame();
            h.Frame();
            h.ClickFoldArrow(row.name);
            ImGuiWindow* panel = GuiHarness::Window(row.name);
            ASSERT_FALSE(panel->Collapsed) << where;
            ASSERT_EQ(panel->Size.y, row.height - kGuiMenuBarHeight) << where;

            // Drags the panel from the middle of its title bar by `by`, a little further in each
            // frame the button is held, and lets it go there.
            auto drag = [&](ImGuiWindow* dragged, const ImVec2& by, const std::string& how) {
                const ImVec2 from = dragged->Pos;
                const ImVec2 grab(std::floor(from.x + dragged->Size.x * 0.5f),
                                  std::floor(from.y + dragged->TitleBarHeight() * 0.5f));
                h.Frame(grab, true);
                const int steps = 10;
                for (int step = 1; step <= steps; ++step) {
                    const float part = static_cast<float>(step) / steps;
                    const ImVec2 moved(std::floor(by.x * part), std::floor(by.y * part));
                    h.Frame(ImVec2(grab.x + moved.x, grab.y + moved.y), true);
                    EXPECT_EQ(dragged->Pos.x, from.x + moved.x) << where << how << ", step " << step;
                    EXPECT_EQ(dragged->Pos.y, from.y + moved.y) << where << how << ", step " << step;
                }
                h.Frame(ImVec2(grab.x + by.x, grab.y + by.y));
            };
            auto staysAt = [&](const ImGuiWindow* left, const ImVec2& at, const std::string& how) {
                for (int frame = 0; frame < 5; ++frame) {
                    h.Frame();
                    EXPECT_EQ(left->Pos.x, at.x) << where << how << ", frame " << frame;
                    EXPECT_EQ(left->Pos.y, at.y) << where << how << ", frame " << frame;
                }
            };

            ImGuiWindow* stateSelect = GuiHarness::Window("State Select");
            const ImVec2 placed = panel->Pos;
            const ImVec2 over(placed.x + 40.0f, placed.y + 100.0f);
            drag(stateSelect, ImVec2(over.x - stateSelect->Pos.x, over.y - stateSelect->Pos.y),
                 ": State Select dragged over it");
            staysAt(stateSelect, over, ": State Select let go over it");
            staysAt(panel, placed, " with State Select let go over it");

            // Over the panels along the left edge, a little lower, as a hand drags: its bottom
            // passes the window's while it is held.
            drag(panel, ImVec2(100.0f - placed.x, 40.0f), " dragged left and down");
            staysAt(panel, ImVec2(100.0f, placed.y), " let go past the bottom edge");
            drag(panel, ImVec2(60.0f, 0.0f), " dragged right");
            staysAt(panel, ImVec2(160.0f, placed.y), " let go");
        }
    }
}

// The layout a player leaves in a 1280 x 800 window, the game started again in an 800 x 600 one:
// every panel's title bar lies on the window with its fold arrow clear of the other panels, so a
// click on the arrow folds or unfolds that panel. Left with the two largest panels open, the
// smaller window has no room for them beside the others: they lie over the others' rows, not
// over their title bars, and the folded bars made after them lie over no title bar either.
TEST(GuiPlacementTest, EveryPanelOfALayoutSavedInALargerWindowCanBeFoldedInASmallerOne)
{
    const std::vector<std::vector<const char*>> layouts = {
        {},
        {"Options", "In Game Shadow Settings"},
        {"Options", "In Game Shadow Settings", "Physics Engine Settings", "Player Control Values",
         "Projectile Hotpoint modifier", "Dynamic Character Controller offsets", "Scene Select"},
    };
    const ImVec2 display(800, 600);
    const ImRect window(ImVec2(0.0f, kGuiMenuBarHeight), display);
    for (const auto& opened : layouts) {
        std::string layout;
        {
            zttest::GuiHarness h;
            AddAlwaysShownPanels(h.Manager());
            h.Frame();
            for (const char* name : opened)
                h.ClickFoldArrow(name);
            layout = ImGui::SaveIniSettingsToMemory();
        }
        std::string saved = AtSize(display) + ", saved at 1280 x 800 with these open:";
        for (const char* name : opened)
            saved += std::string(" ") + name + ";";
        // Each panel in a start of its own: a click on one arrow moves the panels after it.
        for (const char* name : kAlwaysShownPanels) {
            zttest::GuiHarness h;
            ImGui::LoadIniSettingsFromMemory(layout.c_str(), layout.size());
            h.SetDisplay(static_cast<int>(display.x), static_cast<int>(display.y));
            AddAlwaysShownPanels(h.Manager());
            h.Frame();
            h.Frame();
            ImGuiWindow* panel = GuiHarness::Window(name);
            EXPECT_TRUE(window.Contains(panel->TitleBarRect())) << name << saved;
            h.Frame(GuiHarness::FoldArrow(*panel));
            const ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
            EXPECT_EQ(hovered, panel) << name << "'s fold arrow lies under "
                                      << (hovered != nullptr ? hovered->Name : "nothing") << saved;
            const bool folded = panel->Collapsed;
            h.ClickFoldArrow(name);
            EXPECT_NE(panel->Collapsed, folded) << name << " did not answer its arrow" << saved;
        }
    }
}

// A layout saved at the size the game starts in comes back as the player left it, a panel over
// the rows of others too; but a folded bar left over another's title bar, as an earlier start
// could leave one, is moved off it, so that both can be folded and dragged again.
TEST(GuiPlacementTest, ALayoutSavedAtTheSameSizeComesBackAsLeftButForATitleBarOverAnother)
{
    zttest::GuiHarness h;
    ImGui::LoadIniSettingsFromMemory("[Window][System]\nPos=0,110\nSize=300,270\nCollapsed=0\n\n"
                                     "[Window][Options]\nPos=160,40\nSize=640,500\nCollapsed=0\n\n"
                                     "[Window][Scene Select]\nPos=0,110\nSize=465,100\n"
                                     "Collapsed=1\n\n[GuiLayout][Display]\nSize=800,600\n");
    h.SetDisplay(800, 600);
    AddAlwaysShownPanels(h.Manager());
    h.Frame();
    h.Frame();
    const ImGuiWindow* options = GuiHarness::Window("Options");
    EXPECT_EQ(options->Pos.x, 160.0f) << "the panel over the rows of others was moved";
    EXPECT_EQ(options->Pos.y, 40.0f) << "the panel over the rows of others was moved";
    ImGuiWindow* system = GuiHarness::Window("System");
    ImGuiWindow* scenes = GuiHarness::Window("Scene Select");
    EXPECT_TRUE(scenes->Collapsed);
    EXPECT_FALSE(scenes->TitleBarRect().Overlaps(system->TitleBarRect()))
        << "Scene Select's bar lies at " << scenes->Pos.x << ", " << scenes->Pos.y;
    h.ClickFoldArrow("System");
    EXPECT_TRUE(system->Collapsed) << "System did not answer its arrow";
}

TEST_F(GuiManagerTest, MisuseIsAFatalAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GuiManager& m = m_h.Manager();
    const int w = m.CreateWindow("Panel", true, 300.0f, 300.0f);
    EXPECT_DEATH(m.AddButton(w, "b", std::function<void()>()), "fn");
    EXPECT_DEATH(m.AddVarView(w, nullptr, GuiVarViewInt, "v"), "ptr");
    EXPECT_DEATH(m.AddList(w, nullptr), "ptr");
    EXPECT_DEATH(m.AddDropDownList(w, "d", nullptr), "ptr");
    int value = 0;
    m.AddVarView(w, &value, static_cast<GuiVarViewType>(3), "no format");
    EXPECT_DEATH(m_h.Frame(), "Assertion `0' failed");
}

}  // namespace
}  // namespace ztengine
