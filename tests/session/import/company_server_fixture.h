/*
 * Builds a throwaway embedded SQL server for a test and lets the company commands work on it
 * through a plain widget in place of the chooser window. SetUp prepares the server folder and
 * registers its engine under the name that the connection strings give as Data Source, so liga,
 * linhas and carrega reach the same databases through ordinary connections. The list is filled by
 * querying master, and ExecutaSQL records what the commands run and can refuse a statement on
 * request. The engine registry, session state, administration hooks and key variable belong to the
 * whole process, so TearDown has to put them back before the next test.
 */
#pragma once

// An embedded server with master and two companies (0001 and 0002), a
// sysadmin login with a known password, prompts answered from a script and a
// chooser stand-in whose list shows the server's companies.

#include "support/company_templates.h"
#include "support/recordset_rows.h"
#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/encripta.h"
#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_folder.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "session/admin/sql_admin.h"
#include "session/documents/documents_database.h"
#include "session/flow/session_flow.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/windows/w_alert1.h"

#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace wd::test {

// What the company commands need of the chooser, over a plain widget.
class JanelaEmpresasTeste : public wd::session::JanelaEmpresas {
public:
    JanelaEmpresasTeste(const QString &servidor, const QString &login, const QString &passwordEncriptada)
        : m_servidor(servidor), m_login(login), m_password(passwordEncriptada)
    {
        // The list is a child of m_janela, which deletes it, so the raw pointer must not be
        // deleted here.
        m_lista = new wd::forms::ListView(&m_janela);
        // The code is the row's own text and the other eight columns are subitems 1 to 8, so this
        // order must match the cells written in carrega.
        for (const char *coluna : {"Código", "Nome da Entidade", "Ano", "Servidor", "Login", "Password",
                                   "Autenticação", "Versão", "Tamanho"})
            m_lista->addColumn(QString::fromUtf8(coluna));
    }

    QWidget *janela() override { return &m_janela; }
    wd::forms::ListView &lvwEmpresas() override { return *m_lista; }
    void cmdFiltrar_Click() override
    {
        // Counts the reloads asked for by a command; the first fill made by janela() calls carrega
        // directly and is not counted.
        ++recargas;
        carrega();
    }
    bool ExecutaSQL(wd::ado::Connection &conn, const QString &sql) override
    {
        // Recorded before the refusal is tested, so executados also holds statements that were
        // refused or that failed.
        executados << sql;
        // A refused statement does not reach the server. The function is tested first because
        // calling an empty std::function throws.
        if (recusa && recusa(sql))
            return false;
        // The caller learns of a failure from the false result; no exception gets past this point.
        try {
            conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
            return true;
        } catch (...) {
            return false;
        }
    }
    void mostraEstado(const QString &texto) override
    {
        estado = texto;
        // estado keeps the latest text even when it is empty, while estados gathers just the texts
        // that say something.
        if (!texto.isEmpty())
            estados << texto;
    }

    // The online, offline and missing companies of the server as the list shows them.
    void carrega()
    {
        // Without this a reload would add the companies a second time.
        m_lista->clearItems();
        wd::ado::Connection conn;
        // Connects with the plain password, so setPasswordPlain has to come before the first load;
        // the encrypted one goes to the list cell.
        conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=master;User ID=%2;Password=%3")
                      .arg(m_servidor, m_login, m_passwordPlain));
        // Each underscore matches one character, so Pravenor0001 is found and master is not. The
        // order by name puts 0001 ahead of 0002.
        wd::ado::Recordset rs = conn.Execute(QStringLiteral(
            "select name, status from master..sysdatabases where name like 'Pravenor____' order by name"));
        while (!rs.Eof()) {
            const QString nome = rs(QStringLiteral("name")).Value().toStringOrEmpty();
            // Bit 512 of the status marks a database that is offline; the other bits may be set
            // without changing the answer.
            const bool offline = (rs(QStringLiteral("status")).Value().toLong() & 512) != 0;
            // The last four characters are the company code: Pravenor0002 gives 0002.
            const int item = m_lista->addItem(nome.right(4));
            // Cells for subitems 1 to 8. The year and the size stay empty, and an offline company
            // shows its state where the version would be.
            const QString celulas[] = {nome, QString(), m_servidor, m_login, m_password, autenticacao,
                                       offline ? QStringLiteral("Fora de serviço") : QStringLiteral("1"), {}};
            for (int i = 0; i < 8; ++i)
                m_lista->setSubItem(item, i + 1, celulas[i]);
            rs.MoveNext();
        }
        conn.Close();
        m_lista->refresh();
    }
    // Selects the row of a company code; false when it is not listed.
    bool selecciona(const QString &codigo)
    {
        // Rows count from 1, so the last one is itemCount() itself.
        for (int i = 1; i <= m_lista->itemCount(); ++i)
            if (m_lista->text(i) == codigo) {
                m_lista->refresh();
                m_lista->setSelectedItem(i);
                return true;
            }
        return false;
    }
    QStringList codigos() const
    {
        QStringList out;
        for (int i = 1; i <= m_lista->itemCount(); ++i)
            out << m_lista->text(i);
        return out;
    }

    void setPasswordPlain(const QString &p) { m_passwordPlain = p; }
    int recargas = 0;
    // Statements run through ExecutaSQL, and those made to fail.
    QStringList executados;
    // Returns true for a statement that must fail; left empty, nothing is refused.
    std::function<bool(const QString &)> recusa;
    QString estado;
    QStringList estados;
    // Copied into the rows by carrega, so a change shows after the next reload.
    QString autenticacao = QStringLiteral("SQL");

private:
    QWidget m_janela;
    wd::forms::ListView *m_lista;
    QString m_servidor, m_login, m_password, m_passwordPlain;
};

class CompanyServerTest : public TempDirTest {
protected:
    static QString servidor() { return QStringLiteral("WDADMIN"); }
    static QString login() { return QStringLiteral("gestor"); }
    // The apostrophe would end an SQL text literal early wherever the password was put into a
    // statement unquoted.
    static QString password() { return QStringLiteral("se'gredo"); }
    static QString chave() { return QStringLiteral("QWERTYUIOPAS"); }

    void SetUp() override
    {
        TempDirTest::SetUp();
        // The same key that encripta() hands to the cipher, so both sides agree on it.
        qputenv(wd::cipherkeys::ConnectionKeyVariable, chave().toUtf8());
        m_pasta = tempFile(QStringLiteral("servidor"));
        wd::test::createTemplateCompanyServer(m_pasta, QStringLiteral("0001"), QStringLiteral("sa"), false, 1000);
        {
            // The block drops this handle on the folder before the engine is made over the same
            // path.
            auto folder = wd::db::server::ServerFolder::open(m_pasta);
            folder->createLogin(login(), password());
            folder->addSysadmin(login());
            // A second company made from the scripts (a copy of the ready-made one).
            wd::test::replaceWithTemplateDatabase(wd::test::TemplateDatabase::Company,
                                                  folder->createDatabase(QStringLiteral("Pravenor0002")).fileName,
                                                  QStringLiteral("Pravenor0002"));
        }
        m_engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{servidor(), m_pasta}});
        wd::ado::Engines::registerEngine(servidor(), m_engine);
        wd::ui::installAlertWindow();
        wd::resetSessionState();
        // Copied before the Windows version hook is replaced. Taken afterwards, the copy would
        // carry the replacement into later tests.
        m_sistema = wd::session::sistemaAdministracao();
        wd::session::sistemaAdministracao().versaoWindows = [] { return 1; };
    }

    void TearDown() override
    {
        m_script.finish();
        m_janela.reset();
        wd::session::sistemaAdministracao() = m_sistema;
        wd::gEDiv().setAlertWindow({});
        wd::forms::setMousePointer(wd::forms::MousePointer::Default);
        wd::forms::FormRegistry::instance().clear();
        // Objects given to deleteLater go when this event is delivered. It is sent here, while the
        // session and the engine still exist, so that no window lives on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wd::resetSessionState();
        wd::ado::Engines::unregisterEngine(servidor());
        m_engine.reset();
        qunsetenv(wd::cipherkeys::ConnectionKeyVariable);
    }

    wd::forms::ScriptedAnswerer &prompts() { return m_script; }
    wd::db::EmbeddedEngine &engine() { return *m_engine; }
    const QString &pastaServidor() const { return m_pasta; }
    // Opens the folder anew on each call, and the caller owns the result.
    std::unique_ptr<wd::db::server::ServerFolder> servidorPasta() { return wd::db::server::ServerFolder::open(m_pasta); }

    static QString encripta(const QString &plain)
    {
        wd::clsEncripta cifra;
        return cifra.Encripta(0, chave(), plain);
    }
    static QString textoLigacao(const QString &base)
    {
        return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=")
                   .arg(servidor(), base, login())
               + password();
    }
    static wd::ado::Connection liga(const QString &base)
    {
        wd::ado::Connection conn;
        conn.Open(textoLigacao(base));
        return conn;
    }
    static QList<QStringList> linhas(const QString &sql, const QString &base = QStringLiteral("master"))
    {
        wd::ado::Connection conn = liga(base);
        // The rows are copied out while the connection is still open.
        const QList<QStringList> out = wd::test::recordsetRows(conn.Execute(sql));
        conn.Close();
        return out;
    }
    // "online", "offline" or "" (not on the server).
    QString estadoDe(const QString &base)
    {
        // A database the server does not know gives an empty text; a state other than Offline
        // counts as online.
        const auto info = servidorPasta()->database(base);
        if (!info)
            return {};
        return info->state == wd::db::server::DatabaseState::Offline ? QStringLiteral("offline")
                                                                     : QStringLiteral("online");
    }
    void versao(const QString &texto) { servidorPasta()->setProductVersion(texto); }

    JanelaEmpresasTeste &janela()
    {
        // Made at the first call, so changes a test makes to the server before then are in the
        // list. Later calls return the same window without reloading it.
        if (!m_janela) {
            m_janela = std::make_unique<JanelaEmpresasTeste>(servidor(), login(), encripta(password()));
            m_janela->setPasswordPlain(password());
            m_janela->carrega();
        }
        return *m_janela;
    }

    // The choice list answered with one of its lines ("Sim", "Não") or cancelled (empty).
    void respondeEscolha(const QString &pergunta, const QString &linha)
    {
        // The line is captured by value because the handler runs after this method has returned.
        prompts().expectWindow(pergunta, [linha](QWidget &w) {
            auto &alerta = static_cast<wd::ui::WAlert1 &>(w);
            if (linha.isEmpty()) {
                QTest::mouseClick(alerta.CancelarG(), Qt::LeftButton);
                return;
            }
            // The line must match exactly one entry. When it does not, the assertion leaves the
            // handler without pressing a button.
            const auto achados = alerta.List1()->findItems(linha, Qt::MatchExactly);
            ASSERT_EQ(achados.size(), 1);
            alerta.List1()->setCurrentItem(achados.first());
            QTest::mouseClick(alerta.GravarG(), Qt::LeftButton);
        });
    }

private:
    QString m_pasta;
    std::shared_ptr<wd::db::EmbeddedEngine> m_engine;
    ScriptedPrompts m_script;
    wd::session::SistemaAdministracao m_sistema;
    std::unique_ptr<JanelaEmpresasTeste> m_janela;
};

} // namespace wd::test
