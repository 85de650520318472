/*
 * Makes a demonstration server that can be opened at once: cipher keys first, then the server
 * folder, then two logins with their rows in the company. Each step runs only when its result is
 * missing, so a later call carries on from what is already there. The keys come first because the
 * server-list entry is enciphered under the connection key. When completing the new company or
 * writing a login's rows fails, the folder or login just made is removed, so that the next call
 * finds it missing and makes it again. The text returned gathers what was made and stays empty
 * when nothing was.
 */
#include "session/servers/servidor_demonstracao.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/encripta.h"
#include "core/connections/connection_texts.h"
#include "core/ediv/ediv.h"
#include "platform/db/company/embedded_company_server.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_folder.h"
#include "platform/app_info.h"
#include "platform/db/sqlcmd/sqlcmd_runner.h"
#include "platform/runtime/random.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/config_file.h"
#include "session/servers/empresa_demonstracao.h"
#include "session/servers/lista_servidores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace wd::session {

namespace servidor_demonstracao {
namespace {

QString chaveGerada()
{
    return rt::randomText(QLatin1String("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), 12);
}

QString chaveGeralGerada()
{
    // The alphabet has no I, O, l, 0 or 1, which are easily misread when copied by hand.
    return rt::randomText(QLatin1String("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"), 17);
}

// The values bind by position, so callers list them in the order of the question marks in their
// statement.
std::vector<db::BoundParameter> parametros(std::initializer_list<QString> valores)
{
    std::vector<db::BoundParameter> ps;
    for (const QString &v : valores) {
        db::BoundParameter p;
        p.type = db::AdoType::VarChar;
        p.size = 50;
        p.value = Variant(v);
        ps.push_back(p);
    }
    return ps;
}

// A session on the demo company as that login.
std::unique_ptr<db::Session> sessaoComo(const QString &pasta, const QString &base, const QString &login,
                                        const QString &password)
{
    db::EmbeddedEngine motor;
    // The engine must know which folder stands for the server's name before a session is opened
    // under that name.
    motor.setServerFolder(QString::fromLatin1(ServidorDemonstracao), pasta);
    auto sessao = motor.createSession();
    db::ConnectionParams p;
    p.server = QString::fromLatin1(ServidorDemonstracao);
    p.database = base;
    p.userId = login;
    p.password = password;
    sessao->open(p);
    return sessao;
}

// The company's user of that code logs in with the login and the password
// the login window checks: the typed one, scrambled.
void gravaUtilizador(db::Session &sessao, const QString &codigo, const QString &login, const QString &password)
{
    const QString cifrada = gEDiv().Encrypt(password);
    auto alteracao = parametros({login, cifrada, codigo});
    // The row is updated first; when no row has that code, the same login and scrambled password
    // are inserted as a new one. The two statements take the code at different places, last in the
    // update and first in the insert, hence the two parameter lists.
    const db::StatementResult r = sessao.execute(
        QStringLiteral("Update Utilizador Set Login = ?, Password = ?, AlteraPassWord = 0 Where Codigo = ?"),
        alteracao);
    if (r.recordsAffected < 1) {
        auto novo = parametros({codigo, login, cifrada});
        sessao.execute(QStringLiteral("Insert Into Utilizador (Codigo, Login, Password, AlteraPassWord, DataSys) "
                                      "Values (?, ?, ?, 0, GetDate())"),
                       novo);
    }
}

// The demo's other user works in the administrator's warehouse and may enter
// the program; its forms wait for the administrator.
void gravaDireitosUtilizador(db::Session &sessao, const QString &codigo)
{
    // Copies the row of user "01" with only the code and the date replaced. Without a row for "01"
    // the Select yields nothing and nothing is inserted.
    auto definicoes = parametros({codigo});
    sessao.execute(QStringLiteral("Insert Into UtilConfGeral (Utilizador, armazem, caixa, ActivaLogGeral, DataSys) "
                                  "Select ?, armazem, caixa, ActivaLogGeral, GetDate() From UtilConfGeral "
                                  "Where Utilizador = '01'"),
                   definicoes);
    auto programa = parametros({codigo, appName()});
    sessao.execute(QStringLiteral("Insert Into acessos (Utilizador, Chave, Value) Values (?, ?, 1)"), programa);
}

// Entry 1 of the server list; an older entry of the demo server goes.
void gravaEntradaLista(const QString &login, const QString &password)
{
    const QString servidor = QString::fromLatin1(ServidorDemonstracao);
    QList<EntradaServidor> lista;
    clsEncripta cifra;
    lista.append({1, servidor, login, cifra.Encripta(0, cipherkeys::connectionKey(), password), QStringLiteral("SQL")});
    // The present list is read before it is saved, since saving deletes the old entries. Names are
    // compared trimmed and without regard to case, so " wddemo " counts as the demo server. With A
    // at 1, WDDEMO at 2 and B at 4, the result is WDDEMO 1, A 2, B 3. The other entries' passwords
    // pass through still enciphered.
    for (const EntradaServidor &e : leListaServidores(LimiteListaServidores))
        if (e.servidor.trimmed().compare(servidor, Qt::CaseInsensitive) != 0)
            lista.append(e);
    gravaListaServidores(lista);
}

} // namespace
} // namespace servidor_demonstracao

QString pastaServidorDemonstracao() { return sqlcmd::serverFolderFor(QString::fromLatin1(ServidorDemonstracao)); }

bool garanteChaveLigacao()
{
    try {
        // The call serves as a test: its value is dropped, and returning at all means that a key
        // is configured.
        cipherkeys::connectionKey();
        return false;
    } catch (const RtError &e) {
        // Only a key that is not there is made; a file others can read stays refused.
        if (e.number() != rterr::InvalidProcedureCall)
            throw;
    }
    settings::setConfigValue(cipherkeys::configFilePath(), QLatin1String(cipherkeys::Section),
                             QLatin1String(cipherkeys::ConnectionKeyName), servidor_demonstracao::chaveGerada());
    // Reads the new key back, so that one that cannot be used raises its error here and not later,
    // when a password is enciphered.
    cipherkeys::connectionKey();
    return true;
}

bool garanteChaveGeral()
{
    try {
        cipherkeys::generalKey();
        return false;
    } catch (const RtError &e) {
        // The same rule as for the connection key: any other error goes to the caller and no key
        // is written over the present one.
        if (e.number() != rterr::InvalidProcedureCall)
            throw;
    }
    settings::setConfigValue(cipherkeys::configFilePath(), QLatin1String(cipherkeys::Section),
                             QLatin1String(cipherkeys::GeneralKeyName), servidor_demonstracao::chaveGeralGerada());
    cipherkeys::generalKey();
    return true;
}

QString preparaServidorDemonstracao(const QString &pasta, QString *erro)
{
    using namespace servidor_demonstracao;
    const QString codigo = QString::fromLatin1(EmpresaDemonstracao);
    const QString base = companyDatabaseName(codigo);
    const QString login = QString::fromLatin1(LoginDemonstracao);
    QString texto;
    QTextStream saida(&texto);
    try {
        if (garanteChaveLigacao())
            saida << "Chave de cifra das ligações criada em " << cipherkeys::configFilePath() << "\n";
        if (garanteChaveGeral())
            saida << "Chave de cifra geral criada em " << cipherkeys::configFilePath() << "\n";
        // An existing folder is left as it is; only the login steps further down may still add to
        // it.
        if (!db::server::ServerFolder::exists(pasta)) {
            const auto criado = db::createEmbeddedCompanyServer(pasta, codigo, QStringLiteral("sa"), true);
            try {
                // Needs the administrator's login and password that the creation has just
                // returned. If it fails the folder must go, because a folder that exists makes the
                // next call skip this whole block.
                completaEmpresaDemonstracao(pasta, base, criado.adminLogin, criado.adminPassword);
            } catch (...) {
                // Made whole at the next start.
                QDir(pasta).removeRecursively();
                throw;
            }
            // An empty result means that no signing key was made, so there is nothing to tell.
            const QString chaveAssinatura = garanteChaveAssinaturaDemonstracao();
            if (!chaveAssinatura.isEmpty())
                saida << "Chave de assinatura de demonstração criada em " << chaveAssinatura
                      << ": substitua-a pela chave certificada\n";
            auto servidor = db::server::ServerFolder::open(pasta);
            // The operating-system user's login, with which the program opened
            // the demo before the login window.
            const QString utilizadorSO = db::server::ServerFolder::operatingSystemUser();
            // The login is created before the role is given to it.
            servidor->createIntegratedLogin(utilizadorSO, base);
            servidor->addSysadmin(utilizadorSO);
            saida << "Servidor de demonstração " << ServidorDemonstracao << " criado em " << pasta << "\n"
                  << "Administrador do servidor: " << criado.adminLogin << "  senha: " << criado.adminPassword << "\n";
        }
        // The login's presence shows that this step was done. The test stands outside the block
        // above, so a folder made earlier without the login gets it too.
        if (!db::server::ServerFolder::open(pasta)->login(login)) {
            const QString password = db::generatedPassword();
            {
                // The inner block lets go of this handle before a session is opened on the same
                // folder.
                auto servidor = db::server::ServerFolder::open(pasta);
                servidor->createLogin(login, password, base);
                servidor->addSysadmin(login);
            }
            try {
                // One generated password serves three places: the SQL login as it is, the user's
                // row scrambled, and the list entry enciphered. They must agree, so a change to
                // one needs the others changed too. The list comes last and is left untouched when
                // the user's row cannot be written.
                gravaUtilizador(*sessaoComo(pasta, base, login, password), QStringLiteral("01"), login, password);
                gravaEntradaLista(login, password);
            } catch (...) {
                // Made again at the next start, with a password that is then shown.
                db::server::ServerFolder::open(pasta)->dropLogin(login);
                // Passed on to the outer handlers, which put the reason in `erro`.
                throw;
            }
            saida << "Entrada no programa: servidor " << ServidorDemonstracao << ", empresa " << codigo
                  << ", utilizador " << login << "  senha: " << password << "\n";
        }
        // A user whose rights the administrator gives (the demo's rows hold it).
        const QString utilizador = QString::fromLatin1(UtilizadorDemonstracao);
        if (!db::server::ServerFolder::open(pasta)->login(utilizador)) {
            const QString password = db::generatedPassword();
            // No server role is given here, and the server list gets no entry for this login.
            db::server::ServerFolder::open(pasta)->createLogin(utilizador, password, base);
            try {
                const QString codigoUtilizador = QString::fromLatin1(CodigoUtilizadorDemonstracao);
                // The session is opened as the new login itself, so its password is tried before
                // any row is written.
                auto sessao = sessaoComo(pasta, base, utilizador, password);
                gravaUtilizador(*sessao, codigoUtilizador, utilizador, password);
                gravaDireitosUtilizador(*sessao, codigoUtilizador);
            } catch (...) {
                db::server::ServerFolder::open(pasta)->dropLogin(utilizador);
                throw;
            }
            saida << "Entrada no programa: servidor " << ServidorDemonstracao << ", empresa " << codigo
                  << ", utilizador " << utilizador << "  senha: " << password
                  << "  (sem direitos de administrador: os acessos dá-os o " << login << ")\n";
        }
        // Added only when something was made, so that an empty text keeps meaning that the server
        // was ready.
        if (!texto.isEmpty())
            saida << "(as senhas são mostradas só esta vez; não ficam guardadas)\n";
        saida.flush();
        return texto;
    } catch (const RtError &e) {
        if (erro)
            *erro = e.description();
    } catch (const std::exception &e) {
        if (erro)
            *erro = QString::fromUtf8(e.what());
    }
    // A ready server also returns an empty text; the caller tells a failure by `erro`.
    return {};
}

} // namespace wd::session
