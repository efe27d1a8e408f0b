#!/usr/bin/env python3
"""Local FTP server for tests: serves a folder on 127.0.0.1 with one user.

Prints the port it listens on as the first line of stdout. With --stall it
accepts connections and never answers, not even the greeting.

Ways of lying about a file (NAME is a file name, "*" for every file); the
server always ends the transfer as a good one:
  --truncate NAME=BYTES     sends only the first BYTES bytes (and tells that size)
  --garbage NAME            sends random bytes of the file's length
  --stall-after NAME=BYTES  sends BYTES bytes, then stops answering at all
--login-delay-ms MS: the wait before refusing a wrong password (real
servers wait one to several seconds).
"""
import argparse
import io
import logging
import os
import socket
import sys
import time


def stall():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    print(server.getsockname()[1], flush=True)
    held = []
    while True:
        conn, _ = server.accept()
        held.append(conn)


class LyingFile(io.BytesIO):
    """What the server sends instead of a file's content."""

    def __init__(self, data, name, stall_at=None):
        super().__init__(data)
        self.name = name
        self.stall_at = stall_at

    def read(self, size=-1):
        if self.stall_at is not None and self.tell() >= self.stall_at:
            time.sleep(3600)  # the whole server stops answering
        if self.stall_at is not None:
            size = self.stall_at - self.tell() if size < 0 else min(size, self.stall_at - self.tell())
        return super().read(size)


def pairs(values):
    result = {}
    for value in values:
        name, _, number = value.rpartition("=")
        result[name] = int(number)
    return result


def serve(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.filesystems import AbstractedFS
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    truncate = pairs(args.truncate)
    stall_after = pairs(args.stall_after)
    garbage = set(args.garbage)

    def rule(table, name):
        return table.get(name, table.get("*")) if isinstance(table, dict) else (
            name in table or "*" in table)

    class LyingFS(AbstractedFS):
        def getsize(self, path):
            # A cut file is told with its cut size: nothing tells the lie.
            size = super().getsize(path)
            cut = rule(truncate, os.path.basename(path))
            return size if cut is None else min(size, cut)

        def open(self, filename, mode):
            f = super().open(filename, mode)
            if "r" not in mode:
                return f
            name = os.path.basename(filename)
            cut = rule(truncate, name)
            stall_at = rule(stall_after, name)
            junk = rule(garbage, name)
            if cut is None and stall_at is None and not junk:
                return f
            data = f.read()
            f.close()
            if junk:
                data = os.urandom(len(data))
            if cut is not None:
                data = data[:cut]
            return LyingFile(data, filename, stall_at)

    logging.basicConfig(level=logging.ERROR, stream=sys.stderr)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, os.path.abspath(args.root), perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = LyingFS
    handler.banner = "test server ready"
    handler.auth_failed_timeout = args.login_delay_ms / 1000.0
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default="")
    parser.add_argument("--user", default="tester")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--stall", action="store_true")
    parser.add_argument("--login-delay-ms", type=int, default=200)
    parser.add_argument("--truncate", action="append", default=[])
    parser.add_argument("--garbage", action="append", default=[])
    parser.add_argument("--stall-after", action="append", default=[])
    args = parser.parse_args()
    if args.stall:
        stall()
    else:
        serve(args)


if __name__ == "__main__":
    main()
