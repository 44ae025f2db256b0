/*
 * Upgrades are registered once each under a unique name and stored in m_upgradeCreators, whose
 * returned index every later call uses. The name map only guards against duplicates. Invoking an
 * upgrade passes its record to m_onInvoke, if set, and then runs its creator. Per-index
 * icon-element and text-object ids are stored beside each upgrade. GetUpgradeIndices follows the
 * container's order from m_head.
 */
#include "core/subsys/sharedData/Upgrades/UpgradeManager.h"

#include <utility>

#include "core/util/assert/EngineAssert.h"

namespace ztengine {

uint32_t UpgradeManager::RegisterUpgrade(const std::string& name, std::function<void()> creator,
                                         const std::string& text, const std::string& iconPath)
{
    auto findName = m_upgradeIndexMapping.find(name);
    // A name may be registered only once: emplace would keep the first index while the duplicate
    // upgrade still got stored.
    EngineAssert(findName == m_upgradeIndexMapping.end());
    Upgrade upgrade;
    upgrade.m_creator = std::move(creator);
    upgrade.m_text = text;
    upgrade.m_iconPath = iconPath;
    const uint32_t index = m_upgradeCreators.Add(upgrade);
    m_upgradeIndexMapping.emplace(name, index);
    return index;
}

void UpgradeManager::InvokeUpgrade(uint32_t index)
{
    EngineAssert(m_upgradeCreators.IsValidIndex(index));
    // The hook sees the record before the creator runs.
    if (m_onInvoke)
        m_onInvoke(m_upgradeCreators.At(index));
    m_upgradeCreators.At(index).m_creator();
}

void UpgradeManager::SetUpgradeIcon(uint32_t index, int32_t element)
{
    EngineAssert(m_upgradeCreators.IsValidIndex(index));
    m_upgradeCreators.At(index).m_iconElement = element;
}

int32_t UpgradeManager::GetUpgradeIcon(uint32_t index) const
{
    EngineAssert(m_upgradeCreators.IsValidIndex(index));
    return m_upgradeCreators.At(index).m_iconElement;
}

void UpgradeManager::SetUpgradeTextObject(uint32_t index, int32_t text)
{
    EngineAssert(m_upgradeCreators.IsValidIndex(index));
    m_upgradeCreators.At(index).m_textObject = text;
}

int32_t UpgradeManager::GetUpgradeTextObject(uint32_t index) const
{
    EngineAssert(m_upgradeCreators.IsValidIndex(index));
    return m_upgradeCreators.At(index).m_textObject;
}

void UpgradeManager::GetUpgradeIndices(std::vector<uint32_t>& indices) const
{
    // Indices are appended to whatever the caller's vector already holds.
    for (uint32_t i = m_upgradeCreators.m_head; i != kInvalidIndex; i = m_upgradeCreators.Next(i))
        indices.push_back(i);
}

}  // namespace ztengine
