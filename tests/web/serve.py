"""Serves a folder on 127.0.0.1 as a static web host would: the right types
for .wasm and .data, and gzip when the browser accepts it (so that the bytes
a player downloads can be measured), or never (--plain: a host that
compresses nothing, as Python's own http.server).

    python3 serve.py FOLDER PORT [--validators | --no-store] [--plain] [--log FILE] [--hold NAME GATE]

PORT 0: any free port, printed on stdout. How the host lets browsers keep
its files:
    (default)      no-cache, and no validators: a browser may keep a copy,
                   but only a new download tells it whether the copy is current
    --validators   no-cache, with an ETag and a Last-Modified: a request that
                   names them is answered 304, without the file, while it is the same
    --no-store     the browser keeps no copy
--log FILE appends a line per answer: its status, the bytes of its body as
sent, and the path asked for.
--hold NAME GATE: an answer for the file NAME waits until the file GATE
exists (a download the host is slow to give), and the log gets a line
"held /NAME" as it starts waiting.
"""
import email.utils
import functools
import gzip
import hashlib
import http.server
import io
import os
import sys
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".data": "application/octet-stream",
                             ".js": "text/javascript", ".html": "text/html; charset=utf-8"})
    validators = False
    cache_control = "no-cache"
    log_path = None
    hold = None  # (path, gate)
    plain = False
    log_lock = threading.Lock()
    files = {}   # (path, mtime, size) -> (etag, gzip bytes)

    def log_message(self, *args):
        pass

    def log(self, line):
        if self.log_path:
            with self.log_lock, open(self.log_path, "a") as f:
                f.write(line + "\n")

    def handle_one_request(self):
        self.sent_status, self.sent_length = None, 0
        super().handle_one_request()
        if self.sent_status:
            self.log("%d %d %s" % (self.sent_status, self.sent_length, self.path))

    def send_response(self, code, message=None):
        self.sent_status = code
        super().send_response(code, message)

    def send_header(self, keyword, value):
        if keyword.lower() == "content-length":
            self.sent_length = int(value)
        super().send_header(keyword, value)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()  # a folder's redirect, or the 404
        if self.hold and self.path.split("?", 1)[0] == self.hold[0] and not os.path.exists(self.hold[1]):
            self.log("held " + self.hold[0])
            while not os.path.exists(self.hold[1]):
                time.sleep(0.05)
        stat = os.stat(path)
        key = (path, stat.st_mtime, stat.st_size)
        if key not in self.files:
            with open(path, "rb") as f:
                data = f.read()
            self.files[key] = (hashlib.sha256(data).hexdigest()[:20], gzip.compress(data, 6), data)
        tag, zipped, data = self.files[key]
        compress = not self.plain and "gzip" in self.headers.get("Accept-Encoding", "")
        body, etag = (zipped, '"%s-gz"' % tag) if compress else (data, '"%s"' % tag)
        same = self.validators and self.unchanged(etag, stat.st_mtime)
        self.send_response(304 if same else 200)
        if not same:
            self.send_header("Content-Type", self.guess_type(path))
            if compress:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", self.cache_control)
        if self.validators:
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.end_headers()
        return None if same else io.BytesIO(body)

    def unchanged(self, etag, mtime):
        """Whether the request's validators name this very file."""
        if "If-None-Match" in self.headers:  # it decides when given
            return etag in [t.strip() for t in self.headers["If-None-Match"].split(",")]
        since = self.headers.get("If-Modified-Since")
        try:
            return since is not None and int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            return False


def main(args):
    folder, port, options = args[0], int(args[1]), args[2:]
    attributes = {}
    while options:
        option = options.pop(0)
        if option == "--validators":
            attributes["validators"] = True
        elif option == "--plain":
            attributes["plain"] = True
        elif option == "--no-store":
            attributes["cache_control"] = "no-store"
        elif option == "--log":
            attributes["log_path"] = options.pop(0)
        elif option == "--hold":
            attributes["hold"] = ("/" + options.pop(0), options.pop(0))
        else:
            raise SystemExit(__doc__)
    handler = type("Handler", (Handler,), attributes)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(handler, directory=folder))
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main(sys.argv[1:])
