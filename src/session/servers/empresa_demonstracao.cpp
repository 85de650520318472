#include "session/servers/empresa_demonstracao.h"

#include "core/ciphers/cipher_keys.h"
#include "core/schema/program_tables.h"
#include "fiscal/gate/validar_layout_impressao.h"
#include "fiscal/signing/chave_assinatura.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/runtime/rt_error.h"
#include "platform/runtime/files.h"
#include "platform/settings/config_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace wd::session {

namespace empresa_demonstracao {
namespace {

// The engine of the preparation goes by a name no server list holds.
constexpr const char *NomeMotorPreparacao = "WDDEMO-PREPARACAO";
constexpr const char *FicheiroChaveDemonstracao = "chave_assinatura_demonstracao.pem";

struct LibertaChave {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct LibertaBio {
    void operator()(BIO *b) const { BIO_free(b); }
};

QByteArray chavePemGerada()
{
    const std::unique_ptr<EVP_PKEY, LibertaChave> chave(EVP_RSA_gen(1024));
    const std::unique_ptr<BIO, LibertaBio> bio(BIO_new(BIO_s_mem()));
    if (!chave || !bio || PEM_write_bio_PrivateKey(bio.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw RtError(rterr::InvalidProcedureCall, QStringLiteral("Não foi possível gerar a chave de assinatura de "
                                                                  "demonstração."));
    char *dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    return QByteArray(dados, int(tamanho));
}

QStringList codigosLayouts(ado::Connection &conn)
{
    QStringList codigos;
    ado::Recordset rs = conn.Execute(QStringLiteral("Select Codigo From PDocumentos Order By Codigo"));
    while (!rs.Eof()) {
        codigos << rs(0).Value().toStringOrEmpty();
        rs.MoveNext();
    }
    rs.Close();
    return codigos;
}

} // namespace
} // namespace empresa_demonstracao

void completaEmpresaDemonstracao(const QString &pasta, const QString &base, const QString &login,
                                 const QString &password)
{
    using namespace empresa_demonstracao;
    const QString nome = QString::fromLatin1(NomeMotorPreparacao);
    auto motor = std::make_shared<db::EmbeddedEngine>();
    motor->setServerFolder(nome, pasta);
    ado::Engines::registerEngine(nome, motor);
    const auto retira = qScopeGuard([&] { ado::Engines::unregisterEngine(nome); });

    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3").arg(nome, base, login),
              {}, password);
    const auto fecha = qScopeGuard([&] {
        if (conn.State() == ado::adStateOpen)
            conn.Close();
    });
    actualizaTabelasPrograma(conn);
    {
        db::ConnectionParams p;
        p.server = nome;
        p.database = base;
        p.userId = login;
        p.password = password;
        auto sessao = motor->createSession();
        sessao->open(p);
        db::runSchemaScripts(*sessao, QStringLiteral("demo/servico"));
        sessao->close();
    }
    // The stamp the print gate compares, with this installation's general key.
    for (const QString &layout : codigosLayouts(conn))
        fiscal::ValidarLayoutImpressao(conn, layout, false);
}

QString garanteChaveAssinaturaDemonstracao()
{
    using namespace empresa_demonstracao;
    const QString conf = cipherkeys::configFilePath();
    if (!settings::configValue(conf, QLatin1String(fiscal::SeccaoAssinatura), QLatin1String(fiscal::ValorFicheiroChave))
             .value_or(QString())
             .trimmed()
             .isEmpty())
        return {};
    const QString pasta = QFileInfo(conf).path();
    if (!files::makeOwnerFolder(pasta))
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível criar a pasta %1 do ficheiro de configuração.").arg(pasta));
    const QString caminho = QDir(pasta).filePath(QString::fromLatin1(FicheiroChaveDemonstracao));
    constexpr QFileDevice::Permissions soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile f(caminho);
    const QByteArray pem = chavePemGerada();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, soDono) || f.write(pem) != pem.size() || !f.flush()
        || !f.setPermissions(soDono))
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível escrever a chave de assinatura em %1.").arg(caminho));
    f.close();
    settings::setConfigValue(conf, QLatin1String(fiscal::SeccaoAssinatura), QLatin1String(fiscal::ValorFicheiroChave),
                             caminho);
    return caminho;
}

} // namespace wd::session
