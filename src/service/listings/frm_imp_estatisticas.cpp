/*
 * Counts the occurrences picked by the filter panel and prints six totals instead of a list.
 * consulta builds the filtered query, iniciaCorrida clears the counters held in m_totais,
 * imprimeLinha adds one occurrence to them without printing, and imprimeFecho writes the results
 * below the page header. For the time limit, an occurrence with a recorded arrival is checked
 * against its contract through a second query. The counters mean something only if iniciaCorrida
 * comes before the rows and imprimeFecho after the last one.
 */
#include "service/listings/frm_imp_estatisticas.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "printing/device/c_printer.h"
#include "rules/ravo/ravo.h"
#include "service/rental/movimentos.h"

#include <QLabel>
#include <QLineEdit>

namespace wd::service {

namespace frm_imp_estatisticas {
namespace {

// The six filter rows set here are the ones ImprimeCabecalhoPagina reads back through txt and
// legenda, so a change to this list has to be carried over to the header.
FrmListagemOcorrencias::Painel painel()
{
    FrmListagemOcorrencias::Painel p;
    p.linhas = {LinhaFiltro::Contrato, LinhaFiltro::Cliente,    LinhaFiltro::Polo,       LinhaFiltro::Tecnico,
                LinhaFiltro::Ocorrencia, LinhaFiltro::Intervencao};
    p.captionPolo = QStringLiteral("Pólo do Cliente");
    p.soPolosCliente = true;
    p.topoTwips = 240;
    p.topoLinhaTwips = 3000;
    p.larguraTwips = 9045;
    return p;
}

FormatoListagem formato()
{
    FormatoListagem f;
    f.rodapeDireita = 190;
    // One page: the totals follow the last occurrence counted.
    f.quebraPagina = false;
    return f;
}

QString texto(ado::Recordset &rs, const char *campo) { return rs(QString::fromLatin1(campo)).Value().toStringOrEmpty(); }

// A text that is empty after trimming; Null is not one.
bool textoVazio(ado::Recordset &rs, const char *campo)
{
    const Variant v = rs(QString::fromLatin1(campo)).Value();
    return !v.isNull() && v.toStringOrEmpty().trimmed().isEmpty();
}

} // namespace
} // namespace frm_imp_estatisticas

qint32 MinutosPorUnidade(const Variant &tipoTempo)
{
    // The match is exact, including case: "horas" is not "Horas" and would count as 1 minute.
    const QString unidade = tipoTempo.toStringOrEmpty();
    if (unidade == QLatin1String("Minutos"))
        return 1;
    if (unidade == QLatin1String("Horas"))
        return 60;
    if (unidade == QLatin1String("Dias"))
        return 1440;
    if (unidade == QLatin1String("Semanas"))
        return 10080;
    // A month is taken as 30 days: 30 * 24 * 60 = 43200. The accented letter is why this literal
    // is not a QLatin1String like the others.
    if (unidade == QStringLiteral("Mês"))
        return 43200;
    return 1;
}

FrmImpEstatisticas::FrmImpEstatisticas()
    : FrmListagemOcorrencias(QString::fromLatin1(FormName), Caption, frm_imp_estatisticas::formato(),
                             frm_imp_estatisticas::painel())
{
}

QString FrmImpEstatisticas::consulta()
{
    // The condition on NumRegisto supplies the Where, so the filter text appended after it must be
    // empty or start with "and". NumRegisto also closes the sort, which fixes the order of
    // occurrences registered at the same date and time.
    return QStringLiteral("Select MovOcorrencias.* from MovOcorrencias With (NoLock) Where MovOcorrencias.NumRegisto>0 ")
           + CondicaoFiltro()
           + QStringLiteral(" Order by MovOcorrencias.DataRegisto,MovOcorrencias.HoraRegisto,MovOcorrencias.NumRegisto");
}

int FrmImpEstatisticas::ImprimeCabecalhoPagina()
{
    printing::cPrinter &p = dispositivo();
    imprimeTopoCabecalho();
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, false); });
    passo([&] {
        // The contract shows the typed code and its legend; trimming drops the joining space when
        // either is empty.
        const QString contrato = txt(LinhaFiltro::Contrato)->text() + u' ' + legenda(LinhaFiltro::Contrato);
        p.L(QStringLiteral("Contrato: ") + contrato.trimmed(), 26, 10);
    });
    passo([&] { p.L(QStringLiteral("Cliente: ") + legenda(LinhaFiltro::Cliente), 30, 10); });
    passo([&] { p.L(QStringLiteral("Pólo do Cliente: ") + legenda(LinhaFiltro::Polo), 34, 10); });
    passo([&] { p.L(QStringLiteral("Técnico: ") + legenda(LinhaFiltro::Tecnico), 38, 10); });
    passo([&] { p.L(QStringLiteral("Ocorrência: ") + legenda(LinhaFiltro::Ocorrencia), 42, 10); });
    passo([&] { p.L(QStringLiteral("Intervenção: ") + legenda(LinhaFiltro::Intervencao), 46, 10); });
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, true); });
    passo([&] { p.pLine(49, 10, 49, 190, 1); });
    // Height of the first line below the header. imprimeFecho starts from m_primeiraLinha, so the
    // two values have to stay equal.
    return 56;
}

// Starts the six counters from zero; without this a second run on the same form would add to the
// totals of the first.
void FrmImpEstatisticas::iniciaCorrida(ado::Recordset &rs)
{
    Q_UNUSED(rs)
    m_totais = Totais();
    m_primeiraLinha = 56;
}

// Compares the minutes from registration to the technician's arrival with the contract's limit. An
// occurrence with no arrival date or hour is never over the limit, and no contract is read for it.
bool FrmImpEstatisticas::ultrapassouLimite(ado::Recordset &rs)
{
    using namespace frm_imp_estatisticas;
    if (texto(rs, "DataChegadaTecCli").trimmed().isEmpty() || texto(rs, "HoraChegadaTecCli").trimmed().isEmpty())
        return false;
    const qint32 decorridos =
        Aluguer::MinutosDecorridos(gEDiv().GData(texto(rs, "DataRegisto")), texto(rs, "HoraRegisto"),
                                   gEDiv().GData(texto(rs, "DataChegadaTecCli")), texto(rs, "HoraChegadaTecCli"));
    ado::Recordset contrato;
    contrato.Open(QStringLiteral("Select TempoMaxIntervencao,TipoTempoIntervencao from TabContratos With (NoLock) "
                                 "Where NumContrato=")
                      + db::sqlQuote(texto(rs, "NumContrato")),
                  gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    // No contract, or one without a limit: no limit to pass.
    bool passou = false;
    if (!contrato.Eof()) {
        const Variant maximo = contrato(QStringLiteral("TempoMaxIntervencao")).Value();
        if (!maximo.isNull()) {
            // The factor is widened to 64 bits before multiplying: 50000 months would be
            // 2160000000 minutes, more than 32 bits hold.
            const qint64 limite =
                qint64(maximo.toLong()) * MinutosPorUnidade(contrato(QStringLiteral("TipoTempoIntervencao")).Value());
            // Arriving exactly on the limit is still within it. With 2 "Horas" the limit is 120,
            // so 120 minutes do not count and 121 do.
            passou = decorridos > limite;
        }
    }
    contrato.Close();
    return passou;
}

// Adds one occurrence to the totals. Nothing is printed and y stays as it is, so the number of
// rows does not move the position on the page.
void FrmImpEstatisticas::imprimeLinha(ado::Recordset &rs, int &y)
{
    Q_UNUSED(y)
    using namespace frm_imp_estatisticas;
    ++m_totais.total;
    passo([&] {
        if (!texto(rs, "NumProcessoReclamado").trimmed().isEmpty())
            ++m_totais.reclamacoes;
    });
    passo([&] {
        QString campo;
        // No connection given: the company's.
        const long produtos = gRavo().ContaRegistos_lng(QStringLiteral("MovAluguerProdutos"), campo,
                                                        QStringLiteral(" and MovAluguerProdutos.NumProcesso=")
                                                            + db::sqlQuote(texto(rs, "NumProcesso")));
        // The count of product movements for this process puts the occurrence in one of two
        // groups, which is why semProdutos and comProdutos are meant to add up to total.
        if (produtos == 0)
            ++m_totais.semProdutos;
        else
            ++m_totais.comProdutos;
    });
    passo([&] {
        if (ultrapassouLimite(rs))
            ++m_totais.foraDoLimite;
    });
    passo([&] {
        // One blank field is enough: an occurrence with a completion date but a blank hour is
        // still pending.
        if (textoVazio(rs, "DataConclusao") || textoVazio(rs, "HoraConclusao"))
            ++m_totais.pendentes;
    });
}

// Prints the totals once all rows are counted. The y passed in is not used; the position comes
// from m_primeiraLinha.
void FrmImpEstatisticas::imprimeFecho(int y)
{
    Q_UNUSED(y)
    printing::cPrinter &p = dispositivo();
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, false); });
    const struct {
        const char *rotulo;
        qint32 valor;
    } linhas[] = {
        {"Total de Intervenções", m_totais.total},
        {"Total de Intervenções sem Produtos", m_totais.semProdutos},
        {"Total de Intervenções com Produtos", m_totais.comProdutos},
        {"Total de Reclamações", m_totais.reclamacoes},
        {"Total de Intervenções que ultrapassaram o limite de tempo", m_totais.foraDoLimite},
        {"Total de Intervenções Pendentes", m_totais.pendentes},
    };
    // The six lines fall at 56, 61, 66, 71, 76 and 81, with the label at 20 and its number at 100.
    int linha = m_primeiraLinha;
    for (const auto &l : linhas) {
        // The labels are narrow literals with accented letters, hence fromUtf8; fromLatin1 would
        // garble them.
        passo([&] { p.L(QString::fromUtf8(l.rotulo), linha, 20); });
        passo([&] { p.r(QString::number(l.valor), linha, 100); });
        linha += 5;
    }
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, false); });
}

} // namespace wd::service
