// Every member of the other modules' tables (budgets, medical, invoice
// calculation, tenders, bonus, meter reading, production, PRF, veterinary,
// KRV, Jy) through an entry form: a code typed and the box left, an unknown
// code and its message, a row chosen in the grid.

#include "modulos_fixture.h"

#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace pesquisa_modulos_b_test {

using wd::test::FormularioPesquisa;
using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;
using Membro = FormularioPesquisa::Membro;
using P = wd::lookups::PesquisaTabelas;

// One member with its rows, its input and the expected results. An entry may also feed the
// accounting database; contabilidade stands last with a default, so entries that do not need it
// can stop at mensagem. The order of the fields is the order in which casos() fills them.
struct Caso {
    const char *membro;
    // Split at each ';' before it runs, so no value in it may contain a semicolon. Statements run
    // from left to right: Lotes_Producao first adds product PA1, then the lot that refers to it.
    // An empty text yields no statement.
    const char *linhas; // the fixture's inserts, ";"-separated
    Membro chama;
    // Typed without leading zeros where the member pads: 15 has to become 00000015 for
    // CalculoFactura but 0000000015 for CalculoFactura_Descontos. The width differs from member to
    // member, so a new case needs the one its own table uses.
    const char *escrito;
    // The grid's list of codes is compared with it too and must hold this one code and nothing
    // else. A case's table may therefore have no second code that the member would show.
    const char *caixa; // the box and the label after leaving the box (and after the grid's first row)
    // Can be something other than the Descricao column: Lotes_Producao shows the product code PA1,
    // and CalculoFactura_Descontos joins type, number and date into FAC / 1 / 2024-01-05.
    const char *etiqueta;
    // Often a near neighbour of the valid code, such as 13 beside 12. For Jy_ProdutosMPrimas it is
    // PA1, which does exist in Produtos but not in Jy_ProducaoMP, so the refusal shows that the
    // product table alone does not decide. Prod_Equipamentos has 7 and must refuse 07, as its
    // codes are not padded.
    const char *desconhecido;
    const char *mensagem;
    // Used by KRV_Departamentos and KRV_Programas, whose rows go into another database than the
    // rest. The default is an empty literal rather than null because the test reads its first
    // character.
    const char *contabilidade = ""; // inserts into the accounting database
};

// Hands out the shared lookup object by reference. The lambdas fetch it at the time of the call,
// so building the list of cases does not touch it.
P &pt() { return wd::lookups::gPesquisaTabelas(); }

using Simples = void (P::*)(QWidget *, QWidget *, P::MostraBrowse, P::SqlAdicional, const QString &);
// Adapts members with exactly these five parameters to the form's callback type. A member with
// more parameters does not convert to Simples even if the extra ones have defaults, since defaults
// are no part of a function's type; that is why some entries write out a lambda.
Membro simples(Simples m)
{
    return [m](QLineEdit &t, QLabel &l, bool &b, QString &s) { (pt().*m)(&t, &l, b, s, QString()); };
}
using Qualificado = void (P::*)(QWidget *, QWidget *, P::MostraBrowse, P::SqlAdicional, const QString &,
                                const QString &, const QString &);
// The counterpart of simples() for members with two more text parameters, as the KRV ones and
// several of the Jy ones have. They have a different pointer type and cannot pass through Simples.
Membro qualificado(Qualificado m)
{
    // Each {} makes an empty QString, so these members are tried without any value in their two
    // additional parameters.
    return [m](QLineEdit &t, QLabel &l, bool &b, QString &s) { (pt().*m)(&t, &l, b, s, QString(), {}, {}); };
}

// What the members beyond box and label fill, for the test to look at.
struct Extras {
    // Given to ORC_Orcamentos as its third widget; the inserted budget has series A, and that is
    // what must arrive here.
    QLineEdit serie;
    // Passed to Jy_ProdutosAcabados and expected to end up empty, although the inserted row
    // carries 00012 in its Base column.
    QLineEdit base;
    // Receives the amount from MovBonus, which is given no label to fill; that entry therefore
    // expects an empty label.
    wd::Variant bonus;
};

// Three lambdas capture x by reference, so the caller's Extras must live as long as the returned
// list.
QList<Caso> casos(Extras &x)
{
    // Four inserts give the same row twice: ORC_ProdutosCompostos, CalculoFactura,
    // CON_TabLinhasDocumentos and Nomenclatura_Prod. With one code expected in the grid, they
    // check that repeated rows are listed once. Order matters as well: Jy_ProdutosAcabados expects
    // the label Pão, the name Lotes_Producao gave PA1 in Produtos, and not its own row's Pão PA.
    // By then Jy_Nomenclatura also holds the BASE row from Jy_Bases, which the grid of
    // Jy_ProdutosAcabados must leave out.
    return {
        {"ORC_ProdutosSimples", "insert into ORCTabPrecosSimples (Codigo,Descricao) values ('000000000000001','Simples')",
         simples(&P::ORC_ProdutosSimples), "1", "000000000000001", "Simples", "2", "Produto de Preço Simples Inexistente"},
        {"ORC_ProdutosCompostos",
         "insert into OrcTabPrecosCompostos (Codigo,Descricao) values ('000000000000001','Composto'),('000000000000001','Composto')",
         simples(&P::ORC_ProdutosCompostos), "1", "000000000000001", "Composto", "2",
         "Produto de Preço Composto Inexistente"},
        {"ORC_ProdutosConjunto", "insert into OrcTabPrecosConjuntos (Codigo,Descricao) values ('000000000000001','Conjunto')",
         simples(&P::ORC_ProdutosConjunto), "1", "000000000000001", "Conjunto", "2",
         "Produto de Preço Conjunto Inexistente"},
        {"ORC_Orcamentos",
         "insert into OrcOrcamentos (OrcamentoNumero,OrcamentoSerie,OrcamentoDescricao,ClienteDescricao) values "
         "('0000000123','A','Obra Norte','Cliente Um')",
         [&x](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().ORC_Orcamentos(&t, &l, &x.serie, b, s); }, "123",
         "0000000123", "Obra Norte", "124", "Orçamento Inexistente ou não pode ser utilizado nesta opção!"},
        {"ORC_Autos", "insert into OrcOrcamentosAutos (Auto,AutoDescricao) values ('0001','Auto Um')",
         simples(&P::ORC_Autos), "1", "0001", "Auto Um", "2", "Auto Inexistente ou não pertence a este Orçamento"},
        {"Medicos", "insert into Medicos (Codigo,Descricao) values ('000012','Dr. Abel')", simples(&P::Medicos), "12",
         "000012", "Dr. Abel", "13", "Médico Inexistente"},
        {"Medicos_Especialidades", "insert into Especialidades (Codigo,Descricao) values ('0012','Cardiologia')",
         simples(&P::Medicos_Especialidades), "12", "0012", "Cardiologia", "13", "Especialidade Inexistente"},
        {"Medicos_Servicos", "insert into Servico (Codigo,Descricao) values ('0012','Urgência')",
         simples(&P::Medicos_Servicos), "12", "0012", "Urgência", "13", "Serviço Inexistente"},
        {"Medicos_UnidadesSaude", "insert into UnidadesSaude (Codigo,Descricao) values ('0012','Centro de Saúde')",
         simples(&P::Medicos_UnidadesSaude), "12", "0012", "Centro de Saúde", "13", "Unidade de Saúde Inexistente"},
        {"CalculoFactura", "insert into CalculoFac (NumCalc,ObsCalc) values ('00000015','Cálculo'),('00000015','Cálculo')",
         simples(&P::CalculoFactura), "15", "00000015", "Cálculo", "16", "Cálculo Inexistente"},
        {"CalculoFacturaProdutos",
         "insert into CalculoFaturaProduto (ProcessoNumero,ProcessoDescricao) values ('00000015','Processo Quinze')",
         simples(&P::CalculoFacturaProdutos), "15", "00000015", "Processo Quinze", "16", "Processo Inexistente"},
        {"CalculoFactura_Descontos",
         "insert into CalculoDescontos (Processo,Tipo,Numero,Data) values ('0000000015','FAC','1','2024-01-05')",
         simples(&P::CalculoFactura_Descontos), "15", "0000000015", "FAC / 1 / 2024-01-05", "16", "Processo Inexistente"},
        {"CON_TabLinhasDocumentos", "insert into CONTabDocumentosLinhas (Codigo,Descricao) values ('0001','Linha'),('0001','Linha')",
         simples(&P::CON_TabLinhasDocumentos), "1", "0001", "Linha", "2", "Linha de Documento Inexistente"},
        {"CON_TabSituacoes", "insert into CONTabSituacoes (Codigo,Descricao) values ('01','Aberto')",
         simples(&P::CON_TabSituacoes), "1", "01", "Aberto", "2", "Situação Inexistente"},
        {"CON_TabModelosPrint", "insert into ConTabModelosImp (Codigo,Descricao) values ('0001','Modelo')",
         simples(&P::CON_TabModelosPrint), "1", "0001", "Modelo", "2", "Modelo Inexistente"},
        {"CON_TabFases", "insert into CONTabFases (Codigo,Descricao) values ('001','Fase')", simples(&P::CON_TabFases),
         "1", "001", "Fase", "2", "Fase Inexistente"},
        {"CON_TabConcorrencia", "insert into CONTabConcorre (Codigo,Descricao) values ('00007','Concorrente')",
         simples(&P::CON_TabConcorrencia), "7", "00007", "Concorrente", "8", "Concorrente Inexistente"},
        {"CON_TabClassificaProcessos", "insert into CONTabClassificaProc (Codigo,Descricao) values ('01','Classe')",
         simples(&P::CON_TabClassificaProcessos), "1", "01", "Classe", "2", "Classificação Inexistente"},
        {"CON_TabOportunidades", "insert into CONTabOportunidades (Codigo,Descricao) values ('001','Oportunidade')",
         simples(&P::CON_TabOportunidades), "1", "001", "Oportunidade", "2", "Oportunidade Inexistente"},
        {"CON_Processos",
         "insert into CONMovProcessos (ProcessoNumero,ProcessoDescricao,ClienteDescricaoOficial) values "
         "('000000000000123','Concurso','Cliente Oficial')",
         simples(&P::CON_Processos), "123", "000000000000123", "Concurso", "124", "Processo Inexistente"},
        {"CON_TabAgrupamentos", "insert into CONTabAgrupamentos (Codigo,Descricao) values ('001','Agrupamento')",
         simples(&P::CON_TabAgrupamentos), "1", "001", "Agrupamento", "2", "Agrupamento Inexistente"},
        {"MovBonus",
         "insert into MovBonus (Numero,Bonus,DataMov,DataValidade) values ('00000123',12.5,'2024-01-01','2024-12-31')",
         [&x](QLineEdit &t, QLabel &, bool &b, QString &s) { pt().MovBonus(&t, x.bonus, b, s); }, "123", "00000123", "",
         "124", "Bónus Inexistente"},
        {"Produtos_FacturaREST",
         "insert into ProdutosFacturaREST (Codigo,Descricao,DataInicial,DataFinal) values ('05','Menu','2024-01-01','2024-12-31')",
         simples(&P::Produtos_FacturaREST), "5", "05", "Menu", "6", "Registo Inexistente"},
        {"Itens_WPelnor", "insert into Pelnor_TabItens (Codigo,Descricao,Tipo,Valor) values ('00042','Item','V',10)",
         simples(&P::Itens_WPelnor), "42", "00042", "Item", "43", "Item Inexistente ou não pode ser movimentado nesta opção."},
        {"Farmacias", "insert into Farmacias (Codigo,Descricao) values ('0007','Farmácia Central')",
         simples(&P::Farmacias), "7", "0007", "Farmácia Central", "8", "Farmacia Inexistente"},
        {"Tarifarios_Leituras", "insert into TabTarifarios (Codigo,Descricao) values ('00012','Doméstico')",
         simples(&P::Tarifarios_Leituras), "12", "00012", "Doméstico", "13", "Tarifário Inexistente"},
        {"Agrupamentos_Leituras", "insert into TabAgrupamentos (Codigo,Descricao) values ('00003','Zona A')",
         qualificado(&P::Agrupamentos_Leituras), "3", "00003", "Zona A", "4", "Agrupamento Inexistente"},
        {"Cartoes_LAVA", "insert into LAV_TabCartoes (Codigo,Descricao) values ('007','Cartão')",
         simples(&P::Cartoes_LAVA), "7", "007", "Cartão", "8", "Cartão Inexistente"},
        {"Lotes_Producao",
         "insert into Produtos (Codigo,Descricao) values ('PA1','Pão');"
         "insert into Lotes (Lote,Produto) values ('0000000042','PA1')",
         simples(&P::Lotes_Producao), "42", "0000000042", "PA1", "43", "Lote Inexistente (Produção)"},
        {"Nomenclatura_Prod",
         "insert into nomenclatura (ProdutoAcabado,DescProdutoAcabado) values ('PA1','Pão'),('PA1','Pão')",
         simples(&P::Nomenclatura_Prod), "PA1", "PA1", "Pão", "PX9", "Produto Inexistente - Nomenclatura"},
        {"NomenclaturaInstantanea_Prod",
         "insert into NomenclaturaInstantanea (Codigo,Descricao) values ('00007','Instantânea')",
         simples(&P::NomenclaturaInstantanea_Prod), "7", "00007", "Instantânea", "8", "Nomenclatura Inexistente"},
        {"Prod_Processos", "insert into Prod_Processos (Processo,Descricao) values ('0000000005','Processo Cinco')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Prod_Processos(&t, &l, b, s); }, "5", "0000000005",
         "Processo Cinco", "6", "Processo Inexistente ou não pode ser aplicado nesta situação"},
        {"Prod_Equipamentos", "insert into Prod_Equipamentos (Codigo,Descricao,Utilizadores) values ('7','Forno','')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Prod_Equipamentos(&t, &l, b, s); }, "7", "7", "Forno",
         "07", "Equipamento inexistente ou não pode ser aplicado nesta situação"},
        {"PRF_Parcelas", "insert into PRFTabParcelas (Codigo,Descricao) values ('00007','Parcela')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().PRF_Parcelas(&t, &l, b, s, QString(), 12); }, "7",
         "00007", "Parcela", "8", "Parcela Inexistente"},
        {"PRF_Etiquetas", "insert into PRFTabEtiquetas (Codigo,Descricao) values ('007','Etiqueta PRF')",
         simples(&P::PRF_Etiquetas), "7", "007", "Etiqueta PRF", "8", "Etiqueta Inexistente"},
        {"PRF_Categorias", "insert into PRFTabCategorias (Codigo,Descricao) values ('07','Extra')",
         simples(&P::PRF_Categorias), "7", "07", "Extra", "8", "Categoria Inexistente"},
        {"PRF_CaLibres", "insert into PRFTabCalibres (Codigo,Descricao) values ('07','Calibre Sete')",
         simples(&P::PRF_CaLibres), "7", "07", "Calibre Sete", "8", "Calibre Inexistente"},
        {"Animal_Vet", "insert into Vet_TabAnimais (NumSanitario,Descricao) values ('PT123','Mimosa')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Animal_Vet(&t, &l, b, s); }, "PT123", "PT123", "Mimosa",
         "PT124", "Animal não encontrado!"},
        {"Semen_Vet", "insert into Vet_TabSemen (NumSanitario,Descricao) values ('S1','Touro')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Semen_Vet(&t, &l, b, s); }, "S1", "S1", "Touro", "S2",
         "Sémen não encontrado!"},
        {"Inseminador_Vet", "insert into Vet_Vendedores (CodigoInseminador,Descricao) values ('I1','Inseminador Um')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Inseminador_Vet(&t, &l, b, s); }, "I1", "I1",
         "Inseminador Um", "I2", "Inseminador não encontrado!"},
        {"KRV_FamiliasMeios", "insert into KRV_TabFamiliasMeios (Codigo,Descricao) values ('F1','Família')",
         qualificado(&P::KRV_FamiliasMeios), "F1", "F1", "Família", "F2", "Família de Meio Inexistente (KRV)"},
        {"KRV_Departamentos", "", qualificado(&P::KRV_Departamentos), "D1", "D1", "Departamento", "D2",
         "Departamento Inexistente (KRV)", "insert into KRV_TabDepartamentos (Codigo,Descricao) values ('D1','Departamento')"},
        {"KRV_Programas", "", qualificado(&P::KRV_Programas), "P1", "P1", "Programa", "P2", "Programa Inexistente (KRV)",
         "insert into KRV_TabProgramas (Codigo,Descricao) values ('P1','Programa')"},
        {"KRV_Meios", "insert into KRV_TabMeios (Codigo,Descricao) values ('M1','Meio')", qualificado(&P::KRV_Meios),
         "M1", "M1", "Meio", "M2", "Meio Inexistente (KRV)"},
        {"KRV_Zonas", "insert into KRV_TabZonas (Codigo,Descricao) values ('00007','Zona')", qualificado(&P::KRV_Zonas),
         "7", "00007", "Zona", "8", "Zona Inexistente (KRV)"},
        {"KRV_Freguesias", "insert into KRV_TabFreguesias (Codigo,Descricao) values ('00007','Freguesia')",
         qualificado(&P::KRV_Freguesias), "7", "00007", "Freguesia", "8", "Freguesia Inexistente (KRV)"},
        {"KRV_Concelhos", "insert into KRV_TabConcelhos (Codigo,Descricao) values ('00007','Concelho')",
         qualificado(&P::KRV_Concelhos), "7", "00007", "Concelho", "8", "Concelho Inexistente (KRV)"},
        {"KRV_TiposColheitas", "insert into KRV_TabTiposColheitas (Codigo,Descricao) values ('00007','Colheita')",
         qualificado(&P::KRV_TiposColheitas), "7", "00007", "Colheita", "8", "Tipo de Colheita Inexistente (KRV)"},
        {"KRV_TiposSementeiras", "insert into KRV_TabTiposSementeiras (Codigo,Descricao) values ('00007','Sementeira')",
         qualificado(&P::KRV_TiposSementeiras), "7", "00007", "Sementeira", "8", "Tipo de Sementeira Inexistente (KRV)"},
        {"KRV_Encarregados", "insert into KRV_TabEncarregados (Codigo,Descricao) values ('00007','Encarregado')",
         qualificado(&P::KRV_Encarregados), "7", "00007", "Encarregado", "8", "Encarregado Inexistente (KRV)"},
        {"KRV_Terras", "insert into KRV_TabTerras (Codigo,Descricao) values ('00007','Terra')", qualificado(&P::KRV_Terras),
         "7", "00007", "Terra", "8", "Terra Inexistente (KRV)"},
        {"KRV_TiposContratos", "insert into KRV_TabTiposContratos (Codigo,Descricao) values ('00007','Tipo')",
         qualificado(&P::KRV_TiposContratos), "7", "00007", "Tipo", "8", "Tipo de Contrato Inexistente (KRV)"},
        {"KRV_Contratos", "insert into KRV_Contratos (Codigo,Descricao,Ano) values ('0000000042','Contrato','2024')",
         qualificado(&P::KRV_Contratos), "42", "0000000042", "Contrato", "43", "Contrato Inexistente (KRV)"},
        {"Jy_Agrupamentos", "insert into Jy_TabAgrupamentos (Codigo,Descricao) values ('00012','Grupo')",
         qualificado(&P::Jy_Agrupamentos), "12", "00012", "Grupo", "13", "Agrupamento Inexistente"},
        {"Jy_Bases", "insert into Jy_Nomenclatura (Codigo,Descricao,Tipo) values ('00012','Base Doze','BASE')",
         qualificado(&P::Jy_Bases), "12", "00012", "Base Doze", "13", "Base Inexistente"},
        {"Jy_Seccoes", "insert into Jy_TabSeccoes (Codigo,Descricao) values ('00012','Secção')",
         qualificado(&P::Jy_Seccoes), "12", "00012", "Secção", "13", "Secção Inexistente"},
        {"Jy_ItensDespesa", "insert into Jy_TabItensDespesa (Codigo,Descricao) values ('00012','Despesa')",
         qualificado(&P::Jy_ItensDespesa), "12", "00012", "Despesa", "13", "Item de despesa inexistente"},
        {"Jy_Classificacoes", "insert into Jy_TabClassificacao (Codigo,Descricao) values ('00012','Classe')",
         qualificado(&P::Jy_Classificacoes), "12", "00012", "Classe", "13", "Classificação Inexistente"},
        {"Jy_ProdutosAcabados",
         "insert into Jy_Nomenclatura (Codigo,Descricao,ProdutoAcabado,Tipo,Base) values ('00001','Pão PA','PA1','PA','00012')",
         [&x](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Jy_ProdutosAcabados(&t, &l, &x.base, b, s); }, "PA1",
         "PA1", "Pão", "PX9", "Produto inexistente ou não pode ser movimentado nesta Opção"},
        {"Jy_ProdutosMPrimas",
         "insert into Produtos (Codigo,Descricao) values ('MP1','Farinha');"
         "insert into Jy_ProducaoMP (ProdutoMPrima) values ('MP1')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Jy_ProdutosMPrimas(&t, &l, b, s); }, "MP1", "MP1",
         "Farinha", "PA1", "Produto inexistente ou não pode ser movimentado nesta Opção"},
        {"Jy_Processos", "insert into Jy_Producao (Processo,Descricao) values ('00000007','Fabrico')",
         simples(&P::Jy_Processos), "7", "00000007", "Fabrico", "8", "Processo Inexistente"},
    };
}

class ModulosPesquisaB : public wd::test::ModulosTest {};

// Fills the databases, then takes each member through typing, refusal and grid choice. Data stays
// for later cases, the form does not. What members write outside the form gathers in x and is
// checked after the loop, so a fatal failure on the way also skips those checks.
TEST_F(ModulosPesquisaB, EveryMemberFindsItsRowRefusesAnUnknownCodeAndBrowses)
{
    // Declared before the list and so destroyed after it, which keeps the references in the stored
    // lambdas valid. Its widgets have no parent here, and clearing the forms leaves them alone.
    Extras x;
    const QList<Caso> todos = casos(x);
    // Guards against entries dropped from the list; change the figure together with the table.
    EXPECT_EQ(todos.size(), 61);
    for (const Caso &c : todos) {
        SCOPED_TRACE(c.membro);
        // The list from split() is a temporary that the range-for keeps alive for the whole loop,
        // and its strings are copies, so nothing refers to the short-lived fromUtf8 text.
        // SkipEmptyParts lets entries with no rows here pass without a call to exec.
        for (const QString &sql : QString::fromUtf8(c.linhas).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            exec(sql);
        // Runs before the form is used, so that the member finds the accounting row. Without this
        // condition emBase would be called with an empty statement for the other cases.
        if (*c.contabilidade)
            emBase(QStringLiteral("ContabSNC01"), {QString::fromUtf8(c.contabilidade)});
        FormularioPesquisa &f = formulario(c.chama);
        // Covers the known code and the refused one. The macro is needed because an ASSERT inside
        // a helper returns from the helper alone; here it leaves the test.
        ASSERT_NO_FATAL_FAILURE(aceitaERecusa(f, c.escrito, c.caixa, c.etiqueta, c.mensagem, c.desconhecido));

        GrelhaVista vista;
        // Arranged ahead of escreveEProcura, which opens the grid. The callback acts on the open
        // window and chooses its first row, while vista records the codes listed there.
        esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 1); });
        escreveEProcura(f, QString());
        EXPECT_TRUE(vista.aberta);
        // Compares the whole list, so a duplicate, an unwanted row and an empty grid all fail. For
        // Jy_ProdutosMPrimas the list must be MP1 alone, though Produtos also holds PA1.
        EXPECT_EQ(vista.codigos, QStringList{QString::fromUtf8(c.caixa)}) << "each row listed once";
        EXPECT_EQ(f.txtCodigo->text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(f.lblCodigo->text(), QString::fromUtf8(c.etiqueta));
        // Has to come before prompts().clear() below, which would wipe the trace of a message
        // raised while browsing.
        EXPECT_TRUE(prompts().unanswered().isEmpty());

        wd::forms::FormRegistry::instance().clear();
        // The registry is cleared first, so any deletion deferred by that is carried out by this
        // line and not left over for the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompts().clear();
    }
    // One case each writes to serie, base and bonus, and nothing in the loop resets them, so their
    // values can still be read here.
    EXPECT_EQ(x.serie.text(), QStringLiteral("A")) << "the budget's series from the grid";
    EXPECT_EQ(x.base.text(), QString()) << "no base columns: element 3 empty";
    EXPECT_EQ(x.bonus.type(), wd::Variant::Type::Currency) << "the grid's amount";
    // fromScaled counts ten-thousandths: the 12.5 inserted for MovBonus becomes 12.5 x 10000 =
    // 125000.
    EXPECT_EQ(x.bonus.toCurrency(), wd::Currency::fromScaled(125000));
}

} // namespace pesquisa_modulos_b_test
