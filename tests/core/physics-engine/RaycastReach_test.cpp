// A ray from a position that ran away (not finite, or far beyond anything in the world) misses
// at once instead of walking Bullet's tree with it; rays within the world are untouched.
#include <gtest/gtest.h>

#include <limits>

#include "core/physics-engine/PhysicsEngine.h"
#include "PhysicsTestWorld.h"

namespace {

using ztengine::RaycastResult;
using zttest::PhysicsTestWorld;
using ztmath::Quaternion;
using ztmath::Vector3;

TEST_F(PhysicsTestWorld, RaysWithEndsOutOfReachMissAndOthersStillHit)
{
    const uint32_t collider = engine.CreateBoxCollider(Vector3(0.5f, 0.5f, 0.5f));
    engine.CreateStaticBody(collider, Vector3(0.0f, 0.0f, 5.0f), Quaternion());
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 from(0.0f, 0.0f, 0.0f);

    struct Case {
        const char* what;
        Vector3 from, to;
    };
    const Case cases[] = {
        {"infinite end", from, Vector3(0.0f, 0.0f, inf)},
        {"not-a-number start", Vector3(nan, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 30.0f)},
        {"start at 3e38", Vector3(0.0f, 0.0f, -3e38f), Vector3(0.0f, 0.0f, 30.0f)},
        {"end just past the reach", from, Vector3(0.0f, 0.0f, 1.1e7f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastResult hit;
        EXPECT_FALSE(engine.Raycast(c.from, c.to, hit));
    }

    RaycastResult hit;
    ASSERT_TRUE(engine.Raycast(from, Vector3(0.0f, 0.0f, 9.0e6f), hit));
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-2f);
}

}  // namespace
