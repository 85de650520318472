// Two workstations closing guide documents of one type on one company at
// once: numbers without gap or repeat, each document whole and signed in one
// chain; a workstation that waits past its command time-out writes nothing.

#include "fecho_cliente_fixture.h"
#include "fecho_posto.h"

#include "core/errors/error_reporter.h"
#include "platform/db/tsql/tsql_functions.h"
#include "support/test_child.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <sqlite3.h>

#include <iostream>
#include <random>
#include <string>

// One workstation: once the test's line "vai" releases it, closes
// WD_TEST_FECHO_DOCUMENTOS documents (-1: until killed), printing "ok <number>" after each commit;
// an error ends it with "erro <message>".
WD_TEST_CHILD(PostoFecho)
{
    using namespace wd::test::posto;
    std::shared_ptr<wd::db::EmbeddedEngine> engine;
    try {
        engine = abreSessao(qEnvironmentVariable("WD_TEST_FECHO_PASTA"));
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 2;
    }
    const auto fecha = qScopeGuard([] { fechaSessao(); });
    const QString posto = qEnvironmentVariable("WD_TEST_FECHO_POSTO");
    const int documentos = qEnvironmentVariable("WD_TEST_FECHO_DOCUMENTOS").toInt();
    const int tempo = qEnvironmentVariable("WD_TEST_FECHO_TEMPO").toInt();
    wd::ado::Connection conn;
    conn.Open(textoLigacao());
    if (tempo > 0)
        conn.setCommandTimeout(tempo);
    std::cout << "\npronto" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "vai")
        return 3;
    // Fewer than none: until the test kills it.
    for (int i = 1; documentos < 0 || i <= documentos; ++i) {
        try {
            const QString numero = postaDocumento(conn, posto, i);
            std::cout << "ok " << numero.toStdString() << std::endl;
        } catch (const wd::RtError &e) {
            std::cout << "erro " << wd::errorMessage(e.number(), e.description()).toStdString() << std::endl;
            return 4;
        } catch (const std::exception &e) {
            std::cout << "erro " << e.what() << std::endl;
            return 4;
        }
    }
    std::cout << "fim" << std::endl;
    return 0;
}

namespace wd::test {
namespace {

class FechoPostos : public FechoClienteTest {
protected:
    void SetUp() override
    {
        FechoClienteTest::SetUp();
        // The fixture's rows are the children's starting state.
        m_conn.CommitTrans();
    }
    QHash<QString, QString> ambiente(const QString &posto, int documentos, int tempo = 0) const
    {
        return {{QStringLiteral("WD_TEST_FECHO_PASTA"), tempPath()},
                {QStringLiteral("WD_TEST_FECHO_POSTO"), posto},
                {QStringLiteral("WD_TEST_FECHO_DOCUMENTOS"), QString::number(documentos)},
                {QStringLiteral("WD_TEST_FECHO_TEMPO"), QString::number(tempo)}};
    }
    static QStringList numerosComunicados(const QByteArray &saida)
    {
        QStringList out;
        for (const QByteArray &linha : saida.split('\n'))
            if (linha.startsWith("ok "))
                out << QString::fromLatin1(linha.mid(3).trimmed());
        return out;
    }
    static QStringList seguidos(int quantos)
    {
        QStringList out;
        for (int n = 1; n <= quantos; ++n)
            out << QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
        return out;
    }
    QStringList coluna(const QString &select)
    {
        QStringList out;
        for (const QStringList &r : rows(select))
            out << r.value(0);
        return out;
    }
    // Each header signed from the one before it, in number order.
    void verificaCadeia()
    {
        QString anterior;
        for (const QStringList &r : rows(QStringLiteral("select Numero,TotalDoc,Hash from MovCliente where Tipo='GTS' "
                                                        "order by Numero"))) {
            const QString esperada = posto::assinatura(anterior, QStringLiteral("GTS"), r[0], *Currency::parse(r[1]));
            ASSERT_EQ(r[2], esperada) << "document " << r[0].toStdString();
            anterior = r[2];
        }
    }
};

TEST_F(FechoPostos, TwoWorkstationsCloseFourHundredWholeDocumentsWithoutGapOrRepeat)
{
    constexpr int PorPosto = 200;
    TestChild a(QStringLiteral("PostoFecho"), ambiente(QStringLiteral("A"), PorPosto));
    TestChild b(QStringLiteral("PostoFecho"), ambiente(QStringLiteral("B"), PorPosto));
    ASSERT_TRUE(a.waitFor("pronto", 60000)) << a.output().toStdString();
    ASSERT_TRUE(b.waitFor("pronto", 60000)) << b.output().toStdString();
    a.send("vai");
    b.send("vai");
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    ASSERT_EQ(a.exitCode(), 0) << a.output().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.output().toStdString();

    const QStringList todos = seguidos(2 * PorPosto);
    EXPECT_EQ(coluna(QStringLiteral("select Numero from MovCliente where Tipo='GTS' order by Numero")), todos);
    QStringList comunicados = numerosComunicados(a.output()) + numerosComunicados(b.output());
    comunicados.sort();
    EXPECT_EQ(comunicados, todos);
    EXPECT_EQ(coluna(QStringLiteral("select UltNumero from TabTipoMov where Codigo='GTS'")),
              QStringList{QStringLiteral("00000400")});
    // Every document has its ten lines, closed and numbered, and their ten copies.
    for (const char *tabela : {"MovProduto", "HistoricoGuias"})
        EXPECT_EQ(coluna(QStringLiteral("select Numero from %1 where Tipo='GTS' and Fechado='S' group by Numero "
                                        "having count(*)=10 order by Numero")
                             .arg(QLatin1String(tabela))),
                  todos)
            << tabela;
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from MovProduto where Fechado<>'S' or Numero=''")),
              QStringList{QStringLiteral("0")});
    // The guide numbers of each document run 1 to 10.
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from MovProduto where NumOrdemGuias<'00000001' or "
                                    "NumOrdemGuias>'00000010'")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from MovCliente where VersaoApp<>'000400000394'")),
              QStringList{QStringLiteral("0")});
    verificaCadeia();
}

TEST_F(FechoPostos, AWorkstationWaitingPastItsTimeOutSaysSoAndWritesNothing)
{
    ado::Connection outro;
    outro.Open(connectionText());
    outro.BeginTrans();
    outro.Execute(QStringLiteral("update lockfaccli set tmp=1"), nullptr, ado::adExecuteNoRecords);
    TestChild a(QStringLiteral("PostoFecho"), ambiente(QStringLiteral("A"), 1, 1));
    ASSERT_TRUE(a.waitFor("pronto", 60000)) << a.output().toStdString();
    a.send("vai");
    ASSERT_TRUE(a.waitForFinished(60000));
    outro.RollbackTrans();
    outro.Close();
    EXPECT_EQ(a.exitCode(), 4) << a.output().toStdString();
    EXPECT_TRUE(a.output().contains("erro Processo/Validação não Executado\r\rExpirou o tempo da ligação/Execução"))
        << a.output().toStdString();
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from MovCliente")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from MovProduto")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(coluna(QStringLiteral("select UltNumero from TabTipoMov where Codigo='GTS'")),
              QStringList{QStringLiteral("00000000")});
}

TEST_F(FechoPostos, AWorkstationKilledMidPostingLeavesNoPartOfADocument)
{
    const unsigned seed = unsigned(QDateTime::currentMSecsSinceEpoch());
    std::cout << "seed " << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 sorte(seed);
    std::uniform_int_distribution<int> espera(0, 400);
    QStringList comunicados;
    TestChild sempre(QStringLiteral("PostoFecho"), ambiente(QStringLiteral("S"), -1));
    ASSERT_TRUE(sempre.waitFor("pronto", 60000)) << sempre.output().toStdString();
    sempre.send("vai");
    constexpr int Mortes = 20;
    for (int morte = 1; morte <= Mortes; ++morte) {
        TestChild morto(QStringLiteral("PostoFecho"), ambiente(QStringLiteral("K%1").arg(morte), -1));
        ASSERT_TRUE(morto.waitFor("pronto", 60000)) << morto.output().toStdString();
        morto.send("vai");
        QThread::msleep(unsigned(espera(sorte)));
        ASSERT_TRUE(morto.kill(10000));
        morto.waitForFinished(1000);  // what it printed before it died
        EXPECT_TRUE(morto.crashed()) << morto.output().toStdString();
        comunicados << numerosComunicados(morto.output());
    }
    const qsizetype dosMortos = comunicados.size();
    ASSERT_TRUE(sempre.kill(10000));
    sempre.waitForFinished(1000);
    comunicados << numerosComunicados(sempre.output());
    EXPECT_FALSE(sempre.output().contains("erro")) << sempre.output().toStdString();

    const QStringList numeros = coluna(QStringLiteral("select Numero from MovCliente where Tipo='GTS' order by Numero"));
    ASSERT_FALSE(numeros.isEmpty());
    std::cout << numeros.size() << " documents, " << dosMortos << " reported by the killed workstations" << std::endl;
    EXPECT_EQ(numeros, seguidos(int(numeros.size())));
    EXPECT_EQ(coluna(QStringLiteral("select UltNumero from TabTipoMov where Codigo='GTS'")),
              QStringList{numeros.last()});
    for (const QString &n : std::as_const(comunicados))
        EXPECT_TRUE(numeros.contains(n)) << "reported committed: " << n.toStdString();
    // Nothing open, nothing unnumbered, nothing numbered without its header.
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from MovProduto where Fechado<>'S' or Numero=''")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from HistoricoGuias where Numero=''")),
              QStringList{QStringLiteral("0")});
    for (const char *tabela : {"MovProduto", "HistoricoGuias"}) {
        EXPECT_EQ(coluna(QStringLiteral("select count(*) from %1 l where not exists (select 1 from MovCliente c "
                                        "where c.Tipo=l.Tipo and c.Numero=l.Numero and c.Ano=l.Ano)")
                             .arg(QLatin1String(tabela))),
                  QStringList{QStringLiteral("0")})
            << tabela;
        EXPECT_EQ(coluna(QStringLiteral("select Numero from %1 where Tipo='GTS' group by Numero having count(*)=10 "
                                        "order by Numero")
                             .arg(QLatin1String(tabela))),
                  numeros)
            << tabela;
    }
    verificaCadeia();

    // The file itself is sound.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((tempPath() + QStringLiteral("/Pravenor0001.sqlite")).toUtf8().constData(), &db,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const auto fecha = qScopeGuard([db] { sqlite3_close(db); });
    // The T-SQL layer's functions and collations, which the file's schema names.
    db::tsql::FunctionContext funcoes;
    db::tsql::registerFunctions(db, &funcoes);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
}

} // namespace
} // namespace wd::test
