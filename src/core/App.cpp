#include "core/App.h"

#include <cmath>

#include "platform/Signals.h"

namespace ztengine {

App::App() : m_physicsEngine(1.0f / 120.0f), m_entityWorld(this) {}

App::~App() = default;

void* App::Allocate(uint32_t size)
{
    return MemoryAllocator::AllocateBytes(size);
}

void App::Deallocate(void* block, uint32_t size)
{
    MemoryAllocator::DeallocateBytes(block, size);
}

bool App::IsValidSharedData(const char* name) const
{
    return m_sharedDataMap.find(name) != m_sharedDataMap.end();
}

void App::ReleaseSharedData()
{
    for (auto& [name, sharedData] : m_sharedDataMap) {
        if (sharedData.data == nullptr)
            continue;
        sharedData.deleter();
        Deallocate(sharedData.data, sharedData.size);
        sharedData.data = nullptr;
    }
}

void App::QueueJob(const Job& job)
{
    m_jobs.push_back(job);
}

bool App::RunNextJob()
{
    if (m_jobs.empty())
        return false;
    // A running job may queue more at the back; deque references survive that.
    if (m_jobs.front()())
        m_jobs.pop_front();
    FinishStep();
    return m_jobs.size() > 1;
}

float App::GetLongestFrame() const
{
    const float longest = static_cast<float>(m_physicsEngine.GetMaxSubSteps()) *
                          m_physicsEngine.GetFixedTimeStep();
    // "Time steps" 0 in the physics panel makes the step endless and stops the world; frames
    // then keep the shipped limit rather than none.
    if (!std::isfinite(longest) || longest <= 0.0f)
        return 28.0f * (1.0f / 120.0f);
    return longest;
}

void App::FinishStep()
{
    ztplatform::StepFinished();
    if (ztplatform::QuitRequested()) {
        ztplatform::AnswerQuitRequest();
        Quit();
    }
}

}  // namespace ztengine
