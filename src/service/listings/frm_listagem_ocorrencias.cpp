/*
 * Builds the filter panel of the occurrence listings and turns what the user enters into SQL
 * conditions. The constructor walks the row kinds the derived form asked for, looks each up in a
 * constant table and creates its controls, with the two date boxes below. Leaving a code box or
 * clicking its button runs the lookup that fills the description. When printing, the boxes are
 * read again to give the filter text, which also drives the row count, while the descriptions and
 * dates feed the page header.
 */
#include "service/listings/frm_listagem_ocorrencias.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/units.h"
#include "printing/device/c_printer.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/edatas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wd::service {

namespace frm_listagem_ocorrencias {
namespace {

// The fixed part of one filter row: control names, maximum code length, the text shown while no
// code is chosen, and the MovOcorrencias column it filters.
struct DefinicaoLinha {
    LinhaFiltro qual;
    const char *caption;
    const char *txt;
    const char *cmd;
    const char *lbl;
    int comprimento;
    const char *todos;
    const char *coluna;
};

const DefinicaoLinha kLinhas[] = {
    {LinhaFiltro::Contrato, "Contrato", "txtContrato", "cmdContrato", "lblContrato", 10, "Todos", "NumContrato"},
    {LinhaFiltro::Cliente, "Cliente", "txtCliente", "cmdCliente", "lblCliente", 10, "Todos", "Cliente"},
    {LinhaFiltro::Polo, "Pólo", "txtPolo", "cmdPolo", "lblPolo", 5, "Todos", "Polo"},
    {LinhaFiltro::Tecnico, "Técnico", "txtTecnico", "cmdTecnico", "lblTecnico", 5, "Todos", "Tecnico"},
    {LinhaFiltro::Intervencao, "Intervenção", "txtIntervencao", "cmdIntervencao", "lblIntervencao", 5, "Todas",
     "Intervencao"},
    {LinhaFiltro::Ocorrencia, "Ocorrência", "txtOcorrencia", "cmdOcorrencia", "lblOcorrencia", 5, "Todas",
     "Ocorrencia"},
};

// Gives a reference that is valid for the whole program. A kind absent from the table falls back
// to the first entry, Contrato, so a new enumerator needs its own entry here.
const DefinicaoLinha &definicao(LinhaFiltro qual)
{
    for (const DefinicaoLinha &d : kLinhas) {
        if (d.qual == qual)
            return d;
    }
    return kLinhas[0];
}

QString todos(LinhaFiltro qual) { return QString::fromUtf8(definicao(qual).todos); }

} // namespace
} // namespace frm_listagem_ocorrencias

FrmListagemOcorrencias::FrmListagemOcorrencias(const QString &formName, const QString &caption,
                                               FormatoListagem formato, Painel painel)
    : FrmListagemServico(formName, caption, formato), m_painel(std::move(painel))
{
    using namespace frm_listagem_ocorrencias;
    // Top of the next row in twips. It moves on by 360 per row, so with topoTwips 120 the rows sit
    // at 120, 480, 840 and so on.
    int topo = m_painel.topoTwips;
    QList<QWidget *> ordem;
    int indice = 0;
    for (LinhaFiltro qual : m_painel.linhas) {
        const DefinicaoLinha &d = definicao(qual);
        Linha l;
        l.qual = qual;
        // Only the pole row takes its caption from the panel, since that text differs between
        // listings.
        const QString texto = qual == LinhaFiltro::Polo ? m_painel.captionPolo : QString::fromUtf8(d.caption);
        // The byte array must stay alive while rotulo reads the pointer from constData; a
        // temporary inside a separate pointer assignment would dangle.
        const QByteArray nomeRotulo = QStringLiteral("Label1_%1").arg(indice++).toLatin1();
        l.rotulo = rotulo(nomeRotulo.constData(), texto);
        l.txt = caixa(d.txt, d.comprimento);
        l.cmd = botaoPesquisa(d.cmd);
        l.lbl = descricao(d.lbl, QString::fromUtf8(d.todos));
        forms::setGeometryTwips(*l.rotulo, 120, topo + 30, 1335, 255);
        forms::setGeometryTwips(*l.txt, 1440, topo, 1455, 285);
        forms::setGeometryTwips(*l.cmd, 2880, topo, 255, 285);
        forms::setGeometryTwips(*l.lbl, 3240, topo, 5655, 285);
        // The handlers capture the kind and not the row: l is a local copy, and the list may move
        // its elements as it grows. pesquisa finds the row again when the event comes.
        forms::onLostFocus(l.txt, [this, qual] { pesquisa(qual, false); });
        forms::onClick(l.cmd, [this, qual] { pesquisa(qual, true); });
        ordem << l.txt;
        m_linhas << l;
        topo += 360;
    }
    // The loop has already added 360 after the last row, so that step is taken back. With rows at
    // 120 and 480 topo is 840 here, and an espacoDataTwips of 480 puts the dates at 960, which is
    // 480 below the last row.
    topo += m_painel.espacoDataTwips - 360;
    const QByteArray nomeData = QStringLiteral("Label1_%1").arg(indice).toLatin1();
    QLabel *rotuloData = rotulo(nomeData.constData(), QStringLiteral("Data"));
    edatDataInicial = new ui::EDatas(this);
    edatDataInicial->setObjectName(QStringLiteral("edatDataInicial"));
    edatDataFinal = new ui::EDatas(this);
    edatDataFinal->setObjectName(QStringLiteral("edatDataFinal"));
    forms::setGeometryTwips(*rotuloData, 120, topo + 45, 1335, 255);
    forms::setGeometryTwips(*edatDataInicial, 1440, topo, 1695, 315);
    forms::setGeometryTwips(*edatDataFinal, 3240, topo, 1695, 315);
    // The same tag the code boxes get in caixa; the frame's key handler passes it on when Enter or
    // another key is pressed.
    for (ui::EDatas *d : {edatDataInicial, edatDataFinal})
        forms::setTag(d, QStringLiteral("1"));
    ordem << edatDataInicial << edatDataFinal << cmdImprimir << cmdFechar;
    colocaBotoes(m_painel.topoLinhaTwips, m_painel.larguraTwips);
    // Qt sets the tab order pair by pair, so the pairs must be chained from first to last. The
    // search buttons are left out of the list.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
}

// The pointer leads into m_linhas and stays valid because rows are added only in the constructor.
// A kind the panel lacks gives null, which the accessors below pass on.
const FrmListagemOcorrencias::Linha *FrmListagemOcorrencias::linha(LinhaFiltro qual) const
{
    for (const Linha &l : m_linhas) {
        if (l.qual == qual)
            return &l;
    }
    return nullptr;
}

QLineEdit *FrmListagemOcorrencias::txt(LinhaFiltro qual) const
{
    const Linha *l = linha(qual);
    return l ? l->txt : nullptr;
}

QLabel *FrmListagemOcorrencias::lbl(LinhaFiltro qual) const
{
    const Linha *l = linha(qual);
    return l ? l->lbl : nullptr;
}

QPushButton *FrmListagemOcorrencias::cmd(LinhaFiltro qual) const
{
    const Linha *l = linha(qual);
    return l ? l->cmd : nullptr;
}

QString FrmListagemOcorrencias::legenda(LinhaFiltro qual) const
{
    const Linha *l = linha(qual);
    return l ? l->lbl->text() : QString();
}

void FrmListagemOcorrencias::onLoad()
{
    FrmListagemServico::onLoad();
    passo([&] {
        // The default is asked for with day "01" and an empty month and year. The end date gets no
        // default here.
        QString dia = QStringLiteral("01"), mes, ano;
        edatDataInicial->setConteudo(gRavo().Data_Defeito_edat(dia, mes, ano));
    });
}

// Narrows the pole search to the customer already entered, if the panel has a customer row and its
// box is not blank. Both parts begin with " and ", so they can be joined to an existing condition,
// and with neither the result is empty.
QString FrmListagemOcorrencias::condicaoPolo() const
{
    QString condicao;
    const QLineEdit *cliente = txt(LinhaFiltro::Cliente);
    if (cliente && !cliente->text().trimmed().isEmpty())
        condicao += QStringLiteral(" and TabPolos.Cliente=") + db::sqlQuote(cliente->text()) + u' ';
    if (m_painel.soPolosCliente)
        condicao += QStringLiteral(" and TabPolos.Tipo='Cliente' ");
    return condicao;
}

// Shared by both events of a row: comGrelha is false when the code box loses focus and true when
// the search button is clicked.
void FrmListagemOcorrencias::pesquisa(LinhaFiltro qual, bool comGrelha)
{
    const Linha *l = linha(qual);
    if (!l)
        return;
    const QString omissao = frm_listagem_ocorrencias::todos(qual);
    try {
        bool mostra = comGrelha;
        lookups::PesquisaTabelas &pt = lookups::gPesquisaTabelas();
        switch (qual) {
        case LinhaFiltro::Contrato:
            pt.Contratos_Domvar(l->txt, l->lbl, mostra, QString(), omissao);
            break;
        case LinhaFiltro::Cliente:
            pt.Clientes(l->txt, l->lbl, mostra, QString(), omissao, 8);
            break;
        case LinhaFiltro::Polo: {
            // Built at each search, so a customer changed since the last one is taken into
            // account.
            QString condicao = condicaoPolo();
            pt.Polos_Domvar(l->txt, l->lbl, mostra, condicao, omissao);
            break;
        }
        case LinhaFiltro::Tecnico:
            pt.Tecnicos_Domvar(l->txt, l->lbl, mostra, QString(), omissao);
            break;
        case LinhaFiltro::Intervencao:
            pt.Intervencao_Domvar(l->txt, l->lbl, mostra, QString(), omissao);
            break;
        case LinhaFiltro::Ocorrencia:
            pt.Ocorrencia_Domvar(l->txt, l->lbl, mostra, QString(), omissao);
            break;
        }
    } catch (const std::exception &e) {
        // The error is reported under the row's caption, and goes no further than this event
        // handler.
        Erros(e, caption(), l->rotulo->text());
    }
}

QString FrmListagemOcorrencias::CondicaoFiltro() const
{
    using namespace frm_listagem_ocorrencias;
    QString condicao;
    // Walks the kinds in a fixed order, whatever order the panel shows them in. txt gives null for
    // a row the form lacks, and that row then adds no condition, just like a blank box.
    for (LinhaFiltro qual : {LinhaFiltro::Contrato, LinhaFiltro::Cliente, LinhaFiltro::Polo, LinhaFiltro::Tecnico,
                             LinhaFiltro::Intervencao, LinhaFiltro::Ocorrencia}) {
        const QLineEdit *caixa = txt(qual);
        if (caixa && !caixa->text().trimmed().isEmpty())
            condicao += QStringLiteral(" and MovOcorrencias.") + QString::fromLatin1(definicao(qual).coluna) + u'='
                        + db::sqlQuote(caixa->text());
    }
    // Both date limits are inclusive. The box's text goes through PData before it is quoted,
    // because the query compares with the stored form of the date.
    if (!edatDataInicial->Conteudo().trimmed().isEmpty())
        condicao += QStringLiteral(" and MovOcorrencias.DataRegisto>=")
                    + db::sqlQuote(gEDiv().PData(edatDataInicial->Conteudo()));
    if (!edatDataFinal->Conteudo().trimmed().isEmpty())
        condicao += QStringLiteral(" and MovOcorrencias.DataRegisto<=")
                    + db::sqlQuote(gEDiv().PData(edatDataFinal->Conteudo()));
    // With no filter at all the result is a single space, so the text can be appended to a where
    // clause unchecked.
    return condicao + u' ';
}

long FrmListagemOcorrencias::contaRegistos()
{
    QString campo;
    // Counts with the panel's own condition, so the progress total follows the filters.
    return gRavo().ContaRegistos_lng(QStringLiteral("MovOcorrencias"), campo, CondicaoFiltro());
}

void FrmListagemOcorrencias::imprimeTopoCabecalho()
{
    // Valid only while compoe runs, since the frame has no device outside it.
    printing::cPrinter &p = dispositivo();
    // Each call is a step of its own, so a font that fails does not keep the text after it from
    // printing.
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 14.0, true, false, false); });
    passo([&] { p.L(gNomeEmpresa(), 10, 10); });
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 10.0, true); });
    passo([&] {
        p.L(caption() + Ravo::Gerar_Texto_Print_Datas(edatDataInicial->Conteudo(), edatDataFinal->Conteudo()), 16, 10);
    });
}

} // namespace wd::service
