// The lookups of the suite's modules (subscriptions and advertising, works,
// freight and shipping, hotel, the products' variant attributes, contracts,
// CRM) through an entry form, one row per member: a code typed and the box
// left, an unknown code, a row of NumRegisto 0, "\" and part of a
// description in the grid, "&Fechar", and a call with the two controls only.

#include "lookup_fixture.h"

#include "core/ediv/ediv.h"
#include "platform/db/sql_quote.h"
#include "platform/db/tsql/tsql_functions.h"
#include "platform/forms/constants.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace pesquisa_modulos_test {

using wd::test::FormularioPesquisa;
using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;

// The closures below call this when they run and not when the table is built, so each call goes to
// the lookup object in use at that moment.
wd::lookups::PesquisaTabelas &pt() { return wd::lookups::gPesquisaTabelas(); }

// Passed to the members as the default label and expected again after a refusal or a cancel. It is
// not empty, so a label the member merely cleared would be noticed.
QString etiquetaDefeito() { return QStringLiteral("(nenhum)"); }

// A member called as the entry form calls it, and with the two controls only.
struct Chamadas {
    // The form's way of calling, with the browse flag and the extra condition passed by reference
    // and the default label given where the member takes one.
    FormularioPesquisa::Membro completa;
    // Leaves the remaining arguments to the member's own defaults. That is what the last part of
    // the test checks: the CRM members then validate the code, the others open the grid.
    std::function<void(QLineEdit &, QLabel &)> soControlos;
};

// A macro, because a pointer to the member would lose its default arguments and the short call
// relies on them. The lambdas capture nothing, so they can be copied into the table freely.
#define MEMBRO(m)                                                                                                  \
    Chamadas{[](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().m(&t, &l, b, s, etiquetaDefeito()); },     \
             [](QLineEdit &t, QLabel &l) { pt().m(&t, &l); }}
// The members with the list's font size, which no step reads.
#define MEMBRO_FONTE(m)                                                                                            \
    Chamadas{[](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().m(&t, &l, b, s, etiquetaDefeito(), 12); }, \
             [](QLineEdit &t, QLabel &l) { pt().m(&t, &l); }}

// The budget's year box stands in the label's place.
Chamadas orcamentos()
{
    // No default label is passed here, so the test expects an empty label for this member after a
    // refusal or a cancel.
    return {[](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Orcamentos_Obras(&t, &l, b, s); },
            [](QLineEdit &t, QLabel &l) { pt().Orcamentos_Obras(&t, &l); }};
}
// The closures keep a reference to the extra box and not a copy, so the box has to outlive the
// table row that uses it.
Chamadas maquinas(QLineEdit &ano)
{
    return {[&ano](QLineEdit &t, QLabel &l, bool &b, QString &s) {
                pt().Maquinas_Obras(&t, &l, &ano, b, s, etiquetaDefeito());
            },
            [&ano](QLineEdit &t, QLabel &l) { pt().Maquinas_Obras(&t, &l, &ano); }};
}
// The subject is a value: the label shows what the member left in it.
Chamadas processos(QLineEdit &revisao)
{
    // The revision box is held by reference, as in maquinas, and must live as long as the row.
    return {[&revisao](QLineEdit &t, QLabel &l, bool &b, QString &s) {
                // Starts from the label's text, so a member that leaves the value alone leaves the
                // label as it was.
                wd::Variant assunto = l.text();
                pt().PRV_MovContratos(&t, &revisao, assunto, b, s, etiquetaDefeito());
                // Copies the result back, which lets the test check this member through the label
                // like the others.
                l.setText(assunto.toStringOrEmpty());
            },
            [&revisao](QLineEdit &t, QLabel &l) {
                // The short call starts from an empty value, so whatever reaches the label was put
                // there by the member.
                wd::Variant assunto;
                pt().PRV_MovContratos(&t, &revisao, assunto);
                l.setText(assunto.toStringOrEmpty());
            }};
}
// Same copying in and out as in processos, but without a second box, so nothing has to outlive the
// row.
Chamadas modelos()
{
    return {[](QLineEdit &t, QLabel &l, bool &b, QString &s) {
                wd::Variant descricao = l.text();
                pt().PRV_ModelosPRINT(&t, descricao, b, s, etiquetaDefeito());
                l.setText(descricao.toStringOrEmpty());
            },
            [](QLineEdit &t, QLabel &l) {
                // Empty at the start, and turned into an empty text for the label if the member
                // leaves it so.
                wd::Variant descricao;
                pt().PRV_ModelosPRINT(&t, descricao);
                l.setText(descricao.toStringOrEmpty());
            }};
}

// What the member's own text says it reads and shows.
struct Caso {
    // More than a name for the trace: it becomes part of the seeded description and picks out the
    // two members that need extra columns.
    const char *membro;
    const char *tabela;
    const char *colunaCodigo;
    // The column whose value the label shows. For Orcamentos_Obras that is the year, so the search
    // after "\\" goes to another column, given by ordemBarra.
    const char *colunaDescricao;
    int largura;           // 0: the code as typed
    // Compared character by character with the message shown, so the spacing in the rows counts
    // too: "Página  Inexistente" has two blanks.
    const char *mensagem;  // not found
    const char *campoBarra; // the caption preselected after "\"
    const char *ordemBarra; // and the grid's order
    Chamadas chama;
    // Stands last and has a default, so rows outside the CRM group can leave it out. It tells the
    // test which behaviour to expect from soControlos.
    bool crm = false;      // left out, Mostra_Browse is false
};

// Both boxes are captured by reference in the rows for machines and contracts, so they must live
// longer than the returned list.
QList<Caso> casos(QLineEdit &txtAno, QLineEdit &txtRevisao)
{
    // In the row for TiposObras, width 2 means that "7" typed must become "07", the message is the
    // one for a code not found, and "\\" must preselect "Descrição" and order by Descricao. A new
    // row needs its table in the company database and a new total in the test. Obras_Contratos has
    // its order column written with the table name, and the query is expected to end in exactly
    // that text.
    return {
        {"ResponsaveisSELKIT", "SelkitTabResponsaveis", "Codigo", "Descricao", 3, "Responsável Inexistente", "Descrição", "Descricao", MEMBRO(ResponsaveisSELKIT)},
        {"CoresSELKIT", "SelkitTabCores", "Codigo", "Descricao", 3, "Cor Inexistente", "Descrição", "Descricao", MEMBRO(CoresSELKIT)},
        {"ModulosSELKIT", "SelkitTabModulos", "Codigo", "Descricao", 3, "Módulo Inexistente", "Descrição", "Descricao", MEMBRO(ModulosSELKIT)},
        {"ColunasSELKIT", "SelkitTabColunas", "Codigo", "Descricao", 3, "Coluna Inexistente", "Descrição", "Descricao", MEMBRO(ColunasSELKIT)},
        {"PaginasSELKIT", "SelkitTabPaginas", "Codigo", "Descricao", 3, "Página  Inexistente", "Descrição", "Descricao", MEMBRO(PaginasSELKIT)},
        {"EdicoesSELKIT", "SelkitTabEdicoes", "Codigo", "Descricao", 5, "Edição Inexistente", "Descrição", "Descricao", MEMBRO(EdicoesSELKIT)},
        {"ProdutosPublicidade", "SelkitTabProdutosPub", "ProdutoPub", "Descricao", 0, "Produto Inexistente (Publicidade)", "Descrição", "Descricao", MEMBRO(ProdutosPublicidade)},
        {"ProdutosAssinaturas", "SelkitTabProdutosAss", "ProdutoAss", "Descricao", 0, "Produto Inexistente ou não pode ser movimentado nesta opção (Assinaturas)", "Descrição", "Descricao", MEMBRO(ProdutosAssinaturas)},
        {"ContratosPublicidade", "SelkitPublicidade", "NumContrato", "Descricao", 10, "Contrato de Publicidade Inexistente", "Descrição", "Descricao", MEMBRO(ContratosPublicidade)},
        {"ContratosAssinaturas", "SelkitAssinaturas", "NumContrato", "Descricao", 10, "Contrato de Assinaturas Inexistente ou não pode ser movimentado nesta opção", "Descrição", "Descricao", MEMBRO(ContratosAssinaturas)},
        {"TiposContratos_Assinaturas", "SelkitTabTiposContratosAss", "Codigo", "Descricao", 3, "Tipo de Contratos de Assinatura Inexistente", "Descrição", "Descricao", MEMBRO(TiposContratos_Assinaturas)},
        {"TiposContratos_Publicidade", "SelkitTabTiposContratosPub", "Codigo", "Descricao", 3, "Tipo de Contrato de Publicidade Inexistente", "Descrição", "Descricao", MEMBRO(TiposContratos_Publicidade)},
        {"TiposReclamacoes_Assinaturas", "SelkitTabTiposReclamacoes", "Codigo", "Descricao", 3, "Tipo de Reclamação de Assinatura Inexistente", "Descrição", "Descricao", MEMBRO(TiposReclamacoes_Assinaturas)},
        {"ResponsaveisObras", "TabResponsaveis", "Codigo", "Descricao", 4, "Responsável Inexistente", "Descrição", "Descricao", MEMBRO(ResponsaveisObras)},
        {"TiposObras", "TabTipoObra", "Codigo", "Descricao", 2, "Tipo de Obra Inexistente", "Descrição", "Descricao", MEMBRO(TiposObras)},
        {"Orcamentos_Obras", "MovOrcamento", "NumeroDoc", "AnoDoc", 8, "Orçamento Inexistente", "Descrição do Cliente", "ClienteDescricao", orcamentos()},
        {"Maquinas_Obras", "TabMaquinas", "Codigo", "Descricao", 0, "Máquina Inexistente", "Descrição", "Descricao", maquinas(txtAno)},
        {"Obras", "Obras", "NumObra", "Descricao", 10, "Obra Inexistente ou não pode ser aplicada nesta situação", "Descrição", "Descricao", MEMBRO_FONTE(Obras)},
        {"Obras_Contratos", "ObrContratos", "NumContrato", "Descricao", 10, "Contrato Inexistente ou não pode ser aplicado nesta situação", "Descrição", "ObrContratos.Descricao", MEMBRO_FONTE(Obras_Contratos)},
        {"Empregados_Obras", "Empregados", "Codigo", "Nome", 4, "Empregado Inexistente", "Nome", "Nome", MEMBRO_FONTE(Empregados_Obras)},
        {"Equipamentos_Obras", "TabEquipamentos", "Codigo", "Descricao", 4, "Equipamento Inexistente", "Descrição", "Descricao", MEMBRO_FONTE(Equipamentos_Obras)},
        {"Autos_Obras", "TabAutos", "Codigo", "Descricao", 4, "Auto Inexistente (Obras)", "Descrição", "Descricao", MEMBRO(Autos_Obras)},
        {"Seccoes_Obras", "TabSeccoesObra", "Codigo", "Descricao", 4, "Secçãos Inexistente (Obras)", "Descrição", "Descricao", MEMBRO_FONTE(Seccoes_Obras)},
        {"Fases_Obras", "TabFasesObra", "Codigo", "Descricao", 4, "Fase Inexistente (Obras)", "Descrição", "Descricao", MEMBRO(Fases_Obras)},
        {"Expedidores_Transitarios", "TransitExpedidores", "Codigo", "Descricao", 5, "Expedidor Inexistente", "Descrição", "Descricao", MEMBRO(Expedidores_Transitarios)},
        {"Navios_Transitarios", "TransitNavios", "Codigo", "Descricao", 5, "Navio Inexistente", "Descrição", "Descricao", MEMBRO(Navios_Transitarios)},
        {"Navios_AgenciaMaritima", "BorvanNavios", "Codigo", "Descricao", 5, "Navio Inexistente", "Descrição", "Descricao", MEMBRO(Navios_AgenciaMaritima)},
        {"Items_Norma_Transit", "TabItem", "Codigo", "Descricao", 5, "Item Inexistente", "Descrição", "Descricao", MEMBRO(Items_Norma_Transit)},
        {"Procedencias_Transitarios", "TransitProcedencias", "Codigo", "Descricao", 5, "Procedência Inexistente", "Descrição", "Descricao", MEMBRO(Procedencias_Transitarios)},
        {"Transitarios", "TransitTransitarios", "Codigo", "Descricao", 5, "Transitário Inexistente", "Descrição", "Descricao", MEMBRO(Transitarios)},
        {"Hotel_Departamentos", "HotelTabDepartamentos", "Codigo", "Descricao", 3, "Departamento Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_Departamentos)},
        {"Hotel_SubDepartamentos", "HotelTabSubDepartamentos", "Codigo", "Descricao", 3, "Sub-Departamento Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_SubDepartamentos)},
        {"Hotel_ServicosProdutos", "HotelTabServicosProdutos", "Codigo", "Descricao", 6, "Serviço / Produto Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_ServicosProdutos)},
        {"Hotel_Quartos", "HotelTabQuartos", "Codigo", "Descricao", 4, "Alojamento / Quarto Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_Quartos)},
        {"Hotel_EstadoCivil", "HotelTabEstadoCivil", "Codigo", "Descricao", 3, "Estado Civil Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_EstadoCivil)},
        {"Hotel_TiposID", "HotelTabTiposID", "Codigo", "Descricao", 3, "Tipo de Identificação Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_TiposID)},
        {"Hotel_Idiomas", "HotelTabIdiomas", "Codigo", "Descricao", 3, "Idioma  Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_Idiomas)},
        {"Hotel_Nacionalidades", "HotelTabNacionalidades", "Codigo", "Descricao", 3, "Nacionalidade Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_Nacionalidades)},
        {"Hotel_Hospedes", "HotelTabHospedes", "Codigo", "Descricao", 10, "Hóspede Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_Hospedes)},
        {"Hotel_NaturezaReservas", "HotelTabNaturezaReservas", "Codigo", "Descricao", 3, "Natureza da Reserva Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_NaturezaReservas)},
        {"Hotel_TiposReservas", "HotelTabTiposReservas", "Codigo", "Descricao", 3, "Tipo de Reserva Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_TiposReservas)},
        {"Hotel_SituacaoReservas", "HotelTabSituacaoReservas", "Codigo", "Descricao", 3, "Situação da Reserva Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_SituacaoReservas)},
        {"Hotel_Precos", "HotelTabPrecos", "Codigo", "Descricao", 3, "Preçário Inexistente", "Descrição", "Descricao", MEMBRO(Hotel_Precos)},
        {"Items_Borvan", "BorvanItems", "Codigo", "Descricao", 3, "Item Inexistente", "Descrição", "Descricao", MEMBRO(Items_Borvan)},
        {"TrabalhosRealizar_Obras", "TabTrabalhosRealizar", "Codigo", "Descricao", 10, "Trabalho a Realizar Inexistente (Obras)", "Descrição", "Descricao", MEMBRO(TrabalhosRealizar_Obras)},
        {"TiposMaquinas", "TabTiposMaquinas", "Codigo", "Descricao", 3, "Tipo de Máquina Inexistente", "Descrição", "Descricao", MEMBRO(TiposMaquinas)},
        {"TransitTabRotas", "TransitTabRotas", "Codigo", "Descricao", 5, "Rota Inexistente", "Descrição", "Descricao", MEMBRO(TransitTabRotas)},
        {"Estacao_Referencias", "TabEstacao", "Codigo", "Descricao", 0, "Estação Inexistente", "Descrição", "Descricao", MEMBRO(Estacao_Referencias)},
        {"Sexo_Referencias", "TabSexo", "Codigo", "Descricao", 0, "Sexo Inexistente", "Descrição", "Descricao", MEMBRO(Sexo_Referencias)},
        {"Referencia_Referencias", "Referencias", "Codigo", "Descricao", 0, "Referência Inexistente", "Descrição", "Descricao", MEMBRO(Referencia_Referencias)},
        {"Modelo_Referencias", "Modelos", "Codigo", "Descricao", 0, "Modelo Inexistente", "Descrição", "Descricao", MEMBRO(Modelo_Referencias)},
        {"Cor_Referencias", "Cores", "Codigo", "Descricao", 0, "Cor Inexistente", "Descrição", "Descricao", MEMBRO(Cor_Referencias)},
        {"Tamanho_Referencias", "Tamanhos", "Codigo", "Descricao", 0, "Tamanho Inexistente", "Descrição", "Descricao", MEMBRO(Tamanho_Referencias)},
        {"Comprimento_Referencias", "Comprimentos", "Codigo", "Descricao", 0, "Comprimento Inexistente", "Descrição", "Descricao", MEMBRO(Comprimento_Referencias)},
        {"PRV_MovContratos", "PRVMovContratos", "Processo", "Assunto", 10, "Orçamento Inexistente", "Assunto", "Assunto", processos(txtRevisao)},
        {"PRV_Clausulas", "PRVTabClausulas", "Codigo", "Descricao", 4, "Cláusula Inexistente", "Descrição", "Descricao", MEMBRO(PRV_Clausulas)},
        {"PRV_ModelosPRINT", "PRVTabModelosPrint", "Codigo", "Descricao", 4, "Modelo Inexistente", "Descrição", "Descricao", modelos()},
        {"CRMAssuntos", "CRMTabAssuntos", "Codigo", "Descricao", 3, "Assunto Inexistente", "Descrição", "Descricao", MEMBRO(CRMAssuntos), true},
        {"CRMNiveisImportancia", "CRMTabNiveisImportancia", "Codigo", "Descricao", 3, "Nível de Importância Inexistente", "Descrição", "Descricao", MEMBRO(CRMNiveisImportancia), true},
        {"CRMSituacoes", "CRMTabSituacoes", "Codigo", "Descricao", 3, "Situação Inexistente", "Descrição", "Descricao", MEMBRO(CRMSituacoes), true},
        {"CRMNiveisUrgencia", "CRMTabNiveisUrgencia", "Codigo", "Descricao", 3, "Nível de Urgência Inexistente", "Descrição", "Descricao", MEMBRO(CRMNiveisUrgencia), true},
        {"CRMLocalizacoes", "CRMTabLocGeo", "Codigo", "Descricao", 3, "Localização Geográfica Inexistente", "Descrição", "Descricao", MEMBRO(CRMLocalizacoes), true},
        {"CRMZonas", "CRMTabZonas", "Codigo", "Descricao", 3, "Zona Inexistente", "Descrição", "Descricao", MEMBRO(CRMZonas), true},
        {"CRMOportunidadeNegocio", "CRMTabOportunidadeNeg", "Codigo", "Descricao", 3, "Opotunidade de Negócio Inexistente", "Descrição", "Descricao", MEMBRO(CRMOportunidadeNegocio), true},
        {"CRMTabGrandesAgrup", "CRMTabGrandesAgrup", "Codigo", "Descricao", 3, "Grande Agrupamento Inexistente", "Descrição", "Descricao", MEMBRO(CRMTabGrandesAgrup), true},
        {"CRMTabMediosAgrup", "CRMTabMediosAgrup", "Codigo", "Descricao", 3, "Médio Agrupamento Inexistente", "Descrição", "Descricao", MEMBRO(CRMTabMediosAgrup), true},
        {"CRMTabPequenosAgrup", "CRMTabPequenosAgrup", "Codigo", "Descricao", 3, "Pequeno Agrupamento Inexistente", "Descrição", "Descricao", MEMBRO(CRMTabPequenosAgrup), true},
        {"CRMCargos", "CRMTabCargos", "Codigo", "Descricao", 3, "Cargo Inexistente", "Descrição", "Descricao", MEMBRO(CRMCargos), true},
        {"CRMTabRelaEntEmp", "CRMTabRelaEntEmp", "Codigo", "Descricao", 3, "Relação Inexistente", "Descrição", "Descricao", MEMBRO(CRMTabRelaEntEmp), true},
        {"CRMTabClassifica", "CRMTabClassifica", "Codigo", "Descricao", 3, "Nível de Classificação Inexistente", "Descrição", "Descricao", MEMBRO(CRMTabClassifica), true},
        {"CRMTabAccoesComerciais", "CRMTabAccoesComerciais", "Codigo", "Descricao", 3, "Acção Comercial Inexistente", "Descrição", "Descricao", MEMBRO(CRMTabAccoesComerciais), true},
        {"CRMConfDocs", "CRMConfDoc", "Codigo", "Descricao", 5, "Documento Inexistente", "Descrição", "Descricao", MEMBRO(CRMConfDocs), true},
        {"CRMEntidade", "CRMTabEntidades", "Codigo", "Descricao", 20, "Entidade Inexistente", "Descrição", "Descricao", MEMBRO(CRMEntidade), true},
        {"CRMProcessosCtrlFinanceiro", "CRMHistoricoCtrlFinanceiro", "ProcessoNumero", "ProcessoDescricao", 10, "Processo Inexistente", "Descrição", "ProcessoDescricao", MEMBRO(CRMProcessosCtrlFinanceiro), true},
    };
}

// Works out the code as it is stored and expected in the box. "7" with width 3 gives "007", and
// with width 0 it stays "7".
QString preenchido(const QString &codigo, int largura)
{
    return largura > 0 ? wd::gEDiv().Zerar(codigo, largura) : codigo;
}

// Owns what the table of members needs for a whole test: the two extra boxes and a way to make a
// row of record number 0.
class ModulosPesquisa : public wd::test::LookupTest {
protected:
    // The extra boxes for Maquinas_Obras and PRV_MovContratos. As fixture members they outlive the
    // closures that refer to them. Their text is not checked.
    QLineEdit txtAno;
    QLineEdit txtRevisao;

    // The layer keeps NumRegisto for the server: a row of NumRegisto 0 is
    // made on the file itself.
    void registoZero(const QString &tabela, const QString &coluna, const QString &codigo)
    {
        sqlite3 *db = nullptr;
        // Opened without the create flag, so a wrong path fails here instead of making a new empty
        // file. A failed ASSERT leaves this helper only, and the test itself goes on.
        ASSERT_EQ(sqlite3_open_v2(tempFile(companyDatabase() + QStringLiteral(".sqlite")).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        wd::db::tsql::FunctionContext funcoes; // the collations of the code columns
        // Has to come before the update: the condition compares a column with a collation of its
        // own, and SQLite rejects a statement whose collation is not registered on that
        // connection. funcoes is passed by address and stays alive until after the close.
        wd::db::tsql::registerFunctions(db, &funcoes);
        // The table and column names come from the rows above and go in as they are, while the
        // code is quoted as a text value.
        const QString sql = QStringLiteral("update ") + tabela + QStringLiteral(" set NumRegisto=0 where ") + coluna
                            + QLatin1Char('=') + wd::db::sqlQuote(codigo);
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // SQLite reports success even when no row matched, so the count proves that exactly one
        // row received number 0.
        EXPECT_EQ(sqlite3_changes(db), 1);
        // Ends this second connection to the database file before the lookups read the changed row
        // through their own.
        sqlite3_close(db);
    }
};

// Takes each row through the same steps: seed an active and a zero record, type a good code, type
// two bad ones, choose from the grid, close the grid, and call with the controls alone. A form is
// made for each row and dropped at the end of its round.
TEST_F(ModulosPesquisa, EveryMemberFindsRefusesBrowsesAndCancels)
{
    // The one customer that the row of Obras_Contratos refers to.
    exec(QStringLiteral("insert into Clientes (Codigo,Descricao) values ('C1','Cliente Um')"));
    const QList<Caso> todos = casos(txtAno, txtRevisao);
    // A fixed total, so a row dropped from the table is noticed instead of quietly leaving a
    // member untested. It changes when a member is added or removed.
    ASSERT_EQ(todos.size(), 74);
    for (const Caso &c : todos) {
        SCOPED_TRACE(c.membro);
        const QString membro = QString::fromLatin1(c.membro);
        const QString tabela = QString::fromLatin1(c.tabela);
        const QString colCodigo = QString::fromLatin1(c.colunaCodigo);
        const QString colDescricao = QString::fromLatin1(c.colunaDescricao);
        // The budget departs from the common pattern in three ways: its label shows a year, it is
        // searched by customer, and it has no default label.
        const bool orcamento = membro == QLatin1String("Orcamentos_Obras");
        // The budget's "description" is its year; its customer is searched after "\".
        const QString descricao = orcamento ? QStringLiteral("2024") : QStringLiteral("Linha ") + membro;
        QString colunas = colCodigo + QLatin1Char(',') + colDescricao;
        // "%1" is left open for the code and filled in the loop below, so both rows get the same
        // values apart from their code.
        QString valores = QStringLiteral("%1,") + wd::db::sqlQuote(descricao);
        if (orcamento) {
            // The search after "\\" looks at the customer here, so this column must begin with
            // "Linha" like the other members' descriptions.
            colunas += QStringLiteral(",ClienteDescricao");
            valores += QStringLiteral(",'Linha Orcamentos_Obras'");
        } else if (membro == QLatin1String("Obras_Contratos")) {
            // Gives the contract a customer that exists in Clientes.
            colunas += QStringLiteral(",Cliente");
            valores += QStringLiteral(",'C1'");
        }
        // Three codes play three parts: "7" is the good row, "5" becomes the row of number 0, and
        // "8" is not inserted. With width 3 they are stored or searched as 007, 005 and 008.
        const QString codigo = preenchido(QStringLiteral("7"), c.largura);
        const QString inactivo = preenchido(QStringLiteral("5"), c.largura);
        for (const QString &k : {codigo, inactivo})
            exec(QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + colunas + QStringLiteral(") values (")
                 + valores.arg(wd::db::sqlQuote(k)) + QLatin1Char(')'));
        // Comes after the inserts, as it changes a row that must already be there.
        registoZero(tabela, colCodigo, inactivo);
        // What the label must show when no row was found or chosen.
        const QString defeito = orcamento ? QString() : etiquetaDefeito();

        FormularioPesquisa &f = formulario(c.chama.completa);
        // Starts from an empty label, so the description checked below can only come from this
        // lookup.
        f.lblCodigo->clear();
        // Typing the code and leaving the box starts the check. The short "7" must come back
        // padded to the member's width.
        escreveESai(f, QStringLiteral("7"));
        EXPECT_EQ(f.txtCodigo->text(), codigo);
        EXPECT_EQ(f.lblCodigo->text(), descricao);

        // An unknown code and a row of number 0 must be refused in the same way, with the same
        // message, an emptied box and the default label.
        for (const char *desconhecido : {"8", "5"}) {
            SCOPED_TRACE(desconhecido);
            prompts().expectMessage(QString::fromUtf8(c.mensagem), wd::forms::vbOK);
            escreveESai(f, QString::fromLatin1(desconhecido));
            // Stops the test if no message was recorded, since last() on an empty list is not
            // allowed.
            ASSERT_FALSE(prompts().records().isEmpty());
            EXPECT_EQ(prompts().records().last().text, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(prompts().records().last().style, wd::forms::vbCritical);
            EXPECT_EQ(f.txtCodigo->text(), QString());
            EXPECT_EQ(f.lblCodigo->text(), defeito);
        }

        GrelhaVista vista;
        // Queued before the search, because the grid opens inside it. Row 1 is the one expected to
        // remain.
        esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 1); });
        // The backslash asks for the grid, and "Linha" is how the searched text of each seeded row
        // begins.
        escreveEProcura(f, QStringLiteral("\\Linha"));
        // If the grid did not open, vista holds nothing and the checks below would only repeat
        // that failure.
        ASSERT_TRUE(vista.aberta);
        EXPECT_EQ(vista.campo, QString::fromUtf8(c.campoBarra));
        // Only the end of the query is compared, so the check does not depend on how the member
        // writes the rest.
        EXPECT_TRUE(vista.consulta.endsWith(QStringLiteral(" Order by ") + QString::fromLatin1(c.ordemBarra)))
            << vista.consulta.toStdString();
        // Both seeded rows have the same description, so the key fits both and just the record
        // number can keep the second one out.
        EXPECT_EQ(vista.codigos, QStringList{codigo}) << "the row of NumRegisto 0 is not listed";
        EXPECT_EQ(f.txtCodigo->text(), codigo);
        EXPECT_EQ(f.lblCodigo->text(), descricao);

        // A second grid for the same search, now closed without a choice: the box must be emptied
        // and the label go back to its default, although the step before had filled both.
        GrelhaVista fechada;
        esperaGrelha(fechada, [](WPesquisaNOVA &g) { fecha(g); });
        escreveEProcura(f, QStringLiteral("\\Linha"));
        EXPECT_TRUE(fechada.aberta);
        EXPECT_EQ(f.txtCodigo->text(), QString());
        EXPECT_EQ(f.lblCodigo->text(), orcamento ? QString() : defeito);

        // New controls outside the form, so this part tests the member's defaults and not the
        // form's handling.
        QLineEdit txt;
        QLabel lbl;
        txt.setText(QStringLiteral("7"));
        if (c.crm) {
            // No grid is queued for this call: with the browse flag left out, a CRM member checks
            // the "7" in the box.
            c.chama.soControlos(txt, lbl); // validates
            EXPECT_EQ(txt.text(), codigo);
            EXPECT_EQ(lbl.text(), descricao);
        } else {
            // For the other members the same short call goes to the grid, which is closed at once
            // because only its opening and its key matter.
            GrelhaVista so;
            esperaGrelha(so, [](WPesquisaNOVA &g) { fecha(g); });
            c.chama.soControlos(txt, lbl);
            EXPECT_TRUE(so.aberta) << "the two controls alone open the grid";
            // The "7" in the box is not taken over as the search key.
            EXPECT_EQ(so.chave, QString());
        }
        // Drops this round's form from the registry before the next row makes its own. The
        // reference f must not be used from here on.
        wd::forms::FormRegistry::instance().clear();
        // Deletions put off with deleteLater wait for the event loop, which this loop does not
        // return to. Delivering them here keeps forms from piling up over the 74 rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace pesquisa_modulos_test
