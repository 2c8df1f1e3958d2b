"""Serves a folder on 127.0.0.1 as a static web host would: the right types
for .wasm and .data, and gzip when the browser accepts it (so that the bytes
a player downloads can be measured).

    python3 serve.py FOLDER PORT       (PORT 0: any free port, printed on stdout)
"""
import functools
import gzip
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".data": "application/octet-stream",
                             ".js": "text/javascript", ".html": "text/html; charset=utf-8"})
    zipped = {}   # path -> (mtime, gzip bytes)

    def log_message(self, *args):
        pass

    def send_head(self):
        path = self.translate_path(self.path)
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().send_head()
        mtime = os.path.getmtime(path)
        cached = self.zipped.get(path)
        if not cached or cached[0] != mtime:
            with open(path, "rb") as f:
                cached = self.zipped[path] = (mtime, gzip.compress(f.read(), 6))
        body = cached[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        import io
        return io.BytesIO(body)


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
