/*
 * Checks how server names are shared out between the ODBC engine and the embedded one. A
 * configuration text is written to a temporary file, leMotoresPrograma turns it into settings,
 * instalaMotores applies them, and Engines::find then shows which engine answers for a name. The
 * last test goes further and opens connections to an embedded server created on disk. The engines
 * and the server root variable belong to the whole process, so the fixture puts them back after
 * each test.
 */
#include "startup/main/program_engines.h"

#include "core/connections/connection_texts.h"
#include "core/logs/log_geral.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/odbc/odbc_engine.h"
#include "platform/runtime/rt_error.h"

#include "support/company_templates.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

namespace {

class ProgramEngines : public wd::test::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Saved before the next line overwrites it, so that TearDown can give it back.
        m_raizAnterior = qgetenv("WD_EMBEDDED_SERVER_ROOT");
        // Embedded servers are looked up by name under this root; a folder of the test's own keeps
        // them apart from those of the machine.
        qputenv("WD_EMBEDDED_SERVER_ROOT", QFile::encodeName(tempFile(QStringLiteral("servidores"))));
        QDir().mkpath(tempFile(QStringLiteral("servidores")));
    }
    void TearDown() override
    {
        // Installing empty settings takes the listed names away from ODBC before the default
        // engine is cleared.
        wd::startup::instalaMotores({});
        wd::ado::Engines::setDefaultEngine(nullptr);
        // An empty saved value counts as not set, so the variable is removed rather than set to
        // nothing.
        if (m_raizAnterior.isEmpty())
            qunsetenv("WD_EMBEDDED_SERVER_ROOT");
        else
            qputenv("WD_EMBEDDED_SERVER_ROOT", m_raizAnterior);
    }
    QString configuracao(const QByteArray &texto) { return writeTempFile(QStringLiteral("wdomvar.conf"), texto); }

private:
    QByteArray m_raizAnterior;
};

// Names are split at semicolons, trimmed and compared whole without regard to case. So " SrvSql "
// matches "SRVSQL", while "Outro" does not match "Outro\INST". The comma in "sql.empresa.pt,1433"
// is part of the name, and the gap in ";;" does not turn the empty name into an ODBC one.
TEST_F(ProgramEngines, ListedNamesGoToOdbcAndEveryOtherNameToTheEmbeddedEngine)
{
    const auto motores = wd::startup::leMotoresPrograma(configuracao(
        "[Servidores]\n"
        "ODBC=SRVSQL; Outro\\INST ;;sql.empresa.pt,1433\n"
        "ODBC_Driver=ODBC Driver 18\n"
        "ODBC_TDS_Version=\n"
        "ODBC_Atributos=Encrypt=yes;TrustServerCertificate=no\n"));
    wd::startup::instalaMotores(motores);
    const struct {
        const char *servidor;
        bool odbc;
    } casos[] = {
        {"SRVSQL", true},     {"srvsql", true},        {" SrvSql ", true}, {"outro\\inst", true},
        {"sql.empresa.pt,1433", true}, {"Outro", false}, {"WDDEMO", false}, {"/dados/servidor", false},
        {"", false},
    };
    for (const auto &caso : casos) {
        const auto motor = wd::ado::Engines::find(QString::fromLatin1(caso.servidor));
        ASSERT_TRUE(motor) << caso.servidor;
        EXPECT_EQ(dynamic_cast<wd::db::OdbcEngine *>(motor.get()) != nullptr, caso.odbc) << caso.servidor;
    }
    const auto *odbc = dynamic_cast<wd::db::OdbcEngine *>(wd::ado::Engines::find(QStringLiteral("SRVSQL")).get());
    ASSERT_NE(odbc, nullptr);
    EXPECT_EQ(odbc->options().driver, QStringLiteral("ODBC Driver 18"));
    EXPECT_EQ(odbc->options().tdsVersion, QString());
    // The attributes' value is cut at its semicolon into two pairs, each split again at the equals
    // sign: Encrypt with yes, TrustServerCertificate with no.
    ASSERT_EQ(odbc->options().extraAttributes.size(), 2u);
    EXPECT_EQ(odbc->options().extraAttributes[0].key, QStringLiteral("Encrypt"));
    EXPECT_EQ(odbc->options().extraAttributes[1].value, QStringLiteral("no"));

    // Installed again without the list: the names go back to the embedded engine.
    wd::startup::instalaMotores({});
    EXPECT_EQ(dynamic_cast<wd::db::OdbcEngine *>(wd::ado::Engines::find(QStringLiteral("SRVSQL")).get()), nullptr);
}

TEST_F(ProgramEngines, WithoutTheSectionTheOdbcEngineKeepsItsDefaults)
{
    // The empty text stands for a file that does not exist, the other for a file with a different
    // section only; both must give the defaults.
    for (const QByteArray &texto : {QByteArray(), QByteArray("[Cifras]\nChaveLigacao=x\n")}) {
        const auto motores = wd::startup::leMotoresPrograma(texto.isEmpty() ? tempFile(QStringLiteral("nenhum.conf"))
                                                                             : configuracao(texto));
        EXPECT_TRUE(motores.servidoresOdbc.isEmpty());
        EXPECT_EQ(motores.opcoesOdbc.driver, wd::db::OdbcOptions().driver);
        EXPECT_EQ(motores.opcoesOdbc.tdsVersion, wd::db::OdbcOptions().tdsVersion);
        EXPECT_EQ(motores.opcoesOdbc.extraAttributes.size(), wd::db::OdbcOptions().extraAttributes.size());
    }
}

TEST_F(ProgramEngines, AnEmbeddedServerIsFoundByNameWithItsProceduresAndAnUnknownNameIsRefused)
{
    const auto criado = wd::test::createTemplateCompanyServer(tempFile(QStringLiteral("servidores/Filial")),
                                                            QStringLiteral("0002"), QStringLiteral("sa"), false, 1);
    wd::startup::instalaMotores({});
    const QString base = wd::companyDatabaseName(QStringLiteral("0002"));
    // The same server is reached by its name in another case and by its full path.
    for (const QString &nome : {QStringLiteral("FILIAL"), tempFile(QStringLiteral("servidores/Filial"))}) {
        wd::ado::Connection conn;
        conn.Open(wd::connectionTextFor(QStringLiteral("SQL"), nome, base, QStringLiteral("sa"), false), {},
                  criado.adminPassword);
        QString utilizador = QStringLiteral("01");
        bool forcar = true;
        wd::RegistaLogGeral(QStringLiteral("frmTeste"), QStringLiteral("Gravar"), QStringLiteral("FAC"),
                            QStringLiteral("1"), QStringLiteral("2026"), {}, {}, {}, QStringLiteral("teste"),
                            wd::Currency::fromInt(1), utilizador, conn, forcar);
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("Select N=Count(*) from LogGeral"), conn);
        // The second pass may also count the row written by the first, so the check asks for at
        // least one row and not for an exact number.
        EXPECT_GE(rs.Fields(QStringLiteral("N")).Value().toLong(), 1) << nome.toStdString();
    }

    wd::ado::Connection conn;
    // The open must throw RtError; if it returns, the line after it records the failure.
    try {
        conn.Open(wd::connectionTextFor(QStringLiteral("SQL"), QStringLiteral("NAOEXISTE"), base, QStringLiteral("sa"),
                                        false),
                  {}, QStringLiteral("x"));
        ADD_FAILURE() << "an unknown server opened";
    } catch (const wd::RtError &) {
    }
    // Looking for an unknown server must not create its folder as a side effect.
    EXPECT_FALSE(QFileInfo::exists(tempFile(QStringLiteral("servidores/NAOEXISTE"))));
}

} // namespace
