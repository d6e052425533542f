// PaintTiming: where the time goes between host bytes and pixels.
//
// The window notes five moments of each display update on the steady
// clock: the receiver thread's last receive before the wake-up (kept by the
// connection), the GUI thread taking up the wake-up, the end of decoding
// with its refresh request, and the beginning and end of the paint that
// shows it. When the paint ends and tracing is open, one trace line gives
// the four steps in microseconds:
//   "display timing: receive to wake-up %lld us, decode %lld us,
//    refresh to paint %lld us, paint %lld us"
// A paint that follows no refresh request (an expose, a resize) writes
// nothing. Moments missing from the path (no receive noted) count as 0.
//
// Threading: GUI thread only; the receive moment is read from an atomic.
#pragma once

#include <cstdint>

class PaintTiming {
public:
    static int64_t Now();

    void Woken(int64_t receivedAt);
    void RefreshRequested();
    void PaintBegins();
    // Writes the trace line of the update that this paint completes.
    void PaintEnds();
    // A paint began less than this many nanoseconds ago.
    bool PaintedWithin(int64_t nanoseconds) const { return m_paintAt != 0 && Now() - m_paintAt < nanoseconds; }
    // Nanoseconds since the last paint began; 0 before the first.
    int64_t SincePaint() const { return m_paintAt != 0 ? Now() - m_paintAt : 0; }

private:
    int64_t m_receivedAt = 0;
    int64_t m_wokenAt = 0;
    int64_t m_refreshAt = 0;
    int64_t m_paintAt = 0;
    bool m_refreshPending = false;
};
