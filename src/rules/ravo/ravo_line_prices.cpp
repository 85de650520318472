#include "rules/ravo/ravo.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/read_cache.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace wd {

namespace ravo_line_prices_detail {
using namespace ravo_pricing;

// Only a missing row, a Null or a column that does not exist means "no
// rule" here: a read that fails raises (naming its table), so that the
// posting of the line rolls back instead of going on at price 0.

// The last answer of one of the reads below, for the key it was read with.
using Lembrado = GuardadoNaMarca<QString, QString>;

// A setting of the user's UtilConfGeral row ("" for none).
QString regraDoUtilizador(const char *coluna, const ado::Connection &conn)
{
    // Each setting's select made once: a line asks for several, every line.
    struct Consulta {
        QString sql;
        Lembrado ultima;
    };
    thread_local QHash<const char *, Consulta> consultas;
    auto consulta = consultas.find(coluna);
    if (consulta == consultas.end())
        consulta = consultas.insert(coluna, {QStringLiteral("Select ") + QLatin1String(coluna)
                                                 + QStringLiteral(" from UtilConfGeral With (NoLock) where Utilizador=?"),
                                             {}});
    const ado::ReadCacheMark marca = ado::readCacheMark(conn);
    if (const QString *valor = consulta->ultima.de(marca, gUtilizador()))
        return *valor;
    // The user's code as the key, the one list while the user stays the same.
    thread_local QStringList utilizador{QString()};
    if (utilizador.constFirst() != gUtilizador())
        utilizador = QStringList{gUtilizador()};
    const auto row = linhaGuardada(conn, consulta->sql, utilizador, QStringLiteral("UtilConfGeral"));
    const QString valor = row ? texto(row->at(0)) : QString();
    consulta->ultima.guarda(marca, gUtilizador(), valor);
    return valor;
}

// A column of the customer's or supplier's row: kept for the document.
QString campoDaEntidade(const QString &tabela, const char *coluna, const QString &codigo, const ado::Connection &conn)
{
    // Each select made once, found by its column's text (the callers' own
    // constant) and the table, without a key built for every line.
    struct Consulta {
        const char *coluna;
        QString tabela, sql;
        Lembrado ultima;
    };
    thread_local std::vector<Consulta> consultas;
    auto consulta = std::find_if(consultas.begin(), consultas.end(), [&](const Consulta &c) {
        return c.coluna == coluna && c.tabela == tabela;
    });
    if (consulta == consultas.end())
        consulta = consultas.insert(consultas.end(),
                                    {coluna, tabela,
                                     QStringLiteral("Select ") + QLatin1String(coluna) + QStringLiteral(" from ") + tabela
                                         + QStringLiteral(" With (NoLock) where Codigo=?"),
                                     {}});
    const ado::ReadCacheMark marca = ado::readCacheMark(conn);
    if (const QString *valor = consulta->ultima.de(marca, codigo))
        return *valor;
    const size_t indice = size_t(consulta - consultas.begin());
    const auto row = linhaGuardada(conn, consulta->sql, {codigo}, tabela);
    const QString valor = row ? texto(row->at(0)) : QString();
    consultas[indice].ultima.guarda(marca, codigo, valor);
    return valor;
}

QString campo(const QString &tabela, const char *coluna, const QString &codigo, const ado::Connection &conn)
{
    return textoOuErro(conn, tabela, QString::fromLatin1(coluna), QStringLiteral("Codigo"), codigo);
}

// A setting of the works configuration's one row ("" for none).
QString configuracaoObras(const char *coluna, const ado::Connection &conn)
{
    const QString tabela = QStringLiteral("ConfigObras");
    const auto row = linhaOuErro(conn, QStringLiteral("Select ") + QString::fromLatin1(coluna)
                                           + QStringLiteral(" from ConfigObras With (NoLock)"),
                                 {}, tabela);
    return row ? texto(row->at(0)) : QString();
}

// A column's value as the rules take money: a text read with "," and ".",
// Null, Empty or anything unreadable as 0.
Currency comoValor(const Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    try {
        return v.isText() ? TextoParaValor(v.toString(), QStringLiteral(","), QStringLiteral(".")) : v.toCurrency();
    } catch (const std::exception &) {
        return {};
    }
}

// A column of the product's row as money; 0 for none.
Currency valorDe(const ado::Connection &conn, const QString &tabela, const QString &codigo, const QString &coluna)
{
    const auto v = colunaDoRegisto(conn, tabela, codigo, coluna);
    return v ? comoValor(*v) : Currency();
}

// The same for a line's product, whose columns a document reads together.
Currency valorDoProduto(const ado::Connection &conn, const QString &produto, const QString &coluna)
{
    const QString tabela = QStringLiteral("Produtos");
    const auto v = colunaGuardada(conn, tabela, produto, coluna,
                                  [&] { return colunaDoRegisto(conn, tabela, produto, coluna); });
    return v ? comoValor(*v) : Currency();
}

// A text column of a line's product ("" for none), read as campo reads it.
QString textoDoProduto(const ado::Connection &conn, const QString &produto, const QString &nome)
{
    const QString tabela = QStringLiteral("Produtos");
    const auto v = colunaGuardada(conn, tabela, produto, nome, [&]() -> std::optional<Variant> {
        return Variant(textoOuErro(conn, tabela, nome, QStringLiteral("Codigo"), produto));
    });
    return v ? texto(*v) : QString();
}

// The product's column from the values read before, else read now.
Currency doProduto(const Ravo::ValoresProduto *valores, const ado::Connection &conn, const QString &produto,
                   const QString &coluna)
{
    if (valores) {
        const auto lido = valores->constFind(coluna);
        if (lido != valores->cend())
            return *lido;
    }
    return valorDoProduto(conn, produto, coluna);
}

Currency precoDoProduto(const ado::Connection &conn, const QString &produto, const QString &coluna)
{
    return valorDe(conn, QStringLiteral("Produtos"), produto, coluna);
}

// A price level read as a number; nothing when it is no whole number.
std::optional<qint16> nivelDePreco(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<qint16>(n);
}

QString precoVenda(const QString &nivel) { return QStringLiteral("PrecoVenda") + nivel; }

// The product's discount column a setting names ("DescontoVenda" + k): the
// last few names made are handed again, not built for every line.
const QString &descontoVenda(const QString &k)
{
    thread_local std::array<std::pair<QString, QString>, 3> feitos;
    thread_local size_t proximo = 0;
    for (const auto &[setting, nome] : feitos)
        if (!nome.isEmpty() && setting == k)
            return nome;
    auto &novo = feitos[proximo++ % feitos.size()];
    novo = {k, QStringLiteral("DescontoVenda") + k};
    return novo.second;
}

} // namespace ravo_line_prices_detail

namespace ravo_line_prices_detail {

// The price rule's part of the rules: the column of the product's price and
// the level it stands for.
void leRegrasPreco(Ravo::RegrasPrecoLinha &r, const QString &entidade, ado::Connection &conn)
{
    if (r.cliFor == QLatin1String("F")) {
        r.colunaPreco = QStringLiteral("UltPrecoCompra");
        return;
    }
    if (r.cliFor != QLatin1String("C"))
        return;
    r.precario = regraDoUtilizador("Precario", conn);
    if (r.precario == QLatin1String("P")) {
        r.nivel = static_cast<qint16>(ravo_reads::numero(regraDoUtilizador("PVP", conn)));
        r.colunaPreco = precoVenda(QString::number(*r.nivel));
    } else if (r.precario == QLatin1String("C")) {
        if (entidade.trimmed().isEmpty()) {
            r.nivel = 1;
            r.colunaPreco = precoVenda(QStringLiteral("1"));
        } else {
            // The level as read: a blank one names the column "PrecoVenda" itself.
            const QString nivel = campoDaEntidade(QStringLiteral("Clientes"), "PrecoStock", entidade, conn);
            r.nivel = nivelDePreco(nivel);
            r.colunaPreco = precoVenda(nivel);
        }
    } else if (r.precario == QLatin1String("D")) {
        r.nivel = 1;
        r.colunaPreco = precoVenda(QStringLiteral("1"));
    } else {
        r.nivel = 0;
    }
}

// The discount rule's part: the columns of rules "P" and "C", and the
// entity's own discounts, which no product changes.
void leRegrasDescontos(Ravo::RegrasPrecoLinha &r, const QString &entidade, ado::Connection &conn)
{
    r.descontos = regraDoUtilizador("Descontos", conn);
    if (r.cliFor == QLatin1String("C")) {
        if (r.descontos != QLatin1String("P") && r.descontos != QLatin1String("C"))
            return;
        const char *colunas[] = {"Desconto1", "Desconto2", "Desconto3"};
        for (int i = 0; i < 3; ++i) {
            r.colunasDesconto[i] = regraDoUtilizador(colunas[i], conn).trimmed();
            if (r.descontos == QLatin1String("C") && !r.colunasDesconto[i].isEmpty())
                r.descontosEntidade[i] = valorDe(conn, QStringLiteral("Clientes"), entidade,
                                                 QStringLiteral("desconto") + r.colunasDesconto[i]);
        }
    } else if (r.cliFor == QLatin1String("F")) {
        r.descontosDoProdutoFornecedor = ravo_reads::numero(regraDoUtilizador("DescFFpro", conn)) == 1;
        if (!r.descontosDoProdutoFornecedor)
            for (int i = 0; i < 3; ++i)
                r.descontosEntidade[i] = valorDe(conn, QStringLiteral("Fornece"), entidade,
                                                 QStringLiteral("desconto%1").arg(i + 1));
    }
}

// Who a rule was read for: the entity's side ("C" or "F"), its code and the user.
using ChaveRegras = std::tuple<QString, QString, QString>;

// Whether the discount rule takes the entity's own discounts, which are not
// among the reads a document keeps.
bool leDescontosDaEntidade(const Ravo::RegrasPrecoLinha &r)
{
    if (eLetra(r.cliFor, 'C'))
        return eLetra(r.descontos, 'C');
    return eLetra(r.cliFor, 'F') && !r.descontosDoProdutoFornecedor;
}

} // namespace ravo_line_prices_detail

Ravo::RegrasPrecoLinha Ravo::RegrasPrecoLinha_ler(const QString &strCliFor, const QString &strEntidade,
                                                  ado::Connection &ConnLiga)
{
    using namespace ravo_line_prices_detail;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    RegrasPrecoLinha r;
    r.cliFor = strCliFor;
    leRegrasPreco(r, strEntidade, ConnLiga);
    leRegrasDescontos(r, strEntidade, ConnLiga);
    return r;
}

Ravo::ValoresProduto Ravo::ValoresProdutoPelasRegras(const RegrasPrecoLinha &regras, const QString &strProduto,
                                                     ado::Connection &ConnLiga)
{
    using namespace ravo_line_prices_detail;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    QStringList colunas;
    if (!regras.colunaPreco.isEmpty())
        colunas << regras.colunaPreco;
    if (regras.cliFor == QLatin1String("C") && regras.descontos == QLatin1String("P")) {
        for (const QString &k : regras.colunasDesconto)
            if (!k.isEmpty())
                colunas << QStringLiteral("DescontoVenda") + k;
    } else if (regras.cliFor == QLatin1String("F") && regras.descontosDoProdutoFornecedor) {
        for (int i = 1; i <= 3; ++i)
            colunas << QStringLiteral("DescontoCompra%1").arg(i);
    }
    ValoresProduto valores;
    if (colunas.isEmpty())
        return valores;
    try {
        const auto linha = colunasDoRegisto(ConnLiga, QStringLiteral("Produtos"), strProduto, colunas);
        for (qsizetype i = 0; i < colunas.size(); ++i)
            valores.insert(colunas.at(i), linha ? comoValor(linha->at(i)) : Currency());
    } catch (const std::exception &) {
        valores.clear();
    }
    return valores;
}

Currency Ravo::PrecoPelasRegras_cur(const RegrasPrecoLinha &regras, const QString &strEntidade,
                                    const QString &strProduto, qint16 &intRetPrecario, ado::Connection &ConnLiga,
                                    const ValoresProduto *valores)
{
    using namespace ravo_line_prices_detail;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    if (eLetra(regras.cliFor, 'F'))
        return doProduto(valores, ConnLiga, strProduto, regras.colunaPreco);
    if (!eLetra(regras.cliFor, 'C'))
        return {};
    if (regras.nivel)
        intRetPrecario = *regras.nivel;
    const Currency preco =
        regras.colunaPreco.isEmpty() ? Currency() : doProduto(valores, ConnLiga, strProduto, regras.colunaPreco);
    // Rules other than the product's and the customer's level take the customer's surcharge.
    if (eLetra(regras.precario, 'P') || eLetra(regras.precario, 'C'))
        return preco;
    return TaxaAgravamento_cur(strEntidade, preco);
}

Currency Ravo::GET_PrecosProdutos_cur(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                                      qint16 &intRetPrecario, ado::Connection &ConnLiga)
{
    using namespace ravo_line_prices_detail;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    // The price rule of the user and the entity, kept for the document's next lines.
    thread_local GuardadoNaMarca<ChaveRegras, RegrasPrecoLinha> guardadas;
    const ado::ReadCacheMark marca = ado::readCacheMark(ConnLiga);
    const auto chave = std::tie(strCliFor, strEntidade, gUtilizador());
    if (const RegrasPrecoLinha *regras = guardadas.de(marca, chave))
        return PrecoPelasRegras_cur(*regras, strEntidade, strProduto, intRetPrecario, ConnLiga);
    RegrasPrecoLinha regras;
    regras.cliFor = strCliFor;
    leRegrasPreco(regras, strEntidade, ConnLiga);
    guardadas.guarda(marca, chave, regras);
    return PrecoPelasRegras_cur(regras, strEntidade, strProduto, intRetPrecario, ConnLiga);
}

Currency Ravo::GET_PrecosProdutos_cur(const QString &strCliFor, const QString &strEntidade, const QString &strProduto)
{
    using namespace ravo_line_prices_detail;
    qint16 nivel = 0;
    ado::Connection nenhuma;
    return GET_PrecosProdutos_cur(strCliFor, strEntidade, strProduto, nivel, nenhuma);
}

Currency Ravo::GET_PrecosProdutos_OBRAS_cur(const QString &strNumObra, const QString &strProduto,
                                            bool blnAdicionaPercentagemREQ, QString &strPrecarioAplicado,
                                            ado::Connection &ConnLiga)
{
    using namespace ravo_line_prices_detail;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    Currency preco;
    const auto obra = linhaOuErro(ConnLiga,
                                  QStringLiteral("Select Cliente,TipoObra from Obras With (NoLock) where NumObra=?"),
                                  {strNumObra}, QStringLiteral("Obras"));
    if (obra) {
        const QString cliente = texto(obra->at(0));
        const QString omissao = configuracaoObras("Precario", ConnLiga);
        QString doTipo = campo(QStringLiteral("TabTipoObra"), "Precario", texto(obra->at(1)), ConnLiga);
        if (doTipo == QLatin1String("PrecoStock"))
            doTipo = precoVenda(campo(QStringLiteral("Clientes"), "PrecoStock", cliente, ConnLiga));
        strPrecarioAplicado = doTipo.trimmed().isEmpty() ? omissao : doTipo;
        preco = precoDoProduto(ConnLiga, strProduto, strPrecarioAplicado);
        if (blnAdicionaPercentagemREQ
            && (strPrecarioAplicado.compare(QLatin1String("PrecoMedioCusto"), Qt::CaseInsensitive) == 0
                || strPrecarioAplicado.compare(QLatin1String("UltPrecoCusto"), Qt::CaseInsensitive) == 0)) {
            const Currency percentagem =
                TextoParaValor(configuracaoObras("Percentagem", ConnLiga),
                               QStringLiteral(","), QStringLiteral("."));
            // The works markup is worked in double, as the stored prices were.
            preco = ArredondaValor(cur(dbl(preco) * (1 + dbl(percentagem) / 100)),
                                   parametrosGerais().gCasasDecimaisPreco, 1);
        }
        preco = TaxaAgravamento_cur(cliente, preco);
    }
    const QString porOrcamento = configuracaoObras("PrecoDescontoOrcamento", ConnLiga);
    if (ravo_reads::numero(porOrcamento) != 1)
        return preco;
    const auto orcamento =
        linhaOuErro(ConnLiga, QStringLiteral("Select NumeroDocOrcamento,AnoDocOrcamento from Obras where NumObra=?"),
                    {strNumObra}, QStringLiteral("Obras"));
    if (!orcamento)
        return preco;
    const auto linha = linhaOuErro(ConnLiga,
                                   QStringLiteral("Select Preco from MovOrcamentoProdutos With (NoLock) "
                                                  "where NumeroDoc=? and AnoDoc=? and Produto=?"),
                                   {texto(orcamento->at(0)), texto(orcamento->at(1)), strProduto},
                                   QStringLiteral("MovOrcamentoProdutos"));
    if (!linha)
        return preco;
    const Currency precoOrcamento = dinheiro(linha->at(0));
    const QString tabIva = campo(QStringLiteral("Produtos"), "IvaTabVenda", strProduto, ConnLiga);
    if (ravo_reads::numero(campo(QStringLiteral("TabIva"), "Incluido", tabIva, ConnLiga)) != 1)
        return precoOrcamento;
    // The quotation price with its VAT, worked in double and not rounded further.
    const Currency taxa = precoDoProduto(ConnLiga, strProduto, QStringLiteral("IvaTaxaVenda"));
    return cur(dbl(precoOrcamento) * (1 + dbl(taxa) / 100));
}

void Ravo::GET_DescontosProdutos(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                                 const QString &strTipo, Currency curPrecoVenda, Currency &curDesc1,
                                 Currency &curDesc2, Currency &curDesc3, ado::Connection &ConnLiga)
{
    using namespace ravo_line_prices_detail;
    curDesc1 = curDesc2 = curDesc3 = Currency();
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    // The discount rule, kept for the document's next lines when all it read
    // was kept too (the entity's own discounts are read at every call).
    thread_local GuardadoNaMarca<ChaveRegras, RegrasPrecoLinha> guardadas;
    const ado::ReadCacheMark marca = ado::readCacheMark(ConnLiga);
    const auto chave = std::tie(strCliFor, strEntidade, gUtilizador());
    if (const RegrasPrecoLinha *regras = guardadas.de(marca, chave)) {
        DescontosPelasRegras(*regras, strEntidade, strProduto, strTipo, curPrecoVenda, curDesc1, curDesc2, curDesc3,
                             ConnLiga);
        return;
    }
    RegrasPrecoLinha regras;
    regras.cliFor = strCliFor;
    leRegrasDescontos(regras, strEntidade, ConnLiga);
    if (!leDescontosDaEntidade(regras))
        guardadas.guarda(marca, chave, regras);
    DescontosPelasRegras(regras, strEntidade, strProduto, strTipo, curPrecoVenda, curDesc1, curDesc2, curDesc3,
                         ConnLiga);
}

void Ravo::DescontosPelasRegras(const RegrasPrecoLinha &regras, const QString &strEntidade,
                                const QString &strProduto, const QString &strTipo, Currency curPrecoVenda,
                                Currency &curDesc1, Currency &curDesc2, Currency &curDesc3, ado::Connection &ConnLiga,
                                const ValoresProduto *valores)
{
    using namespace ravo_line_prices_detail;
    curDesc1 = curDesc2 = curDesc3 = Currency();
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    Currency *descontos[] = {&curDesc1, &curDesc2, &curDesc3};
    const QString &regra = regras.descontos;
    const bool patamares = regra.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0;
    if (eLetra(regras.cliFor, 'C')) {
        if (eLetra(regra, 'P') || eLetra(regra, 'C')) {
            for (int i = 0; i < 3; ++i) {
                const QString &k = regras.colunasDesconto[i];
                if (k.isEmpty())
                    continue;
                *descontos[i] = eLetra(regra, 'P')
                                    ? doProduto(valores, ConnLiga, strProduto, descontoVenda(k))
                                    : regras.descontosEntidade[i];
            }
        } else if (regra.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0) {
            // A discount table's failed read reaches the caller: it is no "no discount".
            if (m_descontosTabela.tabelados)
                m_descontosTabela.tabelados(strEntidade, strProduto, curDesc1, curDesc2, curDesc3);
        } else if (patamares && m_descontosTabela.patamares) {
            m_descontosTabela.patamares(regras.cliFor, strEntidade, strProduto, curPrecoVenda, strTipo, curDesc1, curDesc2,
                                        curDesc3);
        }
        return;
    }
    if (!eLetra(regras.cliFor, 'F'))
        return;
    for (int i = 0; i < 3; ++i)
        *descontos[i] = regras.descontosDoProdutoFornecedor
                            ? doProduto(valores, ConnLiga, strProduto, QStringLiteral("DescontoCompra%1").arg(i + 1))
                            : regras.descontosEntidade[i];
    if (patamares && m_descontosTabela.patamares)
        m_descontosTabela.patamares(regras.cliFor, strEntidade, strProduto, Currency(), QString(), curDesc1, curDesc2,
                                    curDesc3);
}

QString Ravo::GET_Vendedor_str(const QString &strCliente, const QString &strProduto, ado::Connection &ConnLiga)
{
    using namespace ravo_line_prices_detail;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    const QString regra = regraDoUtilizador("VendDef", ConnLiga);
    QString vendedor;
    if (eLetra(regra, 'P'))
        vendedor = textoDoProduto(ConnLiga, strProduto, QStringLiteral("VendedorHabitual"));
    else if (eLetra(regra, 'C'))
        vendedor = campoDaEntidade(QStringLiteral("Clientes"), "Vendedor", strCliente, ConnLiga);
    else if (eLetra(regra, 'U'))
        vendedor = regraDoUtilizador("VendedorUtil", ConnLiga);
    if (vendedor.trimmed().isEmpty() && !strCliente.trimmed().isEmpty())
        vendedor = campoDaEntidade(QStringLiteral("Clientes"), "Vendedor", strCliente, ConnLiga);
    return vendedor;
}

} // namespace wd
