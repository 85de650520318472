#include "loyalty/settlement/atribuicao.h"
#include "loyalty/settlement/atribuicao_detalhe.h"

#include "core/session/session_state.h"
#include "core/sql/comando_valores.h"
#include "rules/ravo/ravo.h"

namespace wd::loyalty {

using namespace ravo_pricing;

namespace atribuicao_detalhe {

QString colunasEscaloes(const QString &tabela)
{
    QStringList c;
    for (const char *coluna : {"TabIva", "TaxIva", "Valor", "Desconto", "ValIva"})
        for (int n = 1; n <= 4; ++n)
            c << tabela + u'.' + QString::fromLatin1(coluna) + QString::number(n);
    return c.join(u',');
}

void leEscaloes(const Row &row, int primeira, Atribuicao::Cabecalho &c)
{
    for (int n = 0; n < 4; ++n) {
        auto &e = c.escaloes[n];
        e.tabIva = texto(row.at(primeira + n));
        e.taxa = dinheiro(row.at(primeira + 4 + n));
        e.valor = dinheiro(row.at(primeira + 8 + n));
        e.desconto = dinheiro(row.at(primeira + 12 + n));
        e.valIva = dinheiro(row.at(primeira + 16 + n));
    }
}

void escreve(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    executaSemComando(conn, sql, valores);
}

} // namespace atribuicao_detalhe

namespace {

// The split rows of a document on either side, by VAT code and rate.
QString linhasDoDocumento(const QString &colunas, const QString &processado, const QString &fim)
{
    return QStringLiteral("Select ") + colunas
           + QStringLiteral(" from AtribuiIvaCaixa With (NoLock) Where ((Tipo0=? and Num0=? and Ano0=?) or "
                            "(Tipo1=? and Num1=? and Ano1=?)) and Processado='")
           + processado + QStringLiteral("' ") + fim;
}

// The user's unconfirmed rows of a document on either side, by VAT code and
// rate: each side read on its own index (the user's every unconfirmed row
// is no way to the few of one document), a row on both sides once.
const char *const kAPagarDoDocumento =
    "Select TabIva,TaxIva,Incidencia,Montante from AtribuiIvaCaixa With (NoLock) Where Tipo0=? and Num0=? and "
    "Ano0=? and Processado='N' and Utilizador=? "
    "union all Select TabIva,TaxIva,Incidencia,Montante from AtribuiIvaCaixa With (NoLock) Where Tipo1=? and "
    "Num1=? and Ano1=? and Processado='N' and Utilizador=? and (Tipo0 is null or Num0 is null or Ano0 is null or "
    "Tipo0<>? or Num0<>? or Ano0<>?) "
    "ORDER BY TabIva,TaxIva";

} // namespace

void Atribuicao::juntaIva(ListaCampos &lista, const QString &tabIva, Currency taxa, Currency incidencia,
                          Currency montante)
{
    lista.adiciona();
    lista.define(QStringLiteral("TabIva"), tabIva);
    lista.define(QStringLiteral("TaxaIva"), formata(taxa, 2));
    lista.define(QStringLiteral("Incidencia"), formata(incidencia, lngDecValor));
    lista.define(QStringLiteral("Montante"), formata(montante, lngDecIva));
}

void Atribuicao::CarregarDocumento()
{
    using namespace atribuicao_detalhe;
    for (ListaCampos *l : {&lvmIvasLanc, &lvmIvasPago, &lvmIvasPendentes, &lvmIvasPagar, &lvmIvasTotal})
        l->limpa();
    lblDiferenca = lblTotalAPagar = formata(Currency());
    if (lvmDocumentos.vazia())
        return;
    const QString tipo = lvmDocumentos.valor(QStringLiteral("Tipo"));
    const QString numero = lvmDocumentos.valor(QStringLiteral("Numero"));
    const QString data = lvmDocumentos.valor(QStringLiteral("Data"));
    const QString ano = data.left(4);

    // Issued, then what of it is still open after the confirmed rows.
    const auto cabecalho = linha(connLeitura,
                                 QStringLiteral("Select ") + colunasEscaloes(strTabelaAtrib) + QStringLiteral(" from ")
                                     + strTabelaAtrib
                                     + QStringLiteral(" With (NoLock) Where Tipo=? and Numero=? and Data=?"),
                                 {tipo, numero, data});
    Cabecalho c;
    if (cabecalho) {
        leEscaloes(*cabecalho, 0, c);
        for (const auto &e : c.escaloes)
            if (!e.tabIva.trimmed().isEmpty())
                juntaIva(lvmIvasLanc, e.tabIva, e.taxa, e.incidencia(), e.valIva);
    }
    const QStringList chaves{tipo, numero, ano, tipo, numero, ano};
    for (const Row &r : linhas(connLeitura,
                               linhasDoDocumento(QStringLiteral("TabIva,TaxIva,MIncidencia=sum(Incidencia),"
                                                                "MMontante=Sum(Montante)"),
                                                 QStringLiteral("S"),
                                                 QStringLiteral("Group by TabIva,TaxIva  ORDER BY TabIva,TaxIva")),
                               chaves))
        juntaIva(lvmIvasPago, texto(r[0]), dinheiro(r[1]), dinheiro(r[2]), dinheiro(r[3]));
    if (cabecalho)
        for (const auto &e : c.escaloes) {
            if (e.tabIva.trimmed().isEmpty())
                continue;
            Currency incidencia = e.incidencia(), montante = e.valIva;
            // Only the first paid row of the code counts.
            for (int i = 1; i <= lvmIvasPago.count(); ++i)
                if (lvmIvasPago.valor(QStringLiteral("TabIva"), i) == e.tabIva) {
                    incidencia -= valorDe(lvmIvasPago.valor(QStringLiteral("Incidencia"), i));
                    montante -= valorDe(lvmIvasPago.valor(QStringLiteral("Montante"), i));
                    break;
                }
            if (incidencia != Currency() || montante != Currency())
                juntaIva(lvmIvasPendentes, e.tabIva, e.taxa, incidencia, montante);
        }

    // What this user's settlement pays of it, and of all its documents.
    for (const Row &r : linhas(connLeitura, QString::fromLatin1(kAPagarDoDocumento),
                               {tipo, numero, ano, gUtilizador(), tipo, numero, ano, gUtilizador(), tipo, numero, ano}))
        juntaIva(lvmIvasPagar, texto(r[0]), dinheiro(r[1]), dinheiro(r[2]), dinheiro(r[3]));
    CarregarTotalAtribuicao();

    for (ListaCampos *l : {&lvmIvasLanc, &lvmIvasPago, &lvmIvasPendentes, &lvmIvasPagar})
        l->ordenaPorTexto(QStringLiteral("TaxaIva"));
    corre();
    for (ListaCampos *l : {&lvmIvasLanc, &lvmIvasPago, &lvmIvasPendentes, &lvmIvasPagar})
        l->selecciona(1);
    ClicaIvaPagar(1);
}

void Atribuicao::CarregarTotalAtribuicao()
{
    using namespace atribuicao_detalhe;
    lvmIvasTotal.limpa();
    Currency total;
    for (const Row &r : linhas(connLeitura,
                               QStringLiteral("Select TabIva,TaxIva,MIncidencia=sum(Incidencia),"
                                              "MMontante=Sum(Montante) from AtribuiIvaCaixa With (NoLock) Where "
                                              "Tipo0=? and Num0=? and Ano0=? and Processado='N' and Utilizador=? "
                                              "Group by TabIva,TaxIva  ORDER BY TabIva,TaxIva"),
                               {strTipoAtrib, strNumeroAtrib, strAnoAtrib, gUtilizador()})) {
        juntaIva(lvmIvasTotal, texto(r[0]), dinheiro(r[1]), dinheiro(r[2]), dinheiro(r[3]));
        total += dinheiro(r[2]) + dinheiro(r[3]);
    }

    // The difference, from what the cells show (their totals kept as written).
    const Currency irs = lvmDocumentos.soma(QStringLiteral("ValorIRS"));
    const Currency descontoPP = lvmDocumentos.soma(QStringLiteral("DescontoPP"));
    const Currency descFinanceiro = lvmDocumentos.soma(QStringLiteral("DescFinanceiro"));
    const Currency outImpostos = lvmDocumentos.soma(QStringLiteral("OutImpostos"));
    Currency diferenca = curTotalAtribuido + irs + descFinanceiro + descontoPP - outImpostos - total;
    // The settling document's own withholding counts only with its other
    // taxes or financial discount.
    if (curTotOutImpostos + curTotDescFinanceiro != Currency())
        diferenca = curTotalAtribuido + irs + descFinanceiro + descontoPP - outImpostos - curTotOutImpostos
                    + curTotDescFinanceiro + curTotValorIRS - total;
    lblDiferenca = formata(diferenca);
    lblTotalAPagar = formata(total);

    lvmIvasTotal.ordenaPorTexto(QStringLiteral("TaxaIva"));
}

Currency Atribuicao::CarregaTaxasIvaDocumento(const QString &strTipo, const QString &strNumero,
                                              const QString &strAno, Currency curValor)
{
    // Its codes from the header (while the list loads, the one read for it).
    const auto cabecalho = leCabecalho(strTipo, strNumero, strAno);
    Currency aberto;
    if (cabecalho)
        for (const auto &escalao : cabecalho->escaloes) {
            Currency incidencia, montante;
            gRavo().IvaCaixa_SaldoDisponivelTabIva(escalao.tabIva, incidencia, montante, strTipo, strNumero, strAno,
                                                   strCliForAtrib, connLeitura, {});
            aberto += incidencia + montante;
        }
    if (aberto == Currency())
        return {};
    return cur(100.0 * dbl(curValor) / dbl(aberto));
}

} // namespace wd::loyalty
