/*
 * By default, connecting just has the owner, if set, update its status.
 */
#include "net/zemlo_connection.h"

void ZemloConnection::Connect()
{
    if (m_owner)
        m_owner->UpdateConnectionStatus();
}
