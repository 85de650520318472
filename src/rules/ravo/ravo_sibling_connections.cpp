#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"

namespace wd {

namespace ravo_sibling_detail {

void refuse(const QString &message)
{
    forms::msgBox(message, forms::vbOKOnly | forms::vbCritical);
}

QString textOf(const ado::Recordset &rs, const QString &column)
{
    return rs(column).Value().toStringOrEmpty();
}

} // namespace ravo_sibling_detail

bool Ravo::Abre_Connexao_Contabilidade(ado::Connection &Connecxao, bool blnConfig, int intConnTimeOut, bool blnSNC,
                                       bool blnMostraMensagem, ado::Connection &ConnLigaParamGeral)
{
    using namespace ravo_sibling_detail;
    QString server;
    QString database;
    try {
        if (ConnLigaParamGeral.State() != ado::adStateOpen)
            ConnLigaParamGeral = gConnEmpresa();
        if (Connecxao.State() == ado::adStateOpen)
            Connecxao.Close();
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select ServerSNC,empresaSNC,LoginSNC,PasswordSNC,ContabAutenticaSQLSNC ,Server,empresa,"
                               "Login,Password,ContabAutenticaSQL from ParamGeral With (NoLock) "),
                ConnLigaParamGeral, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.Eof()) {
            rs.Close();
            return false;
        }
        const QString set = blnSNC ? QStringLiteral("SNC") : QString();
        const QString standard = blnSNC ? QStringLiteral("(SNC)") : QStringLiteral("(POC)");
        server = textOf(rs, QStringLiteral("Server") + set);
        database = textOf(rs, QStringLiteral("empresa") + set);
        QString login = textOf(rs, QStringLiteral("Login") + set);
        const QString scrambled = textOf(rs, QStringLiteral("Password") + set);
        QString tipo = textOf(rs, QStringLiteral("ContabAutenticaSQL") + set);
        rs.Close();
        const struct {
            const QString &value;
            QString message;
        } checks[] = {
            {server, QStringLiteral("Não tem definido o Servidor da Contabilidade ") + standard
                         + QStringLiteral(" [Parâmetros Gerais]")},
            {database, QStringLiteral("Não tem definida a Empresa da Contabilidade ") + standard
                           + QStringLiteral(" [Parâmetros Gerais]")},
            {login, QStringLiteral("Não tem definido o Utilizador da Contabilidade ") + standard
                        + QStringLiteral(" [Parâmetros Gerais]")},
        };
        for (const auto &check : checks) {
            if (check.value.trimmed().isEmpty()) {
                if (blnMostraMensagem)
                    refuse(check.message);
                return false;
            }
        }
        const QString name = blnConfig ? QStringLiteral("CalveroConfig") : database;
        QString password = gEDiv().Decrypt(scrambled);
        return Abre_Connexao(Connecxao, server, name, login, password, QString(), tipo, 0, intConnTimeOut,
                             !blnMostraMensagem);
    } catch (const RtError &e) {
        if (blnMostraMensagem)
            Erros(e, QStringLiteral("Abre_Connexao_Contabilidade"), server + u'/' + database);
        return false;
    } catch (const std::exception &e) {
        if (blnMostraMensagem)
            Erros(-2147467259, QString::fromUtf8(e.what()), QStringLiteral("Abre_Connexao_Contabilidade"),
                  server + u'/' + database);
        return false;
    }
}

bool Ravo::openSibling(ado::Connection &Connecxao, const QString &programa, const QString &configDatabase,
                       bool blnConfig, int intConnTimeOut)
{
    using namespace ravo_sibling_detail;
    try {
        if (Connecxao.State() == ado::adStateOpen)
            Connecxao.Close();
        const QString prefix = programa + u'_';
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select %1Server,%1Empresa,%1Login,%1Password from ParamGeral").arg(prefix),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.Eof()) {
            rs.Close();
            refuse(QStringLiteral("Não Criou os Parâmetros Gerais"));
            return false;
        }
        const QString server = textOf(rs, prefix + QStringLiteral("Server"));
        const QString database = textOf(rs, prefix + QStringLiteral("Empresa"));
        const QString login = textOf(rs, prefix + QStringLiteral("Login"));
        const QString scrambled = textOf(rs, prefix + QStringLiteral("Password"));
        rs.Close();
        if (server.trimmed().isEmpty())
            return false;
        if (database.trimmed().isEmpty()) {
            refuse(QStringLiteral("Não tem definida a Empresa do ") + programa + QStringLiteral(" [Parâmetros Gerais]"));
            return false;
        }
        if (login.trimmed().isEmpty()) {
            refuse(QStringLiteral("Não tem definido o Utilizador do ") + programa
                   + QStringLiteral(" [Parâmetros Gerais]"));
            return false;
        }
        QString password = gEDiv().Decrypt(scrambled);
        QString tipo;
        return Abre_Connexao(Connecxao, server, blnConfig ? configDatabase : database, login, password, QString(),
                             tipo, 0, intConnTimeOut, false);
    } catch (...) {
        Connecxao = ado::Connection();
        return false;
    }
}

bool Ravo::Abre_Connexao_WRestel(ado::Connection &Connecxao, bool blnConfig, int intConnTimeOut)
{
    return openSibling(Connecxao, QStringLiteral("WRestel"), QStringLiteral("RestelConfig"), blnConfig,
                       intConnTimeOut);
}

bool Ravo::Abre_Connexao_WTorlan(ado::Connection &Connecxao, bool blnConfig, int intConnTimeOut)
{
    return openSibling(Connecxao, QStringLiteral("WTorlan"), QStringLiteral("TorlanConfig"), blnConfig,
                       intConnTimeOut);
}

bool Ravo::Abre_Connexao_WKelvor(ado::Connection &Connecxao, bool blnConfig, int intConnTimeOut, bool blnMostraMSG)
{
    using namespace ravo_sibling_detail;
    try {
        if (Connecxao.State() == ado::adStateOpen)
            Connecxao.Close();
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from WKelvor"), gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.Eof()) {
            rs.Close();
            if (blnMostraMSG)
                refuse(QStringLiteral("Não definiu a ligação ao WKelvor"));
            return false;
        }
        const QString server = textOf(rs, QStringLiteral("Servidor"));
        const QString empresa = textOf(rs, QStringLiteral("Empresa"));
        const QString login = textOf(rs, QStringLiteral("Utilizador"));
        const QString scrambled = textOf(rs, QStringLiteral("Password"));
        rs.Close();
        if (server.trimmed().isEmpty())
            return false;
        if (empresa.trimmed().isEmpty()) {
            if (blnMostraMSG)
                refuse(QStringLiteral("Não definiu a Empresa na Ligação ao WKelvor"));
            return false;
        }
        if (login.trimmed().isEmpty()) {
            if (blnMostraMSG)
                refuse(QStringLiteral("Não definiu o Utilizador na Ligação ao WKelvor"));
            return false;
        }
        QString password = gEDiv().Decrypt(scrambled);
        QString tipo;
        // The company database's name takes Empresa as stored, blanks included.
        return Abre_Connexao(Connecxao, server,
                             blnConfig ? QStringLiteral("KelvoConfig") : QStringLiteral("Kelvo") + empresa, login,
                             password, QString(), tipo, 0, intConnTimeOut, !blnMostraMSG, true);
    } catch (...) {
        Connecxao = ado::Connection();
        return false;
    }
}

} // namespace wd
