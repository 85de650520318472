#include "platform/db/sqlcmd/sqlcmd_options.h"

namespace wd::sqlcmd {

namespace {

// Options that take a value, as "-S name" or "-Sname".
const QString valueOptions = QStringLiteral("SUPdQish");

ParseResult failure(const QString &text) { return {std::nullopt, text}; }

} // namespace

ParseResult parseOptions(const QStringList &args, const QString &environmentPassword)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--init")) {
            o.init = true;
            continue;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-?")) {
            o.help = true;
            continue;
        }
        if (arg.size() < 2 || arg.at(0) != QLatin1Char('-'))
            return failure(QStringLiteral("Argumento inesperado: %1").arg(arg));
        const QChar letter = arg.at(1);
        if (arg.size() == 2 && letter == QLatin1Char('E')) { o.trusted = true; continue; }
        if (arg.size() == 2 && letter == QLatin1Char('W')) { o.trimTrailing = true; continue; }
        if (arg.size() == 2 && letter == QLatin1Char('b')) { o.exitOnError = true; continue; }
        if (!valueOptions.contains(letter))
            return failure(QStringLiteral("Opção desconhecida: %1").arg(arg));
        QString value;
        if (arg.size() > 2) {
            value = arg.mid(2);
        } else {
            if (i + 1 >= args.size())
                return failure(QStringLiteral("A opção -%1 precisa de um valor.").arg(letter));
            value = args.at(++i);
        }
        switch (letter.toLatin1()) {
        case 'S': o.server = value; break;
        case 'U': o.login = value; break;
        case 'P': o.password = value; o.passwordGiven = true; break;
        case 'd': o.database = value; break;
        case 'Q': o.query = value; break;
        case 'i': o.inputFile = value; break;
        case 's': o.separator = value; break;
        case 'h':
            if (value.trimmed() != QLatin1String("-1"))
                return failure(QStringLiteral("Só -h -1 (sem cabeçalhos) é suportado."));
            o.noHeaders = true;
            break;
        default: break;
        }
    }
    if (!o.passwordGiven && !environmentPassword.isNull()) {
        o.password = environmentPassword;
        o.passwordGiven = true;
    }
    if (!o.query.isEmpty() && !o.inputFile.isEmpty())
        return failure(QStringLiteral("Use -Q ou -i, não os dois."));
    if (o.trusted && !o.login.isEmpty())
        return failure(QStringLiteral("Use -E ou -U, não os dois."));
    return {o, {}};
}

QString usageText()
{
    return QStringLiteral(
        "Uso: wdomvar-sql [-S servidor] [-U login [-P senha] | -E] [-d base] "
        "[-Q consulta | -i ficheiro] [-h -1] [-s separador] [-W] [-b]\n"
        "     wdomvar-sql --init -S pasta -U login   (cria um servidor vazio)\n"
        "A senha pode vir da variável SQLCMDPASSWORD; nunca é mostrada.\n");
}

} // namespace wd::sqlcmd
