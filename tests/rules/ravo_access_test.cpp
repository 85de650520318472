// The access check of forms and controls, the closing confirmation and the
// agricultural module's flag.

#include "rules/ravo/ravo.h"

#include "platform/app_info.h"
#include "platform/forms/constants.h"
#include "core/session/modulo_mervita.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace {

class Access : public wd::test::CompanySessionTest {
protected:
    static void acesso(const QString &chave, int valor)
    {
        exec(QStringLiteral("insert into acessos (Utilizador,Chave,Value) values ('05','%1',%2)")
                 .arg(QString(chave).replace(QLatin1Char('\''), QStringLiteral("''")))
                 .arg(valor));
    }
};

TEST_F(Access, FormsAndControlsByTheirKeys)
{
    const QString app = wd::appName();
    acesso(app + QStringLiteral("frmClientesClientes"), 1);
    acesso(app + QStringLiteral("frmClientesClientescmdGravar"), 0);
    acesso(app + QStringLiteral("frmClientesClientescmdApagar"), 1);
    acesso(app + QStringLiteral("frmClientesCLIENTEScmdNovo"), 1); // another caption's key
    acesso(app + QStringLiteral("frmOBrienO'Brien"), 1);
    struct Caso {
        const char *utilizador;
        const char *form;
        const char *caption;
        const char *controlo;
        bool pode;
    };
    const Caso casos[] = {
        {"05", "frmClientes", "Clientes", "", true},
        {"05", "frmClientes", "Clientes", "cmdGravar", false},      // value 0
        {"05", "frmClientes", "Clientes", "cmdApagar", true},
        {"05", "frmClientes", "Clientes", "cmdNovo", false},        // no row for this caption
        {"05", "frmClientes", "Clientes (2)", "", false},           // a changed caption
        {"05", "frmOBrien", "O'Brien", "", true},
        {"05", "frmClientes", "Clientes' or '1'='1", "", false},
        {"06", "frmClientes", "Clientes", "", false},               // another user's rows
        {"00", "frmNada", "Nada", "", true},                        // the reserved users
        {"01", "frmNada", "Nada", "cmdX", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.utilizador) + c.form + c.caption + c.controlo);
        wd::gUtilizador() = QString::fromLatin1(c.utilizador);
        const QString caption = QString::fromLatin1(c.caption);
        prompts().clear();
        if (!c.pode)
            prompts().expectMessage(
                QStringLiteral("Acesso Negado!\r\nFavor de contactar o SUPERVISOR.\r\n\r\n[") + caption + "]",
                wd::forms::vbOK);
        EXPECT_EQ(wd::gRavo().Acesso(QString::fromLatin1(c.form), caption, QString::fromLatin1(c.controlo)), c.pode);
        ASSERT_EQ(prompts().records().size(), c.pode ? 0 : 1);
        if (!c.pode) {
            EXPECT_EQ(prompts().records().front().title, QStringLiteral("CONTROLO DE ACESSOS"));
            EXPECT_EQ(prompts().records().front().style, wd::forms::vbCritical);
        }
        prompts().clear();
        EXPECT_EQ(wd::gRavo().Acesso(QString::fromLatin1(c.form), caption, QString::fromLatin1(c.controlo), false),
                  c.pode);
        EXPECT_TRUE(prompts().records().isEmpty());
    }
}

TEST_F(Access, ClosingConfirmationByModule)
{
    exec(QStringLiteral("insert into UtilConfGeral (Utilizador,ConfirmacaoEncerramento) values ('02','0001000'),"
                        "('03','1'),('04',NULL),('05','1111111')"));
    struct Caso {
        const char *utilizador;
        const char *modulo;
        bool pergunta;
    };
    const Caso casos[] = {
        {"02", "FC", true}, {"02", "fc", true}, {"02", "CL", false}, {"02", "BA", false},
        {"03", "CL", true}, {"03", "FO", false}, // shorter than the position
        {"04", "CL", false}, {"09", "CL", false}, {"05", "XX", false}, {"05", "BA", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.utilizador) + "/" + c.modulo);
        EXPECT_EQ(wd::gRavo().ConfirmacaoEncerramento_bln(QString::fromLatin1(c.modulo),
                                                          QString::fromLatin1(c.utilizador)),
                  c.pergunta);
    }
}

TEST_F(Access, TheAgriculturalModuleFlag)
{
    exec(QStringLiteral("insert into TabTipoMov (Codigo,KRV_PedeMeio) values ('FAC',0),('VDI',NULL)"));
    wd::gModuloMervita() = true;
    EXPECT_TRUE(wd::gRavo().ModuloMervita().isEmpty());
    EXPECT_FALSE(wd::gModuloMervita());
    exec(QStringLiteral("insert into KRV_TabMeios (Codigo,Descricao) values ('M1','Tractor')"));
    wd::gRavo().ModuloMervita();
    EXPECT_TRUE(wd::gModuloMervita());
    exec(QStringLiteral("delete from KRV_TabMeios"));
    exec(QStringLiteral("update TabTipoMov set KRV_ObrigPrograma=1 where Codigo='VDI'"));
    wd::gRavo().ModuloMervita();
    EXPECT_TRUE(wd::gModuloMervita());
    // A company without the module's columns and table: False.
    exec(QStringLiteral("drop table KRV_TabMeios"));
    exec(QStringLiteral("update TabTipoMov set KRV_ObrigPrograma=0"));
    wd::gRavo().ModuloMervita();
    EXPECT_FALSE(wd::gModuloMervita());
}

} // namespace
