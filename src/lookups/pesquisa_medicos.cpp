#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_medicos {

DefinicaoPesquisa tabela(const char *nome, int largura, const char *mensagem)
{
    return tabelaDeCodigos(QString::fromLatin1(nome), QStringLiteral(" "), zerar(largura), QString::fromUtf8(mensagem));
}

} // namespace pesquisa_medicos

WD_MEMBRO_DEFINIDO(Medicos, pesquisa_medicos::tabela("Medicos", 6, "Médico Inexistente"))
WD_MEMBRO_DEFINIDO(Medicos_Especialidades, pesquisa_medicos::tabela("Especialidades", 4, "Especialidade Inexistente"))
WD_MEMBRO_DEFINIDO(Medicos_Servicos, pesquisa_medicos::tabela("Servico", 4, "Serviço Inexistente"))
WD_MEMBRO_DEFINIDO(Medicos_UnidadesSaude, pesquisa_medicos::tabela("UnidadesSaude", 4, "Unidade de Saúde Inexistente"))

} // namespace wd::lookups
