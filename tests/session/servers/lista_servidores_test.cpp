/*
 * Checks the reading and writing of the numbered server list, its filling from the rows of the old
 * company file, and the folder taken from the command line. A read goes through the numbers up to
 * a limit and passes over blank servers; a write numbers the entries again from 1. The fill
 * receives rows made by hand, by a substitute reader or through ODBC, and leaves one entry per
 * server with its password enciphered under the connection key. Results are then read back through
 * leListaServidores, so most tests exercise the reader too.
 */
#include "servidores_fixture.h"

#include "core/ciphers/encripta.h"
#include "core/ediv/ediv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using wd::session::EntradaServidor;
using wd::session::LinhaFirmas;

class ListaServidores : public wd::test::ServidoresTest {};

// Keeps the order and the exact spelling, blanks included, so one comparison covers which servers
// were read, their order and that names were not trimmed.
QStringList servidoresDe(const QList<EntradaServidor> &lista)
{
    QStringList nomes;
    for (const EntradaServidor &e : lista)
        nomes << e.servidor;
    return nomes;
}

TEST_F(ListaServidores, BlankServersAreGapsAndTheEditorsWriteClosesThem)
{
    // Entry 3 has a login but only blanks as its server, and entry 4 is not written at all. Both
    // must count as gaps, while " beta " is a name and keeps its blanks.
    escreve(1, QStringLiteral("ALFA"), QStringLiteral("sa"), QStringLiteral("0A1B"));
    escreve(2, QStringLiteral(" beta "), {}, {}, QStringLiteral("Win"));
    escreve(3, QStringLiteral("   "), QStringLiteral("ninguem"));
    escreve(5, QStringLiteral("GAMA"), QStringLiteral("u5"), QStringLiteral("FF"));

    const QList<EntradaServidor> lidas = wd::session::leListaServidores(wd::session::LimiteListaServidores);
    ASSERT_EQ(servidoresDe(lidas), (QStringList{QStringLiteral("ALFA"), QStringLiteral(" beta "), QStringLiteral("GAMA")}));
    // numero is the number the entry was read from, not its place in the list: index 2 holds
    // number 5.
    EXPECT_EQ(lidas[0].numero, 1);
    EXPECT_EQ(lidas[2].numero, 5);
    EXPECT_EQ(lidas[2].login, QStringLiteral("u5"));
    EXPECT_EQ(lidas[2].password, QStringLiteral("FF"));
    EXPECT_EQ(lidas[1].tipoAutenticacao, QStringLiteral("Win"));

    // The write goes by place in the list and not by numero, so GAMA, read from number 5, lands in
    // 3.
    wd::session::gravaListaServidores(lidas);
    EXPECT_EQ(valor(QStringLiteral("3Servidor")), QStringLiteral("GAMA"));
    EXPECT_EQ(valor(QStringLiteral("3Password")), QStringLiteral("FF"));
    EXPECT_EQ(valor(QStringLiteral("2Servidor")), QStringLiteral(" beta "));
    // The leftovers of entry 5 must be erased, or the next read would find GAMA twice, at 3 and at
    // 5.
    for (const char *apagada : {"4Servidor", "4Login", "5Servidor", "5Login", "5Password", "5TipoAutenticacao"})
        EXPECT_EQ(valor(QString::fromLatin1(apagada)), QStringLiteral("<nada>")) << apagada;
    EXPECT_EQ(servidoresDe(wd::session::leListaServidores(100)), servidoresDe(lidas));
}

// The limit is inclusive: 20 finds entry 20 but not 21. The absent numbers 1 to 19 do not end the
// search, and entry 101 lies beyond the highest limit tried.
TEST_F(ListaServidores, EachReaderSearchesOnlyItsOwnRange)
{
    escreve(20, QStringLiteral("VINTE"));
    escreve(21, QStringLiteral("VINTE_E_UM"));
    escreve(100, QStringLiteral("CEM"));
    escreve(101, QStringLiteral("CENTO_E_UM"));
    const struct {
        int limite;
        QStringList esperados;
    } casos[] = {
        {1, {}},
        {20, {QStringLiteral("VINTE")}},
        {21, {QStringLiteral("VINTE"), QStringLiteral("VINTE_E_UM")}},
        {100, {QStringLiteral("VINTE"), QStringLiteral("VINTE_E_UM"), QStringLiteral("CEM")}},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(servidoresDe(wd::session::leListaServidores(caso.limite)), caso.esperados) << caso.limite;
}

TEST_F(ListaServidores, TheFillGivesOneEntryPerServerWithItsFirstRowsCredentials)
{
    // The rows carry passwords as gEDiv encrypts them, while the list keeps them under the
    // connection key, so the fill has to convert. The apostrophe must survive here, though the
    // editor's password box turns it into a backquote.
    const QString pwdA = wd::gEDiv().Encrypt(QStringLiteral("segredo'A"));
    const QList<LinhaFirmas> linhas = {
        {QStringLiteral("SRV-A"), QStringLiteral("loginA1"), pwdA},
        {QStringLiteral("srv-a"), QStringLiteral("loginA2"), wd::gEDiv().Encrypt(QStringLiteral("outra"))},
        {QStringLiteral("Srv-A"), QStringLiteral("loginA3"), {}},
        {QStringLiteral("SRV-B"), QStringLiteral("loginB"), {}},
    };
    // The result counts entries, not rows: the three spellings of SRV-A are one server, which
    // keeps the name, login and password of its first row.
    EXPECT_EQ(wd::session::preencheListaServidores(linhas), 2);

    const QList<EntradaServidor> lidas = wd::session::leListaServidores(20);
    ASSERT_EQ(servidoresDe(lidas), (QStringList{QStringLiteral("SRV-A"), QStringLiteral("SRV-B")}));
    EXPECT_EQ(lidas[0].login, QStringLiteral("loginA1"));
    EXPECT_EQ(lidas[1].login, QStringLiteral("loginB"));
    EXPECT_EQ(lidas[0].tipoAutenticacao, QStringLiteral("SQL"));
    EXPECT_EQ(lidas[1].tipoAutenticacao, QStringLiteral("SQL"));
    // Kept enciphered under the connection key, never in the clear.
    EXPECT_NE(lidas[0].password, QStringLiteral("segredo'A"));
    EXPECT_FALSE(lidas[0].password.contains(QStringLiteral("segredo")));
    wd::clsEncripta cifra;
    EXPECT_EQ(cifra.Desencripta(0, kChave, lidas[0].password), QStringLiteral("segredo'A"));
    // An empty password stays empty in the list; it does not become the cipher of an empty text.
    EXPECT_EQ(lidas[1].password, QString());
}

TEST_F(ListaServidores, TheFillPassesOverEntriesAboveTheChoosersRange)
{
    // A server of blanks leaves its number free, so S02 goes into entry 2. S01 to S21 take 1 to
    // 21, ANTIGO keeps 22, and S22 and S23 go on to 23 and 24.
    escreve(2, QStringLiteral("   "));
    escreve(22, QStringLiteral("ANTIGO"), QStringLiteral("velho"));
    QList<LinhaFirmas> linhas;
    for (int i = 1; i <= 23; ++i)
        linhas.append({QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("u"), {}});
    EXPECT_EQ(wd::session::preencheListaServidores(linhas), 23);
    const QList<EntradaServidor> lidas = wd::session::leListaServidores(100);
    // 23 new entries and ANTIGO make 24 with no gap between them, so index 21 is number 22.
    ASSERT_EQ(lidas.size(), 24);
    EXPECT_EQ(lidas[21].servidor, QStringLiteral("ANTIGO"));
    EXPECT_EQ(lidas[21].login, QStringLiteral("velho"));
    EXPECT_EQ(lidas[22].servidor, QStringLiteral("S22"));
    EXPECT_EQ(lidas[22].numero, 23);
}

TEST_F(ListaServidores, WithoutTheConnectionKeyTheFillWritesNothingAndSaysWhy)
{
    qunsetenv(wd::cipherkeys::ConnectionKeyVariable);
    // The substitute reader ignores the folder and returns one row, so there is something to write
    // and no file is needed. The missing key is then what stops the fill.
    wd::session::defineLeitorFirmas([](const QString &) {
        return QList<LinhaFirmas>{{QStringLiteral("SRV"), QStringLiteral("sa"), QStringLiteral("x")}};
    });
    QString erro;
    EXPECT_EQ(wd::session::preencheListaServidoresDeEmpresasMdb(tempPath(), &erro), 0);
    EXPECT_TRUE(erro.contains(QStringLiteral("chave de cifra"))) << erro.toStdString();
    EXPECT_TRUE(wd::session::leListaServidores(100).isEmpty());
}

TEST_F(ListaServidores, TheOldFileIsReportedWhenMissingOrUnreadable)
{
    // nome serves as folder name and as label in failures, and texto is the part of the message
    // that tells the two cases apart.
    struct Caso {
        const char *nome;
        QByteArray conteudo; // empty: no file
        const char *texto;
    };
    const Caso casos[] = {
        {"sem ficheiro", {}, "não existe"},
        {"ficheiro estragado", QByteArray("isto não é uma base de dados"), "não pode ser lido"},
    };
    for (const Caso &caso : casos) {
        // Each case has its own folder, and the folder exists even when the file does not, so it
        // is the absence of the file that gets reported.
        const QString pasta = tempFile(QString::fromLatin1(caso.nome));
        QDir().mkpath(pasta);
        if (!caso.conteudo.isEmpty()) {
            QFile f(pasta + QStringLiteral("/Empresas.mdb"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(caso.conteudo);
        }
        // Declared inside the loop, so a message from one case cannot satisfy the checks of the
        // next.
        QString erro;
        EXPECT_EQ(wd::session::preencheListaServidoresDeEmpresasMdb(pasta, &erro), 0) << caso.nome;
        // The expected texts have accented letters in UTF-8; fromLatin1, enough for the plain
        // names above, would garble "não".
        EXPECT_TRUE(erro.contains(QString::fromUtf8(caso.texto))) << caso.nome << ": " << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("Empresas.mdb"))) << caso.nome;
        EXPECT_TRUE(wd::session::leListaServidores(100).isEmpty()) << caso.nome;
    }
}

// Leading blanks are dropped before the first blank is looked for, otherwise "  /dados/antigos  "
// would give an empty folder. Later arguments, such as "resto", are ignored, and no argument or
// only blanks give an empty text.
TEST(PastaEmpresas, TheCommandLineGivesTheFolderUpToItsFirstBlank)
{
    const struct {
        QStringList argumentos;
        QString pasta;
    } casos[] = {
        {{}, {}},
        {{QStringLiteral("   ")}, {}},
        {{QStringLiteral("/dados/antigos")}, QStringLiteral("/dados/antigos")},
        {{QStringLiteral("  /dados/antigos  ")}, QStringLiteral("/dados/antigos")},
        {{QStringLiteral("/dados/a"), QStringLiteral("resto")}, QStringLiteral("/dados/a")},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(wd::session::pastaEmpresasDaLinhaDeComandos(caso.argumentos), caso.pasta)
            << caso.argumentos.join(u'|').toStdString();
}

} // namespace

#include "platform/db/odbc/odbc_engine.h"
#include "platform/db/odbc/sqlite_odbc_profile.h"
#include "platform/runtime/rt_error.h"

namespace {

// The old file's read through the ODBC engine, on the SQLite driver in place
// of the Access one (no writer of Access files exists here).
class FirmasPorOdbc : public wd::test::ServidoresTest {
protected:
    // Each statement has its own engine and session, closed at the end, so the reader under test
    // later opens the file by itself. open() gets empty parameters because the file is already
    // named in the options.
    void executa(const QString &ficheiro, const QString &sql)
    {
        wd::db::OdbcEngine motor(wd::db::sqliteOdbcOptions(ficheiro));
        auto sessao = motor.createSession();
        sessao->open({});
        std::vector<wd::db::BoundParameter> nenhum;
        sessao->execute(sql, nenhum);
        sessao->close();
    }
};

TEST_F(FirmasPorOdbc, RowsComeOrderedByServerAndMakeOneEntryEach)
{
    const QString ficheiro = tempFile(QStringLiteral("Empresas.db"));
    executa(ficheiro, QStringLiteral("Create Table Firmas (Codigo varchar(4), Server varchar(50), UID varchar(50), "
                                     "PWD varchar(50))"));
    const QString pwd = wd::gEDiv().Encrypt(QStringLiteral("chave-b"));
    // SRV-B goes in first and SRV-A three times after it. Reading SRV-A at 0 and SRV-B at 3
    // therefore shows that the order comes from the query and not from the insertion.
    executa(ficheiro, QStringLiteral("Insert Into Firmas Values ('0001', 'SRV-B', 'ub', '%1'), "
                                     "('0002', 'SRV-A', 'ua', ''), ('0003', 'SRV-A', 'ua', ''), "
                                     "('0004', 'SRV-A', 'ua', '')")
                          .arg(pwd));
    const QList<LinhaFirmas> linhas = wd::session::leFirmasPorOdbc(wd::db::sqliteOdbcOptions(ficheiro), ficheiro);
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0].server, QStringLiteral("SRV-A"));
    EXPECT_EQ(linhas[3].server, QStringLiteral("SRV-B"));
    EXPECT_EQ(linhas[3].uid, QStringLiteral("ub"));
    EXPECT_EQ(linhas[3].pwd, pwd);

    // The same rows then go through the fill: four rows, two entries, with SRV-B second and its
    // password now under the connection key.
    EXPECT_EQ(wd::session::preencheListaServidores(linhas), 2);
    const QList<EntradaServidor> lidas = wd::session::leListaServidores(20);
    ASSERT_EQ(servidoresDe(lidas), (QStringList{QStringLiteral("SRV-A"), QStringLiteral("SRV-B")}));
    wd::clsEncripta cifra;
    EXPECT_EQ(cifra.Desencripta(0, kChave, lidas[1].password), QStringLiteral("chave-b"));
}

TEST_F(FirmasPorOdbc, AFileWithoutTheTableIsReportedUnreadable)
{
    const QString ficheiro = tempFile(QStringLiteral("Outra.db"));
    executa(ficheiro, QStringLiteral("Create Table Outra (X int)"));
    try {
        wd::session::leFirmasPorOdbc(wd::db::sqliteOdbcOptions(ficheiro), ficheiro);
        // Reached only when nothing was thrown, which would otherwise let the test pass. The file
        // is a valid database without Firmas, and must still be reported with the words used for a
        // damaged one.
        ADD_FAILURE() << "a file without Firmas was read";
    } catch (const wd::RtError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("não pode ser lido"))) << e.description().toStdString();
    }
}

} // namespace
