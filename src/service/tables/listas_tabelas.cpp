/*
 * Supplies the fixed descriptions of the five service tables that FrmListaTabela is built from.
 * Each function fills one InstanciaLista on its first call and returns a reference to that same
 * object from then on. The values are positional, so they must follow the member order of
 * InstanciaLista. Within one description the column specification, the cell names and the query
 * depend on each other and have to be changed together.
 */
#include "service/tables/listas_tabelas.h"

#include "service/tables/eliminacoes.h"

#include <initializer_list>

namespace wd::service {

namespace {
QStringList campos(std::initializer_list<const char *> nomes)
{
    // fromLatin1 takes each byte as one character, so the names given here must stay plain ASCII;
    // the accented texts belong in the captions and column headers, which do not pass through this
    // helper.
    QStringList lista;
    for (const char *n : nomes)
        lista << QString::fromLatin1(n);
    return lista;
}
} // namespace

const InstanciaLista &instanciaOcorrencias()
{
    // The column specification has one entry more than the cell names, because the record number
    // comes first: five headers here, "Nº Reg." to "Data Sistema", against four names from
    // "Codigo" to "DataSys". The query ends in a complete condition and a space, so that a further
    // condition can follow before the order clause, which brings its own leading space.
    static const InstanciaLista i{
        "Tabela de Ocorrências", "TabOcorrencias", "frmTabOcorrenciasIns", 9495, 6495,
        "Nº Reg.,0/Código,800/Descrição,5200/Utilizador,900,C/Data Sistema,2000/",
        campos({"Codigo", "Descricao", "Utilizador", "DataSys"}),
        "Select TabOcorrencias.* from TabOcorrencias Where TabOcorrencias.NumRegisto>0 ", "Codigo",
        " order By TabOcorrencias.Codigo", &Eliminacoes::PodeEliminarOcorrencia_bln, {}};
    return i;
}

const InstanciaLista &instanciaIntervencoes()
{
    static const InstanciaLista i{
        "Tabela de Intervenções", "TabIntervencoes", "frmTabIntervencoesINS", 9510, 6450,
        "Nº Reg.,0/Código,800/Descrição,5200/Utilizador,900,C/Data Sistema,2000/",
        campos({"Codigo", "Descricao", "Utilizador", "DataSys"}),
        "Select TabIntervencoes.* from TabIntervencoes Where TabIntervencoes.NumRegisto>0 ", "Codigo",
        " order By TabIntervencoes.Codigo", &Eliminacoes::PodeEliminarIntervencao_bln, {}};
    return i;
}

const InstanciaLista &instanciaTecnicos()
{
    // The left outer join keeps technicians whose PoloDefault matches no pole. The pole's
    // description needs the alias MPoloDescricao because TabTecnicos has a Descricao too, and the
    // code column is qualified because both joined tables have a Codigo.
    static const InstanciaLista i{
        "Tabela de Técnicos", "TabTecnicos", "frmTabTecnicosINS", 9510, 6480,
        "Nº Reg.,0/Código,800/Descrição,3200/Pólo por Defeito,2000/Utilizador,900,C/Data Sistema,2000/",
        campos({"Codigo", "Descricao", "MPoloDescricao", "Utilizador", "DataSys"}),
        "Select TabTecnicos.*,MPoloDescricao=TabPolos.Descricao from TabTecnicos With (NoLock) left outer Join "
        "TabPolos on TabPolos.Codigo=TabTecnicos.PoloDefault Where TabTecnicos.NumRegisto>0 ",
        "TabTecnicos.Codigo", " order By TabTecnicos.Codigo", &Eliminacoes::PodeEliminarTecnico_bln, {}};
    return i;
}

const InstanciaLista &instanciaPolos()
{
    // A pole's road distances go with it, in both orientations.
    static const InstanciaLista i{
        "Tabela de Pólos", "TabPolos", "frmTabPolosINS", 9510, 6450,
        "Nº Reg.,0/Código,800/Descrição,4200/Tipo,1000,C/Utilizador,900,C/Data Sistema,2000/",
        campos({"Codigo", "Descricao", "Tipo", "Utilizador", "DataSys"}),
        "Select TabPolos.* from TabPolos Where TabPolos.NumRegisto>0 ", "Codigo", " order By TabPolos.Codigo",
        &Eliminacoes::PodeEliminarPolo_bln,
        {{"TabPolosDistancias", "PoloOrigem"}, {"TabPolosDistancias", "PoloDestino"}}};
    return i;
}

const InstanciaLista &instanciaContratos()
{
    // The contract's poles go with it: a new contract of the same number would inherit them.
    static const InstanciaLista i{
        "Tabela de Contratos", "TabContratos", "frmTabContratosINS", 9510, 6435,
        "Nº Reg.,0/Nº Contrato,1200/Descrição,2800/Cliente,2000/Utilizador,900,C/Data Sistema,2000/",
        campos({"NumContrato", "Descricao", "MClienteDescricao", "Utilizador", "DataSys"}),
        "Select TabContratos.*,MClienteDescricao=Clientes.Descricao from TabContratos left outer Join Clientes on "
        "Clientes.Codigo=TabContratos.Cliente Where TabContratos.NumRegisto>0 ",
        "NumContrato", " order By TabContratos.NumContrato", &Eliminacoes::PodeEliminarContrato_bln,
        {{"TabContratosPolos", "NumContrato"}}};
    return i;
}

} // namespace wd::service
