// What a system has to say for itself: the nine operations the application calls on it have no
// default, so a system that leaves one out does not build; loading and debug drawing default to
// doing nothing.
#include <gtest/gtest.h>

#include <type_traits>

#include "core/Subsystem.h"
#include "support/HeadlessApp.h"

namespace {

class EveryOperation : public ztengine::Subsystem {
public:
    explicit EveryOperation(ztengine::App* app) : Subsystem(app) {}
    void Init() override {}
    void Update(float) override {}
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}
};

// Resize is the one nothing calls, and so the easiest to forget.
class WithoutResize : public ztengine::Subsystem {
public:
    explicit WithoutResize(ztengine::App* app) : Subsystem(app) {}
    void Init() override {}
    void Update(float) override {}
    void Pause() override {}
    void Resume() override {}
    void Exit() override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}
};

static_assert(std::is_abstract_v<ztengine::Subsystem>);
static_assert(std::is_abstract_v<WithoutResize>);
static_assert(!std::is_abstract_v<EveryOperation>);

TEST(SubsystemOperations, ASystemThatSaysNothingAboutLoadingLoadsNothing)
{
    zttest::HeadlessApp app;
    EveryOperation system(&app);
    ztengine::Subsystem& base = system;
    base.Load();
    EXPECT_FALSE(app.HasPendingJobs());
}

}  // namespace
