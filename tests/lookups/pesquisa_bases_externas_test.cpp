// Lookups in the accounting program's databases and in the maintenance
// program's company database: a connection of the call's own, opened after
// the prefixes and the condition and closed on every path.

#include "lookup_fixture.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/ado/session_pool.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace pesquisa_bases_externas_test {

using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;

class BasesExternas : public wd::test::LookupTest, protected wd::test::ChamadaDirecta {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        engine().setLoginValidator([this](const wd::db::ConnectionParams &) { ++m_aberturas; });
        for (const char *base : {"Contab0001", "CalveroConfig", "Kelvo0001"})
            ASSERT_TRUE(engine().createDatabase(serverName(), QString::fromLatin1(base)));
        emBase(QStringLiteral("Contab0001"),
               {QStringLiteral("create table Contas (NumRegisto int identity(1,1), ContaCP varchar(20), "
                               "ContaSP varchar(20), Titulo varchar(50), Tipo varchar(1))"),
                QStringLiteral("insert into Contas (ContaCP,ContaSP,Titulo,Tipo) values ('211','21100','Clientes c/c','M'),"
                               "('21','21','Clientes','R'),('2218','221.8','Fornecedores','M')"),
                QStringLiteral("create table CentrosCusto (NumRegisto int identity(1,1), Codigo varchar(3), "
                               "Descricao varchar(50))"),
                QStringLiteral("insert into CentrosCusto (Codigo,Descricao) values ('001','Oficina')")});
        emBase(QStringLiteral("CalveroConfig"),
               {QStringLiteral("create table Diarios (NumRegisto int identity(1,1), Codigo varchar(5), Descricao varchar(50))"),
                QStringLiteral("insert into Diarios (Codigo,Descricao) values ('00001','Vendas')")});
        emBase(QStringLiteral("Kelvo0001"),
               {QStringLiteral("create table TabTecnico (NumRegisto int identity(1,1), Codigo varchar(6), Descricao varchar(50))"),
                QStringLiteral("insert into TabTecnico (Codigo,Descricao) values ('000042','Abel Técnico'),('000043','Bruno')"),
                QStringLiteral("create table TabClientes (NumRegisto int identity(1,1), Codigo varchar(10), Descricao varchar(50))"),
                QStringLiteral("create table TabGrupoPro (NumRegisto int identity(1,1), Codigo varchar(3), Descricao varchar(50))"),
                QStringLiteral("insert into TabGrupoPro (Codigo,Descricao) values ('012','Bombas')"),
                QStringLiteral("create table TabDepart (NumRegisto int identity(1,1), Codigo varchar(6), Descricao varchar(50))"),
                QStringLiteral("insert into TabDepart (Codigo,Descricao) values ('000007','Manutenção'),('7','Sete')"),
                QStringLiteral("create table ParamGeral (NumRegisto int identity(1,1), ZeraDepart smallint)")});
    }
    void emBase(const QString &base, const QStringList &comandos)
    {
        wd::ado::Connection c;
        c.Open(connectionText(base));
        for (const QString &sql : comandos)
            c.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
        c.Close();
    }
    // The accounting settings (the older set), the password scrambled as stored.
    void contabilidade(const QString &empresa = QStringLiteral("Contab0001"))
    {
        exec(QStringLiteral("delete from ParamGeral"));
        exec(QStringLiteral("insert into ParamGeral (Server, empresa, Login, Password, ContabAutenticaSQL) "
                            "values (%1, %2, 'sa', %3, 'SQL')")
                 .arg(wd::db::sqlQuote(serverName()), wd::db::sqlQuote(empresa),
                      wd::db::sqlQuote(wd::gEDiv().Encrypt(QStringLiteral("teste")))));
    }
    void kelvor()
    {
        exec(QStringLiteral("insert into WKelvor (Servidor, Empresa, Utilizador, Password) values (%1, '0001', 'sa', %2)")
                 .arg(wd::db::sqlQuote(serverName()), wd::db::sqlQuote(wd::gEDiv().Encrypt(QStringLiteral("teste")))));
    }
    // Connections opened on the server since the last look.
    int aberturas()
    {
        const int n = m_aberturas;
        m_aberturas = 0;
        return n;
    }
    int m_aberturas = 0;

    void prepara(const QString &texto, bool mostrar = false, const QString &etiqueta = QStringLiteral("antes"))
    {
        ChamadaDirecta::prepara(texto, mostrar, etiqueta);
        m_aberturas = 0;
    }
};

TEST_F(BasesExternas, AccountsLoseTheirDotsAndMatchEitherCode)
{
    contabilidade();
    struct Caso {
        const char *escrito;
        bool soMovimento;
        const char *caixa;
        const char *etiqueta;
        const char *sql;
    };
    const Caso casos[] = {
        {"21.1", true, "211", "Clientes c/c", " And (ContaCP='211' Or ContaSP='211')  and  tipo='M' "},
        {"221.8", false, "2218", "Fornecedores", " And (ContaCP='2218' Or ContaSP='2218') "}, // found by ContaSP
        {"21", true, "", "Todas", " And (ContaCP='21' Or ContaSP='21')  and  tipo='M' "},   // not a movement account
        {"", false, "", "Todas", " And (ContaCP='' Or ContaSP='') "},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        prepara(QString::fromUtf8(c.escrito));
        if (!*c.caixa && *c.escrito)
            prompts().expectMessage(QStringLiteral("Conta Inexistente ou não pode ser movimentada!"), wd::forms::vbOK);
        pt().Contas_Contabilidade(c.soMovimento, &txt, &lbl, mostra, sql, QStringLiteral("Todas"), false);
        EXPECT_EQ(txt.text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(sql, QString::fromUtf8(c.sql));
        EXPECT_EQ(aberturas(), 1) << "a connection of the call's own";
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
    // The grid on the accounting database, movement accounts only.
    GrelhaVista vista;
    QString ecra;
    esperaGrelha(vista, [&ecra](WPesquisaNOVA &g) {
        ecra = wd::test::saveScreenshot(g, QStringLiteral("WPesquisaNOVA_contas_contabilidade"));
        escolhe(g, 1);
    });
    prepara(QStringLiteral("\\clientes"));
    pt().Contas_Contabilidade(true, &txt, &lbl, mostra, sql);
    EXPECT_EQ(vista.codigos, QStringList{QStringLiteral("211")});
    EXPECT_EQ(vista.campo, QStringLiteral("Título"));
    EXPECT_EQ(txt.text(), QStringLiteral("211"));
    EXPECT_FALSE(ecra.isEmpty());
    EXPECT_EQ(aberturas(), 1);
}

TEST_F(BasesExternas, PaddingAndTheConfigurationDatabase)
{
    contabilidade();
    prepara(QStringLiteral("1"));
    pt().Diarios_Contabilidade(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("00001"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Vendas"));
    prepara(QStringLiteral("1"));
    pt().CentrosCusto_Contabilidade(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("001"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Oficina"));
    // A table the database lacks: no message, the prepared code kept.
    prepara(QStringLiteral("1"));
    pt().Codigos_IVA_Contabilidade(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("0001"));
    EXPECT_EQ(lbl.text(), QStringLiteral("antes"));
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(BasesExternas, MissingAccountingSettingsEmptyBothSilently)
{
    exec(QStringLiteral("delete from ParamGeral"));
    for (const char *escrito : {"\\caixa", "21.1", ""}) {
        SCOPED_TRACE(escrito);
        prepara(QString::fromUtf8(escrito));
        pt().Contas_Contabilidade(true, &txt, &lbl, mostra, sql, QStringLiteral("Todas"));
        EXPECT_EQ(txt.text(), QString());
        EXPECT_EQ(lbl.text(), QString()) << "no default label either";
        EXPECT_EQ(mostra, QByteArray(escrito).startsWith('\\'));
        EXPECT_EQ(aberturas(), 0) << "no settings, nothing opened";
        EXPECT_TRUE(sql.endsWith(QStringLiteral(" and  tipo='M' ")));
    }
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(BasesExternas, SiblingLookupsOpenTheirOwnConnection)
{
    kelvor();
    prepara(QStringLiteral("42"));
    pt().Tecnicos_WKelvor(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("000042"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Abel Técnico"));
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='000042'"));
    EXPECT_EQ(aberturas(), 1);
    prompts().expectMessage(QStringLiteral("Clientes Inexistente (WKelvor)"), wd::forms::vbOK);
    prepara(QStringLiteral("1"));
    pt().Clientes_WKelvor(&txt, &lbl, mostra, sql, QStringLiteral("Todos"));
    EXPECT_EQ(txt.text(), QString());
    EXPECT_EQ(lbl.text(), QStringLiteral("Todos"));
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
    prepara(QStringLiteral("\\abe"));
    pt().Tecnicos_WKelvor(&txt, &lbl, mostra, sql, QStringLiteral("Todos"));
    EXPECT_EQ(vista.codigos, QStringList{QStringLiteral("000042")});
    EXPECT_TRUE(vista.consulta.endsWith(QStringLiteral(" Order by Descricao")));
    EXPECT_EQ(lbl.text(), QStringLiteral("Todos"));
    EXPECT_EQ(aberturas(), 1) << "the browse's own too";
}

// The session behind the call's connection is kept for the next call; each
// call still reads the settings, logs in, and leaves its connection closed.
TEST_F(BasesExternas, SiblingCallsReuseTheSessionButStillReadTheSettingsAndLogIn)
{
    kelvor();
    const struct {
        const char *typed, *caixa, *etiqueta;
    } casos[] = {{"42", "000042", "Abel Técnico"}, {"43", "000043", "Bruno"}, {"42", "000042", "Abel Técnico"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.typed);
        prepara(QString::fromLatin1(c.typed));
        pt().Tecnicos_WKelvor(&txt, &lbl, mostra, sql);
        EXPECT_EQ(txt.text(), QString::fromLatin1(c.caixa));
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(aberturas(), 1);
        EXPECT_EQ(wd::ado::SessionPool::instance().idleCount(), 1u) << "one session, kept between calls";
    }
    // The settings are read again: gone, the call says so and checks nothing.
    exec(QStringLiteral("delete from WKelvor"));
    prompts().expectMessage(QStringLiteral("Não definiu a ligação ao WKelvor"), wd::forms::vbOK);
    prepara(QStringLiteral("43"));
    pt().Tecnicos_WKelvor(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("000043"));
    EXPECT_EQ(lbl.text(), QStringLiteral("antes"));
    EXPECT_EQ(aberturas(), 0);
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    // The session's end closes what was kept.
    wd::fechaLigacoesEmpresa();
    EXPECT_EQ(wd::ado::SessionPool::instance().idleCount(), 0u);
}

TEST_F(BasesExternas, DepartmentsAreFilledWhenTheSiblingSaysSo)
{
    struct Caso {
        const char *antes;  // the sibling's ParamGeral, or none
        bool ligacao;
        const char *caixa;
        const char *etiqueta;
    };
    const Caso casos[] = {
        {"insert into ParamGeral (ZeraDepart) values (1)", true, "000007", "Manutenção"},
        {"update ParamGeral set ZeraDepart=0", true, "7", "Sete"},
        {"delete from ParamGeral", true, "7", "Sete"},
        {"", false, "7", "antes"}, // no connection: as typed, unchecked
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.antes);
        exec(QStringLiteral("delete from WKelvor"));
        if (c.ligacao)
            kelvor();
        else
            prompts().expectMessage(QStringLiteral("Não definiu a ligação ao WKelvor"), wd::forms::vbOK);
        if (*c.antes)
            emBase(QStringLiteral("Kelvo0001"), {QString::fromLatin1(c.antes)});
        prepara(QStringLiteral("7"));
        pt().Depart_WKelvor(&txt, &lbl, mostra, sql);
        EXPECT_EQ(txt.text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(sql, QStringLiteral(" And Codigo='") + QString::fromUtf8(c.caixa) + QLatin1Char('\''));
        EXPECT_EQ(aberturas(), c.ligacao ? 1 : 0);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
}

TEST_F(BasesExternas, WithoutTheSiblingsSettingsACodeStaysUnchecked)
{
    prompts().expectMessage(QStringLiteral("Não definiu a ligação ao WKelvor"), wd::forms::vbOK);
    prepara(QStringLiteral("12"));
    pt().GrupoProdutos_WKelvor(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("012"));
    EXPECT_EQ(lbl.text(), QStringLiteral("antes"));
    ASSERT_EQ(prompts().records().size(), 1) << "no not-found message";
    EXPECT_EQ(prompts().records().front().style, wd::forms::vbCritical);
}

} // namespace pesquisa_bases_externas_test
