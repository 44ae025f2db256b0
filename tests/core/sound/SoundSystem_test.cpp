// The sound system on the silent output with a hand-stepped clock: start-up output, instance
// records and their messages, load failures, music fades and the channel-group operations.
#include <gtest/gtest.h>

#include <memory>

#include "core/sound/SoundSystem.h"
#include "platform/fmod/TestSounds.h"
#include "support/TestSupport.h"

namespace {

using ztengine::MusicRecord;
using ztengine::SoundSystem;
using ztengine::SoundSystemOptions;

// Length of one game frame at 60 frames a second. Tests count frames against it, so 60 frames make
// one second of sound and a 2 s fade takes 120.
constexpr float kFrame = 1.0f / 60.0f;

// Runs each test inside a fresh folder holding "audio/", since the sound system loads from
// "./audio/".
class SoundSystemTest : public testing::Test {
protected:
    // Saves the current folder so TearDown can return to it, then makes the fresh temp folder
    // current so that the sound system's "./audio/" resolves to the folder written here.
    void SetUp() override
    {
        m_previousDir = std::filesystem::current_path();
        m_dir = zttest::MakeTempDir("sound-system");
        std::filesystem::create_directories(m_dir / "audio");
        std::filesystem::current_path(m_dir);
        zttest::WriteTone(m_dir / "audio", "one_second.wav");
        // Three seconds, longer than the one-second effect tone, so the music tests can play past
        // two-second fades and, when looping, past the file's end.
        zttest::Tone music;
        music.seconds = 3.0;
        music.ogg = true;
        zttest::WriteTone(m_dir / "audio", "music.ogg", music);
    }

    void TearDown() override
    {
        // The sound system is destroyed first, while the test's folder is still current. Then the
        // saved folder is restored so the next test does not start inside this one's temp folder.
        m_sound.reset();
        std::filesystem::current_path(m_previousDir);
    }

    // Builds the sound system on the chosen output, silent by default, with the fixture's manual
    // clock, so its time moves only when Frame advances m_clock. The version line printed on
    // construction is captured and dropped, leaving tests only their own output.
    SoundSystem& Make(FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND)
    {
        SoundSystemOptions options;
        options.output = output;
        options.clock = m_clock.Function();
        zttest::CaptureStdout([&] { m_sound = std::make_unique<SoundSystem>(options); });
        return *m_sound;
    }

    // One frame of the game: time passes, then the sound system updates.
    void Frame(float dt = kFrame)
    {
        // The clock moves before Update, so the update already sees the frame's time as passed;
        // both move by the same dt.
        m_clock.now += dt;
        m_sound->Update(dt);
    }

    // Reads the channel's playback position in milliseconds; for example, 30 frames of 1/60 s read
    // as 500. It uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in
    // functions returning void.
    static unsigned PositionMs(FMOD::Channel* channel)
    {
        unsigned ms = 0;
        EXPECT_EQ(channel->getPosition(&ms, FMOD_TIMEUNIT_MS), FMOD_OK);
        return ms;
    }

    std::filesystem::path m_previousDir;
    std::filesystem::path m_dir;
    // The time source handed to each sound system made here; only Frame and the tests move it.
    zttest::ManualClock m_clock;
    // Owned by the fixture so TearDown controls when it is destroyed; Make and the tests replace
    // it through this pointer.
    std::unique_ptr<SoundSystem> m_sound;
};

TEST_F(SoundSystemTest, ConstructionPrintsTheVersionAndMakesBothGroups)
{
    SoundSystemOptions options;
    options.output = FMOD_OUTPUTTYPE_NOSOUND;
    options.clock = m_clock.Function();
    // Built by hand rather than through Make, so the version line printed on construction can be
    // checked.
    const std::string out =
        zttest::CaptureStdout([&] { m_sound = std::make_unique<SoundSystem>(options); });
    EXPECT_EQ(out, "FMOD Version: " + std::to_string(FMOD_VERSION) + "\n");

    SoundSystem& sound = *m_sound;
    // Music and effects get separate, non-null groups, which the pause, mute and loopback tests
    // rely on.
    EXPECT_NE(sound.m_system, nullptr);
    EXPECT_NE(sound.m_musicGroup, nullptr);
    EXPECT_NE(sound.m_effectsGroup, nullptr);
    EXPECT_NE(sound.m_musicGroup, sound.m_effectsGroup);
    EXPECT_FALSE(sound.m_effectsPaused || sound.m_effectsMuted || sound.m_musicPaused ||
                 sound.m_musicMuted);
    EXPECT_EQ(sound.m_listenerPosition, ztmath::Vector3(0, 0, 0));
    EXPECT_EQ(sound.m_listenerForward, ztmath::Vector3(0, 0, 1));
    EXPECT_EQ(sound.m_listenerUp, ztmath::Vector3(0, 1, 0));
}

// On the machine's own speakers or, without a sound card, on no output at all: either way
// nothing of the libraries beneath reaches the terminal, and a run without sound says so once.
TEST_F(SoundSystemTest, TheDefaultDeviceKeepsTheLibrariesQuietAndSaysOnceWhenThereIsNone)
{
    SoundSystemOptions options;
    options.output = FMOD_OUTPUTTYPE_AUTODETECT;
    std::string out;
    // Stdout is captured inside the stderr capture, so both streams of the construction are seen
    // at once.
    const std::string err = zttest::CaptureStderr([&] {
        out = zttest::CaptureStdout([&] { m_sound = std::make_unique<SoundSystem>(options); });
    });
    // The output actually chosen is asked of the system, because the expected stdout depends on
    // whether autodetection ended on no sound.
    FMOD_OUTPUTTYPE used = FMOD_OUTPUTTYPE_AUTODETECT;
    ASSERT_EQ(m_sound->m_system->getOutput(&used), FMOD_OK);
    const std::string version = "FMOD Version: " + std::to_string(FMOD_VERSION) + "\n";
    if (used == FMOD_OUTPUTTYPE_NOSOUND)
        EXPECT_EQ(out, version + "No sound device found: running without sound output.\n");
    else
        EXPECT_EQ(out, version);
    // Shutdown is captured too: neither construction nor destruction may write to stderr.
    const std::string closing = zttest::CaptureStderr([&] { m_sound.reset(); });
    EXPECT_EQ(err + closing, "");
}

TEST_F(SoundSystemTest, InstanceIsPlayingForTheLengthOfItsSoundAndEndsQuietly)
{
    SoundSystem& sound = Make();
    const int32_t instance = sound.CreateSoundInstance(sound.LoadSound("one_second.wav"));
    ASSERT_EQ(instance, 0);
    EXPECT_FALSE(sound.IsPlaying(instance));  // never played

    sound.PlayInstance(instance);
    // Counts frames until the instance stops; the 200-frame cap ends the loop if it never does.
    int frames = 0;
    const std::string out = zttest::CaptureStdout([&] {
        while (sound.IsPlaying(instance) && frames < 200) {
            Frame();
            ++frames;
        }
    });
    // 1.0 s at 60 frames a second: playing through frame 59, over in frame 60.
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(out, "");
}

TEST_F(SoundSystemTest, PlayInstanceStartsAChannelWithTheRecordsSettings)
{
    SoundSystem& sound = Make();
    const int32_t instance = sound.CreateSoundInstance(sound.LoadSound("one_second.wav"));
    // A fresh record holds full volume, distances of 1 to 10000, no channel, and is valid and 3D.
    ztengine::SoundInstance& record = sound.m_instances[instance];
    EXPECT_EQ(record.m_volume, 1.0f);
    EXPECT_EQ(record.m_minDistance, 1.0f);
    EXPECT_EQ(record.m_maxDistance, 10000.0f);
    EXPECT_EQ(record.m_channel, nullptr);
    EXPECT_EQ(record.m_valid, 1);
    EXPECT_EQ(record.m_is2D, 0);

    // Settings made before play are kept in the record and handed to the new channel, as the reads
    // below show.
    sound.SetInstanceVolume(instance, 0.75f);
    sound.SetInstanceDistances(instance, 20.0f, 500.0f);
    sound.SetInstancePosition(instance, ztmath::Vector3(1, 2, 3));
    sound.SetInstance2D(instance, true);
    sound.PlayInstance(instance);
    FMOD::Channel* channel = record.m_channel;
    ASSERT_NE(channel, nullptr);

    float volume = 0, minDistance = 0, maxDistance = 0;
    FMOD_VECTOR position{};
    FMOD_MODE mode = 0;
    FMOD::ChannelGroup* group = nullptr;
    channel->getVolume(&volume);
    channel->get3DMinMaxDistance(&minDistance, &maxDistance);
    channel->get3DAttributes(&position, nullptr);
    channel->getMode(&mode);
    channel->getChannelGroup(&group);
    EXPECT_EQ(volume, 0.75f);
    EXPECT_EQ(minDistance, 20.0f);
    EXPECT_EQ(maxDistance, 500.0f);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_TRUE(mode & FMOD_2D);  // 2D, but position and distances are set all the same
    EXPECT_EQ(group, sound.m_effectsGroup);

    // A second play starts a new channel; the first plays on, untracked.
    sound.PlayInstance(instance);
    EXPECT_NE(record.m_channel, channel);
    bool playing = false;
    // FMOD_OK here means the first channel's handle is still valid, so the second play did not
    // stop it.
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
}

TEST_F(SoundSystemTest, InvalidSoundsAndInstancesAreRefusedWithTheirMessages)
{
    SoundSystem& sound = Make();
    // Three loads fill sound indices 0 to 2, so 3 is the first index past the end, next to 99 and
    // -1.
    for (int i = 0; i < 3; ++i)
        sound.LoadSound("one_second.wav");
    const int32_t real = sound.CreateSoundInstance(0);
    ASSERT_EQ(real, 0);

    for (int32_t bad : {99, -1, 3}) {
        int32_t result = 0;
        const std::string out =
            zttest::CaptureStdout([&] { result = sound.CreateSoundInstance(bad); });
        EXPECT_EQ(out, "Specified sound is not valid!\n") << bad;
        EXPECT_EQ(result, SoundSystem::kInvalidIndex) << bad;
        EXPECT_FALSE(sound.IsValidInstance(result));
    }
    // Refused creations add no record: only instance 0 exists.
    EXPECT_EQ(sound.m_instances.size(), 1u);

    const int32_t refused = SoundSystem::kInvalidIndex;
    // A record at index 1 marked invalid, so index 1 tests the m_valid check, 7 lies past the end,
    // and kInvalidIndex is the value refused creations return.
    sound.m_instances.push_back({});
    sound.m_instances.back().m_valid = 0;
    for (int32_t bad : {refused, 1, 7}) {
        const std::string out = zttest::CaptureStdout([&] {
            EXPECT_FALSE(sound.IsValidInstance(bad));
            sound.SetInstanceVolume(bad, 0.1f);
            sound.SetInstanceDistances(bad, 2.0f, 3.0f);
            sound.SetInstancePosition(bad, ztmath::Vector3(1, 1, 1));
            sound.SetInstance2D(bad, true);
            sound.PlayInstance(bad);
            EXPECT_FALSE(sound.IsPlaying(bad));
        });
        const std::string line = "Not Valid Sound Instance!\n";
        std::string expected;
        // Each of the seven calls prints the line once: IsValidInstance, the four setters,
        // PlayInstance and IsPlaying.
        for (int i = 0; i < 7; ++i)
            expected += line;
        EXPECT_EQ(out, expected) << bad;
    }
    // The refused creations did not touch the real instance 0.
    EXPECT_EQ(sound.m_instances[real].m_volume, 1.0f);
    EXPECT_EQ(sound.m_instances[real].m_channel, nullptr);
}

TEST_F(SoundSystemTest, MissingFilePrintsOneErrorLineAndItsEntryPlaysNothing)
{
    SoundSystem& sound = Make();
    // Starts at -5 so the check below sees LoadSound's own return.
    int32_t soundIndex = -5;
    std::string out = zttest::CaptureStdout([&] { soundIndex = sound.LoadSound("nothere.wav"); });
    EXPECT_EQ(out, "FMOD error! (" + std::to_string(FMOD_ERR_FILE_NOTFOUND) + ") " +
                       FMOD_ErrorString(FMOD_ERR_FILE_NOTFOUND) + "\n");
    // A failed load still takes index 0, holding a null entry, and an instance of that entry is
    // refused.
    EXPECT_EQ(soundIndex, 0);
    ASSERT_EQ(sound.m_sounds.size(), 1u);
    EXPECT_EQ(sound.m_sounds[0], nullptr);
    out = zttest::CaptureStdout(
        [&] { EXPECT_EQ(sound.CreateSoundInstance(soundIndex), SoundSystem::kInvalidIndex); });
    EXPECT_EQ(out, "Specified sound is not valid!\n");

    int32_t music = -5;
    out = zttest::CaptureStdout([&] { music = sound.LoadBGM("nothere.ogg"); });
    EXPECT_EQ(out, "FMOD error! (" + std::to_string(FMOD_ERR_FILE_NOTFOUND) + ") " +
                       FMOD_ErrorString(FMOD_ERR_FILE_NOTFOUND) + "\n");
    // Unlike a sound, the music record of a failed load is marked valid, so the music calls below
    // run their full paths with no sound behind them.
    EXPECT_EQ(music, 0);
    ASSERT_EQ(sound.m_musicRecords.size(), 1u);
    EXPECT_EQ(sound.m_musicRecords[0].m_valid, 1);

    // What the music system does with every track: nothing here may reach a null object.
    out = zttest::CaptureStdout([&] {
        sound.SetBGMLoop(music);
        sound.PlayBGM(music, 2.0f);
        Frame();
        sound.StopBGM(music, 2.0f);
        Frame();
        sound.StopBGM(music, 0.0f);
    });
    EXPECT_EQ(out, "");
    // The calls left no channel and no fade pending on the record.
    EXPECT_EQ(sound.m_musicRecords[0].m_channel, nullptr);
    EXPECT_EQ(sound.m_musicRecords[0].m_fadeState, MusicRecord::kFadeNone);

    // A record whose sound index a caller pointed at the failed entry plays nothing either.
    const int32_t good = sound.CreateSoundInstance(sound.LoadSound("one_second.wav"));
    // A valid record pointed by hand at the null entry checks that PlayInstance looks at the sound
    // itself, not only at the record's flag.
    sound.m_instances[good].m_soundIndex = soundIndex;
    out = zttest::CaptureStdout([&] { sound.PlayInstance(good); });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(sound.IsPlaying(good));
}

TEST_F(SoundSystemTest, MusicRecordStartsWithItsDefaults)
{
    SoundSystem& sound = Make();
    const int32_t music = sound.LoadBGM("music.ogg");
    ASSERT_EQ(music, 0);
    const MusicRecord& record = sound.m_musicRecords[music];
    EXPECT_EQ(record.m_musicIndex, 0);
    EXPECT_EQ(record.m_volume, 1.0f);
    EXPECT_EQ(record.m_fadeState, MusicRecord::kFadeNone);
    EXPECT_EQ(record.m_channel, nullptr);
    EXPECT_EQ(record.m_looping, 1);
    EXPECT_EQ(record.m_useLoopPoints, 0);
    EXPECT_EQ(record.m_valid, 1);

    // Loop points are set first so the call below can be seen to clear them: with these arguments,
    // looping stays on and the loop points and end are cleared.
    sound.m_musicRecords[music].m_useLoopPoints = 1;
    sound.m_musicRecords[music].m_loopEnd = 500;
    sound.SetBGMLoop(music, false, true, 10, 20);
    EXPECT_EQ(record.m_looping, 1);
    EXPECT_EQ(record.m_useLoopPoints, 0);
    EXPECT_EQ(record.m_loopEnd, 0u);

    // A fade of 0 starts at full volume at once. The channel is 2D, loops endlessly (FMOD loop
    // count -1) and plays in the music group.
    sound.PlayBGM(music, 0.0f);
    FMOD_MODE mode = 0;
    int loopCount = 0;
    FMOD::ChannelGroup* group = nullptr;
    record.m_channel->getMode(&mode);
    record.m_channel->getLoopCount(&loopCount);
    record.m_channel->getChannelGroup(&group);
    EXPECT_TRUE(mode & FMOD_LOOP_NORMAL);
    EXPECT_TRUE(mode & FMOD_2D);
    EXPECT_EQ(loopCount, -1);
    EXPECT_EQ(group, sound.m_musicGroup);

    // Looping music outlives its 3 s file.
    for (int i = 0; i < 400; ++i)
        Frame();
    bool playing = false;
    // FMOD_OK shows the channel's handle is still valid after 400 frames, about 6.7 s, more than
    // twice the file's length.
    EXPECT_EQ(record.m_channel->isPlaying(&playing), FMOD_OK);

    // Out-of-range and mismatched records are ignored.
    sound.PlayBGM(5, 0.0f);
    sound.StopBGM(-1, 0.0f);
    sound.SetBGMLoop(9);
    EXPECT_EQ(sound.m_musicRecords.size(), 1u);
}

// A two-second fade-in ends after about 120 frames at the track's own volume, whether that is
// full volume or below it.
TEST_F(SoundSystemTest, FadeInOfTwoSecondsEndsAfterAbout120Frames)
{
    struct Case {
        float trackVolume;
        float rate;
    };
    // The rate is the track volume over the 2 s fade: 1.0 / 2 = 0.5 and 0.4 / 2 = 0.2 per second.
    for (const Case c : {Case{1.0f, 0.5f}, Case{0.4f, 0.2f}}) {
        SCOPED_TRACE(c.trackVolume);
        // A fresh system for each case, so the second case does not see the first one's records.
        m_sound.reset();
        SoundSystem& sound = Make();
        const int32_t music = sound.LoadBGM("music.ogg");
        sound.SetBGMLoop(music);
        MusicRecord& record = sound.m_musicRecords[music];
        // Set before PlayBGM, so the fade aims at 0.4 instead of full volume.
        record.m_volume = c.trackVolume;
        sound.PlayBGM(music, 2.0f);
        EXPECT_EQ(record.m_fadeState, MusicRecord::kFadeIn);
        float volume = -1.0f;
        record.m_channel->getVolume(&volume);
        // A fade-in starts its channel silent.
        EXPECT_EQ(volume, 0.0f);
        EXPECT_FLOAT_EQ(record.m_fadeInRate, c.rate);

        int frames = 0;
        float previous = 0.0f;
        // Runs until the fade state clears, checking each frame that the volume never drops; 1000
        // frames caps a fade that never ends.
        while (record.m_fadeState != MusicRecord::kFadeNone && frames < 1000) {
            Frame();
            ++frames;
            record.m_channel->getVolume(&volume);
            EXPECT_GE(volume, previous);
            previous = volume;
        }
        // Worked: 120 frames × 1/60 s × 0.5 per second = 1.0, so the target is reached at frame
        // 120, or at 121 when float sums fall just short.
        EXPECT_GE(frames, 120);
        EXPECT_LE(frames, 121);
        // The last step may pass the track volume by less than one step (the channel holds a
        // full volume at 1).
        EXPECT_GE(volume, c.trackVolume - 1e-6f);
        // One step at 0.5 per second is 0.5 / 60, about 0.0083, and at 0.2 per second about
        // 0.0033.
        EXPECT_LT(volume, c.trackVolume + c.rate * kFrame);
        // It stays there: the fade is over.
        Frame();
        float after = -1.0f;
        record.m_channel->getVolume(&after);
        EXPECT_EQ(after, volume);
    }
}

TEST_F(SoundSystemTest, FadeOutStopsTheMusicAtTheEndOfTheFade)
{
    SoundSystem& sound = Make();
    const int32_t music = sound.LoadBGM("music.ogg");
    sound.SetBGMLoop(music);
    MusicRecord& record = sound.m_musicRecords[music];

    struct Case {
        float fadeOut;
        int minFrames;
        int maxFrames;
    };
    // Fade-out 0 stops inside StopBGM (no frame needed).
    for (const Case c : {Case{0.5f, 29, 31}, Case{2.0f, 119, 121}, Case{0.0f, 0, 0}}) {
        // Each case replays the same record after the previous case's stop. One frame runs before
        // StopBGM, so the stop comes to a channel already playing.
        sound.PlayBGM(music, 0.0f);
        FMOD::Channel* channel = record.m_channel;
        Frame();
        sound.StopBGM(music, c.fadeOut);
        int frames = 0;
        bool playing = false;
        // isPlaying returns FMOD_OK while the handle is valid, so this counts frames until the
        // channel is stopped. Worked: 0.5 s is 30 frames and 2 s is 120, each allowed one frame
        // either way.
        while (channel->isPlaying(&playing) == FMOD_OK && frames < 1000) {
            Frame();
            ++frames;
        }
        EXPECT_GE(frames, c.minFrames) << c.fadeOut;
        EXPECT_LE(frames, c.maxFrames) << c.fadeOut;
        // A finished fade-out leaves no fade pending on the record.
        EXPECT_EQ(record.m_fadeState, MusicRecord::kFadeNone) << c.fadeOut;
    }
}

TEST_F(SoundSystemTest, StoppingMusicThatNeverPlayedIsHarmless)
{
    SoundSystem& sound = Make();
    const int32_t music = sound.LoadBGM("music.ogg");
    const std::string out = zttest::CaptureStdout([&] {
        // Stops with and without a fade on a record with no channel print nothing and leave no
        // fade for the frames after to act on.
        sound.StopBGM(music, 0.0f);
        sound.StopBGM(music, 2.0f);
        Frame();
        Frame();
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(sound.m_musicRecords[music].m_fadeState, MusicRecord::kFadeNone);
    EXPECT_EQ(sound.m_musicRecords[music].m_channel, nullptr);
}

TEST_F(SoundSystemTest, CrossFadeBackToATrackStillFadingOutRestartsIt)
{
    SoundSystem& sound = Make();
    const int32_t cave = sound.LoadBGM("music.ogg");
    const int32_t battle = sound.LoadBGM("music.ogg");
    // The cave fades in fully, since 130 frames pass the 120 of a 2 s fade, before it starts
    // fading out under battle's fade-in.
    sound.PlayBGM(cave, 2.0f);
    for (int i = 0; i < 130; ++i)
        Frame();
    sound.StopBGM(cave, 2.0f);
    sound.PlayBGM(battle, 2.0f);
    // After 30 frames, the cave is a quarter of the way through its 2 s fade-out.
    for (int i = 0; i < 30; ++i)
        Frame();
    // Back to the cave while it is still fading out.
    FMOD::Channel* fadingCave = sound.m_musicRecords[cave].m_channel;
    sound.StopBGM(battle, 2.0f);
    sound.PlayBGM(cave, 2.0f);
    bool playing = true;
    // Playing the cave again stopped its fading channel, whose handle is now invalid, and began a
    // new fade-in.
    EXPECT_EQ(fadingCave->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(sound.m_musicRecords[cave].m_fadeState, MusicRecord::kFadeIn);
    // 130 frames carry the new cave fade-in to full volume and let battle's 2 s fade-out finish
    // and stop its channel.
    for (int i = 0; i < 130; ++i)
        Frame();
    EXPECT_EQ(sound.m_musicRecords[cave].m_channel->isPlaying(&playing), FMOD_OK);
    EXPECT_EQ(sound.m_musicRecords[battle].m_channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    float volume = 0.0f;
    sound.m_musicRecords[cave].m_channel->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 1.0f);
}

TEST_F(SoundSystemTest, PausingEffectsFreezesTheirChannelsAndNotTheMusic)
{
    SoundSystem& sound = Make();
    const int32_t instance = sound.CreateSoundInstance(sound.LoadSound("one_second.wav"));
    const int32_t music = sound.LoadBGM("music.ogg");
    sound.PlayInstance(instance);
    sound.PlayBGM(music, 0.0f);
    FMOD::Channel* effect = sound.m_instances[instance].m_channel;
    FMOD::Channel* track = sound.m_musicRecords[music].m_channel;
    for (int i = 0; i < 30; ++i)
        Frame();
    // 30 frames make 0.5 s, so the effect stands at 500 ms.
    EXPECT_EQ(PositionMs(effect), 500u);

    sound.SetEffectsPaused(true);
    EXPECT_TRUE(sound.m_effectsPaused);
    for (int i = 0; i < 120; ++i)
        Frame();
    // After 120 paused frames the effect holds at 500 ms and still counts as playing, while the
    // music moves on to 150 frames, 2.5 s.
    EXPECT_EQ(PositionMs(effect), 500u);
    EXPECT_TRUE(sound.IsPlaying(instance));
    EXPECT_EQ(PositionMs(track), 2500u);

    sound.SetEffectsPaused(false);
    // 29 more frames bring the effect to 59 frames of play in all, short of its 1 s; two frames
    // later it has ended.
    for (int i = 0; i < 29; ++i)
        Frame();
    EXPECT_TRUE(sound.IsPlaying(instance));
    Frame();
    Frame();
    EXPECT_FALSE(sound.IsPlaying(instance));
}

TEST_F(SoundSystemTest, MutedMusicStaysMutedThroughAPauseAndResume)
{
    SoundSystem& sound = Make();
    const int32_t music = sound.LoadBGM("music.ogg");
    sound.PlayBGM(music, 0.0f);
    FMOD::Channel* track = sound.m_musicRecords[music].m_channel;

    // The settings menu mutes; focus is lost (music then effects paused) and regained.
    sound.SetMusicMuted(true);
    // After 0.5 s, muted music still advances to 500 ms.
    Frame(0.5f);
    EXPECT_EQ(PositionMs(track), 500u);  // muted music keeps time
    sound.SetMusicPaused(true);
    sound.SetEffectsPaused(true);
    EXPECT_TRUE(sound.m_musicPaused && sound.m_effectsPaused);
    // After 1 s paused, the position holds at 500 ms.
    Frame(1.0f);
    EXPECT_EQ(PositionMs(track), 500u);
    sound.SetMusicPaused(false);
    sound.SetEffectsPaused(false);
    // After 0.25 s resumed, 750 ms: the pause stopped the music's time, and the mute never did.
    Frame(0.25f);
    EXPECT_EQ(PositionMs(track), 750u);

    bool mute = false, paused = true;
    // The fixture's flags must match the group's own mute and pause after the pause and resume,
    // and the music mute leaves the effects group unmuted.
    sound.m_musicGroup->getMute(&mute);
    sound.m_musicGroup->getPaused(&paused);
    EXPECT_TRUE(sound.m_musicMuted);
    EXPECT_TRUE(mute);
    EXPECT_FALSE(sound.m_musicPaused);
    EXPECT_FALSE(paused);
    sound.m_effectsGroup->getMute(&mute);
    EXPECT_FALSE(mute);
    EXPECT_FALSE(sound.m_effectsMuted);
}

TEST_F(SoundSystemTest, GroupOperationsSkipAMissingGroup)
{
    SoundSystem& sound = Make();
    // With both groups cleared by hand, each setter prints nothing and leaves its flag false.
    sound.m_effectsGroup = nullptr;
    sound.m_musicGroup = nullptr;
    const std::string out = zttest::CaptureStdout([&] {
        sound.SetEffectsPaused(true);
        sound.SetEffectsMuted(true);
        sound.SetMusicPaused(true);
        sound.SetMusicMuted(true);
    });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(sound.m_effectsPaused || sound.m_effectsMuted || sound.m_musicPaused ||
                 sound.m_musicMuted);
}

TEST_F(SoundSystemTest, LoopbackHearsPlayingSoundAndSilenceFromMutedOrPausedGroups)
{
    // The loopback output lets the test render the mix and measure it; the assert confirms the
    // system took that output.
    SoundSystem& sound = Make(FMOD_OUTPUTTYPE_LOOPBACK);
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND;
    sound.m_system->getOutput(&output);
    ASSERT_EQ(output, FMOD_OUTPUTTYPE_LOOPBACK);
    zttest::Tone tone;
    tone.seconds = 5.0;
    // A 5 s tone, so the effect does not end during the blocks rendered below.
    zttest::WriteTone(m_dir / "audio", "a440.wav", tone);
    const int32_t effect = sound.CreateSoundInstance(sound.LoadSound("a440.wav"));
    // 2D, so the default listener's position plays no part in the level.
    sound.SetInstance2D(effect, true);
    const int32_t music = sound.LoadBGM("music.ogg");

    constexpr int kBlock = 4096;
    // One frame of the game, then one block of the mix; the level of its second half, after
    // any gain ramp.
    auto level = [&] {
        Frame();
        // The buffer starts filled with 1.0, so any samples a render leaves unwritten would not
        // read as silence. The level is the RMS of samples kBlock/2 to kBlock.
        std::vector<float> out(kBlock * 2, 1.0f);
        EXPECT_EQ(sound.m_system->renderLoopback(out.data(), kBlock), FMOD_OK);
        return zttest::Rms(out, kBlock / 2, kBlock);
    };

    // With nothing playing, the mix is exact silence.
    EXPECT_EQ(level(), 0.0);
    sound.PlayInstance(effect);
    EXPECT_GT(level(), 0.1);
    sound.SetEffectsMuted(true);
    // Mute alone silences the effects group while its instance keeps playing.
    EXPECT_EQ(level(), 0.0);
    sound.SetEffectsPaused(true);
    EXPECT_EQ(level(), 0.0);
    sound.SetEffectsPaused(false);
    EXPECT_EQ(level(), 0.0);  // still muted after the resume
    sound.SetEffectsMuted(false);
    EXPECT_GT(level(), 0.1);
    sound.SetEffectsPaused(true);
    EXPECT_EQ(level(), 0.0);

    // Music, in its own group, is heard while the effects are paused.
    sound.SetBGMLoop(music);
    sound.PlayBGM(music, 0.0f);
    EXPECT_GT(level(), 0.1);
    sound.SetMusicMuted(true);
    EXPECT_EQ(level(), 0.0);
    sound.SetMusicMuted(false);
    sound.SetMusicPaused(true);
    EXPECT_EQ(level(), 0.0);
    sound.SetMusicPaused(false);
    sound.SetEffectsPaused(false);
    // With both groups heard, the level must pass 0.2, above the 0.1 asked of either group alone.
    EXPECT_GT(level(), 0.2);  // both together
}

}  // namespace
