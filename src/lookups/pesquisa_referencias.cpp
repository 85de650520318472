#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_referencias {

// A variant attribute's table: the code looked up as typed, at once (no
// repaint, no pending events).
DefinicaoPesquisa atributo(const char *nome, const char *mensagem)
{
    return tabelaDeCodigos(QString::fromLatin1(nome), QStringLiteral(" "), comoEscrito(), QString::fromUtf8(mensagem));
}

DefinicaoPesquisa referencias()
{
    DefinicaoPesquisa d = atributo("Referencias", "Referência Inexistente");
    d.colunasLista = QStringLiteral("Código,2000/Descrição,6200/");
    return d;
}

} // namespace pesquisa_referencias

WD_MEMBRO_DEFINIDO(Estacao_Referencias, pesquisa_referencias::atributo("TabEstacao", "Estação Inexistente"))
WD_MEMBRO_DEFINIDO(Sexo_Referencias, pesquisa_referencias::atributo("TabSexo", "Sexo Inexistente"))
WD_MEMBRO_DEFINIDO(Referencia_Referencias, pesquisa_referencias::referencias())
WD_MEMBRO_DEFINIDO(Modelo_Referencias, pesquisa_referencias::atributo("Modelos", "Modelo Inexistente"))
WD_MEMBRO_DEFINIDO(Cor_Referencias, pesquisa_referencias::atributo("Cores", "Cor Inexistente"))
WD_MEMBRO_DEFINIDO(Tamanho_Referencias, pesquisa_referencias::atributo("Tamanhos", "Tamanho Inexistente"))
WD_MEMBRO_DEFINIDO(Comprimento_Referencias, pesquisa_referencias::atributo("Comprimentos", "Comprimento Inexistente"))

} // namespace wd::lookups
