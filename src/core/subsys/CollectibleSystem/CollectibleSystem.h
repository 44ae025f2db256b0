#pragma once
// CollectibleSystem: gold coins. Every "DROP_COIN" pops a spinning coin out of the dropping
// enemy; coins near the player are pulled in and collected, adding to "Gold".
#include <cstdint>

#include "core/Subsystem.h"
#include "core/graphics/framework/instance/Instances.h"
#include "core/math/Vector3.h"
#include "core/physics-engine/PhysicsBody.h"
#include "core/subsys/sharedData/PlayerMovement.h"
#include "core/util/cont/StableArrayList.h"

namespace ztgame {
struct GameStats;
}

namespace ztengine {

class MessagingSystem;
class ModelManager;
class PhysicsEngine;
class TextManager;
class UIElement;
struct Gold;
struct GoldDropQueue;

class LevelLayout;
struct LevelState;
struct PlayCover;

// Where a coin was dropped, which says where it may come to lie.
enum class CoinGround : uint8_t { kUnchecked, kHub, kDungeon };

struct CoinRecord {
    InstanceHandle m_instance;
    PhysicsBody m_body;
    ztmath::Vector3 m_droppedAt;
    CoinGround m_ground = CoinGround::kUnchecked;
};

class CollectibleSystem : public Subsystem {
public:
    static constexpr float kPullRadius = 16.0f;
    static constexpr float kCollectRadius = 3.5f;
    static constexpr float kPullForce = 95.0f;
    static constexpr float kCoinMass = 0.5f;
    static constexpr float kCoinRestitution = 8.65f;
    static constexpr float kLaunchImpulse = 16.0f;
    static constexpr uint16_t kCoinCategory = 16;
    static constexpr uint16_t kCoinMask = 18;  // other coins and the scenery
    // Slower than this (units per second) a coin counts as lying where it is.
    static constexpr float kRestSpeed = 1.5f;

    explicit CollectibleSystem(App* app);
    ~CollectibleSystem() override;

    void Init() override;
    void Update(float dt) override;
    void NextState(int newState) override;
    void SetToCurrentState() override;
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void Reset() override {}

    void DropCoin(const ztmath::Vector3& position);
    void ClearCoins();
    void FadePickupFlash(UIElement* element);
    // Puts every coin that lies, or has fallen, where no player can reach it back on the floor
    // of the room it was dropped in (or on the hub's ground inside its walls).
    void ReturnLostCoins();
    // The gold count and the pickup flash drawn or not (their fading goes on either way).
    void ShowPickup(bool shown);

    int32_t m_pickupFlash = -1;
    float m_dt = 0.0f;
    Gold* m_gold = nullptr;
    GoldDropQueue* m_goldDropQueue = nullptr;
    ModelManager* m_models = nullptr;
    TextManager* m_textManager = nullptr;
    uint32_t m_font = 0;
    uint32_t m_goldText = 0xFFFFFFFFu;
    float m_goldTextAlpha = 0.0f;
    MessagingSystem* m_messaging = nullptr;
    PhysicsEngine* m_physics = nullptr;
    int32_t m_coinCollider = -1;
    uint32_t m_coinCollectEvent = 0xFFFFFFFFu;
    ztmath::Vector3 m_lastCollected;
    StableArrayList<CoinRecord> m_coins;
    ztgame::GameStats* m_stats = nullptr;
    // A coin is collected anywhere along the way the player went this frame.
    PlayerMovement* m_movement = nullptr;
    // The dungeon's grid and the level, when the application shares them.
    LevelLayout* m_layout = nullptr;
    LevelState* m_levelState = nullptr;
    PlayCover* m_cover = nullptr;
    // The hub is on screen: shown from the start, hidden on the way into a dungeon.
    bool m_hubShown = true;
    // Coins put back so far, for a look from outside.
    uint32_t m_coinsReturned = 0;
};

}  // namespace ztengine
