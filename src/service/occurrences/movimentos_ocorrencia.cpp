/*
 * Turns the checked products of a request into ledger movements and decides whether they may be
 * written. MovimentosOcorrencia builds an exit and an entry for each product, always next to each
 * other, and recusaRepetido depends on that pairing. RecusaMovimentos returns the text of the
 * first objection, or an empty string when there is none. It only reads the database, and must run
 * before the movements are written, because the stock check adds the effect of the list's own rows
 * itself.
 */
#include "service/occurrences/movimentos_ocorrencia.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "service/rental/movimentos.h"

namespace wd::service {

namespace movimentos_ocorrencia {

// These texts are stored in the ledger's Movimento column and compared with it, so they must match
// the values found there.
const QString kSaida = QStringLiteral("S+");
const QString kEntrada = QStringLiteral("E+");

// "code - description", or the code alone when the row has no description.
QString nomeDe(const QString &tabela, const QString &codigo)
{
    const QString descricao = LeCampoTabela(tabela, QStringLiteral("Descricao"), QStringLiteral("Codigo"), codigo,
                                            QString(), gConnEmpresa())
                                  .trimmed();
    return descricao.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + descricao;
}

// Whether a row dated `data` `hora` is counted by the located quantity at the
// moment of `ate`: the same cut-off the ledger's quantity applies.
bool contaAte(const MovimentoOcorrencia &linha, const MovimentoOcorrencia &ate)
{
    // Dates and times are compared as text, so both sides need the same fixed-width form: "09:30"
    // sorts before "10:00", but "9:30" would sort after it. With only a date, the whole of that
    // day counts; with neither part, every row counts.
    const bool comData = !ate.data.trimmed().isEmpty();
    const bool comHora = !ate.hora.trimmed().isEmpty();
    if (comData && comHora)
        return linha.data + linha.hora <= ate.data + ate.hora;
    if (comData)
        return linha.data <= ate.data;
    if (comHora)
        return linha.hora <= ate.hora;
    return true;
}

bool ocorrenciaTemMovimento(const QString &strNumProcesso, const MovimentoOcorrencia &m)
{
    // Matches occurrence, product, movement type and pole; date, quantity and Estado play no part.
    ado::Recordset rs = gConnEmpresa().Execute(
        QStringLiteral("Select Count(*) from MovAluguerProdutos Where NumProcesso=%1 and Produto=%2 and "
                       "Movimento=%3 and Polo=%4")
            .arg(db::sqlQuote(strNumProcesso), db::sqlQuote(m.produto), db::sqlQuote(m.movimento),
                 db::sqlQuote(m.polo)));
    return !rs.Eof() && rs(0).Value().toLong() > 0;
}

// The first product of the save that this occurrence already moved from the
// same pole to the same pole.
QString recusaRepetido(const QString &strNumProcesso, const QList<MovimentoOcorrencia> &movimentos)
{
    // An occurrence without a number has no ledger rows to repeat.
    if (strNumProcesso.trimmed().isEmpty())
        return {};
    // Steps by two: the exit at i and its entry at i + 1.
    for (qsizetype i = 0; i + 1 < movimentos.size(); i += 2) {
        const MovimentoOcorrencia &saida = movimentos.at(i);
        const MovimentoOcorrencia &entrada = movimentos.at(i + 1);
        // Both halves must be in the ledger. After a move from pole A to pole B, the same move is
        // refused, but the way back passes, as there is no exit at B yet.
        if (ocorrenciaTemMovimento(strNumProcesso, saida) && ocorrenciaTemMovimento(strNumProcesso, entrada))
            return QStringLiteral("O produto [%1] já foi movimentado nesta ocorrência do pólo [%2] para o pólo [%3]!")
                .arg(nomeDe(QStringLiteral("Produtos"), saida.produto), nomeDe(QStringLiteral("TabPolos"), saida.polo),
                     nomeDe(QStringLiteral("TabPolos"), entrada.polo));
    }
    return {};
}

// The first "S+" that finds less than one unit at its pole.
QString recusaSemQuantidade(const QList<MovimentoOcorrencia> &movimentos)
{
    const Currency um = Currency::fromInt(1);
    for (qsizetype i = 0; i < movimentos.size(); ++i) {
        const MovimentoOcorrencia &m = movimentos.at(i);
        if (m.movimento != kSaida)
            continue;
        // The ledger does not hold this save's rows yet, so the earlier ones in the list are added
        // by hand below.
        Currency quantidade = Aluguer::StockAluguerProduto(m.produto, m.data, m.hora, m.polo);
        // Example: one unit at the pole and two exits of that product in the list. The first finds
        // 1 and passes; for the second, with SinalMovimento giving -1 for an exit, 1 - 1 = 0 is
        // below one unit and is refused.
        for (qsizetype j = 0; j < i; ++j) {
            const MovimentoOcorrencia &antes = movimentos.at(j);
            if (antes.produto == m.produto && antes.polo == m.polo && contaAte(antes, m))
                quantidade += Currency::fromInt(Aluguer::SinalMovimento(antes.movimento));
        }
        if (quantidade < um)
            return QStringLiteral("O produto [%1] já não se encontra no pólo [%2]!")
                .arg(nomeDe(QStringLiteral("Produtos"), m.produto), nomeDe(QStringLiteral("TabPolos"), m.polo));
    }
    return {};
}

} // namespace movimentos_ocorrencia

// Removed products go from the customer's pole to the technician's, installed ones the other way.
// One removed and two installed give six rows, the removals first.
QList<MovimentoOcorrencia> MovimentosOcorrencia(const PedidoOcorrencia &pedido)
{
    const Aluguer::DadosOcorrencia &d = pedido.dados;
    // The conclusion date alone decides; VerificaOcorrencia has already required a time with it.
    // Removals are then dated at the conclusion, while installations keep the registration moment.
    const bool concluida = !d.dataConclusao.trimmed().isEmpty();
    const QString dataRetirada = concluida ? d.dataConclusao : d.dataRegisto;
    const QString horaRetirada = concluida ? d.horaConclusao : d.horaRegisto;

    QList<MovimentoOcorrencia> out;
    out.reserve(2 * (pedido.produtosRetirados.size() + pedido.produtosInstalados.size()));
    const QString &saida = movimentos_ocorrencia::kSaida;
    const QString &entrada = movimentos_ocorrencia::kEntrada;
    for (const QString &produto : pedido.produtosRetirados) {
        out << MovimentoOcorrencia{saida, d.polo, produto, dataRetirada, horaRetirada};
        out << MovimentoOcorrencia{entrada, d.poloIntervencao, produto, dataRetirada, horaRetirada};
    }
    for (const QString &produto : pedido.produtosInstalados) {
        out << MovimentoOcorrencia{saida, d.poloIntervencao, produto, d.dataRegisto, d.horaRegisto};
        out << MovimentoOcorrencia{entrada, d.polo, produto, d.dataRegisto, d.horaRegisto};
    }
    return out;
}

QString RecusaMovimentos(const QString &strNumProcesso, const QList<MovimentoOcorrencia> &movimentos)
{
    // Repetition is tested first: a product this occurrence already moved may also be gone from
    // its pole, and the message about the repeat says more.
    QString recusa = movimentos_ocorrencia::recusaRepetido(strNumProcesso, movimentos);
    if (recusa.isEmpty())
        recusa = movimentos_ocorrencia::recusaSemQuantidade(movimentos);
    return recusa;
}

} // namespace wd::service
