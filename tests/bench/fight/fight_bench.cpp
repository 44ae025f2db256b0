// Fight benchmark: what a crowd of enemies costs a frame. The real game, entered into a dungeon
// floor through the red portal (the floor's generators seeded, so every run stands in the same
// room), stands the player at a place fixed by that room and fills the room with a fixed, seeded
// mix of the roster: 40 enemies on a grid, each facing the player. The game is then held still
// (the particles in the air taken away, every enemy put back on its grid place in a pose fixed by
// the frame), so that every run of a build draws the same frames, and only the 3D frame is drawn,
// through the game's renderer, along one camera path (the eye turning across the crowd), with 0,
// 10 and 40 of the enemies shown, each with every effect on (sun shadows, SSAO, motion blur,
// depth of field: the game's default) and every effect off (bloom only). The six variants are
// interleaved frame by frame, in an order that turns every frame, so the machine's other load
// falls on them alike; every variant of one frame sees the same camera and the same poses.
//
// Printed: per variant the min, median and max frame (wall time to glFinish) and the CPU time of
// the main thread against the whole process (the rest is the software rasteriser's worker
// threads, the driver's share); per round the median frame of 10 and 40 enemies over the median
// of 0 enemies, with effects on and off, as min / median / max over the rounds. Before the crowd
// is held still the physics world is stepped alone at frames of 0.1 and 0.25 s with 0, 10 and 40
// enemies in it: the sub-steps a long frame asks for and what they cost; the process's resident
// memory and the heap in use are printed with each count of enemies, and once the crowd is held
// still, after frames that draw none of it and after frames that draw all of it (the driver's
// memory for a frame's work is in use while the frame is drawn and freed once it is done). Also
// printed: the crowd's triangles, and the triangles each variant's frame hands the rasteriser
// over all its passes (a GL primitives query), which shows what the culling leaves out.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24" bench_fight [frames per round] [rounds]
//         defaults: 6 frames per variant and round, 3 rounds. Starting the game takes a minute.
//         In a sanitized build add ASAN_OPTIONS=detect_leaks=0: the GL driver keeps memory past exit.
//     BENCH_FIGHT_DUMP=folder: before timing, each variant draws two frames of the path and the
//         second is written to folder/variant<N>.rgba as raw RGBA bytes, rows bottom first, so
//         that two builds' pictures can be compared byte for byte (cmp).
//     BENCH_FIGHT_PASSES=1: where the crowd's cost goes, pass by pass. Instead of the six variants,
//         each effect alone (shadows, SSAO, motion blur, depth of field), all off and all on, with
//         0 and with 40 enemies, and 40 enemies in their rest pose (no skinning); printed is what
//         the enemies add to each (wall and process CPU time), and that less what they add with
//         every effect off, which is their share of that effect's pass.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../BenchStats.h"
#include "core/Win32App.h"
#include "core/graphics/GLRenderer3D.h"
#include "core/graphics/framework/RendererOptions.h"
#include "core/subsys/AI/components/PresenceComponents.h"
#include "core/subsys/DungeonGenerator/DungeonGenerator.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "core/util/Random.h"
#include "support/GameRoad.h"

namespace {

using ztmath::Vector3;

constexpr uint32_t kSeed = 51515;
constexpr int kCrowd = 40;
constexpr int kWarmUp = 1;

// Which effects a variant draws with (bloom is always on).
enum Effect : uint8_t {
    kNoEffect = 0,
    kShadows = 1,
    kSsao = 2,
    kMotionBlur = 4,
    kDepthOfField = 8,
    kAllEffects = kShadows | kSsao | kMotionBlur | kDepthOfField,
};

struct Variant {
    const char* name;
    int enemies;
    uint8_t effects;
    // Posed enemies are skinned in every pass that draws them; unposed ones stand in their mesh's
    // rest pose, which tells what the skinning itself costs.
    bool posed = true;
    // The variant with no enemies that this one is set against.
    size_t base = 0;
};

const Variant kVariants[] = {
    {"0 enemies, effects on", 0, kAllEffects, true, 0},   {"10 enemies, effects on", 10, kAllEffects, true, 0},
    {"40 enemies, effects on", 40, kAllEffects, true, 0}, {"0 enemies, effects off", 0, kNoEffect, true, 3},
    {"10 enemies, effects off", 10, kNoEffect, true, 3}, {"40 enemies, effects off", 40, kNoEffect, true, 3},
};

// BENCH_FIGHT_PASSES=1: where the 40 enemies' cost goes. Each effect alone with 0 and with 40
// enemies, and 40 enemies in their rest pose; what 40 enemies add to an effect alone, less what
// they add with every effect off, is what they cost that effect's pass.
const Variant kPassVariants[] = {
    {"0 enemies, effects off", 0, kNoEffect, true, 0},
    {"40 enemies, effects off", 40, kNoEffect, true, 0},
    {"40 unposed, effects off", 40, kNoEffect, false, 0},
    {"0 enemies, shadows", 0, kShadows, true, 3},
    {"40 enemies, shadows", 40, kShadows, true, 3},
    {"40 unposed, shadows", 40, kShadows, false, 3},
    {"0 enemies, SSAO", 0, kSsao, true, 6},
    {"40 enemies, SSAO", 40, kSsao, true, 6},
    {"0 enemies, motion blur", 0, kMotionBlur, true, 8},
    {"40 enemies, motion blur", 40, kMotionBlur, true, 8},
    {"0 enemies, depth of field", 0, kDepthOfField, true, 10},
    {"40 enemies, depth of field", 40, kDepthOfField, true, 10},
    {"0 enemies, effects on", 0, kAllEffects, true, 12},
    {"40 enemies, effects on", 40, kAllEffects, true, 12},
    {"40 unposed, effects on", 40, kAllEffects, false, 12},
};

struct Enemy {
    ztengine::InstanceHandle instance;
    ztengine::InstanceTransform transform;
    int32_t animationIndex = 0;
    uint8_t animated = 0;
    float phase = 0.0f;
};

// Every random source a floor or an enemy draws from, set to one sequence.
void SeedEverything(ztengine::Win32App& app)
{
    ztengine::SeedRandom(kSeed);
    std::srand(kSeed);
    ztengine::g_mtEngineA.seed(kSeed);
    ztengine::g_mtEngineB.seed(kSeed + 1);
    for (uint32_t handle : app.GetSystemHandles()) {
        auto* dungeon = dynamic_cast<ztengine::DungeonGenerator*>(app.GetSubsystems().At(handle).system);
        if (dungeon != nullptr) {
            dungeon->MapGenerator().Seed(kSeed);
            dungeon->WaveEngine().seed(kSeed);
        }
    }
}

// The room the point stands in (the layout's first that holds it).
bool RoomAround(zttest::GameRoad& road, const Vector3& point, Vector3& min, Vector3& max)
{
    for (const auto& room : road.Shared<ztengine::LevelLayout>("LevelLayout").m_rooms) {
        if (point.x >= room.m_min.x && point.x <= room.m_max.x && point.z >= room.m_min.z &&
            point.z <= room.m_max.z) {
            min = room.m_min;
            max = room.m_max;
            return true;
        }
    }
    return false;
}

// Grid cell i of the crowd: 8 columns by 5 rows, inside the room, leaving the player's corner.
Vector3 CrowdPlace(int i, const Vector3& min, const Vector3& max, float y)
{
    const float inset = 5.0f;
    const int column = i % 8;
    const int row = i / 8;
    const float x = min.x + inset + (max.x - min.x - 2.0f * inset) * (static_cast<float>(column) + 0.5f) / 8.0f;
    const float z = min.z + inset + (max.z - min.z - 2.0f * inset) * (static_cast<float>(row) + 0.5f) / 5.0f;
    return Vector3(x, y, z);
}

double StepPhysics(ztengine::PhysicsEngine& physics, float dt, int steps)
{
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        const double start = ztbench::ThreadCpuSeconds();
        physics.Update(dt);
        times.push_back(1000.0 * (ztbench::ThreadCpuSeconds() - start));
    }
    return ztbench::Median(times);
}

long ResidentKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

void PrintMemory(const char* what)
{
    // The heap (the game's and the GL driver's allocations) against all that is resident.
    const struct mallinfo2 heap = mallinfo2();
    std::printf("memory: %s, %ld KiB resident, %zu KiB of heap in use, %zu KiB mapped by the heap\n", what,
                ResidentKib(), heap.uordblks / 1024 + heap.hblkhd / 1024, (heap.arena + heap.hblkhd) / 1024);
}

void MeasurePhysics(ztengine::PhysicsEngine& physics, int enemies)
{
    PrintMemory((std::to_string(enemies) + " enemies alive").c_str());
    const float fixedStep = physics.GetFixedTimeStep();
    for (const float dt : {0.1f, 0.25f}) {
        const int wanted = static_cast<int>(std::ceil(dt / fixedStep - 1e-4f));
        const int subSteps = std::min(wanted, physics.GetMaxSubSteps());
        std::printf("physics: %2d enemies, %.2f s frame: %2d sub-steps of %.4f s, %.2f ms CPU per frame\n", enemies,
                    dt, subSteps, fixedStep, StepPhysics(physics, dt, 5));
    }
}

class Crowd {
public:
    Crowd(zttest::GameRoad& road, ztengine::GLRenderer3D& renderer) : m_road(road), m_renderer(renderer) {}

    // Spawns enemies until `total` are alive; false when they do not all appear.
    bool SpawnUpTo(int total, const Vector3& min, const Vector3& max, float y)
    {
        static const char* const kKinds[] = {"rabbitman", "lkanga", "ogre", "flying_skull", "skeleton_magician"};
        std::mt19937 mix(kSeed);
        auto& spawner = m_road.Shared<ztengine::AISpawner>("AISpawner");
        for (int i = 0; i < total; ++i) {
            const char* kind = kKinds[mix() % 5];
            if (i < m_queued)
                continue;
            ztengine::SpawnConfig config;
            config.m_position = CrowdPlace(i, min, max, y);
            config.m_health = 1.0e6f;
            config.m_damageScale = 0.0f;
            spawner.QueueEnemy(kind, config);
        }
        m_queued = total;
        ztengine::EntityWorld& world = m_road.App().m_entityWorld;
        return m_road.RunUntil([&] { return static_cast<int>(world.GetEntityCount()) >= total; }, 600);
    }

    // The enemies as they stand now, put on their grid places facing the eye, in spawn order.
    void Freeze(const Vector3& min, const Vector3& max, const Vector3& eye)
    {
        const ztengine::EntityWorld& world = m_road.App().m_entityWorld;
        int i = 0;
        for (uint32_t e = world.GetEntities().m_head; world.GetEntities().IsValidIndex(e);
             e = world.GetEntities().Next(e)) {
            auto* object = world.GetEntities().At(e)->Find<ztengine::Object3DComponent>("object3D");
            if (object == nullptr)
                continue;
            Enemy enemy;
            enemy.instance = object->m_instance;
            ztengine::InstanceData& data = enemy.instance.GetInstance();
            enemy.transform = data.m_transform;
            // Heights rounded to whole units, so settling that differs from run to run (the
            // player's arrival, the enemies' first steps) draws alike.
            const float height = std::round(data.m_transform.m_position.y);
            enemy.transform.m_position = CrowdPlace(i, min, max, height);
            Vector3 towards = eye - enemy.transform.m_position;
            towards.y = 0.0f;
            ztmath::Basis basis;
            basis.SetForward(towards.Normalized());
            basis.RemoveRoll();
            enemy.transform.m_basis = basis;
            enemy.animationIndex = 0;
            enemy.animated = data.m_animated;
            enemy.phase = 0.137f * static_cast<float>(i);
            m_enemies.push_back(enemy);
            ++i;
        }
    }

    int Count() const { return static_cast<int>(m_enemies.size()); }

    // The triangles of the first `shown` enemies: what a pass that draws them all is handed.
    uint64_t Triangles(int shown) const
    {
        uint64_t triangles = 0;
        for (int i = 0; i < shown && i < Count(); ++i) {
            const auto model = static_cast<uint32_t>(m_enemies[static_cast<size_t>(i)].instance.m_modelId);
            const int32_t mesh = m_renderer.GetModelMesh(model);
            if (mesh >= 0)
                triangles += m_renderer.GetRawModel(static_cast<uint32_t>(mesh)).m_indexCount / 3;
        }
        return triangles;
    }

    // The first `shown` enemies drawn, posed for frame `frame` of the path (or in their rest pose).
    void Pose(int shown, int frame, bool posed)
    {
        for (size_t i = 0; i < m_enemies.size(); ++i) {
            Enemy& enemy = m_enemies[i];
            ztengine::InstanceData& data = enemy.instance.GetInstance();
            data.m_hidden = static_cast<int>(i) < shown ? 0 : 1;
            data.m_transform = enemy.transform;
            data.m_animationIndex = enemy.animationIndex;
            data.m_animated = posed ? enemy.animated : 0;
            const float phase = enemy.phase + 0.05f * static_cast<float>(frame);
            data.m_animationTime = phase - std::floor(phase);
            data.m_tint = ztmath::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }

private:
    zttest::GameRoad& m_road;
    ztengine::GLRenderer3D& m_renderer;
    std::vector<Enemy> m_enemies;
    int m_queued = 0;
};

struct CameraPath {
    Vector3 eye;
    ztmath::Basis start;

    // The eye turns across the crowd and back, 40 degrees either side.
    void Apply(ztengine::GLRenderer3D& renderer, int frame) const
    {
        ztmath::Basis basis = start;
        basis.Yaw(40.0f * std::sin(0.35f * static_cast<float>(frame)));
        renderer.SetCameraBasis(basis);
        renderer.SetCameraPosition(eye);
    }
};

void ApplyEffects(ztengine::GLRenderer3D& renderer, uint8_t effects)
{
    using ztengine::RendererOptions;
    renderer.EnableShadows((effects & kShadows) != 0);
    renderer.m_ssaoEnabled = (effects & kSsao) != 0;
    uint8_t mask = RendererOptions::kEffectBase;
    if ((effects & kMotionBlur) != 0)
        mask |= RendererOptions::kEffectMotionBlur;
    if ((effects & kDepthOfField) != 0)
        mask |= RendererOptions::kEffectDepthOfField;
    renderer.SetEffectsMask(mask);
}

void DrawFrame(ztengine::GLRenderer3D& renderer, Crowd& crowd, const CameraPath& path, const Variant& variant,
               int frame)
{
    ApplyEffects(renderer, variant.effects);
    crowd.Pose(variant.enemies, frame, variant.posed);
    path.Apply(renderer, frame);
    renderer.RenderFrame(1.0f / 20.0f);
}

bool DumpFrames(ztengine::GLRenderer3D& renderer, Crowd& crowd, const CameraPath& path,
                const std::vector<Variant>& variants, int width, int height, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t v = 0; v < variants.size(); ++v) {
        for (const int frame : {2, 3})
            DrawFrame(renderer, crowd, path, variants[v], frame);
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::ofstream out(folder / ("variant" + std::to_string(v) + ".rgba"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        if (!out)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const char* dumpFolder = std::getenv("BENCH_FIGHT_DUMP");
    const std::filesystem::path dumpPath =
        dumpFolder != nullptr ? std::filesystem::absolute(dumpFolder) : std::filesystem::path();
    const char* passes = std::getenv("BENCH_FIGHT_PASSES");
    const bool byPass = passes != nullptr && std::string(passes) == "1";
    const std::vector<Variant> variants = byPass
                                              ? std::vector<Variant>(std::begin(kPassVariants), std::end(kPassVariants))
                                              : std::vector<Variant>(std::begin(kVariants), std::end(kVariants));

    zttest::GameRoad road("bench_fight");
    if (!road.Start()) {
        std::fprintf(stderr, "bench_fight: %s\n", road.Error().c_str());
        return 1;
    }
    ztengine::Win32App& app = road.App();
    auto* renderer = dynamic_cast<ztengine::GLRenderer3D*>(app.GetGraphics3D());
    if (renderer == nullptr) {
        std::fprintf(stderr, "bench_fight: the game draws with no GL renderer\n");
        return 1;
    }
    SeedEverything(app);
    if (!road.StepIntoPortal(zttest::GameRoad::kRedSkull) || !road.WaitForPlay()) {
        std::fprintf(stderr, "bench_fight: no way into the dungeon (%s)\n", road.State().c_str());
        return 1;
    }
    app.m_messagingSystem.SendEventByName("ERASE_ALL_ENEMIES", ztengine::IEvent());
    road.Run(2);
    const Vector3 eye = road.Eye();
    Vector3 min;
    Vector3 max;
    if (!RoomAround(road, eye, min, max)) {
        std::fprintf(stderr, "bench_fight: the player stands in no room\n");
        return 1;
    }
    std::printf("bench_fight: room (%.0f, %.0f) to (%.0f, %.0f), eye (%.1f, %.1f, %.1f)\n", min.x, min.z, max.x,
                max.z, eye.x, eye.y, eye.z);
    // The player is stood at a place fixed by the room alone (where the player arrives varies a
    // little from run to run), facing the room's centre, and the frames are drawn from the eye
    // there: what follows the player (the gun in hand) is the same in every run and stands in
    // the picture as it does in play.
    const float eyeHeight = std::round(eye.y);
    const Vector3 roomCentre(0.5f * (min.x + max.x), eyeHeight - 2.0f, 0.5f * (min.z + max.z));
    road.StandAt(Vector3(roomCentre.x, eyeHeight, min.z + 0.85f * (max.z - min.z)));
    road.Run(30);
    road.Face(roomCentre);
    CameraPath path;
    path.eye = road.Eye();
    path.start.SetForward((roomCentre - path.eye).Normalized());
    path.start.RemoveRoll();
    std::printf("bench_fight: the player stands with the eye at (%.2f, %.2f, %.2f)\n", path.eye.x, path.eye.y,
                path.eye.z);

    ztengine::PhysicsEngine& physics = app.m_physicsEngine;
    MeasurePhysics(physics, 0);
    Crowd crowd(road, *renderer);
    const float spawnHeight = eyeHeight - 1.0f;
    if (!crowd.SpawnUpTo(10, min, max, spawnHeight)) {
        std::fprintf(stderr, "bench_fight: the first 10 enemies did not appear\n");
        return 1;
    }
    road.Run(20);
    MeasurePhysics(physics, static_cast<int>(app.m_entityWorld.GetEntityCount()));
    if (!crowd.SpawnUpTo(kCrowd, min, max, spawnHeight)) {
        std::fprintf(stderr, "bench_fight: the crowd did not appear\n");
        return 1;
    }
    road.Run(20);
    MeasurePhysics(physics, static_cast<int>(app.m_entityWorld.GetEntityCount()));
    road.Run(1);

    // From here on the game stands still: only the 3D frame is drawn. What the game left
    // moving stops where it is; the particles in the air (torch flames and sparks), which
    // depend on how long the floor has been burning, are taken away, so every run draws the
    // same picture.
    for (uint32_t system = 0; system < 256; ++system) {
        if (renderer->IsValidParticleSystem(system))
            renderer->ClearParticles(system);
    }
    crowd.Freeze(min, max, path.eye);
    if (crowd.Count() < kCrowd) {
        std::fprintf(stderr, "bench_fight: %d enemies alive, not %d\n", crowd.Count(), kCrowd);
        return 1;
    }
    std::printf("bench_fight: the crowd's triangles, per pass that draws them all: %llu for 10, %llu for 40\n",
                static_cast<unsigned long long>(crowd.Triangles(10)),
                static_cast<unsigned long long>(crowd.Triangles(kCrowd)));
    const int width = static_cast<int>(app.m_windowInfo.windowWidth);
    const int height = static_cast<int>(app.m_windowInfo.windowHeight);
    GLFWwindow* window = glfwGetCurrentContext();
    int result = 0;
    if (!dumpPath.empty() && !DumpFrames(*renderer, crowd, path, variants, width, height, dumpPath)) {
        std::fprintf(stderr, "bench_fight: cannot write the frames to %s\n", dumpPath.string().c_str());
        result = 1;
    }

    // What the enemies hold alive, against what drawing them asks of the driver: the same crowd
    // drawn in no frame for a while, then in every one.
    for (const int shown : {0, kCrowd}) {
        Variant drawn = variants.front();
        drawn.enemies = shown;
        for (int frame = 0; frame < 4; ++frame)
            DrawFrame(*renderer, crowd, path, drawn, frame);
        glFinish();
        PrintMemory((std::to_string(kCrowd) + " enemies alive, " + std::to_string(shown) + " drawn").c_str());
    }

    // The triangles each variant's frame hands the rasteriser (every pass, before clipping).
    GLuint query = 0;
    glGenQueries(1, &query);
    std::printf("triangles handed to the rasteriser per frame (frame 0 of the path):\n");
    for (const Variant& variant : variants) {
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        DrawFrame(*renderer, crowd, path, variant, 0);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint triangles = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
        std::printf("  %-28s %9u\n", variant.name, triangles);
    }
    glDeleteQueries(1, &query);

    std::vector<std::string> names;
    for (const Variant& variant : variants)
        names.emplace_back(variant.name);
    ztbench::RatioTable ratios(names);
    std::vector<std::vector<double>> allTimes(variants.size());
    std::vector<double> mainCpu(variants.size(), 0.0);
    std::vector<double> processCpu(variants.size(), 0.0);
    // Per round, the median wall and process CPU time a variant adds to its base, ms.
    std::vector<std::vector<double>> addedWall(variants.size());
    std::vector<std::vector<double>> addedCpu(variants.size());
    std::printf("bench_fight: %d x %d, %s, %d frames per variant in each of %d rounds, interleaved\n", width, height,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), frames, rounds);
    std::fflush(stdout);
    int pathFrame = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::vector<double>> times(variants.size());
        std::vector<std::vector<double>> cpuTimes(variants.size());
        for (int frame = 0; frame < kWarmUp + frames; ++frame, ++pathFrame) {
            for (size_t k = 0; k < variants.size(); ++k) {
                const size_t v = (k + static_cast<size_t>(pathFrame)) % variants.size();
                glFinish();
                const double start = ztbench::WallSeconds();
                const double threadStart = ztbench::ThreadCpuSeconds();
                const double processStart = ztbench::ProcessCpuSeconds();
                DrawFrame(*renderer, crowd, path, variants[v], pathFrame);
                glFinish();
                const double elapsed = ztbench::WallSeconds() - start;
                if (frame >= kWarmUp) {
                    times[v].push_back(1000.0 * elapsed);
                    mainCpu[v] += ztbench::ThreadCpuSeconds() - threadStart;
                    processCpu[v] += ztbench::ProcessCpuSeconds() - processStart;
                    cpuTimes[v].push_back(1000.0 * (ztbench::ProcessCpuSeconds() - processStart));
                }
                if (window != nullptr)
                    glfwSwapBuffers(window);
            }
        }
        std::vector<double> roundRatios;
        for (size_t v = 0; v < variants.size(); ++v) {
            const size_t base = variants[v].base;
            roundRatios.push_back(ztbench::Median(times[v]) / ztbench::Median(times[base]));
            addedWall[v].push_back(ztbench::Median(times[v]) - ztbench::Median(times[base]));
            addedCpu[v].push_back(ztbench::Median(cpuTimes[v]) - ztbench::Median(cpuTimes[base]));
            allTimes[v].insert(allTimes[v].end(), times[v].begin(), times[v].end());
        }
        ratios.AddRound(roundRatios);
        std::printf("bench_fight: round %d done\n", round + 1);
        std::fflush(stdout);
    }
    std::printf("frame time over all rounds, ms (min / median / max), CPU of the main thread / all threads:\n");
    for (size_t v = 0; v < variants.size(); ++v) {
        const std::vector<double>& t = allTimes[v];
        const double drawn = static_cast<double>(t.size());
        std::printf("  %-26s %8.1f %8.1f %8.1f   main thread %4.1f%% of the process CPU (%.1f of %.1f ms a frame)\n",
                    variants[v].name, *std::min_element(t.begin(), t.end()), ztbench::Median(t),
                    *std::max_element(t.begin(), t.end()),
                    processCpu[v] > 0.0 ? 100.0 * mainCpu[v] / processCpu[v] : 0.0,
                    1000.0 * mainCpu[v] / drawn, 1000.0 * processCpu[v] / drawn);
    }
    ratios.Print("median frame against 0 enemies with the same effects");
    if (byPass) {
        // What the enemies add to a pass: their cost with the pass on, less their cost with every
        // effect off (the geometry pass and the rest of the frame, which every variant draws).
        std::printf("what the enemies add per frame, ms (median over rounds; wall / process CPU), and per enemy:\n");
        // Variant 1 of the pass list: 40 enemies, effects off.
        const double offWall = ztbench::Median(addedWall[1]);
        const double offCpu = ztbench::Median(addedCpu[1]);
        for (size_t v = 0; v < variants.size(); ++v) {
            if (variants[v].enemies == 0)
                continue;
            const double wall = ztbench::Median(addedWall[v]);
            const double cpu = ztbench::Median(addedCpu[v]);
            const double n = static_cast<double>(variants[v].enemies);
            std::printf("  %-28s %7.1f / %7.1f   per enemy %5.2f / %5.2f", variants[v].name, wall, cpu, wall / n,
                        cpu / n);
            if (variants[v].effects != kNoEffect)
                std::printf("   beyond effects off %6.1f / %6.1f", wall - offWall, cpu - offCpu);
            std::printf("\n");
        }
    }
    if (glGetError() != GL_NO_ERROR) {
        std::fprintf(stderr, "bench_fight: the frames left a GL error\n");
        result = 1;
    }
    road.Quit();
    return result;
}
