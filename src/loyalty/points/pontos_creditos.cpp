/*
 * Turns a card's points into credit and sums the credit a customer has left. A conversion runs in
 * one transaction: it takes the customers' lock, prepares the debit, checks the card's balance,
 * then writes the credit row and the debit, so a refusal at either test leaves no row. Called
 * without the history flag it writes the credit row alone, with no lock and no balance test. The
 * credit balance is summed from the same PontosCreditos rows.
 */
#include "loyalty/points/pontos.h"

#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "loyalty/points/pontos_internos.h"
#include "loyalty/vouchers/regras_vales.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "pricing/consultas.h"

namespace wd::loyalty {

namespace pontos_creditos_cpp {

struct Credito {
    QString terceiro;
    QString data;
    QString tipo;
    QString numero;
    QString cartao;
    Currency pontos;
    Currency credito;
    QString afecta;
    QString identifica;
};

// The credit row is always a customer's.
void insereCredito(const Credito &c)
{
    pricing::consultas::executa(
        gConnEmpresa(),
        QStringLiteral("Insert Into PontosCreditos (CliFor,Terceiro,Data,Tipo,Numero,NumCartao,Pontos,Credito,Afecta,"
                       "Identifica,Utilizador,DataSys) Values (?,?,?,?,?,?,?,?,?,?,?,GetDate())"),
        {QStringLiteral("C"), c.terceiro, c.data, c.tipo, c.numero, c.cartao, c.pontos, c.credito, c.afecta,
         c.identifica, gUtilizador()});
}

} // namespace pontos_creditos_cpp

bool Pontos::LancaConvertePontosToCredito(bool blnLancaNoHistoricoPontos, const QString &,
                                          const QString &strTerceiro, const QString &strPData,
                                          const QString &strTipo, const QString &strNumero,
                                          const QString &strNumCartao, Currency &curPontos, Currency &curCredito,
                                          const QString &strAfecta, const QString &strIdentifica)
{
    using namespace pontos_creditos_cpp;
    // The credit row carries the amounts as given; the history writer may
    // change the caller's afterwards.
    const Credito credito{strTerceiro, strPData, strTipo, strNumero, strNumCartao, curPontos, curCredito,
                          strAfecta,   strIdentifica};
    if (!blnLancaNoHistoricoPontos) {
        insereCredito(credito);
        return true;
    }
    // Each early return below destroys this object, which rolls back a transaction begun here; a
    // caller's stays open for the caller to end.
    internos::TransaccaoPontos transaccao(gConnEmpresa());
    // Two workstations converting one card's points wait for each other here.
    vales::bloqueiaClientes(gConnEmpresa());
    QString afecta = QStringLiteral("-");
    // Prepared before the balance test because it makes curPontos its absolute value and refuses
    // zero, so a balance of 0 can never pass. The 1 marks the debit as manual, and the type and
    // number stay empty: it belongs to no document.
    const std::optional<internos::MovimentoPontos> debito = internos::preparaMovimento(
        strTerceiro, strNumCartao, {}, {}, strPData, 1, curPontos, afecta, curCredito, nullptr,
        QStringLiteral("Conversão de Pontos em Crédito"), strIdentifica);
    if (!debito) {
        forms::msgBox(internos::kSemRegistoHistorico, forms::vbExclamation);
        return false;
    }
    // Only points the card holds become credit.
    if (SaldoPontos_Cliente(QStringLiteral("C"), strTerceiro, strNumCartao, {}, {}, {}) < curPontos) {
        // Reached with 120 points held and 121 asked; exactly 120 would pass.
        forms::msgBox(QStringLiteral("Não tem Pontos Disponíveis para Descontar"), forms::vbCritical);
        return false;
    }
    insereCredito(credito);
    // A manual movement is always written.
    (void)internos::gravaMovimento(*debito);
    transaccao.commit();
    return true;
}

Currency Pontos::ValorCredito_cur(const QString &strCliFor, const QString &strTerceiro, const QString &strNumCartao,
                                  const QString &strSQL_Adicional)
{
    pricing::consultas::Condicao c;
    c.e(QStringLiteral("CliFor=?"), {strCliFor});
    c.e(QStringLiteral("Terceiro=?"), {strTerceiro});
    // The calling program's own condition is program text, after the fixed ones.
    c.sql += strSQL_Adicional;
    // Blank means all the customer's cards. Placeholders are filled by position and nothing is
    // bound for the text added above, so it must hold no "?" of its own.
    if (!text::isBlank(strNumCartao))
        c.e(QStringLiteral("NumCartao=?"), {strNumCartao});
    return internos::saldoMaisMenos(gConnEmpresa(), QStringLiteral("PontosCreditos"), QStringLiteral("Credito"), c);
}

} // namespace wd::loyalty
