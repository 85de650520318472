#pragma once

// The reflected-entry list (the form's lvwLancamentos driven by its
// GestorLancamentos): one row a journal line, read and written by field name;
// the row check, the debit, credit and balance totals of the three levels
// with the balancing of each level on its marked row, the recomputation of
// the rows under a level-balancing row, and the building of the rows from a
// loaded template.

#include "accounting/templates/aviso_falha_template.h"
#include "accounting/templates/cc_ramos.h"
#include "accounting/templates/valores_reflexao.h"
#include "platform/db/ado/connection.h"
#include "ui/listview/clistview_manager.h"

#include <QString>

#include <array>
#include <functional>

namespace wd::forms { class ListView; }
namespace wd::ado { class Recordset; }

namespace wd::accounting {

class ColunasTemplate;

// The field names of the list's columns.
namespace campo {
inline const QString Data = QStringLiteral("Data");
inline const QString Diario = QStringLiteral("Diario");
inline const QString Conta = QStringLiteral("Conta");
inline const QString Numero = QStringLiteral("Numero");
inline const QString Descricao = QStringLiteral("Descricao");
inline const QString Afecta = QStringLiteral("Afecta");
inline const QString PercReflex = QStringLiteral("PercReflex");
inline const QString Valor = QStringLiteral("Valor");
inline const QString CodIva = QStringLiteral("CodIva");
inline const QString TaxaIva = QStringLiteral("taxaiva");
inline const QString ValIva = QStringLiteral("valiva");
inline const QString ValRecap = QStringLiteral("ValRecap");
inline const QString SinalRecap = QStringLiteral("Sinalrecap");
inline const QString PodeAlterar = QStringLiteral("PodeAlterar");
inline const QString Contribuinte = QStringLiteral("Contribuinte");
inline const QString ContaQueGerouIva = QStringLiteral("ContaQueGerouIva");
inline const QString AcertoG = QStringLiteral("AcertoG");
inline const QString AcertoA = QStringLiteral("AcertoA");
inline const QString AcertoO = QStringLiteral("AcertoO");
inline const QString Acerto1 = QStringLiteral("Acerto1");
inline const QString Path = QStringLiteral("Path");
} // namespace campo

// The list's columns in the order CriaColunas makes them, each the field of
// the same name above.
enum class Coluna {
    Data, Diario, Conta, Numero, Descricao, Afecta, PercReflex, Valor, CodIva, TaxaIva, ValIva, ValRecap,
    SinalRecap, PodeAlterar, Contribuinte, ContaQueGerouIva, AcertoG, AcertoA, AcertoO, Acerto1, Path, Quantas
};

// Row colours (0x00BBGGRR) by adjustment kind, and of a refused row.
namespace cor {
inline constexpr qint32 Preto = 0x000000;
inline constexpr qint32 Vermelho = 0x0000FF;
inline constexpr qint32 Azul = 0xFF0000;
inline constexpr qint32 Verde = 0x008000;
inline constexpr qint32 Magenta = 0xFF00FF;
} // namespace cor

// The six totals of the ticked rows and the nine texts of the frames, in the
// order of their labels: lblDeb, lblCred, lblSaldo, lblDebA, lblCredA,
// lblSaldoA, lblDebO, lblCredO, lblSaldoO.
struct TotaisNiveis {
    std::array<Currency, 3> debito{};  // by Nivel
    std::array<Currency, 3> credito{};
    Currency saldo(Nivel n) const { return debito[size_t(n)] - credito[size_t(n)]; }
    std::array<QString, 9> textos;
};

// A level's frame caption: "Geral", "Analítica", "Orçamental".
QString legendaNivel(Nivel n);

// The entry being reflected, as ShowIns gives it to the building.
struct EntradaReflexao {
    QString contaOrigem; // with or without dots
    QString afecta;      // "C" or "D"
    QString diario;
    QString descricao;
    QString data;
    QString numero;
    QString contribuinte;
};

class LancamentosRefletidos {
public:
    explicit LancamentosRefletidos(forms::ListView &lvwLancamentos);

    ui::CListViewManager &GestorLancamentos() { return m_gestor; }
    const ui::CListViewManager &GestorLancamentos() const { return m_gestor; }
    forms::ListView &lvwLancamentos() const { return m_lista; }
    long linhas() const;

    // The 21 columns in their order, and the check boxes on.
    void CriaColunas();

    // The row check of a row (from 1): -1 to -6 when it cannot be written
    // (no journal, date, side, number, account; a recapitulation value
    // without a tax number), 1 with a value, 0 for a line of value 0.
    qint16 ValidaLancamento(long row) const;
    // The check, and a refused row shown red and unticked. True when it passed.
    bool verificaLinha(long row);

    // The totals of the ticked rows, shown, and each unbalanced level settled
    // on its first ticked row marked for it, then shown again.
    void CalculaTotaisNiveis();
    // The rows that hang under each row of Acerto1 2 again from its value,
    // then CalculaTotaisNiveis.
    void RecalculaAcertos();
    // The totals of the ticked rows as they are, shown; nothing is moved.
    void mostraTotais();
    // The totals with their texts, formatted when first asked for.
    const TotaisNiveis &totais() const;
    // A level's balance in the totals last taken, without their texts.
    Currency saldo(Nivel n) const { return m_totais.saldo(n); }
    // Told of the totals each time they are taken; without one, totals taken
    // again and again while the list is built are not formatted each time.
    void setMostradorTotais(std::function<void(const TotaisNiveis &)> mostrador) { m_mostrador = std::move(mostrador); }

    // The rows of the branches of `ramos` (the template of the entry's
    // account, loaded and spread), read again from the template with its VAT
    // and accounts on conn; then the level balancing. A query that cannot run
    // leaves the list empty and is told through `aviso`.
    void CarregaLancamentosRefletidos(ado::Connection &conn, const EntradaReflexao &entrada, const CCRamos &ramos,
                                      AvisoFalhaTemplate &aviso);
    // The same from the template as abreTemplateComIva opened it, from its
    // current row on (left open); null: its query could not run.
    void CarregaLancamentosRefletidos(ado::Recordset *modelo, const EntradaReflexao &entrada, const CCRamos &ramos);
    // The same with the template's columns found already (as the tree found them).
    void CarregaLancamentosRefletidos(ado::Recordset &modelo, const ColunasTemplate &colunas,
                                      const EntradaReflexao &entrada, const CCRamos &ramos);

    // A cell as a number (0 for an empty one) and as trimmed text.
    Currency numero(const QString &field, long row) const;
    QString texto(const QString &field, long row) const;
    // The same by column, and the cell as the manager gives it back and
    // writes it: each column's field looked up once, not at every cell.
    Currency numero(Coluna c, long row) const;
    QString texto(Coluna c, long row) const;
    Variant valor(Coluna c, long row) const;
    // The cell as text untrimmed (valor(...).toStringOrEmpty()).
    QString textoCru(Coluna c, long row) const;
    // The cell empty or blanks only.
    bool celulaEmBranco(Coluna c, long row) const;
    void escreve(Coluna c, const Variant &valor, long row);

private:
    TotaisNiveis somaNiveis() const;
    // Every row shown to the model's views: changes to rows not yet shown
    // are not told, so sums are kept only while there are none.
    bool linhasTodasPublicadas() const;
    // The first ticked row, from the top, of the level with its marker at 1
    // and a debit or credit side; 0 when none.
    long linhaMarcada(Nivel n) const;
    bool pertenceAoRamo(const QString &pathRamo, long row) const;
    void carregaRamo(const ColunasTemplate &rs, const EntradaReflexao &entrada, const CCRamos &ramos);

    ui::CListViewManager::FieldRef ref(Coluna c) const;

    forms::ListView &m_lista;
    ui::CListViewManager m_gestor;
    // Found once each; one not found yet (no columns made) is looked up again.
    mutable std::array<ui::CListViewManager::FieldRef, size_t(Coluna::Quantas)> m_refs{};
    mutable TotaisNiveis m_totais;
    mutable bool m_textosFeitos = true; // m_totais.textos are those of its sums
    // m_totais' sums are those of the list as it stands: no cell, tick or row
    // of it has changed since (the list's model tells each change).
    bool m_somasEmDia = false;
    std::function<void(const TotaisNiveis &)> m_mostrador;
};

} // namespace wd::accounting
