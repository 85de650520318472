#include "session/servers/lista_servidores.h"

#include "platform/db/engine.h"
#include "platform/db/odbc/access_driver.h"
#include "platform/db/odbc/odbc_engine.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace wd::session {

QList<LinhaFirmas> leFirmasEmpresasMdb(const QString &pasta)
{
    const QString ficheiro = QDir(pasta).filePath(QStringLiteral("Empresas.mdb"));
    const QFileInfo info(ficheiro);
    if (!info.isFile())
        throw RtError(rterr::FileNotFound,
                      QStringLiteral("O ficheiro \"%1\" não existe.").arg(QDir::toNativeSeparators(ficheiro)));
    if (!info.isReadable())
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("O ficheiro \"%1\" não pode ser lido.").arg(QDir::toNativeSeparators(ficheiro)));

    return leFirmasPorOdbc(db::accessFileOptions(info), ficheiro);
}

QList<LinhaFirmas> leFirmasPorOdbc(const db::OdbcOptions &opcoes, const QString &ficheiro)
{
    QList<LinhaFirmas> linhas;
    try {
        db::OdbcEngine motor(opcoes);
        std::unique_ptr<db::Session> sessao = db::openAccessSession(motor);
        std::vector<db::BoundParameter> semParametros;
        db::StatementResult resultado =
            sessao->execute(QStringLiteral("Select * from Firmas order by Server"), semParametros);
        if (resultado.resultSets.empty())
            throw RtError(rterr::InvalidProcedureCall, QStringLiteral("A tabela Firmas não devolveu linhas."));
        db::ResultSet &rs = *resultado.resultSets.front();
        const int server = db::columnIndex(rs.columns(), QStringLiteral("Server"));
        const int uid = db::columnIndex(rs.columns(), QStringLiteral("UID"));
        const int pwd = db::columnIndex(rs.columns(), QStringLiteral("PWD"));
        if (server < 0 || uid < 0 || pwd < 0)
            throw RtError(rterr::InvalidProcedureCall,
                          QStringLiteral("A tabela Firmas não tem as colunas Server, UID e PWD."));
        std::vector<Variant> linha;
        while (rs.fetch(linha))
            linhas.append({linha[size_t(server)].toStringOrEmpty(), linha[size_t(uid)].toStringOrEmpty(),
                           linha[size_t(pwd)].toStringOrEmpty()});
        sessao->close();
    } catch (const db::DbError &e) {
        throw RtError(rterr::PathFileAccessError, QStringLiteral("O ficheiro \"%1\" não pode ser lido (%2).")
                                                      .arg(QDir::toNativeSeparators(ficheiro),
                                                           e.first().description));
    }
    return linhas;
}

} // namespace wd::session
