// The control value refuses on a closed connection with a reason for the
// caller to show, the real-time communication with 0; a service put in their
// place (the SAF-T print gate's and the transport data's too) answers instead.

#include "fiscal/signing/classificacao_saft.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/communication/envia_documento_at.h"
#include "fiscal/transport/dados_transporte.h"

#include "core/session/session_state.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Both tests run between two resets of the session state, where the last error message is kept, so
// neither starts from what another left. The first asks the real entries on a connection that was
// not opened; the second puts a recording double in place of four services, calls them in turn,
// compares the record and gives the former services back.
class EntradasDocumentos : public ::testing::Test {
protected:
    void SetUp() override { wd::resetSessionState(); }
    void TearDown() override { wd::resetSessionState(); }

    // The reason left, emptied as a caller does after showing it.
    static QString motivo() { return std::exchange(wd::gUltimaMensagemErro(), QString()); }
};

TEST_F(EntradasDocumentos, EachRefusesAndSaysWhy)
{
    // Default-constructed and not opened, so the failures below need no database.
    wd::ado::Connection conn;
    // The control value's service takes the type and number by non-const reference, so they are
    // variables here, not temporaries.
    QString tipo = QStringLiteral("GTS"), numero = QStringLiteral("00000001");
    // The control value is computed; on a closed connection it cannot be.
    EXPECT_TRUE(wd::fiscal::GerarControloDocumento(true, conn, tipo, numero, QStringLiteral("2024"), false).isEmpty());
    // motivo() empties the message as it reads it, so a second read would find nothing. The start
    // of the text is compared, which leaves room for a detail after it.
    EXPECT_TRUE(motivo().startsWith(QStringLiteral("Não foi possível gerar o valor de controlo")));

    // Its first statement fails: the error is kept in the error table (none here), nothing is sent.
    EXPECT_EQ(wd::fiscal::EnviaDocumentoAT(conn, tipo, numero, QStringLiteral("2024"), false, false, false), 0);
}

TEST_F(EntradasDocumentos, ServicesPutInTheirPlaceAnswerAndAreGivenBack)
{
    // The doubles below hold this list by reference, so it is declared before them and must live
    // until the last one is taken out.
    QStringList chamadas;
    // The define function returns the service that was in place before; it is kept to be put back
    // at the end of the test.
    auto controlo = wd::fiscal::defineGerarControloDocumento(
        [&](bool gravar, wd::ado::Connection &, QString &tipo, QString &, const QString &ano, bool) {
            // A bool goes through arg() as a number, so gravar true with type GTS and year 2024
            // gives "controlo 1 GTS 2024".
            chamadas << QStringLiteral("controlo %1 %2 %3").arg(gravar).arg(tipo, ano);
            return QStringLiteral("ABCD");
        });
    auto saft = wd::fiscal::defineValidarClassificacaoSaft(
        [&](wd::ado::Connection &, const QString &tipo, const QString &, const QString &, bool mensagens,
            bool pergunta) {
            chamadas << QStringLiteral("saft %1 %2 %3").arg(tipo).arg(mensagens).arg(pergunta);
            return true;
        });
    auto dados = wd::fiscal::frmDadosTransporte::defineAbrir(
        [&](wd::ado::Connection, const QString &tipo, const QString &, const QString &, bool, bool, const QString &,
            bool, const QString &, bool, wd::ado::Connection, const QString &, const QString &, const QString &,
            const QString &, const QString &origem, const QString &destino) {
            chamadas << QStringLiteral("transporte %1 %2 %3").arg(tipo, origem, destino);
        });
    // Answers 1 so that it can be told from the 0 that the real entry gives on this same
    // connection. The qint16 cast fixes the lambda's return type.
    auto envia = wd::fiscal::defineEnviaDocumentoAT(
        [&](wd::ado::Connection &, const QString &tipo, const QString &, const QString &, bool, bool, bool) {
            chamadas << QStringLiteral("envia %1").arg(tipo);
            return qint16(1);
        });
    // Nothing was installed beforehand: one filled service among the four would make the whole
    // condition true.
    EXPECT_FALSE(controlo || saft || dados || envia);

    wd::ado::Connection conn;
    QString tipo = QStringLiteral("GTS"), numero = QStringLiteral("00000001");
    EXPECT_EQ(wd::fiscal::GerarControloDocumento(true, conn, tipo, numero, QStringLiteral("2024"), false),
              QStringLiteral("ABCD"));
    EXPECT_TRUE(wd::fiscal::ValidarClassificacaoSaft(conn, tipo, numero, QStringLiteral("2024"), true, false));
    wd::fiscal::frmDadosTransporte::Abrir(conn, tipo, numero, QStringLiteral("2024"), true, false, QString(), false,
                                          QString(), false, wd::ado::Connection(), QString(), QString(), QString(),
                                          QString(), QStringLiteral("00001"), QStringLiteral("00002"));
    EXPECT_EQ(wd::fiscal::EnviaDocumentoAT(conn, tipo, numero, QStringLiteral("2024"), false, false, false), 1);
    // One list for the four doubles checks the order of the calls as well as the arguments passed
    // on: the saft entry ends in "1 0" because messages were on and the question off.
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("controlo 1 GTS 2024"), QStringLiteral("saft GTS 1 0"),
                                     QStringLiteral("transporte GTS 00001 00002"), QStringLiteral("envia GTS")}));
    // The connection is as closed as in the test above, so an empty message shows that the real
    // control value was not tried.
    EXPECT_TRUE(wd::gUltimaMensagemErro().isEmpty());

    // Giving back the former service returns the double it displaces, which is filled, hence the
    // true result although the service given back is empty. It must be done before the test ends,
    // as the double refers to the local list.
    EXPECT_TRUE(wd::fiscal::defineGerarControloDocumento(std::move(controlo)));
    EXPECT_TRUE(wd::fiscal::defineValidarClassificacaoSaft(std::move(saft)));
    EXPECT_TRUE(wd::fiscal::frmDadosTransporte::defineAbrir(std::move(dados)));
    EXPECT_TRUE(wd::fiscal::defineEnviaDocumentoAT(std::move(envia)));
    // The answer falls from 1 to 0, so the real entry is reached again.
    EXPECT_EQ(wd::fiscal::EnviaDocumentoAT(conn, tipo, numero, QStringLiteral("2024"), false, false, false), 0);
}

} // namespace
