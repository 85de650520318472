#pragma once

// The signing services a closed document needs: its signature, its internal
// control value and its registration signature. They live with the tax
// authority's code, above this library, so they are put in place at start-up;
// one not in place refuses (nothing pretends to sign).

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

#include <functional>

namespace wd::posting {

// What the signature is computed on and what it hands back.
struct PedidoAssinatura {
    ado::Connection conn;
    QString strTipo, strNumero;
    QString strData;     // "yyyy-mm-dd", the signed date
    QString strDataSys;  // the header's moment as text
    Currency curTotal;   // the signed total
    QString strCliFor;
    bool blnVerificaSequencia = true;
    QString strSerieRecuperado, strNumeroRecuperado;
    Currency curValorExtra;
    // Out
    QString strHash;
    qint16 intHashControl = 0;
    QString strNota;
};

struct AssinaturaFecho {
    std::function<bool(PedidoAssinatura &)> gerarAssinatura;
    std::function<QString(bool blnGravar, ado::Connection &, QString &strTipo, QString &strNumero,
                          const QString &strAno, bool blnDocAnulado)>
        gerarControloDocumento;
    std::function<QString(bool blnGravar, ado::Connection &, const QString &strTipo, const QString &strNumero,
                          const QString &strAno, const QString &strVersao)>
        gerarRegistoDocumento;
};

// The services in place (start-up and tests fill them).
AssinaturaFecho &assinaturaFecho();

// False with a note when no signer is in place.
bool GerarAssinatura(PedidoAssinatura &p);
// Their results are not read by the closing; none in place: empty.
QString GerarControloDocumento(bool blnGravar, ado::Connection &conn, const QString &strTipo,
                               const QString &strNumero, const QString &strAno, bool blnDocAnulado);
QString GerarRegistoDocumento(bool blnGravar, ado::Connection &conn, const QString &strTipo,
                              const QString &strNumero, const QString &strAno, const QString &strVersao);

} // namespace wd::posting
