#include "rules/ravo/ravo.h"

#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

#include <array>
#include <optional>
#include <tuple>

namespace wd {

namespace ravo_rounding_detail {
using namespace ravo_pricing;

// Each rounding level's decimals and mode, in the order of the one query.
constexpr const char *ColunasArredondamento =
    "decvalor,arrevalor,decdesc,arredesc,deciva,arreiva,decmerlin,arremerlin,decdesclin,arredesclin,"
    "decivalin,arreivalin,decmergeral,arremergeral,decdescgeral,arredescgeral,decivageral,arreivageral,"
    "dectotalgeral,arretotalgeral";
constexpr int NiveisArredondamento = 10;

QString consultaArredondamento(const QString &tabela)
{
    return QStringLiteral("Select ") + QLatin1String(ColunasArredondamento) + QStringLiteral(" from ") + tabela
        + QStringLiteral(" With (NoLock) where codigo=?");
}

using Niveis = std::array<ArredondamentoNivel, NiveisArredondamento>;

// The entity's rounding levels (nothing for no row), kept with the read
// cache's mark: a line rounds three times, the document many more.
std::optional<Niveis> niveisDaEntidade(const ado::Connection &conn, const QString &tabela, const QString &sql,
                                       const QString &entidade)
{
    thread_local GuardadoNaMarca<std::tuple<QString, QString>, std::optional<Niveis>> guardados;
    const ado::ReadCacheMark marca = ado::readCacheMark(conn);
    const auto chave = std::tie(tabela, entidade);
    if (const std::optional<Niveis> *niveis = guardados.de(marca, chave))
        return *niveis;
    const auto row = linhaGuardada(conn, sql, {entidade}, tabela);
    std::optional<Niveis> niveis;
    if (row) {
        niveis.emplace();
        for (size_t n = 0; n < niveis->size(); ++n)
            (*niveis)[n] = {inteiro(row->at(qsizetype(n * 2))), inteiro(row->at(qsizetype(n * 2 + 1)))};
    }
    guardados.guarda(marca, chave, niveis);
    return niveis;
}

// One entity's roundings of amounts that are not 0: its levels read at the
// first one (the other kinds of entity round to units).
class ArredondaEntidade {
public:
    ArredondaEntidade(const QString &strCliFor, const QString &strEntidade, const ado::Connection &conn)
        : m_entidade(strEntidade), m_conn(conn)
    {
        if (strCliFor.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
            m_tabela = QStringLiteral("Clientes");
        else if (strCliFor.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
            m_tabela = QStringLiteral("Fornece");
    }

    Currency operator()(Currency valor, int intTipoArredonda, int lngCasaDec)
    {
        ArredondamentoNivel nivel;
        if (!m_tabela.isEmpty()) {
            // The whole row is read (once a document); only the level's two values are taken from it.
            if (!m_niveis)
                m_niveis = niveisDaEntidade(m_conn, m_tabela, consulta(), m_entidade);
            if (*m_niveis && intTipoArredonda >= 1 && intTipoArredonda <= NiveisArredondamento)
                nivel = (**m_niveis)[size_t(intTipoArredonda - 1)];
        }
        // A cap below the entity's decimals wins, halves away from zero.
        if (lngCasaDec < nivel.decimais)
            return ArredondaValor(valor, lngCasaDec, 1);
        return ArredondaValor(valor, nivel.decimais, nivel.modo);
    }

private:
    // The one query of each table, made once.
    const QString &consulta() const
    {
        static const QString clientes = consultaArredondamento(QStringLiteral("Clientes"));
        static const QString fornece = consultaArredondamento(QStringLiteral("Fornece"));
        return m_tabela == QLatin1String("Clientes") ? clientes : fornece;
    }

    QString m_tabela;
    const QString &m_entidade;
    const ado::Connection &m_conn;
    std::optional<std::optional<Niveis>> m_niveis;
};

// pct / 100 × amount, worked in double as the stored discounts were.
Currency descontoDe(Currency percentagem, Currency valor) { return cur(dbl(percentagem) / 100 * dbl(valor)); }

} // namespace ravo_rounding_detail

Currency Ravo::Desconto_Calcular_cur(Currency curValorIncid, Currency curDescontoPer1, Currency curDescontoPer2,
                                     Currency curDescontoPer3, int lngArrCasaDec)
{
    using namespace ravo_rounding_detail;
    // A step that overflows leaves its amount at 0.
    const auto passo = [](auto &&calculo) -> Currency {
        try {
            return calculo();
        } catch (const RtError &) {
            return {};
        }
    };
    const Currency base = ArredondaValor(curValorIncid, parametrosGerais().gCasasDecimais, 1);
    const Currency d1 = passo([&] { return descontoDe(curDescontoPer1, base); });
    const Currency d2 = passo([&] { return descontoDe(curDescontoPer2, base - d1); });
    const Currency d3 = passo([&] { return descontoDe(curDescontoPer3, base - d1 - d2); });
    return passo([&] { return ArredondaValor(d1 + d2 + d3, lngArrCasaDec, 1); });
}

Currency Ravo::Arredonda_Valores_cur(const QString &strCliFor, const QString &strEntidade,
                                     Currency curValor_a_Arredondar, int intTipoArredonda, ado::Connection &ConnLiga,
                                     int &lngCasaDec)
{
    using namespace ravo_rounding_detail;
    if (curValor_a_Arredondar == Currency())
        return {};
    if (lngCasaDec < 0)
        lngCasaDec = parametrosGerais().gCasasDecimais;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    return ArredondaEntidade(strCliFor, strEntidade, ConnLiga)(curValor_a_Arredondar, intTipoArredonda, lngCasaDec);
}

Currency Ravo::Arredonda_Valores_cur(const QString &strCliFor, const QString &strEntidade,
                                     Currency curValor_a_Arredondar, int intTipoArredonda)
{
    using namespace ravo_rounding_detail;
    // The company's connection, as a closed one given would be replaced by.
    ado::Connection empresa = gConnEmpresa();
    int casas = -1;
    return Arredonda_Valores_cur(strCliFor, strEntidade, curValor_a_Arredondar, intTipoArredonda, empresa, casas);
}

Currency Ravo::Linha_Calcular_cur(const QString &strCliFor, const QString &strEntidade, Currency curQuantidade,
                                  Currency curPreco, Currency curDescontoPer1, Currency curDescontoPer2,
                                  Currency curDescontoPer3, const QString &strTabIva)
{
    using namespace ravo_rounding_detail;
    // The three roundings as Arredonda_Valores_cur makes them on the company's
    // connection, the entity's levels looked up once.
    ado::Connection empresa = gConnEmpresa();
    ArredondaEntidade arredondaEntidade(strCliFor, strEntidade, empresa);
    const auto arredonda = [&](Currency valor, int tipo) {
        return valor == Currency() ? Currency() : arredondaEntidade(valor, tipo, parametrosGerais().gCasasDecimais);
    };
    const Currency mercadoria = arredonda(curQuantidade * curPreco, 4);
    const Currency desconto =
        arredonda(Desconto_Calcular_cur(mercadoria, curDescontoPer1, curDescontoPer2, curDescontoPer3, 4), 5);
    const Currency liquido = mercadoria - desconto;
    Currency incidencia = liquido;
    const Currency iva = arredonda(IVA_Calcular_IVA_cur(strTabIva, incidencia, empresa), 6);
    // Under a VAT-inclusive code the incidence came back without its VAT:
    // the goods hold it already and adding it again would charge it twice.
    const bool ivaIncluido = incidencia != liquido;
    return ArredondaValor(ivaIncluido ? liquido : liquido + iva, parametrosGerais().gCasasDecimais, 1);
}

Currency Ravo::DescontoVALOR_to_PERC(Currency curValorDescontoUnitario, Currency curQuantidade,
                                     Currency curPrecoComIva, Currency curTotalLinha)
{
    using namespace ravo_rounding_detail;
    const Currency bruto = curPrecoComIva * curQuantidade;
    const Currency diferenca = curValorDescontoUnitario * curQuantidade + (curTotalLinha - bruto);
    if (bruto == Currency())
        return {};
    // Worked in double, as the stored percentages were.
    return cur(100 * dbl(diferenca) / dbl(bruto));
}

Currency Ravo::DescontoPP_Percentagem_cur(const QString &strCliFor, const QString &strCodigoEntidade,
                                          Currency curIncidencia, const QString &strTipoMov,
                                          ado::Connection &ConnLanca)
{
    using namespace ravo_rounding_detail;
    if (curIncidencia <= Currency())
        return {};
    // Not the company connection: one of its own, left open for the caller.
    if (ConnLanca.State() != ado::adStateOpen && !Abre_Connexao_Local(ConnLanca, 120, 60, false, false))
        return {};
    const QString tipo = strCliFor.toUpper();
    QString tabela;
    if (tipo == QLatin1String("C")
        && LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("AfectaCli"), QStringLiteral("Codigo"),
                         strTipoMov, {}, ConnLanca)
               == QLatin1String("D+"))
        tabela = QStringLiteral("Clientes");
    else if (tipo == QLatin1String("F")
             && LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("AfectaFor"), QStringLiteral("Codigo"),
                              strTipoMov, {}, ConnLanca)
                    == QLatin1String("C+"))
        tabela = QStringLiteral("Fornece");
    if (tabela.isEmpty())
        return {};
    return TextoParaValor(LeCampoTabela(tabela, QStringLiteral("DescontoPP"), QStringLiteral("Codigo"),
                                        strCodigoEntidade, {}, ConnLanca),
                          QStringLiteral(","), QStringLiteral("."));
}

} // namespace wd
