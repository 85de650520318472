#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_prf {

DefinicaoPesquisa tabela(const char *nome, int largura, const char *mensagem)
{
    return tabelaDeCodigos(QString::fromLatin1(nome), QStringLiteral(" "), zerar(largura), QString::fromUtf8(mensagem));
}

} // namespace pesquisa_prf

void PesquisaTabelas::PRF_Parcelas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                   SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int)
{
    static const DefinicaoPesquisa d = pesquisa_prf::tabela("PRFTabParcelas", 5, "Parcela Inexistente");
    executaPesquisa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
}

WD_MEMBRO_DEFINIDO(PRF_Etiquetas, pesquisa_prf::tabela("PRFTabEtiquetas", 3, "Etiqueta Inexistente"))
WD_MEMBRO_DEFINIDO(PRF_Categorias, pesquisa_prf::tabela("PRFTabCategorias", 2, "Categoria Inexistente"))
WD_MEMBRO_DEFINIDO(PRF_CaLibres, pesquisa_prf::tabela("PRFTabCalibres", 2, "Calibre Inexistente"))

} // namespace wd::lookups
