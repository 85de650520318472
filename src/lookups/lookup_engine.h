#pragma once

#include "lookups/lookup_definition.h"
#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/rt_error.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace wd::ado { class Recordset; }

namespace wd::lookups {

// How the check of a typed code ended.
enum class FimValidacao {
    Vazio,       // a blank box: no query
    Encontrado,  // a row: its code and description written
    Inexistente, // no row: the message shown, box and label emptied
    Falhou,      // the query could not run: nothing shown, both kept
};

// What a member does besides the box and the label: after the grid (with
// its result) and after each end of the check (with the row when one was
// found). ClientesVornak's member number, IVA's rate and TipoMov's number
// box are written here.
struct AlvosAdicionais {
    std::function<void(const QList<Variant> &arrRetorno)> aposGrelha;
    std::function<void(FimValidacao fim, const ado::Recordset *linha)> aposValidacao;
};

// One call of a member: the caller's controls and variables. Mostra_Browse
// and strSQL_Adicional are the caller's and change as the steps say.
struct ChamadaPesquisa {
    ChamadaPesquisa(QWidget *txt, QWidget *lbl, bool &mostraBrowse, QString &sqlAdicional, QString defaultLabel = {})
        : TXTtext(txt), lblLabel(lbl), Mostra_Browse(mostraBrowse), strSQL_Adicional(sqlAdicional),
          strDefault_Label(std::move(defaultLabel))
    {
    }
    QWidget *TXTtext;
    QWidget *lblLabel;
    bool &Mostra_Browse;
    QString &strSQL_Adicional;
    QString strDefault_Label;
    QString strInnerJoin;          // "{join}"
    QString strDistinct;           // "{distinct}"
    QString tabela;                // "{tabela}"
    // Appended to strSQL_Adicional after the code condition, in every mode.
    QString condicaoEntidade;
    // The grid's and the check's connection; null: the company's.
    const ado::Connection *ligacao = nullptr;
    // A connection of the call's own, opened by abre after the prefixes and
    // the conditions (they stay changed whatever it answers), then the grid's
    // and the check's, closed on every path, the empty text included. When
    // it does not open: with terminaSeFalhar box and label are emptied and
    // the call ends; without, the call goes on (the grid lists nothing, a
    // check cannot run).
    struct LigacaoPropria {
        std::function<bool(ado::Connection &)> abre;
        bool terminaSeFalhar = false;
    };
    std::optional<LigacaoPropria> ligacaoPropria;
    bool blnMultiSeleccao = false;
    AlvosAdicionais alvos;
    // A description held as a value instead of a control: when set, what
    // the steps write to the label goes here (lblLabel is not used).
    Variant *etiquetaValor = nullptr;
};

// The steps every member follows, on one definition and one call:
//  1. trim the box (unless the member reads it as typed);
//  2. "\" and "/" give the search text and field and set Mostra_Browse;
//     without a prefix, Mostra_Browse true searches with an empty text;
//  3. otherwise the code is prepared and " And <column>='<code>'" appended
//     to strSQL_Adicional, also for an empty code;
//  4. a blank search field becomes the member's default;
//  5. with Mostra_Browse the grid opens (the user's situation filter
//     appended first where the member has it; its fixed condition put
//     before strSQL_Adicional in the grid's text only); its choice goes to box and
//     label, the focus to the box, no check follows;
//  6. without it a non-blank code is checked: the row's code and
//     description are written, or the member's message shown (critical
//     icon, the program's title) and both controls emptied;
//  7. a blank box and label show strDefault_Label.
// Each statement that fails is passed over as the contract says: a check
// that cannot run keeps the prepared code and the label; a Null keeps its
// control; a grid closed without a choice empties both. A member with
// propagaErros lets its first failure reach the caller.
// Hand-written members run the steps one by one with their own in between.
class MotorPesquisa {
public:
    MotorPesquisa(const DefinicaoPesquisa &definicao, ChamadaPesquisa &chamada);

    // Every step in order.
    void executa();
    // The steps after the trim.
    void continua();

    void apara();                    // 1
    bool aplicaRegraLista();         // between 1 and 2; false: the call ends
    void modo();                     // 2
    void modoDe(const QString &t);   // 2, on a text other than the box's
    bool entradaDirecta() const { return m_directa; } // 3 applies
    void preparaCodigo();            // 3, the preparation (the product rules included)
    void acrescentaCondicaoCodigo(); // 3, the condition
    void campoPorDefeito();          // 4
    void grelha();                   // 5
    void valida();                   // 6
    void etiquetaPorDefeito();       // 7

    QString texto() const;
    const QString &chave() const { return m_chave; }
    const QString &campo() const { return m_campo; }
    // The connection of the grid and the check.
    const ado::Connection &ligacao() const;
    // A query text of the definition with the call's fragments in place.
    QString comFragmentos(const QString &modelo) const;

    // Pending events run, and the focus goes to the box.
    void eventosEFoco();
    // The box repainted and pending events run.
    void repintaEEventos();
    // The definition's grid-only condition; empty for none.
    QString condicaoGrelha() const;

    // The description, in the label or the value that stands for it.
    QString textoEtiqueta() const;
    void escreveEtiqueta(const QString &texto);

private:
    void preparaProduto();
    // The step run; a failure passed over (false) unless the member lets
    // its failures reach the caller.
    template <class Passo> bool tenta(Passo &&passo) const
    {
        if (m_d.propagaErros) {
            passo();
            return true;
        }
        try {
            passo();
            return true;
        } catch (const RtError &) {
            return false;
        }
    }

    const DefinicaoPesquisa &m_d;
    ChamadaPesquisa &m_c;
    QString m_chave;
    QString m_campo;
    bool m_directa = false;
};

// A Nothing connection of the caller becomes the company's, in the caller's
// variable; the grid and the check then run on it.
const ado::Connection *ligacaoOuEmpresa(std::optional<ado::Connection> &Connectta);

// An amount as the grid shows it, written with the program's regional
// separators, read back with the same ones (TextoParaValor).
Currency valorComoMostrado(const QString &texto);

// Closes a connection when it is open; a failure is passed over.
void fechaLigacao(ado::Connection &conn);

// The whole lookup of a regular member.
void executaPesquisa(const DefinicaoPesquisa &definicao, ChamadaPesquisa &chamada);
// The same for a member of the plain signature.
void executaPesquisa(const DefinicaoPesquisa &definicao, QWidget *TXTtext, QWidget *lblLabel, bool &Mostra_Browse,
                     QString &strSQL_Adicional, const QString &strDefault_Label);

// A column of a found row; nothing for a Null or a column it lacks (the
// control it goes to then keeps what it showed).
std::optional<Variant> valorDaLinha(const ado::Recordset *linha, const QString &coluna);

// The text of a text box (one line or several), label or button, and its setting; other widgets
// have none.
QString textoDe(const QWidget *controlo);
void mudaTexto(QWidget *controlo, const QString &texto);

} // namespace wd::lookups

// A member of the plain signature that is one definition (used inside
// namespace wd::lookups).
#define WD_MEMBRO_DEFINIDO(membro, definicao)                                                                      \
    void PesquisaTabelas::membro(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,                  \
                                 SqlAdicional strSQL_Adicional, const QString &strDefault_Label)                   \
    {                                                                                                              \
        static const DefinicaoPesquisa d = definicao;                                                              \
        executaPesquisa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);                \
    }

// The same for a member that also takes the grid's font size, which the
// grid does not use.
#define WD_MEMBRO_DEFINIDO_COM_FONTE(membro, definicao)                                                            \
    void PesquisaTabelas::membro(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,                  \
                                 SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int)              \
    {                                                                                                              \
        static const DefinicaoPesquisa d = definicao;                                                              \
        executaPesquisa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);                \
    }
