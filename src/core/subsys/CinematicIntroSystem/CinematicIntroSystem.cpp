/*
 * Plays the opening camera flight over the hub with its scripted dialogue and voice-over, then
 * hands over to gameplay. Init builds a keyed camera path from the camera's current forward, loads
 * one sound instance per voice file and registers a restart handler. Each Update first works out
 * the script beat from where the path stands, shows that beat's line and starts its voice. It then
 * advances the path and writes the result to the camera. A skip input, or reaching the beat after
 * the last key's hold, changes the state to gameplay. Played flags limit each voice to one playing
 * per run until a restart clears them.
 */
#include "core/subsys/CinematicIntroSystem/CinematicIntroSystem.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/input/Input.h"
#include "core/math/Basis.h"
#include "core/sound/SoundSystem.h"
#include "core/subsys/sharedData/BossAltarQueues.h"
#include "core/subsys/sharedData/FeedbackRecords.h"

namespace ztengine {

namespace {

struct VoiceFile {
    const char* file;
    float volume;
};

// One entry per voice index. LoadVoices loads them in this order, so an entry's position is the
// number a beat names in its voice fields.
const VoiceFile kVoiceFiles[CinematicIntroSystem::kVoiceCount] = {
    {"voiceoversounds/voiceoverfinal/boss/chillwasimortesh.wav", 1.0f},
    {"voiceoversounds/voiceoverfinal/boss/chillwelcometovosk.wav", 1.0f},
    {"voiceoversounds/voiceoverfinal/boss/bringorbs.wav", 1.0f},
    {"voiceoversounds/voiceoverfinal/boss/thenyoucanzao.wav", 1.0f},
    {"voiceoversounds/voiceoverfinal/boss/angishere.wav", 4.0f},
    {"voiceoversounds/voiceoverfinal/boss/greenishere.wav", 4.0f},
    {"voiceoversounds/voiceoverfinal/boss/bluishere.wav", 2.0f},
    {"voiceoversounds/voiceoverfinal/drev/goahdrev-lengthened.wav", 2.0f},
};

// One beat of the script: its line while the camera moves away from key b, and the line that
// replaces it while the camera rests on key b + 1 (the same line for beats that say one thing).
// Voices are indices into the voice table, -1 for none.
struct Beat {
    const char* blendLine;
    float blendTime;
    int32_t blendVoice;
    const char* holdLine;
    float holdTime;
    int32_t holdVoice;
};

// Beat k runs from the end of key k's hold through key k + 1's hold, so these eight beats cover
// the nine keys BuildCameraPath adds. The beat reached after the last key's hold has no entry, and
// Update ends the intro there.
const Beat kScript[] = {
    {"Hi there! I am Mor Tesh.", 1.0f, 0, "Welcome to the realm of Vosk.", 1.5f, 1},
    {"Help me get the 3 orbs,", 1.5f, 2, "Help me get the 3 orbs,", 1.5f, 2},
    {"and place them on that altar,", 1.0f, -1, "and place them on that altar,", 1.0f, -1},
    {"then you will be able to leave.", 1.5f, 3, "then you will be able to leave.", 1.5f, 3},
    {"The red orb, Ang,", 1.5f, -1, "is located here, in the red dungeon.", 1.0f, 4},
    {"The green orb, Che,", 1.5f, -1, "is located here, in the green dungeon.", 1.0f, 5},
    {"And the blue orb, Lam,", 1.5f, -1, "is located here, in the blue dungeon.", 1.0f, 6},
    {"Now go, Ah Drev,", 1.5f, -1, "free us from this place!", 1.0f, 7},
};

// The quest giver speaks in black.
const ztmath::Vector3 kLineColour{0.0f, 0.0f, 0.0f};

}  // namespace

CinematicIntroSystem::CinematicIntroSystem(App* app)
    : Subsystem(app),
      m_soundSystem(app->GetSoundSystem()),
      m_dialogue(app->GetSharedData<DialogueController>("DialogueController"))
{
}

ztmath::Quaternion CinematicIntroSystem::RotationToward(const ztmath::Vector3& from, const ztmath::Vector3& d,
                                                        float* angle, ztmath::Vector3* axis)
{
    const ztmath::Vector3& f = from;
    // The clamp stops rounding from pushing the cosine past ±1, where acos would give NaN.
    const float cosine = std::clamp(f.Dot(d) / (f.Length() * d.Length()), -1.0f, 1.0f);
    // The angle from `from` to -d. Example: from (0, 0, -1) and d (1, 0, 0) give cosine 0 and acos
    // pi/2, so a = pi/2. The axis is (1, 0, 0) × (0, 0, -1) = (0, 1, 0), a quarter turn about y.
    const float a = std::numbers::pi_v<float> - std::acos(cosine);
    ztmath::Vector3 n = d.Normalized().Cross(f);
    // Parallel vectors give a zero cross product, and the y axis is used instead. For d along
    // `from` this makes a half turn about y; for d opposite, a is 0 and the axis has no effect.
    n = n.Length() > 0.0f ? n.Normalized() : ztmath::Vector3(0.0f, 1.0f, 0.0f);
    if (angle != nullptr)
        *angle = a;
    if (axis != nullptr)
        *axis = n;
    // Axis and angle to quaternion: the vector part is n sin(a/2) and the scalar is cos(a/2).
    return ztmath::Quaternion(n * std::sin(a / 2.0f), std::cos(a / 2.0f));
}

void CinematicIntroSystem::BuildCameraPath()
{
    const ztmath::Vector3 start(kStartX, kStartY, kStartZ);
    auto key = [](const ztmath::Quaternion& rotation, const ztmath::Vector3& position, float hold,
                  float blend) {
        AnimationTransform transform;
        transform.rotation = rotation;
        transform.position = position;
        transform.scale = ztmath::Vector3(1.0f, 1.0f, 1.0f);
        transform.holdTime = hold;
        transform.blendTime = blend;
        return transform;
    };

    // The turns are measured from where the camera looks now: the level system's start-up has
    // just set it to (0, 0, -1), the reverse of the default view each key turns.
    const ztmath::Vector3 from = m_graphics->GetCameraBasis().forward;
    float altarAngle = 0.0f;
    ztmath::Vector3 altarAxis;
    // (-20, 0, 50) divided by sqrt(400 + 2500) is a unit vector. Its angle and axis are kept for
    // the swing key below.
    const ztmath::Quaternion towardAltar =
        RotationToward(from, ztmath::Vector3(-20.0f, 0.0f, 50.0f) / std::sqrt(2900.0f), &altarAngle, &altarAxis);
    // A little past the altar, to take in the way out as well.
    const float swing = 35.0f * std::numbers::pi_v<float> / 180.0f;
    // The same axis with 35 degrees less turn keeps the swing in the plane of the altar turn.
    const float beyondAngle = altarAngle - swing;
    const ztmath::Quaternion beyondAltar(altarAxis * std::sin(beyondAngle / 2.0f), std::cos(beyondAngle / 2.0f));

    // Each skull is looked at from 80 to 85 % of the way there, on the camera's height.
    auto horizontal = [&](const ztmath::Vector3& target) {
        // y is dropped, so each skull turn is about the vertical only and the camera looks level.
        ztmath::Vector3 d(target.x - start.x, 0.0f, target.z - start.z);
        return d.Normalized();
    };
    auto along = [&](const ztmath::Vector3& target, float share) {
        return ztmath::Vector3(start.x + (target.x - start.x) * share, start.y,
                               start.z + (target.z - start.z) * share);
    };

    const ztmath::Quaternion identity;
    // The keys in order are: start, turn to the altar, fly toward it, swing past it, back to
    // start, the three skulls, back to start. While a key's hold lasts the camera rests on it, and
    // after that it blends toward the next key.
    m_cameraPath.AddSequence(kPath, false);
    m_cameraPath.AddTransform(kPath, key(identity, start, 1.5f, 2.0f));
    m_cameraPath.AddTransform(kPath, key(towardAltar, start, 3.0f, 2.0f));
    m_cameraPath.AddTransform(kPath, key(towardAltar, ztmath::Vector3(488.0f, 510.0f, 530.0f), 1.0f, 1.5f));
    m_cameraPath.AddTransform(kPath, key(beyondAltar, ztmath::Vector3(488.0f, 510.0f, 530.0f), 0.5f, 1.0f));
    m_cameraPath.AddTransform(kPath, key(identity, start, 3.0f, 4.0f));
    // Each skull in turn, the red, the yellow and the blue.
    const std::pair<const ztmath::Vector3*, float> skulls[] = {
        {&m_redSkull, 0.8f}, {&m_yellowSkull, 0.85f}, {&m_blueSkull, 0.85f}};
    // Every skull key turns from the same `from` as the altar keys, so each rotation is absolute
    // and none builds on the one before.
    for (const auto& [skull, share] : skulls)
        m_cameraPath.AddTransform(
            kPath, key(RotationToward(from, horizontal(*skull)), along(*skull, share), 3.0f, 4.0f));
    // Once this last key's hold runs out, CurrentBeat reaches the index Update checks to end the
    // intro.
    m_cameraPath.AddTransform(kPath, key(identity, start, 3.0f, 2.5f));
}

void CinematicIntroSystem::LoadVoices()
{
    for (uint32_t i = 0; i < kVoiceCount; ++i) {
        const int32_t sound = m_soundSystem->LoadSound(kVoiceFiles[i].file);
        const int32_t instance = m_soundSystem->CreateSoundInstance(sound);
        // The instance is stored even when invalid, and PlayVoiceOnce checks it before playing.
        m_voices[i] = VoiceLine{instance, false};
        if (!m_soundSystem->IsValidInstance(instance))
            continue;
        // Spoken to the player, not from a place in the hub.
        m_soundSystem->SetInstance2D(instance, true);
        m_soundSystem->SetInstanceVolume(instance, kVoiceFiles[i].volume);
    }
}

void CinematicIntroSystem::Init()
{
    // The path must be built before Play starts the sequence it adds.
    BuildCameraPath();
    m_cameraPath.m_paused = false;
    m_cameraPath.Play(kPath);
    LoadVoices();
    // A restart goes through ResetVoiceFlags, so the new run hears every voice again.
    m_app->m_messagingSystem.RegisterHandler("EVENT_RESTART", [this](const IEvent&) { ResetVoiceFlags(); });
}

int32_t CinematicIntroSystem::CurrentBeat() const
{
    const AnimationSequence* sequence = m_cameraPath.m_CurrentAnimationSequence;
    if (sequence == nullptr)
        return 0;
    const auto key = static_cast<int32_t>(sequence->m_currentIndex);
    const float hold = sequence->m_Transforms[sequence->m_currentIndex].holdTime;
    // Example: in a key with a hold of 1.0, a time of 0.4 gives the previous beat, because the
    // camera is still resting at the end of that beat. A time of 1.2 gives this key's own beat,
    // because the camera is blending away from it.
    return m_cameraPath.m_time < hold ? key - 1 : key;
}

void CinematicIntroSystem::PlayVoiceOnce(uint32_t index)
{
    VoiceLine& voice = m_voices[index];
    if (voice.played)
        return;
    // The flag is set before the validity check, so a voice whose instance failed is not tried
    // again.
    voice.played = true;
    if (m_soundSystem->IsValidInstance(voice.instance))
        m_soundSystem->PlayInstance(voice.instance);
}

void CinematicIntroSystem::ResetVoiceFlags()
{
    for (VoiceLine& voice : m_voices)
        voice.played = false;
    // Also clears the boss queue's intro-seen flag, which NextState sets on leaving.
    m_app->GetSharedData<BossSystemQueue>("BossSystemQueue")->m_introSeen = false;
}

void CinematicIntroSystem::RunScript(int32_t beat)
{
    // Beat -1, while the first key is held, and the beat after the last key have no script entry.
    if (beat < 0 || beat >= static_cast<int32_t>(std::size(kScript)))
        return;
    const Beat& step = kScript[beat];
    // The blend line and its voice are sent on every frame of the beat. While resting, the hold
    // line is sent after them in the same call.
    m_dialogue->Show(step.blendTime, step.blendLine, kLineColour);
    if (step.blendVoice >= 0)
        PlayVoiceOnce(static_cast<uint32_t>(step.blendVoice));

    const AnimationSequence* sequence = m_cameraPath.m_CurrentAnimationSequence;
    // The same test as in CurrentBeat: a time below the current key's hold means the camera rests
    // on key beat + 1.
    const bool resting = m_cameraPath.m_time < sequence->m_Transforms[sequence->m_currentIndex].holdTime;
    if (!resting)
        return;
    m_dialogue->Show(step.holdTime, step.holdLine, kLineColour);
    if (step.holdVoice >= 0)
        PlayVoiceOnce(static_cast<uint32_t>(step.holdVoice));
}

bool CinematicIntroSystem::SkipRequested()
{
    Input& input = *m_input;
    // Escape, Space, Enter, mouse button 0 and buttons 0 and 7 of joystick 0 each skip when
    // released.
    return input.IsKeyReleased(GLFW_KEY_ESCAPE) || input.IsKeyReleased(GLFW_KEY_SPACE) || input.IsKeyReleased(GLFW_KEY_ENTER) ||
           input.IsMouseButtonReleased(0) || input.IsJoystickButtonReleased(0, 0) ||
           input.IsJoystickButtonReleased(0, 7);
}

void CinematicIntroSystem::Update(float dt)
{
    // The listener takes the camera position left by the last frame, before the path moves it
    // again.
    m_soundSystem->m_listenerPosition = m_graphics->GetCameraPosition();

    // The beat is read before this frame's advance, so lines follow the path one frame late.
    RunScript(CurrentBeat());

    m_cameraPath.Update(dt);
    ztmath::Vector3 scale;
    ztmath::Quaternion rotation;
    ztmath::Vector3 position;
    m_cameraPath.GetTransform(scale, rotation, position);
    m_graphics->SetCameraPosition(position);
    // The path's rotation is applied to a default basis. Removing roll keeps the horizon level
    // through the blends.
    ztmath::Basis basis = ztmath::Basis().RotateLocal(rotation);
    basis.RemoveRoll();
    m_graphics->SetCameraBasis(basis);

    // A developer's way out of the game from the intro. It leaves through the normal shutdown
    // so that the settings, lists and scenes are still saved.
    if (m_input->IsKeyReleased(GLFW_KEY_Z))
        m_app->Quit();

    if (SkipRequested())
        m_app->ChangeState("GAMEPLAY_STATE");

    const AnimationSequence* sequence = m_cameraPath.m_CurrentAnimationSequence;
    // Equal to the last key's index, 8 for nine keys, once that key's hold has run out.
    if (sequence != nullptr &&
        CurrentBeat() == static_cast<int32_t>(sequence->m_Transforms.size()) - 1)
        m_app->ChangeState("GAMEPLAY_STATE");
}

void CinematicIntroSystem::SetToCurrentState()
{
    // Each entry starts the flight again from the start point, unpaused, with the directional
    // light on.
    m_graphics->SetCameraPosition(ztmath::Vector3(kStartX, kStartY, kStartZ));
    m_graphics->m_directionalLightEnabled = true;
    m_cameraPath.Restart();
    m_cameraPath.m_paused = false;
}

void CinematicIntroSystem::NextState(int)
{
    // The path is paused and rewound so that a later entry starts at the first key.
    m_cameraPath.m_paused = true;
    m_cameraPath.Restart();
    // Gameplay takes over a camera that looks straight ahead, not wherever the flight stopped.
    m_graphics->SetCameraBasis(ztmath::Basis());
    m_graphics->GetCameraBasis().SetForward(ztmath::Vector3(0.0f, 0.0f, 1.0f));
    // Marks the intro as seen; ResetVoiceFlags clears the flag on restart.
    m_app->GetSharedData<BossSystemQueue>("BossSystemQueue")->m_introSeen = true;
}

}  // namespace ztengine
