#pragma once

// The accounting database of the reflection (schema/accounting) on an
// embedded server, with the template rows, VAT codes, rates and accounts a
// test puts in it, and the session's reflection settings.

#include "core/parameters/parametros_gerais.h"
#include "core/sql/comando_valores.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/runtime/currency.h"
#include "support/temp_dir.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace wd {
// Amounts and texts as failures show them.
inline void PrintTo(const Currency &valor, std::ostream *os) { *os << valor.toString().toStdString(); }
} // namespace wd

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }
QT_END_NAMESPACE

namespace wd::test {

// One branch row of templatesreflexaoramos; what a test leaves out is an
// ordinary general branch of 100 % on the entry's side.
struct RamoTemplate {
    QString path;
    QString pathRelative;
    QString conta; // contacp; contasp is it without dots
    QString perc = QStringLiteral("100");
    int acerto1 = 0;
    QString afecta = QStringLiteral("O");
    int naoSomaPai = 0;
    QString diario;
    QString codiva;
    QString contaiva;
    QString descricao;
    int descritivoPrincipal = 0;
    int sinalRecap = 0;
    int podeAlterar = 1;
    QString principal = QStringLiteral("6211");
    int tipo = 0;
};

inline Currency dinheiro(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// What the tests write into an accounting database.
struct BaseReflexao {
    ado::Connection conn;

    void exec(const QString &sql, const QList<Variant> &valores = {}) const
    {
        comandoComValores(conn, sql, valores).Execute(nullptr, ado::adExecuteNoRecords);
    }
    void ramo(const RamoTemplate &r) const
    {
        QString semPontos = r.conta;
        semPontos.remove(u'.');
        exec(QStringLiteral("insert into templatesreflexaoramos (contaprincipalsp, tipo, path, pathrelative, contacp, "
                            "contasp, percreflex, acerto1, NaoSomaPai, afecta, diario, codiva, contaiva, descricao, "
                            "DescritivoPrincipal, SinalRecap, podealterar) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {r.principal, r.tipo, r.path, r.pathRelative, r.conta, semPontos, *Currency::parse(r.perc), r.acerto1,
              r.naoSomaPai, r.afecta, r.diario, r.codiva, r.contaiva, r.descricao, r.descritivoPrincipal,
              r.sinalRecap, r.podeAlterar});
    }
    // A VAT code of the accounting and its rate.
    void codigoIva(const QString &codigo, const QString &taxaCodigo, const char *taxa, int incluido,
                   int combustiveis = 0, const char *valImposto = "0") const
    {
        exec(QStringLiteral("insert into CodigosIVA (Codigo, Descricao, codiva) values (?, ?, ?)"),
             {codigo, QStringLiteral("IVA ") + codigo, taxaCodigo});
        exec(QStringLiteral("insert into taxasiva (codigo, taxa, incluido, combustiveis, ValImposto) "
                            "values (?, ?, ?, ?, ?)"),
             {taxaCodigo, dinheiro(taxa), incluido, combustiveis, dinheiro(valImposto)});
    }
    void contaComContribuinte(const QString &contaSemPontos, const QString &contribuinte) const
    {
        exec(QStringLiteral("insert into Contas (ContaCP, ContaSP, Titulo, Tipo, contribuinte) values (?, ?, ?, 'M', ?)"),
             {contaSemPontos, contaSemPontos, QStringLiteral("Conta ") + contaSemPontos, contribuinte});
    }
};

// The accounting database "Contab0001" made on a server of an engine.
inline void criaBaseReflexao(db::EmbeddedEngine &engine, const QString &servidor, const QString &base)
{
    ASSERT_TRUE(engine.createDatabase(servidor, base));
    auto session = engine.createSession();
    db::ConnectionParams p;
    p.server = servidor;
    p.database = base;
    session->open(p);
    db::runSchemaScripts(*session, QStringLiteral("accounting"));
}

// The reflection's settings as the general parameters load them.
inline void parametrosReflexao()
{
    ParametrosGerais &p = parametrosGerais();
    p.gDecimaisReflexao = DecimaisReflexao{2, 2};
    p.gOpcoesSinalRecap = QStringLiteral("0:Não Afecta;1:Soma;-1:Subtrai;");
    p.gCasasDecimais = 2;
}

// An accounting database alone, on a server of the test's own.
class ContabilidadeTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_engine = std::make_shared<db::EmbeddedEngine>(QHash<QString, QString>{{servidor(), tempPath()}});
        criaBaseReflexao(*m_engine, servidor(), QStringLiteral("Contab0001"));
        ado::Engines::registerEngine(servidor(), m_engine);
        contab.conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=Contab0001;User ID=sa;"
                                        "Password=teste")
                             .arg(servidor()));
        parametrosReflexao();
    }
    void TearDown() override
    {
        contab.conn.Close();
        ado::Engines::unregisterEngine(servidor());
        m_engine.reset();
    }
    static QString servidor() { return QStringLiteral("WDCONTAB"); }

    BaseReflexao contab;

private:
    std::shared_ptr<db::EmbeddedEngine> m_engine;
};

} // namespace wd::test
