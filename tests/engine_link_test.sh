#!/bin/sh
# The engine reaches its connection through interfaces only: no archive in
# its link (given as the arguments) may call the socket interface, which
# only the host connection's libraries use.
set -u
status=0
for archive in "$@"; do
    calls=$(nm -u "$archive" | awk '{ print $NF }' |
            grep -xE 'socket|connect|bind|listen|accept4?|getaddrinfo|recv|send|recvfrom|sendto|setsockopt|shutdown' |
            sort -u | tr '\n' ' ')
    if [ -n "$calls" ]; then
        echo "$archive calls the socket interface: $calls"
        status=1
    fi
done
exit $status
