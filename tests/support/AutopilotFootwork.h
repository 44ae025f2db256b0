#pragma once
// The fight's feet. The player walks many times faster than any enemy or enemy shot flies, so
// a fight is lost by walking into things (a slow fireball, a skull, the spikes beside the
// path), not by failing to outrun them. A careful player stands still to aim and, when
// something would reach the spot where it stands, makes a short hop of a few frames to a
// better spot: out of every shot's path, away from enemies within their reach, never onto or
// beside a hazard, never into a wall, and with the enemy shot at still in sight.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/math/Vector3.h"
#include "support/AutopilotHands.h"
#include "support/AutopilotSight.h"

namespace zttest::pilot {

class Footwork {
public:
    Footwork(const Sight& sight, Hands& hands) : m_sight(sight), m_hands(hands) {}

    // One frame of the fight: a hop under way goes on while it stays safe; otherwise, when the
    // spot it stands on is worse than one a hop away, a hop starts. True while the feet move.
    // `keepAway` is the distance wished from every standing enemy, `target` the enemy shot at.
    bool Step(const ztmath::Vector3& target, float keepAway);
    // The same with no enemy to shoot at yet (a wave still gathering): only what would hurt,
    // the enemies and where the sparks gather count.
    bool Wait(float keepAway);
    // A new floor: where enemies came in on the last one says nothing here.
    void NewFloor() { m_spawns.clear(); }
    // Once a frame, before anything is decided: how the enemies move (a rush is dodged like a
    // shot), where new ones come in, and the enemy shots in the air.
    void Watch();
    // How an enemy (its index among the spawner's) moved in the last frame, on the flat.
    ztmath::Vector3 VelocityOf(int enemy) const;
    // Something would hurt soon where it stands (see Threat): a shot, an enemy. A hazard near
    // is not: the walk by the map passes by spikes on purpose and keeps off them step by step.
    bool InDanger() const;
    // An enemy shot (or a rush) would pass over where it stands within the next moment. Out of
    // a fight that alone is stepped out of: sparks gathering as a room is walked into are no
    // reason to turn back from its threshold.
    bool ShotComing() const;
    // Where the body will stand after the coming frame: keys walk a frame after they are
    // pressed, and a body off the ground slides on.
    ztmath::Vector3 Ahead() const;
    // Where one frame's walk along a way (of unit length) from a point ends: a stride on, or at
    // long frames the first wall on the way, where the body stops.
    ztmath::Vector3 Landing(const ztmath::Vector3& from, const ztmath::Vector3& way) const;
    // Whether one frame's walk along a way (of unit length) meets no shot and brushes past no
    // enemy (see MeetsNothing), with the room this frame's hop was chosen with: a flight from
    // shots that no way misses, or a squeeze between enemies, is not refused for what it was
    // chosen in spite of. Walls and hazards on the way are the caller's to check: a walk by
    // the map passes by spikes nearer than a hop would choose to.
    bool StepClear(const ztmath::Vector3& way) const;
    // A hop in progress is dropped (the fight is over, or the walk is the map's); keys it
    // chose this frame are not pressed.
    void Stop();
    bool Hopping() const { return m_hopFrames > 0; }
    // How bad the spot stood on was when last looked at (for the trace).
    float LastDanger() const { return m_lastDanger; }

    // How bad a spot is to stand on for the next moment: an enemy shot passing over it, enemies
    // within `keepAway`, sparks gathering near (an enemy comes in there), a hazard within reach,
    // walls on many sides, the target (when there is one) out of sight or far. 0 is a spot to
    // stand and shoot from.
    float Danger(const ztmath::Vector3& at, const ztmath::Vector3* target, float keepAway) const;
    // What of that would hurt soon: a shot passing over the spot, an enemy touching it or about
    // to come in on it, a hazard in reach.
    float Threat(const ztmath::Vector3& at, bool hazards = true) const;
    // How much room a hop needs: clear of shots and enemies; squeezing out between enemies
    // that close in; or fleeing, when no way misses every shot, clear only of walls, hazards
    // and the enemies' bodies.
    enum class Clearance { kClear, kSqueeze, kFlee };
    // Whether walking straight from the eye to a point over `frames` frames is safe: open floor
    // clear of hazards, no enemy shot met on the way, no enemy brushed past.
    bool HopClear(const ztmath::Vector3& to, int frames, Clearance clearance = Clearance::kClear) const;
    // The part of that about shots and enemies: none met on the way, none brushed past.
    bool MeetsNothing(const ztmath::Vector3& to, int frames, Clearance clearance) const;

private:
    // An enemy shot as the feet see it: where it is, its flat velocity, and how near it hurts.
    struct Shot {
        ztmath::Vector3 at;
        ztmath::Vector3 velocity;
        float reach;
    };
    std::vector<Shot> EnemyShots() const;
    // The shots' part of Threat.
    float ShotThreat(const ztmath::Vector3& at) const;
    bool Hop(const ztmath::Vector3* target, float keepAway);

    const Sight& m_sight;
    Hands& m_hands;
    // The hop under way: where it goes and the frames still to walk.
    ztmath::Vector3 m_hopTo;
    int m_hopFrames = 0;
    // The spots hops walked to with the keys pressed for the last frames, and for which frame
    // (see Watch). Keys walk in the frame after the one they are pressed for, so the frame just
    // run shows how far the hop pressed two frames ago got: a hop of one frame is judged as
    // every frame of a longer one is.
    struct PressedHop {
        ztmath::Vector3 to;
        int64_t frame;
    };
    std::vector<PressedHop> m_pressedHops;
    int64_t m_frame = 0;
    // The room the hop under way was chosen with, and the room this frame's step was chosen
    // with (a step that is no hop needs it all).
    Clearance m_hopClearance = Clearance::kClear;
    Clearance m_stepClearance = Clearance::kClear;
    // Frames since the last look for a better spot, when the spot held was not bad.
    int m_sinceLook = 0;
    float m_lastDanger = 0.0f;
    // Where the last hops began, and until when (fight time) a hop straight back there is not
    // made unless something would hurt where the body stands: spots a frame apart that each
    // look a little better from the other are not walked to and fro.
    std::vector<std::pair<ztmath::Vector3, double>> m_leftBehind;
    // Spots hops could not reach, and until when (game time) they are not tried.
    std::vector<std::pair<ztmath::Vector3, double>> m_blocked;
    // Fight time the feet have seen, in seconds.
    double m_clock = 0.0;
    // Where the standing enemies were the frame before, and the ones rushing now.
    std::vector<ztmath::Vector3> m_enemiesBefore;
    std::vector<Shot> m_charges;
    std::vector<ztmath::Vector3> m_spawns;
    std::vector<ztmath::Vector3> m_velocities;
    // The eye when last watched, and how far it moved in the last frame.
    ztmath::Vector3 m_watchedEye;
    ztmath::Vector3 m_moved;
    // This frame's enemy shots at the body's height, and the rushes (read in Watch).
    std::vector<Shot> m_shots;
    // Where sparks gather this frame (read in Watch).
    std::vector<ztmath::Vector3> m_gathering;
};

}  // namespace zttest::pilot
