#include "posting/fecha_documento_aberto.h"

#include "core/session/session_state.h"

#include <utility>

namespace wd::posting {

namespace fecha_documento_aberto_cpp {

ServicoFechaDocumentoAberto &instalado()
{
    static ServicoFechaDocumentoAberto servico;
    return servico;
}

// The closing itself. Until it is written nothing is closed or numbered.
QString fechaDocumento()
{
    gUltimaMensagemErro() = QStringLiteral("O encerramento de documentos ainda não está disponível neste programa.");
    return {};
}

} // namespace fecha_documento_aberto_cpp

QString FechaDocumentoAberto(const QString &strDescricaoLog, const QString &strCliFor, const QString &strTerceiro,
                             const QString &strTipo, QString &strData, QString &strPagaComo, QString &strUtilizador,
                             QString &strObserva, const QString &strArmazem, ado::Connection &ConnLanc,
                             const QString &strNumeroFor, ado::Connection &ConnLeitura, qint16 blnSelecFecha,
                             QString &strVendedor)
{
    if (const ServicoFechaDocumentoAberto &servico = fecha_documento_aberto_cpp::instalado())
        return servico(strDescricaoLog, strCliFor, strTerceiro, strTipo, strData, strPagaComo, strUtilizador,
                       strObserva, strArmazem, ConnLanc, strNumeroFor, ConnLeitura, blnSelecFecha, strVendedor);
    return fecha_documento_aberto_cpp::fechaDocumento();
}

ServicoFechaDocumentoAberto defineFechaDocumentoAberto(ServicoFechaDocumentoAberto servico)
{
    return std::exchange(fecha_documento_aberto_cpp::instalado(), std::move(servico));
}

} // namespace wd::posting
