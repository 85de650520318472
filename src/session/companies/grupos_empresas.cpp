#include "session/companies/configuracao_grupos.h"
#include "session/companies/empresa_validacoes.h"

#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "startup/main/session_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace wd::session {

namespace grupos_empresas {
namespace {

void recusa(const QString &mensagem)
{
    forms::setMousePointer(forms::MousePointer::Default);
    forms::msgBox(mensagem, forms::vbCritical);
}

struct EmpresaDoGrupo {
    QString servidor;
    QString baseDados;
};

QList<EmpresaDoGrupo> empresasDoGrupo(const ado::Connection &conn, const QString &grupo)
{
    QList<EmpresaDoGrupo> out;
    try {
        const QString sql = QStringLiteral("Select Servidor, BaseDados from GruposEmpresas With (NoLock) where Grupo = ")
                            + db::sqlQuote(grupo) + QStringLiteral(" and BaseDados like ")
                            + db::sqlQuote(QString::fromLatin1(PrefixoBasesDados).left(4) + QLatin1Char('%'))
                            + QStringLiteral(" order by Servidor, BaseDados");
        ado::Recordset rs;
        rs.Open(sql, conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        while (!rs.Eof()) {
            out << EmpresaDoGrupo{rs(0).Value().toStringOrEmpty().trimmed(), rs(1).Value().toStringOrEmpty().trimmed()};
            rs.MoveNext();
        }
        rs.Close();
    } catch (const std::exception &) {
        // What was read is listed.
    }
    return out;
}

QString &pastaConfiguracao()
{
    static QString pasta;
    return pasta;
}

} // namespace
} // namespace grupos_empresas

void definePastaConfiguracaoGrupos(const QString &pasta)
{
    grupos_empresas::pastaConfiguracao() = pasta;
}

QString TextoAteSeparador(const QString &texto, const QString &separador)
{
    const qsizetype at = separador.isEmpty() ? -1 : texto.indexOf(separador);
    return at < 0 ? texto : texto.left(at);
}

std::optional<ConfiguracaoGrupos> LeConfiguracaoGrupos(const QString &pasta)
{
    using namespace grupos_empresas;
    const QString folder = pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta;
    QFile file(QDir(folder).filePath(QStringLiteral("Config.cfg")));
    if (!file.exists()) {
        recusa(QStringLiteral("Aplicativo sem as configuração definidas!"));
        startup::terminaPrograma(0);
        return std::nullopt;
    }
    QString texto;
    if (file.open(QIODevice::ReadOnly))
        texto = QString::fromUtf8(file.readAll());
    if (texto.trimmed().isEmpty()) {
        recusa(QStringLiteral("Não foi possível abrir as configuração definidas!"));
        startup::terminaPrograma(0);
        return std::nullopt;
    }
    // Written with CR LF; a file saved with bare line feeds reads the same.
    QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r?\n")));
    for (QString &linha : linhas)
        linha = linha.trimmed();
    if (linhas.size() < 5 || std::any_of(linhas.begin(), linhas.begin() + 5, [](const QString &l) { return l.isEmpty(); })) {
        recusa(QStringLiteral("Não tem as configurações bem definidas!"));
        return std::nullopt;
    }
    return ConfiguracaoGrupos{linhas[0], linhas[1], linhas[2], linhas[3], linhas[4]};
}

// The companies of the entry's group (its login up to the first "/"), each
// opened with the entry's own credentials; those that do not open are left
// out without a message. The entry's password stays as the server list keeps
// it, in the caller's variable and in the rows.
void Empresa_Validacoes::carregaGrupo(forms::ListView &lvwLista, const QString &strLogin,
                                      const QString &strPasswordEncriptada, const QString &strTipoAutentica)
{
    using namespace grupos_empresas;
    const std::optional<ConfiguracaoGrupos> config = LeConfiguracaoGrupos(pastaConfiguracao());
    if (!config)
        return;
    Ravo &ravo = gRavo();
    ado::Connection grupos;
    QString passwordGrupos = config->password;
    QString tipoGrupos = config->tipoAutenticacao;
    if (!ravo.Abre_Connexao(grupos, config->servidor, config->baseDados, config->login, passwordGrupos, {},
                            tipoGrupos, 120, 60, false)) {
        return;
    }
    const QList<EmpresaDoGrupo> empresas = empresasDoGrupo(grupos, TextoAteSeparador(strLogin, QStringLiteral("/")));
    for (const EmpresaDoGrupo &e : empresas) {
        ado::Connection conn;
        QString password;
        QString tipo = strTipoAutentica;
        if (ravo.Abre_Connexao(conn, e.servidor, e.baseDados, strLogin, password, strPasswordEncriptada, tipo, 120, 60,
                               true)) {
            const int item = lvwLista.addItem(e.baseDados.right(4));
            lvwLista.setSubItem(item, ColunaEmpresaNome,
                                ravo.Select_Retorna_Campo_var(QStringLiteral("Select NomeEmpresa from ParamGeral With (NoLock)"),
                                                              QStringLiteral("NomeEmpresa"), conn)
                                    .toStringOrEmpty());
            lvwLista.setSubItem(item, ColunaEmpresaAno,
                                ravo.Select_Retorna_Campo_var(QStringLiteral("Select Ano from ParamGeral With (NoLock)"),
                                                              QStringLiteral("Ano"), conn)
                                    .toStringOrEmpty());
            lvwLista.setSubItem(item, ColunaEmpresaServidor, e.servidor);
            lvwLista.setSubItem(item, ColunaEmpresaLogin, strLogin);
            lvwLista.setSubItem(item, ColunaEmpresaPassword, strPasswordEncriptada);
            lvwLista.setSubItem(item, ColunaEmpresaAutenticacao, tipo);
            lvwLista.setSubItem(item, ColunaEmpresaVersao, QString());
        }
        ravo.Fecha_Conneccao(conn);
    }
    ravo.Fecha_Conneccao(grupos);
}

} // namespace wd::session
