// Two workstations at once on one company: one voucher spent against two
// documents (one wins, the other writes nothing), and 100 vouchers issued by
// each (200 distinct numbers).

#include "vales_fixture.h"

#include "loyalty/vouchers/emissao_vales.h"
#include "loyalty/vouchers/processamento_vales.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/scripted_answerer.h"
#include "support/test_child.h"

#include <QScopeGuard>
#include <QSet>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

constexpr int ValesPorPosto = 100;

namespace v = wd::loyalty::vales;

// Voucher 0000000001 (10.00 of C1) spent on the FAC of number WD_TEST_VALES_DOC.
int processaNoPosto()
{
    v::PedidoProcessamento p;
    p.documentos = 1;
    p.dataDoc = QStringLiteral("10-02-2024");
    p.tipoDoc = QStringLiteral("FAC");
    p.numeroDoc = qEnvironmentVariable("WD_TEST_VALES_DOC");
    p.saldo = wd::Currency::fromInt(100);
    p.vales = {{QStringLiteral("0000000001"), {}, QStringLiteral("C1"), QStringLiteral("FAC"),
                QStringLiteral("00000007"), QStringLiteral("01-02-2024"), wd::Currency::fromInt(10), {},
                QStringLiteral("31-12-2024")}};
    p.cliente = QStringLiteral("C1");
    p.nomeCliente = QStringLiteral("Cliente Um");
    p.novoTipo = QStringLiteral("NCV");
    p.novoNumero = QStringLiteral("00000001");
    p.novaData = QStringLiteral("10-03-2024");
    p.caption = QStringLiteral("Descontar Vales");
    return static_cast<int>(v::processaVales(p));
}

int emiteNoPosto()
{
    for (int i = 0; i < ValesPorPosto; ++i) {
        const v::Emissao e = v::emiteVale({QStringLiteral("C1"), QStringLiteral("FAC"), QStringLiteral("00000007"),
                                           QStringLiteral("2024-02-01")},
                                          wd::Currency::fromInt(1), {});
        if (!e.gravado)
            return -1;
    }
    return ValesPorPosto;
}

} // namespace

// One workstation on the company folder WD_TEST_VALES_PASTA: once the test's
// line "vai" releases it, WD_TEST_VALES_MODO "processa" or "emite"; prints
// "resultado <n>". Every prompt is answered as Esc would.
WD_TEST_CHILD(PostoVales)
{
    using namespace wd;
    auto engine = std::make_shared<db::EmbeddedEngine>(
        QHash<QString, QString>{{QStringLiteral("WDTESTE"), qEnvironmentVariable("WD_TEST_VALES_PASTA")}});
    ado::Engines::registerEngine(QStringLiteral("WDTESTE"), engine);
    test::AmbienteVales ambiente;
    ambiente.instala(*engine);
    forms::ScriptedAnswerer respostas;
    forms::PromptService::instance().setAnswerer(&respostas);
    const auto fecha = qScopeGuard([&] {
        forms::PromptService::instance().setAnswerer(nullptr);
        ambiente.repoe();
        resetSessionState();
        ado::Engines::unregisterEngine(QStringLiteral("WDTESTE"));
    });
    resetSessionState();
    gServidor() = QStringLiteral("WDTESTE");
    gLoginSQL() = QStringLiteral("sa");
    gPasswordSQL() = QStringLiteral("teste");
    gTipoAutenticacao() = QStringLiteral("SQL");
    gCodigoEmpresa() = QStringLiteral("0001");
    gUtilizador() = QStringLiteral("01");
    try {
        gConnEmpresa().Open(QStringLiteral(
            "Provider=SQLOLEDB;Data Source=WDTESTE;Initial Catalog=Pravenor0001;User ID=sa;Password=teste"));
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 2;
    }
    std::cout << "\npronto" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "vai")
        return 3;
    const bool processa = qEnvironmentVariable("WD_TEST_VALES_MODO") == QLatin1String("processa");
    std::cout << "resultado " << (processa ? processaNoPosto() : emiteNoPosto()) << std::endl;
    return 0;
}

namespace wd::test {
namespace {

class PostosVales : public ValesTest {
protected:
    // Two workstations released together; the results they print.
    QStringList emParalelo(const QString &modo, const QStringList &documentos)
    {
        std::vector<std::unique_ptr<TestChild>> postos;
        for (const QString &doc : documentos)
            postos.push_back(std::make_unique<TestChild>(
                QStringLiteral("PostoVales"),
                QHash<QString, QString>{{QStringLiteral("WD_TEST_VALES_PASTA"), tempPath()},
                                        {QStringLiteral("WD_TEST_VALES_MODO"), modo},
                                        {QStringLiteral("WD_TEST_VALES_DOC"), doc}}));
        for (auto &p : postos)
            EXPECT_TRUE(p->waitFor("pronto", 60000)) << p->output().toStdString();
        for (auto &p : postos)
            p->send("vai");
        QStringList resultados;
        for (auto &p : postos) {
            EXPECT_TRUE(p->waitForFinished(240000));
            EXPECT_EQ(p->exitCode(), 0) << p->output().toStdString();
            const QString saida = QString::fromUtf8(p->output());
            const qsizetype i = saida.lastIndexOf(QStringLiteral("resultado "));
            resultados << (i < 0 ? QString() : saida.mid(i + 10).trimmed());
        }
        return resultados;
    }
};

TEST_F(PostosVales, OneVoucherSpentOnTwoDocumentsAtOnceGoesOnceAndTheOtherWritesNothing)
{
    documento("FAC", "00000001", "2024-02-10", "100", "100");
    documento("FAC", "00000002", "2024-02-10", "100", "100");
    vale({.numero = "0000000001", .total = "10"});
    QStringList resultados = emParalelo(QStringLiteral("processa"), {QStringLiteral("00000001"),
                                                                      QStringLiteral("00000002")});
    resultados.sort();
    // NaoProcessado (0) once, Processado (1) once.
    EXPECT_EQ(resultados, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(conta(QStringLiteral("Vales_Mov where Descontado_Tipo='FAC'")), 1);
    EXPECT_EQ(conta(QStringLiteral("MovCliente where Tipo='NCV'")), 1);
    EXPECT_EQ(conta(QStringLiteral("Atribui")), 1);
    EXPECT_EQ(rows(QStringLiteral("select SaldoDoc from MovCliente where Tipo='FAC' order by SaldoDoc")),
              (QList<QStringList>{{"90"}, {"100"}}));
}

TEST_F(PostosVales, TwoWorkstationsIssuingAHundredVouchersEachTakeTwoHundredNumbers)
{
    const QStringList resultados =
        emParalelo(QStringLiteral("emite"), {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(resultados, (QStringList{QString::number(ValesPorPosto), QString::number(ValesPorPosto)}));
    QSet<QString> numeros;
    for (const QStringList &r : rows(QStringLiteral("select NumeroVale from Vales_Mov")))
        numeros.insert(r.value(0));
    EXPECT_EQ(conta(QStringLiteral("Vales_Mov")), 2 * ValesPorPosto);
    EXPECT_EQ(numeros.size(), 2 * ValesPorPosto);
    EXPECT_TRUE(numeros.contains(QStringLiteral("0000000200")));
}

} // namespace
} // namespace wd::test
