#pragma once

// The voucher class: the entry of the discount vouchers. Gerar_Vales opens
// the issue window for a stored document, Descontar_Vales the discount
// window for a customer, Delete_Vales marks the ledger of a deleted
// document; the windows write ledger rows and read how much of a voucher is
// used through it. It keeps nothing between calls.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

namespace wd::loyalty {

class Vales {
public:
    // The issue window for the document (type, number, date "yyyy-mm-dd")
    // when a rule names its type and the user and the type has an effect on
    // the customer's account. strOrigem: "OBRAS", "OBRAS_ORCAMENTO", "AUTOS"
    // or "FACTURACAO" in any case. strSQL_Adicional is program text
    // (" and ..."), never outside input.
    void Gerar_Vales(const QString &strOrigem, const QString &strNumObra, const QString &strCliente,
                     const QString &strTipo, const QString &strNumero, const QString &strPData,
                     const QString &strSQL_Adicional = {});

    // The discount window for the customer (and the document of type, number
    // and date "yyyy-mm-dd" to spend on, when given) when a rule names the
    // type (any, when blank) and the user.
    void Descontar_Vales(const QString &strCliente, const QString &strTipo, const QString &strNumero,
                         const QString &strPData);

    // Appends one ledger row on gConnEmpresa (inside the caller's transaction
    // when one is open). False when it could not be stored.
    bool Lanca_Vales_Mov_bln(const QString &strNumeroVale, const QString &strSerie, const QString &strCliente,
                             const QString &strTipo, const QString &strNumero, const QString &strPData,
                             Currency curVale_Total, const QString &strPDataValidade,
                             const QString &strDescontado_Tipo, const QString &strDescontado_Numero,
                             const QString &strDescontado_PData, Currency curDescontado_Valor,
                             const QString &strObservacao);

    // Marks the live rows of a deleted document on ConnDel, by its type's
    // effect: an origin ("S+", "D+") its vouchers' rows with the observation
    // "Documento de Origem foi Eliminado"; a user ("S-", "D-") its use rows.
    // Errors go to the caller, who holds the deletion's transaction.
    void Delete_Vales(const ado::Connection &ConnDel, const QString &strTipo, const QString &strNumero,
                      const QString &strPData);

    // The used value of a voucher series (every row counts, eliminated ones
    // too); 0 for none or on a failure. strSQL_Adicional is program text.
    Currency Valor_Abatido_Vale_cur(const QString &strNumeroVale, const QString &strSerie,
                                    const QString &strSQL_Adicional = {});
};

} // namespace wd::loyalty
