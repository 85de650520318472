// The customer and supplier lookups with the occurrence form's arguments,
// the company's code filling and the user's situation filter.

#include "lookup_fixture.h"

#include "core/schema/program_tables.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace pesquisa_clientes_test {

using wd::test::FormularioPesquisa;
using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;

const QString kInexistente = QStringLiteral("Cliente Inexistente ou não pode Movimentar nesta Opção!");

class PesquisaClientes : public wd::test::LookupTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        LookupTest::SetUp();
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        exec(QStringLiteral("insert into Clientes (Codigo,Descricao,Situacao,NumVornak) values "
                            "('C1','Ana','A','11'),('C2','Bruno','B','12'),('C3','Carla','C',NULL),"
                            "('C4','Duarte','A','14'),('C5',NULL,'A',NULL)"));
        exec(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values "
                            "('P01','Loja 1','Cliente','C1'),('P02','Loja 2','Cliente','C1'),"
                            "('P03','Sede','Sede','C2'),('P04','Armazém','Cliente','C4')"));
    }
    void situacoesDoUtilizador(const QStringList &chaves)
    {
        for (const QString &chave : chaves)
            exec(QStringLiteral("insert into UtilConfig_Div (Utilizador,NomeForm,Chave) values ('01',"
                                "'SituacoesPesquisa',%1)")
                     .arg(wd::db::sqlQuote(chave)));
    }
    // The occurrence form's customer field.
    FormularioPesquisa &ocorrencia()
    {
        return formulario([](QLineEdit &txt, QLabel &lbl, bool &mostra, QString &) {
            QString sql = QStringLiteral(" and TabPolos.Tipo='Cliente' ");
            wd::lookups::gPesquisaTabelas().Clientes(&txt, &lbl, mostra, sql, QString(), 8,
                                                     QStringLiteral(" inner join TabPolos on TabPolos.Cliente=Clientes.Codigo "),
                                                     QStringLiteral(" distinct "));
        });
    }
};

TEST_F(PesquisaClientes, TheOccurrenceFormListsCustomersWithASiteOnceAndRefusesOthers)
{
    FormularioPesquisa &f = ocorrencia();
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 2); });
    escreveEProcura(f, QString());
    EXPECT_EQ(vista.codigos, (QStringList{QStringLiteral("C1"), QStringLiteral("C4")}));
    EXPECT_EQ(f.txtCodigo->text(), QStringLiteral("C4"));
    EXPECT_EQ(f.lblCodigo->text(), QStringLiteral("Duarte"));

    escreveESai(f, QStringLiteral("c1"));
    EXPECT_EQ(f.txtCodigo->text(), QStringLiteral("C1"));
    EXPECT_EQ(f.lblCodigo->text(), QStringLiteral("Ana"));
    for (const char *outro : {"C2", "C3"}) {
        prompts().expectMessage(kInexistente, wd::forms::vbOK);
        escreveESai(f, QString::fromLatin1(outro));
        EXPECT_EQ(f.txtCodigo->text(), QString());
        EXPECT_EQ(f.lblCodigo->text(), QString());
    }
    wd::test::saveScreenshot(f, QStringLiteral("frmTestePesquisa_clientes"));
}

TEST_F(PesquisaClientes, TheCompanyFillsCustomerAndSupplierCodes)
{
    exec(QStringLiteral("insert into Clientes (Codigo,Descricao) values ('0000000123','Cento e vinte e três')"));
    exec(QStringLiteral("insert into Fornece (Codigo,Descricao) values ('0000000045','Quarenta e cinco'),('45','Sem zeros')"));
    struct Caso {
        bool zerar;
        bool fornecedor;
        const char *escrito;
        const char *caixa;
        const char *sql;
    };
    const Caso casos[] = {
        {true, false, "123", "0000000123", " And Clientes.Codigo='0000000123'"},
        {false, false, "123", "", " And Clientes.Codigo='123'"},
        {true, true, "45", "0000000045", " And Codigo='0000000045'"},
        {false, true, "45", "45", " And Codigo='45'"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        wd::parametrosGerais().gZerarClientes = c.zerar;
        wd::parametrosGerais().gZerarFornece = c.zerar;
        QLineEdit txt;
        QLabel lbl;
        QString sql;
        txt.setText(QString::fromLatin1(c.escrito));
        if (!*c.caixa)
            prompts().expectMessage(kInexistente, wd::forms::vbOK);
        if (c.fornecedor)
            pt().Fornecedores(&txt, &lbl, false, sql);
        else
            pt().Clientes(&txt, &lbl, false, sql);
        EXPECT_EQ(txt.text(), QString::fromLatin1(c.caixa));
        EXPECT_EQ(sql, QString::fromLatin1(c.sql));
    }
}

TEST_F(PesquisaClientes, TheUsersSituationsNarrowTheGridOnly)
{
    situacoesDoUtilizador({QStringLiteral("A"), QStringLiteral("B")});
    QLineEdit txt;
    QLabel lbl;
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
    QString sql = QStringLiteral(" and 1=1");
    bool mostra = true;
    pt().Clientes(&txt, &lbl, mostra, sql);
    EXPECT_EQ(vista.codigos, (QStringList{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C4"),
                                          QStringLiteral("C5")}));
    EXPECT_EQ(sql, QStringLiteral(" and 1=1 and (Clientes.Situacao='A' or Clientes.Situacao='B') "));
    // A typed code of another situation is accepted.
    txt.setText(QStringLiteral("C3"));
    QString sql2;
    pt().Clientes(&txt, &lbl, false, sql2);
    EXPECT_EQ(lbl.text(), QStringLiteral("Carla"));
    EXPECT_EQ(sql2, QStringLiteral(" And Clientes.Codigo='C3'"));
}

TEST_F(PesquisaClientes, AStoredKeyWithAnApostropheIsAKey)
{
    exec(QStringLiteral("insert into Clientes (Codigo,Descricao,Situacao) values ('C6','Elsa','O''K')"));
    situacoesDoUtilizador({QStringLiteral("O'K")});
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 1); });
    QLineEdit txt;
    QLabel lbl;
    pt().Clientes(&txt, &lbl);
    EXPECT_EQ(vista.codigos, QStringList{QStringLiteral("C6")});
    EXPECT_EQ(txt.text(), QStringLiteral("C6"));
}

TEST_F(PesquisaClientes, TheSituationFilterHasThreeForms)
{
    struct Caso {
        QStringList chaves;
        const char *tabela;
        const char *filtro;
    };
    const Caso casos[] = {
        {{}, "Clientes", ""},
        {{QStringLiteral("  "), QString()}, "Clientes", ""},
        {{QStringLiteral("A")}, "Clientes", " and (Clientes.Situacao='A') "},
        {{QStringLiteral("A"), QStringLiteral(""), QStringLiteral("B")}, "Clientes",
         " and (Clientes.Situacao='A' or Clientes.Situacao='B') "},
        {{QStringLiteral("A "), QStringLiteral("A ")}, "Fornece", " and (Fornece.Situacao='A ' or Fornece.Situacao='A ') "},
        {{QStringLiteral("A")}, " ", " and (Situacao='A') "},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filtro);
        exec(QStringLiteral("delete from UtilConfig_Div"));
        situacoesDoUtilizador(c.chaves);
        EXPECT_EQ(pt().SQL_SituacoesPesquisa(QString::fromLatin1(c.tabela)), QString::fromLatin1(c.filtro));
    }
    // Another user's rows are not this user's; a Null key is skipped.
    exec(QStringLiteral("delete from UtilConfig_Div"));
    exec(QStringLiteral("insert into UtilConfig_Div (Utilizador,NomeForm,Chave) values ('02','SituacoesPesquisa','X'),"
                        "('01','OutroForm','Y'),('01','SituacoesPesquisa',NULL)"));
    EXPECT_EQ(pt().SQL_SituacoesPesquisa(QStringLiteral("Clientes")), QString());
    // Any failure: no filter.
    exec(QStringLiteral("drop table UtilConfig_Div"));
    EXPECT_EQ(pt().SQL_SituacoesPesquisa(QStringLiteral("Clientes")), QString());
}

TEST_F(PesquisaClientes, TheConnectionAndTheMemberNumber)
{
    QLineEdit txt;
    QLabel lbl;
    QLabel vornak;
    wd::lookups::LigacaoOpcional conn;
    txt.setText(QStringLiteral("C1"));
    pt().ClientesVornak(&txt, &lbl, &vornak, false, QString(), QString(), 8, QString(), QString(), conn);
    ASSERT_TRUE(conn.has_value());
    EXPECT_TRUE(*conn == wd::gConnEmpresa());
    EXPECT_EQ(vornak.text(), QStringLiteral("11"));
    // Emptying the code clears the name and leaves the number.
    txt.clear();
    pt().ClientesVornak(&txt, &lbl, &vornak, false);
    EXPECT_EQ(lbl.text(), QString());
    EXPECT_EQ(vornak.text(), QStringLiteral("11"));
    // An unknown one clears both.
    prompts().expectMessage(kInexistente, wd::forms::vbOK);
    txt.setText(QStringLiteral("C9"));
    pt().ClientesVornak(&txt, &lbl, &vornak, false);
    EXPECT_EQ(vornak.text(), QString());
    // A customer without a name: the code is taken, the label keeps its text.
    lbl.setText(QStringLiteral("antes"));
    txt.setText(QStringLiteral("c5"));
    pt().Clientes(&txt, &lbl, false);
    EXPECT_EQ(txt.text(), QStringLiteral("C5"));
    EXPECT_EQ(lbl.text(), QStringLiteral("antes"));
    // A connection given is the one used: another company's.
    wd::lookups::LigacaoOpcional fechada = wd::ado::Connection();
    lbl.setText(QStringLiteral("antes"));
    txt.setText(QStringLiteral("C1"));
    pt().Fornecedores(&txt, &lbl, false, QString(), QString(), 8, fechada);
    EXPECT_EQ(lbl.text(), QStringLiteral("antes")) << "its check could not run";
}

} // namespace pesquisa_clientes_test
