// A receipt printer that stops answering in the middle of a sale: the sale
// committed before the receipt stays, the failure is told once and kept in
// the company's error log, and the till goes on.

#include "pos_fixture.h"

#include "loyalty/pos/c_impressora_talao.h"
#include "platform/forms/constants.h"
#include "support/pty_peer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

constexpr int kPortaTalao = 5;
constexpr int kLimiteTalaoMs = 250;

class TalaoVenda : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        ASSERT_TRUE(m_peer.valido());
        configuraPortas({{kPortaTalao, m_peer.escravo()}}, kLimiteTalaoMs);
    }
    void TearDown() override
    {
        PosTest::TearDown();
        QFile::remove(settings::programConfigFile());
    }
    PtyPeer m_peer;
};

TEST_F(TalaoVenda, ASaleCommittedBeforeTheReceiptStaysWhenThePrinterGoesSilent)
{
    serial::MSComm comm;
    comm.setCommPort(kPortaTalao);
    comm.setPortOpen(true);
    loyalty::CImpressoraTalao impressora;
    impressora.setCtrlInterface(&comm);
    documento("VDI", "00000042", "2024-03-10", "12.5");
    QString linha = txt("Venda a Dinheiro Nº 00000042");
    impressora.ImprimeLinha(linha, true, 1, 0);
    EXPECT_EQ(m_peer.recebe(30).size(), 30);

    const QString aviso = txt("A impressora de talões não responde (COM 5).");
    prompts().expectMessage(aviso, forms::vbOK);
    m_peer.fecha();
    QElapsedTimer relogio;
    relogio.start();
    for (const char *texto : {"Total 12.50", "Obrigado"}) {
        linha = txt(texto);
        impressora.ImprimeLinha(linha, true, 2, 0);
    }
    impressora.CortaPapel();
    EXPECT_LT(relogio.elapsed(), 3 * kLimiteTalaoMs + 1500);
    comm.setPortOpen(false);
    EXPECT_EQ(valor(QStringLiteral("select TotalDoc from MovCliente where Tipo='VDI' and Numero='00000042'")),
              QStringLiteral("12.5"));
    // Told once, and kept in the error log with the port's own words.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from Erros")), QStringLiteral("1"));
    EXPECT_TRUE(valor(QStringLiteral("select MensagemErro from Erros")).startsWith(aviso));
}

} // namespace
} // namespace wd::test
