#pragma once

// The closing itself, behind FechaDocumentoAberto (posting/fecha_documento_aberto.h).

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::posting {

QString fechaDocumentoAbertoCorpo(const QString &strDescricaoLog, const QString &strCliFor,
                                  const QString &strTerceiro, const QString &strTipo, QString &strData,
                                  QString &strPagaComo, QString &strUtilizador, QString &strObserva,
                                  const QString &strArmazem, ado::Connection &ConnLanc, const QString &strNumeroFor,
                                  ado::Connection &ConnLeitura, qint16 blnSelecFecha, QString &strVendedor);

// The most numbers the free-number search draws before it gives up.
inline constexpr int kMaximoSorteiosNumero = 1000;

} // namespace wd::posting
