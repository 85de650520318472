#!/usr/bin/python3
"""A fake FTP server for the transfer tests, on 127.0.0.1.

fake_ftp.py ROOT CERT KEY USER PASSWORD LOG MODE [RATE]
MODE "tls" offers AUTH TLS (explicit FTPS), "plain" offers no TLS at all.
RATE, when given, throttles each data connection to that many bytes a second.
Every command received is a line of LOG. In any folder:
  recusado.bin  its RETR is refused (550);
  corta.bin     its RETR drops the control connection;
  protegida/    STOR is refused there;
  a folder named "ardil" lists, besides its files, the crafted "../fora.txt"
  and "/tmp/fora.txt".
Prints "READY <port>"; ends when its input closes."""
import os, sys, threading, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler, TLS_DTPHandler, DTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root, cert, key, user, password, log, mode = sys.argv[1:8]
rate = int(sys.argv[8]) if len(sys.argv) > 8 else 0
tls = mode == "tls"


class CraftedFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        for line in super().format_list(basedir, listing, ignore_err):
            yield line
        if os.path.basename(os.path.normpath(basedir)) == "ardil":
            for name in ("../fora.txt", "/tmp/fora.txt"):
                stamp = time.strftime("%b %d %H:%M", time.gmtime())
                yield ("-rw-r--r--   1 owner    group           5 %s %s\r\n" % (stamp, name)).encode("utf8")


base = TLS_FTPHandler if tls else FTPHandler
dtp = TLS_DTPHandler if tls else DTPHandler


class SlowDTP(ThrottledDTPHandler, dtp):
    read_limit = rate
    write_limit = rate


class Handler(base):
    abstracted_fs = CraftedFS

    def pre_process_command(self, line, cmd, arg):
        with open(log, "a") as f:
            f.write(line + "\n")
        return super().pre_process_command(line, cmd, arg)

    def ftp_RETR(self, file):
        name = os.path.basename(file)
        if name == "recusado.bin":
            self.respond("550 Acesso recusado.")
            return
        if name == "corta.bin":
            self.close()
            return
        return super().ftp_RETR(file)


if tls:
    from OpenSSL import SSL
    # TLS 1.2: pyOpenSSL's data channels break on TLS 1.3 tickets.
    Handler.ssl_options = (Handler.ssl_options or 0) | SSL.OP_NO_TLSv1_3
    Handler.certfile = cert
    Handler.keyfile = key
    # The data channels resume the control channel's session, as libcurl asks.
    Handler.get_ssl_context().set_session_id(b"fake_ftp")
if rate:
    Handler.dtp_handler = SlowDTP
Handler.banner = "Servidor de teste pronto."
# A refused login answers at once (the tests do not wait out the default delay).
Handler.auth_failed_timeout = 0.05

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
protected = os.path.join(root, "protegida")
if os.path.isdir(protected):
    authorizer.override_perm(user, protected, perm="elr", recursive=True)
Handler.authorizer = authorizer

server = FTPServer(("127.0.0.1", 0), Handler)
print("READY %d" % server.socket.getsockname()[1], flush=True)


def watch_input():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=watch_input, daemon=True).start()
server.serve_forever()
