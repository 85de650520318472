// Two processes posting into one chain at once: each posting reads its
// predecessor inside its own transaction, so no two documents sign over the
// same one and the whole chain verifies.

#include "assinatura_fixture.h"

#include "support/test_child.h"

#include "fiscal/signing/texto_assinado.h"
#include "fiscal/signing/validar_assinatura.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"

#include <QSet>

#include <cstdio>

namespace {

using wd::gConnEmpresa;

// The parent passes the data folder, the key file and the number of documents through these
// environment variables, as the child shares none of its memory.
constexpr const char *PastaVariavel = "WD_ASSINATURA_PASTA";
constexpr const char *ChaveVariavel = "WD_ASSINATURA_CHAVE";
constexpr const char *QuantosVariavel = "WD_ASSINATURA_QUANTOS";

// The child: posts FAC documents of 2024 as the writer does, the posting's
// lock row first, then the next number, the signature and the row.
int postaNaCadeia()
{
    // The exit code tells the parent what happened: 2 when the configuration file cannot be
    // opened, 3 when a signature is refused, 4 when a step throws, 0 when all documents are
    // posted.
    const QString servidor = QStringLiteral("WDTESTE");
    // Engine registrations live in the process, so the child registers its own engine under the
    // same server name, over the parent's folder.
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(
        QHash<QString, QString>{{servidor, qEnvironmentVariable(PastaVariavel)}});
    wd::ado::Engines::registerEngine(servidor, engine);
    const QString conf = wd::cipherkeys::configFilePath();
    QDir().mkpath(QFileInfo(conf).absolutePath());
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    f.write("[Assinatura]\nFicheiroChave=" + qEnvironmentVariable(ChaveVariavel).toUtf8() + '\n');
    f.close();
    wd::test::soDoDono(conf);

    wd::ado::Connection &conn = gConnEmpresa();
    conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=WDTESTE;Initial Catalog=Pravenor0001;User ID=sa;"
                             "Password=teste"));
    const int quantos = qEnvironmentVariableIntValue(QuantosVariavel);
    for (int i = 0; i < quantos; ++i) {
        conn.BeginTrans();
        try {
            // Updating the lock row before any read makes the other process wait here until this
            // transaction ends. Without it, both could read the same highest number and sign over
            // the same predecessor.
            conn.Execute(QStringLiteral("update lockfaccli set tmp=1"), nullptr, wd::ado::adExecuteNoRecords);
            wd::ado::Recordset rs;
            // Numbers are text padded to eight digits, so Max orders them as numbers. An empty
            // table gives 00000000 and the first document becomes 00000001; after 00000005 comes 5
            // + 1, padded to 00000006.
            rs.Open(QStringLiteral("Select IsNull(Max(Numero),'00000000') from MovCliente where Tipo='FAC' and "
                                   "Ano='2024'"),
                    conn);
            const QString numero = QStringLiteral("%1").arg(rs(0).Value().toStringOrEmpty().toInt() + 1, 8, 10, QLatin1Char('0'));
            rs.Close();
            QString hash, nota, dataSys = QStringLiteral("2024-03-15 10:00:00");
            qint16 controlo = 0;
            // With six documents the totals run from 10 to 15 in each child, so each amount occurs
            // twice in the chain and the number tells the two documents apart.
            if (!wd::fiscal::GerarAssinatura(hash, controlo, nota, conn, QStringLiteral("FAC"), numero,
                                             QStringLiteral("2024-03-15"), dataSys, wd::Currency::fromInt(10 + i),
                                             QStringLiteral("C"), true, {}, {})) {
                std::fprintf(stderr, "refused: %s\n", nota.toUtf8().constData());
                // Ending the transaction also frees the lock row, so the other process is not held
                // up by this refusal.
                conn.RollbackTrans();
                return 3;
            }
            conn.Execute(QStringLiteral("Insert Into MovCliente (Tipo,Numero,Ano,Data,DataSys,TotalDoc,Hash,HashControl,"
                                        "NotaCertificacao,VersaoApp) Values ('FAC',")
                             + wd::db::sqlQuote(numero) + QStringLiteral(",'2024','2024-03-15','2024-03-15 10:00:00',")
                             + QString::number(10 + i) + u',' + wd::db::sqlQuote(hash) + QStringLiteral(",1,")
                             + wd::db::sqlQuote(nota) + QStringLiteral(",'000400000350')"),
                         nullptr, wd::ado::adExecuteNoRecords);
            // From here on the other process can take the lock row, and it then finds this
            // document as the last of the chain.
            conn.CommitTrans();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            conn.RollbackTrans();
            return 4;
        }
    }
    conn.Close();
    wd::ado::Engines::unregisterEngine(servidor);
    return 0;
}

// Runs during static initialisation, before main, so the name is already known when the program
// starts as a child. It must equal the name given to TestChild below.
const bool registado = wd::test::registerChild("assinatura.posta_na_cadeia", postaNaCadeia);

class CadeiaProcessos : public wd::test::AssinaturaTest {};

TEST_F(CadeiaProcessos, TwoProcessesPostIntoOneChain)
{
    ASSERT_TRUE(registado);
    // tempPath() becomes the engine folder of both children, so they post into the company
    // database that SetUp has filled with types and parameters.
    const QHash<QString, QString> ambiente{{QLatin1String(PastaVariavel), tempPath()},
                                           {QLatin1String(ChaveVariavel), wd::test::chaveTeste().xml},
                                           {QLatin1String(QuantosVariavel), QStringLiteral("6")}};
    wd::test::TestChild a(QStringLiteral("assinatura.posta_na_cadeia"), ambiente);
    wd::test::TestChild b(QStringLiteral("assinatura.posta_na_cadeia"), ambiente);
    // Both children are started before either is waited for; waiting for the first in between
    // would let them run one after the other and test nothing.
    ASSERT_TRUE(a.waitForStarted());
    ASSERT_TRUE(b.waitForStarted());
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.output().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.output().toStdString();

    wd::ado::Recordset rs;
    rs.Open(QStringLiteral("Select Numero,Hash,HashControl,Data,DataSys,TotalDoc,ValorIRS,VersaoApp from MovCliente "
                           "Order by Numero"),
            gConnEmpresa());
    QSet<QString> hashes;
    int n = 0;
    while (!rs.Eof()) {
        ++n;
        const QString numero = rs(QStringLiteral("Numero")).Value().toStringOrEmpty();
        // Rows come in order of number, so the n-th row must carry the number n. A gap or a
        // repeated number breaks the match from that row on.
        EXPECT_EQ(numero, QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')));
        const QString hash = rs(QStringLiteral("Hash")).Value().toStringOrEmpty();
        hashes.insert(hash);
        QString dataSys = wd::fiscal::textoDataSys(rs(QStringLiteral("DataSys")).Value());
        // Checks against the values read back from the row, not those the child had in memory. The
        // 1 is the HashControl the child writes.
        EXPECT_TRUE(wd::fiscal::ValidarAssinatura(gConnEmpresa(), hash, 1, QStringLiteral("FAC"), numero,
                                                  rs(QStringLiteral("Data")).Value().toStringOrEmpty(), dataSys,
                                                  rs(QStringLiteral("TotalDoc")).Value().toCurrency(),
                                                  QStringLiteral("C"), rs(QStringLiteral("ValorIRS")).Value(),
                                                  rs(QStringLiteral("VersaoApp")).Value()))
            << numero.toStdString();
        rs.MoveNext();
    }
    // Two children with six documents each. Fewer distinct hashes than rows would mean that two
    // documents share a signature.
    EXPECT_EQ(n, 12);
    EXPECT_EQ(hashes.size(), 12);
}

} // namespace
