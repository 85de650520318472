// The signing key as a setting and the signing component: the XML and the PEM
// forms sign the same, and both equal what `openssl dgst -sha1 -sign` makes.

#include "assinatura_fixture.h"

#include "platform/forms/constants.h"

#include "fiscal/signing/assina_nova.h"
#include "fiscal/signing/chave_assinatura.h"
#include "platform/runtime/rt_error.h"

namespace {

using wd::gConnEmpresa;
using wd::gUltimaMensagemErro;
using wd::test::AssinaturaTest;
using wd::test::chaveTeste;
using wd::test::u8;

// Returns the description of the RtError that f throws, or empty text when f throws nothing, so
// callers read empty as "not refused". Other exception types are not caught and fail the test.
QString descricaoDoErro(const std::function<void()> &f)
{
    try {
        f();
    } catch (const wd::RtError &e) {
        return e.description();
    }
    return {};
}

// Inside its tests this name hides the struct of the same name, which is why they write
// wd::fiscal::ChaveAssinatura in full.
class ChaveAssinatura : public AssinaturaTest {};

TEST_F(ChaveAssinatura, XmlAndPemSignAsTheOpensslTool)
{
    const QString texto = u8("2024-03-15;2024-03-15T10:42:07;FAC 2024/00000001;1234.50;");
    const QString pelaXml = wd::fiscal::assinaComChaveDoSistema(texto);
    // A 1024-bit signature has 128 bytes, and Base64 turns them into 43 groups of four characters,
    // 172 in all.
    EXPECT_EQ(pelaXml.size(), 172);
    EXPECT_FALSE(pelaXml.contains(u'\''));
    EXPECT_EQ(pelaXml, wd::test::assinaturaOpenssl(texto.toLatin1()));
    EXPECT_TRUE(wd::test::verificaOpenssl(texto.toLatin1(), pelaXml, tempPath()));
    // The same text and key always give the same signature.
    EXPECT_EQ(wd::fiscal::assinaComChaveDoSistema(texto), pelaXml);

    // The next two settings hold the same key in other containers, so any difference from pelaXml
    // would come from loading the key and not from signing.
    configuraChave(chaveTeste().pem);
    EXPECT_EQ(wd::fiscal::assinaComChaveDoSistema(texto), pelaXml);
    configuraChave(chaveTeste().pemCifrada, QStringLiteral("segredo"));
    EXPECT_EQ(wd::fiscal::assinaComChaveDoSistema(texto), pelaXml);

    // The PEM's components are the XML form's, width for width.
    wd::fiscal::CarregarChaveAssinatura();
    // A copy of the shared key, taken right after loading it, since the assertions below need its
    // components side by side with those read from the XML.
    const wd::fiscal::ChaveAssinatura daPem = wd::fiscal::gChaveAssinatura();
    QFile xml(chaveTeste().xml);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const wd::fiscal::ChaveAssinatura daXml = wd::fiscal::chaveDoTexto(xml.readAll(), {});
    EXPECT_EQ(daPem.Modulus, daXml.Modulus);
    EXPECT_EQ(daPem.D, daXml.D);
    EXPECT_EQ(daPem.InverseQ, daXml.InverseQ);
    // Base64 lengths follow from the byte widths: 128 bytes give 172 characters and 64 bytes give
    // 88. A component that lost a leading zero byte could come out shorter.
    EXPECT_EQ(daXml.Modulus.size(), 172);
    EXPECT_EQ(daXml.Exponent, QStringLiteral("AQAB"));
    EXPECT_EQ(daXml.P.size(), 88);
    EXPECT_EQ(daXml.D.size(), 172);
    // This test loaded the shared key by itself, so it also has to wipe it. Other tests expect D
    // to be empty once a signature is done.
    wd::fiscal::gChaveAssinatura().apaga();
}

// A text outside ASCII is signed over its Windows-1252 bytes.
TEST_F(ChaveAssinatura, SignsTheWindows1252Bytes)
{
    const QString texto = u8("João;Cópia;§;");
    const QByteArray bytes = wd::ansi::fromUnicode(texto);
    // Thirteen characters make thirteen bytes in Windows-1252. In UTF-8 the three characters
    // outside ASCII take two bytes each, which would make sixteen, and the byte at index 2 would
    // be C3 instead of E3.
    ASSERT_EQ(bytes.size(), 13);
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(2)), 0xE3);
    EXPECT_EQ(wd::fiscal::assinaComChaveDoSistema(texto), wd::test::assinaturaOpenssl(bytes));
}

TEST_F(ChaveAssinatura, RefusesWhatIsNotTheConfiguredKey)
{
    const QString texto = QStringLiteral("x;");
    // prepara brings about one faulty setting, and motivo is a part of the message expected for
    // it. Each case writes the configuration anew, so none depends on the one before.
    struct Caso {
        const char *nome;
        std::function<void(AssinaturaTest &)> prepara;
        const char *motivo;
    };
    QFile origem(chaveTeste().xml);
    ASSERT_TRUE(origem.open(QIODevice::ReadOnly));
    // The damaged files below are made from these bytes, and the check that no message carries the
    // key takes a piece of D from them.
    const QByteArray xml = origem.readAll();
    const Caso casos[] = {
        {"no key setting", [](AssinaturaTest &) { configuraChave({}); }, "não está definida"},
        {"a file that does not exist",
         [this](AssinaturaTest &) { configuraChave(tempFile(QStringLiteral("nada.xml"))); }, "não existe"},
        {"a key file others may read",
         [&](AssinaturaTest &) {
             // configuraChave tightens the configuration file only. The key file keeps its read
             // permission for others and is therefore the one refused.
             const QString f = writeTempFile(QStringLiteral("aberta.xml"), xml);
             QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
             configuraChave(f);
         },
         "pode ser lido ou alterado por outros"},
        {"a configuration file others may change",
         [](AssinaturaTest &) {
             // The order matters: configuraChave makes the file owner-only, so the loosening has
             // to come after it. The next case tightens the file again.
             configuraChave(chaveTeste().xml);
             QFile::setPermissions(wd::cipherkeys::configFilePath(),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup);
         },
         "pode ser lido ou alterado por outros"},
        {"a folder named as the key file",
         [this](AssinaturaTest &) {
             // A folder of that name does exist, so the message has to differ from the one for a
             // missing file.
             const QString pasta = tempFile(QStringLiteral("pasta.xml"));
             ASSERT_TRUE(QDir().mkpath(pasta));
             configuraChave(pasta);
         },
         "Não foi possível ler o ficheiro da chave de assinatura"},
        {"a component missing",
         [&](AssinaturaTest &) {
             QByteArray sem = xml;
             // Cuts from the start of <D> to the end of </D>, whose four characters are the + 4.
             // With <D> at 100 and </D> at 275, that is 275 + 4 - 100 = 179 characters: 3 + 172 +
             // 4. <DP> and <DQ> do not match the search, as the bracket must follow the D.
             sem.replace(sem.indexOf("<D>"), sem.indexOf("</D>") + 4 - sem.indexOf("<D>"), "");
             const QString f = writeTempFile(QStringLiteral("sem_d.xml"), sem);
             wd::test::soDoDono(f);
             configuraChave(f);
         },
         "incompleta ou danificada"},
        {"a damaged prime",
         [&](AssinaturaTest &) {
             QByteArray torta = xml;
             // The tag has three characters, so + 5 is the third Base64 character of the prime.
             // Swapping it for another valid one keeps the file well formed and the length right,
             // so the damage shows only when the components are checked against each other.
             const qsizetype p = torta.indexOf("<P>") + 5;
             torta[p] = torta[p] == 'A' ? 'B' : 'A';
             const QString f = writeTempFile(QStringLiteral("torta.xml"), torta);
             wd::test::soDoDono(f);
             configuraChave(f);
         },
         "incompleta ou danificada"},
        {"not a key at all",
         [&](AssinaturaTest &) {
             const QString f = writeTempFile(QStringLiteral("lixo.xml"), "isto não é uma chave");
             wd::test::soDoDono(f);
             configuraChave(f);
         },
         "não tem uma chave RSA"},
        {"an enciphered PEM without its password",
         [](AssinaturaTest &) { configuraChave(chaveTeste().pemCifrada); }, "indique PasswordChave"},
        {"an enciphered PEM with a wrong password",
         [](AssinaturaTest &) { configuraChave(chaveTeste().pemCifrada, QStringLiteral("errada")); },
         "PasswordChave indicada"},
        {"a 2048-bit key",
         [this](AssinaturaTest &) {
             // A sound key, refused for its size alone. It is made owner-only so that the
             // permission check does not refuse it first.
             const QString f = tempFile(QStringLiteral("grande.pem"));
             wd::test::openssl({QStringLiteral("genrsa"), QStringLiteral("-out"), f, QStringLiteral("2048")});
             wd::test::soDoDono(f);
             configuraChave(f);
         },
         "não é uma chave RSA de 1024 bits"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara(*this);
        const QString motivo = descricaoDoErro([&] { wd::fiscal::assinaComChaveDoSistema(texto); });
        EXPECT_FALSE(motivo.isEmpty());
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
        // No message ever carries the key.
        EXPECT_FALSE(motivo.contains(QString::fromLatin1(xml.mid(xml.indexOf("<D>") + 3, 20))));
        // The loaded key is shared state, so a refusal must not leave the private exponent in it.
        EXPECT_TRUE(wd::fiscal::gChaveAssinatura().D.isEmpty());
    }
}

// The key is read from its file for every signature: a file changed between
// two signatures signs with its new key, in either PEM form, and a file that
// holds no RSA key stops the signing between two that do.
TEST_F(ChaveAssinatura, EachSignatureReadsTheKeyFileAnew)
{
    const QByteArray texto = "2024-03-15;2024-03-15T10:42:07;NCP 2024/00000001;10.00;";
    const QString outra = tempFile(QStringLiteral("outra.pem"));
    const QString outraPkcs1 = tempFile(QStringLiteral("outra_rsa.pem"));
    const QString curva = tempFile(QStringLiteral("curva.pem"));
    wd::test::openssl({QStringLiteral("genrsa"), QStringLiteral("-out"), outra, QStringLiteral("1024")});
    // The same key in the PKCS#1 form of PEM, so it must give the same signature as outra.
    wd::test::openssl({QStringLiteral("rsa"), QStringLiteral("-in"), outra, QStringLiteral("-traditional"),
                       QStringLiteral("-out"), outraPkcs1});
    // A well-formed private key that is not RSA, to show that the kind of key is checked and not
    // just the PEM form.
    wd::test::openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("EC"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-out"),
                       curva});
    for (const QString &f : {outra, outraPkcs1, curva})
        wd::test::soDoDono(f);
    const QString daOutra = QString::fromLatin1(
        wd::test::openssl({QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-sign"), outra}, texto)
            .toBase64());
    const QString daNossa = wd::test::assinaturaOpenssl(texto);
    // If both keys gave the same signature, the steps below could not tell which one had signed.
    ASSERT_NE(daOutra, daNossa);

    struct Passo {
        QString ficheiro;
        QString assinatura; // empty: refused
    };
    // No two neighbouring steps expect the same result, so a key kept from the step before shows
    // at once as a wrong signature. The refused curve key stands between two keys that sign, so
    // the refusal must not spoil the next signature either.
    const Passo passos[] = {{chaveTeste().pem, daNossa}, {outra, daOutra},    {chaveTeste().pem, daNossa},
                            {curva, {}},                 {outraPkcs1, daOutra}, {chaveTeste().pem, daNossa}};
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.ficheiro.toStdString());
        configuraChave(p.ficheiro);
        if (p.assinatura.isEmpty()) {
            EXPECT_TRUE(descricaoDoErro([&] { wd::fiscal::assinaComChaveDoSistema(QString::fromLatin1(texto)); })
                            .contains(QStringLiteral("não é uma chave RSA de 1024 bits")));
        } else {
            EXPECT_EQ(wd::fiscal::assinaComChaveDoSistema(QString::fromLatin1(texto)), p.assinatura);
        }
        // Holds after a signature as well as after a refusal: the private exponent stays in the
        // shared key no longer than the call.
        EXPECT_TRUE(wd::fiscal::gChaveAssinatura().D.isEmpty());
    }
}

// A key built once answers only for the very bytes and password it came
// from: the same file rewritten in place with another key signs with that
// one, and the enciphered key with a wrong password is refused between two
// signatures with the right one.
TEST_F(ChaveAssinatura, AKeptKeyAnswersOnlyForItsOwnTextAndPassword)
{
    const QByteArray texto = "2024-03-15;2024-03-15T10:42:07;NCP 2024/00000002;1.00;";
    const QString outra = tempFile(QStringLiteral("outra.pem"));
    wd::test::openssl({QStringLiteral("genrsa"), QStringLiteral("-out"), outra, QStringLiteral("1024")});
    const QString daOutra = QString::fromLatin1(
        wd::test::openssl({QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-sign"), outra}, texto)
            .toBase64());
    const QString daNossa = wd::test::assinaturaOpenssl(texto);
    const auto conteudo = [](const QString &ficheiro) {
        QFile f(ficheiro);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A copy of its own, because the test rewrites this file and the files of chaveTeste serve the
    // whole program.
    const QString mesmo = writeTempFile(QStringLiteral("mesmo.pem"), conteudo(chaveTeste().pem));
    wd::test::soDoDono(mesmo);

    struct Passo {
        const char *nome;
        QString ficheiro, password;
        QByteArray reescrito; // the file's new bytes, when not empty
        QString assinatura;   // empty: refused
        const char *motivo;
    };
    // The first three steps keep path and password and change only the bytes; the last three keep
    // the bytes and change only the password. A key remembered by path alone would fail at the
    // second step, and one remembered by bytes alone at the fifth.
    const Passo passos[] = {
        {"our key", mesmo, {}, {}, daNossa, ""},
        {"the same file holding another key", mesmo, {}, conteudo(outra), daOutra, ""},
        {"our key again in that file", mesmo, {}, conteudo(chaveTeste().pem), daNossa, ""},
        {"enciphered, its password", chaveTeste().pemCifrada, QStringLiteral("segredo"), {}, daNossa, ""},
        {"enciphered, a wrong password", chaveTeste().pemCifrada, QStringLiteral("errada"), {}, {},
         "PasswordChave indicada"},
        {"enciphered, its password again", chaveTeste().pemCifrada, QStringLiteral("segredo"), {}, daNossa, ""},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        if (!p.reescrito.isEmpty()) {
            // Rewriting in place keeps the owner-only permissions set above. The file closes at
            // the end of this block, before the signature reads it.
            QFile f(p.ficheiro);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(p.reescrito);
        }
        configuraChave(p.ficheiro, p.password);
        // When the call throws, the comparison inside is never made and only the message counts.
        // If a wrong password were accepted, the comparison with an empty signature would fail as
        // well.
        const QString motivo = descricaoDoErro([&] {
            EXPECT_EQ(wd::fiscal::assinaComChaveDoSistema(QString::fromLatin1(texto)), p.assinatura);
        });
        if (p.assinatura.isEmpty())
            EXPECT_TRUE(motivo.contains(QString::fromUtf8(p.motivo))) << motivo.toStdString();
        else
            EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
        EXPECT_TRUE(wd::fiscal::gChaveAssinatura().D.isEmpty());
    }
}

// The component refuses an empty or short modulus rather than sign.
TEST_F(ChaveAssinatura, ComponentRefusesAKeyOfAnotherSize)
{
    QFile f(chaveTeste().xml);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Assina_Nova takes the components as arguments, so this test goes past the configuration and
    // the loading of the key and reaches the component's own checks.
    const wd::fiscal::ChaveAssinatura k = wd::fiscal::chaveDoTexto(f.readAll(), {});
    // Dropping the first byte leaves 127 bytes, or 1016 bits. Their Base64 still has 172
    // characters, as for a full modulus, so the length of the text alone would not give the short
    // key away.
    const QString curto = QString::fromLatin1(QByteArray::fromBase64(k.Modulus.toLatin1()).mid(1).toBase64());
    EXPECT_TRUE(descricaoDoErro([&] {
                    wd::fiscal::Assina_Nova(QStringLiteral("x"), curto, k.Exponent, k.P, k.Q, k.DP, k.DQ, k.InverseQ,
                                            k.D);
                }).contains(QStringLiteral("1024 bits")));
    // A missing modulus is reported as an incomplete key, not as one of the wrong size.
    EXPECT_TRUE(descricaoDoErro([&] {
                    wd::fiscal::Assina_Nova(QStringLiteral("x"), QString(), k.Exponent, k.P, k.Q, k.DP, k.DQ,
                                            k.InverseQ, k.D);
                }).contains(QStringLiteral("incompleta")));
}

} // namespace
