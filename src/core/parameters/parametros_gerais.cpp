#include "core/parameters/parametros_gerais.h"

#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "core/session/session_state.h"

namespace wd {

namespace parametros_gerais {
namespace {

// The first row of a query, or a closed/empty recordset; nullopt on failure.
std::optional<wd::ado::Recordset> primeiraLinha(wd::ado::Connection &conn, const QString &sql)
{
    try {
        wd::ado::Recordset rs;
        rs.Open(sql, conn, wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
        if (rs.State() != wd::ado::adStateOpen || rs.Eof())
            return std::nullopt;
        return rs;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Reads one column into a value; a column that is missing or cannot be
// converted leaves the value as it was.
template <class T, class Convert> void le(const wd::ado::Recordset &rs, const char *campo, T &destino, Convert conv)
{
    try {
        const wd::Variant v = rs.Fields(QString::fromLatin1(campo)).Value();
        destino = v.isNull() || v.isEmpty() ? T{} : conv(v);
    } catch (const std::exception &) {
    }
}

void leTexto(const wd::ado::Recordset &rs, const char *campo, QString &d)
{
    le(rs, campo, d, [](const wd::Variant &v) { return v.toString(); });
}
void leInteiro(const wd::ado::Recordset &rs, const char *campo, int &d)
{
    le(rs, campo, d, [](const wd::Variant &v) { return int(v.toLong()); });
}
void leCurto(const wd::ado::Recordset &rs, const char *campo, qint16 &d)
{
    le(rs, campo, d, [](const wd::Variant &v) { return v.toInteger(); });
}
void leBooleano(const wd::ado::Recordset &rs, const char *campo, bool &d)
{
    // 1 is true, 0 false, as the switches are stored.
    le(rs, campo, d, [](const wd::Variant &v) { return v.toLong() != 0; });
}
void leNivel(const wd::ado::Recordset &rs, const char *decimais, const char *modo, ArredondamentoNivel &n)
{
    leInteiro(rs, decimais, n.decimais);
    leInteiro(rs, modo, n.modo);
}

void leParamGeral(const wd::ado::Recordset &rs, ParametrosGerais &p)
{
    leTexto(rs, "cambiodef", p.gCambioDefeito);
    leTexto(rs, "cambioeuro", p.gCambioEuro);
    leBooleano(rs, "GridLine", p.gGridLine);
    leCurto(rs, "zerarclientes", p.gZerarClientes);
    leCurto(rs, "zerarfornece", p.gZerarFornece);
    leCurto(rs, "zerarproduto", p.gZerarProduto);
    leInteiro(rs, "casadec", p.gCasasDecimais);
    leInteiro(rs, "casadecquant", p.gCasasDecimaisQuant);
    leInteiro(rs, "casadecpreco", p.gCasasDecimaisPreco);
    leTexto(rs, "anoCalculo", p.gAnoCalculo);
    leTexto(rs, "ano", p.gAnoEmAberto);
    leTexto(rs, "clidiversos", p.gCliDiversos);
    leCurto(rs, "ActualizaUPC", p.gActualizaUPC);
    leBooleano(rs, "ContinuaAdicionar", p.gContinuaAdicionar);
    leNivel(rs, "caidecmergeral", "caiarremergeral", p.gArredondamentoCaixa.mercadoria);
    leNivel(rs, "caidecdescgeral", "caiarredescgeral", p.gArredondamentoCaixa.descontos);
    leNivel(rs, "caidecivageral", "caiarreivageral", p.gArredondamentoCaixa.iva);
    leNivel(rs, "caidectotalgeral", "caiarretotalgeral", p.gArredondamentoCaixa.total);
    static const char *const caracteristicas[] = {"NomeEstacao", "NomeSexo", "NomeReferencia", "NomeModelo",
                                                  "NomeCor", "NomeTamanho", "NomeComprimento"};
    for (int i = 0; i < 7; ++i)
        leTexto(rs, caracteristicas[i], p.gNomesCaracteristicas[size_t(i) + 1]);
    leInteiro(rs, "RegistosVisualizar", p.gRegistosVisualizar);
    leTexto(rs, "NomeEmpresa", p.nomeEmpresa);
}

} // namespace
} // namespace parametros_gerais

ParametrosGerais &parametrosGerais()
{
    static ParametrosGerais p;
    return p;
}

bool CarregaParametrosGerais()
{
    return CarregaParametrosGerais(wd::gConnEmpresa(), wd::gUtilizador());
}

bool CarregaParametrosGerais(wd::ado::Connection &conn, const QString &utilizador)
{
    return CarregaParametrosGerais(conn, utilizador, parametrosGerais());
}

bool CarregaParametrosGerais(wd::ado::Connection &conn, const QString &utilizador, ParametrosGerais &p)
{
    using namespace parametros_gerais;
    p.gDecimaisReflexao = DecimaisReflexao{2, 2};
    p.gOpcoesSinalRecap = QStringLiteral("0:Não Afecta;1:Soma;-1:Subtrai;");

    auto geral = primeiraLinha(conn, QStringLiteral("Select * from ParamGeral With (NoLock)"));
    if (!geral)
        return false;
    leParamGeral(*geral, p);

    if (auto util = primeiraLinha(conn, QStringLiteral("Select * from UtilConfGeral With (NoLock) where Utilizador=")
                                            + wd::db::sqlQuote(utilizador))) {
        leTexto(*util, "armazem", p.gArmazem);
        leTexto(*util, "caixa", p.gCaixa);
    }
    if (auto obras = primeiraLinha(conn, QStringLiteral("Select * from ConfigObras With (NoLock)"))) {
        leTexto(*obras, "Precario", p.obrasPrecario);
        le(*obras, "Percentagem", p.obrasPercentagem, [](const wd::Variant &v) { return v.toDouble(); });
        leCurto(*obras, "PrecoDescontoOrcamento", p.obrasPrecoDescontoOrcamento);
        leCurto(*obras, "MostrarApenasEmpregadosActivos", p.obrasMostrarApenasEmpregadosActivos);
    }
    if (auto armazem = primeiraLinha(conn, QStringLiteral("Select * from Armazens With (NoLock) where Codigo=")
                                               + wd::db::sqlQuote(p.gArmazem))) {
        leTexto(*armazem, "Descricao", p.armazemDescricao);
    }
    return true;
}

} // namespace wd
