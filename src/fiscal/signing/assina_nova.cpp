#include "fiscal/signing/assina_nova.h"

#include "fiscal/signing/chave_assinatura.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"

#include <QByteArray>
#include <QScopeGuard>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>
#include <mutex>

namespace wd::fiscal {

namespace assina_nova {
namespace {

struct LibertaBn {
    void operator()(BIGNUM *b) const { BN_clear_free(b); }
};
struct LibertaParamBld {
    void operator()(OSSL_PARAM_BLD *b) const { OSSL_PARAM_BLD_free(b); }
};
struct LibertaParams {
    void operator()(OSSL_PARAM *p) const { OSSL_PARAM_free(p); }
};
struct LibertaPkeyCtx {
    void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); }
};
struct LibertaPkey {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct LibertaMdCtx {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, LibertaBn>;

[[noreturn]] void falha(const QString &motivo)
{
    throw RtError(rterr::InvalidProcedureCall, motivo);
}

Bn numeroDoBase64(const QString &componente)
{
    QByteArray bytes = QByteArray::fromBase64(componente.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (bytes.isEmpty())
        falha(QStringLiteral("A chave de assinatura está incompleta ou danificada."));
    Bn n(BN_bin2bn(reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), nullptr));
    bytes.fill('\0');
    if (!n)
        falha(QStringLiteral("A chave de assinatura está incompleta ou danificada."));
    return n;
}

std::unique_ptr<EVP_PKEY, LibertaPkey> chaveDosComponentes(const QString &Modulus, const QString &Exponent,
                                                           const QString &P, const QString &Q, const QString &DP,
                                                           const QString &DQ, const QString &InverseQ,
                                                           const QString &D)
{
    const Bn n = numeroDoBase64(Modulus), e = numeroDoBase64(Exponent), d = numeroDoBase64(D);
    const Bn p = numeroDoBase64(P), q = numeroDoBase64(Q);
    const Bn dp = numeroDoBase64(DP), dq = numeroDoBase64(DQ), qi = numeroDoBase64(InverseQ);
    if (BN_num_bits(n.get()) != 1024)
        falha(QStringLiteral("A chave de assinatura não é uma chave RSA de 1024 bits."));
    // The modulus must be the product of the two primes: a damaged component
    // would otherwise sign texts that nothing verifies.
    {
        std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), &BN_CTX_free);
        const Bn produto(BN_new());
        if (!ctx || !produto || !BN_mul(produto.get(), p.get(), q.get(), ctx.get())
            || BN_cmp(produto.get(), n.get()) != 0)
            falha(QStringLiteral("A chave de assinatura está incompleta ou danificada."));
    }

    std::unique_ptr<OSSL_PARAM_BLD, LibertaParamBld> bld(OSSL_PARAM_BLD_new());
    if (!bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_D, d.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, q.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dp.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dq.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qi.get()))
        falha(QStringLiteral("Não foi possível preparar a chave de assinatura."));
    std::unique_ptr<OSSL_PARAM, LibertaParams> params(OSSL_PARAM_BLD_to_param(bld.get()));
    std::unique_ptr<EVP_PKEY_CTX, LibertaPkeyCtx> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *chave = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0
        || EVP_PKEY_fromdata(ctx.get(), &chave, EVP_PKEY_KEYPAIR, params.get()) <= 0 || !chave)
        falha(QStringLiteral("Não foi possível preparar a chave de assinatura."));
    return std::unique_ptr<EVP_PKEY, LibertaPkey>(chave);
}

using Chave = std::unique_ptr<EVP_PKEY, LibertaPkey>;

Chave chaveDoRegisto(const ChaveAssinatura &k)
{
    return chaveDosComponentes(k.Modulus, k.Exponent, k.P, k.Q, k.DP, k.DQ, k.InverseQ, k.D);
}

using ContextoAssinatura = std::unique_ptr<EVP_MD_CTX, LibertaMdCtx>;

// A SHA-1 signing context made ready for the key.
ContextoAssinatura contextoPara(EVP_PKEY *chave)
{
    ContextoAssinatura md(EVP_MD_CTX_new());
    if (!md || EVP_DigestSignInit(md.get(), nullptr, EVP_sha1(), nullptr, chave) <= 0)
        falha(QStringLiteral("Não foi possível assinar o documento."));
    return md;
}

// The text signed on the context given, which is used up.
QString assinaNoContexto(EVP_MD_CTX *md, const QString &strTexto)
{
    // Used once: its last step may spend it instead of signing on a copy.
    EVP_MD_CTX_set_flags(md, EVP_MD_CTX_FLAG_FINALISE);
    const QByteArray bytes = ansi::fromUnicode(strTexto);
    size_t tamanho = 0;
    if (EVP_DigestSign(md, nullptr, &tamanho, reinterpret_cast<const unsigned char *>(bytes.constData()),
                       size_t(bytes.size()))
        <= 0)
        falha(QStringLiteral("Não foi possível assinar o documento."));
    QByteArray assinatura(qsizetype(tamanho), '\0');
    if (EVP_DigestSign(md, reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                       reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()))
        <= 0)
        falha(QStringLiteral("Não foi possível assinar o documento."));
    assinatura.resize(qsizetype(tamanho));
    return QString::fromLatin1(assinatura.toBase64());
}

QString assinaCom(EVP_PKEY *chave, const QString &strTexto)
{
    const ContextoAssinatura md = contextoPara(chave);
    return assinaNoContexto(md.get(), strTexto);
}

// The system key as the signing needs it, kept for exactly the key text (and
// password) it was built from. The text is still read from its file for
// every signature; only a text other than the last one is parsed again, so a
// changed file signs with its new key and one that holds no key is refused.
class ChaveDoSistema {
public:
    // OpenSSL's own clean-up at exit is registered first, so it runs after
    // the kept key is freed.
    ChaveDoSistema()
    {
        OPENSSL_init_crypto(0, nullptr);
        // The digest of the marks fetched once, with one context for them.
        m_sha256.reset(EVP_MD_fetch(nullptr, "SHA256", nullptr));
        m_contextoMarca.reset(EVP_MD_CTX_new());
    }

    QString assina(const TextoChaveAssinatura &lido, const QString &strTexto)
    {
        const std::lock_guard<std::mutex> vez(m_vez);
        const QByteArray marca = marcaDe(lido);
        if (!m_chave || marca != m_marca) {
            m_pronto.reset();
            m_chave.reset();
            m_marca.clear();
            ChaveAssinatura k = chaveDoTexto(lido.texto, lido.password);
            const auto apaga = qScopeGuard([&k] { k.apaga(); });
            m_chave = chaveDoRegisto(k);
            m_pronto = contextoPara(m_chave.get());
            m_marca = marca;
        }
        // Readying a context looks the algorithms up again: each signature
        // takes a copy of the one readied for the key.
        const ContextoAssinatura md(EVP_MD_CTX_new());
        if (!md || EVP_MD_CTX_copy_ex(md.get(), m_pronto.get()) <= 0)
            falha(QStringLiteral("Não foi possível assinar o documento."));
        return assinaNoContexto(md.get(), strTexto);
    }

private:
    // A digest of the text and the password: the key text itself is not kept.
    QByteArray marcaDe(const TextoChaveAssinatura &lido)
    {
        unsigned char marca[EVP_MAX_MD_SIZE];
        unsigned int tamanho = 0;
        EVP_MD_CTX *const md = m_contextoMarca.get();
        // The kept context holds nothing of the text between two marks:
        // made ready again, which clears its state, whatever happens.
        const auto limpa = qScopeGuard([md] {
            if (md && EVP_MD_CTX_get0_md(md))
                EVP_DigestInit_ex(md, nullptr, nullptr);
        });
        const char separador = '\0';
        if (!md || !m_sha256 || EVP_DigestInit_ex(md, m_sha256.get(), nullptr) <= 0
            || EVP_DigestUpdate(md, lido.texto.constData(), size_t(lido.texto.size())) <= 0
            || EVP_DigestUpdate(md, &separador, 1) <= 0
            || EVP_DigestUpdate(md, lido.password.utf16(), size_t(lido.password.size()) * sizeof(char16_t)) <= 0
            || EVP_DigestFinal_ex(md, marca, &tamanho) <= 0)
            falha(QStringLiteral("Não foi possível assinar o documento."));
        return QByteArray(reinterpret_cast<const char *>(marca), int(tamanho));
    }

    struct LibertaMd {
        void operator()(EVP_MD *m) const { EVP_MD_free(m); }
    };
    std::mutex m_vez;
    std::unique_ptr<EVP_MD, LibertaMd> m_sha256;
    std::unique_ptr<EVP_MD_CTX, LibertaMdCtx> m_contextoMarca;
    QByteArray m_marca;
    Chave m_chave;
    ContextoAssinatura m_pronto; // readied for m_chave, never signed on
};

} // namespace
} // namespace assina_nova

QString Assina_Nova(const QString &strTexto, const QString &Modulus, const QString &Exponent, const QString &P,
                    const QString &Q, const QString &DP, const QString &DQ, const QString &InverseQ,
                    const QString &D)
{
    using namespace assina_nova;
    const auto chave = chaveDosComponentes(Modulus, Exponent, P, Q, DP, DQ, InverseQ, D);
    return assinaCom(chave.get(), strTexto);
}

QString assinaComChaveDoSistema(const QString &strTexto)
{
    // The record stays empty: the key goes straight from its text to the
    // signing.
    gChaveAssinatura().apaga();
    TextoChaveAssinatura lido;
    LerTextoChaveAssinatura(lido);
    static assina_nova::ChaveDoSistema chave;
    return chave.assina(lido, strTexto);
}

} // namespace wd::fiscal
