#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

WD_MEMBRO_DEFINIDO(Medicos, tabelaZerada("Medicos", 6, "Médico Inexistente"))
WD_MEMBRO_DEFINIDO(Medicos_Especialidades, tabelaZerada("Especialidades", 4, "Especialidade Inexistente"))
WD_MEMBRO_DEFINIDO(Medicos_Servicos, tabelaZerada("Servico", 4, "Serviço Inexistente"))
WD_MEMBRO_DEFINIDO(Medicos_UnidadesSaude, tabelaZerada("UnidadesSaude", 4, "Unidade de Saúde Inexistente"))

} // namespace wd::lookups
