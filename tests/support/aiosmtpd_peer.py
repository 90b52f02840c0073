"""An SMTP server for the tests built on aiosmtpd, a peer that shares none
of the client's code: STARTTLS required, then AUTH PLAIN or LOGIN with one
user and password. It listens on a free loopback port, writes "PORT <n>" on
a line once ready, saves each message it accepts as message-<i>.eml (with
message-<i>.json: the envelope, whether TLS and AUTH were done, and the
message as Python's own mail reader reads it) into the given folder, and
stops when its standard input closes.

    aiosmtpd_peer.py FOLDER CERT KEY USER PASSWORD
"""

import asyncio
import email
import email.policy
import hashlib
import json
import os
import ssl
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult


def main():
    folder, cert, key, user, password = sys.argv[1:6]
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    count = 0

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            nonlocal count
            count += 1
            base = os.path.join(folder, "message-%d" % count)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
            parts = [{"type": p.get_content_type(), "filename": p.get_filename(),
                      "sha256": hashlib.sha256(p.get_payload(decode=True)).hexdigest()}
                     for p in message.iter_parts()]
            with open(base + ".json", "w") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                           "tls": session.ssl is not None, "authenticated": session.authenticated,
                           "multipart": message.get_content_type(), "subject": str(message["subject"]),
                           "text": message.get_body(("plain",)).get_content(), "parts": parts}, f)
            return "250 2.0.0 Ok: queued"

    def authenticator(server, session, envelope, mechanism, auth_data):
        return AuthResult(success=auth_data.login == user.encode() and auth_data.password == password.encode())

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(
        lambda: SMTP(Handler(), hostname="localhost", tls_context=context, require_starttls=True,
                     auth_require_tls=True, authenticator=authenticator),
        host="127.0.0.1", port=0))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), loop.call_soon_threadsafe(loop.stop)), daemon=True).start()
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
