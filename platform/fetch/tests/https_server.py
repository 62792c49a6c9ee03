#!/usr/bin/env python3
"""A local https server for the download tests, with a plain http twin.

Usage: https_server.py ROOT CERT KEY LOG

Serves the files under ROOT on 127.0.0.1 over https (with CERT and KEY) and
over plain http, on ports of the system's choosing, printed as one line
"<https port> <http port>". Every request path is appended to LOG. Paths
under "/truncated/" promise 1000 bytes more than they send; "/redirect/"
answers with a redirect to the same file over https, "/redirect-http/" to the
same file over plain http. Runs until its standard input closes.
"""
import http.server
import os
import ssl
import sys
import threading

ROOT, CERT, KEY, LOG = sys.argv[1:5]
ports = {}
log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with log_lock, open(LOG, "a") as log:
            log.write(self.path + "\n")
        for prefix, scheme, port in (("/redirect-http/", "http", "http"),
                                     ("/redirect/", "https", "https")):
            if self.path.startswith(prefix):
                self.send_response(302)
                rest = self.path[len(prefix) - 1:]
                self.send_header("Location", "%s://127.0.0.1:%d%s" % (scheme, ports[port], rest))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        truncated = self.path.startswith("/truncated/")
        path = self.path[len("/truncated"):] if truncated else self.path
        full = os.path.join(ROOT, path.lstrip("/"))
        if not os.path.isfile(full):
            self.send_error(404)
            return
        with open(full, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body) + (1000 if truncated else 0)))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        if truncated:
            self.close_connection = True


class Server(http.server.ThreadingHTTPServer):
    # A client that gives up halfway (the tests' size limits) is no error.
    def handle_error(self, request, client_address):
        pass


def serve(server):
    server.serve_forever(poll_interval=0.05)


https = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(CERT, KEY)
https.socket = context.wrap_socket(https.socket, server_side=True)
plain = Server(("127.0.0.1", 0), Handler)
ports["https"] = https.server_address[1]
ports["http"] = plain.server_address[1]
for server in (https, plain):
    threading.Thread(target=serve, args=(server,), daemon=True).start()
print(ports["https"], ports["http"], flush=True)
sys.stdin.read()
