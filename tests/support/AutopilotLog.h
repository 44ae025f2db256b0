#pragma once
// The autopilot's log: its clock, what it is doing and when it last got on (the stuck clock),
// what it hears of the game counted, the figures of play per floor and in all, and the run's
// pictures.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/AppFixture.h"

namespace zttest {

// What happened over a stretch of play.
struct AutopilotFigures {
    double seconds = 0.0;  // game time played (the fixture's steps)
    int64_t frames = 0;
    int shots = 0;       // projectiles fired by the player
    int hits = 0;        // hits that hurt an enemy or a boss
    int blocked = 0;     // hits a shield turned away
    std::map<std::string, int> kills;  // by kind
    int goldPicked = 0;
    int upgrades = 0;
    // Health lost; while invulnerable, what the attacks heard would have cost (shots carry their
    // damage, a blow its enemy's; spikes say nothing to an invulnerable player and are not in it).
    float damageTaken = 0.0f;
    std::map<std::string, float> damageBy;  // the same, by kind of attack
    int deaths = 0;
    std::map<std::string, int> killedBy;  // the kind of attack of each killing blow

    int Kills() const;
    void Add(const AutopilotFigures& other);
    std::string Line() const;
};

namespace pilot {

struct HeardCounts;

class Logbook {
public:
    // `verbose` prints what it does to standard error; `picture` takes a named picture (may be
    // empty).
    Logbook(AppFixture& game, bool verbose, std::function<void(const std::string&)> picture);

    double Now() const { return m_time; }
    // Something changed for the better (the stuck clock starts again), and what it is doing.
    void Progress(const std::string& what);
    void Doing(const std::string& what);
    const std::string& LastDoing() const { return m_lastDoing; }
    double SinceProgress() const { return m_time - m_lastProgress; }
    void RestartStuckClock() { m_lastProgress = m_time; }
    void Say(const std::string& what) const;
    // Where the player is, for the lines it says.
    void SetPlace(const std::string& place) { m_place = place; }

    // The run's pictures, each taken once.
    bool PicturesWanted() const { return static_cast<bool>(m_picture); }
    bool PictureTaken(const std::string& name) const { return m_picturesTaken.count(name) != 0; }
    void Picture(const std::string& name);

    // How often the game said an event since the game started.
    int Heard(const std::string& event) const;
    // The time of the last hit on an enemy heard.
    double LastHitAt() const { return m_lastHitAt; }
    void SetLastHitAt(double at) { m_lastHitAt = at; }

    // One frame of play counted, on the floor named.
    // `wasInPlay`: the frame began in play (the frame of a death ends outside it).
    void Count(const std::string& floor, const std::string& state, bool wasInPlay);

    const AutopilotFigures& Total() const { return m_total; }
    const std::vector<std::pair<std::string, AutopilotFigures>>& Floors() const { return m_floors; }

private:
    AppFixture& m_game;
    bool m_verbose;
    std::function<void(const std::string&)> m_picture;
    std::set<std::string> m_picturesTaken;
    std::shared_ptr<HeardCounts> m_ears;
    std::map<std::string, int> m_heard;
    std::string m_place;

    double m_time = 0.0;
    double m_lastProgress = 0.0;
    double m_lastHitAt = 0.0;
    std::string m_lastDoing;
    AutopilotFigures m_total;
    std::vector<std::pair<std::string, AutopilotFigures>> m_floors;
    std::string m_floorName;
    float m_lastHealth = -1.0f;
    std::string m_lastBlow;
    float m_lastBossHealth = -1.0f;
    int m_lastGold = -1;
    int m_lastUpgrades = -1;
};

}  // namespace pilot
}  // namespace zttest
