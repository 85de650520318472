// The members of the service tables and the small shared tables through an
// entry form: a code typed and the box left, an unknown code and its
// message, a row chosen in the grid.

#include "lookup_fixture.h"

#include "core/schema/program_tables.h"
#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace pesquisa_membros_comuns_test {

using wd::test::FormularioPesquisa;
using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;
using Membro = FormularioPesquisa::Membro;
using P = wd::lookups::PesquisaTabelas;

wd::lookups::PesquisaTabelas &pt() { return wd::lookups::gPesquisaTabelas(); }

// One lookup member and the data for a single pass of the loop: the row to insert, the text to
// type and the results to expect. Entries in casos() are filled by position, so moving or
// inserting a field here means changing each of them.
struct Caso {
    const char *membro;
    // Tested by its first character, so it may be empty but not null. An entry that leaves it
    // empty depends on rows from an earlier entry.
    const char *linhas;       // the fixture's insert
    Membro chama;
    const char *escrito;
    const char *caixa;        // the box and the label after leaving the box
    const char *etiqueta;
    const char *desconhecido;
    const char *mensagem;     // its not-found message
};

using Simples = void (P::*)(QWidget *, QWidget *, P::MostraBrowse, P::SqlAdicional, const QString &);
// Wraps a member with the plain five-parameter signature as a Membro, so the form fixture can
// drive it. The pointer is captured by value, since the lambda is stored in a Caso and runs after
// this function has returned.
Membro simples(Simples m)
{
    return [m](QLineEdit &t, QLabel &l, bool &b, QString &s) { (pt().*m)(&t, &l, b, s, QString()); };
}

// Entries run in list order within one test, and some need rows from earlier ones: TabelaGeral
// reads the 007 Litoral row that Rotas inserted, and PontosClientes expects the label Cartão Ouro
// because its card 7 has type 007, added by TiposCartoes. Keep those pairs in order.
QList<Caso> casos()
{
    // The codes show how typed text is treated: 12 becomes 00012 for Tecnicos_Domvar, 123 becomes
    // 0000000123 for Contratos_Domvar, m10 becomes M10, and ' ab ' loses its spaces. Localizacoes
    // does not pad, so 7 is found while 07 is refused.
    return {
        {"Tecnicos_Domvar", "insert into TabTecnicos (Codigo,Descricao) values ('00012','Rui Técnico')",
         simples(&P::Tecnicos_Domvar), "12", "00012", "Rui Técnico", "13", "Técnico Inexistente"},
        {"Polos_Domvar", "insert into TabPolos (Codigo,Descricao,Tipo) values ('00001','Sede Porto','Sede')",
         simples(&P::Polos_Domvar), "1", "00001", "Sede Porto", "2",
         "Pólo Inexistente ou não se aplica a esta situação!"},
        {"Contratos_Domvar", "insert into TabContratos (NumContrato,Descricao) values ('0000000123','Manutenção')",
         simples(&P::Contratos_Domvar), "123", "0000000123", "Manutenção", "124",
         "Contrato Inexistente ou não se aplica a esta situação"},
        {"Ocorrencia_Domvar", "insert into TabOcorrencias (Codigo,Descricao) values ('0000A','Avaria')",
         simples(&P::Ocorrencia_Domvar), "A", "0000A", "Avaria", "B",
         "Ocorrência Inexistente ou não se aplica a esta situação"},
        {"Intervencao_Domvar", "insert into TabIntervencoes (Codigo,Descricao) values ('00003','Reparação')",
         simples(&P::Intervencao_Domvar), "3", "00003", "Reparação", "4",
         "Intervenção Inexistente ou não se aplica a esta situação"},
        {"Rotas", "insert into TabRotas (Codigo,Descricao) values ('007','Litoral')", simples(&P::Rotas), "7", "007",
         "Litoral", "8", "Rota Inexistente"},
        {"MotivosIseIva", "insert into TabMotivosIseIva (Codigo,Mencao,Norma) values ('M10','Isento artigo 9.º','CIVA')",
         simples(&P::MotivosIseIva), "m10", "M10", "Isento artigo 9.º", "m99", "Motivo de Isenção do IVA Inexistente!"},
        {"Transportadores", "insert into TabTransportadores (Codigo,Descricao) values ('00012','Transportes Sul')",
         simples(&P::Transportadores), "12", "00012", "Transportes Sul", "13", "Transportador Inexistente"},
        {"ClassificaProdutos", "insert into TabClassProdutos (Codigo,Descricao) values ('ab','Alimentar')",
         simples(&P::ClassificaProdutos), " ab ", "ab", "Alimentar", "xy", "Classificação Inexistente"},
        {"Caixas", "insert into Caixas (Codigo,Descricao) values ('01','Caixa Loja')", simples(&P::Caixas), "1", "01",
         "Caixa Loja", "2", "Caixa Inexistente"},
        {"Impressoras_Taloes", "insert into ImpTaloes (Codigo,Descricao) values ('02','Talões Balcão')",
         simples(&P::Impressoras_Taloes), "2", "02", "Talões Balcão", "3", "Impressora de Talões Inexistente"},
        {"Display", "insert into TabDisplay (Codigo,Descricao) values ('03','Mostrador')", simples(&P::Display), "3",
         "03", "Mostrador", "4", "Display Inexistente (Mostrador)"},
        {"Delegados", "insert into Delegados (Codigo,Descricao,ID_QueltComNet) values ('0007','Delegado Norte','N1')",
         simples(&P::Delegados), "7", "0007", "Delegado Norte", "8", "Delegado Inexistente"},
        {"ClassificaFornecedores",
         "insert into TabClassificaFornecedores (Codigo,Descricao) values ('007','Preferencial')",
         simples(&P::ClassificaFornecedores), "7", "007", "Preferencial", "8",
         "Classificação de Fornecedor Inexistente"},
        {"Embalagens", "insert into TabEmbalagens (Codigo,Descricao) values ('07','Caixa de cartão')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Embalagens(&t, &l, b, s, QString(), 14); }, "7", "07",
         "Caixa de cartão", "8", "Tipo de Embalagem Clientes Inexistente"},
        {"Roturas_STK", "insert into TabRoturas (Codigo,Descricao) values ('0007','Sem stock')",
         simples(&P::Roturas_STK), "7", "0007", "Sem stock", "8", "Rotura Inexistente"},
        {"Motivos", "insert into TabMotivos (Codigo,Descricao) values ('0007','Devolução')", simples(&P::Motivos), "7",
         "0007", "Devolução", "8", "Motivo Inexistente"},
        {"DescontosTabelados",
         "insert into TabDescontosTabelados (Codigo,Descricao,Desconto1,Desconto2,Desconto3) "
         "values ('0007','Revenda',10,5,2)",
         simples(&P::DescontosTabelados), "7", "0007", "Revenda", "8", "Tabela de Descontos Inexistente"},
        {"TabelaGeral", "",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) {
             // The table to search is an argument here, so this member is tried on TabRotas rather
             // than on a table of its own.
             pt().TabelaGeral(&t, &l, b, s, QString(), 3, QStringLiteral("TabRotas"));
         },
         "7", "007", "Litoral", "9", "Registo Inexistente"},
        {"TiposCartoes", "insert into PontosTiposCartoes (Codigo,Descricao) values ('007','Cartão Ouro')",
         simples(&P::TiposCartoes), "7", "007", "Cartão Ouro", "8", "Tipo de Cartão Inexistente (Pontos)"},
        {"PontosClientes", "insert into PontosCartoes (NumCartao,TipoCartao) values ('7','007')",
         simples(&P::PontosClientes), "7", "7", "Cartão Ouro", "8", "Cartão Inexistente para este Cliente"},
        {"ProcessosMora",
         "insert into ProcessoDocsMora (Processo,Observa,DataFinal) values ('0000000015','Atraso Silva','2026-03-31')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().ProcessosMora(&t, &l, nullptr, b, s); }, "15",
         "0000000015", "Atraso Silva", "16", "Processo de Moras Inexistente"},
        {"Armazens", "insert into Armazens (Codigo,Descricao) values ('007','Armazém Sul')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Armazens(&t, &l, b, s); }, "7", "007", "Armazém Sul",
         "8", "Armazém Inexistente"},
        {"Localizacoes", "insert into Localizacao (Codigo,Descricao) values ('7','Prateleira 7')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Localizacoes(&t, &l, b, s); }, "7", "7",
         "Prateleira 7", "07", "Localização Inexistente"},
    };
}

class MembrosComuns : public wd::test::LookupTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        // Base set-up comes first because the table upgrade below works on the company connection.
        // Both finish before the test body inserts a row.
        LookupTest::SetUp();
        wd::actualizaTabelasPrograma(wd::gConnEmpresa()); // the main window's service tables
    }
};

// Takes each case through three steps: the known code, the unknown code with its message, then an
// empty search answered from the grid. Forms are dropped at the end of each pass, while the
// inserted rows stay for later cases.
TEST_F(MembrosComuns, EveryMemberFindsItsRowRefusesAnUnknownCodeAndBrowses)
{
    const QList<Caso> todos = casos();
    for (const Caso &c : todos) {
        SCOPED_TRACE(c.membro);
        if (*c.linhas)
            exec(QString::fromUtf8(c.linhas));
        FormularioPesquisa &f = formulario(c.chama);
        // A fatal failure inside the helper ends only the helper, so this macro passes it on and
        // ends the test. Later cases, which may need this one's rows, are then not run.
        ASSERT_NO_FATAL_FAILURE(aceitaERecusa(f, c.escrito, c.caixa, c.etiqueta, c.mensagem, c.desconhecido));
        EXPECT_EQ(QApplication::focusWidget(), f.txtCodigo) << "the focus goes back to the box";

        GrelhaVista vista;
        // The reaction is set up before the search that opens the grid, because escreveEProcura
        // has to find it ready. It picks row 1, so the case's row must be listed first.
        esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 1); });
        // Nothing is typed this time, so the code and label checked below come from the chosen row
        // and not from the earlier entry.
        escreveEProcura(f, QString());
        EXPECT_TRUE(vista.aberta);
        EXPECT_EQ(f.txtCodigo->text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(f.lblCodigo->text(), QString::fromUtf8(c.etiqueta));

        wd::forms::FormRegistry::instance().clear();
        // Objects given to deleteLater wait for an event loop to run; sending their DeferredDelete
        // events here removes them now, before the next case makes its form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompts().clear();
    }
}

} // namespace pesquisa_membros_comuns_test
