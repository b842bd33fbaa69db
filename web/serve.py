#!/usr/bin/env python3
"""Serves the browser build (build/web/site) on a local port and prints its addresses.

Files are sent gzip-compressed where a .gz copy was made (tools/web/compress.sh) and the browser
accepts it; nothing is cached, so a rebuild shows at the next reload. By default it listens on every
interface so that phones on the same network can open the printed address; --host 127.0.0.1 keeps
it to this machine.
"""
import argparse
import fcntl
import http.server
import os
import socket
import struct
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404)
        return None

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        ctype = TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
        accepts = self.headers.get("Accept-Encoding", "")
        send = path
        gzipped = "gzip" in accepts and os.path.isfile(path + ".gz")
        if gzipped:
            send = path + ".gz"
        try:
            f = open(send, "rb")
        except OSError:
            self.send_error(404)
            return None
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(size))
        if gzipped:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def lan_addresses():
    """IPv4 addresses of this machine's interfaces other than loopback (read, nothing is sent)."""
    found = []
    try:
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        for _, name in socket.if_nameindex():
            try:
                packed = fcntl.ioctl(s.fileno(), 0x8915, struct.pack("256s", name[:15].encode()))  # SIOCGIFADDR
            except OSError:
                continue
            addr = socket.inet_ntoa(packed[20:24])
            if not addr.startswith("127.") and addr not in found:
                found.append(addr)
        s.close()
    except OSError:
        pass
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", default=os.path.join(here, "..", "build", "web", "site"))
    parser.add_argument("--host", default="0.0.0.0", help="address to listen on (default: all)")
    parser.add_argument("--port", type=int, default=8080, help="port (default 8080; 0 picks a free one)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"serve: no browser build in {site} (run tools/web/build.sh)")

    handler = lambda *a, **kw: Handler(*a, directory=site, **kw)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {args.host}:{args.port}: {e.strerror}")
    server.quiet = args.quiet
    port = server.server_address[1]
    print(f"Tumblewag is served at http://localhost:{port}/", flush=True)
    if args.host in ("0.0.0.0", ""):
        for addr in lan_addresses():
            print(f"  on this network: http://{addr}:{port}/", flush=True)
    print("Press Ctrl+C to stop.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
