/*
 * Builds the overworld hub and runs it each frame: the terrain, three portal skulls with spinning
 * swirl planes, a hidden return portal, scattered grass, trees, rocks and ferns, and four
 * mountains with wall colliders and player-only bounds. Init builds everything once, in an order
 * that lets the placement grid keep the portal and start areas free of scenery, then sets m_built,
 * which gates most other methods. Messages registered in Init drive Hide, Show, Reset, the return
 * portal and the lock. Update tests the player against each portal, writes the chosen level into
 * the shared LevelState and queues fade events, and steps five particle effects whose lists must
 * stay in the same order as their graphics systems.
 */
#include "core/subsys/Overworld/Overworld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/DebugDraw.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/math/Basis.h"
#include "core/math/Quaternion.h"
#include "core/physics-engine/CollisionVocabulary.h"
#include "core/physics-engine/PhysicsEngine.h"
#include "core/subsys/sharedData/FadeMessageQueue.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "platform/CRand.h"

namespace ztengine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Stamped on every static body made here, both scenery and player bounds.
constexpr int32_t kStaticTypeId = 18;
constexpr uint16_t kStaticCategory = 2;
constexpr const char* kModelFolder = "models";

// One row per dungeon portal: the level it sends to, the skull's place and yaw, the swirl plane's
// place, the grid area kept free around it, a value passed through to each of its particles, and
// the axis its plane spins about.
struct PortalLayout {
    int32_t level;
    ztmath::Vector3 skull;
    float skullYaw;  // degrees
    ztmath::Vector3 plane;
    ztmath::Vector3 reserveCentre;
    float reserveHalfX;
    float reserveHalfZ;
    // Copied into each rising particle's extra field; this code gives it no other meaning.
    float selector;
    ztmath::Vector3 spinAxis;
    const char* name;
};

const float kInvSqrt2 = 1.0f / std::sqrt(2.0f);

// Row i is also the index into m_skulls and m_portals and the texture index in PlacePortals, so
// the order of rows is fixed.
const PortalLayout kPortalLayouts[3] = {
    {1, {500.0f, 500.0f, 700.0f}, 180.0f, {500.0f, 511.0f, 690.0f}, {500.0f, 500.0f, 715.0f},
     60.0f, 52.5f, 0.0f, {0.0f, 0.0f, 1.0f}, "Red"},
    {2, {300.0f, 500.0f, 300.0f}, 45.0f, {307.0f, 511.0f, 307.0f}, {300.0f, 500.0f, 300.0f},
     60.0f, 60.0f, 2.0f / 3.0f, {-kInvSqrt2, 0.0f, -kInvSqrt2}, "Green"},
    {3, {700.0f, 500.0f, 300.0f}, -45.0f, {693.0f, 511.0f, 307.0f}, {700.0f, 500.0f, 300.0f},
     60.0f, 60.0f, 1.0f / 3.0f, {kInvSqrt2, 0.0f, -kInvSqrt2}, "Blue"},
};
// The return portal's plane sits here; its rings are drawn 11 units below it, where Update reads
// it back through PlanePosition.
const ztmath::Vector3 kReturnPlanePosition{525.0f, 511.0f, 550.0f};

// wallHalfExtents and wallPosition describe the invisible wall collider that stands in front of
// the mountain model. turned means the wall runs along z, and the model is yawed 90 degrees.
struct MountainLayout {
    ztmath::Vector3 position;
    bool turned;
    ztmath::Vector3 wallHalfExtents;
    ztmath::Vector3 wallPosition;
};

// Rows one and two are the walls at z 900 and z 100. Rows three and four are the walls at x 900
// and x 100. The walls ring the playable square from 100 to 900.
const MountainLayout kMountains[4] = {
    {{0.0f, 493.75f, 1080.0f}, false, {500.0f, 50.0f, 1.0f}, {500.0f, 500.0f, 900.0f}},
    {{0.0f, 493.75f, -50.0f}, false, {500.0f, 50.0f, 1.0f}, {500.0f, 500.0f, 100.0f}},
    {{1080.0f, 493.75f, 580.0f}, true, {1.0f, 50.0f, 500.0f}, {900.0f, 500.0f, 500.0f}},
    {{-50.0f, 493.75f, 580.0f}, true, {1.0f, 50.0f, 500.0f}, {100.0f, 500.0f, 500.0f}},
};

// Identity basis yawed by the given degrees. It orients skulls, grass tufts and mountains.
ztmath::Basis YawBasis(float degrees)
{
    ztmath::Basis basis;
    basis.Yaw(degrees);
    return basis;
}

// forward (0, 0, 1), up (0, 1, 0), right = up x forward, then turned like its skull.
ztmath::Basis PlaneBasis(float yawDegrees)
{
    ztmath::Basis basis;
    basis.forward = {0.0f, 0.0f, 1.0f};
    basis.up = {0.0f, 1.0f, 0.0f};
    basis.right = basis.up.Cross(basis.forward).Normalized();
    basis.Yaw(yawDegrees);
    return basis;
}

// Squared distance, so callers compare it with squared reach values and need no square root.
float DistanceSquared(const ztmath::Vector3& a, const ztmath::Vector3& b)
{
    return (a - b).LengthSquared();
}

// Ages every particle by d and drops the expired ones, keeping the order.
void RemoveExpired(std::vector<FxParticle>& particles, float d)
{
    for (FxParticle& p : particles)
        p.m_age += d;
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const FxParticle& p) { return p.m_age > p.m_lifetime; }),
                    particles.end());
}

}  // namespace

// Takes the shared fade queue and level state by name from the app. They are the channel through
// which this hub hands a chosen level to the gameplay state.
Overworld::Overworld(App* app)
    : Subsystem(app),
      m_fadeQueue(app->GetSharedData<FadeMessageQueue>("FadeMessageQueue")),
      m_levelState(app->GetSharedData<LevelState>("LevelState")),
      m_messaging(&app->m_messagingSystem),
      m_physics(&app->m_physicsEngine)
{
    // -1 marks a rock slot that holds no collider, since PlaceRocks may fill fewer than all slots.
    std::fill(std::begin(m_rockColliders), std::end(m_rockColliders), -1);
    // Reserving each list up to the cap that its emit function enforces means push_back never
    // reallocates during play.
    m_portalParticles.reserve(kPortalCapacity);
    m_ringParticles.reserve(kRingCapacity);
    m_burstParticles.reserve(kBurstCapacity);
    m_orbitParticles.reserve(kOrbitCapacity);
}

Overworld::~Overworld() = default;

// =============================================================================================
// Building the hub
// =============================================================================================

void Overworld::Init()
{
    // Leaving the hub also hides the return-portal prompt, which Hide alone leaves as it was.
    m_messaging->RegisterHandler("EXIT_OVERWORLD", [this](const IEvent&) {
        Hide();
        if (m_textManager != nullptr)
            m_textManager->SetTextVisible(m_returnText, false);
    });
    m_messaging->RegisterHandler("ENTER_OVERWORLD", [this](const IEvent&) { Show(); });
    m_messaging->RegisterHandler("EVENT_RESTART", [this](const IEvent&) { Reset(); });
    // A town portal used in a dungeon arms the return point here.
    m_messaging->RegisterHandler("TOWN_PORTAL", [this](const IEvent&) { ActivateReturnPortal(); });
    m_messaging->RegisterHandler("FINAL_BOSS_FIGHT_BEGIN", [this](const IEvent&) { LockPortals(); });
    m_portalsLocked = false;
    // The id is cached so Update and EnterDungeon can queue the exit event on the fade queue
    // without a name lookup.
    m_exitEventId = m_messaging->GetEventId("EXIT_OVERWORLD");
    m_movement = m_app->GetSharedData<PlayerMovement>("PlayerMovement");

    const int32_t terrainMesh = m_graphics->CreateHeightMapMesh();
    const int32_t terrainMaterial = m_graphics->CreateMaterial(
        "textures/diff/overworld_COLOR.png", "textures/spec/overworld_SPEC.png",
        "textures/nrm/overworld_NRM.png", "textures/disp/overworld_DISP.png");
    const int32_t terrainModel = m_graphics->CreateModel(terrainMesh, terrainMaterial);
    InstanceTransform terrain;
    // Centred on the hub and scaled to 1000 by 1000, so the terrain spans the same square as the
    // ground collider's 500 half extents.
    terrain.m_position = {kHubCentre, kGroundY, kHubCentre};
    terrain.m_scale = {1000.0f, 1.0f, 1000.0f};
    m_terrain = m_graphics->CreateInstance(terrainModel, terrain);
    m_terrain.SetTiling({1.0f, 1.0f});

   
    // Half extents, as Render's debug boxes, which draw at twice a collider's half extents, show.
    // This gives a slab 1000 wide and 2 thick under the terrain.
    m_groundCollider = static_cast<int32_t>(m_physics->CreateBoxCollider({500.0f, 1.0f, 500.0f}));
    m_groundBody = MakeStaticBody(m_groundCollider, {kHubCentre, kGroundY, kHubCentre});

    // The prompt is built only when 2D graphics exists. Every later use of m_textManager checks it
    // for null.
    if (m_graphics2D != nullptr) {
        m_textManager = &m_graphics2D->GetTextManager();
        m_font = m_textManager->LoadFont("fonts/arial.ttf");
        m_returnText = m_textManager->CreateText("Return to previous dungeon location", m_font);
        m_textManager->SetTextPosition(m_returnText, {150.0f, 0.75f * kLayoutHeight});
        // The entry may be absent. Scaling is skipped then, while the other text calls still run.
        if (TextEntry* entry = m_textManager->GetTextEntry(m_returnText))
            entry->scale = {1.2f, 1.2f};
        m_textManager->SetTextColor(m_returnText, {1.0f, 1.0f, 1.0f}, 1.0f);
        m_textManager->SetTextVisible(m_returnText, false);
    }

    m_playerStart = {500.0f, 510.0f, 500.0f};
    // Sent before any placement, so the player is put at the hub centre as soon as the hub is
    // built.
    SendPlayerStart();

    // These reservations come before any random placement. The later Reserve calls for trees,
    // rocks and ferns then fail on these areas, and scenery never lands on the start spot or these
    // two clearings.
    m_grid.Reserve(75.0f, 75.0f, m_playerStart, PlacementGrid::kPlayerStart);
    m_grid.Reserve(15.0f, 22.5f, {500.0f, 500.0f, 615.0f}, PlacementGrid::kKeptFree);
    m_grid.Reserve(15.0f, 15.0f, {400.0f, 500.0f, 400.0f}, PlacementGrid::kKeptFree);
    m_grid.Reserve(15.0f, 15.0f, {600.0f, 500.0f, 400.0f}, PlacementGrid::kKeptFree);

    // Portals are placed first so their grid areas are taken before scenery is scattered. m_built
    // is set only after every step has run.
    PlacePortals();
    SetUpSkybox();
    PlaceGrass();
    PlaceTrees();
    PlaceRocks();
    PlaceFerns();
    PlaceMountains();
    m_built = true;
    std::printf("done loading Overworld\n");
}

// Every hub obstacle goes through here, so all of them share one identity orientation, type id and
// category.
PhysicsBody Overworld::MakeStaticBody(uint32_t collider, const ztmath::Vector3& position)
{
    PhysicsBody body = m_physics->CreateStaticBody(collider, position, ztmath::Quaternion());
    body.SetUserTypeId(kStaticTypeId);
    body.SetCollisionCategoryBits(kStaticCategory);
    return body;
}

void Overworld::SendPlayerStart()
{
    // Reused by Reset, so a restart puts the player back on the same start spot.
    m_messaging->SendEventByName("PLAYER_SET_POSITION", IEvent(1, &m_playerStart));
}

namespace {

// The swirl pictures are JPEGs painted on black: the black around the disc is see-through, and
// the shadow map, which knows nothing of the picture, would darken the ground with the whole
// square, so the swirl casts none.
void MakeSwirl(const InstanceHandle& plane)
{
    InstanceData& data = plane.GetInstance();
    data.m_flags |= InstanceData::kCutOutBlack;
    data.m_castShadow = 0;
}

}  // namespace

// Makes one skull model shared by all three portals and three plane models that differ only in
// texture, so plane i gets texture i.
void Overworld::PlacePortals()
{
    const int32_t skullMesh = m_graphics->CreateCustomMesh(kModelFolder, "portalskull.fbx");
    const int32_t skullMaterial =
        m_graphics->CreateMaterial("textures/diff/portalskull.jpg", nullptr, nullptr, nullptr);
    const int32_t skullModel = m_graphics->CreateModel(skullMesh, skullMaterial);

    const int32_t planeMesh = m_graphics->CreatePlaneMesh(10, 10);
    static const char* const kPlaneTextures[3] = {"textures/diff/portal_red.jpg",
                                                  "textures/diff/portal_yellow.jpg",
                                                  "textures/diff/portal_blue.jpg"};
    int32_t planeModels[3];
    for (int i = 0; i < 3; ++i)
        planeModels[i] = m_graphics->CreateModel(
            planeMesh, m_graphics->CreateMaterial(kPlaneTextures[i], nullptr, nullptr, nullptr));

    for (int i = 0; i < 3; ++i) {
        const PortalLayout& layout = kPortalLayouts[i];
        InstanceTransform skull;
        skull.m_position = layout.skull;
        skull.m_scale = {10.0f, 5.0f, 10.0f};
        skull.m_basis = YawBasis(layout.skullYaw);
        // The skull faces the yaw in its layout row, and the plane below is turned by the same yaw
        // so that it sits square in the skull's mouth.
        m_skulls[i] = m_graphics->CreateInstance(skullModel, skull);

        InstanceTransform plane;
        plane.m_position = layout.plane;
        plane.m_scale = {15.0f, 16.0f, 15.0f};
        plane.m_basis = PlaneBasis(layout.skullYaw);
        m_portals[i].m_plane = m_graphics->CreateInstance(planeModels[i], plane);
        MakeSwirl(m_portals[i].m_plane);
        m_portals[i].m_kind = i;
        m_portals[i].m_valid = true;

        // The result is only printed. The portal is placed even when part of its area was already
        // taken.
        const bool reserved = m_grid.Reserve(layout.reserveHalfX, layout.reserveHalfZ,
                                             layout.reserveCentre, PlacementGrid::kPortal);
        std::printf("Place %s Portal: %d\n", layout.name, reserved ? 1 : 0);
    }

    InstanceTransform returnPlane;
    returnPlane.m_position = kReturnPlanePosition;
    returnPlane.m_scale = {15.0f, 16.0f, 15.0f};
    returnPlane.m_basis = PlaneBasis(0.0f);
    // The return plane reuses the third plane model. It starts hidden and stays hidden, since
    // ActivateReturnPortal also hides it.
    m_portals[3].m_plane = m_graphics->CreateInstance(planeModels[2], returnPlane);
    MakeSwirl(m_portals[3].m_plane);
    m_portals[3].m_kind = OverworldPortal::kReturn;
    m_portals[3].m_valid = true;
    m_portals[3].m_plane.SetHidden(true);

    m_portalsOpen = true;
    m_returnPortalActive = false;
    // Portal, ring and burst particle systems are created here. Any handle below zero makes the
    // matching update and emit functions do nothing.
    m_portalSystem = m_graphics->CreateParticleSystem("textures/diff/OrbsColor.png", 2, kPortalCapacity);
    m_ringSystem = m_graphics->CreateParticleSystem("particles/particleAtlas.png", 4, kRingCapacity);
    m_burstSystem = m_graphics->CreateParticleSystem("particles/particleAtlas.png", 4, kBurstCapacity);
}

void Overworld::SetUpSkybox()
{
    Environment& environment = m_graphics->GetCurrentEnvironmentRef();
    const SkyboxHandle sky = environment.CreateSkybox();
    environment.SetCurrentSkybox(sky);
    // A blend factor of 0.5 is set on the skybox that was just made current.
    environment.GetCurrentSkybox().m_blendFactor = 0.5f;
    m_graphics->EnableSkybox(true);
}

void Overworld::PlaceGrass()
{
    const int32_t mesh = m_graphics->CreateCustomMesh(kModelFolder, "grass.obj");
    const int32_t material = m_graphics->CreateMaterial("textures/diff/green.jpg", nullptr, nullptr, nullptr);
    m_grassBuffer = m_graphics->CreateInstanceBuffer(mesh, 5000, material);
    int placed = 0;
    // Random draws stop at kGrassCount placed or after kDrawsPerItem tries per tuft, so a crowded
    // grid ends the loop with fewer tufts instead of spinning forever.
    for (int draw = 0; placed < kGrassCount && draw < kGrassCount * kDrawsPerItem; ++draw) {
        const float x = 100.0f + 800.0f * RandUnit();
        const float z = 100.0f + 800.0f * RandUnit();
        // Any yaw within one full turn.
        const float yaw = 360.0f - 360.0f * RandUnit();
        // Grass only asks whether the spot is free and reserves nothing. Tufts may crowd each
        // other, and the trees, rocks and ferns placed later may land on grass.
        if (!m_grid.IsFree(m_grid.ColumnOf(x), m_grid.RowOf(z), 2, 2))
            continue;
        const ztmath::Vector3 position{x, kGroundY, z};
        m_graphics->AddInstanceToBuffer(m_grassBuffer, position, YawBasis(yaw), 0.2f, {0.0f, 0.0f});
        m_grassPositions.push_back(position);
        ++placed;
    }
    if (placed < kGrassCount)
        std::printf("Overworld: room for %d of %d grass tufts\n", placed, kGrassCount);
}

void Overworld::PlaceTrees()
{
    // Created here, not in PlacePortals, because orbit emitters are made while trees are placed.
    m_orbitSystem = m_graphics->CreateParticleSystem("textures/diff/OrbsColor.png", 2, kOrbitCapacity);
    const int32_t mesh = m_graphics->CreateCustomMesh(kModelFolder, "tree.obj");
    const int32_t material =
        m_graphics->CreateMaterial("textures/diff/tree_COLOR.png", nullptr, nullptr, nullptr);
    m_treeBuffer = m_graphics->CreateInstanceBuffer(mesh, kTreeCount, material);
    // One collider shape, 2 by 15 by 2, shared by every tree body.
    m_treeCollider = static_cast<int32_t>(m_physics->CreateBoxCollider({1.0f, 7.5f, 1.0f}));
    int placed = 0;
    for (int draw = 0; placed < kTreeCount && draw < kTreeCount * kDrawsPerItem; ++draw) {
        const float x = 150.0f + 700.0f * RandUnit();
        const float z = 150.0f + 700.0f * RandUnit();
        const ztmath::Vector3 position{x, kGroundY, z};
        // A tree claims a 10 by 10 half-extent area, so any later tree, rock or fern whose area
        // overlaps it is redrawn.
        if (!m_grid.Reserve(10.0f, 10.0f, position, PlacementGrid::kTree))
            continue;
        m_graphics->AddInstanceToBuffer(m_treeBuffer, position, ztmath::Basis(), 0.5f, {0.0f, 0.0f});
        // Bodies go into slot placed, the same index as m_treePositions. Render depends on this
        // when it walks trees by m_treePositions' size.
        m_treeBodies[placed] = MakeStaticBody(m_treeCollider, {x, 505.0f, z});
        m_treePositions.push_back(position);
        // A coin flip gives a tree a circling spark emitter, until kMaxOrbitEmitters trees have
        // one.
        if (m_orbitEmitters.size() < kMaxOrbitEmitters && (ztplatform::Rand() & 1) != 0) {
            OrbitEmitter emitter;
            emitter.m_centre = {x, 505.0f, z};
            emitter.m_position = emitter.m_centre;
            emitter.m_angle = 360.0f * RandUnit();
            m_orbitEmitters.push_back(emitter);
        }
        ++placed;
    }
    if (placed < kTreeCount)
        std::printf("Overworld: room for %d of %d trees\n", placed, kTreeCount);
}

void Overworld::PlaceRocks()
{
    const int32_t mesh = m_graphics->CreateCustomMesh(kModelFolder, "rock.obj");
    const int32_t material =
        m_graphics->CreateMaterial("textures/diff/grass_2_COLOR.png", nullptr, nullptr, nullptr);
    m_rockBuffer = m_graphics->CreateInstanceBuffer(mesh, kRockCount, material);
    int placed = 0;
    for (int draw = 0; placed < kRockCount && draw < kRockCount * kDrawsPerItem; ++draw) {
        const float x = 150.0f + 700.0f * RandUnit();
        const float z = 150.0f + 700.0f * RandUnit();
        // The scale runs from 0.1 to 0.8. It sizes the rock's grid area, model and collider
        // together.
        const float s = 0.1f + 0.7f * RandUnit();
        const ztmath::Vector3 position{x, kGroundY, z};
        if (!m_grid.Reserve(25.0f * s, 20.0f * s, position, PlacementGrid::kRock))
            continue;
        m_graphics->AddInstanceToBuffer(m_rockBuffer, position, ztmath::Basis(), s, {0.0f, 0.0f});
        // The collider is a cube of half size 14*s, raised by the same amount so its base rests on
        // kGroundY. For example, s = 0.5 gives a grid area of 12.5 by 10, a half extent of 7, and
        // a centre 7 above the ground.
        m_rockHalfExtents[placed] = {14.0f * s, 14.0f * s, 14.0f * s};
        // Each rock gets its own collider, because each rock has a different size. The handle is
        // kept per slot.
        m_rockColliders[placed] = static_cast<int32_t>(m_physics->CreateBoxCollider(m_rockHalfExtents[placed]));
        m_rockBodies[placed] = MakeStaticBody(m_rockColliders[placed], {x, kGroundY + 14.0f * s, z});
        m_rockPositions.push_back(position);
        ++placed;
    }
    if (placed < kRockCount)
        std::printf("Overworld: room for %d of %d rocks\n", placed, kRockCount);
}

void Overworld::PlaceFerns()
{
    const int32_t mesh = m_graphics->CreateCustomMesh(kModelFolder, "fern.obj");
    const int32_t material = m_graphics->CreateMaterial("textures/diff/green.jpg", nullptr, nullptr, nullptr);
    m_fernBuffer = m_graphics->CreateInstanceBuffer(mesh, kFernCount, material);
    int placed = 0;
    for (int draw = 0; placed < kFernCount && draw < kFernCount * kDrawsPerItem; ++draw) {
        const float x = 150.0f + 700.0f * RandUnit();
        const float z = 150.0f + 700.0f * RandUnit();
        const ztmath::Vector3 position{x, kGroundY, z};
        // Ferns claim the same 10 by 10 area as trees. Being placed last, they fill whatever space
        // is left.
        if (!m_grid.Reserve(10.0f, 10.0f, position, PlacementGrid::kFern))
            continue;
        m_graphics->AddInstanceToBuffer(m_fernBuffer, position, ztmath::Basis(), 0.2f, {0.0f, 0.0f});
        m_fernPositions.push_back(position);
        ++placed;
    }
    if (placed < kFernCount)
        std::printf("Overworld: room for %d of %d ferns\n", placed, kFernCount);
}

void Overworld::PlaceMountains()
{
    const int32_t mesh = m_graphics->CreateCustomMesh(kModelFolder, "mountain.obj");
    const int32_t material =
        m_graphics->CreateMaterial("textures/diff/grass_2_COLOR.png", nullptr, nullptr, nullptr);
    const int32_t model = m_graphics->CreateModel(mesh, material);
    for (int i = 0; i < 4; ++i) {
        InstanceTransform transform;
        transform.m_position = kMountains[i].position;
        // The same scale is used for every mountain. Turned ones are yawed 90 degrees so that
        // their long side runs along z.
        transform.m_scale = {5.0f, 4.0f, 2.5f};
        transform.m_basis = YawBasis(kMountains[i].turned ? 90.0f : 0.0f);
        m_mountains[i] = m_graphics->CreateInstance(model, transform);
        m_mountains[i].SetTiling({15.0f, 15.0f});
        // The wall collider is separate from the mountain model. It is a thin box 1000 long, 100
        // tall and 2 thick, matching what Render draws.
        m_wallColliders[i] = static_cast<int32_t>(m_physics->CreateBoxCollider(kMountains[i].wallHalfExtents));
        m_wallBodies[i] = MakeStaticBody(m_wallColliders[i], kMountains[i].wallPosition);
    }

    // A jump rises far higher than the walls, and a jump while walking carried the player over
    // them and off the edge of the ground, to fall for ever. The player gets bounds of its own,
    // as a dungeon's ceiling and walls hold it there: a lid over the whole ground at the walls'
    // top, as thick as the walls are tall so that no long frame carries the player through it,
    // and a wall just inside each wall, so that the player meets these alone. Nothing else meets
    // them: the boss's rain falls from above the lid, and enemies, shots and coins go where they
    // went before. They are frictionless: a player pressing against them in the air slides down
    // instead of hanging there for as long as the key is held.
    m_lidCollider = static_cast<int32_t>(m_physics->CreateBoxCollider({500.0f, 50.0f, 500.0f}));
    // The lid's half height is 50, so its underside lies exactly at kWallTop and its top lies 100
    // above that.
    m_lidBody = MakePlayerBound(static_cast<uint32_t>(m_lidCollider),
                                {kHubCentre, kWallTop + 50.0f, kHubCentre});
    // Each wall of the player's stands half a unit in front of the hub's wall and reaches out
    // over it, thick enough that the player is always pushed back inward.
    constexpr float kHalfThickness = 25.0f;
    constexpr float kInset = 0.5f;
    // Slot 0 runs along x for unturned walls, and slot 1 runs along z for turned ones. Each slot
    // is shared by the two walls of that direction.
    m_playerWallColliders[0] = static_cast<int32_t>(m_physics->CreateBoxCollider({500.0f, 50.0f, kHalfThickness}));
    m_playerWallColliders[1] = static_cast<int32_t>(m_physics->CreateBoxCollider({kHalfThickness, 50.0f, 500.0f}));
    for (int i = 0; i < 4; ++i) {
        const MountainLayout& layout = kMountains[i];
        // This points from the hub wall toward the hub centre, in the ground plane only.
        const ztmath::Vector3 inward =
            ztmath::Vector3(kHubCentre - layout.wallPosition.x, 0.0f, kHubCentre - layout.wallPosition.z).Normalized();
        // The wall's half thickness is taken along its thin axis. It is z for walls along x and x
        // for turned walls.
        const float wallHalfThickness = layout.turned ? layout.wallHalfExtents.x : layout.wallHalfExtents.z;
        // For the wall at z 900, inward is (0, 0, -1) and the half thickness is 1, so face = 900 -
        // 1.5 = 898.5. The body centre is then 898.5 + 25 = 923.5, and the player wall spans z
        // 898.5 to 948.5, starting half a unit in front of the hub wall's inner face at 899.
        const ztmath::Vector3 face = layout.wallPosition + inward * (wallHalfThickness + kInset);
        m_playerWallBodies[i] = MakePlayerBound(static_cast<uint32_t>(m_playerWallColliders[layout.turned ? 1 : 0]),
                                                face - inward * kHalfThickness);
    }
}

// Unlike MakeStaticBody, this sets zero friction and the player-bound mask and category, so only
// bodies whose bits match these collide with it.
PhysicsBody Overworld::MakePlayerBound(uint32_t collider, const ztmath::Vector3& position)
{
    PhysicsBody body = m_physics->CreateStaticBody(collider, position, ztmath::Quaternion());
    body.SetUserTypeId(kStaticTypeId);
    body.SetFriction(0.0f);
    body.SetCollisionMaskBits(kCollisionMaskPlayerBound);
    body.SetCollisionCategoryBits(kCollisionCategoryPlayerBound);
    return body;
}

// Show and Hide call this alongside the ground body, so the lid and walls exist only while the hub
// is shown.
void Overworld::SetPlayerBoundsActive(bool active)
{
    m_lidBody.SetActive(active);
    for (PhysicsBody& wall : m_playerWallBodies)
        wall.SetActive(active);
}

// portal must be 0 to 2. This reads the layout table, not the live skull instance.
ztmath::Vector3 Overworld::SkullPosition(int portal)
{
    return kPortalLayouts[portal].skull;
}

// Accepts 0 to 3, including the return portal. It returns the zero vector for an invalid slot and
// otherwise reads the plane's current transform.
ztmath::Vector3 Overworld::PlanePosition(int portal) const
{
    if (!m_portals[portal].m_valid)
        return {};
    return m_portals[portal].m_plane.GetInstanceConst().m_transform.m_position;
}

// =============================================================================================
// Each frame
// =============================================================================================

void Overworld::Update(float dt)
{
    // Nothing runs before Init finishes or while the hub is hidden. Particle lives and orbit
    // angles pause then.
    if (!m_visible || !m_built)
        return;
    // Step times are capped at one sixtieth of a second. At 30 frames a second, particles move as
    // if at 60 and take twice as long in real time.
    const float d = std::min(dt, 1.0f / 60.0f);

    // A fixed turn per frame: the spin speed follows the frame rate.
    for (int i = 0; i < 3; ++i) {
        if (!m_portals[i].m_valid)
            continue;
        ztmath::Quaternion turn;
        turn.SetFromAxisAngle(0.01f, kPortalLayouts[i].spinAxis);
        ztmath::Basis& basis = m_portals[i].m_plane.GetInstance().m_transform.m_basis;
        basis.Rotate(turn);
    }

    // While the portals are open, each portal adds one rising particle per frame from its skull.
    // Once they close, the particles already in flight keep rising until they expire.
    if (m_portalsOpen) {
        for (int i = 0; i < 3; ++i) {
            EmitPortalParticle(kPortalLayouts[i].skull, kPortalLayouts[i].selector);
            UpdatePortalParticles(d);
        }
    } else {
        UpdatePortalParticles(d);
    }

    // The portals catch the whole way the player went this frame, not only where it ended.
    const ztmath::Vector3 camera = m_movement->Eye();
    for (int i = 0; i < 3; ++i) {
        // The trigger point sits kPortalTriggerHeight above the skull, not at the swirl plane.
        const ztmath::Vector3 trigger = kPortalLayouts[i].skull + ztmath::Vector3(0.0f, kPortalTriggerHeight, 0.0f);
        // A locked hub ignores every portal. Each portal is tested on its own within the same
        // frame.
        if (m_movement->DistanceSquaredTo(trigger) < kPortalReachSquared && !m_portalsLocked)
            EnterDungeon(kPortalLayouts[i].level);
    }

    const ztmath::Vector3 returnPoint = PlanePosition(OverworldPortal::kReturn);
    // The prompt's distance is measured from the eye. Entry below uses the movement path.
    const float returnDistance = DistanceSquared(returnPoint, camera);
    // The return needs an armed portal, an unlocked hub, the player within reach and a saved level
    // other than 0. Reset sets that saved level to 0, which disables the return.
    if (m_returnPortalActive && !m_portalsLocked &&
        m_movement->DistanceSquaredTo(returnPoint) < kReturnReachSquared &&
        m_levelState->m_returnLevel != 0) {
        m_levelState->m_level = m_levelState->m_returnLevel;
        m_levelState->m_returnedToTown = false;
        // The exit and the teleport to the saved spot are queued for the gameplay state. The
        // fade-out state then runs them, and PLAYER_WARP is sent after it is entered.
        m_fadeQueue->PushEvent(m_exitEventId, "GAMEPLAY_STATE");
        m_fadeQueue->PushTeleport(m_levelState->m_returnPosition, "GAMEPLAY_STATE");
        m_app->ChangeState("FADE_OUT_STATE");
        m_messaging->SendEventByName("PLAYER_WARP", IEvent());
    }

    // The prompt is hidden every frame and shown again only when the return portal is armed, the
    // player is close enough and the hub is not locked, so it never lingers after any of these
    // changes.
    if (m_textManager != nullptr)
        m_textManager->SetTextVisible(m_returnText, false);
    if (m_returnPortalActive) {
        if (m_textManager != nullptr)
            m_textManager->SetTextVisible(m_returnText,
                                          returnDistance < kReturnTextReachSquared && !m_portalsLocked);
        // The timer advances after the emit call. EmitReturnRings fires when the timer has built
        // up to one second and then zeroes it, giving one ring of 40 particles about each second.
        EmitReturnRings(returnPoint - ztmath::Vector3(0.0f, 11.0f, 0.0f));
        m_ringTimer += d;
    }

    UpdateRingParticles(d);
    UpdateBurstParticles(d);
    UpdateOrbitEmitters(d);
}

void Overworld::EnterDungeon(int32_t level)
{
    // Setting the level is all a new dungeon needs here; the builder outside this file reacts to
    // it.
    m_levelState->m_level = level;
    m_levelState->m_returnedToTown = false;
    m_fadeQueue->PushEvent(m_exitEventId, "GAMEPLAY_STATE");
    // Back into the dungeon left by town portal: straight to the saved spot. Any other dungeon
    // is built anew by the dungeon builder, which sees the new level and starts the fade itself.
    if (level == m_levelState->m_returnLevel) {
        m_fadeQueue->PushTeleport(m_levelState->m_returnPosition, "GAMEPLAY_STATE");
        m_app->ChangeState("FADE_OUT_STATE");
        m_messaging->SendEventByName("PLAYER_WARP", IEvent());
    }
}

// The portal particles are removed from the graphics system, but the list keeps them. The next
// Update that runs rebuilds the set from that list.
void Overworld::NextState(int)
{
    if (m_textManager != nullptr)
        m_textManager->SetTextVisible(m_returnText, false);
    if (m_portalSystem >= 0)
        m_graphics->ClearParticles(static_cast<uint32_t>(m_portalSystem));
}

void Overworld::Render(DebugDraw& drawer, float)
{
    if (!m_built)
        return;
    // Debug boxes in red. Trees use a fixed 2 by 10 by 2 box, rocks use twice their half extents,
    // and walls use their full wall size.
    drawer.SetColor({1.0f, 0.0f, 0.0f});
    // The loop counts by m_treePositions, because only slots below the number placed hold bodies.
    for (size_t i = 0; i < m_treePositions.size(); ++i)
        drawer.DrawBox(m_treeBodies[i].GetPosition(), m_treeBodies[i].GetOrientation(), {2.0f, 10.0f, 2.0f});
    for (size_t i = 0; i < m_rockPositions.size(); ++i)
        drawer.DrawBox(m_rockBodies[i].GetPosition(), m_rockBodies[i].GetOrientation(),
                       m_rockHalfExtents[i] * 2.0f);
    for (int i = 0; i < 4; ++i) {
        const ztmath::Vector3 size = kMountains[i].turned ? ztmath::Vector3(2.0f, 100.0f, 1000.0f)
                                                          : ztmath::Vector3(1000.0f, 100.0f, 2.0f);
        drawer.DrawBox(m_wallBodies[i].GetPosition(), m_wallBodies[i].GetOrientation(), size);
    }
}

// =============================================================================================
// Show, hide, reset, return portal, lock
// =============================================================================================

void Overworld::Hide()
{
    std::printf("Hiding Overworld Objects\n");
    // The message prints even before Init. The early return then leaves all state unchanged.
    if (!m_built)
        return;
    m_terrain.SetHidden(true);
    for (const OverworldPortal& portal : m_portals)
        if (portal.m_valid)
            portal.m_plane.SetHidden(true);
    for (const InstanceHandle& skull : m_skulls)
        skull.SetHidden(true);
    for (const InstanceHandle& mountain : m_mountains)
        mountain.SetHidden(true);
    // Disarming the return portal here means a town portal must be used again to get the return
    // back after the hub is next shown.
    m_returnPortalActive = false;
    m_portalsOpen = false;
    ClearRingParticles();
    ClearBurstParticles();
    for (int32_t buffer : {m_treeBuffer, m_rockBuffer, m_fernBuffer, m_grassBuffer})
        m_graphics->SetInstanceBufferHidden(static_cast<uint32_t>(buffer), true);
    // The portal particle list keeps its contents. Update does not run while hidden, so those
    // particles resume when the hub is shown.
    m_graphics->ClearParticles(static_cast<uint32_t>(m_portalSystem));
    m_visible = false;
    // The ground and player bounds are switched off with the visuals, so they do not act while the
    // player is in a dungeon.
    m_groundBody.SetActive(false);
    SetPlayerBoundsActive(false);
}

void Overworld::Show()
{
    std::printf("Displaying Overworld Objects\n");
    if (!m_built)
        return;
    m_terrain.SetHidden(false);
    // Only the three dungeon planes are unhidden. The return plane stays hidden, and
    // m_returnPortalActive is left as Hide set it.
    for (int i = 0; i < 3; ++i)
        if (m_portals[i].m_valid)
            m_portals[i].m_plane.SetHidden(false);
    for (const InstanceHandle& skull : m_skulls)
        skull.SetHidden(false);
    for (const InstanceHandle& mountain : m_mountains)
        mountain.SetHidden(false);
    m_portalsOpen = true;
    // Rings are cleared but bursts are left. Bursts from a lock keep fading after a show.
    ClearRingParticles();
    for (int32_t buffer : {m_treeBuffer, m_rockBuffer, m_fernBuffer, m_grassBuffer})
        m_graphics->SetInstanceBufferHidden(static_cast<uint32_t>(buffer), false);
    m_visible = true;
    m_groundBody.SetActive(true);
    SetPlayerBoundsActive(true);
}

void Overworld::Reset()
{
    std::printf("Restarting Overworld\n");
    if (!m_built)
        return;
    // Like Show, but it also hides the return plane, disarms the return portal, clears the bursts,
    // zeroes the shared level state and unlocks the portals.
    m_terrain.SetHidden(false);
    for (int i = 0; i < 3; ++i) {
        if (m_portals[i].m_valid)
            m_portals[i].m_plane.SetHidden(false);
        m_skulls[i].SetHidden(false);
    }
    for (const InstanceHandle& mountain : m_mountains)
        mountain.SetHidden(false);
    if (m_portals[OverworldPortal::kReturn].m_valid)
        m_portals[OverworldPortal::kReturn].m_plane.SetHidden(true);
    m_portalsOpen = true;
    m_returnPortalActive = false;
    ClearRingParticles();
    ClearBurstParticles();
    for (int32_t buffer : {m_treeBuffer, m_rockBuffer, m_fernBuffer, m_grassBuffer})
        m_graphics->SetInstanceBufferHidden(static_cast<uint32_t>(buffer), false);
    m_visible = true;
    m_levelState->m_level = 0;
    m_levelState->m_returnLevel = 0;
    m_levelState->m_returnedToTown = false;
    m_portalsLocked = false;
    // This message reaches the handler that Init registered, whose Show turns the ground and
    // player bounds back on. Reset itself never activates bodies.
    m_messaging->SendEventByName("ENTER_OVERWORLD", IEvent());
    SendPlayerStart();
}

void Overworld::ActivateReturnPortal()
{
    // The return point is shown by its rings only; the plane stays hidden.
    if (m_portals[OverworldPortal::kReturn].m_valid)
        m_portals[OverworldPortal::kReturn].m_plane.SetHidden(true);
    m_returnPortalActive = true;
    // The timer starts at zero, so the first ring appears only after a second of clamped frame
    // time.
    m_ringTimer = 0.0f;
}

void Overworld::LockPortals()
{
    // Setting the lock flag first lets Update skip every portal and the prompt from the next
    // frame, even if a later show makes the planes visible again.
    m_portalsLocked = true;
    for (const OverworldPortal& portal : m_portals)
        if (portal.m_valid)
            portal.m_plane.SetHidden(true);
    // Only the skulls wait on m_built. The planes are guarded by m_valid, which is set only once
    // they have been placed.
    if (m_built)
        for (const InstanceHandle& skull : m_skulls)
            skull.SetHidden(true);
    m_returnPortalActive = false;
    m_portalsOpen = false;
    // Each dungeon portal gets a burst at its plane. A slot that is not valid bursts at the zero
    // vector.
    for (int i = 0; i < 3; ++i)
        EmitPortalBurst(PlanePosition(i));
}

// =============================================================================================
// Particle effects
// =============================================================================================

void Overworld::EmitPortalParticle(const ztmath::Vector3& position, float selector)
{
    // A particle is dropped when the list is full, so the list never grows past the capacity
    // reserved in the constructor.
    if (m_portalParticles.size() >= kPortalCapacity)
        return;
    FxParticle p;
    p.m_position = position;
    // Rises 100 units a second for up to 8 seconds. Its size is a whole number from 10 to 14.
    p.m_velocity = {0.0f, 100.0f, 0.0f};
    p.m_rotation = 90.0f * RandUnit();
    p.m_size = static_cast<float>(ztplatform::Rand() % 5 + 10);
    p.m_extra = selector;
    p.m_lifetime = 8.0f;
    // The age starts just above zero, before the first update ages it.
    p.m_age = 0.01f;
    m_portalParticles.push_back(p);
}

void Overworld::UpdatePortalParticles(float d)
{
    if (m_portalSystem < 0)
        return;
    const auto system = static_cast<uint32_t>(m_portalSystem);
    // The whole set is rebuilt on each call. It is cleared, aged and pruned, then every surviving
    // particle is moved and sent again, so the system always matches the list exactly.
    m_graphics->ClearParticles(system);
    RemoveExpired(m_portalParticles, d);
    for (FxParticle& p : m_portalParticles) {
        p.m_position += p.m_velocity * d;
        p.m_rotation += 15.0f * d;
        m_graphics->EmitParticle(system, p.m_position, p.m_rotation, p.m_size, p.m_extra);
    }
}

void Overworld::EmitReturnRings(const ztmath::Vector3& centre)
{
    // Returns until a second has built up or when the system was never made. The timer is zeroed
    // only after a ring has been emitted.
    if (m_ringTimer < 1.0f || m_ringSystem < 0)
        return;
    const auto system = static_cast<uint32_t>(m_ringSystem);
    // Adds a particle to the list and the graphics system together, so list index i and system
    // index i name the same particle. StepFadingParticles depends on that.
    auto emit = [&](const ztmath::Vector3& position, const ztmath::Vector3& velocity) {
        if (m_ringParticles.size() >= kRingCapacity)
            return;
        FxParticle p;
        p.m_position = position;
        p.m_velocity = velocity;
        p.m_size = 3.0f;
        p.m_extra = 2.0f;
        p.m_lifetime = 10.0f;
        m_ringParticles.push_back(p);
        m_graphics->EmitParticle(system, position, 0.0f, p.m_size, 0.0f);
    };
    // Counted by integer: twenty angles a tenth of pi apart, whatever float rounding does.
    for (int i = 0; i < 20; ++i) {
        const float theta = static_cast<float>(i) * kPi / 10.0f;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        // Each angle emits two particles. One sits on a circle of radius 5 and rises at 1 unit a
        // second, and one starts at the centre and spreads outward at 0.5. At i = 5, theta is a
        // half pi, so the first is placed at (0, 0, -5) from the centre.
        emit(centre + ztmath::Vector3(5.0f * c, 0.0f, -5.0f * s), {0.0f, 1.0f, 0.0f});
        emit(centre, {0.5f * c, 0.0f, -0.5f * s});
    }
    m_ringTimer = 0.0f;
}

void Overworld::EmitPortalBurst(const ztmath::Vector3& position)
{
    if (m_burstSystem < 0)
        return;
    const auto system = static_cast<uint32_t>(m_burstSystem);
    // 19 steps of 20 degrees each way, both ends included (0 and 360): 361 particles.
    for (int ia = 0; ia < 19; ++ia) {
        // a and b each run from 0 to 360 degrees. The up vector is turned about z by b and then
        // about x by a, spraying directions around the sphere.
        const float a = static_cast<float>(ia) * 20.0f * kPi / 180.0f;
        ztmath::Quaternion aboutX;
        aboutX.SetFromAxisAngle(a, {1.0f, 0.0f, 0.0f});
        for (int ib = 0; ib < 19; ++ib) {
            // Reaching the cap ends the entire burst, including the rest of the outer loop.
            if (m_burstParticles.size() >= kBurstCapacity)
                return;
            const float b = static_cast<float>(ib) * 20.0f * kPi / 180.0f;
            ztmath::Quaternion aboutZ;
            aboutZ.SetFromAxisAngle(b, {0.0f, 0.0f, 1.0f});
            const ztmath::Vector3 direction = aboutX.Rotate(aboutZ.Rotate({0.0f, 1.0f, 0.0f}));
            FxParticle p;
            p.m_position = position;
            // Speed runs from 5 to 25 along the chosen direction.
            p.m_velocity = direction * (5.0f + 20.0f * RandUnit());
            p.m_size = 8.0f;
            p.m_extra = 2.0f;
            p.m_lifetime = 2.5f;
            m_burstParticles.push_back(p);
            m_graphics->EmitParticle(system, position, 0.0f, p.m_size, 0.0f);
        }
    }
}

void Overworld::StepFadingParticles(std::vector<FxParticle>& particles, int32_t system, float d)
{
    if (system < 0)
        return;
    const auto id = static_cast<uint32_t>(system);
    // The index advances only for survivors. When an expired particle is erased, the next one
    // moves into slot i and is handled in the same pass.
    for (size_t i = 0; i < particles.size();) {
        FxParticle& p = particles[i];
        p.m_age += d;
        if (p.m_age > p.m_lifetime) {
            // The particle is removed from the system and the list at the same index, which keeps
            // the two in the same order.
            m_graphics->RemoveParticle(id, static_cast<uint32_t>(i));
            particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // t is the fraction of life used. After the check above it is at most 1.
        const float t = p.m_age / p.m_lifetime;
        p.m_position += p.m_velocity * d;
        // Grows in over the first fifth of its life and shrinks away over the last fifth.
        float f = 0.0f;
        if (t <= 0.2f)
            f = (0.2f - t) / 0.2f;
        else if (t >= 0.8f)
            f = (t - 0.8f) / 0.2f;
        m_graphics->SetParticle(id, static_cast<uint32_t>(i), p.m_position, p.m_rotation,
                                (1.0f - f) * p.m_size, t, 1);
        ++i;
    }
}

// Shares the fading step with bursts. Only the list and system differ.
void Overworld::UpdateRingParticles(float d)
{
    StepFadingParticles(m_ringParticles, m_ringSystem, d);
}

void Overworld::UpdateBurstParticles(float d)
{
    StepFadingParticles(m_burstParticles, m_burstSystem, d);
}

void Overworld::UpdateOrbitEmitters(float d)
{
    if (m_orbitSystem < 0)
        return;
    // Each emitter circles its tree 3 units out in x and z and 4 units in y. At angle 90 the
    // offset is (3, 0, 0). The angle turns 50 degrees a second, a full circle in 7.2 seconds, and
    // is wrapped to stay within one turn.
    for (OrbitEmitter& emitter : m_orbitEmitters) {
        const float a = emitter.m_angle * kPi / 180.0f;
        emitter.m_offset = {3.0f * std::sin(a), 4.0f * std::cos(a), 3.0f * std::cos(a)};
        emitter.m_angle += 50.0f * d;
        if (emitter.m_angle > 360.0f)
            emitter.m_angle -= 360.0f;
        emitter.m_position = emitter.m_centre + emitter.m_offset;
        // Emitters keep moving even when the spark list is full. Only the new spark is skipped.
        if (m_orbitParticles.size() >= kOrbitCapacity)
            continue;
        ztmath::Vector3 direction{2.0f * RandUnit() - 1.0f, 2.0f * RandUnit() - 1.0f,
                                  2.0f * RandUnit() - 1.0f};
        const float length = direction.Length();
        // A random direction in the unit cube, made unit length. The rare all-zero draw falls back
        // to straight up, avoiding a divide by zero.
        direction = length > 0.0f ? direction / length : ztmath::Vector3(0.0f, 1.0f, 0.0f);
        FxParticle p;
        p.m_position = emitter.m_position;
        p.m_velocity = direction * 0.05f;
        p.m_size = 0.5f * RandUnit();
        p.m_extra = 2.0f;
        // Sparks live 0.3 seconds and are at most half a unit across.
        p.m_lifetime = 0.3f;
        m_orbitParticles.push_back(p);
    }
    const auto system = static_cast<uint32_t>(m_orbitSystem);
    // Rebuilt whole each frame, as the portal particles are, so removed sparks need no index
    // bookkeeping.
    m_graphics->ClearParticles(system);
    RemoveExpired(m_orbitParticles, d);
    for (FxParticle& p : m_orbitParticles) {
        // A drift per frame, not per second: the sparks barely leave their tree.
        p.m_position += p.m_velocity;
        p.m_rotation += 15.0f * d;
        m_graphics->EmitParticle(system, p.m_position, p.m_rotation,
                                 (1.0f - p.m_age / p.m_lifetime) * p.m_size, 0.75f);
    }
}

void Overworld::ClearRingParticles()
{
    if (m_ringSystem >= 0)
        for (size_t i = m_ringParticles.size(); i-- > 0;)
            m_graphics->RemoveParticle(static_cast<uint32_t>(m_ringSystem), static_cast<uint32_t>(i));
    m_ringParticles.clear();
}

void Overworld::ClearBurstParticles()
{
    // The same reverse walk as for rings, applied to the burst system.
    if (m_burstSystem >= 0)
        for (size_t i = m_burstParticles.size(); i-- > 0;)
            m_graphics->RemoveParticle(static_cast<uint32_t>(m_burstSystem), static_cast<uint32_t>(i));
    m_burstParticles.clear();
}

}  // namespace ztengine
