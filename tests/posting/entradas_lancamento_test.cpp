// Without a company the line posting refuses, and the closing until it is
// written, with a reason for the caller to show; a service put in their place answers
// instead, and the one it replaced comes back.

#include "posting/closing/escrita_fecho.h"
#include "posting/fecha_documento_aberto.h"
#include "posting/closing/lanc_mov_cliente.h"
#include "posting/lanc_mov_produto.h"

#include "core/session/session_state.h"

#include <gtest/gtest.h>

namespace {

class EntradasLancamento : public ::testing::Test {
protected:
    // The session is global, so it is reset before and after each test and nothing set in it
    // passes to the next one.
    void SetUp() override { wd::resetSessionState(); }
    void TearDown() override { wd::resetSessionState(); }
};

TEST_F(EntradasLancamento, LancMovProdutoWithoutACompanyRefusesTheLineAndSaysWhy)
{
    wd::posting::LancamentoMovProduto linha;
    linha.strCodigo = QStringLiteral("A");
    // A number left over from earlier: a refused line must come back with 0, so the caller can't
    // take 7 for a posted record.
    linha.Extra.NumRegisto = 7;
    EXPECT_FALSE(wd::posting::LancMovProduto(linha));
    EXPECT_EQ(linha.Extra.NumRegisto, 0);
    // Only the start is compared; the reason follows on the next line of the text.
    EXPECT_TRUE(wd::gUltimaMensagemErro().startsWith(QStringLiteral("Não foi possível lançar o produto A!\r\n")));
}

TEST_F(EntradasLancamento, LancMovProdutoRunsTheServicePutInItsPlace)
{
    QStringList vistos;
    // The service captures vistos by reference, so it has to be taken out again before the test
    // returns.
    auto antes = wd::posting::defineLancMovProduto([&](wd::posting::LancamentoMovProduto &l) {
        vistos << l.strCodigo;
        l.Extra.NumRegisto = 41;
        return true;
    });
    // No service was put in before, so what comes back is empty; handing that empty one in again
    // below restores the refusing behaviour.
    EXPECT_FALSE(antes);
    wd::posting::LancamentoMovProduto linha;
    linha.strCodigo = QStringLiteral("B");
    EXPECT_TRUE(wd::posting::LancMovProduto(linha));
    EXPECT_EQ(linha.Extra.NumRegisto, 41);
    EXPECT_EQ(vistos, QStringList{QStringLiteral("B")});
    EXPECT_TRUE(wd::gUltimaMensagemErro().isEmpty());
    // The call hands back the service it replaces, here the one that recorded B, hence true. After
    // it the line is refused again and vistos does not grow.
    EXPECT_TRUE(wd::posting::defineLancMovProduto(std::move(antes)));
    EXPECT_FALSE(wd::posting::LancMovProduto(linha));
    EXPECT_EQ(vistos.size(), 1);
}

TEST_F(EntradasLancamento, FechaDocumentoAbertoGivesNoNumberAndSaysWhy)
{
    // The closing takes these five texts by reference, so they need variables of their own. The
    // two connections are left unopened.
    QString data = QStringLiteral("01-07-2013"), pagaComo, utilizador = QStringLiteral("01"), observa, vendedor;
    wd::ado::Connection lanc, leitura;
    const QString numero = wd::posting::FechaDocumentoAberto(
        QStringLiteral("Documento de Transporte"), QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("GTS"),
        data, pagaComo, utilizador, observa, QString(), lanc, QString(), leitura, 0, vendedor);
    EXPECT_TRUE(numero.isEmpty());
    // Without a transaction on the write connection nothing is closed.
    EXPECT_EQ(wd::gUltimaMensagemErro(), wd::posting::fecho::semTransaccaoAberta());

    auto antes = wd::posting::defineFechaDocumentoAberto(
        [](const QString &, const QString &, const QString &terceiro, const QString &, QString &, QString &,
           QString &, QString &, const QString &, wd::ado::Connection &, const QString &, wd::ado::Connection &,
           qint16, QString &) { return terceiro == QLatin1String("C1") ? QStringLiteral("00000005") : QString(); });
    // The service answers 00000005 only for C1 in the third place, so the number shows that the
    // customer code reached it there.
    EXPECT_EQ(wd::posting::FechaDocumentoAberto(QString(), QStringLiteral("C"), QStringLiteral("C1"), QString(), data,
                                                pagaComo, utilizador, observa, QString(), lanc, QString(), leitura, 0,
                                                vendedor),
              QStringLiteral("00000005"));
    // Puts the previous service back, so that the replacement does not outlive this test.
    wd::posting::defineFechaDocumentoAberto(std::move(antes));
}

} // namespace
