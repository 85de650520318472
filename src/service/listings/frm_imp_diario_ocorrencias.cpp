/*
 * Prints the occurrences that pass the panel's filters, one row each, at fixed column positions
 * across the page. The query gives the descriptions alias names, which the start of a run resolves
 * to field objects; each row is then printed through those fields instead of by name. The start of
 * the run therefore has to come before the first row. The page header returns the height where
 * rows begin, and each row moves that height on by what it used.
 */
#include "service/listings/frm_imp_diario_ocorrencias.h"

#include "core/ediv/ediv.h"
#include "platform/db/ado/recordset.h"
#include "printing/device/c_printer.h"

#include <QLabel>

namespace wd::service {

namespace frm_imp_diario_ocorrencias {
namespace {

// The columns of a line, in the order of m_campos.
enum Campo { DataRegisto, HoraRegisto, Cliente, Polo, Ocorrencia, Intervencao, Tecnico, DataConclusao,
             HoraConclusao, Observacao };
// The position here must match the value in Campo: Cliente is 2 and so takes the third name, the
// customer's description and not the code column of the same name.
const char *const kCampos[] = {"DataRegisto",          "HoraRegisto",       "MClienteDescricao", "MPoloDescricao",
                               "MOcorrenciaDescricao", "MIntervencaoDescricao", "MTecnicoDescricao", "DataConclusao",
                               "HoraConclusao",        "Observacao"};

FrmListagemOcorrencias::Painel painel()
{
    FrmListagemOcorrencias::Painel p;
    p.linhas = {LinhaFiltro::Cliente, LinhaFiltro::Polo, LinhaFiltro::Tecnico, LinhaFiltro::Ocorrencia};
    p.captionPolo = QStringLiteral("Pólo");
    p.espacoDataTwips = 480;
    p.topoLinhaTwips = 2520;
    p.larguraTwips = 9045;
    return p;
}

// The footer's right edge, 270, is also where the header's rules end; change them together.
FormatoListagem formato()
{
    FormatoListagem f;
    f.orientacao = 1;
    f.rodapeDireita = 270;
    return f;
}

} // namespace
} // namespace frm_imp_diario_ocorrencias

FrmImpDiarioOcorrencias::FrmImpDiarioOcorrencias()
    : FrmListagemOcorrencias(QString::fromLatin1(FormName), Caption, frm_imp_diario_ocorrencias::formato(),
                             frm_imp_diario_ocorrencias::painel())
{
}

// The filter text follows a Where that has already begun, so it has to continue that condition.
// Every alias selected here is looked up by name in kCampos. NumRegisto closes the ordering so
// that occurrences with the same date and time keep a fixed order.
QString FrmImpDiarioOcorrencias::consulta()
{
    // An occurrence may stay without an intervention kind until it is
    // concluded: its line shows the cell empty. The other codes must exist.
    return QStringLiteral("Select MovOcorrencias.*,MClienteDescricao=Clientes.Descricao,MPoloDescricao=TabPolos.Descricao,"
                          "MOcorrenciaDescricao=TabOcorrencias.Descricao,"
                          "MIntervencaoDescricao=TabIntervencoes.Descricao,MTecnicoDescricao=TabTecnicos.Descricao "
                          "from MovOcorrencias With (NoLock) "
                          "Inner Join Clientes on Clientes.Codigo=MovOcorrencias.Cliente "
                          "Inner Join TabPolos on TabPolos.Codigo=MovOcorrencias.Polo "
                          "Inner Join TabOcorrencias on TabOcorrencias.Codigo=MovOcorrencias.Ocorrencia "
                          "Left Join TabIntervencoes on TabIntervencoes.Codigo=MovOcorrencias.Intervencao "
                          "Inner Join TabTecnicos on TabTecnicos.Codigo=MovOcorrencias.Tecnico "
                          "Where MovOcorrencias.NumRegisto>0 ")
           + CondicaoFiltro()
           + QStringLiteral(" Order by MovOcorrencias.DataRegisto,MovOcorrencias.HoraRegisto,MovOcorrencias.NumRegisto");
}

int FrmImpDiarioOcorrencias::ImprimeCabecalhoPagina()
{
    printing::cPrinter &p = dispositivo();
    imprimeTopoCabecalho();
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 6.0, false); });
    passo([&] { p.L(QStringLiteral("Cliente: ") + legenda(LinhaFiltro::Cliente), 24, 10); });
    passo([&] { p.L(QStringLiteral("Pólo: ") + legenda(LinhaFiltro::Polo), 27, 10); });
    passo([&] { p.L(QStringLiteral("Técnico: ") + legenda(LinhaFiltro::Tecnico), 30, 10); });
    passo([&] { p.L(QStringLiteral("Ocorrência: ") + legenda(LinhaFiltro::Ocorrencia), 33, 10); });
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, true); });
    passo([&] { p.pLine(34, 10, 34, 270, 1); });
    // The x positions repeat those in imprimeLinha, so a column has to be moved in both places.
    // The two date and time titles each cover two printed values, at 10 and 25 and at 240 and 255.
    const struct {
        const char *texto;
        double x;
    } titulos[] = {{"Data/Hora Registo", 10}, {"Cliente", 35},     {"Pólo", 80},
                   {"Ocorrência", 120},       {"Intervenção", 160}, {"Técnico", 200},
                   {"Data/Hora Conclusão", 240}};
    for (const auto &t : titulos)
        passo([&] { p.L(QString::fromUtf8(t.texto), 39, t.x); });
    passo([&] { p.pLine(39, 10, 39, 270, 1); });
    // The first row starts here, 5 below the headings at 39.
    return 44;
}

// The fields are fetched once but their values are read again for each row, so they follow the
// recordset as it moves. Clearing first keeps fields of an earlier run's recordset from staying in
// front of the new ones.
void FrmImpDiarioOcorrencias::iniciaCorrida(ado::Recordset &rs)
{
    m_campos.clear();
    m_datas = {};
    for (const char *nome : frm_imp_diario_ocorrencias::kCampos)
        m_campos.push_back(rs(QString::fromLatin1(nome)));
}

void FrmImpDiarioOcorrencias::imprimeLinha(ado::Recordset &rs, int &y)
{
    Q_UNUSED(rs)
    using namespace frm_imp_diario_ocorrencias;
    printing::cPrinter &p = dispositivo();
    auto valor = [&](Campo c) { return m_campos.at(size_t(c)).Value(); };
    // Each date column has its own slot, because a row reads both and a shared slot would be
    // overwritten twice a line. Ten rows registered on one day convert that date once. A fresh
    // slot holds empty text, so an empty date matches it and prints empty without a conversion.
    auto data = [&](Campo c) {
        DataMostrada &ultima = m_datas.at(c == DataRegisto ? 0 : 1);
        const QString lida = valor(c).toStringOrEmpty();
        if (lida != ultima.lida)
            ultima = {lida, gEDiv().GData(lida)};
        return ultima.mostrada;
    };
    passo([&] { p.L(data(DataRegisto), y, 10); });
    passo([&] { p.L(valor(HoraRegisto), y, 25); });
    // The last argument spans the distance to the next column: 35 + 45 = 80, then 80 + 40 = 120.
    passo([&] { p.L(valor(Cliente), y, 35, 45.0); });
    passo([&] { p.L(valor(Polo), y, 80, 40.0); });
    passo([&] { p.L(valor(Ocorrencia), y, 120, 40.0); });
    passo([&] { p.L(valor(Intervencao), y, 160, 40.0); });
    passo([&] { p.L(valor(Tecnico), y, 200, 40.0); });
    passo([&] { p.L(data(DataConclusao), y, 240); });
    passo([&] { p.L(valor(HoraConclusao), y, 255); });
    // Only text other than blanks takes a second line. A row at 44 puts its observation at 47 and
    // leaves y at 51; without one the next row is at 48.
    passo([&] {
        const QString observacao = valor(Observacao).toStringOrEmpty();
        if (!observacao.trimmed().isEmpty()) {
            y += 3;
            p.L(observacao, y, 40, 230.0);
        }
    });
    y += 4;
}

} // namespace wd::service
