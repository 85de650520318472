#pragma once

// Fixtures of the rules' tests: a company session with the stock balance
// procedures and the posting and pricing services the rules reach, and the
// same on a real embedded server folder, which child processes (other
// workstations) can open too.

#include "core/session/session_state.h"
#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "posting/saldo_produto.h"
#include "pricing/ultimo_preco_armazem.h"
#include "support/company_session.h"
#include "support/company_templates.h"
#include "support/recordset_rows.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/dialogs/msg_informa.h"

#include <gtest/gtest.h>

namespace wd::test {

inline void installStockServices(db::EmbeddedEngine &engine)
{
    installInformationBox();
    registerSaldoProduto(engine);
    posting::instalaSaldoProduto();
    pricing::instalaUltimoPrecoArmazem();
}

class RulesTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        installStockServices(engine());
    }
};

// A message as the information box shows it: each line break one "\n".
inline QString asShown(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Whether the company database holds the table (read through a count, so
// that it works without the server's catalogue procedures).
inline bool hasTable(const QString &table)
{
    try {
        gConnEmpresa().Execute(QStringLiteral("select count(*) from ") + table);
        return true;
    } catch (...) {
        return false;
    }
}

// The server's name in the connection texts of RulesServerTest and its children.
inline QString rulesServerName() { return QStringLiteral("WDREGRAS"); }

inline QString rulesCompanyText(const QString &password)
{
    return QStringLiteral("Provider=SQLOLEDB;Data Source=WDREGRAS;Initial Catalog=Pravenor0001;User ID=sa;Password=")
           + password;
}

// In a child process: the engine of the server folder, the session globals
// and gConnEmpresa open as sa. False (said on stderr) when it does not open.
bool openRulesServerSession(const QString &folder, const QString &password);
// Closes the session before the process's own statics go.
void closeRulesServerSession();

class RulesServerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_server = wd::test::createTemplateCompanyServer(tempFile(QStringLiteral("srv")), QStringLiteral("0001"),
                                                   QStringLiteral("sa"), false, 1000);
        m_engine = std::make_shared<db::EmbeddedEngine>(QHash<QString, QString>{{rulesServerName(), m_server.folder}});
        ado::Engines::registerEngine(rulesServerName(), m_engine);
        installStockServices(*m_engine);
        resetSessionState();
        gServidor() = rulesServerName();
        gLoginSQL() = QStringLiteral("sa");
        gPasswordSQL() = m_server.adminPassword;
        gTipoAutenticacao() = QStringLiteral("SQL");
        gCodigoEmpresa() = QStringLiteral("0001");
        gUtilizador() = QStringLiteral("01");
        gConnEmpresa().Open(rulesCompanyText(m_server.adminPassword));
    }
    void TearDown() override
    {
        m_script.finish();
        resetSessionState();
        ado::Engines::unregisterEngine(rulesServerName());
        m_engine.reset();
    }
    forms::ScriptedAnswerer &prompts() { return m_script; }
    const db::EmbeddedCompanyServer &server() const { return m_server; }
    // The environment a child needs to reach the server.
    QHash<QString, QString> childEnvironment() const
    {
        return {{QStringLiteral("WD_TEST_RULES_SERVER"), m_server.folder},
                {QStringLiteral("WD_TEST_RULES_PASSWORD"), m_server.adminPassword}};
    }
    static void exec(const QString &sql) { gConnEmpresa().Execute(sql, nullptr, ado::adExecuteNoRecords); }
    static QList<QStringList> rows(const QString &sql) { return recordsetRows(gConnEmpresa().Execute(sql)); }

private:
    db::EmbeddedCompanyServer m_server;
    std::shared_ptr<db::EmbeddedEngine> m_engine;
    ScriptedPrompts m_script;
};

} // namespace wd::test
