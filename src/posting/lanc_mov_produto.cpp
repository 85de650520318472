#include "posting/lanc_mov_produto.h"

#include "core/session/session_state.h"

#include <utility>

namespace wd::posting {

namespace lanc_mov_produto_cpp {

ServicoLancMovProduto &instalado()
{
    static ServicoLancMovProduto servico;
    return servico;
}

// The posting itself. Until it is written every line is refused, so that a
// caller's transaction rolls back instead of closing a document without lines.
bool lancaLinha(LancamentoMovProduto &linha)
{
    linha.Extra.NumRegisto = 0;
    gUltimaMensagemErro() =
        QStringLiteral("O lançamento de produtos em documentos ainda não está disponível neste programa.");
    return false;
}

} // namespace lanc_mov_produto_cpp

bool LancMovProduto(LancamentoMovProduto &linha)
{
    if (const ServicoLancMovProduto &servico = lanc_mov_produto_cpp::instalado())
        return servico(linha);
    return lanc_mov_produto_cpp::lancaLinha(linha);
}

ServicoLancMovProduto defineLancMovProduto(ServicoLancMovProduto servico)
{
    return std::exchange(lanc_mov_produto_cpp::instalado(), std::move(servico));
}

} // namespace wd::posting
