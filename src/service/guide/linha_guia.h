#pragma once

// One product of a transport guide as the document line it is posted as:
// the salesperson, price, line amount and VAT by the customer's rules.

#include "posting/lanc_mov_produto.h"

#include <QString>

#include <optional>

namespace wd::service {

// What the posting reads of the guide's document type (empty for a type
// without a row).
struct TipoDocumentoGuia {
    QString AfectaCli;
    QString AfectaStk;
    QString AfectaCaixa;
    QString ImpDoc;
};
// The type's row on gConnEmpresa, without waiting for locks.
TipoDocumentoGuia leTipoDocumentoGuia(const QString &strTipo);

struct PedidoLinhaGuia {
    QString strOrigem;   // the form's caption
    QString strProduto;
    QString strCliente;
    QString strTipo;
    QString strPData;    // "yyyy-mm-dd"
    bool blnSemValor = false;
    TipoDocumentoGuia tipo;
};

// The open line of the product, posted on `conn`; nothing when the product
// has no row. Every read runs on gConnEmpresa, outside the posting.
std::optional<posting::LancamentoMovProduto> linhaDaGuia(const PedidoLinhaGuia &pedido, const ado::Connection &conn);

} // namespace wd::service
