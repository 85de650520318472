/*
 * Records a points movement as one header in PontosHistorico and one row in
 * PontosHistoricoProdutos for each product line with points. preparaMovimento makes the tests,
 * adjusts the caller's amounts and code, and returns the accepted movement; gravaMovimento then
 * writes it and expects a transaction open on the company connection. LancaHistoricoPontos joins
 * the two for a single movement, while a writer with more rows to add can prepare first and write
 * later under its own transaction. Amounts are stored without sign, the direction being in Afecta
 * alone.
 */
#include "loyalty/points/pontos.h"

#include "core/lookup/field_lookup.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/sql/comando_valores.h"
#include "core/text/vb_text.h"
#include "loyalty/points/pontos_internos.h"
#include "loyalty/points/pontos_tabelas.h"
#include "platform/forms/constants.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/prompt_service.h"
#include "pricing/consultas.h"

#include <QScopeGuard>

namespace wd::loyalty {

namespace pontos_historico_cpp {

Currency absoluto(Currency c)
{
    return c < Currency() ? -c : c;
}

// The amount a list shows, "," grouping and "." decimals; a trailing "-" is
// not part of it.
Currency montante(const QString &texto)
{
    return TextoParaValor(texto, QStringLiteral(","), QStringLiteral("."));
}

// A manual movement without a value gets the value its points are worth by
// the customer's pair ("+" and "+-" earning, "-" spending).
void valorManual(const LinhaLida &cliente, qint16 intLancManual, Currency curPontos, const QString &strAfecta,
                 Currency &curValorIncid)
{
    // Points are tested before their sign is dropped, so a negative figure gets no value; a
    // negative value counts as none and is replaced. With 1 point for each 10 of value, 25 points
    // become 250.
    if (intLancManual != 1 || curPontos <= Currency() || curValorIncid > Currency())
        return;
    if (strAfecta == QLatin1String("+") || strAfecta == QLatin1String("+-"))
        curValorIncid = Currency::fromDouble(quocientePontos(curPontos,
                                                             cliente.campo(QStringLiteral("ValorCarrespondenteSoma")),
                                                             cliente.campo(QStringLiteral("PontosSomaValor"))));
    else if (strAfecta == QLatin1String("-"))
        curValorIncid = Currency::fromDouble(
            quocientePontos(curPontos, cliente.campo(QStringLiteral("ValorCarrespondenteSubtrai")),
                            cliente.campo(QStringLiteral("PontosSubtraiValor"))));
}

// The writer's own refusal of a movement that lacks what it needs.
void recusaSemDados()
{
    forms::setMousePointer(forms::MousePointer::Default);
    forms::msgBox(QStringLiteral("Não foram Lançados Pontos para este Cliente (Histórico)"), forms::vbCritical);
}

// Whether the document's movement is recorded already (the customer and the
// card are not asked).
bool documentoRegistado(const internos::MovimentoPontos &m)
{
    // The number is always asked; a blank type or date is left out, which widens the search to any
    // type or date under that number. NumRegisto>0 gives the conditions, which start with " and ",
    // something to follow.
    pricing::consultas::Condicao c;
    c.e(QStringLiteral("Numero=?"), {m.numero});
    if (!text::isBlank(m.tipo))
        c.e(QStringLiteral("Tipo=?"), {m.tipo});
    if (!text::isBlank(m.data))
        c.e(QStringLiteral("Data=?"), {m.data});
    return primeiraLinha(gConnEmpresa(),
                         QStringLiteral("Select Top 1 NumRegisto from PontosHistorico With (NoLock) where NumRegisto>0")
                             + c.sql,
                         c.valores)
        .has_value();
}

void insereCabecalho(const internos::MovimentoPontos &m)
{
    // The values fill the placeholders by position, so a column added to the list needs its value
    // at the same place below; DataSys has none because the server supplies it.
    executaSemComando(
        gConnEmpresa(),
        QStringLiteral("Insert Into PontosHistorico (Terceiro,CliFor,NumCartao,Tipo,Numero,Data,Afecta,ValorIncid,"
                       "Pontos,LancManual,Observa,Identifica,Utilizador,DataSys) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,"
                       "GetDate())"),
        {m.cliente, QStringLiteral("C"), m.cartao, m.tipo, m.numero, m.data, m.afecta, m.valorIncid, m.pontos,
         Variant::fromInteger(m.lancManual), m.observa, m.identifica, gUtilizador()});
}

// A line of the discount product counts the other way.
QString afectaDaLinha(const internos::MovimentoPontos &m, const QString &produto)
{
    // In an earning ("+") the line of the discount product is stored as "-", in a spending as "+".
    // With no discount product configured each line keeps the movement's code.
    if (text::isBlank(m.produtoDesconto) || produto != m.produtoDesconto)
        return m.afecta;
    return m.afecta == QLatin1String("+") ? QStringLiteral("-") : QStringLiteral("+");
}

void insereProdutos(const internos::MovimentoPontos &m)
{
    // One insert a product row, without a Command for each.
    static const QString insere =
        QStringLiteral("Insert Into PontosHistoricoProdutos (CliFor,Terceiro,NumCartao,Tipo,Numero,Data,Afecta,"
                       "Produto,ValorIncid,Pontos) Values (?,?,?,?,?,?,?,?,?,?)");
    for (const LinhaProdutoPontos &linha : m.linhas) {
        // The sign shown in the list is dropped: "12-" is stored as 12, and the direction comes
        // from the line's code. Lines are not rounded by the configured mode as the header's
        // points are, so their sum may differ from it.
        const Currency pontos = montante(linha.pontos);
        if (pontos == Currency())
            continue;
        executaSemComando(gConnEmpresa(), insere,
                          {Variant(QStringLiteral("C")), Variant(m.cliente), Variant(m.cartao), Variant(m.tipo),
                           Variant(m.numero), Variant(m.data), Variant(afectaDaLinha(m, linha.produto)),
                           Variant(linha.produto), Variant(absoluto(montante(linha.incidencia))),
                           Variant(absoluto(pontos))});
    }
}

} // namespace pontos_historico_cpp

namespace internos {

std::optional<MovimentoPontos> preparaMovimento(const QString &strCliente, const QString &strNumCartao,
                                                const QString &strTipo, const QString &strNumero,
                                                const QString &strPData, qint16 intLancManual, Currency &curPontos,
                                                QString &strAfectaPontos, Currency &curValorIncid,
                                                const LinhasProdutosPontos *linhas, const QString &strObserva,
                                                const QString &strIdentifica)
{
    using namespace pontos_historico_cpp;
    // The refusals differ: an expired card or missing data shows a message, while an unknown
    // customer or a value below the minimum ends silently. The caller's amounts and code may
    // already be changed when a later test refuses.
    Pontos &pontos = gPontos();
    // An expired card records nothing, whoever writes for it.
    if (!pontos.Controla_Data_Validade(strCliente, strNumCartao, strPData)) {
        forms::setMousePointer(forms::MousePointer::Default);
        forms::msgBox(QStringLiteral("Cartão Expirado!\r[Datas de Validade]"), forms::vbCritical);
        return std::nullopt;
    }
    const std::optional<LinhaLida> cliente = primeiraLinha(
        gConnEmpresa(),
        QStringLiteral("Select ValorCarrespondenteSoma,PontosSomaValor,ValorCarrespondenteSubtrai,PontosSubtraiValor "
                       "from Clientes With (NoLock) where Codigo=?"),
        {strCliente});
    if (!cliente)
        return std::nullopt;
    // Must run before the two steps below: a "+-" takes its value from the earning pair and only
    // then becomes "-", and the points still carry their sign.
    valorManual(*cliente, intLancManual, curPontos, strAfectaPontos, curValorIncid);
    if (strAfectaPontos == QLatin1String("+-"))
        strAfectaPontos = QStringLiteral("-");
    curPontos = absoluto(curPontos);
    // Spendings and movements without a value are written whatever their value.
    const bool atingeMinimo = pontos.LIMITE_Minimo_Para_Gerar_pontos_bln(strCliente, absoluto(curValorIncid));
    // With a minimum of 20, an earning worth 15 is refused while a spending worth 15 goes on.
    if (curValorIncid != Currency() && !atingeMinimo && strAfectaPontos != QLatin1String("-"))
        return std::nullopt;
    ado::Connection empresa = gConnEmpresa();
    const QString produtoDesconto =
        LeCampoTabela(QStringLiteral("PontosConfig"), QStringLiteral("ProdutoDesconto"), {}, {}, {}, empresa);
    if (text::isBlank(strNumCartao) || curPontos <= Currency() || text::isBlank(strAfectaPontos)
        || strCliente.isEmpty()) {
        recusaSemDados();
        return std::nullopt;
    }
    MovimentoPontos m;
    m.cliente = strCliente;
    m.cartao = strNumCartao;
    m.tipo = strTipo;
    m.numero = strNumero;
    m.data = strPData;
    m.lancManual = intLancManual;
    m.afecta = strAfectaPontos;
    m.valorIncid = absoluto(curValorIncid);
    // Only the stored points are rounded; curPontos goes back to the caller with its decimals.
    m.pontos = pontos.ArredondaTotalPontos_cur(curPontos);
    // A null list leaves no lines, so only the header will be written.
    if (linhas)
        m.linhas = *linhas;
    m.produtoDesconto = produtoDesconto;
    m.observa = strObserva;
    m.identifica = strIdentifica;
    return m;
}

bool gravaMovimento(const MovimentoPontos &m)
{
    using namespace pontos_historico_cpp;
    // A document's points are recorded once: found, neither its header nor
    // its product rows are written again.
    if (m.lancManual == 0 && documentoRegistado(m))
        return false;
    // An error in either insert is left to the owner of the transaction, whose rollback also
    // removes a header already written.
    insereCabecalho(m);
    insereProdutos(m);
    return true;
}

} // namespace internos

bool Pontos::LancaHistoricoPontos(const QString &strCliente, const QString &strNumCartao, const QString &strTipo,
                                  const QString &strNumero, const QString &strPData, qint16 intLancManual,
                                  Currency &curPontos, QString &strAfectaPontos, Currency &curValorIncid,
                                  const LinhasProdutosPontos *lvwListaComProdutos, const QString &strObserva,
                                  const QString &strIdentifica)
{
    forms::setMousePointer(forms::MousePointer::Hourglass);
    // Restores the pointer on each way out, exceptions included.
    const auto ponteiro = qScopeGuard([] { forms::setMousePointer(forms::MousePointer::Default); });
    // Prepared before the transaction begins, so the refusals' message boxes do not hold one of
    // this call open while the user reads.
    const std::optional<internos::MovimentoPontos> m =
        internos::preparaMovimento(strCliente, strNumCartao, strTipo, strNumero, strPData, intLancManual, curPontos,
                                   strAfectaPontos, curValorIncid, lvwListaComProdutos, strObserva, strIdentifica);
    if (!m)
        return false;
    // Header and product rows are one unit; the look for the document and the
    // header's insert run in it too, so no other writer slips in between.
    internos::TransaccaoPontos transaccao(gConnEmpresa());
    // Recorded before is recorded: the document's movement stands.
    (void)internos::gravaMovimento(*m);
    transaccao.commit();
    // Reached also when the document was found already recorded, so true means accepted, not
    // necessarily written now.
    return true;
}

} // namespace wd::loyalty
