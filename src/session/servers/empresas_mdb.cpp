#include "session/servers/lista_servidores.h"

#include "platform/db/engine.h"
#include "platform/db/odbc/odbc_engine.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace wd::session {

namespace empresas_mdb {
namespace {

// The driver of the old company file: the library where the Debian package
// puts it, else the name it registers with the driver manager.
QString driverMdb()
{
    static const char *const caminhos[] = {"/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so",
                                           "/usr/lib/aarch64-linux-gnu/odbc/libmdbodbc.so",
                                           "/usr/lib/odbc/libmdbodbc.so"};
    for (const char *caminho : caminhos)
        if (QFileInfo(QString::fromLatin1(caminho)).isFile())
            return QString::fromLatin1(caminho);
    return QStringLiteral("MDBTools");
}

QString textoDe(const Variant &valor) { return valor.toStringOrEmpty(); }

int colunaDe(const std::vector<db::ColumnInfo> &colunas, const char *nome)
{
    for (size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i].name.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace
} // namespace empresas_mdb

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

    db::OdbcOptions opcoes;
    opcoes.driver = empresas_mdb::driverMdb();
    opcoes.tdsVersion.clear();
    opcoes.serverNativeNumbers = false;
    opcoes.extraAttributes = {{QStringLiteral("DBQ"), info.absoluteFilePath()}};

    return leFirmasPorOdbc(opcoes, ficheiro);
}

QList<LinhaFirmas> leFirmasPorOdbc(const db::OdbcOptions &opcoes, const QString &ficheiro)
{
    QList<LinhaFirmas> linhas;
    try {
        db::OdbcEngine motor(opcoes);
        std::unique_ptr<db::Session> sessao = motor.createSession();
        db::ConnectionParams parametros;
        parametros.connectionTimeout = 15;
        sessao->open(parametros);
        std::vector<db::BoundParameter> semParametros;
        db::StatementResult resultado =
            sessao->execute(QStringLiteral("Select * from Firmas order by Server"), semParametros);
        if (resultado.resultSets.empty())
            throw RtError(rterr::InvalidProcedureCall, QStringLiteral("A tabela Firmas não devolveu linhas."));
        db::ResultSet &rs = *resultado.resultSets.front();
        const int server = empresas_mdb::colunaDe(rs.columns(), "Server");
        const int uid = empresas_mdb::colunaDe(rs.columns(), "UID");
        const int pwd = empresas_mdb::colunaDe(rs.columns(), "PWD");
        if (server < 0 || uid < 0 || pwd < 0)
            throw RtError(rterr::InvalidProcedureCall,
                          QStringLiteral("A tabela Firmas não tem as colunas Server, UID e PWD."));
        std::vector<Variant> linha;
        while (rs.fetch(linha))
            linhas.append({empresas_mdb::textoDe(linha[size_t(server)]), empresas_mdb::textoDe(linha[size_t(uid)]),
                           empresas_mdb::textoDe(linha[size_t(pwd)])});
        sessao->close();
    } catch (const db::DbError &e) {
        throw RtError(rterr::PathFileAccessError, QStringLiteral("O ficheiro \"%1\" não pode ser lido (%2).")
                                                      .arg(QDir::toNativeSeparators(ficheiro),
                                                           e.first().description));
    }
    return linhas;
}

} // namespace wd::session
