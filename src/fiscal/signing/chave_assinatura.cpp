#include "fiscal/signing/chave_assinatura.h"

#include "core/ciphers/cipher_keys.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/config_file.h"

#include <QFile>
#include <QScopeGuard>
#include <QXmlStreamReader>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wd::fiscal {

namespace chave_assinatura {
namespace {

[[noreturn]] void falha(const QString &motivo)
{
    throw RtError(rterr::InvalidProcedureCall, motivo);
}

void apagaTexto(QString &texto)
{
    texto.fill(QChar(u'\0'));
    texto.clear();
}

ChaveAssinatura daXml(const QByteArray &texto)
{
    ChaveAssinatura k;
    QString *const destinos[] = {&k.Modulus, &k.Exponent, &k.P, &k.Q, &k.DP, &k.DQ, &k.InverseQ, &k.D};
    static const char *const nomes[] = {"Modulus", "Exponent", "P", "Q", "DP", "DQ", "InverseQ", "D"};
    QXmlStreamReader xml(texto);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("RSAKeyValue"))
        falha(QStringLiteral("O ficheiro da chave de assinatura não tem uma chave RSA."));
    while (xml.readNextStartElement()) {
        bool conhecido = false;
        for (int i = 0; i < 8; ++i) {
            if (xml.name() == QLatin1String(nomes[i])) {
                *destinos[i] = xml.readElementText().trimmed();
                conhecido = true;
                break;
            }
        }
        if (!conhecido)
            xml.skipCurrentElement();
    }
    if (xml.hasError())
        falha(QStringLiteral("O ficheiro da chave de assinatura está danificado."));
    for (const QString *c : destinos)
        if (c->isEmpty())
            falha(QStringLiteral("A chave de assinatura está incompleta ou danificada."));
    return k;
}

// The export holds the private components: wiped before it is freed.
struct LibertaParams {
    void operator()(OSSL_PARAM *params) const
    {
        for (OSSL_PARAM *p = params; p->key != nullptr; ++p)
            if (p->data != nullptr)
                OPENSSL_cleanse(p->data, p->data_size);
        OSSL_PARAM_free(params);
    }
};
using ParamsDaChave = std::unique_ptr<OSSL_PARAM, LibertaParams>;

// Every component of the key in one export: each read of a single one
// exports them all again.
ParamsDaChave componentes(EVP_PKEY *chave)
{
    OSSL_PARAM *params = nullptr;
    if (EVP_PKEY_todata(chave, EVP_PKEY_KEYPAIR, &params) <= 0 || !params)
        falha(QStringLiteral("A chave de assinatura está incompleta ou danificada."));
    return ParamsDaChave(params);
}

// A component as the XML form writes it: big-endian, zeros in front up to
// the width of its kind (the modulus' for D, half of it for the CRT values).
QString componenteBase64(const OSSL_PARAM *params, const char *nome, int largura)
{
    BIGNUM *bn = nullptr;
    const OSSL_PARAM *p = OSSL_PARAM_locate_const(params, nome);
    if (!p || OSSL_PARAM_get_BN(p, &bn) <= 0 || !bn)
        falha(QStringLiteral("A chave de assinatura está incompleta ou danificada."));
    const std::unique_ptr<BIGNUM, decltype(&BN_clear_free)> guarda(bn, &BN_clear_free);
    const int n = largura > 0 ? largura : BN_num_bytes(bn);
    QByteArray bytes(n, '\0');
    if (BN_bn2binpad(bn, reinterpret_cast<unsigned char *>(bytes.data()), n) < 0)
        falha(QStringLiteral("A chave de assinatura não é uma chave RSA de 1024 bits."));
    const QString texto = QString::fromLatin1(bytes.toBase64());
    bytes.fill('\0');
    return texto;
}

struct LibertaChave {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
using ChaveLida = std::unique_ptr<EVP_PKEY, LibertaChave>;

// The decoders of an RSA key in PEM that is not enciphered. Gathering them
// costs many times the decoding, and they hold nothing of any key (each
// decoded key is handed over and the password cache is never used), so they
// are gathered once and the key is still read from its file for every
// signature. What they do not read goes to the full reader, whose answer
// (and message) stands.
class DescodificadorPem {
public:
    // The key of the text; none when these decoders do not read it.
    ChaveLida descodifica(const QByteArray &texto)
    {
        const std::lock_guard<std::mutex> vez(m_vez);
        if (!m_contexto)
            m_contexto.reset(OSSL_DECODER_CTX_new_for_pkey(&m_saida, "PEM", nullptr, "RSA", EVP_PKEY_KEYPAIR,
                                                           nullptr, nullptr));
        if (!m_contexto)
            return nullptr;
        const auto *dados = reinterpret_cast<const unsigned char *>(texto.constData());
        size_t resto = size_t(texto.size());
        const int lida = OSSL_DECODER_from_data(m_contexto.get(), &dados, &resto);
        ChaveLida chave(std::exchange(m_saida, nullptr));
        if (lida != 1) {
            ERR_clear_error();
            return nullptr;
        }
        return chave;
    }

private:
    struct Liberta {
        void operator()(OSSL_DECODER_CTX *c) const { OSSL_DECODER_CTX_free(c); }
    };
    std::mutex m_vez;
    EVP_PKEY *m_saida = nullptr; // where the decoders put the key; taken at once
    std::unique_ptr<OSSL_DECODER_CTX, Liberta> m_contexto;
};

// An enciphered key asks for its password: only the full reader knows how.
bool pemCifrado(const QByteArray &texto)
{
    return texto.contains("ENCRYPTED");
}

ChaveLida lePem(const QByteArray &texto, const QString &password)
{
    if (password.isEmpty() && !pemCifrado(texto)) {
        static DescodificadorPem descodificador;
        if (ChaveLida chave = descodificador.descodifica(texto))
            return chave;
    }
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(texto.constData(), int(texto.size())), &BIO_free);
    QByteArray pass = password.toUtf8();
    ChaveLida lida(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, pass.data()) : nullptr);
    pass.fill('\0');
    return lida;
}

ChaveAssinatura doPem(const QByteArray &texto, const QString &password)
{
    const ChaveLida chave = lePem(texto, password);
    if (!chave)
        falha(password.isEmpty() ? QStringLiteral("Não foi possível ler a chave de assinatura (PEM); se está cifrada, "
                                                  "indique PasswordChave.")
                                 : QStringLiteral("Não foi possível ler a chave de assinatura (PEM) com a "
                                                  "PasswordChave indicada."));
    if (EVP_PKEY_get_base_id(chave.get()) != EVP_PKEY_RSA || EVP_PKEY_get_bits(chave.get()) != 1024)
        falha(QStringLiteral("A chave de assinatura não é uma chave RSA de 1024 bits."));
    const ParamsDaChave todos = componentes(chave.get());
    const OSSL_PARAM *p = todos.get();
    ChaveAssinatura k;
    k.Modulus = componenteBase64(p, OSSL_PKEY_PARAM_RSA_N, 128);
    k.Exponent = componenteBase64(p, OSSL_PKEY_PARAM_RSA_E, 0);
    k.P = componenteBase64(p, OSSL_PKEY_PARAM_RSA_FACTOR1, 64);
    k.Q = componenteBase64(p, OSSL_PKEY_PARAM_RSA_FACTOR2, 64);
    k.DP = componenteBase64(p, OSSL_PKEY_PARAM_RSA_EXPONENT1, 64);
    k.DQ = componenteBase64(p, OSSL_PKEY_PARAM_RSA_EXPONENT2, 64);
    k.InverseQ = componenteBase64(p, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, 64);
    k.D = componenteBase64(p, OSSL_PKEY_PARAM_RSA_D, 128);
    return k;
}

} // namespace
} // namespace chave_assinatura

void ChaveAssinatura::apaga()
{
    for (QString *c : {&Modulus, &Exponent, &P, &Q, &DP, &DQ, &InverseQ, &D})
        chave_assinatura::apagaTexto(*c);
}

ChaveAssinatura &gChaveAssinatura()
{
    static ChaveAssinatura chave;
    return chave;
}

ChaveAssinatura chaveDoTexto(const QByteArray &texto, const QString &password)
{
    const QByteArray inicio = texto.trimmed().left(64);
    if (inicio.startsWith("-----BEGIN"))
        return chave_assinatura::doPem(texto, password);
    return chave_assinatura::daXml(texto);
}

TextoChaveAssinatura::~TextoChaveAssinatura()
{
    texto.fill('\0');
    chave_assinatura::apagaTexto(password);
}

namespace chave_assinatura {
namespace {

const QString &finalidade()
{
    static const QString texto = QStringLiteral("para assinar documentos");
    return texto;
}

// One look at a file: its state, or none when it cannot be seen (which is
// what "does not exist" has always meant here).
std::optional<struct stat> estadoDe(const QByteArray &caminho)
{
    struct stat estado {};
    if (::stat(caminho.constData(), &estado) != 0)
        return std::nullopt;
    return estado;
}

// The whole file in one open and as few reads as its size asks; none when it
// cannot be opened or read (a folder, a file taken away in between).
std::optional<QByteArray> conteudo(const QByteArray &caminho)
{
    const int fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto fecha = qScopeGuard([fd] { ::close(fd); });
    struct stat estado {};
    if (::fstat(fd, &estado) != 0 || !S_ISREG(estado.st_mode))
        return std::nullopt;
    // Read straight into the text, one byte over its size to see the end in
    // the same read; a file that grows meanwhile moves to a larger buffer,
    // the old one wiped.
    QByteArray texto(qsizetype(estado.st_size) + 1, '\0');
    qsizetype lido = 0;
    for (;;) {
        if (lido == texto.size()) {
            QByteArray maior(2 * texto.size(), '\0');
            std::memcpy(maior.data(), texto.constData(), size_t(lido));
            texto.fill('\0');
            texto.swap(maior);
        }
        const ssize_t n = ::read(fd, texto.data() + lido, size_t(texto.size() - lido));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            texto.fill('\0');
            return std::nullopt;
        }
        if (n == 0)
            break;
        lido += n;
    }
    texto.truncate(lido);
    return texto;
}

} // namespace
} // namespace chave_assinatura

// Read for every signature, so each look at the files is a single call:
// one look at the configuration, one at the key file for both its existence
// and its access, then its text.
void LerTextoChaveAssinatura(TextoChaveAssinatura &lido)
{
    using chave_assinatura::falha;
    const QString conf = cipherkeys::configFilePath();
    settings::requireOwnerOnly(conf, chave_assinatura::finalidade());
    // The file and its password in one reading of the configuration: a
    // signature is made several times a document.
    std::vector<std::optional<QString>> valores =
        settings::configValues(conf, QLatin1String(SeccaoAssinatura),
                               {QLatin1String(ValorFicheiroChave), QLatin1String(ValorPasswordChave)});
    const QString ficheiro = valores[0].value_or(QString()).trimmed();
    if (ficheiro.isEmpty())
        falha(QStringLiteral("A chave de assinatura dos documentos não está definida. Indique o seu ficheiro no "
                             "ficheiro de configuração %1, secção [%2], valor %3.")
                  .arg(conf, QLatin1String(SeccaoAssinatura), QLatin1String(ValorFicheiroChave)));
    const QByteArray caminho = QFile::encodeName(ficheiro);
    const auto estado = chave_assinatura::estadoDe(caminho);
    if (!estado)
        falha(QStringLiteral("O ficheiro da chave de assinatura (%1) não existe.").arg(ficheiro));
    settings::requireOwnerOnly(ficheiro, *estado, chave_assinatura::finalidade());
    std::optional<QByteArray> texto = chave_assinatura::conteudo(caminho);
    if (!texto)
        falha(QStringLiteral("Não foi possível ler o ficheiro da chave de assinatura (%1).").arg(ficheiro));
    lido.texto = std::move(*texto);
    lido.password = std::move(valores[1]).value_or(QString());
}

void CarregarChaveAssinatura()
{
    gChaveAssinatura().apaga();
    TextoChaveAssinatura lido;
    LerTextoChaveAssinatura(lido);
    gChaveAssinatura() = chaveDoTexto(lido.texto, lido.password);
}

} // namespace wd::fiscal
