#include "rules/ravo/ravo.h"

#include "support/company_session.h"

#include <gtest/gtest.h>

namespace {

class RavoGeneral : public wd::test::CompanySessionTest {};

TEST(RavoPaths, FolderOfAPathEndsWithItsLastSeparator)
{
    struct Case {
        const char *path;
        const char *separator;
        const char *folder;
    };
    const Case cases[] = {
        {"C:\\Dados\\Testes\\produtos.mdb", "\\", "C:\\Dados\\Testes\\"},
        {"/home/ana/produtos.mdb", "/", "/home/ana/"},
        {"/home/ana/", "/", "/home/ana/"},
        {"produtos.mdb", "\\", ""},
        {"", "/", ""},
        {"a::b::c", "::", "a::b::"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::Ravo::Directorio_Completo(QString::fromUtf8(c.path), QString::fromUtf8(c.separator)),
                  QString::fromUtf8(c.folder))
            << c.path;
}

TEST_F(RavoGeneral, SavedValuesComeBackAsTheirType)
{
    exec(QStringLiteral("insert into UtilConfig_Div (Utilizador,NomeForm,Chave,Conteudo,TipoConteudo) values "
                        "('01','frmX','Preco','12.3456','Currency'),('01','frmX','Linhas','42','Integer'),"
                        "('01','frmX','Total','70000','Long'),('01','frmX','Taxa','0.5','Double'),"
                        "('01','frmX','Ver','True','Boolean'),('01','frmX','Nome','Ana','String'),"
                        "('','frmX','Nome','Empresa','String'),('01','frmX','Vazio','  ','String')"));
    wd::Ravo &r = wd::gRavo();
    const wd::Variant preco = r.UtilConfig_Div_Retorna_var(QStringLiteral("01"), QStringLiteral("frmX"), QStringLiteral("Preco"));
    EXPECT_EQ(preco.type(), wd::Variant::Type::Currency);
    EXPECT_EQ(preco.toCurrency(), wd::Currency::fromDouble(12.3456));
    EXPECT_EQ(r.UtilConfig_Div_Retorna_var(QStringLiteral("01"), QStringLiteral("frmX"), QStringLiteral("Linhas")),
              wd::Variant(42.0)); // the whole part, as a double
    EXPECT_EQ(r.UtilConfig_Div_Retorna_var(QStringLiteral("01"), QStringLiteral("frmX"), QStringLiteral("Total")),
              wd::Variant(70000.0));
    EXPECT_EQ(r.UtilConfig_Div_Retorna_var(QStringLiteral("01"), QStringLiteral("frmX"), QStringLiteral("Taxa")),
              wd::Variant(0.5));
    EXPECT_EQ(r.UtilConfig_Div_Retorna_var(QStringLiteral("01"), QStringLiteral("frmX"), QStringLiteral("Ver")),
              wd::Variant(true));
    EXPECT_EQ(r.UtilConfig_Div_Retorna_var(QStringLiteral("01"), QStringLiteral("frmX"), QStringLiteral("Nome")),
              wd::Variant(QStringLiteral("Ana")));
    // An empty user is the company's value.
    EXPECT_EQ(r.UtilConfig_Div_Retorna_var(QString(), QStringLiteral("frmX"), QStringLiteral("Nome")),
              wd::Variant(QStringLiteral("Empresa")));
    // No row, or a blank value, and a default: the default.
    EXPECT_EQ(r.UtilConfig_Div_Retorna_var(QStringLiteral("02"), QStringLiteral("frmX"), QStringLiteral("Nome"),
                                           QStringLiteral("X")),
              wd::Variant(QStringLiteral("X")));
    EXPECT_EQ(r.UtilConfig_Div_Retorna_var(QStringLiteral("01"), QStringLiteral("frmX"), QStringLiteral("Vazio"),
                                           QStringLiteral("X")),
              wd::Variant(QStringLiteral("X")));
    // No row and no default: the empty text.
    EXPECT_EQ(r.UtilConfig_Div_Retorna_var(QStringLiteral("02"), QStringLiteral("frmX"), QStringLiteral("Nome")),
              wd::Variant(QString()));
    // A key with an apostrophe is a value, not SQL.
    EXPECT_EQ(r.UtilConfig_Div_Retorna_var(QStringLiteral("01"), QStringLiteral("frmX"), QStringLiteral("x' or '1'='1"),
                                           QStringLiteral("D")),
              wd::Variant(QStringLiteral("D")));
    wd::gConnEmpresa().Close();
    EXPECT_TRUE(r.UtilConfig_Div_Retorna_var(QStringLiteral("01"), QStringLiteral("frmX"), QStringLiteral("Nome"),
                                             QStringLiteral("X"))
                    .isEmpty());
}

// Which products' stock is controlled: one product per row of the rule
// (with ControlaQuant 1 an ordinary product is controlled).
TEST_F(RavoGeneral, StockControlOfAProductInAWarehouse)
{
    exec(QStringLiteral("insert into Armazens (Codigo,IgnoraCtrlExistencia) values ('001',0),('002',1)"));
    exec(QStringLiteral("delete from ParamGeral"));
    exec(QStringLiteral("insert into ParamGeral (ControlaQuant,proddiversos,proddiversos2,controlaQuant_Diversos,"
                        "controlaQuant_Servicos,controlaQuant_Portes) values ('1','DIV','DIV2',1,1,0)"));
    exec(QStringLiteral("insert into Produtos (Codigo,Lote,ctrlexistencia,servico,portes) values "
                        "('LOTE',1,'0','0','0'),('CTRL',0,'1','0','0'),('LIVRE',0,'0','0','0'),"
                        "('NULOS',null,null,null,null),('DIV',0,'0','0','0'),('DIV2',0,'','0','0'),"
                        "('SERV',0,'0','1','0'),('PORTE',0,'0','0','1')"));
    struct Case {
        const char *produto;
        const char *armazem;
        bool controlado;
    };
    const Case cases[] = {
        {"NAOEXISTE", "001", false}, {"LOTE", "002", true},   {"CTRL", "001", true},  {"CTRL", "002", false},
        {"LIVRE", "001", true},      {"NULOS", "001", true}, {"DIV", "001", true},   {"DIV2", "001", true},
        {"DIV", "002", false},       {"SERV", "001", true},   {"PORTE", "001", false}, {"CTRL", "999", true},
    };
    wd::ado::Connection closed;
    for (const Case &c : cases)
        EXPECT_EQ(wd::gRavo().CtrlExistenciaProduto(closed, QString::fromLatin1(c.produto), QString::fromLatin1(c.armazem)),
                  c.controlado)
            << c.produto << " / " << c.armazem;
    // The company switch off: only lots and the product's own flag count.
    exec(QStringLiteral("update ParamGeral set ControlaQuant='0'"));
    EXPECT_FALSE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), QStringLiteral("DIV"), QStringLiteral("001")));
    EXPECT_FALSE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), QStringLiteral("SERV"), QStringLiteral("001")));
    EXPECT_TRUE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), QStringLiteral("CTRL"), QStringLiteral("001")));
}

} // namespace
