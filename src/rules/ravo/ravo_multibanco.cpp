#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"

namespace wd {

namespace ravo_multibanco {

// The last n characters (none for 0 or less; the whole text when shorter).
QString ultimos(const QString &text, qint32 n)
{
    return n <= 0 ? QString() : text.right(n);
}

// The amount in cents, eight characters: the whole part padded to six, the
// written decimals, "00", cut to eight.
QString campoValor(Currency total)
{
    const qint64 scaled = total.scaled();
    QString inteiro = QString::number(scaled / Currency::Scale);
    QString decimais = QStringLiteral("%1").arg(scaled % Currency::Scale, 4, 10, QLatin1Char('0'));
    while (decimais.endsWith(u'0'))
        decimais.chop(1);
    return (gEDiv().Zerar(inteiro, 6, QString(), true) + decimais + QStringLiteral("00")).left(8);
}

// 98 less the weighted sum modulo 97 (ISO 7064 MOD 97-10 of a 20-digit number).
QString digitosControlo(const QString &numero)
{
    static const int pesos[22] = {51, 73, 17, 89, 38, 62, 45, 53, 15, 50, 5, 49, 34, 81, 76, 27, 90, 9, 30, 3, 10, 1};
    int soma = 0;
    for (int i = 0; i < 22 && i < numero.size(); ++i)
        if (numero.at(i) >= u'0' && numero.at(i) <= u'9')
            soma += (numero.at(i).unicode() - '0') * pesos[i];
    return QStringLiteral("%1").arg(98 - soma % 97, 2, 10, QLatin1Char('0'));
}

qint32 inteiro(const Variant &v)
{
    try {
        return v.isNull() || v.isEmpty() ? 0 : v.toLong();
    } catch (...) {
        return 0;
    }
}

} // namespace ravo_multibanco

QString Ravo::CheckDigit_MB(const QString &strAnoDocumento, const QString &strNumDocumento, Currency curTotalDoc)
{
    using namespace ravo_multibanco;
    // A negative total has no reference (the amount field would hold a sign).
    if (curTotalDoc < Currency())
        return {};
    const auto config = ravo_reads::firstRowIfAny(
        QStringLiteral("Select Entidade,SubEntidade,CortaNumero,CortaAno from ConfigSIBS"), gConnEmpresa());
    if (!config)
        return {};
    const QString entidade = config->value(0).toStringOrEmpty();
    const QString subEntidade = config->value(1).toStringOrEmpty();
    if (entidade.trimmed().isEmpty())
        return {};
    const QString numero = ultimos(strNumDocumento, inteiro(config->value(2)));
    const QString ano = ultimos(strAnoDocumento, inteiro(config->value(3)));
    const QString controlo = digitosControlo(entidade + subEntidade + ano + numero + campoValor(curTotalDoc));
    return subEntidade + ano + numero + controlo;
}

} // namespace wd
