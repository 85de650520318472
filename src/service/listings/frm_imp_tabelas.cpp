/*
 * Prints whole lookup tables, one form per table, all through the same class. Each form at the end
 * of the code passes a definition with the table, its code column and a line layout. consulta and
 * contaRegistos use the first two, while the header and imprimeLinha choose their columns by the
 * layout. onLoad copies the table name into mstrTabela, so it has to run before the query or the
 * count is built.
 */
#include "service/listings/frm_imp_tabelas.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/control_events.h"
#include "platform/forms/units.h"
#include "printing/device/c_printer.h"
#include "rules/ravo/ravo.h"

#include <QRadioButton>

namespace wd::service {

namespace frm_imp_tabelas {
namespace {

// A column title and its horizontal position. The text holds accented letters and is decoded with
// fromUtf8 when printed.
struct Titulo {
    const char *texto;
    double x;
};

// Gives the titles for a layout. The positions must agree with the matching case in imprimeLinha,
// so a new layout needs an entry in both.
QList<Titulo> titulos(FrmImpTabela::Linha linha)
{
    switch (linha) {
    case FrmImpTabela::Linha::Tecnicos:
        return {{"Cód.", 10}, {"Descrição", 20}, {"Pólo", 110}, {"Descrição", 120}};
    case FrmImpTabela::Linha::Polos:
        return {{"Cód.", 10}, {"Descrição", 20}, {"Cliente", 110}};
    case FrmImpTabela::Linha::Contratos:
        return {{"Nº Contrato", 10}, {"Descrição", 30}, {"Data Início / Fim ", 100}, {"Cliente", 140}};
    // The plain layout leaves the switch and takes the two-column list below, which also ensures
    // that every path returns a value.
    case FrmImpTabela::Linha::CodigoDescricao:
        break;
    }
    return {{"Cód.", 10}, {"Descrição", 20}};
}

QString descricaoDe(const char *tabela, const QString &codigo)
{
    return LeCampoTabela(QString::fromLatin1(tabela), QStringLiteral("Descricao"), QStringLiteral("Codigo"), codigo,
                         QString(), gConnEmpresa());
}

} // namespace
} // namespace frm_imp_tabelas

// The definition is taken by value and moved into m_def, which then serves the form for its whole
// life.
FrmImpTabela::FrmImpTabela(const char *formName, const QString &caption, Definicao definicao)
    : FrmListagemServico(QString::fromLatin1(formName), caption, {}), m_def(std::move(definicao))
{
    optOrderCodigo = new QRadioButton(QStringLiteral("Listagem ordenada por Código"), this);
    optOrderCodigo->setObjectName(QStringLiteral("optOrderCodigo"));
    optOrderDescricao = new QRadioButton(QStringLiteral("Listagem ordenada por Descrição"), this);
    optOrderDescricao->setObjectName(QStringLiteral("optOrderDescricao"));
    // One order is chosen from the start; Qt keeps the two buttons exclusive because they share a
    // parent.
    optOrderCodigo->setChecked(true);
    for (QRadioButton *o : {optOrderCodigo, optOrderDescricao})
        forms::setTag(o, QStringLiteral("1"));
    forms::setGeometryTwips(*optOrderCodigo, 240, 180, 3735, 285);
    forms::setGeometryTwips(*optOrderDescricao, 240, 540, 3735, 285);
    colocaBotoes(1020, 4335);
    const QList<QWidget *> ordem{optOrderCodigo, optOrderDescricao, cmdImprimir, cmdFechar};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
}

void FrmImpTabela::onLoad()
{
    FrmListagemServico::onLoad();
    mstrTabela = m_def.tabela;
}

// Sorts by the table's own code column or by Descricao, a name fixed here that every table used
// must therefore have. All columns are selected because each layout reads different ones. For the
// contracts form the default gives "Select * from TabContratos order by NumContrato".
QString FrmImpTabela::consulta()
{
    // The table is the form's own, never typed.
    return QStringLiteral("Select * from ") + mstrTabela + QStringLiteral(" order by ")
           + (optOrderCodigo->isChecked() ? m_def.colunaCodigo : QStringLiteral("Descricao"));
}

long FrmImpTabela::contaRegistos()
{
    // A local copy is passed, so m_def keeps its column name whatever the call does with the
    // argument. No condition is given, matching consulta, which does not filter either.
    QString campo = m_def.colunaCodigo;
    return gRavo().ContaRegistos_lng(mstrTabela, campo, QString(), nullptr, QString(), false);
}

// Prints the header shared by all the tables; only the caption and the column titles differ. The
// value returned is the height of the first row.
int FrmImpTabela::ImprimeCabecalhoPagina()
{
    printing::cPrinter &p = dispositivo();
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 14.0, true, false, false); });
    passo([&] { p.L(gNomeEmpresa(), 10, 10); });
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 10.0, true); });
    passo([&] { p.L(caption(), 20, 10); });
    passo([&] { p.pLine(28, 10, 28, 190, 1); });
    for (const frm_imp_tabelas::Titulo &t : frm_imp_tabelas::titulos(m_def.linha))
        passo([&] { p.L(QString::fromUtf8(t.texto), 33, t.x); });
    passo([&] { p.pLine(33, 10, 33, 190, 1); });
    return 38;
}

// Prints one record on one line in the layout of m_def. The columns read in a case must exist in
// the table paired with that layout in the constructors below.
void FrmImpTabela::imprimeLinha(ado::Recordset &rs, int &y)
{
    using frm_imp_tabelas::descricaoDe;
    printing::cPrinter &p = dispositivo();
    auto valor = [&](const char *campo) { return rs(QString::fromLatin1(campo)).Value(); };
    auto texto = [&](const char *campo) { return valor(campo).toStringOrEmpty(); };
    switch (m_def.linha) {
    case Linha::CodigoDescricao:
        passo([&] { p.L(valor("Codigo"), y, 10); });
        passo([&] { p.L(valor("Descricao"), y, 20); });
        break;
    case Linha::Tecnicos:
        passo([&] { p.L(valor("Codigo"), y, 10); });
        passo([&] { p.L(valor("Descricao"), y, 20); });
        passo([&] { p.L(valor("PoloDefault"), y, 110); });
        // The pole's name is not in the technician's record, so it is looked up by code for each
        // row.
        passo([&] { p.L(descricaoDe("TabPolos", texto("PoloDefault")), y, 120); });
        break;
    case Linha::Polos:
        passo([&] { p.L(valor("Codigo"), y, 10); });
        passo([&] { p.L(valor("Descricao"), y, 20); });
        passo([&] {
            const QString cliente = texto("Cliente");
            // A pole without a client is left blank here, with no lookup.
            if (!cliente.trimmed().isEmpty())
                p.L(descricaoDe("Clientes", cliente), y, 110);
        });
        break;
    case Linha::Contratos:
        passo([&] { p.L(valor("NumContrato"), y, 10); });
        passo([&] { p.L(valor("Descricao"), y, 30); });
        passo([&] {
            // Start and end dates share one column, each converted by GData, with the slash
            // printed in any case.
            p.L(gEDiv().GData(texto("DataInicio")) + QStringLiteral(" / ") + gEDiv().GData(texto("DataFim")), y, 100);
        });
        // Limited to 50 from position 140, which ends at 190 like the header rule.
        passo([&] { p.L(descricaoDe("Clientes", texto("Cliente")), y, 140, 50.0); });
        break;
    }
    // Every layout uses a single line, so the step is the same for all.
    y += 4;
}

// The simplest kind of form: a definition and nothing else. Another code and description table can
// be listed by adding a class like this one.
FrmImpTabOcorrencias::FrmImpTabOcorrencias()
    : FrmImpTabela(FormName, Caption, {QStringLiteral("TabOcorrencias"), QStringLiteral("Codigo"), Linha::CodigoDescricao})
{
}

FrmImpTabIntervencoes::FrmImpTabIntervencoes()
    : FrmImpTabela(FormName, Caption,
                   {QStringLiteral("TabIntervencoes"), QStringLiteral("Codigo"), Linha::CodigoDescricao})
{
}

FrmImpTabTecnicos::FrmImpTabTecnicos()
    : FrmImpTabela(FormName, Caption, {QStringLiteral("TabTecnicos"), QStringLiteral("Codigo"), Linha::Tecnicos})
{
}

FrmImpTabPolos::FrmImpTabPolos()
    : FrmImpTabela(FormName, Caption, {QStringLiteral("TabPolos"), QStringLiteral("Codigo"), Linha::Polos})
{
}

// The code column here is NumContrato, not Codigo as in the other forms; it decides the default
// order and is the column given to the count.
FrmImpTabContratos::FrmImpTabContratos()
    : FrmImpTabela(FormName, Caption,
                   {QStringLiteral("TabContratos"), QStringLiteral("NumContrato"), Linha::Contratos})
{
}

} // namespace wd::service
