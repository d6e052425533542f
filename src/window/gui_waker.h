// GuiWaker: runs a function on the GUI thread as soon as another thread
// asks, straight from the main loop's poll.
//
// The toolkit's own wake-up sends an idle event to every window of the
// application before the one that was woken can act, which costs about a
// tenth of a millisecond per host echo. A GuiWaker is an eventfd watched by
// the GUI thread's GLib main context: Wake writes to it from any thread,
// and the main loop dispatches the function at the next poll. Wakes that
// arrive before the function runs are folded into one call.
//
// Threading: construction, destruction and the function on the GUI thread;
// Wake on any thread while the waker exists.
#pragma once

#include <glib.h>

#include <functional>

class GuiWaker {
public:
    explicit GuiWaker(std::function<void()> woken);
    ~GuiWaker();
    GuiWaker(const GuiWaker&) = delete;
    GuiWaker& operator=(const GuiWaker&) = delete;

    // False when no eventfd could be made; Wake then does nothing.
    bool Works() const { return m_fd >= 0; }
    void Wake();

private:
    static gboolean Dispatch(gint fd, GIOCondition condition, gpointer self);

    std::function<void()> m_woken;
    int m_fd = -1;
    unsigned m_source = 0;
};
