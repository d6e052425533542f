// PlatoTestHost: serving a byte stream with flow control (see test_host.h).
#include "net/test_host.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "net/key_frames.h"

namespace {

// Caps one send, so that with no line rate, when the whole output is allowed at once, the loop
// still returns to poll between chunks and sees input and Stop.
constexpr size_t kLargestSend = 65536;

int64_t NowNs()
{
    // The steady clock keeps line timing unaffected by changes to the wall clock.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool WaitForConnection(int listener, int stopFd)
{
    struct pollfd fds[2] = {{listener, POLLIN, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // Stop wins when both descriptors are ready, so a connection arriving together with it is
        // not accepted.
        return ready > 0 && !fds[1].revents && fds[0].revents;
    }
}

}  // namespace

// Appends to bytes without clearing it; after a read error, whatever was read before the error
// stays there.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

PlatoTestHost::PlatoTestHost(std::vector<uint8_t> output, TestHostOptions options)
    : m_output(std::move(output)), m_options(options), m_stopFd(eventfd(0, EFD_CLOEXEC))
{
}

PlatoTestHost::~PlatoTestHost()
{
    // The serving thread uses both descriptors, so it must have ended before they are closed.
    Stop();
    Join();
    if (m_listener >= 0) close(m_listener);
    close(m_stopFd);
}

bool PlatoTestHost::Listen()
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) return false;
    int on = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (m_options.sendBuffer > 0)  // inherited by the accepted connection
        setsockopt(m_listener, SOL_SOCKET, SO_SNDBUF, &m_options.sendBuffer, sizeof m_options.sendBuffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(uint16_t(m_options.port));
    socklen_t length = sizeof local;
    // getsockname replaces the requested port with the bound one, which is how port 0 turns into a
    // real number for Port().
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(m_listener, 1) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return false;
    m_port = ntohs(local.sin_port);
    return true;
}

void PlatoTestHost::Start(const Observer& observer)
{
    // The observer is copied into the thread, so the caller's object may go away. Join must come
    // before a second Start, because assigning to a joinable std::thread terminates the process.
    m_thread = std::thread([this, observer] { Serve(observer); });
}

void PlatoTestHost::Join()
{
    if (m_thread.joinable()) m_thread.join();
}

void PlatoTestHost::Stop()
{
    // Nothing reads the eventfd, so it stays readable: a Stop issued before Serve still takes
    // effect, and later Serve calls end too.
    uint64_t one = 1;
    if (write(m_stopFd, &one, sizeof one) < 0) perror("eventfd");
}

void PlatoTestHost::Pause(bool paused)
{
    // A repeated XON must not restart the line, which would discard the allowance built up since
    // the last start.
    if (paused == m_paused) return;
    m_paused = paused;
    if (!paused) {
        // Time spent paused earns no bytes. At 1000 bytes per second, a 3 second pause would
        // otherwise release about 3000 bytes in one burst.
        m_lineStartNs = NowNs();
        m_lineStartBytes = m_sent;
    }
}

// Classic keys come as two bytes, (key >> 7) then (key & 0x7F) | 0x80; the
// ASCII control bytes never have bit 7 set and never start a classic frame.
void PlatoTestHost::NoteFlowControl(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        uint8_t b = bytes[i];
        int key = -1;
        if (b & 0x80) {
            // Bytes 0x07 0x87 give 7 << 7 | 7 = 0x387, which is key 01607. The high byte is kept
            // in a member, so a frame split across two receives is still recognised; a low byte
            // without one yields no key.
            if (m_keyHighByte >= 0) key = m_keyHighByte << 7 | (b & 0x7F);
            m_keyHighByte = -1;
        } else if (b == kAsciiXoffByte || b == kAsciiXonByte) {
            key = b == kAsciiXoffByte ? kKeyXoff : kKeyXon;
            m_keyHighByte = -1;
        } else {
            m_keyHighByte = b;
        }
        if (key == kKeyXoff) {
            m_xoffs++;
            Pause(true);
        } else if (key == kKeyXon) {
            m_xons++;
            Pause(false);
        }
    }
}

long PlatoTestHost::BytesAllowed() const
{
    if (m_options.bytesPerSecond <= 0) return long(m_output.size());
    double seconds = double(NowNs() - m_lineStartNs) / 1e9;
    // With 500 bytes sent at the line start and 0.25 s elapsed at 1000 bytes per second, the total
    // allowed is 750. This counts from the start of the output, like m_sent.
    long allowed = long(m_lineStartBytes) + long(seconds * double(m_options.bytesPerSecond));
    return std::min(allowed, long(m_output.size()));
}

// Needs a positive rate. Serve calls it only when output is held back by the rate, which cannot
// happen at rate 0.
int PlatoTestHost::MillisecondsToNextByte() const
{
    double due = double(m_sent + 1 - m_lineStartBytes) / double(m_options.bytesPerSecond);
    double waited = double(NowNs() - m_lineStartNs) / 1e9;
    // At 100 bytes per second with 5 bytes sent since the line start, the sixth is due at 60 ms;
    // after 51.5 ms this returns 8 + 1 = 9. Rounding up keeps poll from waking early and spinning.
    return std::max(1, int((due - waited) * 1000.0) + 1);
}

bool PlatoTestHost::Serve(const Observer& observer)
{
    if (m_listener < 0 || !WaitForConnection(m_listener, m_stopFd)) return false;
    int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) return false;
    m_lineStartNs = NowNs();
    bool halfClosed = false;
    for (;;) {
        if (!halfClosed && !m_options.keepOpen && m_sent == m_output.size()) {
            // Only the sending side closes, so the terminal's keys are still received until it
            // disconnects.
            shutdown(connection, SHUT_WR);
            halfClosed = true;
        }
        bool more = !halfClosed && !m_paused && m_sent < m_output.size();
        long allowed = more ? BytesAllowed() : 0;
        bool writable = more && allowed > long(m_sent);
        // While paused or finished there is no timeout: only input, a hangup or Stop can change
        // anything, and each wakes poll.
        int timeout = more && !writable ? MillisecondsToNextByte() : -1;
        struct pollfd fds[2] = {{connection, short(POLLIN | (writable ? POLLOUT : 0)), 0}, {m_stopFd, POLLIN, 0}};
        int ready = poll(fds, 2, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || fds[1].revents) break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            uint8_t buffer[65536];
            ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;  // the terminal has gone
            if (n > 0) {
                if (observer) observer(buffer, size_t(n));
                NoteFlowControl(buffer, size_t(n));
            }
        }
        if (writable && (fds[0].revents & POLLOUT)) {
            // writable guarantees allowed > m_sent, so the unsigned subtraction cannot wrap.
            size_t count = std::min(size_t(allowed) - m_sent, kLargestSend);
            // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that
            // would end the process.
            ssize_t n = send(connection, m_output.data() + m_sent, count, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR) break;
            if (n > 0) m_sent += size_t(n);
        }
    }
    close(connection);
    return true;
}
