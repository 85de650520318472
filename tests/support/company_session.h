#pragma once

// A company on the embedded server with a session logged into it: the
// session globals set, gConnEmpresa open, prompts answered from a script.

#include "support/recordset_rows.h"
#include "core/errors/information_box.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "support/embedded_company.h"
#include "support/program_tables_recipe.h"
#include "support/scripted_prompts.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace wd::test {

class CompanySessionTest : public EmbeddedCompanyTest {
protected:
    // Override for a company that holds this program's own tables already, as
    // after the main window's first load (for tests that make them in SetUp).
    virtual bool withProgramTables() const { return false; }
    const TemplateRecipe *companyRecipe() const override
    {
        return withProgramTables() ? &programTablesRecipe(withDemoData()) : nullptr;
    }

    void SetUp() override
    {
        EmbeddedCompanyTest::SetUp();
        resetSessionState();
        gServidor() = serverName();
        gLoginSQL() = QStringLiteral("sa");
        gPasswordSQL() = QStringLiteral("teste");
        gTipoAutenticacao() = QStringLiteral("SQL");
        gCodigoEmpresa() = companyCode();
        gUtilizador() = QStringLiteral("01");
        gConnEmpresa().Open(connectionText());
    }

    void TearDown() override
    {
        m_script.finish();
        // A fixture's information box would show the next test's errors.
        setInformationBox({});
        resetSessionState();
        EmbeddedCompanyTest::TearDown();
    }

    forms::ScriptedAnswerer &prompts() { return m_script; }

    // Every row of a select as texts.
    static QList<QStringList> rows(const QString &sql, ado::Connection conn = gConnEmpresa())
    {
        const QList<QStringList> out = wd::test::recordsetRows(conn.Execute(sql));
        return out;
    }

    static void exec(const QString &sql) { gConnEmpresa().Execute(sql, nullptr, ado::adExecuteNoRecords); }

private:
    ScriptedPrompts m_script;
};

} // namespace wd::test
