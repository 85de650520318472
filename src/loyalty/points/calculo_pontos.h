#pragma once

// The points of one customer document as the points window shows them: the
// document's affect code and control kind from the customer's configuration,
// then the points of the header (a current-account document, with the
// customer's ratios) or of each product line (an invoicing document, with the
// product rule that applies to the line, else the general rule). It reads,
// never writes.

#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace wd::loyalty {

// The workstation's clock the computation takes its time from; tests put
// their own in its place. Returns the clock it replaces; an empty one brings
// the machine's back.
using RelogioPontos = std::function<QTime()>;
RelogioPontos defineRelogioPontos(RelogioPontos relogio);
// The computation's time, "HH:mm".
QString horaPontos();

// The affect code of a document type for the customer ("+" earns, "-"
// spends, "+-" returns), each later column's match overriding the one
// before, with the control kind (1 by quantity, 2 by value, 0 none) of the
// winning column's first row. Nothing when the type is none of them.
struct AfectacaoPontos {
    QString codigo;
    qint16 controlo = 0;
};
std::optional<AfectacaoPontos> afectacaoPontos(const QString &strCliente, const QString &strTipo);

// One customer's rule for a product as the choice reads it; a Null column is
// nothing (every test that reads it fails).
struct RegraProdutoPontos {
    qint64 numRegisto = 0;
    std::optional<QString> armazem;
    std::optional<QString> dataInicial;
    std::optional<QString> dataFinal;
    std::optional<QString> horaInicial;
    std::optional<QString> horaFinal;
};

// The index in `regras` (read in date and hour order) of the rule for a line
// of warehouse `armazem` (nothing: Null) on the date "yyyy-mm-dd" at the time
// "HH:mm": an undated rule without hours at once, else the last valid dated
// rule nested in the one chosen before it. Nothing when none applies.
std::optional<int> escolheRegraProduto(const QList<RegraProdutoPontos> &regras, const std::optional<QString> &armazem,
                                       const QString &pData, const QString &hora);

// One product line as listed: its values as read, its incidence and its
// points (unrounded).
struct LinhaCalculoPontos {
    QString numRegisto;
    QString produto;
    QString descricao;
    Variant quantidade;
    Variant valorIliq;
    Variant totalDesconto;
    Variant valorIva;
    Currency incidencia;
    Currency pontos;
};

// What the computation leaves in the window; a part it did not reach is
// left as it was.
struct CalculoPontos {
    bool mostraParaConfirmar = false;
    QString afecta;  // "+", "-" or "+-"; empty: not derived
    QString situacao;
    bool creditoPermitido = true;
    std::optional<bool> paginaProdutos;  // on for "FC", off for "CL"
    QList<LinhaCalculoPontos> linhas;
    bool comTotais = false;  // the boxes take the totals below
    Currency iliquido;
    Currency desconto;
    Currency iva;
    Currency incidencia;
    Currency pontos;  // the lines' points added up, not rounded
    QString recusa;   // shown with the critical icon
};

// The computation for the customer's document (date "yyyy-mm-dd") at the
// time "HH:mm". It catches nothing: a database error, a Null amount or rule
// value (RtError 94) and a zero ratio of a current-account customer (RtError
// 11) go to the caller.
CalculoPontos calculaPontosDocumento(const QString &strCliente, const QString &strTipo, const QString &strNumero,
                                     const QString &strPData, const QString &strHora);

} // namespace wd::loyalty
