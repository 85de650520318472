// The partner registry, an inbox row's state, the export exclusions, the
// product equivalences, the exchange-code check, the activity alert and the
// handheld data pending.

#include "troca_fixture.h"

#include "exchange/checks/janela_alerta.h"
#include "platform/db/ado/engines.h"
#include "platform/db/company/embedded_company_server.h"
#include "support/test_child.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <iostream>
#include <string>

namespace {

using wd::test::TrocaTest;

// Fixture that adds one thing to the base: a list of the databases opened during a test. The
// partner registry test uses it to tell whether a call reached the exchange database at all, which
// the tables alone can't show.
class RegistoParceiros : public TrocaTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so connections opened while it runs are not in the list;
        // only those made after the validator is in place are recorded.
        TrocaTest::SetUp();
        // The databases each new connection opens, to see which reach the exchange.
        engine().setLoginValidator([this](const wd::db::ConnectionParams &p) { m_aberturas << p.database; });
    }
    // Grows for the whole test. A test that wants the openings of one call clears it just before
    // that call.
    QStringList m_aberturas;
};

TEST_F(RegistoParceiros, ProductEquivalences)
{
    auto &qcn = wd::exchange::gQueltComNet();
    // Reads the table afresh at each call, in order of NumRegisto, so the same lambda serves every
    // step below.
    const auto linhas = [] {
        return rows(QStringLiteral(
            "select Cliente,ProdutoFicheiro,Produto from QueltComNetProdutosEquivalencias order by NumRegisto"));
    };
    // The setting is kept as SQL text and pasted into the update, so "NULL" becomes the keyword
    // and not a four-letter string.
    struct Caso {
        const char *definicao;
        int linhas;
    };
    // Setting 1 leaves one row after two calls for P1; 0 and Null both leave none, so Null counts
    // as switched off.
    const Caso casos[] = {{"1", 1}, {"0", 0}, {"NULL", 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.definicao);
        // Without this the row made under setting 1 would still be counted in the cases for 0 and
        // Null.
        exec(QStringLiteral("delete from QueltComNetProdutosEquivalencias"));
        exec(QStringLiteral("update QueltComNet_Config set CriaEquivalenciaNovosProdutos=") +
             QString::fromLatin1(c.definicao));
        qcn.CriaProdutoEquivalencia(QStringLiteral("P1"));
        // The second call has to find the row of the first: a count of 2 here would mean a
        // duplicate equivalence.
        qcn.CriaProdutoEquivalencia(QStringLiteral("P1"));
        EXPECT_EQ(linhas().size(), c.linhas);
    }
    // The loop ended with the setting at Null and the table empty, so it is switched on again and
    // the row checked next is the only one.
    exec(QStringLiteral("update QueltComNet_Config set CriaEquivalenciaNovosProdutos=1"));
    qcn.CriaProdutoEquivalencia(QStringLiteral("P1"));
    // A QString() equals an empty string in Qt, so this accepts a Cliente that is either Null or
    // empty; the product is its own equivalent.
    EXPECT_EQ(linhas(), (QList<QStringList>{{QString(), QStringLiteral("P1"), QStringLiteral("P1")}}));
    // A product that has an equivalence for another partner gets none.
    exec(QStringLiteral("insert into QueltComNetProdutosEquivalencias (Cliente,ProdutoFicheiro,Produto) values "
                        "('C009','REF9','P9')"));
    // P1's row plus the C009 row just inserted make 2. A third would mean that only rows without a
    // partner were looked at.
    qcn.CriaProdutoEquivalencia(QStringLiteral("P9"));
    EXPECT_EQ(linhas().size(), 2);
    // Inside a caller's open transaction, the row is the caller's to keep.
    {
        wd::TransaccaoEmpresa transaccao(wd::gConnEmpresa());
        // The scope is left without a commit and the count must still be 2, so P2's row has to
        // belong to the caller's transaction. If the method committed on its own, the count would
        // be 3.
        qcn.CriaProdutoEquivalencia(QStringLiteral("P2"));
    }
    EXPECT_EQ(linhas().size(), 2);
    // An unreadable setting (no such column) creates no row.
    exec(QStringLiteral("drop table QueltComNet_Config"));
    // The new table lacks CriaEquivalenciaNovosProdutos but gets a row below, so it is the missing
    // column that makes the read fail and not an empty table.
    exec(QStringLiteral("create table QueltComNet_Config (NumRegisto numeric(18,0) identity(1,1) not null, Codigo "
                        "varchar(20) null)"));
    exec(QStringLiteral("insert into QueltComNet_Config (Codigo) values ('LOJA1')"));
    qcn.CriaProdutoEquivalencia(QStringLiteral("P3"));
    EXPECT_EQ(linhas().size(), 2);
    // The failed read must not leave a transaction open on the company connection, where later
    // work would silently join it.
    EXPECT_FALSE(wd::gEmTransaccao());
}

TEST_F(RegistoParceiros, ExportExclusionsAndTheInboxState)
{
    auto &qcn = wd::exchange::gQueltComNet();
    // C002 is excluded twice for the same type, so the answer may not depend on finding exactly
    // one row.
    exec(QStringLiteral("insert into QueltComNet_ConfigClienteTipos (Cliente,TipoMov) values ('C001','FAC'),"
                        "('C002','FAC'),('C002','FAC')"));
    EXPECT_FALSE(qcn.VerCliente_Tipo_bln(QStringLiteral("C001"), QStringLiteral("FAC")));
    EXPECT_FALSE(qcn.VerCliente_Tipo_bln(QStringLiteral("C002"), QStringLiteral("FAC")));
    // True means the type may be exported: C001 is excluded for FAC alone, so GTR passes.
    EXPECT_TRUE(qcn.VerCliente_Tipo_bln(QStringLiteral("C001"), QStringLiteral("GTR")));
    // The apostrophe has to be escaped in the query. Since a failed query answers False, as the
    // dropped table shows at the end, True here also proves that the statement ran.
    EXPECT_TRUE(qcn.VerCliente_Tipo_bln(QStringLiteral("C'1"), QStringLiteral("FAC")));

    // The lookups below go by row number, 1 and 2 in the order of this insert; number 3 has no row
    // and gives an empty state.
    troca().Execute(QStringLiteral("insert into FicheirosRecebe (Emissor,Receptor,Tipo,Processada) values "
                                   "('SEDE','LOJA1','1000','S'),('SEDE','LOJA1','1001','N')"));
    EXPECT_EQ(qcn.VerSituacao_Ficheiro_str(1), QStringLiteral("S"));
    EXPECT_EQ(qcn.VerSituacao_Ficheiro_str(2), QStringLiteral("N"));
    EXPECT_EQ(qcn.VerSituacao_Ficheiro_str(3), QString());
    // The exchange database down: "" after the opener's message.
    exec(QStringLiteral("update QueltComNet_Config set Servidor='WDNENHUM'"));
    // The message is announced before the call, because the prompt comes up while
    // VerSituacao_Ficheiro_str is still running.
    prompts().expectMessage(QStringLiteral("SQL Server does not exist"), wd::forms::vbOK);
    EXPECT_EQ(qcn.VerSituacao_Ficheiro_str(1), QString());
    // An assertion, since the next line indexes the first record and would read past an empty
    // list.
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records()[0].title, QStringLiteral("Classe R -> Abrir a Ligação à Base de Dados QueltComNet"));

    exec(QStringLiteral("drop table QueltComNet_ConfigClienteTipos"));
    // When the exclusions can't be read the answer is False, so nothing is exported by mistake:
    // the same GTR question gave True while the table existed.
    EXPECT_FALSE(qcn.VerCliente_Tipo_bln(QStringLiteral("C001"), QStringLiteral("GTR")));
}

TEST_F(RegistoParceiros, TheCompanysEntryInThePartnerRegistry)
{
    auto &qcn = wd::exchange::gQueltComNet();
    // Reads through the exchange connection, as ClientesQEM is in the exchange database while
    // QueltComNet_Config is changed through the company one.
    const auto registo = [this] {
        return rows(QStringLiteral("select Codigo,Contribuinte from ClientesQEM order by NumRegisto"), this->troca());
    };
    // Without an own code no exchange connection is opened.
    exec(QStringLiteral("update QueltComNet_Config set Codigo=' '"));
    // The own code was just set to a single space, so blank counts as none and not just empty.
    // Clearing the list here leaves only the openings of the next call.
    m_aberturas.clear();
    qcn.Actualiza_ClienteQEM_DB();
    EXPECT_FALSE(m_aberturas.contains(QStringLiteral("QueltComNet")));
    EXPECT_TRUE(registo().isEmpty());

    exec(QStringLiteral("update QueltComNet_Config set Codigo='LOJA1'"));
    qcn.Actualiza_ClienteQEM_DB();
    EXPECT_TRUE(m_aberturas.contains(QStringLiteral("QueltComNet")));
    // The test has not set this taxpayer number; it comes from the configuration row of the base
    // set-up.
    EXPECT_EQ(registo(), (QList<QStringList>{{QStringLiteral("LOJA1"), QStringLiteral("501234567")}}));
    // A known code keeps its row and gets its taxpayer number replaced.
    exec(QStringLiteral("update QueltComNet_Config set Contribuinte='509999999'"));
    qcn.Actualiza_ClienteQEM_DB();
    // Still one row: the code LOJA1 was found and updated, not inserted a second time.
    EXPECT_EQ(registo(), (QList<QStringList>{{QStringLiteral("LOJA1"), QStringLiteral("509999999")}}));
    // A Null taxpayer number stores nothing.
    exec(QStringLiteral("update QueltComNet_Config set Contribuinte=NULL"));
    qcn.Actualiza_ClienteQEM_DB();
    // The number from the previous step survives, so a Null in the configuration never wipes what
    // the registry already holds.
    EXPECT_EQ(registo(), (QList<QStringList>{{QStringLiteral("LOJA1"), QStringLiteral("509999999")}}));
}

TEST_F(RegistoParceiros, ExchangeCodesInUse)
{
    auto &qcn = wd::exchange::gQueltComNet();
    // F123456789 is ten characters long and has an empty exchange code, so it can be found only by
    // the supplier's own Codigo.
    exec(QStringLiteral("insert into Fornece (Codigo,ID_QueltComNet) values ('F123456789',''),('F2','FORX')"));
    // C2 has an empty exchange code, as the first supplier does. A blank code that was really
    // looked up would match such rows, yet the cases below expect it not to be in use.
    exec(QStringLiteral("insert into Clientes (Codigo,ID_QueltComNet) values ('C1','CLIX'),('C2','')"));
    exec(QStringLiteral("insert into Delegados (Codigo,ID_QueltComNet) values ('D1','DELX')"));
    struct Caso {
        const char *codigo;
        bool usado;
    };
    // The nine- and eleven-character neighbours of the supplier's code rule out a match by prefix.
    // C1 is a customer's own code, whose exchange code is CLIX, and does not count as in use.
    const Caso casos[] = {
        {"F123456789", true}, // a supplier's own ten-character code
        {"F12345678", false}, {"F1234567890", false}, {"CLIX", true}, {"FORX", true}, {"DELX", true},
        {"", false},          {"  ", false},          {"C1", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(qcn.Ver_Se_Existe_Entidade_bln(QString::fromLatin1(c.codigo)), c.usado);
    }
}

// The alert window as Actividade drives it, recorded.
class AlertaGravado : public wd::exchange::JanelaAlertaTroca {
public:
    // Actividade's choice between showing the window and only renewing its text rests on this
    // answer, so the double has to keep the state and not just record the calls.
    bool carregada() const override { return m_carregada; }
    void mostra() override
    {
        m_carregada = true;
        passos << QStringLiteral("mostra");
    }
    void textos(const QString &alerta, const QString &mensagem) override
    {
        // Both texts go into one entry, so each renewal adds exactly one step to the list.
        passos << alerta + QStringLiteral(" | ") + mensagem;
    }
    void descarrega() override
    {
        // Unloading a window that isn't loaded leaves no step, so "descarrega" in the list stands
        // for a real change.
        if (m_carregada)
            passos << QStringLiteral("descarrega");
        m_carregada = false;
    }
    QStringList passos;

private:
    bool m_carregada = false;
};

TEST_F(RegistoParceiros, TheActivityAlert)
{
    auto &qcn = wd::exchange::gQueltComNet();
    // Shared with the exchange object; the test keeps its own pointer to read the steps
    // afterwards.
    auto janela = std::make_shared<AlertaGravado>();
    qcn.setJanelaAlerta(janela);
    // The exchange object is global and outlives the test, so the window is taken back on every
    // way out, a failed assertion included.
    const auto limpa = qScopeGuard([&] { qcn.setJanelaAlerta({}); });
    // Two flagged rows (of any company): shown with the first's description.
    troca().Execute(QStringLiteral("insert into Actividade (Codigo,Erro_Comunicacao,Erro_Comunicacao_Descricao) "
                                         "values ('X',0,'antiga'),('Y',1,'Sem ligação ao servidor'),('Z',1,'outra')"));
    qcn.Actividade();
    // X comes first in the table but isn't flagged; Y is the first flagged row, so its text is
    // shown and not Z's.
    EXPECT_EQ(janela->passos, (QStringList{QStringLiteral("mostra"),
                                           QStringLiteral("Favor de verificar o sistema QEM | Sem ligação ao servidor")}));
    // Shown already: only renewed.
    troca().Execute(QStringLiteral("update Actividade set Erro_Comunicacao_Descricao='Nova falha' where Codigo='Y'"));
    qcn.Actividade();
    // Two steps became three: one new text and no second "mostra".
    EXPECT_EQ(janela->passos.size(), 3);
    EXPECT_EQ(janela->passos.last(), QStringLiteral("Favor de verificar o sistema QEM | Nova falha"));
    // The exchange database down: left as it was.
    exec(QStringLiteral("update QueltComNet_Config set Servidor='WDNENHUM'"));
    qcn.Actividade();
    // An unreachable database must not be read as "no row flagged", which would unload the window
    // and hide a standing alert.
    EXPECT_EQ(janela->passos.size(), 3);
    EXPECT_TRUE(janela->carregada());
    // The server is put back first; otherwise the next call would fail as the last one did and
    // never see the cleared flags.
    exec(QStringLiteral("update QueltComNet_Config set Servidor=") + wd::db::sqlQuote(serverName()));
    // None flagged: unloaded.
    troca().Execute(QStringLiteral("update Actividade set Erro_Comunicacao=0"));
    qcn.Actividade();
    EXPECT_EQ(janela->passos.last(), QStringLiteral("descarrega"));
    EXPECT_FALSE(janela->carregada());
}

TEST_F(RegistoParceiros, HandheldDataPending)
{
    auto &qcn = wd::exchange::gQueltComNet();
    // The customer leads to both searches: Vendedor picks the local PDA_Recibos rows, and
    // ID_QueltComNet is the sender looked for in the inbox.
    exec(QStringLiteral("insert into Clientes (Codigo,Vendedor,ID_QueltComNet) values ('CV1','07','PDA07'),"
                        "('CV2','08',NULL)"));
    struct Caso {
        // Both values are SQL text with their own quotes, so that NULL can be told from a string.
        const char *processado;
        const char *enviado;
        bool pendente;
    };
    // A receipt is pending while neither flag is 'S'; one 'S' is enough to settle it, and 'N'
    // counts the same as Null.
    const Caso casos[] = {{"NULL", "NULL", true}, {"'S'", "NULL", false}, {"NULL", "'S'", false},
                          {"'N'", "'N'", true},   {"'S'", "'N'", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.processado) + "/" + c.enviado);
        exec(QStringLiteral("delete from PDA_Recibos"));
        exec(QStringLiteral("insert into PDA_Recibos (Vendedor,Processado,EnviadoQEM) values ('07',%1,%2)")
                 .arg(QString::fromLatin1(c.processado), QString::fromLatin1(c.enviado)));
        EXPECT_EQ(qcn.VerRecibosPendentes(QStringLiteral("CV1")), c.pendente);
    }
    // An inbox 5015 from the salesman's handheld, not yet processed.
    exec(QStringLiteral("delete from PDA_Recibos"));
    troca().Execute(QStringLiteral("insert into FicheirosRecebe (Emissor,Receptor,Tipo,Processada) values "
                                         "('PDA07','LOJA1','5015','S'),('PDA07','OUTRA','5015','N'),"
                                         "('PDA07','LOJA1','5026','N')"));
    // Each of the three messages misses by one thing: the first is processed, the second is for
    // another receiver, the third is a 5026. The local receipts were deleted, so they can't answer
    // either.
    EXPECT_FALSE(qcn.VerRecibosPendentes(QStringLiteral("CV1")));
    troca().Execute(QStringLiteral("insert into FicheirosRecebe (Emissor,Receptor,Tipo,Processada) values "
                                         "('PDA07','LOJA1','5015','N')"));
    EXPECT_TRUE(qcn.VerRecibosPendentes(QStringLiteral("CV1")));
    // A customer without an exchange code looks for an empty sender.
    EXPECT_FALSE(qcn.VerRecibosPendentes(QStringLiteral("CV2")));
    troca().Execute(QStringLiteral("insert into FicheirosRecebe (Emissor,Receptor,Tipo,Processada) values "
                                         "('','LOJA1','5015','N')"));
    // CV2's Null exchange code is searched as an empty string, so a message with an empty sender
    // now counts as its own.
    EXPECT_TRUE(qcn.VerRecibosPendentes(QStringLiteral("CV2")));

    // Veterinary movements: local ones of the user, then a 5026 message.
    exec(QStringLiteral("insert into Vet_MovCliente (Utilizador,Integrado) values ('02',NULL),('03','S')"));
    // No 5026 came from an empty sender, so this True can come only from user 02's local row,
    // whose Integrado is Null.
    EXPECT_TRUE(qcn.VerVetPendentes(QStringLiteral("CV2"), QStringLiteral("02")));
    // User 03's local row is integrated; what is pending is the unprocessed 5026 from PDA07
    // inserted earlier.
    EXPECT_TRUE(qcn.VerVetPendentes(QStringLiteral("CV1"), QStringLiteral("03")));
    troca().Execute(QStringLiteral("update FicheirosRecebe set Processada='S' where Tipo='5026'"));
    EXPECT_FALSE(qcn.VerVetPendentes(QStringLiteral("CV1"), QStringLiteral("03")));
}

} // namespace

// One workstation adding equivalences for the products of the test's list,
// once the test's line "vai" releases it.
WD_TEST_CHILD(PostoEquivalencias)
{
    const QString pasta = qEnvironmentVariable("WD_TEST_TROCA_SERVER");
    // The child is a process of its own and shares no engine with the test, so it registers one
    // over the same folder, passed in the environment.
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("WDPOSTOS"), pasta}});
    wd::ado::Engines::registerEngine(QStringLiteral("WDPOSTOS"), engine);
    // The session is reset before the engine is unregistered, as the company connection was opened
    // through that engine.
    const auto fecha = qScopeGuard([] {
        wd::resetSessionState();
        wd::ado::Engines::unregisterEngine(QStringLiteral("WDPOSTOS"));
    });
    try {
        wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=WDPOSTOS;Initial Catalog=Pravenor0001;"
                                               "User ID=sa;Password=")
                                + qEnvironmentVariable("WD_TEST_TROCA_PASSWORD"));
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        // The exit code tells the test where the child stopped: 2 for the connection, 3 for a
        // missing release, 0 when all the products were done.
        return 2;
    }
    // The leading newline puts the marker on a line of its own, and endl flushes it; unflushed,
    // the test could wait for it while the child waits for input.
    std::cout << "\npronto" << std::endl;
    std::string line;
    // Also ends the child when its input is closed without a line, instead of leaving it to go on
    // unreleased.
    if (!std::getline(std::cin, line) || line != "vai")
        return 3;
    // P0 to P39, the same names in the same order in both processes, so the two keep meeting on
    // the same product.
    for (int i = 0; i < 40; ++i)
        wd::exchange::gQueltComNet().CriaProdutoEquivalencia(QStringLiteral("P%1").arg(i));
    std::cout << "\nfim" << std::endl;
    return 0;
}

namespace {

TEST(EquivalenciasPostos, TwoWorkstationsAddingTheSameProductsLeaveOneRowEach)
{
    QTemporaryDir pasta;
    const auto servidor = wd::db::createEmbeddedCompanyServer(pasta.path() + QStringLiteral("/srv"),
                                                              QStringLiteral("0001"), QStringLiteral("sa"), false, 1000);
    {
        auto engine = std::make_shared<wd::db::EmbeddedEngine>(
            QHash<QString, QString>{{QStringLiteral("WDPOSTOS"), servidor.folder}});
        wd::ado::Engines::registerEngine(QStringLiteral("WDPOSTOS"), engine);
        wd::ado::Connection conn;
        conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=WDPOSTOS;Initial Catalog=Pravenor0001;User ID=sa;"
                                 "Password=")
                  + servidor.adminPassword);
        // With the setting at 0 or Null neither workstation would add a row.
        conn.Execute(QStringLiteral("insert into QueltComNet_Config (Codigo,CriaEquivalenciaNovosProdutos) values "
                                    "('LOJA1',1)"));
        conn.Close();
        // The connection is closed and the engine dropped before the children start, so only the
        // two workstations work on the database during the race.
        wd::ado::Engines::unregisterEngine(QStringLiteral("WDPOSTOS"));
    }
    const QHash<QString, QString> ambiente{{QStringLiteral("WD_TEST_TROCA_SERVER"), servidor.folder},
                                           {QStringLiteral("WD_TEST_TROCA_PASSWORD"), servidor.adminPassword}};
    wd::test::TestChild primeiro(QStringLiteral("PostoEquivalencias"), ambiente);
    wd::test::TestChild segundo(QStringLiteral("PostoEquivalencias"), ambiente);
    // Both must be connected before either is released; otherwise the quicker one could finish its
    // list before the other began, and nothing would be contested.
    ASSERT_TRUE(primeiro.waitFor("pronto", 60000)) << primeiro.output().toStdString();
    ASSERT_TRUE(segundo.waitFor("pronto", 60000)) << segundo.output().toStdString();
    primeiro.send("vai");
    segundo.send("vai");
    ASSERT_TRUE(primeiro.waitForFinished(120000));
    ASSERT_TRUE(segundo.waitForFinished(120000));
    // The child's output goes into the failure text, as its exit code alone doesn't carry the
    // database's message.
    EXPECT_EQ(primeiro.exitCode(), 0) << primeiro.output().toStdString();
    EXPECT_EQ(segundo.exitCode(), 0) << segundo.output().toStdString();

    auto engine = std::make_shared<wd::db::EmbeddedEngine>(
        QHash<QString, QString>{{QStringLiteral("WDPOSTOS"), servidor.folder}});
    wd::ado::Engines::registerEngine(QStringLiteral("WDPOSTOS"), engine);
    const auto fecha = qScopeGuard([] { wd::ado::Engines::unregisterEngine(QStringLiteral("WDPOSTOS")); });
    wd::ado::Connection conn;
    conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=WDPOSTOS;Initial Catalog=Pravenor0001;User ID=sa;"
                             "Password=")
              + servidor.adminPassword);
    const QList<QStringList> contagem = wd::test::recordsetRows(conn.Execute(
        QStringLiteral("select count(*), count(distinct Produto) from QueltComNetProdutosEquivalencias")));
    // The two counts catch both failures: a product added twice would give 41 and 40, a product
    // lost 39 and 39.
    EXPECT_EQ(contagem, (QList<QStringList>{{QStringLiteral("40"), QStringLiteral("40")}}));
    conn.Close();
}

} // namespace
