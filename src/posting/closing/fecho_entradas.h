#pragma once

// What the closing of an open document calls on the supplier side and for the
// cash box: the supplier header writer, its default exemption reasons and the
// cash movement. Each is a function put in place at start-up; one not in place
// refuses with its reason in gUltimaMensagemErro and writes nothing.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>

namespace wd::posting {

// The supplier header's arguments, in the writer's order; (W) those it hands back.
struct ArgumentosLancMovFornece {
    QString strDescricaoLog;
    QString strFornecedor, strDescricao, strMorada, strLocal, strCodPostal, strDeferencia;
    QString strData;  // "yyyy-mm-dd"
    QString strAfecta, strModulo, strTipo;
    QString strNumero, strAno;  // (W)
    QString strNaoLido;
    QString strPagaComo;  // (W)
    Currency curCondPag;
    QString strDataVenc;  // (W)
    std::array<Currency, 4> curValor{}, curDesconto{}, curValIva{};  // (W) value and VAT
    std::array<QString, 4> strTabIva;
    std::array<Currency, 4> curTaxIva{};
    Currency curDescFinVal, curDescFinPer;
    Currency curTotalDoc;  // (W)
    QString strObservaExt, strObserva, strArmazem;
    QString strCambio;  // (W)
    Currency curValCambio;  // (W)
    QString strCodigoMorada, strNumeroFor, strDataFor;  // (W)
    qint16 blnOutrosImpostos = -1;
    ado::Connection ConnLanc;
    Currency curIncidIRS, curValorIRS;
    QString strPais;
};

// The cash movement's arguments, in the writer's order.
struct ArgumentosLancMovCaixa {
    QString strDescricaoLog, strCaixa, strData, strAfecta, strTipo, strNumero, strPagaComo;
    std::array<Currency, 4> curValor{}, curDesconto{}, curValIva{};
    std::array<QString, 4> strTabIva;
    std::array<Currency, 4> curTaxIva{};
    Currency curTotalDoc;
    QString strObserva, strCambio, strArmazem, strDescricao;
    ado::Connection ConnLanc;
    QDateTime dataSys;  // not valid: the server's clock
    QString strIdentificaMovBanco;
};

struct EntradasFecho {
    // The header's number, or an empty text when it was not written.
    std::function<QString(ArgumentosLancMovFornece &)> lancMovFornece;
    // False (the reason in gUltimaMensagemErro) when the control value of the
    // reasons written could not be made.
    std::function<bool(ado::Connection &, const QString &strTipo, const QString &strNumero, const QString &strAno)>
        actualizarMovFornece;
    // True when the movement was written whole.
    std::function<bool(ArgumentosLancMovCaixa &)> lancMovCaixa;
};

// The functions in place (start-up and tests fill them).
EntradasFecho &entradasFecho();

// Through what is in place; one missing refuses.
QString LancMovFornece(ArgumentosLancMovFornece &a);
// False (with the reason) when none is in place or it failed.
bool ActualizarMovFornece(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                          const QString &strAno);
bool LancMovCaixa(ArgumentosLancMovCaixa &a);

} // namespace wd::posting
