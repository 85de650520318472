/*
 * Checks the requests built for the tax authority byte by byte against golden files, and the
 * formatting, cipher, certificate and secret-wiping helpers one at a time. The fixture fixes the
 * session key and the moment, so of the whole request just the RSA-ciphered Nonce changes between
 * runs. Each golden test fills a document and its lines, builds the request with a credential and
 * hands it to confere, which deciphers the Nonce with the openssl command, puts a placeholder in
 * its place and compares the rest. The remaining tests use literal values, or openssl as an
 * independent reference.
 */
#include "fiscal/webservice/cifras_at.h"
#include "fiscal/webservice/pedido_at.h"
#include "support/fake_at_server.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <stdexcept>

namespace wd::fiscal {
namespace {

// Uses EXPECT and not ASSERT because a fatal assertion needs a void function. A file that can't be
// opened is recorded as a failure and the caller gets an empty array.
QByteArray leFicheiro(const QString &caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// gtest builds a new fixture for each test, so ks starts empty and SetUp leaves exactly 16 bytes
// in it.
class PedidoATGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        autoridade = lerCertificado(leFicheiro(test::materialTlsAT().autoridadeCer));
        ASSERT_TRUE(autoridade);
        // The key is the bytes 00 to 0f: 16 of them, the length AES-128 takes, and constant so
        // that whatever is ciphered with it comes out the same in each run.
        for (int i = 0; i < 16; ++i)
            ks.append(static_cast<char>(i));
    }

    // The credential carries a bare pointer to the certificate that the fixture owns, so it must
    // not outlive the test that asked for it.
    CredencialAT credencial(const char *subUtilizador, const QString &password) const
    {
        // The moment is given in UTC with 250 milliseconds, so the golden files don't depend on
        // the time zone of the machine.
        return {QStringLiteral("500000000"), QString::fromLatin1(subUtilizador), password, ks,
                QDateTime(QDate(2026, 12, 17), QTime(9, 30, 15, 250), QTimeZone::utc()), autoridade.get()};
    }

    // The request equals the golden file once its Nonce, which the openssl
    // command deciphers to Ks, stands as NONCE.
    void confere(const QByteArray &pedido, const char *ficheiro) const
    {
        static const QRegularExpression nonce(QStringLiteral("<wss:Nonce>([^<]*)</wss:Nonce>"));
        const QString texto = QString::fromUtf8(pedido);
        const QRegularExpressionMatch m = nonce.match(texto);
        // A fatal failure here leaves confere alone; the test that called it goes on.
        ASSERT_TRUE(m.hasMatch());
        // PKCS#1 encryption padding is random, so two requests with the same key have different
        // Nonce texts. Deciphering with the private key is the way to check the value.
        const QByteArray decifrado = test::corre_openssl(
            {QStringLiteral("pkeyutl"), QStringLiteral("-decrypt"), QStringLiteral("-inkey"),
             test::materialTlsAT().autoridadeChave, QStringLiteral("-pkeyopt"), QStringLiteral("rsa_padding_mode:pkcs1")},
            QByteArray::fromBase64(m.captured(1).toLatin1()));
        EXPECT_EQ(decifrado.toHex(), ks.toHex());
        QString semNonce = texto;
        // The offsets were found in texto and hold here because semNonce is still an unchanged
        // copy of it.
        semNonce.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("NONCE"));
        const QByteArray esperado = leFicheiro(QStringLiteral(WD_FISCAL_GOLDEN_DIR "/") + QLatin1String(ficheiro));
        EXPECT_EQ(semNonce.toUtf8().toStdString(), esperado.toStdString()) << ficheiro;
    }

    // Class and type get the same text. The total is passed in by hand and not summed from the
    // lines, so a caller has to keep the two in agreement.
    FaturaAT fatura(const char *classe, const char *numero, const char *cliente, double total) const
    {
        FaturaAT f;
        f.estado = QStringLiteral("N");
        f.classe = f.tipo = QString::fromLatin1(classe);
        f.numero = QString::fromLatin1(numero);
        f.data = QStringLiteral("2026-12-17");
        f.contribuinteEmpresa = QStringLiteral("500000000");
        f.contribuinteCliente = QString::fromLatin1(cliente);
        f.totalDoc = total;
        f.pais = QStringLiteral("PT");
        return f;
    }

    // A customer guide in the normal state, with loading and unloading places filled. The start,
    // end and plate are left for each test to set, and the supplier test overwrites the side and
    // the party.
    TransporteAT guia(const char *tipo, const char *numero, const char *data) const
    {
        TransporteAT g;
        g.contribuinteEmpresa = QStringLiteral("500000000");
        // The ampersand here and the angle brackets in the unloading address make the golden
        // comparison cover XML escaping, and the accents cover UTF-8.
        g.nomeEmpresa = QStringLiteral("Oficina Sá & Filhos, Lda");
        g.moradaEmpresa = QStringLiteral("Rua da Demonstração, 100");
        g.localidadeEmpresa = QStringLiteral("Porto");
        g.codPostalEmpresa = QStringLiteral("4000-001");
        g.paisEmpresa = QStringLiteral("PT");
        g.tipo = g.classe = QString::fromLatin1(tipo);
        g.numero = QString::fromLatin1(numero);
        g.data = QString::fromLatin1(data);
        g.estado = QStringLiteral("N");
        g.lado = QStringLiteral("C");
        g.contribuinteEntidade = QStringLiteral("123456789");
        g.nomeEntidade = QStringLiteral("Cliente Exemplo");
        g.moradaEntidade = g.moradaDescarga = QStringLiteral("Av. Central <Bloco B>");
        g.localidadeEntidade = g.localidadeDescarga = QStringLiteral("Braga");
        g.codPostalEntidade = g.codPostalDescarga = QStringLiteral("4700-100");
        g.paisEntidade = g.paisDescarga = QStringLiteral("PT");
        g.moradaCarga = QStringLiteral("Armazém Norte");
        g.localidadeCarga = QStringLiteral("Maia");
        g.codPostalCarga = QStringLiteral("4470-200");
        g.paisCarga = QStringLiteral("PT");
        return g;
    }

    CertificadoX509 autoridade;
    QByteArray ks;
};

TEST_F(PedidoATGolden, InvoiceWithTwoVatSlotsOneExempt)
{
    // Each line gives the base, the tax, its type, its region, the rate and a reason. The total
    // follows from them: 100 + 23 + 50.5 + 0 = 173.5.
    const QList<LinhaFaturaAT> linhas = {{100, 23, QStringLiteral("IVA"), QStringLiteral("PT"), 23, QStringLiteral(" ")},
                                         {50.5, 0, QStringLiteral("IVA"), QStringLiteral("PT"), 0, QStringLiteral("M07")}};
    confere(pedidoFaturaAT(fatura("FT", "12", "123456789", 173.5), linhas,
                           credencial("3", QStringLiteral("Senha&Portal1"))),
            "fatura_ft.xml");
}

TEST_F(PedidoATGolden, CreditNoteSendsDebitAmounts)
{
    // 22% of 40 is 8.8, and 40 + 8.8 gives the 48.8 of the header.
    const QList<LinhaFaturaAT> linhas = {{40, 8.8, QStringLiteral("IVA"), QStringLiteral("PT-MA"), 22, QString()}};
    // A sub-user that already holds the tax number is sent as it is.
    confere(pedidoFaturaAT(fatura("NC", "3", "999999990", 48.8), linhas,
                           credencial("500000000/3", QStringLiteral("Senha&Portal1"))),
            "fatura_nc.xml");
}

TEST_F(PedidoATGolden, CustomerTransportDocumentWithEndTimeAndPlate)
{
    TransporteAT g = guia("GT", "45", "2026-12-17");
    g.fim = QStringLiteral("2026-12-18T18:30:00");
    g.inicio = QStringLiteral("2026-12-17T10:15:00");
    g.matricula = QStringLiteral("12-AB-34");
    // The last field is blanks in one line and null in the other, so the golden file settles how
    // both are written. The price 0.1234 has more decimals than an amount keeps.
    const QList<LinhaTransporteAT> linhas = {{QStringLiteral("Parafuso M8"), 12.5, QStringLiteral("UN"), 0.1234, QStringLiteral("  ")},
                                             {QStringLiteral("Óleo 5W30"), 2, QStringLiteral("LT"), 9.9, QString()}};
    confere(pedidoTransporteAT(g, linhas, credencial("7", QStringLiteral("Transp€2026"))), "guia_cliente.xml");
}

TEST_F(PedidoATGolden, SupplierTransportDocumentWithoutEndOrPlate)
{
    TransporteAT g = guia("GD", "9", "2026-12-16");
    g.lado = QStringLiteral("F");
    g.contribuinteEntidade = QStringLiteral("509999999");
    g.nomeEntidade = QStringLiteral("Fornecedor Exemplo");
    g.inicio = QStringLiteral("2026-12-16T08:00:00");
    // A plate of blanks stands for no plate, and fim stays unset, so both absences are covered by
    // one document.
    g.matricula = QStringLiteral("   ");
    const QList<LinhaTransporteAT> linhas = {{QStringLiteral("Devolução de peças"), 3, QStringLiteral("UN"), 15,
                                              QStringLiteral("EC 2026/5")}};
    confere(pedidoTransporteAT(g, linhas, credencial("7", QStringLiteral("Transp€2026"))), "guia_fornecedor.xml");
}

TEST_F(PedidoATGolden, AnnulmentCarriesTheAuthorityCode)
{
    TransporteAT g = guia("GT", "44", "2026-12-15");
    g.estado = QStringLiteral("A");
    g.atDocCodeID = QStringLiteral("ABC123XYZ");
    g.inicio = QStringLiteral("2026-12-15T09:00:00");
    g.matricula = QStringLiteral("12-AB-34");
    const QList<LinhaTransporteAT> linhas = {{QStringLiteral("Parafuso M8"), 1, QStringLiteral("UN"), 0.5, QString()}};
    confere(pedidoTransporteAT(g, linhas, credencial("7", QStringLiteral("Transp€2026"))), "guia_anulada.xml");
}

TEST(PedidoATFormatos, AmountsHaveTwoDecimalsHalvesAwayFromZero)
{
    // 100.005 is stored slightly below the half, yet 100.01 is expected, so rounding the exact
    // binary value would fail. 1234567.125 is an exact half and tells this rule from rounding to
    // even, which gives .12. -0.004 must lose its sign as well.
    const struct {
        double valor;
        const char *texto;
    } casos[] = {{1234.5, "1234.50"}, {23, "23.00"}, {0, "0.00"}, {100.005, "100.01"}, {-100.005, "-100.01"},
                 {0.004, "0.00"}, {-0.004, "0.00"}, {1234567.125, "1234567.13"}, {0.1 + 0.2, "0.30"}};
    for (const auto &c : casos)
        EXPECT_EQ(montanteAT(c.valor).toStdString(), c.texto) << c.valor;
}

TEST(PedidoATFormatos, UserCreatedAndDocumentNumber)
{
    EXPECT_EQ(utilizadorAT(QStringLiteral("500000000"), QStringLiteral("4")), QStringLiteral("500000000/4"));
    EXPECT_EQ(utilizadorAT(QStringLiteral("500000000"), QStringLiteral("509999999/2")), QStringLiteral("509999999/2"));
    // Lisbon is one hour ahead of UTC in July, so 10:00 becomes 09:00. The 5 milliseconds must be
    // padded to three digits.
    const QDateTime lisboa(QDate(2026, 7, 1), QTime(10, 0, 0, 5), QTimeZone("Europe/Lisbon"));
    EXPECT_EQ(momentoAT(lisboa), QStringLiteral("2026-07-01T09:00:00.005Z"));
    // The year in the number comes from the document's date: 2026-01-03 and number 7 give 2026/7.
    EXPECT_EQ(numeroDocumentoAT(QStringLiteral("FT"), QStringLiteral("2026-01-03"), QStringLiteral("7")),
              QStringLiteral("FT 2026/7"));
    // Quotes stay as they are, which suits element text but not a value placed inside an
    // attribute.
    EXPECT_EQ(textoXmlAT(QStringLiteral("a&b<c>\"d'")), QStringLiteral("a&amp;b&lt;c&gt;\"d'"));
}

TEST(CifrasAT, AesMatchesTheOpensslCommand)
{
    const QByteArray chave = QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    // In UTF-8 this is 23 bytes, not a multiple of 16, so the result also depends on the padding
    // matching the openssl default.
    const QByteArray claro = QByteArrayLiteral("Palavra-passe çã 2026");
    const QByteArray esperado = test::corre_openssl({QStringLiteral("enc"), QStringLiteral("-aes-128-ecb"),
                                                     QStringLiteral("-K"), QString::fromLatin1(chave.toHex()),
                                                     QStringLiteral("-nosalt")},
                                                    claro);
    EXPECT_EQ(cifraAes128Ecb(chave, claro).toHex(), esperado.toHex());
    // One byte short of the key length must throw rather than be padded.
    EXPECT_THROW(cifraAes128Ecb(QByteArray(15, 'x'), claro), RtError);
}

TEST(CifrasAT, SerialsAreThirtyEightUpperCaseDigits)
{
    QFile f(test::materialTlsAT().autoridadeCer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const CertificadoX509 c = lerCertificado(f.readAll());
    ASSERT_TRUE(c);
    EXPECT_EQ(serieCertificado(c.get()), test::materialTlsAT().serieAutoridade);
    // Text that is no certificate gives a null handle, not an exception, so callers have to test
    // the result.
    EXPECT_FALSE(lerCertificado(QByteArrayLiteral("não é um certificado")));
}

// The secret held in memory while a document goes: wiped however its scope ends.
TEST(Segredo, TheSecretIsWipedWhenItsScopeEnds)
{
    QString password = QStringLiteral("segredo-da-AT");
    {
        // The guard must be a named variable: a temporary would be destroyed at the end of this
        // statement and wipe the password before its use.
        const Segredo segredo(password);
        EXPECT_EQ(password, QStringLiteral("segredo-da-AT")) << "usable while the scope lasts";
    }
    EXPECT_TRUE(password.isEmpty());
}

TEST(Segredo, TheSecretIsWipedWhenAnErrorLeavesTheScope)
{
    QString password = QStringLiteral("segredo-da-AT");
    try {
        const Segredo segredo(password);
        throw std::runtime_error("falha no envio");
    } catch (const std::runtime_error &) {
        // Unwinding destroys the guard before the handler runs, so the wipe is already visible
        // here. The password is declared outside the try block to be still readable.
        EXPECT_TRUE(password.isEmpty());
    }
}

// What the scope replaced the secret with (the deciphered text) goes too.
TEST(Segredo, TheValueAtTheEndIsTheOneWiped)
{
    QString password = QStringLiteral("cifrado");
    {
        const Segredo segredo(password);
        // Assigning gives the string other contents after the guard was made. The guard therefore
        // has to follow the variable itself and not a copy taken at its construction.
        password = QStringLiteral("decifrado");
    }
    EXPECT_TRUE(password.isEmpty());
}

} // namespace
} // namespace wd::fiscal
