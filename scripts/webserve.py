#!/usr/bin/env python3
"""Serves the built page as a static server should (scripts/web.sh runs it):

    webserve.py DIST [HOST [PORT]]

Each file with its type (.wasm as application/wasm); its .br or .gz copy, written by the
build beside it, with Content-Encoding when the browser takes that encoding; files whose
names carry their contents' hash (name.0123456789abcdef.ext) cached for a year, the others
checked again on each use (Last-Modified / If-Modified-Since).
"""
import http.server
import os
import re
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.pack': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
    '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
}
HASHED = re.compile(r'\.[0-9a-f]{16}\.[a-z]+$')


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404, 'not found')
            return None
        accepted = self.headers.get('Accept-Encoding', '')
        served, encoding = path, None
        for name, suffix in (('br', '.br'), ('gzip', '.gz')):
            if name in accepted and os.path.isfile(path + suffix):
                served, encoding = path + suffix, name
                break
        stamp = self.date_time_string(int(os.stat(served).st_mtime))
        if self.headers.get('If-Modified-Since') == stamp:
            self.send_response(304)
            self.send_caching(path)
            self.end_headers()
            return None
        body = open(served, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Length', str(os.fstat(body.fileno()).st_size))
        if encoding is not None:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Last-Modified', stamp)
        self.send_caching(path)
        self.end_headers()
        return body

    def send_caching(self, path):
        self.send_header('Vary', 'Accept-Encoding')
        if HASHED.search(os.path.basename(path)):
            self.send_header('Cache-Control', 'public, max-age=31536000, immutable')
        else:
            self.send_header('Cache-Control', 'no-cache')


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    os.chdir(sys.argv[1])
    host = sys.argv[2] if len(sys.argv) > 2 else '127.0.0.1'
    port = int(sys.argv[3]) if len(sys.argv) > 3 else 8080
    http.server.ThreadingHTTPServer((host, port), Handler).serve_forever()


if __name__ == '__main__':
    main()
