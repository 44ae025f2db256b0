#pragma once
// The final fight in town, as a careful player fights it. The boss throws a fireball about every
// 2 s, fast but aimed where the player stands when it leaves the hand; and every 5 s it yells up
// a wave of four enemies at the player's feet (while fewer than ten are about) with a harmless
// rain. Its health lasts minutes of steady fire, and a player without upgrades dies of two ogre
// charges. So the waves are laid where they can do no harm: at the yells, the player stands on a
// spot far from where it fights (a different spot each time, apart from the waves already laid),
// and walks back before the wave has risen; once ten are about, no more come, and the fight goes
// on far from all of them. Throughout, it faces the boss and fires while stamina lasts, steps
// across the path of a fireball that would strike it (and walks back only once it has passed),
// and keeps out of the trees, the rocks, the altar, the portals and the boss's own body. At
// short frames it lets the boss come to its usual 30 units; at long frames, where a fireball
// crosses a quarter of that in a frame, it keeps the boss 90 to 170 units off and fires only
// with the view on it.
#include <vector>

#include "core/math/Vector3.h"
#include "support/AppFixture.h"
#include "support/AutopilotHands.h"
#include "support/AutopilotLog.h"
#include "support/AutopilotSight.h"

namespace zttest::pilot {

class BossFight {
public:
    // The trap has sprung: the fight's clock starts now.
    BossFight(AppFixture& game, const Sight& sight, Hands& hands, Logbook& log);

    // One frame of the fight with the boss standing at `boss`: the view, the walk and the fire.
    void Frame(const ztmath::Vector3& boss);

    // What it is about, for the log: laying a wave, fighting, watching the boss fall.
    const char* Doing() const { return m_doing; }

private:
    struct Obstacle {
        ztmath::Vector3 at;
        float radius;
    };

    // The trees, rocks, altar and portals of the town, looked at once.
    void LearnTown();
    // Room around a point on the flat: its distance to the nearest obstacle's edge, or to the
    // town's edge; and the same with the boss's body counting as an obstacle.
    float Room(const ztmath::Vector3& point) const;
    float Room(const ztmath::Vector3& point, const ztmath::Vector3& boss) const;
    // A body walking straight from one point to another keeps this far from every obstacle.
    bool ClearWay(const ztmath::Vector3& from, const ztmath::Vector3& to, const ztmath::Vector3& boss,
                  float margin) const;
    // The standing enemies' nearest distance to a point.
    float EnemyDistance(const ztmath::Vector3& point) const;

    // A fireball of the boss's (or any hurting shot) that would strike the player: the way to
    // step out of its path, if any.
    bool ShotThreat(const ztmath::Vector3& eye, const ztmath::Vector3& boss, ztmath::Vector3& step);
    // The keys walk the body a frame late: `next` is where this frame's walk, by the keys
    // already pressed, leaves it. Whether a walk from there along a way for a distance would
    // meet a shot still flying.
    bool WalkMeetsShot(const ztmath::Vector3& eye, const ztmath::Vector3& next, const ztmath::Vector3& way,
                       float distance) const;
    // Walks at a point round the obstacles; true once there.
    bool WalkTowards(const ztmath::Vector3& eye, const ztmath::Vector3& next, const ztmath::Vector3& target,
                     const ztmath::Vector3& boss);
    // The keys for a way, and the way they walk remembered for the next frame.
    void Walk(const ztmath::Vector3& way);

    // Where to fight from: open ground far from every wave laid. Kept while it stays so.
    void ChooseHome(const ztmath::Vector3& eye);
    // Where to lay the next wave: far from home, apart from the waves laid, on open ground.
    ztmath::Vector3 ChooseDump(const ztmath::Vector3& boss) const;
    // At long frames, where to stand next: far enough from the boss to see its fireballs come,
    // still far from the waves, reached without passing the boss.
    ztmath::Vector3 ChooseStation(const ztmath::Vector3& eye, const ztmath::Vector3& boss) const;
    // The yells, from the waves seen rising in the spawner's count.
    void FollowYells();
    void FireAtWill();

    AppFixture& m_game;
    const Sight& m_sight;
    Hands& m_hands;
    Logbook& m_log;
    const char* m_doing = "";

    std::vector<Obstacle> m_obstacles;
    float m_townLow = 0.0f;
    float m_townHigh = 0.0f;

    double m_trapAt = 0.0;
    double m_nextYell = 0.0;
    unsigned m_lastCount = 0;
    int m_wavesLaid = 0;
    // The spot the next wave is to be laid on, chosen as the walk there starts.
    bool m_dumpChosen = false;
    ztmath::Vector3 m_dump;
    std::vector<ztmath::Vector3> m_dumps;
    bool m_homeChosen = false;
    ztmath::Vector3 m_home;
    bool m_stationChosen = false;
    ztmath::Vector3 m_station;
    // The way the keys pressed this frame walk (nothing when none are).
    ztmath::Vector3 m_pressed;
    // The shot being stepped from, and to which side of its path.
    int m_dodgeSlot = -1;
    float m_dodgeSide = 1.0f;
};

}  // namespace zttest::pilot
