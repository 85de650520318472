#include "rules/ravo/ravo.h"

#include "support/company_session.h"

#include <gtest/gtest.h>

namespace ravo_document_classes_test {

using wd::Ravo;

QString u(const char *text) { return QString::fromUtf8(text); }

class DocumentNumberRule : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(u("delete from TabTipoMov"));
        exec(u("insert into TabTipoMov (Codigo,Descricao,ControloHash,CopiaDocumentoOriginal) values "
               "('FAC','Factura',1,0),('COP','Cópia',0,1),('ENC','Encomenda',0,0),('NUL','Sem marcas',NULL,NULL),"
               "('O''K','Apóstrofo',1,0)"));
    }
    void setNaoAltera(const char *value)
    {
        exec(u("delete from Paramgeral_OutrosDados"));
        if (value)
            exec(u("insert into Paramgeral_OutrosDados (D8632_NaoAltNumerador) values (") + u(value) + u(")"));
    }
    bool pode(const char *tipo) { return wd::gRavo().PodeAlterarNumero(wd::gConnEmpresa(), u(tipo)); }
};

TEST_F(DocumentNumberRule, SignedTypesAndCopiesFollowTheParameter)
{
    struct Case {
        const char *naoAltera; // nullptr: no row
        const char *tipo;
        bool pode;
    };
    const Case cases[] = {
        {"1", "FAC", false}, {"1", "COP", false}, {"1", "ENC", true}, {"1", "NUL", true},
        {"1", "XXX", true}, // an unknown type
        {"1", "O'K", false}, {"0", "FAC", true},  {"NULL", "FAC", true}, {nullptr, "FAC", true},
        {"2", "COP", true},
    };
    for (const Case &c : cases) {
        setNaoAltera(c.naoAltera);
        EXPECT_EQ(pode(c.tipo), c.pode) << (c.naoAltera ? c.naoAltera : "(none)") << " " << c.tipo;
    }
}

TEST_F(DocumentNumberRule, AFailingReadGoesToTheCaller)
{
    exec(u("drop table TabTipoMov"));
    EXPECT_ANY_THROW(pode("FAC"));
}

TEST(DocumentClasses, SigningIsAlwaysOn) { EXPECT_TRUE(Ravo::GeraAssinaturaQuelt()); }

TEST(DocumentClasses, CodesOfTheGroupsAndModules)
{
    struct Case {
        bool vazio, transporte, conferencia;
        const char *modulo;
        const char *codes;
    };
    const Case cases[] = {
        {false, true, false, "", "@@@;GR;GT;GA;GC;GD;"},
        {true, false, false, "FF", ";@@@;GR;GT;GC;GD;"},
        {false, false, false, "CL", "@@@;FT;FS;NCP;NCC;ND;FR;RC;RG;OU;"},
        {false, false, false, "FC", "@@@;FT;FS;FR;FC;NCP;NCC;ND;GR;GT;GC;GD;GA;DC;CM;CC;FO;NE;OR;PF;OU;"},
        {false, false, true, "  ", "@@@;DC;CM;CC;FC;FO;NE;OR;PF;OU;"},
        {false, false, false, "", "@@@;FT;FR;FS;FC;ND;NC;AA;DA;GR;GT;GA;GC;GD;DC;RC;RG;VD;TV;TD;CM;CC;FO;NE;OR;PF;OU;"},
        // The module is compared exactly as passed; the flags do not count with one.
        {false, true, true, "cl", "@@@;"},
        {false, true, false, "CL ", "@@@;"},
        {false, true, true, "FF", "@@@;GR;GT;GC;GD;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ravo::ListaTipoMovClassifica(c.vazio, c.transporte, c.conferencia, u(c.modulo), true), u(c.codes))
            << c.modulo << " " << c.transporte << c.conferencia;
}

TEST(DocumentClasses, DescriptionsAsShown)
{
    EXPECT_EQ(Ravo::ListaTipoMovClassifica(true, true, false, QString(), false),
              u(":;@@@:Sem Efeito para SAF-T PT;GR:GR - Guia de remessa;GT:GT - Guia de transporte;"
                "GA:GA - Guia de movimentação de ativos fixos próprios;GC:GC - Guia de consignação;"
                "GD:GD - Guia ou nota de devolução;"));
    EXPECT_EQ(Ravo::ListaTipoMovClassifica(false, false, false, u("FF"), false),
              u("@@@:Sem Efeito para SAF-T PT;GR:Guia de remessa;GT:Guia de transporte;GC:Guia de consignação;"
                "GD:Guia ou nota de devolução;"));
    const QString all = Ravo::ListaTipoMovClassifica(false, false, false, QString(), false);
    EXPECT_TRUE(all.contains(u("VD:VD - Venda a Dinheiro e Fatura/Recibo (até 31 de Dezembro de 2012);")));
    EXPECT_TRUE(all.endsWith(u("OU:OU - Outros documentos de conferência (a partir de 1 de Janeiro de 2017);")));
}

TEST(DocumentClasses, SimAndNao)
{
    EXPECT_EQ(Ravo::SimNao_Ret_str(1), u("Sim"));
    for (qint16 v : {qint16(0), qint16(-1), qint16(2)})
        EXPECT_EQ(Ravo::SimNao_Ret_str(v), u("Não")) << v;
    for (const char *sim : {"sim", "Sim", "SIM", "sIm"})
        EXPECT_EQ(Ravo::SimNao_Ret_int(u(sim)), 1) << sim;
    for (const char *nao : {" sim", "sim ", "s", "Não", ""})
        EXPECT_EQ(Ravo::SimNao_Ret_int(u(nao)), 0) << nao;
}

} // namespace ravo_document_classes_test
