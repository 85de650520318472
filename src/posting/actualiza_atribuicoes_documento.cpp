#include "posting/actualiza_atribuicoes_documento.h"

#include <utility>

namespace wd::posting {

namespace actualiza_atribuicoes_documento_cpp {

ServicoActualizaAtribuicoesDocumento &instalado()
{
    static ServicoActualizaAtribuicoesDocumento servico;
    return servico;
}

} // namespace actualiza_atribuicoes_documento_cpp

// Until the document links are written here, a document's list stays as it is.
void ActualizaAtribuicoesDocumento(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                                   const QString &strAno, const QString &strTexto)
{
    if (const ServicoActualizaAtribuicoesDocumento &servico = actualiza_atribuicoes_documento_cpp::instalado())
        servico(conn, strTipo, strNumero, strAno, strTexto);
}

ServicoActualizaAtribuicoesDocumento defineActualizaAtribuicoesDocumento(ServicoActualizaAtribuicoesDocumento servico)
{
    return std::exchange(actualiza_atribuicoes_documento_cpp::instalado(), std::move(servico));
}

} // namespace wd::posting
