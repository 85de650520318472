/*
 * Builds embedded SQL servers in a temporary folder and makes them reachable by name through the
 * ordinary ADO layer, so the tested code connects as it would to a real server. addServer()
 * creates the server with its first company, keeps the folder and generated password under the
 * server's name, registers the shared engine, adds the other databases and then seeds every
 * company over normal connections. The helpers below look up those stored values, so a server has
 * to be added before it is opened, queried or changed. TearDown removes the forms before the
 * engines they may still use.
 */
#pragma once

// Embedded servers with master (logins checked) holding companies made from
// the company scripts, each with its ParamGeral row, version and warehouse;
// prompts answered from a script; the connection key set for the test.

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/encripta.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/list_view_model.h"
#include "platform/forms/run_time.h"
#include "startup/version/verifica_versao.h"
#include "support/company_templates.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace wd::test {

// A company to be created. The constructor allows short lists such as {code, name, year}; the
// remaining members are changed afterwards where a test needs a company that differs.
struct EmpresaTeste {
    EmpresaTeste(QString c, QString n, QString a = QStringLiteral("2026"))
        : codigo(std::move(c)), nome(std::move(n)), ano(std::move(a))
    {
    }
    QString codigo;
    QString nome;
    QString ano;
    int converteu = 1;
    QString versao; // empty: the program's own
    QString armazem = QStringLiteral("Armazém Central");
};

class CompanyServersTest : public TempDirTest {
protected:
    // The same key goes into the environment and into encipher(); with two different keys the
    // program could not decipher the passwords a test stores.
    static constexpr const char *Chave = "ChaveDeTeste";

    void SetUp() override
    {
        TempDirTest::SetUp();
        qputenv(cipherkeys::ConnectionKeyVariable, Chave);
        m_engine = std::make_shared<db::EmbeddedEngine>();
        // Session state is global, so it is reset both here and in TearDown to keep one test from
        // seeing another's company or connection.
        resetSessionState();
    }

    void TearDown() override
    {
        m_script.finish();
        // Forms are cleared and their pending deletions run while the engines are still
        // registered, so that a form can still reach its server as it goes.
        forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::setMousePointer(forms::MousePointer::Default);
        resetSessionState();
        for (const QString &name : m_passwords.keys())
            ado::Engines::unregisterEngine(name);
        m_engine.reset();
        qunsetenv(cipherkeys::ConnectionKeyVariable);
    }

    // A server of that name with the companies; its "sa" password is kept.
    void addServer(const QString &name, const QList<EmpresaTeste> &empresas)
    {
        const QString folder = tempFile(QStringLiteral("servidores/") + name);
        // The server is created together with its first company, so the list must not be empty.
        const db::EmbeddedCompanyServer made =
            wd::test::createTemplateCompanyServer(folder, empresas.first().codigo, QStringLiteral("sa"), false, 1000);
        m_passwords[name] = made.adminPassword;
        m_folders[name] = folder;
        m_engine->setServerFolder(name, folder);
        ado::Engines::registerEngine(name, m_engine);
        // Starts at 1 because the first company's database already exists: with 0001 and 0002,
        // only Pravenor0002 is added here.
        for (int i = 1; i < empresas.size(); ++i)
            addDatabase(name, QStringLiteral("Pravenor") + empresas[i].codigo, true);
        for (const EmpresaTeste &e : empresas)
            seed(name, e);
    }

    // An empty database, or one made from the company scripts (a copy of the ready-made one).
    void addDatabase(const QString &server, const QString &database, bool withSchema = false)
    {
        // The ServerFolder from servidor() is destroyed at the end of this statement, so that
        // object is gone before the template replaces the file.
        const QString file = servidor(server)->createDatabase(database).fileName;
        if (withSchema)
            replaceWithTemplateDatabase(TemplateDatabase::Company, file, database);
    }

    std::unique_ptr<db::server::ServerFolder> servidor(const QString &server)
    {
        return db::server::ServerFolder::open(m_folders[server]);
    }

    QString password(const QString &server) const { return m_passwords[server]; }
    static QString encipher(const QString &plain)
    {
        clsEncripta cipher;
        return cipher.Encripta(0, QString::fromLatin1(Chave), plain);
    }

    ado::Connection open(const QString &server, const QString &database)
    {
        ado::Connection conn;
        // The Data Source is the name registered by addServer(), which selects the engine. The
        // user comes from the connection string, the password from the separate argument.
        conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=sa").arg(server, database),
                  {}, m_passwords[server]);
        return conn;
    }

    // Opens and closes a connection of its own, so no session is left on the database that could
    // disturb a later step.
    void exec(const QString &server, const QString &code, const QString &sql)
    {
        ado::Connection conn = open(server, QStringLiteral("Pravenor") + code);
        conn.Execute(sql, nullptr, ado::adExecuteNoRecords);
        conn.Close();
    }

    QString value(const QString &server, const QString &code, const QString &sql)
    {
        ado::Connection conn = open(server, QStringLiteral("Pravenor") + code);
        ado::Recordset rs = conn.Execute(sql);
        // Gives the first column of the first row. No row and an empty value both come back as an
        // empty string.
        const QString v = rs.Eof() ? QString() : rs(0).Value().toStringOrEmpty();
        rs.Close();
        conn.Close();
        return v;
    }

    // Each row of a company list: the code and its eight columns.
    static QList<QStringList> rowsOf(forms::ListView &list)
    {
        // A row's positions equal the list's column numbers, so the Coluna constants can index it
        // directly.
        QList<QStringList> out;
        for (int i = 1; i <= list.itemCount(); ++i) {
            QStringList row{list.text(i)};
            for (int c = 1; c <= 8; ++c)
                row << list.subItem(i, c);
            out << row;
        }
        return out;
    }
    static QStringList codesOf(forms::ListView &list)
    {
        QStringList out;
        for (int i = 1; i <= list.itemCount(); ++i)
            out << list.text(i);
        return out;
    }

    forms::ScriptedAnswerer &prompts() { return m_script; }

    // The qualified name is needed: a plain settle() here would call itself.
    static void settle() { test::settle(); }

private:
    void seed(const QString &server, const EmpresaTeste &e)
    {
        // The program's own version is the default, so that a company passes the version check
        // unless a test changes it.
        const QString versao = e.versao.isEmpty() ? startup::versaoPrograma12() : e.versao;
        exec(server, e.codigo,
             QStringLiteral("INSERT INTO ParamGeral (NomeEmpresa, Ano, ConverteuNVARCHAR) VALUES (%1, %2, %3)")
                 .arg(db::sqlQuote(e.nome), db::sqlQuote(e.ano), QString::number(e.converteu)));
        exec(server, e.codigo, QStringLiteral("INSERT INTO Actualiza (Versao) VALUES (%1)").arg(db::sqlQuote(versao)));
        exec(server, e.codigo,
             QStringLiteral("INSERT INTO Armazens (Codigo, Linha1) VALUES ('001', %1)").arg(db::sqlQuote(e.armazem)));
    }

    // Shared with the engine registry; one engine serves all servers of a test and tells them
    // apart by name.
    std::shared_ptr<db::EmbeddedEngine> m_engine;
    QMap<QString, QString> m_passwords;
    QMap<QString, QString> m_folders;
    ScriptedPrompts m_script;
};

} // namespace wd::test
