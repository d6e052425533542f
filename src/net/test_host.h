// PlatoTestHost: a stand-in PLATO host on the loopback interface.
//
// Listens on 127.0.0.1, accepts the first connection and sends it a fixed
// byte stream (classic frames or ASCII, whatever the bytes are), at a line
// rate or as fast as the terminal takes them. It honours the terminal's
// flow control as a host does: XOFF stops the output and XON resumes it,
// both as classic 2-byte key frames (keys 01607 and 01606) and as the ASCII
// bytes 0x13 and 0x11. Every receive is handed to an observer. After the
// last byte it half-closes the connection (the terminal sees the host
// close) unless told to keep it open; serving ends when the terminal
// disconnects or Stop is called.
//
// Written with plain sockets, apart from the network library, so that it
// checks the terminal's side rather than sharing its code. Serve runs on
// the calling thread (Start: on a thread of its own); Stop and the counters
// may be used from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct TestHostOptions {
    int port = 0;            // 0 = an ephemeral port
    long bytesPerSecond = 0; // 0 = as fast as the terminal takes them
    bool keepOpen = false;   // stay connected after the last byte
    int sendBuffer = 0;      // kernel send buffer of the connection; 0 = the system's
};

class PlatoTestHost {
public:
    using Observer = std::function<void(const uint8_t* bytes, size_t count)>;

    explicit PlatoTestHost(std::vector<uint8_t> output, TestHostOptions options = TestHostOptions());
    ~PlatoTestHost();
    PlatoTestHost(const PlatoTestHost&) = delete;
    PlatoTestHost& operator=(const PlatoTestHost&) = delete;

    // Binds and listens; false (errno set) when the port cannot be had.
    bool Listen();
    int Port() const { return m_port; }

    // Serves the first connection to its end; false when no connection came
    // before Stop or the listening socket failed.
    bool Serve(const Observer& observer = Observer());
    void Start(const Observer& observer = Observer());
    void Join();
    void Stop();

    size_t BytesSent() const { return m_sent.load(); }
    int XoffCount() const { return m_xoffs.load(); }
    int XonCount() const { return m_xons.load(); }
    bool Paused() const { return m_paused.load(); }

private:
    void NoteFlowControl(const uint8_t* bytes, size_t count);
    void Pause(bool paused);
    long BytesAllowed() const;
    int MillisecondsToNextByte() const;

    std::vector<uint8_t> m_output;
    TestHostOptions m_options;
    int m_listener = -1;
    int m_stopFd = -1;
    int m_port = 0;
    int m_keyHighByte = -1;  // first byte of a classic key frame, or -1
    std::atomic<size_t> m_sent{0};
    std::atomic<int> m_xoffs{0};
    std::atomic<int> m_xons{0};
    std::atomic<bool> m_paused{false};
    // The line restarts at each XON: time and bytes sent at that moment.
    int64_t m_lineStartNs = 0;
    size_t m_lineStartBytes = 0;
    std::thread m_thread;
};

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
