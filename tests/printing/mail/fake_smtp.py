#!/usr/bin/python3
"""A fake SMTP server for the mail tests: 127.0.0.1, STARTTLS with the given
certificate (or TLS from the first byte with "implicit" as the last
argument, or no TLS at all with "plain"), AUTH PLAIN/LOGIN against one
login, every message kept as <folder>/msg-N.eml with its envelope in
msg-N.json, every AUTH received as a line of <folder>/auth.log.
Prints "READY <port>"."""
import json, os, socket, ssl, sys
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, cert, key, user, password = sys.argv[1:6]
mode = sys.argv[6] if len(sys.argv) > 6 else "starttls"
implicit = mode == "implicit"
count = 0

class Handler:
    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        base = os.path.join(folder, "msg-%d" % count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "rcpt": envelope.rcpt_tos,
                       "tls": implicit or session.ssl is not None, "implicit": implicit,
                       "login": session.auth_data if session.authenticated else None}, f)
        return "250 OK"

def authenticator(server, session, envelope, mechanism, auth_data):
    with open(os.path.join(folder, "auth.log"), "a") as f:
        f.write("%s tls=%s\n" % (mechanism, session.ssl is not None or implicit))
    ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user \
        and auth_data.password.decode() == password
    return AuthResult(success=ok, handled=False, auth_data=user if ok else None)

context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
if implicit:
    controller = Controller(Handler(), hostname="127.0.0.1", port=port, ssl_context=context,
                            auth_require_tls=False, authenticator=authenticator, ready_timeout=10)
elif mode == "plain":
    # No STARTTLS offered, AUTH taken in the clear: what a stripped offer looks like.
    controller = Controller(Handler(), hostname="127.0.0.1", port=port, auth_require_tls=False,
                            authenticator=authenticator, ready_timeout=10)
else:
    controller = Controller(Handler(), hostname="127.0.0.1", port=port, tls_context=context,
                            require_starttls=True, auth_require_tls=True, authenticator=authenticator,
                            ready_timeout=10)
controller.start()
print("READY %d" % port, flush=True)
try:
    sys.stdin.read()
finally:
    controller.stop()
