/*
 * Sets up the columns of the reflected entries list, reads and writes its cells and decides
 * whether a row is complete. Cells are reached through the list's manager, either by field name or
 * by Coluna, the latter through references kept after the first lookup. CriaColunas gives the
 * columns the field names that those lookups use, so it comes before any cell access. Every change
 * the model announces marks the stored sums as out of date. ValidaLancamento turns a row into a
 * code, and verificaLinha acts on it by colouring and unticking the row.
 */
#include "accounting/entries/lancamentos_refletidos.h"

#include "core/money/dinheiro.h"
#include "core/parameters/parametros_gerais.h"
#include "platform/forms/list_view.h"
#include "platform/forms/list_view_model.h"

#include <iterator>

namespace wd::accounting {

using ui::CListViewManager;

// The general level is also the answer for a value outside the enumeration.
QString legendaNivel(Nivel n)
{
    switch (n) {
    case Nivel::Analitica: return QStringLiteral("Analítica");
    case Nivel::Orcamental: return QStringLiteral("Orçamental");
    default: return QStringLiteral("Geral");
    }
}

LancamentosRefletidos::LancamentosRefletidos(forms::ListView &lvwLancamentos) : m_lista(lvwLancamentos)
{
    m_gestor.setListView(&m_lista);
    // Any change the model tells may move the totals; the manager, a member,
    // ends the connections with this object.
    const forms::ListViewModel *modelo = m_lista.listModel();
    // Only lowers the flag and calculates nothing, so many changes in a row cost little. It
    // captures this, so the object must stay at the same address while the connections last.
    const auto mudou = [this] { m_somasEmDia = false; };
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, &m_gestor, mudou);
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, &m_gestor, mudou);
    QObject::connect(modelo, &QAbstractItemModel::rowsRemoved, &m_gestor, mudou);
    QObject::connect(modelo, &QAbstractItemModel::rowsMoved, &m_gestor, mudou);
    QObject::connect(modelo, &QAbstractItemModel::columnsInserted, &m_gestor, mudou);
    QObject::connect(modelo, &QAbstractItemModel::columnsRemoved, &m_gestor, mudou);
    QObject::connect(modelo, &QAbstractItemModel::modelReset, &m_gestor, mudou);
    QObject::connect(modelo, &QAbstractItemModel::layoutChanged, &m_gestor, mudou);
}

// Compares the count that Qt's views get from rowCount() with the model's own rows().
bool LancamentosRefletidos::linhasTodasPublicadas() const
{
    const forms::ListViewModel *modelo = m_lista.listModel();
    return modelo->rowCount() == modelo->rows();
}

long LancamentosRefletidos::linhas() const { return m_lista.itemCount(); }

void LancamentosRefletidos::CriaColunas()
{
    // Decimals for the amounts and for the VAT rate; the percentage column has a fixed 4 instead.
    const int d = parametrosGerais().gDecimaisReflexao.valores;
    const QString &sinais = parametrosGerais().gOpcoesSinalRecap;
    // Inside this function the name hides the enumeration Coluna. campo is a reference, so it must
    // be given a string that outlives the table, as the campo constants do.
    struct Coluna {
        QString legenda; // a literal: no copy of its characters a column
        const QString &campo;
        int largura;
        int alinhamento;
        int tipo;
        int decimais;
        QString opcoes;
    };
    const auto E = CListViewManager::AlignLeft;
    const auto D = CListViewManager::AlignRight;
    const auto T = CListViewManager::Text;
    const auto N = CListViewManager::Number;
    // In order of display, as each is appended after the one before. ContaQueGerouIva has width 0:
    // it takes no room but still holds the account that verification and totals can read by field.
    const Coluna colunas[] = {
        {QStringLiteral("Data"), campo::Data, 1300, E, CListViewManager::Date, 0, {}},
        {QStringLiteral("Diário"), campo::Diario, 800, E, T, 0, {}},
        {QStringLiteral("Conta"), campo::Conta, 1500, E, T, 0, {}},
        {QStringLiteral("Número"), campo::Numero, 1300, E, T, 0, {}},
        {QStringLiteral("Descrição"), campo::Descricao, 1400, E, T, 0, {}},
        {QStringLiteral("Afecta"), campo::Afecta, 800, E, CListViewManager::Options, 0,
         QStringLiteral("C:Crédito;D:Débito;")},
        {QStringLiteral("%"), campo::PercReflex, 1100, D, N, 4, {}},
        {QStringLiteral("Valor"), campo::Valor, 1200, D, N, d, {}},
        {QStringLiteral("Cod.Iva"), campo::CodIva, 800, E, T, 0, {}},
        {QStringLiteral("Tx.Iva."), campo::TaxaIva, 1000, D, N, d, {}},
        {QStringLiteral("Val.Iva"), campo::ValIva, 1000, D, N, d, {}},
        {QStringLiteral("Valor Recap."), campo::ValRecap, 1200, D, N, d, {}},
        {QStringLiteral("Afecta Recap"), campo::SinalRecap, 1200, E, CListViewManager::Options, 0, sinais},
        {QStringLiteral("P.Alt."), campo::PodeAlterar, 1000, E, CListViewManager::Options, 0,
         QStringLiteral("1:Sim;0:Não;")},
        {QStringLiteral("Contribuinte"), campo::Contribuinte, 1300, E, T, 0, {}},
        {QStringLiteral("ContaQueGerouIva"), campo::ContaQueGerouIva, 0, E, T, 0, {}},
        {QStringLiteral("AcertoG"), campo::AcertoG, 1000, E, N, 0, {}},
        {QStringLiteral("AcertoA"), campo::AcertoA, 1000, E, N, 0, {}},
        {QStringLiteral("AcertoO"), campo::AcertoO, 1000, E, N, 0, {}},
        {QStringLiteral("Acerto1"), campo::Acerto1, 1000, E, N, 0, {}},
        {QStringLiteral(""), campo::Path, 1000, E, T, 0, {}},
    };
    // Stays open to the end of the function, so it spans all the appended columns and the switch
    // to checkboxes.
    const forms::ListView::ColumnBatch lote(m_lista);
    for (const Coluna &c : colunas)
        m_gestor.AppendColumns(c.legenda, c.largura, c.alinhamento, c.tipo, c.decimais, c.opcoes, c.campo);
    m_lista.setCheckboxes(true);
}

Currency LancamentosRefletidos::numero(const QString &field, long row) const
{
    return montantes::dinheiro(m_gestor.GetColumnValue(field, row));
}

QString LancamentosRefletidos::texto(const QString &field, long row) const
{
    return m_gestor.GetColumnValue(field, row).toStringOrEmpty().trimmed();
}

// The names must stand in the order of the enumeration Coluna. The assertion compares only the
// counts, so two swapped names would still compile and send values to the wrong column. A
// reference is looked up on first use and again whenever the kept one is no longer valid.
ui::CListViewManager::FieldRef LancamentosRefletidos::ref(Coluna c) const
{
    static const QString *const nomes[] = {
        &campo::Data,     &campo::Diario,     &campo::Conta,        &campo::Numero,           &campo::Descricao,
        &campo::Afecta,   &campo::PercReflex, &campo::Valor,        &campo::CodIva,           &campo::TaxaIva,
        &campo::ValIva,   &campo::ValRecap,   &campo::SinalRecap,   &campo::PodeAlterar,      &campo::Contribuinte,
        &campo::ContaQueGerouIva, &campo::AcertoG, &campo::AcertoA, &campo::AcertoO,         &campo::Acerto1,
        &campo::Path};
    static_assert(std::size(nomes) == size_t(Coluna::Quantas));
    ui::CListViewManager::FieldRef &r = m_refs[size_t(c)];
    if (!r.valid())
        r = m_gestor.fieldRef(*nomes[size_t(c)]);
    return r;
}

Variant LancamentosRefletidos::valor(Coluna c, long row) const { return m_gestor.GetColumnValue(ref(c), row); }

void LancamentosRefletidos::escreve(Coluna c, const Variant &v, long row) { m_gestor.SetColumnValue(ref(c), v, row); }

// Takes the amount directly when the manager can give one, and otherwise converts the cell's
// general value to money.
Currency LancamentosRefletidos::numero(Coluna c, long row) const
{
    if (const std::optional<Currency> montante = m_gestor.GetColumnAmount(ref(c), row))
        return *montante;
    return montantes::dinheiro(valor(c, row));
}

QString LancamentosRefletidos::texto(Coluna c, long row) const { return textoCru(c, row).trimmed(); }

// A cell with nothing but spaces counts as blank. Trimming a view of the text avoids building a
// second string.
bool LancamentosRefletidos::celulaEmBranco(Coluna c, long row) const
{
    const QString t = textoCru(c, row);
    return QStringView(t).trimmed().isEmpty();
}

QString LancamentosRefletidos::textoCru(Coluna c, long row) const { return m_gestor.GetColumnText(ref(c), row); }

// Negative when something is missing: -1 diary, -2 date, -3 side, -4 number, -5 account, -6
// taxpayer. A complete row gives 1, or 0 when its amount is zero. Only the first gap is told, so a
// row without date and account gives -2.
qint16 LancamentosRefletidos::ValidaLancamento(long row) const
{
    const Coluna obrigatorias[] = {Coluna::Diario, Coluna::Data, Coluna::Afecta, Coluna::Numero, Coluna::Conta};
    // The code comes from the position in the array: a blank Afecta, at index 2, gives -3.
    // Reordering the array changes the codes, and the bound 5 must follow its length.
    for (qint16 i = 0; i < 5; ++i)
        if (celulaEmBranco(obrigatorias[i], row))
            return qint16(-1 - i);
    // Only a recap amount above zero requires a taxpayer; zero and negative ones pass without.
    if (numero(Coluna::ValRecap, row) > Currency() && celulaEmBranco(Coluna::Contribuinte, row))
        return -6;
    return numero(Coluna::Valor, row) != Currency() ? 1 : 0;
}

// True for 0 as well as 1, so a zero amount does not fail a row. A row that passes is left
// untouched: red from an earlier check, or a tick taken away, is not restored here.
bool LancamentosRefletidos::verificaLinha(long row)
{
    if (ValidaLancamento(row) >= 0)
        return true;
    m_gestor.ChangeItemColor(cor::Vermelho, row);
    m_lista.setChecked(int(row), false);
    return false;
}

} // namespace wd::accounting
