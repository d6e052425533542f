// GSW hand-over of the host connection: when sound starts, how words pass
// through the sound engine on their way to the display, and every way GSW
// ends. The sound engine is a recording fake; the test thread plays both
// the GUI thread (NextWord) and the sound producer (GswNextWord).
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "loopback_peer.h"

namespace {

struct FakeSink : GswSink {
    int result = 0;
    int starts = 0, unpauses = 0, stops = 0;
    std::string fileName;
    int format = 0;
    ZemloHostConnection* source = nullptr;

    int GswStart(ZemloHostConnection* s, const std::string& file, int f) override
    {
        starts++;
        source = s;
        fileName = file;
        format = f;
        return result;
    }
    void GswUnpause() override { unpauses++; }
    void GswStop() override { stops++; }
};

// A classic connection that is fed through StoreWord (no socket).
struct GswSession {
    explicit GswSession(const ConnectionSettings& settings = ConnectionSettings()) : session(1, "127.0.0.1", settings)
    {
        session.connection->m_connMode = ConnModeClassic;
        session.connection->SetGswSink(&sink);
    }
    ZemloHostConnection& Connection() { return *session.connection; }
    void Store(std::initializer_list<int> words)
    {
        for (int w : words) Connection().StoreWord(w);
    }
    FakeSink sink;
    HostSession session;
};

struct StartCase {
    const char* name;
    int word;
    int mode;
    bool gswenable;
    const char* station;
    enum { Starts, Parks, Nothing } outcome;
};

TEST(HostGsw, WhichWordsStartOrParkGsw)
{
    const StartCase cases[] = {
        {"frequency word", 0x3A000, ConnModeClassic, true, "", StartCase::Starts},
        {"first of the range", 0x38000, ConnModeClassic, true, "", StartCase::Starts},
        {"voice word parks", 0x31234, ConnModeClassic, true, "", StartCase::Parks},
        {"0x38001 is not a start", 0x38001, ConnModeClassic, true, "", StartCase::Nothing},
        {"station 0-1 ignores 0x3B000", 0x3B000, ConnModeClassic, true, "0-1", StartCase::Nothing},
        {"station 0-1 ignores 0x3F000", 0x3F000, ConnModeClassic, true, "0-1", StartCase::Nothing},
        {"other stations start with 0x3B000", 0x3B000, ConnModeClassic, true, "1-1", StartCase::Starts},
        {"not in ASCII mode", 0x3A000, ConnModeAscii, true, "", StartCase::Nothing},
        {"not with gswenable off", 0x3A000, ConnModeClassic, false, "", StartCase::Nothing},
        {"below the range", 0x2FFFF, ConnModeClassic, true, "", StartCase::Nothing},
        {"above the range", 0x40000, ConnModeClassic, true, "", StartCase::Nothing},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionSettings settings;
        settings.gswEnable = c.gswenable;
        settings.station = c.station;
        GswSession gsw(settings);
        gsw.Connection().m_connMode = c.mode;
        gsw.Store({c.word});
        EXPECT_EQ(gsw.Connection().NextWord(), c.word);  // the display always gets the word
        EXPECT_EQ(gsw.sink.starts, c.outcome == StartCase::Starts ? 1 : 0);
        EXPECT_EQ(gsw.Connection().m_gswActive, c.outcome == StartCase::Starts);
        int first = gsw.Connection().GswNextWord(false);
        EXPECT_EQ(first, c.outcome == StartCase::Nothing ? WordNone : c.word);
    }
}

TEST(HostGsw, WordsPassThroughTheSoundEngineInOrderUntilItEnds)
{
    GswSession gsw;
    gsw.session.settings.audioFile = "music.aiff";
    gsw.session.settings.audioFormat = 0x020000;
    gsw.session.ApplySettings();
    ZemloHostConnection& c = gsw.Connection();

    gsw.Store({0x31000, 0x3A000});
    EXPECT_EQ(c.NextWord(), 0x31000);
    EXPECT_EQ(c.NextWord(), 0x3A000);
    EXPECT_EQ(gsw.sink.starts, 1);
    EXPECT_EQ(gsw.sink.source, &c);
    EXPECT_EQ(gsw.sink.fileName, "music.aiff");
    EXPECT_EQ(gsw.sink.format, 0x020000);
    EXPECT_EQ(gsw.session.owner.sessionUpdates, 1);
    EXPECT_EQ(gsw.sink.unpauses, 0);

    std::vector<int> music;
    for (int i = 0; i < 60; i++) music.push_back(i == 10 ? 1 : 0x3A000 + i);
    for (int w : music) c.StoreWord(w);
    EXPECT_EQ(c.NextWord(), WordNone);  // nothing passed the sound engine yet
    EXPECT_EQ(gsw.sink.unpauses, 1);    // but enough words wait to start the audio

    EXPECT_EQ(c.GswNextWord(false), 0x31000);  // the parked word, then the start word
    EXPECT_EQ(c.GswNextWord(false), 0x3A000);
    for (int w : music) EXPECT_EQ(c.GswNextWord(false), w);
    EXPECT_EQ(c.GswNextWord(false), WordNone);  // none now: queued as "no word for now"
    EXPECT_EQ(c.GswNextWord(true), WordGswEnd);
    c.StoreWord(0x12345);                        // a word the engine took after its end mark
    EXPECT_EQ(c.GswNextWord(false), 0x12345);

    for (int w : music) EXPECT_EQ(c.NextWord(), w);  // unchanged: word 1 is not paced here
    EXPECT_EQ(c.NextWord(), WordNone);
    EXPECT_EQ(c.NextWord(), 0x12345);  // the end mark stopped GSW on the way
    EXPECT_EQ(gsw.sink.stops, 1);
    EXPECT_FALSE(c.m_gswActive);
    EXPECT_EQ(gsw.session.owner.recordingsEnded, 1);
    EXPECT_EQ(gsw.session.owner.sessionUpdates, 2);

    c.StoreWord(1);
    EXPECT_EQ(c.NextWord(), 0x80001);  // ordinary words again
}

TEST(HostGsw, TheGswRingHoldsNinetyNineWords)
{
    GswSession gsw;
    ZemloHostConnection& c = gsw.Connection();
    gsw.Store({0x3A000});
    ASSERT_EQ(c.NextWord(), 0x3A000);
    for (int i = 0; i < 150; i++) c.StoreWord(0x3A000 + i);
    EXPECT_EQ(c.GswNextWord(false), 0x3A000);
    for (int i = 0; i < 99; i++) EXPECT_EQ(c.GswNextWord(false), 0x3A000 + i);
    EXPECT_EQ(c.GswNextWord(false), WordNone);
    EXPECT_EQ(c.PendingWords(), 51);
    EXPECT_EQ(c.NextWord(), 0x3A000);
    EXPECT_EQ(c.GswNextWord(false), 0x3A000 + 99);
}

TEST(HostGsw, AShortPieceStartsTheAudioAfterAWhile)
{
    GswSession gsw;
    ZemloHostConnection& c = gsw.Connection();
    gsw.Store({0x3A000, 0x3A001, 0x3A002});
    ASSERT_EQ(c.NextWord(), 0x3A000);
    EXPECT_EQ(c.NextWord(), WordNone);
    EXPECT_EQ(gsw.sink.unpauses, 0);
    usleep((ZemloHostConnection::GswUnpauseAfterMs + 50) * 1000);
    EXPECT_EQ(c.NextWord(), WordNone);
    EXPECT_EQ(gsw.sink.unpauses, 1);
}

TEST(HostGsw, ARefusedStartLeavesTheWordsToTheDisplay)
{
    GswSession gsw;
    gsw.sink.result = -1;
    ZemloHostConnection& c = gsw.Connection();
    gsw.Store({0x3A000, 0x3A001});
    EXPECT_EQ(c.NextWord(), 0x3A000);
    EXPECT_EQ(c.NextWord(), 0x3A001);
    EXPECT_EQ(gsw.sink.starts, 2);
    EXPECT_FALSE(c.m_gswActive);

    HostSession plain(1);  // the default sound engine refuses every start
    plain.connection->m_connMode = ConnModeClassic;
    plain.connection->StoreWord(0x3A000);
    EXPECT_EQ(plain.connection->NextWord(), 0x3A000);
    EXPECT_FALSE(plain.connection->m_gswActive);
}

TEST(HostGsw, DestroyingTheConnectionStopsGsw)
{
    GswSession gsw;
    gsw.session.settings.audioFile = "tune.wav";
    gsw.session.ApplySettings();
    gsw.Store({0x3A000});
    ASSERT_EQ(gsw.Connection().NextWord(), 0x3A000);
    gsw.session.Destroy();
    EXPECT_EQ(gsw.sink.stops, 1);
    EXPECT_EQ(gsw.session.owner.recordingsEnded, 1);
}

// Word 2 and the loss of the link come from the receiver thread; the sound
// stops at the next NextWord and what it held is discarded.
TEST(HostGsw, WordTwoAndLinkLossStopGsw)
{
    for (bool lose : {false, true}) {
        SCOPED_TRACE(lose ? "link lost" : "word 2");
        LoopbackPeer peer;
        HostSession session(peer.Port());
        FakeSink sink;
        session.connection->SetGswSink(&sink);
        session.connection->Connect();
        ASSERT_TRUE(peer.Accept());
        std::vector<uint8_t> bytes;
        for (int w : {0x3A000, 0x11111, 0x22222}) AppendClassicWord(bytes, w);
        ASSERT_TRUE(peer.Send(bytes));
        ASSERT_TRUE(session.TakeUntil(0x3A000));
        ASSERT_TRUE(session.connection->m_gswActive);
        ASSERT_TRUE(WaitUntil([&] { return session.connection->PendingWords() == 2; }));
        EXPECT_EQ(session.connection->GswNextWord(false), 0x3A000);
        EXPECT_EQ(session.connection->GswNextWord(false), 0x11111);  // held in the GSW ring

        if (lose) {
            peer.CloseConnection();
            ASSERT_TRUE(WaitUntil([&] { return session.connection->PendingWords() == 2; }));
            EXPECT_EQ(session.TakeToEnd(), (std::vector<int>{0x22222, WordConnLost}));
        } else {
            bytes.clear();
            for (int w : {2, 0x33333}) AppendClassicWord(bytes, w);
            ASSERT_TRUE(peer.Send(bytes));
            ASSERT_TRUE(WaitUntil([&] { return session.connection->PendingWords() == 2; }));
            EXPECT_EQ(session.Take(2), (std::vector<int>{2, 0x33333}));
        }
        EXPECT_EQ(sink.stops, 1);
        EXPECT_FALSE(session.connection->m_gswActive);
    }
}

}  // namespace
