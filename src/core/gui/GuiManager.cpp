// The debug GUI's windows and widgets: creation, find-by-label, drawing and the main menu bar,
// plus the per-frame routing of window input between the GUI and the application.
#include "core/gui/GuiManager.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "core/gui/Gui.h"
#include "core/util/assert/AppAssert.h"

namespace ztengine {

namespace {

constexpr size_t kReservedWindows = 64;
constexpr size_t kReservedTexts = 64;

bool InRange(int index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}

// Toward zero, like a plain conversion, but a slider at INT_MAX (2^31 as a float) stays an int.
int TruncateToInt(float value)
{
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Where a panel opens the first time, laid out for a 1280 x 800 window so that nothing a
// designer sees at start covers another panel or the middle of the screen, where the editors
// put their previews: the engine's two windows down the left, the tuning panels folded to their
// title bars along the bottom left, under the preview, and the editor of the current state down
// the right, against the right edge. Only one editor's panels show at a time, so the editors
// share the right column. The tuning panels keep the size they ask for, widened where their
// labels need it (MeasureLabels), so they unfold with every label whole. On a smaller window the
// same places are brought onto the screen (FitGuiRect). A layout saved by ImGui (imgui.ini) wins
// over these, brought edge by edge onto a window of another size (KeepOnScreen).
enum class GuiColumn { Left, Right };

struct GuiPlacement {
    const char* name;
    GuiColumn column;
    float y;  // from the top, or when negative from the bottom edge
    float width, height;  // 0: the size the window asks for
    bool folded;
};

constexpr float kLeftWidth = 300.0f;
constexpr float kRightWidth = 420.0f;
constexpr float kTop = kGuiMenuBarHeight;
constexpr float kFoldedStep = 24.0f;
// The folded panels' stack, counted up from the bottom edge.
constexpr float Folded(int fromBottom)
{
    return -kFoldedStep * static_cast<float>(fromBottom);
}

constexpr GuiPlacement kPlacements[] = {
    {"State Select", GuiColumn::Left, kTop, kLeftWidth, 90.0f, false},
    {"System", GuiColumn::Left, 110.0f, kLeftWidth, 270.0f, false},
    {"Options", GuiColumn::Left, Folded(7), 0.0f, 0.0f, true},
    {"In Game Shadow Settings", GuiColumn::Left, Folded(6), 0.0f, 0.0f, true},
    {"Physics Engine Settings", GuiColumn::Left, Folded(5), 0.0f, 0.0f, true},
    {"Player Control Values", GuiColumn::Left, Folded(4), 0.0f, 0.0f, true},
    {"Projectile Hotpoint modifier", GuiColumn::Left, Folded(3), 0.0f, 0.0f, true},
    {"Dynamic Character Controller offsets", GuiColumn::Left, Folded(2), 0.0f, 0.0f, true},
    {"Scene Select", GuiColumn::Left, Folded(1), 0.0f, 0.0f, true},
    {"Selected Prop Window", GuiColumn::Left, 390.0f, kLeftWidth, 225.0f, false},
    {"Point Light", GuiColumn::Left, 390.0f, kLeftWidth, 225.0f, false},
    {"Sandbox Scene Select", GuiColumn::Right, kTop, kRightWidth, 110.0f, false},
    {"Material Editor", GuiColumn::Right, kTop, kRightWidth, 420.0f, false},
    {"Material Select", GuiColumn::Right, 450.0f, kRightWidth, 340.0f, false},
    {"Mesh Editor", GuiColumn::Right, kTop, kRightWidth, 420.0f, false},
    {"Mesh List", GuiColumn::Right, 450.0f, kRightWidth, 340.0f, false},
    {"Model Editor", GuiColumn::Right, kTop, kRightWidth, 420.0f, false},
    {"Model List", GuiColumn::Right, 450.0f, kRightWidth, 340.0f, false},
    {"Scene", GuiColumn::Right, kTop, kRightWidth, 370.0f, false},
    {"Scene Settings", GuiColumn::Right, 400.0f, kRightWidth, 190.0f, false},
    {"Prop List Window", GuiColumn::Right, 600.0f, kRightWidth, 190.0f, false},
    {"Current Audio", GuiColumn::Right, kTop, kRightWidth, 300.0f, false},
    {"Create Audio", GuiColumn::Right, 330.0f, kRightWidth, 300.0f, false},
};

const GuiPlacement* FindPlacement(const std::string& name)
{
    for (const GuiPlacement& placement : kPlacements)
        if (name == placement.name)
            return &placement;
    return nullptr;
}

// The rectangle the window was last drawn in: its title bar alone while it is folded.
GuiRect DrawnRect(const ImGuiWindow& window)
{
    return GuiRect{window.Pos.x, window.Pos.y, window.Size.x, window.Size.y};
}

// The area the two rectangles share; touching is not sharing.
float SharedArea(const GuiRect& a, const GuiRect& b)
{
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// The top of the panel, where its fold arrow is and where it is dragged from.
GuiRect TitleBarOf(const GuiRect& panel, float titleBarHeight)
{
    return GuiRect{panel.x, panel.y, panel.width, std::min(panel.height, titleBarHeight)};
}

// Whether the rectangle lies over the title bar of one of the others.
bool CoversATitleBar(const GuiRect& rect, const std::vector<GuiRect>& others,
                     float titleBarHeight)
{
    return std::any_of(others.begin(), others.end(), [&](const GuiRect& other) {
        return SharedArea(rect, TitleBarOf(other, titleBarHeight)) > 0.0f;
    });
}

// Held by the mouse: ImGui moves it to follow the pointer in this frame's NewFrame.
bool IsBeingMoved(const ImGuiWindow& window)
{
    const ImGuiWindow* moving = ImGui::GetCurrentContext()->MovingWindow;
    return moving != nullptr && moving->RootWindow == &window;
}

bool LiesWhole(const GuiRect& rect, const ImVec2& display)
{
    const GuiRect fitted = FitGuiRect(rect, display.x, display.y);
    return fitted.x == rect.x && fitted.y == rect.y && fitted.width == rect.width &&
           fitted.height == rect.height;
}

// The panels shown beside window `w` that stay where they are this frame: those already drawn in
// it and those that lie whole on the display. One that does not is about to be moved itself, and
// finds its own place around the others when its turn comes.
std::vector<GuiRect> PanelsThatStay(const std::vector<GuiWindow>& windows, size_t w,
                                    const ImVec2& display)
{
    std::vector<GuiRect> rects;
    for (size_t i = 0; i < windows.size(); ++i) {
        if (i == w || !windows[i].visible)
            continue;
        const ImGuiWindow* other = ImGui::FindWindowByName(windows[i].name.c_str());
        // One unfolded in this frame is drawn unseen, its place not yet chosen.
        if (other == nullptr || !(other->Active || other->WasActive) || windows[i].unfolding)
            continue;
        const GuiRect rect = DrawnRect(*other);
        if (LiesWhole(rect, display))
            rects.push_back(rect);
    }
    return rects;
}

// The size of the game's window when the layout in imgui.ini was saved; 0 when it does not say.
ImVec2 g_layoutDisplay;

void ClearLayoutDisplay(ImGuiContext*, ImGuiSettingsHandler*)
{
    g_layoutDisplay = ImVec2(0.0f, 0.0f);
}

void* OpenLayoutEntry(ImGuiContext*, ImGuiSettingsHandler*, const char* name)
{
    return std::strcmp(name, "Display") == 0 ? &g_layoutDisplay : nullptr;
}

void ReadLayoutLine(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line)
{
    int width = 0;
    int height = 0;
    if (entry != nullptr && std::sscanf(line, "Size=%d,%d", &width, &height) == 2 && width > 0 &&
        height > 0)
        *static_cast<ImVec2*>(entry) = ImVec2(static_cast<float>(width), static_cast<float>(height));
}

void WriteLayoutDisplay(ImGuiContext*, ImGuiSettingsHandler*, ImGuiTextBuffer* out)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    if (display.x > 0.0f && display.y > 0.0f)
        out->appendf("[GuiLayout][Display]\nSize=%d,%d\n\n", static_cast<int>(display.x),
                     static_cast<int>(display.y));
}

// The narrowest a field is drawn beside its label: three numbers of a three-number input.
constexpr float kLeastFieldWidth = 200.0f;

// What a window's labels need. Fields (sliders, inputs, drop-downs, drags, plots) are drawn up to
// a column as wide as the widest of their labels, so that every label is shown whole whatever the
// window's width; the window is made at least as wide as that column beside a field of the least
// width, a check box's label beside its box, a button's or a header's label in its frame.
// Texts and value views are not labels: a long one may be cut by a narrow window.
struct GuiLabelRoom {
    float column = 0.0f;  // the widest field label, 0 for a window without one
    float width = 0.0f;   // the least width of the window, 0 for a window without labels
};

GuiLabelRoom MeasureLabels(const GuiWindowWidgets& widgets)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    auto textWidth = [](const char* label) { return ImGui::CalcTextSize(label, nullptr, true).x; };
    GuiLabelRoom room;
    float inner = 0.0f;  // the widest widget, window padding left out
    auto field = [&](const std::string& label) {
        const float width = textWidth(label.c_str());
        room.column = std::max(room.column, width);
        inner = std::max(inner, kLeastFieldWidth + style.ItemInnerSpacing.x + width);
    };
    for (const GuiLayoutEntry& entry : widgets.layout) {
        const size_t u = static_cast<size_t>(entry.widgetIndex);
        auto fieldOf = [&](const auto& records) {
            if (u < records.size())
                field(records[u].label);
        };
        switch (entry.kind) {
        case GuiWidgetSliderInt: fieldOf(widgets.sliderInts.records); break;
        case GuiWidgetSliderFloat: fieldOf(widgets.sliderFloats.records); break;
        case GuiWidgetInputText: fieldOf(widgets.inputTexts.records); break;
        case GuiWidgetInputInt: fieldOf(widgets.inputInts.records); break;
        case GuiWidgetInputFloat: fieldOf(widgets.inputFloats.records); break;
        case GuiWidgetInputFloat2: fieldOf(widgets.inputFloat2s.records); break;
        case GuiWidgetInputFloat3: fieldOf(widgets.inputFloat3s.records); break;
        case GuiWidgetDragFloat3: fieldOf(widgets.drags); break;
        case GuiWidgetPlotLines: fieldOf(widgets.plots); break;
        case GuiWidgetDropDownList:
            if (const GuiDropDownList* list = widgets.dropDowns.At(entry.widgetIndex))
                field(list->label);
            break;
        case GuiWidgetCheckbox:
            if (u < widgets.checkboxes.size())
                inner = std::max(inner, ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
                                            textWidth(widgets.checkboxes[u].label.c_str()));
            break;
        case GuiWidgetButton:
            if (u < widgets.buttons.size())
                inner = std::max(inner, textWidth(widgets.buttons[u].label.c_str()) +
                                            2.0f * style.FramePadding.x);
            break;
        default:
            break;
        }
    }
    for (const GuiCollapsingHeader& header : widgets.headers)
        inner = std::max(inner, textWidth(header.label.c_str()) + ImGui::GetFontSize() +
                                    2.0f * style.FramePadding.x + style.ItemInnerSpacing.x);
    if (inner > 0.0f)
        room.width = std::ceil(inner + 2.0f * style.WindowPadding.x);
    return room;
}

// The height the window's rows took when it was last drawn open, title bar and padding included;
// 0 when it was folded then (its rows were not laid out).
float MeasuredHeight(const ImGuiWindow& window)
{
    if (window.Collapsed)
        return 0.0f;
    const float rows = ImFloor(window.DC.CursorMaxPos.y - window.DC.CursorStartPos.y);
    return window.TitleBarHeight() + rows + 2.0f * window.WindowPadding.y;
}

// Before the window is drawn, from where it stood and what it held in the last frame: an open
// window that is shorter than its rows (a panel of many rows, a header just opened) grows to hold
// them, and one narrower than its labels widens to hold them whole (`leastWidth`). One that does
// not lie whole on the display (unfolded near the bottom, placed on a larger display in a saved
// layout, dropped past an edge) is brought back onto it, so that no control is out of reach. Only
// where the display has no room left does the window scroll.
//
// A window is placed where it covers no other panel when it is unfolded or folded, when a saved
// layout first makes it at another display size or with its title bar over another's, and when it
// grew or must be brought back while nobody has moved it since it was last placed: the folded
// panels of a layout saved in a taller window would otherwise all land on the bottom line, each
// hiding the one before, and a panel unfolded from the folded stack would lie over the bars
// beside it. Unfolded, it is first drawn unseen for one frame so that its rows are measured and it
// is placed at its open size, not its folded one. Folded again, its bar goes back to where it was
// opened from. A window the user drags follows the mouse and stays where it is let go, over
// another panel too (let go partly off the display, it is brought back onto it the shortest way),
// until it is folded or unfolded.
void KeepOnScreen(std::vector<GuiWindow>& windows, size_t w, const ImVec2& display,
                  float leastWidth)
{
    if (display.x <= 0.0f || display.y <= 0.0f)
        return;
    GuiWindow& record = windows[w];
    const char* name = record.name.c_str();
    ImGuiWindow* shown = ImGui::FindWindowByName(name);
    const float titleBar = ImGui::GetFrameHeight();
    GuiRect wanted;
    ImVec2 size;
    bool folded = false;
    bool changed = false;
    if (shown != nullptr) {
        // A click on the arrow or a double click on the title folds or unfolds the window in this
        // frame's Begin.
        folded = shown->Collapsed != shown->WantCollapseToggle;
        size = shown->SizeFull;
        wanted = GuiRect{shown->Pos.x, shown->Pos.y, std::max(size.x, leastWidth),
                         folded ? shown->TitleBarHeight() : size.y};
        if (folded && !record.drawnFolded) {
            if (record.hasFoldedPlace) {
                wanted.x = record.foldedX;
                wanted.y = record.foldedY;
            }
            changed = true;
        } else if (!folded && record.drawnFolded) {
            record.hasFoldedPlace = true;
            record.foldedX = shown->Pos.x;
            record.foldedY = shown->Pos.y;
            record.unfolding = true;
            record.drawnFolded = false;
            // Its rows are laid out, unseen, in this frame and measured before it is placed.
            shown->HiddenFramesCannotSkipItems = std::max<ImS8>(shown->HiddenFramesCannotSkipItems, 2);
            return;
        } else if (IsBeingMoved(*shown)) {
            // Neither placed nor brought back while held: it goes where the pointer takes it.
            record.movedByUser = true;
            record.unfolding = false;
            return;
        } else {
            // Height only from the rows: the width of some widgets follows the window's, so
            // growing it to the content would never end.
            if (!folded)
                wanted.height = std::max(size.y, MeasuredHeight(*shown));
            // Grown as far as the display lets it: a panel whose rows need more than the
            // display's height has grown once it fills it, not again in every frame.
            const GuiRect grown = FitGuiRect(wanted, display.x, display.y);
            const bool resized = grown.width != size.x || (!folded && grown.height != size.y);
            changed = record.unfolding || (resized && !record.movedByUser);
            record.unfolding = false;
        }
    } else if (const ImGuiWindowSettings* saved = ImGui::FindWindowSettings(ImHashStr(name))) {
        // About to be made where a saved layout put it: ImGui alone would only pull it in far
        // enough to show a corner, and every panel below the display onto the same bottom line.
        folded = saved->Collapsed;
        size = ImVec2(saved->Size.x, saved->Size.y);
        wanted = GuiRect{static_cast<float>(saved->Pos.x), static_cast<float>(saved->Pos.y),
                         std::max(size.x, leastWidth), folded ? titleBar : size.y};
        // Saved in a window of another size: the panel keeps its distance to the edges it lay
        // nearer to, as the layout places them (the folded stack along the bottom, the editors
        // against the right edge), and is then placed where it covers no other.
        const ImVec2 savedDisplay = g_layoutDisplay;
        if (savedDisplay.x > 0.0f && savedDisplay.y > 0.0f &&
            (savedDisplay.x != display.x || savedDisplay.y != display.y)) {
            if (wanted.x + wanted.width * 0.5f > savedDisplay.x * 0.5f)
                wanted.x += display.x - savedDisplay.x;
            if (wanted.y + wanted.height * 0.5f > savedDisplay.y * 0.5f)
                wanted.y += display.y - savedDisplay.y;
            changed = true;
        }
        // Saved at this size, it comes back as the player left it, over other panels too, unless
        // its title bar would lie over another's: drawn over the panels made before it, it would
        // leave that one neither to be dragged nor folded.
        if (!changed) {
            const GuiRect bar = TitleBarOf(FitGuiRect(wanted, display.x, display.y), titleBar);
            changed = CoversATitleBar(bar, PanelsThatStay(windows, w, display), titleBar);
        }
    } else {
        // Made this frame where the layout puts it; a folded one is checked in the next frame.
        record.drawnFolded = false;
        return;
    }
    record.drawnFolded = folded;
    GuiRect fitted = FitGuiRect(wanted, display.x, display.y);
    // One the user moved and let go partly off the display is only brought back onto it, as
    // near as it can be to where it was left.
    const bool off = fitted.x != wanted.x || fitted.y != wanted.y;
    if (changed || (off && !record.movedByUser)) {
        fitted = PlaceGuiRect(wanted, display.x, display.y, PanelsThatStay(windows, w, display),
                              titleBar);
        record.movedByUser = false;
    }
    if (shown == nullptr || fitted.x != shown->Pos.x || fitted.y != shown->Pos.y)
        ImGui::SetNextWindowPos(ImVec2(fitted.x, fitted.y), ImGuiCond_Always);
    // A folded window keeps the height it unfolds to: its bar's height is not its size.
    const ImVec2 full(fitted.width, folded ? size.y : fitted.height);
    if (full.x != size.x || full.y != size.y)
        ImGui::SetNextWindowSize(full, ImGuiCond_Always);
}

}  // namespace

void RegisterGuiLayoutSettings()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        return;
    const ImGuiID type = ImHashStr("GuiLayout");
    for (const ImGuiSettingsHandler& handler : context->SettingsHandlers)
        if (handler.TypeHash == type)
            return;
    ImGuiSettingsHandler handler;
    handler.TypeName = "GuiLayout";
    handler.TypeHash = type;
    handler.ClearAllFn = ClearLayoutDisplay;
    handler.ReadInitFn = ClearLayoutDisplay;
    handler.ReadOpenFn = OpenLayoutEntry;
    handler.ReadLineFn = ReadLayoutLine;
    handler.WriteAllFn = WriteLayoutDisplay;
    context->SettingsHandlers.push_back(handler);
    g_layoutDisplay = ImVec2(0.0f, 0.0f);
}

GuiRect FitGuiRect(GuiRect rect, float displayWidth, float displayHeight)
{
    const float roomWidth = std::max(displayWidth, 0.0f);
    const float roomHeight = std::max(displayHeight - kGuiMenuBarHeight, 0.0f);
    rect.width = std::min(rect.width, roomWidth);
    rect.height = std::min(rect.height, roomHeight);
    rect.x = std::clamp(rect.x, 0.0f, roomWidth - rect.width);
    rect.y = std::clamp(rect.y, kGuiMenuBarHeight, kGuiMenuBarHeight + roomHeight - rect.height);
    return rect;
}

GuiRect PlaceGuiRect(GuiRect rect, float displayWidth, float displayHeight,
                     const std::vector<GuiRect>& others, float titleBarHeight)
{
    const GuiRect fitted = FitGuiRect(rect, displayWidth, displayHeight);
    // The left end of a title bar: the fold arrow and the start of the title beside it, enough to
    // fold the panel and to drag it away.
    const float grip = 2.0f * titleBarHeight;
    // How much of the others the panel would hide at (x, y): of the left ends of their title
    // bars, of their title bars, and in all, each counting before the next.
    struct Hidden {
        float grips = 0.0f;
        float bars = 0.0f;
        float area = 0.0f;
        auto operator<=>(const Hidden&) const = default;
    };
    auto hidden = [&](float x, float y) {
        const GuiRect at{x, y, fitted.width, fitted.height};
        Hidden h;
        for (const GuiRect& o : others) {
            GuiRect bar = TitleBarOf(o, titleBarHeight);
            h.bars += SharedArea(at, bar);
            bar.width = std::min(bar.width, grip);
            h.grips += SharedArea(at, bar);
            h.area += SharedArea(at, o);
        }
        return h;
    };
    Hidden leastHidden = hidden(fitted.x, fitted.y);
    if (leastHidden.area == 0.0f)
        return fitted;
    // The nearest free place lies against a side of another panel, in the fitted place's own
    // row or column or in a corner where the sides of two panels meet: those are all to try.
    // Where none is free, the panel goes where it hides the least of the others (the window's
    // edges are places too), so that a tall panel in a small window leaves the most readable;
    // just below another's title bar it hides that panel's rows and leaves its bar free, just
    // right of its arrow it leaves the panel to be folded and dragged.
    const float maxX = std::max(displayWidth, 0.0f) - fitted.width;
    const float maxY = std::max(displayHeight, kGuiMenuBarHeight) - fitted.height;
    std::vector<float> xs{fitted.x, 0.0f, maxX};
    std::vector<float> ys{fitted.y, kGuiMenuBarHeight, maxY};
    for (const GuiRect& o : others) {
        xs.push_back(o.x + o.width);
        xs.push_back(o.x - fitted.width);
        ys.push_back(o.y + o.height);
        ys.push_back(o.y - fitted.height);
        if (titleBarHeight > 0.0f && titleBarHeight < o.height)
            ys.push_back(o.y + titleBarHeight);
        if (grip > 0.0f && grip < o.width)
            xs.push_back(o.x + grip);
    }
    GuiRect best = fitted;
    float bestDistance = 0.0f;
    for (float x : xs) {
        if (x < 0.0f || x > maxX)
            continue;
        for (float y : ys) {
            if (y < kGuiMenuBarHeight || y > maxY)
                continue;
            const Hidden here = hidden(x, y);
            const float distance = (x - fitted.x) * (x - fitted.x) + (y - fitted.y) * (y - fitted.y);
            if (here < leastHidden || (here == leastHidden && distance < bestDistance)) {
                best.x = x;
                best.y = y;
                leastHidden = here;
                bestDistance = distance;
            }
        }
    }
    return best;
}

GuiFirstPlacement FirstGuiPlacement(const std::string& name, float width, float height,
                                    float displayWidth, float displayHeight)
{
    GuiFirstPlacement first;
    first.rect = GuiRect{0.0f, 0.0f, width, height};
    if (const GuiPlacement* placement = FindPlacement(name)) {
        first.placed = true;
        first.folded = placement->folded;
        if (placement->width > 0.0f)
            first.rect.width = placement->width;
        if (placement->height > 0.0f)
            first.rect.height = placement->height;
        first.rect.x =
            placement->column == GuiColumn::Right ? displayWidth - first.rect.width : 0.0f;
        first.rect.y = placement->y < 0.0f ? displayHeight + placement->y : placement->y;
        if (displayWidth > 0.0f && displayHeight > 0.0f) {
            // A folded panel only needs room for its title bar where it opens; unfolded, it is
            // brought onto the screen as a whole (KeepOnScreen).
            GuiRect shown = first.rect;
            if (first.folded)
                shown.height = kFoldedStep;
            const GuiRect fitted = FitGuiRect(shown, displayWidth, displayHeight);
            first.rect = FitGuiRect(first.rect, displayWidth, displayHeight);
            first.rect.x = fitted.x;
            first.rect.y = fitted.y;
        }
    }
    return first;
}

GuiWindowWidgets::GuiWindowWidgets()
{
    texts.reserve(kReservedTexts);
    textRefs.reserve(kReservedTexts);
}

GuiManager::GuiManager()
{
    m_windows.reserve(kReservedWindows);
    m_widgets.reserve(kReservedWindows);
}

GuiWindow* GuiManager::GetGuiWindow(int window)
{
    return InRange(window, m_windows.size()) ? &m_windows[static_cast<size_t>(window)] : nullptr;
}

GuiWindowWidgets* GuiManager::GetWidgets(int window)
{
    return InRange(window, m_widgets.size()) ? m_widgets[static_cast<size_t>(window)].get()
                                             : nullptr;
}

const GuiWindowWidgets* GuiManager::GetWidgets(int window) const
{
    return InRange(window, m_widgets.size()) ? m_widgets[static_cast<size_t>(window)].get()
                                             : nullptr;
}

int GuiManager::CreateWindow(const std::string& name, bool listed, float width, float height)
{
    for (size_t i = 0; i < m_windows.size(); ++i) {
        if (m_windows[i].name == name) {
            m_windows[i].visible = true;
            return static_cast<int>(i);
        }
    }
    m_windows.push_back(GuiWindow{true, listed, name, width, height});
    m_widgets.push_back(std::make_unique<GuiWindowWidgets>());
    return static_cast<int>(m_windows.size() - 1);
}

int GuiManager::AddCollapsingHeader(int window, std::string label)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    std::vector<GuiCollapsingHeader>& headers = widgets->headers;
    for (size_t i = 0; i < headers.size(); ++i) {
        if (headers[i].label == label) {
            headers[i].shown = true;
            return static_cast<int>(i);
        }
    }
    headers.push_back(GuiCollapsingHeader{std::move(label), true});
    return static_cast<int>(headers.size() - 1);
}

template <class Record>
int GuiManager::FindByLabel(int window, GuiWidgetKind kind, const std::vector<Record>& records,
                            const std::string& label)
{
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].label == label) {
            ShowWidget(window, kind, static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GuiManager::AppendEntry(int window, GuiWidgetKind kind, int index, int header, int treeNode)
{
    GetWidgets(window)->layout.push_back(GuiLayoutEntry{true, index, kind, header, treeNode});
}

int GuiManager::AddSliderInt(int window, std::string label, int* value, int min, int max,
                             int header, int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    auto& store = widgets->sliderInts;
    const int found = FindByLabel(window, GuiWidgetSliderInt, store.records, label);
    if (found >= 0)
        return found;
    const int index = static_cast<int>(store.records.size());
    if (value == nullptr)
        value = &store.Own(index);
    store.records.push_back(GuiSliderInt{value, min, max, std::move(label)});
    AppendEntry(window, GuiWidgetSliderInt, index, header, treeNode);
    return index;
}

int GuiManager::AddSliderFloat(int window, std::string label, float* value, float min, float max,
                               int header, int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    auto& store = widgets->sliderFloats;
    const int found = FindByLabel(window, GuiWidgetSliderFloat, store.records, label);
    if (found >= 0)
        return found;
    const int index = static_cast<int>(store.records.size());
    if (value == nullptr)
        value = &store.Own(index);
    store.records.push_back(GuiSliderFloat{value, min, max, std::move(label)});
    AppendEntry(window, GuiWidgetSliderFloat, index, header, treeNode);
    return index;
}

int GuiManager::AddInputText(int window, std::string label, char* buffer, int header,
                             int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    auto& store = widgets->inputTexts;
    const int found = FindByLabel(window, GuiWidgetInputText, store.records, label);
    if (found >= 0)
        return found;
    const int index = static_cast<int>(store.records.size());
    if (buffer == nullptr)
        buffer = store.Own(index).data();
    store.records.push_back(GuiInputText{std::move(label), buffer});
    AppendEntry(window, GuiWidgetInputText, index, header, treeNode);
    return index;
}

int GuiManager::AddInputInt(int window, std::string label, int* value, int header, int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    auto& store = widgets->inputInts;
    const int found = FindByLabel(window, GuiWidgetInputInt, store.records, label);
    if (found >= 0)
        return found;
    const int index = static_cast<int>(store.records.size());
    if (value == nullptr)
        value = &store.Own(index);
    store.records.push_back(GuiInputInt{value, std::move(label)});
    AppendEntry(window, GuiWidgetInputInt, index, header, treeNode);
    return index;
}

int GuiManager::AddInputFloat(int window, std::string label, float* value, int header,
                              int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    auto& store = widgets->inputFloats;
    const int found = FindByLabel(window, GuiWidgetInputFloat, store.records, label);
    if (found >= 0)
        return found;
    const int index = static_cast<int>(store.records.size());
    if (value == nullptr)
        value = &store.Own(index);
    store.records.push_back(GuiInputFloat{value, std::move(label)});
    AppendEntry(window, GuiWidgetInputFloat, index, header, treeNode);
    return index;
}

int GuiManager::AddInputFloat2(int window, std::string label, float* values, int header,
                               int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    auto& store = widgets->inputFloat2s;
    const int found = FindByLabel(window, GuiWidgetInputFloat2, store.records, label);
    if (found >= 0)
        return found;
    const int index = static_cast<int>(store.records.size());
    if (values == nullptr)
        values = store.Own(index).data();
    store.records.push_back(GuiInputFloat2{values, std::move(label)});
    AppendEntry(window, GuiWidgetInputFloat2, index, header, treeNode);
    return index;
}

int GuiManager::AddInputFloat3(int window, std::string label, float* values, int header,
                               int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    auto& store = widgets->inputFloat3s;
    const int found = FindByLabel(window, GuiWidgetInputFloat3, store.records, label);
    if (found >= 0)
        return found;
    const int index = static_cast<int>(store.records.size());
    if (values == nullptr)
        values = store.Own(index).data();
    store.records.push_back(GuiInputFloat3{values, std::move(label)});
    AppendEntry(window, GuiWidgetInputFloat3, index, header, treeNode);
    return index;
}

int GuiManager::AddButton(int window, std::string label, std::function<void()> fn, int header,
                          int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    const int found = FindByLabel(window, GuiWidgetButton, widgets->buttons, label);
    if (found >= 0)
        return found;
    assert(fn);
    widgets->buttons.push_back(GuiButton{std::move(label), std::move(fn)});
    const int index = static_cast<int>(widgets->buttons.size() - 1);
    AppendEntry(window, GuiWidgetButton, index, header, treeNode);
    return index;
}

int GuiManager::AddCheckbox(int window, std::string label, bool* ptr, int header, int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    const int found = FindByLabel(window, GuiWidgetCheckbox, widgets->checkboxes, label);
    if (found >= 0)
        return found;
    assert(ptr);
    widgets->checkboxes.push_back(GuiCheckbox{std::move(label), ptr});
    const int index = static_cast<int>(widgets->checkboxes.size() - 1);
    AppendEntry(window, GuiWidgetCheckbox, index, header, treeNode);
    return index;
}

int GuiManager::AddDragFloat3(int window, std::string label, float* ptr, float speed, int header,
                              int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    const int found = FindByLabel(window, GuiWidgetDragFloat3, widgets->drags, label);
    if (found >= 0)
        return found;
    assert(ptr);
    widgets->drags.push_back(GuiDragFloat3{std::move(label), ptr, speed});
    const int index = static_cast<int>(widgets->drags.size() - 1);
    AppendEntry(window, GuiWidgetDragFloat3, index, header, treeNode);
    return index;
}

int GuiManager::AddText(int window, std::string text, int header, int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    widgets->texts.push_back(std::move(text));
    const int index = static_cast<int>(widgets->texts.size() - 1);
    AppendEntry(window, GuiWidgetText, index, header, treeNode);
    return index;
}

int GuiManager::AddTextRef(int window, const std::string* ptr)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    assert(ptr);
    widgets->textRefs.push_back(ptr);
    const int index = static_cast<int>(widgets->textRefs.size() - 1);
    AppendEntry(window, GuiWidgetTextRef, index, -1, -1);
    return index;
}

int GuiManager::AddVarView(int window, void* ptr, GuiVarViewType type, std::string label,
                           int header, int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    const int index = widgets->varViews.Add(ptr, type, std::move(label));
    AppendEntry(window, GuiWidgetVarView, index, header, treeNode);
    return index;
}

int GuiManager::AddList(int window, std::vector<std::string>* ptr)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    const int index = widgets->lists.Add(ptr);
    AppendEntry(window, GuiWidgetList, index, -1, -1);
    return index;
}

int GuiManager::AddDropDownList(int window, std::string label, std::vector<std::string>* ptr,
                                int header, int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    const int index = widgets->dropDowns.Add(label, ptr);
    AppendEntry(window, GuiWidgetDropDownList, index, header, treeNode);
    return index;
}

int GuiManager::AddPlotLines(int window, std::string label, std::vector<float>* ptr,
                             int sampleCount, std::string overlay, float scaleMin, float scaleMax,
                             float graphWidth, float graphHeight, int header, int treeNode)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    if (widgets == nullptr)
        return -1;
    assert(ptr);
    while (static_cast<int>(ptr->size()) <= sampleCount)
        ptr->push_back(0.0f);
    GuiPlotLines plot;
    plot.sampleCount = sampleCount;
    plot.scaleMin = scaleMin;
    plot.scaleMax = scaleMax;
    plot.graphWidth = graphWidth;
    plot.graphHeight = graphHeight;
    plot.overlay = std::move(overlay);
    plot.label = std::move(label);
    plot.values = ptr;
    plot.lastSeenSize = static_cast<int>(ptr->size());
    plot.offset = 0;
    widgets->plots.push_back(std::move(plot));
    const int index = static_cast<int>(widgets->plots.size() - 1);
    AppendEntry(window, GuiWidgetPlotLines, index, header, treeNode);
    return index;
}

int* GuiManager::GetDropDownListSelection(int window, int dropDown)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    return widgets != nullptr ? widgets->dropDowns.Selection(dropDown) : nullptr;
}

int* GuiManager::GetListSelection(int window, int list)
{
    GuiWindowWidgets* widgets = GetWidgets(window);
    return widgets != nullptr ? widgets->lists.Selection(list) : nullptr;
}

void GuiManager::HideWidget(int window, GuiWidgetKind kind, int index)
{
    if (GuiWindowWidgets* widgets = GetWidgets(window))
        for (GuiLayoutEntry& entry : widgets->layout)
            if (entry.kind == kind && entry.widgetIndex == index)
                entry.visible = false;
}

void GuiManager::ShowWidget(int window, GuiWidgetKind kind, int index)
{
    if (GuiWindowWidgets* widgets = GetWidgets(window))
        for (GuiLayoutEntry& entry : widgets->layout)
            if (entry.kind == kind && entry.widgetIndex == index)
                entry.visible = true;
}

// Button callbacks run inside the walk below and may add windows or widgets: every list is
// walked by index and read again after each widget, never through a kept reference.
void GuiManager::Render()
{
    for (size_t w = 0; w < m_windows.size(); ++w)
        if (m_windows[w].visible)
            DrawWindow(w);
    UpdateInputCallbacks();
    if (ImGui::BeginMainMenuBar()) {
        DrawMainMenuBar();
        ImGui::EndMainMenuBar();
    }
}

void GuiManager::DrawWindow(size_t w)
{
    // First use only: a place and size the user gave the window (kept in imgui.ini) stay, as
    // long as they keep it on the screen.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const GuiLabelRoom labels = MeasureLabels(*m_widgets[w]);
    const GuiFirstPlacement first =
        FirstGuiPlacement(m_windows[w].name, std::max(m_windows[w].width, labels.width),
                          m_windows[w].height, display.x, display.y);
    if (first.placed)
        ImGui::SetNextWindowPos(ImVec2(first.rect.x, first.rect.y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(first.rect.width, first.rect.height), ImGuiCond_FirstUseEver);
    if (first.folded)
        ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
    KeepOnScreen(m_windows, w, display, labels.width);
    // Begin is done with the name and the close box before any button below can grow the list.
    ImGui::Begin(m_windows[w].name.c_str(), &m_windows[w].visible, 0);
    if (labels.column > 0.0f)
        ImGui::PushItemWidth(-(labels.column + ImGui::GetStyle().ItemInnerSpacing.x));

    GuiWindowWidgets& widgets = *m_widgets[w];
    for (size_t h = 0; h < widgets.headers.size(); ++h) {
        if (!widgets.headers[h].shown)
            continue;
        if (ImGui::CollapsingHeader(widgets.headers[h].label.c_str())) {
            ImGui::Separator();
            for (size_t n = 0; n < widgets.treeNodes.size(); ++n)
                DrawTreeNode(w, widgets.treeNodes[n], static_cast<int>(h));
            DrawWidgets(w, static_cast<int>(h), -1);
        }
        ImGui::Separator();
    }
    for (size_t n = 0; n < widgets.treeNodes.size(); ++n)
        DrawTreeNode(w, widgets.treeNodes[n], -1);
    DrawWidgets(w, -1, -1);
    if (labels.column > 0.0f)
        ImGui::PopItemWidth();
    ImGui::End();
}

void GuiManager::DrawTreeNode(size_t w, const GuiTreeNode& node, int header)
{
    if (node.header != header)
        return;
    if (!ImGui::TreeNode(node.label.c_str(), "%s", node.label.c_str()))
        return;
    DrawWidgets(w, header, node.id);
    for (const GuiTreeNode& child : node.children)
        DrawTreeNode(w, child, header);
    ImGui::TreePop();
}

void GuiManager::DrawWidgets(size_t w, int header, int treeNode)
{
    GuiWindowWidgets& widgets = *m_widgets[w];
    for (size_t i = 0; i < widgets.layout.size(); ++i) {
        const GuiLayoutEntry entry = widgets.layout[i];
        if (entry.visible && entry.header == header && entry.treeNode == treeNode)
            DrawWidget(w, entry);
    }
}

void GuiManager::DrawWidget(size_t w, const GuiLayoutEntry& entry)
{
    GuiWindowWidgets& widgets = *m_widgets[w];
    const int i = entry.widgetIndex;
    const size_t u = static_cast<size_t>(i);
    switch (entry.kind) {
    case GuiWidgetSliderInt:
        if (InRange(i, widgets.sliderInts.records.size())) {
            GuiSliderInt& slider = widgets.sliderInts.records[u];
            float copy = static_cast<float>(*slider.value);
            // Written back only on a change: a large int is not rounded to float by merely
            // being shown.
            if (ImGui::SliderFloat(slider.label.c_str(), &copy, static_cast<float>(slider.min),
                                   static_cast<float>(slider.max), "%.0f", 0))
                *slider.value = TruncateToInt(copy);
        }
        break;
    case GuiWidgetSliderFloat:
        if (InRange(i, widgets.sliderFloats.records.size())) {
            GuiSliderFloat& slider = widgets.sliderFloats.records[u];
            ImGui::SliderFloat(slider.label.c_str(), slider.value, slider.min, slider.max, "%.9f",
                               0);
        }
        break;
    case GuiWidgetInputText:
        if (InRange(i, widgets.inputTexts.records.size())) {
            GuiInputText& input = widgets.inputTexts.records[u];
            ImGui::InputText(input.label.c_str(), input.buffer, kGuiInputTextSize, 0);
        }
        break;
    case GuiWidgetInputInt:
        if (InRange(i, widgets.inputInts.records.size())) {
            GuiInputInt& input = widgets.inputInts.records[u];
            ImGui::InputInt(input.label.c_str(), input.value, 1, 100);
        }
        break;
    case GuiWidgetInputFloat:
        if (InRange(i, widgets.inputFloats.records.size())) {
            GuiInputFloat& input = widgets.inputFloats.records[u];
            // Full precision: a value such as 0.2126 must survive an edit of another digit.
            ImGui::InputFloat(input.label.c_str(), input.value, 0.0f, 0.0f, "%f");
        }
        break;
    case GuiWidgetInputFloat2:
        if (InRange(i, widgets.inputFloat2s.records.size())) {
            GuiInputFloat2& input = widgets.inputFloat2s.records[u];
            ImGui::InputFloat2(input.label.c_str(), input.values);
        }
        break;
    case GuiWidgetInputFloat3:
        if (InRange(i, widgets.inputFloat3s.records.size())) {
            GuiInputFloat3& input = widgets.inputFloat3s.records[u];
            ImGui::InputFloat3(input.label.c_str(), input.values);
        }
        break;
    case GuiWidgetText:
        if (InRange(i, widgets.texts.size()))
            ImGui::TextUnformatted(widgets.texts[u].c_str());
        break;
    case GuiWidgetTextRef:
        if (InRange(i, widgets.textRefs.size()))
            ImGui::TextUnformatted(widgets.textRefs[u]->c_str());
        break;
    case GuiWidgetButton:
        if (InRange(i, widgets.buttons.size()) &&
            ImGui::Button(widgets.buttons[u].label.c_str())) {
            // Called from a copy: the callback may add buttons and move the one it came from.
            const std::function<void()> callback = widgets.buttons[u].callback;
            callback();
        }
        break;
    case GuiWidgetVarView:
        if (InRange(i, widgets.varViews.Size()))
            widgets.varViews.Draw(i);
        break;
    case GuiWidgetList:
        if (InRange(i, widgets.lists.Size()))
            widgets.lists.Draw(i);
        break;
    case GuiWidgetDropDownList:
        if (InRange(i, widgets.dropDowns.Size()))
            widgets.dropDowns.Draw(i);
        break;
    case GuiWidgetPlotLines:
        if (InRange(i, widgets.plots.size())) {
            ImGui::PushID(i);  // plots may share a label
            DrawPlotLines(widgets.plots[u]);
            ImGui::PopID();
        }
        break;
    case GuiWidgetCheckbox:
        if (InRange(i, widgets.checkboxes.size())) {
            GuiCheckbox& box = widgets.checkboxes[u];
            ImGui::Checkbox(box.label.c_str(), box.value);
        }
        break;
    case GuiWidgetDragFloat3:
        if (InRange(i, widgets.drags.size())) {
            GuiDragFloat3& drag = widgets.drags[u];
            ImGui::DragFloat3(drag.label.c_str(), drag.values, drag.speed, 0.0f, 0.0f, "%.3f", 0);
        }
        break;
    default:
        // Kinds no add operation makes (four-float inputs, histograms) draw nothing.
        break;
    }
}

void GuiManager::DrawPlotLines(GuiPlotLines& plot)
{
    std::vector<float>& values = *plot.values;
    if (values.empty()) {
        // The owner emptied its history: start again from a full graph of zeros.
        values.assign(static_cast<size_t>(std::max(plot.sampleCount, 0)) + 1, 0.0f);
        plot.offset = 0;
        plot.lastSeenSize = static_cast<int>(values.size());
    }
    const int size = static_cast<int>(values.size());
    if (size < plot.lastSeenSize) {
        // Shrunk without being emptied: the old window no longer fits, show the new samples.
        plot.offset = 0;
        plot.lastSeenSize = size;
    } else if (size != plot.lastSeenSize) {
        plot.offset += 1;
        plot.lastSeenSize = size;
    }
    const int count = std::max(size - plot.offset - 1, 0);
    ImGui::PlotLines(plot.label.c_str(), values.data() + plot.offset, count, plot.offset,
                     plot.overlay.c_str(), plot.scaleMin, plot.scaleMax,
                     ImVec2(plot.graphWidth, plot.graphHeight));
}

void GuiManager::DrawMainMenuBar()
{
    if (ImGui::BeginMenu("File")) {
        ImGui::MenuItem("Save");
        // Ends the run the way the game's own quit does, after this frame: lists, settings and
        // scenes changed in the run are saved and the program exits with 0.
        if (ImGui::MenuItem("Quit") && m_quitCallback)
            m_quitCallback();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Windows")) {
        for (size_t w = 0; w < m_windows.size(); ++w)
            if (m_windows[w].listed)
                ImGui::MenuItem(m_windows[w].name.c_str(), nullptr, &m_windows[w].visible);
        ImGui::EndMenu();
    }
}

void GuiManager::ReleaseGuiKeys()
{
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    Gui::DropQueuedKeys();
    ImGuiIO& io = ImGui::GetIO();
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
}

void GuiManager::UpdateInputCallbacks()
{
    if (!m_guiEnabled || ImGui::GetCurrentContext() == nullptr)
        return;
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.WantCaptureMouse) {
        if (m_window != nullptr) {
            glfwSetWindowIconifyCallback(m_window, m_appIconifyCallback);
            glfwSetMouseButtonCallback(m_window, m_appMouseButtonCallback);
            glfwSetWindowFocusCallback(m_window, m_appFocusCallback);
            glfwSetWindowCloseCallback(m_window, m_appCloseCallback);
        }
    } else {
        if (m_window != nullptr) {
            glfwSetMouseButtonCallback(m_window, &Gui::OnMouseButton);
            glfwSetScrollCallback(m_window, &Gui::OnScroll);
            glfwSetCharCallback(m_window, &Gui::OnChar);
        }
        if (m_mouseCaptureCallback)
            m_mouseCaptureCallback();
    }
    if (!io.WantCaptureKeyboard) {
        if (m_window != nullptr)
            glfwSetKeyCallback(m_window, m_appKeyCallback);
        ReleaseGuiKeys();
    } else if (m_window != nullptr) {
        glfwSetKeyCallback(m_window, &Gui::OnKey);
    }
}

void GuiManager::RestoreAppCallbacks()
{
    if (m_window != nullptr) {
        glfwSetWindowIconifyCallback(m_window, m_appIconifyCallback);
        glfwSetMouseButtonCallback(m_window, m_appMouseButtonCallback);
        glfwSetWindowFocusCallback(m_window, m_appFocusCallback);
        glfwSetWindowCloseCallback(m_window, m_appCloseCallback);
        glfwSetKeyCallback(m_window, m_appKeyCallback);
    }
    ReleaseGuiKeys();
}

}  // namespace ztengine
