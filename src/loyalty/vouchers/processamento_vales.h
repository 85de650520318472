#pragma once

// The discount processing: the vouchers listed in the discount window spent
// against the chosen document of the customer's account, in one transaction
// of gConnEmpresa under the customers' lock: the use rows (and at most one
// rest series), a credit document for the value spent, its link with the
// chosen document and both balances, the numerator and the cash movement.
// After the commit: the settlement, the transport data, the printing and
// the tax authority.

#include "platform/runtime/currency.h"

#include <QList>
#include <QString>

namespace wd::loyalty::vales {

// One row of the voucher list as the window shows it.
struct ValeListado {
    QString numero, serie, cliente, tipo, numeroDoc;
    QString dataDoc;  // "dd-mm-yyyy"
    Currency valor, abatido;
    QString validade; // "dd-mm-yyyy", empty for none
    Currency aberto() const { return valor - abatido; }
};

// What the processing reads from the discount window.
struct PedidoProcessamento {
    int documentos = 0;     // rows of the document list
    QString dataDoc;        // the chosen document's date, "dd-mm-yyyy"
    QString tipoDoc, numeroDoc;
    Currency saldo;         // its balance B
    QList<ValeListado> vales;
    QString cliente, nomeCliente;
    QString novoTipo, novoNumero;
    QString novaData;       // "dd-mm-yyyy"
    QString caption;        // the window's
};

enum class Resultado {
    NaoProcessado,      // refused or failed: nothing written
    Processado,         // committed and every later step done
    ProcessadoComErro,  // committed; a later step failed (reported)
};

Resultado processaVales(const PedidoProcessamento &pedido);

// The split of the credit document's total S at the VAT rate: the
// incidence I = S / (rate/100 + 1) in double, to money halves to even, then
// to gCasasDecimais halves away from zero; V = S - I; T = S rounded.
struct ValoresCredito {
    Currency incidencia, iva, total;
};
ValoresCredito valoresCredito(Currency gasto, Currency taxa);

} // namespace wd::loyalty::vales
