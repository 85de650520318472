/*
 * Prints each occurrence with the time spent on every leg of the technician's trip, followed by
 * the products moved under the same process and pole. The start of a run sets the band edges and
 * fetches the fields; the page header already uses the edges and the rows use both, so it has to
 * come first. A row prints its columns, then the legs whose dates are filled in, then runs a
 * second query for its products. That product list can cross to a new page, so the height and the
 * font are carried along and restored between the parts.
 */
#include "service/listings/frm_imp_diario_tempos.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/currency.h"
#include "printing/device/c_printer.h"
#include "service/rental/movimentos.h"

namespace wd::service {

namespace frm_imp_diario_tempos {
namespace {

// Each date must be followed directly by its own time, because the leg calculation reaches the
// time as the date's value plus one. The order must also match kCampos.
enum Campo {
    NumProcesso, Polo, DataRegisto, HoraRegisto, DataSaidaTecPolo, HoraSaidaTecPolo, DataChegadaTecCli,
    HoraChegadaTecCli, DataSaidaTecCli, HoraSaidaTecCli, DataConclusao, HoraConclusao, PoloInterv, PoloCliente,
    Tecnico, Distancia
};
// NumProcesso and Polo are codes that serve only as the key of the product query; the poles
// printed are the descriptions further on.
const char *const kCampos[] = {"NumProcesso",       "Polo",             "DataRegisto",      "HoraRegisto",
                               "DataSaidaTecPolo",  "HoraSaidaTecPolo", "DataChegadaTecCli", "HoraChegadaTecCli",
                               "DataSaidaTecCli",   "HoraSaidaTecCli",  "DataConclusao",    "HoraConclusao",
                               "MPoloIntervDescricao", "MPoloDescricao", "MTecnicoDescricao", "MDistancia"};

// The lower heading line of each band, left to right.
const char *const kBandas[] = {"p/ Saída", "Viagem-Ida", "Interv.", "Viagem-Regr.", "Total"};

// The header prints the chosen value of each of these five filters, so a row added here needs its
// caption there too.
FrmListagemOcorrencias::Painel painel()
{
    FrmListagemOcorrencias::Painel p;
    p.linhas = {LinhaFiltro::Cliente, LinhaFiltro::Polo, LinhaFiltro::Tecnico, LinhaFiltro::Ocorrencia,
                LinhaFiltro::Intervencao};
    p.captionPolo = QStringLiteral("Pólo do Cliente");
    p.soPolosCliente = true;
    p.topoLinhaTwips = 2880;
    p.larguraTwips = 9030;
    return p;
}

FormatoListagem formato()
{
    FormatoListagem f;
    f.orientacao = 1;
    f.rodapeDireita = 270;
    return f;
}

} // namespace
} // namespace frm_imp_diario_tempos

FrmImpDiarioTempos::FrmImpDiarioTempos()
    : FrmListagemOcorrencias(QString::fromLatin1(FormName), Caption, frm_imp_diario_tempos::formato(),
                             frm_imp_diario_tempos::painel())
{
}

// TabPolos is joined twice, for the customer's pole and, under an alias, for the pole that
// intervenes. The distance between the two may be stored in either direction, so both are tried
// and one row is taken. Without a stored pair it is 0, which the row shows as a blank.
QString FrmImpDiarioTempos::consulta()
{
    // An occurrence not yet classified by its intervention kind is listed too.
    return QStringLiteral(
               "Select MovOcorrencias.*,MPoloDescricao=TabPolos.Descricao,"
               "MPoloIntervDescricao=TabPolosInterv.Descricao,MTecnicoDescricao=TabTecnicos.Descricao "
               " ,MDistancia=IsNull((Select Top 1 TabPolosDistancias.Distancia from TabPolosDistancias With (NoLock) "
               "where (TabPolosDistancias.PoloOrigem=MovOcorrencias.Polo and "
               "TabPolosDistancias.PoloDestino=MovOcorrencias.PoloIntervencao) or "
               "(TabPolosDistancias.PoloOrigem=MovOcorrencias.PoloIntervencao and "
               "TabPolosDistancias.PoloDestino=MovOcorrencias.Polo)  ),0) "
               " from MovOcorrencias With (NoLock) "
               " Inner Join Clientes on Clientes.Codigo=MovOcorrencias.Cliente "
               " Inner Join TabPolos on TabPolos.Codigo=MovOcorrencias.Polo "
               " Inner Join TabPolos as TabPolosInterv on TabPolosInterv.Codigo=MovOcorrencias.PoloIntervencao "
               " Inner Join TabOcorrencias on TabOcorrencias.Codigo=MovOcorrencias.Ocorrencia "
               " Left Join TabIntervencoes on TabIntervencoes.Codigo=MovOcorrencias.Intervencao "
               " Inner Join TabTecnicos on TabTecnicos.Codigo=MovOcorrencias.Tecnico "
               " Where MovOcorrencias.NumRegisto>0 ")
           + CondicaoFiltro()
           + QStringLiteral(" Order by MovOcorrencias.DataRegisto,MovOcorrencias.HoraRegisto,MovOcorrencias.NumRegisto");
}

// The band titles are centred between the edges in m_bandas, which are all zero until
// iniciaCorrida has run.
int FrmImpDiarioTempos::ImprimeCabecalhoPagina()
{
    printing::cPrinter &p = dispositivo();
    imprimeTopoCabecalho();
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 6.0, false); });
    passo([&] { p.L(QStringLiteral("Cliente: ") + legenda(LinhaFiltro::Cliente), 26, 10); });
    passo([&] { p.L(QStringLiteral("Pólo do cliente: ") + legenda(LinhaFiltro::Polo), 29, 10); });
    passo([&] { p.L(QStringLiteral("Técnico: ") + legenda(LinhaFiltro::Tecnico), 32, 10); });
    passo([&] { p.r(QStringLiteral("Ocorrência: ") + legenda(LinhaFiltro::Ocorrencia), 26, 270); });
    passo([&] { p.r(QStringLiteral("Intervenção: ") + legenda(LinhaFiltro::Intervencao), 29, 270); });
    passo([&] { p.pLine(32, 10, 32, 270, 1); });
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, true); });
    passo([&] { p.L(QStringLiteral("Data/Hora Registo"), 39, 10); });
    passo([&] { p.L(QStringLiteral("Pólo de Intervenção"), 39, 35); });
    passo([&] { p.L(QStringLiteral("Pólo Cliente"), 39, 70); });
    passo([&] { p.L(QStringLiteral("Técnico"), 39, 105); });
    passo([&] { p.r(QStringLiteral("Total"), 36, 170); });
    passo([&] { p.r(QStringLiteral("Km"), 39, 170); });
    // Bands count from 1 and their titles from 0: band 1 takes the first title and lies between
    // 170 and 190.
    for (int b = 1; b <= 5; ++b) {
        passo([&] { p.c(QStringLiteral("Tempo"), 36, m_bandas[b], m_bandas[b + 1]); });
        passo([&] { p.c(QString::fromUtf8(frm_imp_diario_tempos::kBandas[b - 1]), 39, m_bandas[b], m_bandas[b + 1]); });
    }
    passo([&] { p.pLine(39, 10, 39, 270, 1); });
    return 44;
}

void FrmImpDiarioTempos::iniciaCorrida(ado::Recordset &rs)
{
    // Band b runs from edge b to edge b + 1, so five bands need edges 1 to 6. The first four hold
    // the legs and the fifth, 250 to 270, the total.
    m_bandas = {0, 170, 190, 210, 230, 250, 270};
    m_campos.clear();
    for (const char *nome : frm_imp_diario_tempos::kCampos)
        m_campos.push_back(rs(QString::fromLatin1(nome)));
}

void FrmImpDiarioTempos::imprimeLinha(ado::Recordset &rs, int &y)
{
    Q_UNUSED(rs)
    using namespace frm_imp_diario_tempos;
    printing::cPrinter &p = dispositivo();
    auto valor = [&](Campo c) { return m_campos.at(size_t(c)).Value(); };
    auto texto = [&](Campo c) { return valor(c).toStringOrEmpty(); };
    // Set for each row because the header ends with another font setting and the products use size
    // 7.
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, false); });
    passo([&] { p.L(gEDiv().GData(texto(DataRegisto)), y, 10); });
    passo([&] { p.L(valor(HoraRegisto), y, 25); });
    passo([&] { p.L(valor(PoloInterv), y, 35, 35.0); });
    passo([&] { p.L(valor(PoloCliente), y, 70, 35.0); });
    passo([&] { p.L(valor(Tecnico), y, 105, 35.0); });
    // The stored distance is one way: 12.5 prints as 25, there and back. Zero leaves the cell
    // empty.
    passo([&] {
        const Currency distancia = valor(Distancia).toCurrency();
        if (distancia != Currency())
            p.r(Variant(distancia + distancia).toString(), y, 170);
    });

    // A time point is present when its date is; the legs chain until the
    // first absent one, and the total needs only the conclusion.
    const Campo datas[] = {DataRegisto, DataSaidaTecPolo, DataChegadaTecCli, DataSaidaTecCli, DataConclusao};
    // The answer starts as false, so a step that does not finish counts as an absent date.
    auto presente = [&](Campo data) {
        bool sim = false;
        passo([&] { sim = !texto(data).trimmed().isEmpty(); });
        return sim;
    };
    // Adding one to a date column gives its time column. Leg 1 thus measures from DataRegisto and
    // HoraRegisto to DataSaidaTecPolo and HoraSaidaTecPolo, centred in band 1.
    auto perna = [&](Campo deData, Campo ateData, int banda) {
        passo([&] {
            const QString t = Aluguer::TempoDecorridoTexto(gEDiv().GData(texto(deData)), texto(Campo(deData + 1)),
                                                           gEDiv().GData(texto(ateData)), texto(Campo(ateData + 1)));
            p.c(t, y, m_bandas[banda], m_bandas[banda + 1]);
        });
    };
    // With the departure and arrival filled in but not the departure from the customer, legs 1 and
    // 2 print and the loop stops at 3. Leg 4 is then left out even if the conclusion has a date,
    // since its starting point is missing.
    for (int perna_ = 1; perna_ <= 4; ++perna_) {
        if (!presente(datas[perna_]))
            break;
        perna(datas[perna_ - 1], datas[perna_], perna_);
    }
    // The total runs straight from registration to conclusion, so it can appear beside missing
    // legs.
    if (presente(DataConclusao))
        perna(DataRegisto, DataConclusao, 5);

    y += 3;
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 7.0, false); });
    QString processo, polo;
    // The products are keyed by process and pole together, and the pole is the occurrence's Polo,
    // not the one that intervened.
    passo([&] {
        processo = texto(NumProcesso);
        polo = texto(Polo);
    });
    imprimeProdutos(processo, polo, y);
    // With no products a row at 44 leaves y at 48: 3 for the line and 1 as a gap.
    y += 1;
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, false); });
}

// Reaching the jump line exactly already turns the page. The new page's header changes the font,
// so the products' size 7 is set again before they go on.
void FrmImpDiarioTempos::continuaNaPagina(int &y)
{
    bool cheia = false;
    passo([&] { cheia = y >= dispositivo().JumpLine(); });
    if (!cheia)
        return;
    novaPagina(y);
    passo([&] { dispositivo().PFont(QStringLiteral("Times New Roman"), 7.0, false); });
}

// Sorting by movement keeps each kind together, "E+" ahead of "S+", so one heading per change is
// enough. Every heading and product takes 3: two installed and one removed make 5 lines, 15 in
// all.
void FrmImpDiarioTempos::imprimeProdutos(const QString &numProcesso, const QString &polo, int &y)
{
    printing::cPrinter &p = dispositivo();
    ado::Recordset mov;
    passo([&] {
        mov.Open(QStringLiteral("Select MovAluguerProdutos.Movimento,MProdutoDescricao=Produtos.Descricao,"
                                "MovAluguerProdutos.produto from MovAluguerProdutos With (NoLock) "
                                "Inner Join Produtos on Produtos.Codigo=MovAluguerProdutos.Produto "
                                "Where MovAluguerProdutos.NumProcesso=")
                     + db::sqlQuote(numProcesso) + QStringLiteral(" and MovAluguerProdutos.Polo=")
                     + db::sqlQuote(polo)
                     + QStringLiteral(" Order by MovAluguerProdutos.Movimento,MProdutoDescricao,"
                                      "MovAluguerProdutos.NumRegisto"),
                 gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    });
    // Starts empty, so products whose movement is empty get no heading. A movement other than the
    // two named below still takes the heading's space but prints no text.
    QString ultimo;
    for (;;) {
        // Presumes the end, so that a check that does not finish stops the loop. The state is
        // tested before Eof because the opening step may have left the recordset closed.
        bool fim = true;
        passo([&] { fim = mov.State() != ado::adStateOpen || mov.Eof(); });
        if (fim)
            break;
        QString movimento;
        passo([&] { movimento = mov(QStringLiteral("Movimento")).Value().toStringOrEmpty(); });
        if (movimento != ultimo) {
            ultimo = movimento;
            // Lines that reach the jump line go on under the next page's header.
            continuaNaPagina(y);
            passo([&] {
                if (movimento == QLatin1String("E+"))
                    p.L(QStringLiteral("Produtos Instalados:"), y, 35);
                else if (movimento == QLatin1String("S+"))
                    p.L(QStringLiteral("Produtos Removidos:"), y, 35);
            });
            y += 3;
        }
        // Checked again for the product itself, since the heading just printed may have used the
        // last room on the page.
        continuaNaPagina(y);
        passo([&] { p.L(mov(QStringLiteral("produto")).Value(), y, 40); });
        passo([&] { p.L(mov(QStringLiteral("MProdutoDescricao")).Value(), y, 70); });
        y += 3;
        // Set only after MoveNext has returned. If the move fails, the flag stays false and the
        // loop ends instead of printing the same product again and again.
        bool avancou = false;
        passo([&] {
            mov.MoveNext();
            avancou = true;
        });
        if (!avancou)
            break;
    }
    // Closes only what was opened, as the loop also ends when the query could not be opened.
    passo([&] {
        if (mov.State() == ado::adStateOpen)
            mov.Close();
    });
}

} // namespace wd::service
