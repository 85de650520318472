#include "lookups/pesquisa_tabelas.h"

#include "lookups/lookup_definitions.h"
#include "lookups/lookup_engine.h"

namespace wd::lookups {

bool PesquisaTabelas::Utilizadores(QWidget *txtCodigo, QWidget *lblDescricao, bool blnMostraPesquisa,
                                   const QString &strCondicao, const QString &strDescricaoDefeito,
                                   const ado::Connection *conn)
{
    return executaPesquisa(definicoes::Utilizadores(),
                           {txtCodigo, lblDescricao, blnMostraPesquisa, strCondicao, strDescricaoDefeito, conn});
}

PesquisaTabelas &gPesquisaTabelas()
{
    static PesquisaTabelas instance;
    return instance;
}

} // namespace wd::lookups
