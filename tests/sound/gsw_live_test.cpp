// GSW through a live host connection: SDL's audio thread (dummy driver)
// pulls the words while the receiver thread frames them from a loopback
// host at its own pace, and the GUI side takes them back for the display.
// Run under TSan, this shows the hand-over needs no more than its locks.
#include <cstdlib>

#include "host_fixture.h"
#include "net/test_host.h"
#include "sound/sound_engine.h"

namespace {

TEST(GswLive, TheAudioThreadPullsWhileTheReceiverFrames)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<int> words = {0x30E00};
    for (int i = 0; i < 100; ++i) words.push_back(0x38000 | (1000 + 10 * i));
    for (int i = 0; i < 20; ++i) words.push_back(0x41000 + i);  // display output after the music
    std::vector<uint8_t> bytes;
    for (int word : words) AppendClassicWord(bytes, word);

    SdlAudioDevice device;
    SoundEngine engine(device);
    TestHostOptions options;
    options.bytesPerSecond = 150 * 3;  // slower than the words are framed, faster than they play
    PlatoTestHost host(bytes, options);
    ASSERT_TRUE(host.Listen());
    host.Start();
    {
        HostSession session(host.Port());
        session.connection->SetGswSink(&engine);
        session.connection->Connect();
        std::vector<int> shown = session.TakeToEnd(20000);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), WordConnLost);
        shown.pop_back();
        shown.erase(shown.begin(), std::find(shown.begin(), shown.end(), words[0]));
        EXPECT_EQ(shown, words);  // every word, in order, through the sound engine
        EXPECT_EQ(session.owner.sessionUpdates, 2);  // the music started and ended
        EXPECT_FALSE(session.connection->m_gswActive);
        EXPECT_FALSE(engine.Active());
    }
    host.Stop();
    host.Join();
}

}  // namespace
