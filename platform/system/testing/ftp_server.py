#!/usr/bin/env python3
"""Local FTP server for tests: serves a folder on 127.0.0.1 with one user.

Prints the port it listens on as the first line of stdout. With --stall it
accepts connections and never answers, not even the greeting.
"""
import argparse
import logging
import os
import socket
import sys


def stall():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    print(server.getsockname()[1], flush=True)
    held = []
    while True:
        conn, _ = server.accept()
        held.append(conn)


def serve(root, user, password):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    logging.basicConfig(level=logging.ERROR, stream=sys.stderr)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "test server ready"
    handler.auth_failed_timeout = 0.2
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default="")
    parser.add_argument("--user", default="tester")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--stall", action="store_true")
    args = parser.parse_args()
    if args.stall:
        stall()
    else:
        serve(os.path.abspath(args.root), args.user, args.password)


if __name__ == "__main__":
    main()
