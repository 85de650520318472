/*
 * Works out the figures and yes-or-no answers that points depend on, reading the database and
 * writing nothing. Points and value are converted in opposite directions by a pair of the
 * customer's ratios, and preparaMovimento in the history writer relies on the validity, minimum
 * and rounding rules. A missing card row refuses nothing, and without a settings row totals stay
 * unrounded, no general minimum applies and the discount is 0. Database errors are not caught here
 * and reach the caller.
 */
#include "loyalty/points/pontos.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "loyalty/points/pontos_internos.h"
#include "loyalty/points/pontos_tabelas.h"
#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/read_cache.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "rules/listview/text_completion.h"
#include "rules/ravo/ravo.h"

#include <QScopeGuard>

namespace wd::loyalty {

namespace pontos_regras_cpp {

// A customer's pair: points for every `valor` of value.
struct ParPontos {
    Variant valor;
    Variant pontos;
};

// Only "+" (as written) is an earning; every other code spends.
std::optional<ParPontos> parDoCliente(const QString &strAfectaPontos, const QString &strCliente)
{
    // "+-" therefore reads the spending pair here, though the history writer values it by the
    // earning pair.
    const bool ganha = strAfectaPontos == QLatin1String("+");
    const QString sql = ganha ? QStringLiteral("Select ValorCarrespondenteSoma,PontosSomaValor from Clientes With "
                                               "(NoLock) where Codigo=?")
                              : QStringLiteral("Select ValorCarrespondenteSubtrai,PontosSubtraiValor from Clientes "
                                               "With (NoLock) where Codigo=?");
    const std::optional<LinhaLida> linha = primeiraLinha(gConnEmpresa(), sql, {strCliente});
    if (!linha)
        return std::nullopt;
    return ParPontos{linha->campo(ganha ? QStringLiteral("ValorCarrespondenteSoma")
                                        : QStringLiteral("ValorCarrespondenteSubtrai")),
                     linha->campo(ganha ? QStringLiteral("PontosSomaValor") : QStringLiteral("PontosSubtraiValor"))};
}

bool zeroOuNulo(const Variant &v)
{
    return v.isNull() || v.isEmpty() || v.toDouble() == 0.0;
}

// A positive minimum of a row's ValorMinimoPontos, nothing for 0 or Null.
std::optional<Currency> minimoPositivo(const LinhaLida &linha)
{
    const Variant v = linha.campo(QStringLiteral("ValorMinimoPontos"));
    if (v.isNull() || v.isEmpty())
        return std::nullopt;
    const Currency minimo = v.toCurrency();
    // A negative minimum counts as none too.
    return minimo > Currency() ? std::optional<Currency>(minimo) : std::nullopt;
}

} // namespace pontos_regras_cpp

Currency Pontos::Calcula_Pontos(Currency curValor, const QString &strAfectaPontos, const QString &strCliente)
{
    using namespace pontos_regras_cpp;
    if (curValor <= Currency())
        return {};
    // With 1 point for each 10 of value, 90 gives 90 * 1 / 10 = 9 points. The value ratio is the
    // divisor, so it is the one tested for 0 or Null.
    const std::optional<ParPontos> par = parDoCliente(strAfectaPontos, strCliente);
    if (!par || zeroOuNulo(par->valor))
        return {};
    // The quotient to four decimals (halves to even) first: 0.99996 is 1.
    return pontosInteiros(Currency::fromDouble(quocientePontos(curValor, par->pontos, par->valor)));
}

Currency Pontos::Calcula_Incidencia(Currency curPontos, const QString &strAfectaPontos, const QString &strCliente)
{
    using namespace pontos_regras_cpp;
    if (curPontos <= Currency())
        return {};
    // The same pair the other way round: here the points are the divisor. At 10 of value for 3
    // points, 1 point is worth 3.3333, which becomes 3.33 with two decimals.
    const std::optional<ParPontos> par = parDoCliente(strAfectaPontos, strCliente);
    if (!par || zeroOuNulo(par->pontos))
        return {};
    // Rounded as the value formatter shows it, at the company's decimals.
    Variant valor(quocientePontos(curPontos, par->valor, par->pontos));
    const QString texto = rules::Formata_Texto_Valor(valor, parametrosGerais().gCasasDecimais, true);
    // The text is read back with the separators of the regional settings; with fixed ones a
    // decimal comma could be taken for grouping.
    const RegionalSettings &regional = RegionalSettings::current();
    return TextoParaValor(texto, QString(regional.thousandsSeparator()), QString(regional.decimalSeparator()));
}

bool Pontos::Controla_Data_Validade(const QString &strCliente, const QString &strNumCartao, const QString &strPData)
{
    // A movement without a date is not tested, and no connection is opened for it.
    if (text::isBlank(strPData))
        return true;
    ado::Connection lado;
    // A connection that does not open is reported there; the read it was for
    // fails, and that error goes to the caller. Its session is pooled.
    if (!gRavo().Abre_Connexao_Local(lado, 120, 60, false, false, true))
        ado::raiseAdoError(ado::adoerr::ObjectClosed, QStringLiteral("ADODB.Recordset"));
    // Set only once the connection is open, so it closes on each way out from here, including an
    // error in the reads.
    const auto fecha = qScopeGuard([&lado] { gRavo().Fecha_Conneccao(lado); });
    const bool controla = ConfiguracaoPontos::le(lado).controlaDataValidade();
    return internos::cartaoValidoNaData(lado, controla, strCliente, strNumCartao, strPData);
}

QString Pontos::DataInicial_Periodicidades_str(const QString &strPDataReferencia, const QString &strPeriodicidade)
{
    // A text that is no date comes back untouched; a date with an unlisted code comes back as the
    // same day, rewritten by toYmd.
    const std::optional<Date> referencia = rt::parseRegionalDate(strPDataReferencia);
    if (!referencia)
        return strPDataReferencia;
    const QDate d = referencia->date();
    QDate inicio = d;
    // QDate's month and year steps keep the day, clamped to a shorter month.
    if (strPeriodicidade == QLatin1String("0"))
        inicio = d.addYears(-100);
    else if (strPeriodicidade == QLatin1String("7"))
        inicio = d.addDays(-7);
    else if (strPeriodicidade == QLatin1String("15"))
        inicio = d.addDays(-14);
    else if (strPeriodicidade == QLatin1String("30"))
        inicio = d.addMonths(-1);
    else if (strPeriodicidade == QLatin1String("90"))
        inicio = d.addMonths(-3);
    else if (strPeriodicidade == QLatin1String("120"))
        inicio = d.addMonths(-4);
    else if (strPeriodicidade == QLatin1String("180"))
        inicio = d.addMonths(-6);
    else if (strPeriodicidade == QLatin1String("360"))
        inicio = d.addYears(-1);
    // For 31 March of a leap year, "30" gives 29 February and "15" gives 17 March.
    return Date::fromDate(inicio).toYmd();
}

Currency Pontos::ArredondaTotalPontos_cur(Currency curTotal)
{
    // Read for every line a document shows: once while its reads are kept.
    const ado::Connection empresa = gConnEmpresa();
    const QString sql = QStringLiteral("Select Arrendodamento from PontosConfig");
    // The lambda does the real read, for when no kept row serves; an empty result stands for no
    // settings row, and the total is then returned as it came.
    const ado::CachedRow linha =
        ado::cachedRow(empresa, QStringLiteral("PontosConfig"), sql, {}, [&]() -> ado::CachedRow {
            const std::optional<LinhaLida> lida = primeiraLinha(empresa, sql, {});
            if (!lida)
                return std::nullopt;
            return QList<Variant>{lida->campo(QStringLiteral("Arrendodamento"))};
        });
    if (!linha)
        return curTotal;
    // A Null mode cannot be taken as one: RtError 94 to the caller.
    return ArredondaValor(curTotal, 0, linha->at(0).toInteger());
}

bool Pontos::LIMITE_Minimo_Para_Gerar_pontos_bln(const QString &strCliente, Currency curValorMovimento)
{
    using namespace pontos_regras_cpp;
    const std::optional<LinhaLida> cliente = primeiraLinha(
        gConnEmpresa(), QStringLiteral("Select ValorMinimoPontos from Clientes With (NoLock) where Codigo=?"),
        {strCliente});
    // An unknown customer passes here; preparaMovimento has already refused it before it asks for
    // the minimum.
    if (!cliente)
        return true;
    // A positive minimum of the customer decides alone, whether the general one is higher or
    // lower. With 0 there and 25 in the settings, 25 passes and 24.99 does not.
    if (const std::optional<Currency> minimo = minimoPositivo(*cliente))
        return curValorMovimento >= *minimo;
    const std::optional<LinhaLida> geral =
        primeiraLinha(gConnEmpresa(), QStringLiteral("Select ValorMinimoPontos from PontosConfig"), {});
    if (!geral)
        return true;
    if (const std::optional<Currency> minimo = minimoPositivo(*geral))
        return curValorMovimento >= *minimo;
    return true;
}

Currency Pontos::EnquadramentoPontos_PERC(Currency curPontos)
{
    const ConfiguracaoPontos config = ConfiguracaoPontos::le(gConnEmpresa());
    if (!config.existe())
        return {};
    // Brackets are tried in order and the first match wins: with 100 to 200 and 200 to 500, 200
    // points take the first one's discount. A Null in either limit skips the bracket.
    for (int n = 1; n <= 5; ++n) {
        const Variant minimo = config.campo(QStringLiteral("LimiteMinimo%1").arg(n));
        const Variant maximo = config.campo(QStringLiteral("LimiteMaximo%1").arg(n));
        if (minimo.isNull() || maximo.isNull())
            continue;
        if (minimo.toCurrency() <= curPontos && curPontos <= maximo.toCurrency())
            return config.campo(QStringLiteral("Desconto%1").arg(n)).toCurrency();
    }
    return {};
}

namespace internos {

bool cartaoValidoNaData(const ado::Connection &conn, bool controlaValidade, const QString &strCliente,
                        const QString &strNumCartao, const QString &strPData)
{
    if (!controlaValidade)
        return true;
    const std::optional<LinhaLida> cartao =
        primeiraLinha(conn,
                      QStringLiteral("Select DataValidadeInicial,DataValidadeFinal from PontosCartoes With (NoLock) "
                                     "where Cliente=? and NumCartao=?"),
                      {strCliente, strNumCartao});
    if (!cartao)
        return true;
    // Texts "yyyy-mm-dd": both days inside; an empty limit sorts before every
    // date, so an empty final date refuses every one.
    const Variant inicial = cartao->campo(QStringLiteral("DataValidadeInicial"));
    const Variant final_ = cartao->campo(QStringLiteral("DataValidadeFinal"));
    // A Null limit leaves that side open. The comparison works only while strPData has the same
    // year-first, zero-padded form; with the day first, the day would be compared with the year.
    if (!inicial.isNull() && strPData < inicial.toString())
        return false;
    if (!final_.isNull() && strPData > final_.toString())
        return false;
    return true;
}

} // namespace internos

} // namespace wd::loyalty
