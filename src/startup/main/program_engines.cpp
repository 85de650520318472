#include "startup/main/program_engines.h"

#include "core/ciphers/cipher_keys.h"
#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/odbc/odbc_engine.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/sqlcmd/sqlcmd_runner.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/settings/config_file.h"
#include "startup/main/program_services.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace wd::startup {

namespace program_engines {
namespace {

// A session of the embedded engine that finds its server's folder by name
// when it opens, so that servers created after start are found too.
class SessaoPorNome : public wd::db::Session {
public:
    explicit SessaoPorNome(std::shared_ptr<wd::db::EmbeddedEngine> motor)
        : m_motor(std::move(motor)), m_sessao(m_motor->createSession())
    {
    }

    void open(const wd::db::ConnectionParams &params) override
    {
        const QString pasta = wd::sqlcmd::serverFolderFor(params.server);
        // A name that names no server is refused as the server refuses an
        // unknown host; nothing is created for it.
        if (!wd::db::server::ServerFolder::exists(pasta) && !QFileInfo(pasta).isDir())
            throw wd::db::tsql::errors::serverNotFound();
        m_motor->setServerFolder(params.server, pasta);
        m_sessao->open(params);
    }
    void close() override { m_sessao->close(); }
    bool isOpen() const override { return m_sessao->isOpen(); }
    wd::db::StatementResult execute(const QString &tsql, std::vector<wd::db::BoundParameter> &params) override
    {
        return m_sessao->execute(tsql, params);
    }
    wd::db::StatementResult callProcedure(const QString &name, std::vector<wd::db::BoundParameter> &params) override
    {
        return m_sessao->callProcedure(name, params);
    }
    void beginTransaction() override { m_sessao->beginTransaction(); }
    void commitTransaction() override { m_sessao->commitTransaction(); }
    void rollbackTransaction() override { m_sessao->rollbackTransaction(); }
    bool inTransaction() const override { return m_sessao->inTransaction(); }
    QString currentDatabase() const override { return m_sessao->currentDatabase(); }
    void setCommandTimeout(int seconds) override { m_sessao->setCommandTimeout(seconds); }

private:
    std::shared_ptr<wd::db::EmbeddedEngine> m_motor;
    std::unique_ptr<wd::db::Session> m_sessao;
};

class MotorEmbutidoPorNome : public wd::db::Engine {
public:
    MotorEmbutidoPorNome() : m_motor(std::make_shared<wd::db::EmbeddedEngine>()) {}
    std::unique_ptr<wd::db::Session> createSession() override
    {
        // At the first connection, so that procedures whose registration
        // libraries installed after start are there too.
        std::call_once(m_procedimentos, [this] { instalaProcedimentos(*m_motor); });
        return std::make_unique<SessaoPorNome>(m_motor);
    }
    wd::db::EmbeddedEngine &motor() { return *m_motor; }

private:
    std::shared_ptr<wd::db::EmbeddedEngine> m_motor;
    std::once_flag m_procedimentos;
};

QString textoDe(const QString &ficheiro, const char *chave)
{
    return settings::configValue(ficheiro, QLatin1String(SeccaoServidores), QLatin1String(chave)).value_or(QString());
}

bool existe(const QString &ficheiro, const char *chave)
{
    return settings::configValue(ficheiro, QLatin1String(SeccaoServidores), QLatin1String(chave)).has_value();
}

struct Registados {
    std::mutex mutex;
    QStringList odbc;
};

Registados &registados()
{
    static Registados r;
    return r;
}

} // namespace
} // namespace program_engines

MotoresPrograma leMotoresPrograma(const QString &ficheiro)
{
    using program_engines::existe;
    using program_engines::textoDe;
    MotoresPrograma motores;
    for (const QString &nome : textoDe(ficheiro, "ODBC").split(u';', Qt::SkipEmptyParts))
        if (!nome.trimmed().isEmpty())
            motores.servidoresOdbc << nome.trimmed();
    if (const QString driver = textoDe(ficheiro, "ODBC_Driver").trimmed(); !driver.isEmpty())
        motores.opcoesOdbc.driver = driver;
    if (existe(ficheiro, "ODBC_TDS_Version"))
        motores.opcoesOdbc.tdsVersion = textoDe(ficheiro, "ODBC_TDS_Version").trimmed();
    if (existe(ficheiro, "ODBC_Atributos")) {
        motores.opcoesOdbc.extraAttributes.clear();
        for (const QString &par : textoDe(ficheiro, "ODBC_Atributos").split(u';', Qt::SkipEmptyParts)) {
            const qsizetype igual = par.indexOf(u'=');
            if (igual > 0)
                motores.opcoesOdbc.extraAttributes.push_back({par.left(igual).trimmed(), par.mid(igual + 1).trimmed()});
        }
    }
    return motores;
}

void instalaMotores(const MotoresPrograma &motores)
{
    auto &r = program_engines::registados();
    std::lock_guard lock(r.mutex);
    for (const QString &nome : std::as_const(r.odbc))
        wd::ado::Engines::unregisterEngine(nome);
    r.odbc.clear();
    wd::ado::Engines::setDefaultEngine(std::make_shared<program_engines::MotorEmbutidoPorNome>());
    if (motores.servidoresOdbc.isEmpty())
        return;
    auto odbc = std::make_shared<wd::db::OdbcEngine>(motores.opcoesOdbc);
    for (const QString &nome : motores.servidoresOdbc) {
        wd::ado::Engines::registerEngine(nome, odbc);
        r.odbc << nome;
    }
}

void instalaMotoresPrograma()
{
    instalaMotores(leMotoresPrograma(wd::cipherkeys::configFilePath()));
}

bool defineRelogioMotorEmbutido(std::function<QDateTime()> relogio)
{
    auto *motor = dynamic_cast<program_engines::MotorEmbutidoPorNome *>(wd::ado::Engines::defaultEngine().get());
    if (!motor)
        return false;
    motor->motor().setClock(std::move(relogio));
    return true;
}

} // namespace wd::startup
