/*
 * Decides whether a movement may be entered for a customer in view of the credit limit, and tells
 * the user when it may not. The reads go from the user's settings to the customer's group, the
 * customer and the movement type, and the method leaves with true as soon as one of them gives no
 * ground to refuse. Past the limit, the type decides between refusing and letting through, and may
 * offer to send the case for approval. That request never changes the answer.
 */
#include "rules/ravo/ravo.h"

#include "core/money/dinheiro.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "rules/ravo/ravo_reads.h"
#include "ui/dialogs/msg_box.h"

#include <optional>

namespace wd {

namespace ravo_credit_limit {

using ravo_reads::flagOn;

// A read whose failure the control passes over.
std::optional<QList<Variant>> linha(const QString &sql)
{
    return ravo_reads::firstRowIfAny(sql, gConnEmpresa());
}

using montantes::dinheiroOuZero;

QString limite() { return QString::fromUtf8("Cliente já ultrapassou o seu Limite de Crédito."); }

void recusa(const QString &texto)
{
    forms::msgBox(texto, forms::vbCritical, QString::fromUtf8("A T E N Ç Ã O !"));
}

} // namespace ravo_credit_limit

bool Ravo::LimiteDebito_Cliente_bln(QString &strCliente, const QString &strTipo, Currency curValorLancamento)
{
    using namespace ravo_credit_limit;
    using db::sqlQuote;
    const auto util = linha(QStringLiteral("Select BloqueiaCliente from UtilConfGeral With (NoLock) Where Utilizador=")
                            + sqlQuote(gUtilizador()));
    // The check applies only to users whose row has the flag on; without a row there is no check.
    if (!util || !flagOn(util->at(0)))
        return true;

    // Left unset unless the group supplies a limit, so that a group limit of 0 is still told apart
    // from having none.
    std::optional<Currency> limiteGrupo;
    if (const auto grupo = linha(QStringLiteral("Select Cliente,CtrlLimiteCredito,LimiteCredito from SubClientes "
                                                "With (NoLock) Where Cliente=")
                                 + sqlQuote(strCliente) + QStringLiteral(" or SubCliente=") + sqlQuote(strCliente))) {
        const QString principal = grupo->at(0).toStringOrEmpty();
        const QString controlo = grupo->at(1).toStringOrEmpty();
        // With "CP" the main customer takes over, and its balance, limit and delivery-note
        // settings count from here on; the caller's variable changes too. With "TB" the customer
        // stays and only the limit comes from the group row.
        if (principal != strCliente && controlo == QLatin1String("CP"))
            strCliente = principal;
        if (controlo == QLatin1String("TB"))
            limiteGrupo = dinheiroOuZero(grupo->at(2));
    }

    const auto cliente = linha(QStringLiteral("Select LimiteCredito,LimiteCredito_PermiteGuias,"
                                              "LimiteCredito_NumMaxGuias from Clientes With (NoLock) Where Codigo=")
                               + sqlQuote(strCliente));
    if (!cliente)
        return true;
    // Without a balance callback the balance counts as 0, and the movement alone is held against
    // the limit.
    const Currency saldo = m_saldoCliente ? m_saldoCliente(strCliente) : Currency();
    // An empty limit is a limit of 0: no debt at all.
    const Currency limiteCredito = limiteGrupo.value_or(dinheiroOuZero(cliente->at(0)));
    // Reaching the limit exactly is allowed: with a limit of 1000 and a balance of 900, a movement
    // of 100 passes and 100.01 goes on to the checks below.
    if (saldo + curValorLancamento <= limiteCredito)
        return true;

    // Without a type there is no row to say whether approval may be asked for, so this is a plain
    // refusal.
    if (text::isBlank(strTipo)) {
        recusa(limite() + QStringLiteral("\rNão Deve Movimentar"));
        return false;
    }
    const auto tipo = linha(QStringLiteral("Select AfectaCli,GuiaTransp,Autorizacao from TabTipoMov With (NoLock) "
                                           "Where Codigo=")
                            + sqlQuote(strTipo));
    if (!tipo)
        return true;
    // Called after a refusal has been shown. It files a request only when the type's Autorizacao
    // flag is on and the user picks the first button.
    const auto pedeAprovacao = [&] {
        if (!flagOn(tipo->at(2)))
            return;
        if (frmMsgBox::Mensagem_int(QString::fromUtf8("Enviar para Aprovação"), 1, QStringLiteral("&Sim"),
                                    QString::fromUtf8("&Não"), false, QString())
            != 1)
            return;
        try {
            QString motivo = QString::fromUtf8("Atingiu o Limite de Crédito");
            AutorizaMov_Registo(gConnEmpresa(), strTipo, strCliente, motivo);
        } catch (const std::exception &) {
            // Not filed; the document stays refused all the same.
        }
    };
    // The two tests below are independent and can only turn this to false. A type that meets
    // neither passes even though the limit is exceeded.
    bool resultado = true;
    if (tipo->at(0).toStringOrEmpty() == QLatin1String("D+")) {
        resultado = false;
        recusa(limite() + QString::fromUtf8("\rNão pode Movimentar"));
        pedeAprovacao();
    }
    if (tipo->at(1).toStringOrEmpty() == QLatin1String("1")) {
        if (!flagOn(cliente->at(1))) {
            resultado = false;
            recusa(limite() + QString::fromUtf8("\rNão pode Movimentar"));
            pedeAprovacao();
        } else if (const Variant maximo = cliente->at(2); !maximo.isNull() && !maximo.isEmpty()) {
            // Stays 0 if the count fails, so a failed count by itself does not refuse a customer
            // whose maximum is above 0.
            qint32 pendentes = 0;
            try {
                pendentes = Guia_NumGuiasPendentes(QStringLiteral("C"), strCliente, gConnEmpresa());
            } catch (const std::exception &) {
            }
            // The maximum is the number at which refusal starts: with 3, two pending pass and
            // three do not. An empty maximum skips this test altogether.
            if (pendentes >= maximo.toLong()) {
                resultado = false;
                recusa(limite() + QString::fromUtf8("\r\nNão pode Movimentar\r\n( Limite de Guias Pendentes -> ")
                       + maximo.toStringOrEmpty() + QStringLiteral(" )"));
                pedeAprovacao();
            }
        }
    }
    return resultado;
}

} // namespace wd
