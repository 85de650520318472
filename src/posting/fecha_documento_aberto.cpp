/*
 * Routes the closing of an open document either to a replacement service or to the program's own
 * closing. The replacement lives in one function-local static that starts empty, and an empty
 * std::function tests false, which selects fechaDocumentoAbertoCorpo. The arguments go on
 * unchanged either way.
 */
#include "posting/fecha_documento_aberto.h"

#include "posting/closing/fecha_documento_aberto_corpo.h"

#include <utility>

namespace wd::posting {

namespace fecha_documento_aberto_cpp {

ServicoFechaDocumentoAberto &instalado()
{
    static ServicoFechaDocumentoAberto servico;
    return servico;
}

} // namespace fecha_documento_aberto_cpp

QString FechaDocumentoAberto(const QString &strDescricaoLog, const QString &strCliFor, const QString &strTerceiro,
                             const QString &strTipo, QString &strData, QString &strPagaComo, QString &strUtilizador,
                             QString &strObserva, const QString &strArmazem, ado::Connection &ConnLanc,
                             const QString &strNumeroFor, ado::Connection &ConnLeitura, qint16 blnSelecFecha,
                             QString &strVendedor)
{
    // Looked up on each call, so a replacement set later takes effect from the next closing.
    if (const ServicoFechaDocumentoAberto &servico = fecha_documento_aberto_cpp::instalado())
        return servico(strDescricaoLog, strCliFor, strTerceiro, strTipo, strData, strPagaComo, strUtilizador,
                       strObserva, strArmazem, ConnLanc, strNumeroFor, ConnLeitura, blnSelecFecha, strVendedor);
    return fechaDocumentoAbertoCorpo(strDescricaoLog, strCliFor, strTerceiro, strTipo, strData, strPagaComo,
                                     strUtilizador, strObserva, strArmazem, ConnLanc, strNumeroFor, ConnLeitura,
                                     blnSelecFecha, strVendedor);
}

ServicoFechaDocumentoAberto defineFechaDocumentoAberto(ServicoFechaDocumentoAberto servico)
{
    // The old service is handed back so that a caller can restore it; putting an empty one in
    // place brings back the program's own closing.
    return std::exchange(fecha_documento_aberto_cpp::instalado(), std::move(servico));
}

} // namespace wd::posting
