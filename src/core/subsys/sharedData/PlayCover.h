#pragma once
// "PlayCover": whether a panel opened over the play (the personal-upgrade panel, which leaves the
// game running) covers the middle of the screen. The 2D layer draws every text over every
// picture, so the play HUD's texts hide while it is open; its pictures lie under the panel.
#include <functional>
#include <utility>
#include <vector>

#include "core/App.h"

namespace ztengine {

struct PlayCover {
    bool m_panelOpen = false;
    // Told at once, in the frame the panel opens or closes, whatever the systems' update order;
    // each under its owner, who takes it back before going away.
    std::vector<std::pair<const void*, std::function<void(bool open)>>> m_listeners;

    void Listen(const void* owner, std::function<void(bool open)> listener)
    {
        m_listeners.emplace_back(owner, std::move(listener));
    }
    void Forget(const void* owner)
    {
        std::erase_if(m_listeners, [owner](const auto& entry) { return entry.first == owner; });
    }
    void SetPanelOpen(bool open)
    {
        m_panelOpen = open;
        for (const auto& entry : m_listeners)
            entry.second(open);
    }
};

// The record, registered by whichever system asks first.
inline PlayCover& PlayCoverOf(App& app)
{
    if (!app.IsValidSharedData("PlayCover"))
        return *app.AddSharedData<PlayCover>("PlayCover");
    return *app.GetSharedData<PlayCover>("PlayCover");
}

}  // namespace ztengine
