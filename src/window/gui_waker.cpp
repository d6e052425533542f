// GuiWaker: see gui_waker.h.
#include "window/gui_waker.h"

#include <glib-unix.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

GuiWaker::GuiWaker(std::function<void()> woken) : m_woken(std::move(woken))
{
    m_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_fd >= 0)
        m_source = g_unix_fd_add(m_fd, G_IO_IN, &GuiWaker::Dispatch, this);
}

GuiWaker::~GuiWaker()
{
    if (m_source != 0)
        g_source_remove(m_source);
    if (m_fd >= 0)
        close(m_fd);
}

void GuiWaker::Wake()
{
    if (m_fd < 0)
        return;
    const uint64_t one = 1;
    // A full counter (never reached) or an interrupted write still leaves
    // the descriptor readable, which is all a wake needs.
    [[maybe_unused]] const ssize_t written = write(m_fd, &one, sizeof one);
}

gboolean GuiWaker::Dispatch(gint fd, GIOCondition, gpointer self)
{
    uint64_t count;
    [[maybe_unused]] const ssize_t taken = read(fd, &count, sizeof count);
    static_cast<GuiWaker*>(self)->m_woken();
    return G_SOURCE_CONTINUE;
}
