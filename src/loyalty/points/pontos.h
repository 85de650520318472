#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

namespace wd::loyalty {

// One product line of a document's points as the points form lists it: the
// product, its points and its incidence value as the list shows them
// ("1,234.50", a spending's "12-").
struct LinhaProdutoPontos {
    QString produto;
    QString pontos;
    QString incidencia;
};
using LinhasProdutosPontos = QList<LinhaProdutoPontos>;

// The loyalty points: cards earn ("+") and spend ("-") points, recorded as
// movements in PontosHistorico from which every balance is summed. One
// instance, gPontos(). Members are declared by theme, each theme in its own
// file. Arguments the callers see changed are non-const references.
class Pontos {
public:
    // --- the points rules (pontos_regras.cpp); they read, never write ---
    // Whole points a value is worth for the customer: the earning pair for
    // "+" exactly, the spending pair for any other code. 0 for a value not
    // above 0, no customer or a value ratio of 0 or Null.
    Currency Calcula_Pontos(Currency curValor, const QString &strAfectaPontos, const QString &strCliente);
    // The value points are worth, rounded to the company's value decimals as
    // the value formatter rounds (above 999,999,999 its warning and 0).
    Currency Calcula_Incidencia(Currency curPontos, const QString &strAfectaPontos, const QString &strCliente);
    // Whether the card may be used on the date: always without validity
    // control or a card row; limits compared as texts, an empty one refuses.
    bool Controla_Data_Validade(const QString &strCliente, const QString &strNumCartao, const QString &strPData);
    // The first day of the period of strPeriodicidade that ends on the date
    // ("15" goes back 14 days, "360" a calendar year); other codes, and a
    // reference that is no date, give the reference back.
    QString DataInicial_Periodicidades_str(const QString &strPDataReferencia, const QString &strPeriodicidade);
    // The total rounded to whole points by PontosConfig.Arrendodamento;
    // unchanged without a settings row; a Null mode is RtError 94.
    Currency ArredondaTotalPontos_cur(Currency curTotal);
    // Whether the movement's value reaches the customer's minimum for
    // earning, or else the general one (equal counts).
    bool LIMITE_Minimo_Para_Gerar_pontos_bln(const QString &strCliente, Currency curValorMovimento);
    // The discount percentage of the first bracket of the settings that holds
    // the points (both limits inside); 0 when none.
    Currency EnquadramentoPontos_PERC(Currency curPontos);

    // --- the history writer (pontos_historico.cpp) ---
    // Records one movement: its header in PontosHistorico and one row per
    // product line with points. Writes back "+-" as "-", the points as their
    // absolute value and, for a manual movement without one, the value the
    // points are worth. False when refused (an expired card, no customer, a
    // value below the minimum for earning, no card, points or code). A
    // document's movement is recorded once. Header and product rows are one
    // unit: without a transaction open the writer begins its own. Database
    // errors go to the caller, nothing of the call left written.
    bool LancaHistoricoPontos(const QString &strCliente, const QString &strNumCartao, const QString &strTipo,
                              const QString &strNumero, const QString &strPData, qint16 intLancManual,
                              Currency &curPontos, QString &strAfectaPontos, Currency &curValorIncid,
                              const LinhasProdutosPontos *lvwListaComProdutos, const QString &strObserva = {},
                              const QString &strIdentifica = {});

    // --- balances and the history's upkeep (pontos_saldos.cpp) ---
    // Each filter counts only when not blank. Balances report no error: a
    // failing read adds nothing.
    // Whole points (toward zero) of the customer's usable cards: situation
    // moving and valid today.
    Currency SaldoPontos_Cliente(const QString &strCliFor, const QString &strTerceiro, const QString &strNumCartao,
                                 const QString &strAfectaPontos, const QString &strPDataInicial,
                                 const QString &strPDataFinal);
    // The value balance of all the customer's rows, to four decimals.
    Currency SaldoPontos_Valor_Cliente(const QString &strCliFor, const QString &strTerceiro,
                                       const QString &strNumCartao, const QString &strAfectaPontos,
                                       const QString &strPDataInicial, const QString &strPDataFinal);
    // A product's whole points over every customer's movements.
    Currency SaldoPontos_Produto(const QString &strCliFor, const QString &strProduto, const QString &strNumCartao,
                                 const QString &strAfectaPontos, const QString &strPDataInicial,
                                 const QString &strPDataFinal);
    // A product's value balance over every customer's movements.
    Currency SaldoPontos_Valor_Produto(const QString &strCliFor, const QString &strProduto,
                                       const QString &strNumCartao, const QString &strAfectaPontos,
                                       const QString &strPDataInicial, const QString &strPDataFinal);
    // Moves the old card's balance to the new card, dated today: a "-" row
    // and a "+" row, both or neither, read and written under the customers'
    // lock row. False, nothing written, for no balance or a refused row.
    bool SaldarPontos_Cartoes(const QString &strCliFor, const QString &strTerceiro, const QString &strNumCartaoAntigo,
                              const QString &strNumCartaoNovo);
    // Deletes the movements and product lines that match the filters (a date
    // wins over a year) on conn, in one transaction; True when a row went.
    // All filters empty deletes nothing.
    bool EliminarHistoricoPontos_bln(const QString &strCliFor, const QString &strTerceiro, const QString &strNumCartao,
                                     const QString &strTipo, const QString &strNumero, const QString &strPData,
                                     const QString &strAno, ado::Connection &conn);
    // Expired cards are not settled: nothing is read or written.
    Variant SaldarCartoesExpirados();

    // --- credit from points (pontos_creditos.cpp) ---
    // A credit movement in PontosCreditos and, with blnLancaNoHistoricoPontos,
    // the points' debit in the history ("Conversão de Pontos em Crédito"),
    // both or neither, under the customers' lock row, only from points the
    // card holds. The history writer's write-backs reach curPontos and
    // curCredito.
    bool LancaConvertePontosToCredito(bool blnLancaNoHistoricoPontos, const QString &strCliFor,
                                      const QString &strTerceiro, const QString &strPData, const QString &strTipo,
                                      const QString &strNumero, const QString &strNumCartao, Currency &curPontos,
                                      Currency &curCredito, const QString &strAfecta, const QString &strIdentifica);
    // The customer's credit balance ("+" less "-"); strSQL_Adicional is the
    // calling program's own condition (" and ..."), after the fixed ones.
    Currency ValorCredito_cur(const QString &strCliFor, const QString &strTerceiro, const QString &strNumCartao,
                              const QString &strSQL_Adicional);

    // --- the points of a document (controlo_pontos.cpp) ---
    // The entry of the points for a customer document (date "yyyy-mm-dd"):
    // the customer change when the settings allow it, the affect code derived
    // when none is given, the card chosen when none is given, then the points
    // window that computes and records them. strCliente, strNumCartao and
    // strAfectaPontos come back as settled. Errors are reported here; the
    // result is always false.
    bool ControloPontos(QString &strCliente, QString &strNumCartao, const QString &strTipo, const QString &strNumero,
                        const QString &strPData, qint16 intLancManual, Currency curPontos, QString &strAfectaPontos);
};

Pontos &gPontos();

// Whether this program runs as the restaurant sibling (its executable's name
// compared in capitals): the points' windows show and ask less there.
bool emRestaurante();

} // namespace wd::loyalty
