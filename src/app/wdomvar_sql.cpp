// wdomvar-sql: the command tool of the embedded server.

#include "platform/db/sqlcmd/sqlcmd_options.h"
#include "platform/db/sqlcmd/sqlcmd_runner.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads the password from the terminal without echoing it.
QString promptPassword(QTextStream &err)
{
    err << "Senha: ";
    err.flush();
    termios saved{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    err << "\n";
    err.flush();
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const QString envPassword = qEnvironmentVariableIsSet("SQLCMDPASSWORD") ? qEnvironmentVariable("SQLCMDPASSWORD") : QString();
    const wd::sqlcmd::ParseResult parsed = wd::sqlcmd::parseOptions(args, envPassword);
    if (!parsed.options) {
        err << parsed.error << "\n" << wd::sqlcmd::usageText();
        return 1;
    }
    wd::sqlcmd::Options options = *parsed.options;
    if (options.help) {
        out << wd::sqlcmd::usageText();
        return 0;
    }
    if (!options.trusted && !options.passwordGiven && ::isatty(STDIN_FILENO)) {
        options.password = promptPassword(err);
        options.passwordGiven = true;
    }
    return wd::sqlcmd::runTool(options, out, err);
}
