#include "core/schema/program_tables.h"

#include "core/schema/bloqueio_servico.h"
#include "core/schema/schema_helpers.h"
#include "core/schema/vista_emails.h"

namespace wd {

namespace program_tables {
namespace {

ProgramColumn col(const char *nome, const char *tipo)
{
    return {QString::fromLatin1(nome), QString::fromLatin1(tipo)};
}

ProgramIndex uniqueIndex(const char *nome, const char *campos)
{
    return {QString::fromLatin1(nome), QString::fromLatin1(campos), true};
}

// Code tables share their shape: code, description, notes, who and when.
QList<ProgramColumn> codeTableColumns(bool withPolo)
{
    QList<ProgramColumn> c{col("Codigo", "varchar(5)"), col("Descricao", "varchar(50)")};
    if (withPolo)
        c << col("PoloDefault", "varchar(5)");
    c << col("Observacao", "text") << col("Utilizador", "varchar(2)") << col("DataSys", "datetime");
    return c;
}

QList<ProgramTable> build()
{
    QList<ProgramTable> t;
    t << ProgramTable{QStringLiteral("TabOcorrencias"), codeTableColumns(false),
                      {uniqueIndex("IDX_TabOcorrencias", "Codigo")}};
    t << ProgramTable{QStringLiteral("TabIntervencoes"), codeTableColumns(false),
                      {uniqueIndex("IDX_TabIntervencoes", "Codigo")}};
    t << ProgramTable{QStringLiteral("TabTecnicos"), codeTableColumns(true), {uniqueIndex("IDX_TabTecnicos", "Codigo")}};
    t << ProgramTable{QStringLiteral("TabPolos"),
                      {col("Codigo", "varchar(5)"), col("Descricao", "varchar(50)"), col("Tipo", "varchar(10)"),
                       col("Cliente", "varchar(10)"), col("PoloApoio", "varchar(5)"),
                       col("DescricaoMorada", "varchar(50)"), col("Pais", "varchar(5)"), col("Morada", "varchar(50)"),
                       col("CodPostal", "varchar(10)"), col("Localidade", "varchar(50)"),
                       col("Latitude", "varchar(20)"), col("Longitude", "varchar(20)"),
                       col("Responsavel", "varchar(50)"), col("Contactos", "varchar(50)"), col("Observacao", "text"),
                       col("Utilizador", "varchar(2)"), col("DataSys", "datetime")},
                      {uniqueIndex("IDX_TabPolos", "Codigo")}};
    t << ProgramTable{QStringLiteral("TabPolosDistancias"),
                      {col("PoloOrigem", "varchar(5)"), col("PoloDestino", "varchar(5)"), col("Distancia", "money")},
                      {}};
    t << ProgramTable{QStringLiteral("TabContratos"),
                      {col("NumContrato", "varchar(10)"), col("Descricao", "varchar(50)"), col("Cliente", "varchar(10)"),
                       col("DataInicio", "varchar(10)"), col("DataFim", "varchar(10)"),
                       col("TempoMaxIntervencao", "smallint"), col("TipoTempoIntervencao", "varchar(10)"),
                       col("NumPrevOcorrencias", "smallint"), col("Observacao", "text"),
                       col("Utilizador", "varchar(2)"), col("DataSys", "datetime")},
                      {uniqueIndex("IDX_TabContratos", "NumContrato")}};
    t << ProgramTable{QStringLiteral("TabContratosPolos"),
                      {col("NumContrato", "varchar(10)"), col("Polo", "varchar(5)")},
                      {}};
    t << ProgramTable{QStringLiteral("ConfigAluguer"),
                      {col("LocaPor_Codigo", "smallint"), col("LocaPor_Grupo", "smallint"),
                       col("LocaPor_Fam", "smallint"), col("LocaPor_SubFam", "smallint"),
                       col("Android_DiasHistorico", "smallint")},
                      {}};
    t << ProgramTable{QStringLiteral("MovOcorrencias"),
                      {col("NumProcesso", "varchar(10)"), col("NumProcessoReclamado", "varchar(10)"),
                       col("DataRegisto", "varchar(10)"), col("HoraRegisto", "varchar(5)"),
                       col("DataSaidaTecPolo", "varchar(10)"), col("HoraSaidaTecPolo", "varchar(5)"),
                       col("DataChegadaTecCli", "varchar(10)"), col("HoraChegadaTecCli", "varchar(5)"),
                       col("DataSaidaTecCli", "varchar(10)"), col("HoraSaidaTecCli", "varchar(5)"),
                       col("DataConclusao", "varchar(10)"), col("HoraConclusao", "varchar(5)"),
                       col("Cliente", "varchar(10)"), col("NumContrato", "varchar(10)"), col("Polo", "varchar(5)"),
                       col("Ocorrencia", "varchar(5)"), col("Responsavel", "varchar(50)"),
                       col("Contactos", "varchar(50)"), col("Observacao", "text"), col("Tecnico", "varchar(5)"),
                       col("PoloIntervencao", "varchar(5)"), col("Intervencao", "varchar(5)"),
                       col("Utilizador", "varchar(2)"), col("DataSys", "datetime")},
                      {}};
    t << ProgramTable{QStringLiteral("MovAluguerProdutos"),
                      {col("NumProcesso", "varchar(10)"), col("Data", "varchar(10)"), col("Hora", "varchar(5)"),
                       col("Movimento", "varchar(2)"), col("Estado", "varchar(1)"), col("Sinal", "smallint"),
                       col("Quantidade", "money"), col("Polo", "varchar(5)"), col("Produto", "varchar(15)"),
                       col("Observacao", "text"), col("Utilizador", "varchar(2)"), col("DataSys", "datetime")},
                      {}};
    t << ProgramTable{QStringLiteral("MovOcorrenciasGTR"),
                      {col("NumProcesso", "varchar(10)"), col("Tipo", "varchar(3)"), col("Numero", "varchar(8)"),
                       col("Data", "varchar(10)")},
                      {}};
    return t;
}

} // namespace
} // namespace program_tables

const QList<ProgramTable> &tabelasPrograma()
{
    static const QList<ProgramTable> tabelas = program_tables::build();
    return tabelas;
}

UpgradeResult actualizaTabelasPrograma(wd::ado::Connection &conn)
{
    UpgradeResult r;
    for (const ProgramTable &t : tabelasPrograma()) {
        if (CriaTabela(conn, t.nome))
            ++r.tabelasCriadas;
        for (const ProgramColumn &c : t.campos) {
            if (AdicionaCampo(conn, t.nome, c.nome, c.tipo))
                ++r.camposAdicionados;
        }
        for (const ProgramIndex &i : t.indices) {
            if (CriaIndice(conn, i.nome, t.nome, i.campos, i.unico))
                ++r.indicesCriados;
        }
    }
    // The service numbering's lock row and the mail pickers' view, when
    // missing; not counted among the tables.
    criaBloqueioServico(conn);
    criaVistaEmails(conn);
    return r;
}

} // namespace wd
