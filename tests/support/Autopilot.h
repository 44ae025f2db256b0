#pragma once
// A player made of code: it plays the real game through the game's own input (keys, mouse motion
// and buttons delivered by the fixture at its fixed step), and sees only what a player sees,
// through the game's shared records: its own position and view, the map of the floor it stands
// on and its doors shut in a fight, the enemies (where they are, which way they face, whether
// they still stand), the sparks gathering where enemies are about to come in, the coins and the
// orb, its health, stamina and gold, and the shop's prices. It never sends an event,
// never moves the player but by walking and never changes a game value; the one cheat it may use
// is key 0, invulnerability, and it says so in its report.
//
// What it does: Play in the main menu, Space through the intro, a portal of the hub; on each
// floor it walks to every room by a path over the map's open cells, fights each wave by turning
// to the nearest enemy and firing while stamina lasts, its feet hopping out of the way of shots,
// rushes, close enemies and hazards (AutopilotFootwork.h), rests to full health between rooms,
// picks up the gold and takes the stairs; on
// a boss floor it fights the mini-boss (from behind, once it has seen its shots blocked), walks to
// the orb and takes it, and returns to town with T. In the hub it buys an upgrade at the quest
// giver when its gold allows, walks to the next portal, and after three dungeons sets the orbs on
// the altar and fights the final boss through to its death, the statistics and the main menu,
// where Escape ends the program. At long frames (a stride of a frame longer than a doorway is
// wide) it walks stride by stride, each chosen two strides ahead over the map, and waits for
// each stride to be made before it turns for the next.
//
// Its parts: what it sees (AutopilotSight.h), its hands on the keys and the mouse
// (AutopilotHands.h), the way over the map and the strides (AutopilotNavigator.h), the fight's
// feet (AutopilotFootwork.h), its log of
// figures, what it heard and the pictures (AutopilotLog.h); this class decides, frame by frame,
// what it is doing (Activity) and does it.
//
//     zttest::AppFixture game(options);           // windowless or windowed, at a fixed step
//     game.RunLoading();
//     zttest::Autopilot pilot(game);
//     pilot.Play([&] { return pilot.Figures().Kills() > 0; }, 600.0);
//     std::cout << pilot.Report();
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/math/Vector3.h"
#include "support/AppFixture.h"
#include "support/AutopilotBossFight.h"
#include "support/AutopilotFootwork.h"
#include "support/AutopilotHands.h"
#include "support/AutopilotLog.h"
#include "support/AutopilotNavigator.h"
#include "support/AutopilotSight.h"

namespace zttest {

struct AutopilotOptions {
    // Key 0 once in play: the player takes no damage.
    bool invulnerable = false;
    // Game seconds without progress after which the run stops as stuck.
    double stuckSeconds = 90.0;
    // Called with a name at the run's moments (a cleared room, the mini-boss fight, the orb taken,
    // the altar with three orbs, the final fight, a stuck moment); may be empty.
    std::function<void(const std::string& name)> screenshot;
    // Prints what it does to standard error.
    bool verbose = false;
    // What put the game where this play starts when that is not the game's start (the player
    // or the orbs put in place by event): said in the report, as no cheat key could say it.
    std::string setUp;
};

// Fixes every random source of a started game to `seed`: the dungeons' maps and waves, the
// mini-bosses' order, the enemies' draws. Set-up for a reproducible run, before Play.
void SeedGame(AppFixture& game, uint32_t seed);

class Autopilot {
public:
    explicit Autopilot(AppFixture& game, AutopilotOptions options = {});
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Plays frame by frame until `goal` holds after a frame (true), the run has ended (the program
    // quits, the player lost), it is stuck, or `maxSeconds` of game time have passed (false).
    bool Play(const std::function<bool()>& goal, double maxSeconds);

    // Why play stopped: "" while it may go on; otherwise "won", "lost", "quit", "stuck: ..." or
    // "time".
    const std::string& Ended() const { return m_ended; }
    bool Stuck() const { return m_ended.rfind("stuck", 0) == 0; }

    // All play so far, and play per floor ("hub", "red 1", ..., "blue 3") in the order reached.
    const AutopilotFigures& Figures() const { return m_log.Total(); }
    const std::vector<std::pair<std::string, AutopilotFigures>>& Floors() const { return m_log.Floors(); }
    // A readable summary: per floor, in all, and how it ended.
    std::string Report() const;
    bool UsedInvulnerability() const { return m_usedInvulnerability; }

    // How often the game has said an event since it started, as a player hears it. Acted on: a
    // shot blocked by the mini-boss's shield (it is then fought from behind), a new floor, an
    // orb taken or set on the altar, the final fight's start, and the hits on enemies (long
    // without one, it walks closer); the rest is only counted for the report.
    int Heard(const std::string& event) const { return m_log.Heard(event); }
    int RoomsCleared() const { return m_roomsCleared; }
    int OrbsTaken() const { return m_orbsTaken; }
    int OrbsPlaced() const { return m_orbsPlaced; }
    // The floor the player is on, as the floor figures name it, and the game's state.
    std::string FloorName() const;
    std::string State() const;

private:
    // What it is doing, decided afresh every frame from what it sees.
    enum class Activity {
        Menus,       // outside play: menus, the intro, fades, the shop screen, the end
        Exploring,   // walking the floor's rooms, the stairs, the way to the next portal
        Fighting,    // enemies near or the doors shut
        Collecting,  // gold lying about, an orb
        Shopping,    // to the quest giver and his shop
        Returning,   // the orb taken: back to town
        Altar,       // three orbs: to the altar, and the final fight
        Resting,     // out of a fight with health low: standing while it regenerates
        Dodging,     // out of a fight: out of the way of shots still in the air
    };
    static const char* ActivityName(Activity activity);

    void Frame();
    void Decide();
    void DecideMenus(const std::string& state);
    void Shop();
    // A new floor, rooms entered and cleared, the shield heard: what the dungeon's walk keeps.
    void FollowFloor(bool bossFloor);
    void Fight(bool bossFloor);
    // The enemy to shoot at, or -1.
    int ChooseTarget();
    // The distance kept from every standing enemy: more with health low.
    float KeepAway() const;
    // Standing to regenerate while health is low and no fight is on (true while it rests).
    bool Rest();
    bool Collect(bool bossFloor);
    void Explore(bool bossFloor);
    void ReturnToTown();
    void ShopInTown();
    void WalkToNextPortal();
    void ToTheAltar();
    void FinalFight();
    // One frame's trace on standard error: view, keys, the feet's reckoning, shots, enemies.
    void Trace() const;
    // A drift with no key down (off the ground) that would carry the body into a hazard's reach
    // is turned back.
    void KeepFromSliding();
    // Whether the view is where it was at the last call: a picture taken then is not a blur.
    bool ViewHeldStill();
    // Where the run stands when it is found stuck, for whoever reads why.
    std::string StuckReport() const;

    AppFixture& m_game;
    AutopilotOptions m_options;
    pilot::Sight m_sight;
    pilot::Logbook m_log;
    pilot::Hands m_hands;
    pilot::Navigator m_navigator;
    pilot::Footwork m_footwork;
    std::string m_ended;
    Activity m_activity = Activity::Menus;
    int m_wait = 0;

    // The level after the last frame (0 town, 1 to 3 a dungeon's colour), and the frames of
    // play still to run there before its floor's number can be read.
    int m_playedLevel = 0;
    int m_wayInFrames = 0;
    // The floor being walked.
    int64_t m_floorSerial = -1;
    std::set<int> m_roomsVisited;
    int m_goalRoom = -1;
    int m_enteredRoom = -1;
    std::vector<int> m_roomsGivenUp;
    double m_enteredAt = 0.0;
    // The fight.
    bool m_shieldSeen = false;
    int m_blockedBefore = 0;
    bool m_fightWasOn = false;
    int m_killsAtFightStart = 0;
    int m_bossSeenFrames = 0;
    int m_finalFrames = 0;
    // The final fight's plan, made as the trap springs.
    std::unique_ptr<pilot::BossFight> m_bossFight;
    bool m_hasTarget = false;
    // Since when the enemy fought has been out of sight (-1: in sight).
    double m_blindSince = -1.0;
    ztmath::Vector3 m_targetAt;
    bool m_resting = false;
    float m_restBest = 0.0f;
    // Back to town and on to the next dungeon.
    bool m_townRequested = false;
    int m_townWait = 0;
    int m_nextDungeon = 1;
    // The shop.
    bool m_shopTried = false;
    int m_shopFrames = 0;
    double m_shopWalkSince = -1.0;
    // Gold: the coin set out for, and the coins it could not reach (lying in a wall's box,
    // say), which a player leaves be.
    double m_coinSince = -1.0;
    double m_coinsIgnoredUntil = -1.0;
    std::vector<ztmath::Vector3> m_coinsGivenUp;
    double m_lastJumpAt = -1.0;
    // Pictures.
    int m_altarLookFrames = 0;
    float m_lastViewYaw = 0.0f;
    ztmath::Vector3 m_lastViewEye;

    int m_roomsCleared = 0;
    int m_orbsTaken = 0;
    int m_orbsPlaced = 0;
    bool m_usedInvulnerability = false;
    bool m_won = false;
};

}  // namespace zttest
