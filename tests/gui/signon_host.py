#!/usr/bin/env python3
"""A loopback ASCII host that signs a user on: it asks for a name, and once
the name "alice" has arrived it says the user is signed on. It prints its
port, writes every byte it receives to RECEIVED, and ends when the
terminal disconnects or after a minute.

    signon_host.py RECEIVED
"""
import socket
import sys


def main():
    received_path = sys.argv[1]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    print(listener.getsockname()[1], flush=True)
    listener.settimeout(60)
    connection, _ = listener.accept()
    connection.settimeout(60)
    connection.sendall(b"\r\nwelcome type your name\r\n")
    received = b""
    signed_on = False
    with open(received_path, "wb") as record:
        while True:
            try:
                data = connection.recv(4096)
            except socket.timeout:
                break
            if not data:
                break
            record.write(data)
            record.flush()
            received += data
            if not signed_on and b"alice" in received:
                connection.sendall(b"\r\nyou are signed on\r\n")
                signed_on = True


if __name__ == "__main__":
    main()
