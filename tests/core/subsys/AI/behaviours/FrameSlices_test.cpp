// How the roster lives a frame: an ordinary display's frame is one update of every enemy, a
// clearly longer one is lived in sixtieths, and no frame in more of them than the longest frame
// the loop lets pass holds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/ai/framework/EntityWorld.h"
#include "core/subsys/AI/behaviours/EnemyWorld.h"
#include "core/subsys/AI/behaviours/LKangaBehaviours.h"

namespace {

// Records the dt of every update the entity world gives it.
class DtRecorder : public ztengine::IComponent {
public:
    void Init(ztengine::ComponentProxy&) override {}
    void Update(float dt) override { s_updates.push_back(dt); }
    static inline std::vector<float> s_updates;
};

class DtRecorderCreator : public ztengine::IComponentFactory {
public:
    ztengine::IComponent* Create(const ztengine::Params&) override { return new DtRecorder(); }
    void Destroy(ztengine::IComponent* component) override { delete component; }
};

class FrameSlices : public zttest::EnemyWorld {
protected:
    void SetUp() override
    {
        ztengine::EntityWorld& world = app.m_entityWorld;
        world.CreateComponentFactory<DtRecorderCreator>("dt_recorder");
        world.CreateArchetype("recorder");
        world.RegisterComponentCreatorToArchetype("recorder", "dt_recorder", ztengine::Params());
        world.CreateEntity(world.GetArchetype("recorder"));
        DtRecorder::s_updates.clear();
    }
};

TEST_F(FrameSlices, OrdinaryFramesAreOneUpdateAndLongOnesSixtiethsUpToTheLongestFrame)
{
    struct Case {
        const char* what;
        float dt;
        size_t slices;
    };
    const float longest = app.GetLongestFrame();
    const Case cases[] = {
        {"144 Hz", 1.0f / 144.0f, 1},
        {"60 Hz", 1.0f / 60.0f, 1},
        {"59.94 Hz", 1.0f / 59.94f, 1},
        {"60 Hz with 0.2 ms of jitter", 1.0f / 60.0f + 0.0002f, 1},
        {"50 Hz", 1.0f / 50.0f, 1},
        {"30 Hz", 1.0f / 30.0f, 2},
        {"10 Hz", 0.1f, 6},
        {"the longest frame", longest, 14},
        {"a 10 s stall handed in whole", 10.0f, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DtRecorder::s_updates.clear();
        roster->Update(c.dt);
        ASSERT_EQ(DtRecorder::s_updates.size(), c.slices);
        float lived = 0.0f;
        for (float slice : DtRecorder::s_updates) {
            EXPECT_FLOAT_EQ(slice, c.dt / static_cast<float>(c.slices));
            lived += slice;
        }
        EXPECT_NEAR(lived, c.dt, c.dt * 1e-5f) << "the frame is lived whole, no more and no less";
    }
}

// The brake keeps dt / f of the speed per update (3 % of it at a sixtieth): a 59.94 Hz frame
// must brake once, as a sixtieth does, not twice with half the time each (0.03 %).
TEST_F(FrameSlices, AFrameOfA5994HzDisplayBrakesAnEnemyOnceAsASixtiethDoes)
{
    const float dt = 1.0f / 59.94f;
    Camera(ztmath::Vector3(0.0f, 0.0f, 1000.0f));
    const uint32_t e = Spawn("lkanga", ztmath::Vector3());
    auto* lkanga = Get<ztengine::BehaviourLKangaComponent>(e, "lkanga_logic");
    ztengine::PhysicsBody body = Get<ztengine::PhysicsBodyComponent>(e, "physicsBody")->m_body;
    Frame(dt);
    Frame(dt);
    ASSERT_EQ(lkanga->m_state, 0);
    // The player comes within reach: the lkanga leaves its idle and brakes in that frame.
    Camera(ztmath::Vector3(0.0f, 0.0f, 150.0f));
    std::vector<float> kept;
    for (int frame = 0; frame < 4; ++frame) {
        body.SetLinearVelocity(ztmath::Vector3(6.0f, 0.0f, 0.0f));
        roster->Update(dt);
        const float vx = std::fabs(body.GetLinearVelocity().x);
        if (vx < 1.0f)
            kept.push_back(vx / 6.0f);
    }
    EXPECT_EQ(lkanga->m_state, 1);
    ASSERT_FALSE(kept.empty());
    for (float share : kept)
        EXPECT_NEAR(share, dt / 0.5f, 0.002f);
}

}  // namespace
