#include "net/zemlo_connection.h"

#include "engine/zemlo_terminal.h"

void ZemloConnection::Connect()
{
    if (m_owner)
        m_owner->UpdateConnectionStatus();
}
