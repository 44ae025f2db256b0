/*
 * Creates, moves, returns and collects gold coins. A DROP_COIN event reaches DropCoin, which pairs
 * a drawn instance with a bouncing rigid body and records where the coin was dropped. Each Update
 * puts lost coins back with ReturnLostCoins, copies body poses onto instances, then pulls nearby
 * coins toward the camera and collects those the player's movement passed within reach of, adding
 * to the shared Gold count. The gold text and a pickup flash fade after each pickup, and are
 * hidden while the cover panel is open or the state changes. Restart and new-dungeon events
 * destroy every coin, and overworld enter and exit events tell DropCoin whether a coin belongs to
 * the hub or to a dungeon.
 */
#include "core/subsys/CollectibleSystem/CollectibleSystem.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/App.h"
#include "core/UI/UIElementManager.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/graphics/framework/2d/TextManager.h"
#include "core/math/Basis.h"
#include "core/physics-engine/PhysicsEngine.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/CollectibleSystem/CoinGround.h"
#include "core/subsys/CollectibleSystem/GoldTextPlacement.h"
#include "core/subsys/sharedData/GameStats.h"
#include "core/subsys/sharedData/Gold.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "core/subsys/sharedData/PlayCover.h"
#include "platform/CRand.h"

namespace ztengine {

namespace {

constexpr ztmath::Vector3 kWhite{1.0f, 1.0f, 1.0f};
constexpr ztmath::Vector3 kCoinHalfExtents{1.1f, 0.18f, 1.1f};
// Draw divides by this, so a Rand result from 0 to 32767 becomes a fraction from 0 to 1. The
// launch angle and the spin below are built from such fractions.
constexpr float kRandMax = 32767.0f;

// A quarter turn about z: the coin stands on its rim.
const ztmath::Quaternion kCoinOrientation(0.0f, 0.0f, std::sin(0.785398163f), std::cos(0.785398163f));

float Draw() { return static_cast<float>(ztplatform::Rand()) / kRandMax; }

}  // namespace

// The layout and level state are looked up only when shared, so both may stay null. DropCoin
// checks them before it marks a coin as a dungeon coin, and only dungeon coins ever read m_layout.
CollectibleSystem::CollectibleSystem(App* app) : Subsystem(app), m_coins(64)
{
    m_gold = app->GetSharedData<Gold>("Gold");
    m_goldDropQueue = app->GetSharedData<GoldDropQueue>("GoldDropQueue");
    m_models = app->GetSharedData<ModelManager>("ModelManager");
    m_stats = app->GetSharedData<ztgame::GameStats>("GameStats");
    m_messaging = &app->m_messagingSystem;
    m_physics = &app->m_physicsEngine;
    m_cover = &PlayCoverOf(*app);
    if (app->IsValidSharedData("LevelLayout"))
        m_layout = app->GetSharedData<LevelLayout>("LevelLayout");
    if (app->IsValidSharedData("LevelState"))
        m_levelState = app->GetSharedData<LevelState>("LevelState");
}

CollectibleSystem::~CollectibleSystem()
{
    // Drops the open and close listener that Init registered with the cover, so the cover never
    // calls back into a destroyed system.
    m_cover->Forget(this);
}

void CollectibleSystem::Init()
{
    m_textManager = &m_graphics2D->GetTextManager();
    m_font = m_textManager->LoadFont("fonts/arial.ttf");
    // The text starts at alpha m_goldTextAlpha, which is 0 at first, so the count stays invisible
    // until a pickup sets the alpha to 1.
    m_goldText = m_textManager->CreateText("gold: " + std::to_string(m_gold->m_gold), m_font);
    m_textManager->SetTextPosition(m_goldText, GoldTextPosition(*m_textManager, m_goldText));
    m_textManager->SetTextColor(m_goldText, kWhite, m_goldTextAlpha);
    m_textManager->SetTextVisible(m_goldText, true);

    // Every coin body shares this one collider, and DropCoin passes its index back as unsigned.
    m_coinCollider = static_cast<int32_t>(m_physics->CreateCylinderCollider(kCoinHalfExtents));

    UIElementManager& ui = UIElementManager::GetInstance();
    SpriteHandle flash =
        m_graphics2D->CreateSprite(m_graphics2D->LoadTexture("textures/2d/PickupEffect.png"),
                                   ztmath::Vector2(0.0f, -390.0f), ztmath::Vector2(800.0f, 500.0f), 2);
    // The flash starts fully transparent. A pickup sets its alpha to 0.9, and FadePickupFlash, run
    // on each UI update, lowers it by the last frame's dt, so it is gone about 0.9 seconds later.
    m_pickupFlash = ui.AddElement(UIElement(flash));
    UIElement& element = ui.m_elements.at(static_cast<size_t>(m_pickupFlash));
    element.m_active = true;
    element.m_sprite.SetAlpha(0.0f);
    ui.SetOnUpdate(m_pickupFlash, [this](UIElement* e) { FadePickupFlash(e); });

    // Closing needs nothing here: the next update shows the count again.
    m_cover->Listen(this, [this](bool open) {
        if (open)
            ShowPickup(false);
    });

    // Each pickup sends this event with a pointer to m_lastCollected, a member, so the pointer
    // stays valid after Update returns.
    m_coinCollectEvent = m_messaging->GetEventId("COIN_COLLECT");
    m_messaging->RegisterHandler("EVENT_RESTART", [this](const IEvent&) {
        ClearCoins();
        // The count of the run that ended would show again, fading, over the new one's hub.
        m_goldTextAlpha = 0.0f;
    });
    m_messaging->RegisterHandler("NEW_DUNGEON_GENERATED", [this](const IEvent&) { ClearCoins(); });
    m_movement = m_app->GetSharedData<PlayerMovement>("PlayerMovement");
    // A world without the hub (a test gym on its own) never sends these, and has no hub shown.
    const bool hub = m_messaging->GetEventId("ENTER_OVERWORLD") != MessagingSystem::kInvalidEventId &&
                     m_messaging->GetEventId("EXIT_OVERWORLD") != MessagingSystem::kInvalidEventId;
    // Without both events the flag stays false for good, so every drop is checked against the
    // dungeon rule instead of the hub rule.
    m_hubShown = hub;
    if (hub) {
        m_messaging->RegisterHandler("ENTER_OVERWORLD", [this](const IEvent&) { m_hubShown = true; });
        m_messaging->RegisterHandler("EXIT_OVERWORLD", [this](const IEvent&) { m_hubShown = false; });
    }
    m_messaging->RegisterHandler("DROP_COIN", [this](const IEvent& event) {
        // The event carries a pointer to the drop position, and an event without data drops
        // nothing.
        if (event.m_data != nullptr)
            DropCoin(*static_cast<const ztmath::Vector3*>(event.m_data));
    });
}

// The coin is shown, moving and listed in m_coins once this returns. Its ground picks the rule
// ReturnLostCoins applies. It is hub while the hub is shown, and dungeon only with a valid layout
// and a nonzero level. Otherwise it is kUnchecked, which is never moved back.
void CollectibleSystem::DropCoin(const ztmath::Vector3& position)
{
    InstanceTransform transform;
    transform.m_position = position;
    transform.m_scale = ztmath::Vector3(2.0f, 2.0f, 2.0f);
    CoinRecord coin;
    // Kept so that a lost coin goes back to the room or ground where it was dropped, not where it
    // was lost.
    coin.m_droppedAt = position;
    if (m_hubShown)
        coin.m_ground = CoinGround::kHub;
    else if (m_layout != nullptr && m_layout->m_valid && m_levelState != nullptr && m_levelState->m_level != 0)
        coin.m_ground = CoinGround::kDungeon;
    coin.m_instance = m_graphics->CreateInstance(m_models->GetModel("CoinModel"), transform);
    coin.m_instance.SetHidden(false);

    coin.m_body = m_physics->CreateDynamicRigidBody(static_cast<uint32_t>(m_coinCollider), position,
                                                    kCoinOrientation, kCoinMass);
    coin.m_body.SetRestitution(kCoinRestitution);
    coin.m_body.SetCollisionCategoryBits(kCoinCategory);

    // The angle goes in as radians although it reads like degrees: coins fly off in every
    // direction round the x axis, some of them down into the floor and back up.
    const float angle = 15.0f - Draw() * 30.0f;
    // The vector (0, cos, sin) has length 1, so each launch has strength 16 and only its direction
    // varies. With Draw returning 0.5 the angle is 0, and the coin goes straight up as (0, 16, 0).
    coin.m_body.ApplyImpulseToCenter(ztmath::Vector3(0.0f, std::cos(angle), std::sin(angle)) * kLaunchImpulse);
    const float u1 = Draw();
    const float u2 = Draw();
    const float u3 = Draw();
    // For draws from 0 to 1 each spin component lies between -5 and 5; u1 drives z and u3 drives
    // x.
    coin.m_body.ApplyTorqueImpulse(ztmath::Vector3(5.0f - 10.0f * u3, 5.0f - 10.0f * u2, 5.0f - 10.0f * u1));
    coin.m_body.SetCollisionMaskBits(kCoinMask);
    m_coins.Add(coin);
}

// Each frame runs in this order: refresh and fade the gold text, put lost coins back, copy each
// body's pose to its instance, then pull and collect. Returning coins before the copy lets a moved
// coin be drawn at its new place in the same frame.
void CollectibleSystem::Update(float dt)
{
    // Stored for FadePickupFlash, which the UI calls without a dt of its own.
    m_dt = dt;
    m_textManager->SetText(m_goldText, "gold: " + std::to_string(m_gold->m_gold));
    m_textManager->SetTextPosition(m_goldText, GoldTextPosition(*m_textManager, m_goldText));
    m_textManager->SetTextColor(m_goldText, kWhite, m_goldTextAlpha);
    // Hidden while the cover panel is open; the fades below still advance.
    ShowPickup(!m_cover->m_panelOpen);
    // Falls by 1 per second and can go below 0. A pickup resets it to 1, so the count shows at
    // full strength and fades out over one second.
    m_goldTextAlpha -= dt;

    ReturnLostCoins();
    for (uint32_t i = m_coins.m_head; i != kInvalidIndex; i = m_coins.Next(i)) {
        CoinRecord& coin = m_coins.At(i);
        InstanceTransform& transform = coin.m_instance.GetInstance().m_transform;
        transform.m_position = coin.m_body.GetPosition();
        transform.SetBasis(ztmath::Basis::FromQuaternion(coin.m_body.GetOrientation()));
    }

    const ztmath::Vector3 camera = m_graphics->GetCameraPosition();
    for (uint32_t i = m_coins.m_head; i != kInvalidIndex;) {
        CoinRecord& coin = m_coins.At(i);
        const ztmath::Vector3 p = coin.m_body.GetPosition();
        const float dx = camera.x - p.x;
        const float dz = camera.z - p.z;
        // Coins within kPullRadius (16) of the camera on the ground plane are pushed toward it
        // with the full kPullForce, whatever their distance. A camera 10 units along x gives d2 =
        // 100, which is below 256, and a force of (95, 0, 0). Wake sets a coin that has come to
        // rest moving again.
        const float d2 = dx * dx + dz * dz;
        // A coin straight under the player has no direction to be pulled in (and is collected
        // right below anyway).
        if (d2 < kPullRadius * kPullRadius && d2 > 0.0f) {
            coin.m_body.Wake();
            coin.m_body.ApplyForceToCenter(ztmath::Vector3(dx, 0.0f, dz) / std::sqrt(d2) * kPullForce);
        }
        // The pull follows where the player is now; the pickup, the whole way walked to there.
        if (m_movement->HorizontalDistanceSquaredTo(p) >= kCollectRadius * kCollectRadius) {
            i = m_coins.Next(i);
            continue;
        }

        // A pickup adds one gold and relights the flash and the count. It frees the coin's
        // instance and body before removing the record, so the engines hold nothing for the coin
        // afterwards.
        m_gold->m_gold += 1;
        UIElementManager::GetInstance().m_elements.at(static_cast<size_t>(m_pickupFlash)).m_sprite.SetAlpha(0.9f);
        m_lastCollected = coin.m_instance.GetInstanceConst().m_transform.m_position;
        // A collected coin is gone for good: its instance and body go back at once.
        coin.m_instance.SetHidden(true);
        coin.m_body.SetActive(false);
        m_graphics->DestroyInstance(coin.m_instance);
        m_physics->DestroyBody(coin.m_body);
        // Remove hands back the index the loop goes on with, which is why this loop advances i
        // itself instead of in its header.
        i = m_coins.Remove(i);
        // Sent after the removal, with the stored position, because the coin's own records are
        // gone by now.
        m_messaging->SendEvent(m_coinCollectEvent, IEvent(1, &m_lastCollected));
        m_goldTextAlpha = 1.0f;
        ++m_stats->m_goldCollected;
        if (m_stats->m_printOnChange)
            m_stats->Print();
    }
}

// Hub coins are checked only against the hub's bounds and go back above their drop point. Dungeon
// coins are checked against the grid and go to the nearest floor cell of the room they were
// dropped in. kUnchecked coins are never checked.
void CollectibleSystem::ReturnLostCoins()
{
    for (uint32_t i = m_coins.m_head; i != kInvalidIndex; i = m_coins.Next(i)) {
        CoinRecord& coin = m_coins.At(i);
        const ztmath::Vector3 p = coin.m_body.GetPosition();
        // Below kRestSpeed (1.5 units per second) a coin counts as lying still. A dungeon coin
        // flying over a non-walkable cell is therefore left alone until it settles there, unless
        // it is inside wall height or below the floor.
        const bool atRest = coin.m_body.GetLinearVelocity().LengthSquared() < kRestSpeed * kRestSpeed;
        std::optional<ztmath::Vector3> place;
        if (coin.m_ground == CoinGround::kHub) {
            if (!CoinReachableInHub(p))
                place = CoinPlaceInHub(coin.m_droppedAt);
        } else if (coin.m_ground == CoinGround::kDungeon) {
            // CoinPlaceInRoom gives no place only when the layout has no floor, and then the coin
            // stays where it is.
            if (!CoinReachableInDungeon(*m_layout, p, atRest))
                place = CoinPlaceInRoom(*m_layout, coin.m_droppedAt, p);
        }
        if (!place)
            continue;
        // The coin is set down upright with no velocity or leftover force, and woken so it falls
        // the last units onto the floor. m_coinsReturned counts each move.
        coin.m_body.SetTransform(*place, kCoinOrientation);
        coin.m_body.SetLinearVelocity(ztmath::Vector3());
        coin.m_body.ResetAllForces();
        coin.m_body.Wake();
        ++m_coinsReturned;
    }
}

// A flash index below zero means Init has not created the sprite yet, so only the text is touched.
void CollectibleSystem::ShowPickup(bool shown)
{
    m_textManager->SetTextVisible(m_goldText, shown);
    if (m_pickupFlash >= 0)
        UIElementManager::GetInstance().m_elements.at(static_cast<size_t>(m_pickupFlash)).m_sprite.SetVisible(shown);
}

// m_textManager is null until Init runs, so the text and flash are hidden only once Init has run.
void CollectibleSystem::NextState(int)
{
    // The count and the flash of a pickup just made would stay on over the next screen, which
    // stops this update from fading them.
    if (m_textManager != nullptr)
        ShowPickup(false);
    // Outside play, every coin is kept but hidden and its body frozen. SetToCurrentState shows and
    // activates all of them again, so the coins stay where they were.
    for (uint32_t i = m_coins.m_head; i != kInvalidIndex; i = m_coins.Next(i)) {
        m_coins.At(i).m_instance.SetHidden(true);
        m_coins.At(i).m_body.SetActive(false);
    }
}

void CollectibleSystem::SetToCurrentState()
{
    for (uint32_t i = m_coins.m_head; i != kInvalidIndex; i = m_coins.Next(i)) {
        m_coins.At(i).m_instance.SetHidden(false);
        m_coins.At(i).m_body.SetActive(true);
    }
}

// Each coin's instance and body go back to the engines before the list itself is emptied. Next(i)
// still reads from the list, which stays whole until Clear.
void CollectibleSystem::ClearCoins()
{
    for (uint32_t i = m_coins.m_head; i != kInvalidIndex; i = m_coins.Next(i)) {
        m_coins.At(i).m_instance.SetHidden(true);
        m_graphics->DestroyInstance(m_coins.At(i).m_instance);
        m_physics->DestroyBody(m_coins.At(i).m_body);
    }
    m_coins.Clear();
}

// Lowers the alpha by the last dt that Update stored and stops once it reaches 0 or less, so the
// last step can take it slightly below 0.
void CollectibleSystem::FadePickupFlash(UIElement* element)
{
    const float alpha = element->m_sprite.GetAlpha();
    if (alpha > 0.0f)
        element->m_sprite.SetAlpha(alpha - m_dt);
}

}  // namespace ztengine
