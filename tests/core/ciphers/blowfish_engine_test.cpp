// The block function, framing and chaining, checked against OpenSSL's Blowfish:
// with the published table layout they must agree exactly, so the stored
// format differs from the textbook cipher only in how the S-boxes are laid out.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "core/ciphers/blowfish_engine.h"
#include "core/ciphers/blowfish_tables.h"

#include <openssl/blowfish.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using wd::blowfish::Arrangement;
using wd::blowfish::Engine;

// Checks single blocks against fixed vectors, whole messages against OpenSSL, and the engine
// against itself in round trips. An enciphered message is two 32-bit prefix values, the plain
// length and the plain bytes, zero-filled to whole 8-byte blocks. framed() builds that layout in
// the clear, openSslCbc() chains it with a given key, and keyWithDealtTables() gives OpenSSL the
// dealt S-boxes. Engines get setKey() before any data, and the framed calls replace the caller's
// array in place.
QByteArray bytesFromHex(const char *hex) { return QByteArray::fromHex(hex); }

// The upper 32 bits go in as the left half. encryptBlock changes both halves in place, so the
// result is put together from the same two variables, in the same order the vectors are written.
quint64 encryptOne(const Engine &engine, quint64 block)
{
    quint32 left = quint32(block >> 32);
    quint32 right = quint32(block);
    engine.encryptBlock(left, right);
    return (quint64(left) << 32) | right;
}

// Published vectors of the textbook cipher (key, plain, cipher).
struct Vector {
    // Hexadecimal text, 8 bytes once decoded; it also labels the failing case in SCOPED_TRACE.
    const char *key;
    quint64 plain;
    quint64 cipher;
};
constexpr Vector kVectors[] = {
    {"0000000000000000", 0x0000000000000000ull, 0x4EF997456198DD78ull},
    {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull, 0x51866FD5B85ECB8Aull},
    {"3000000000000000", 0x1000000000000001ull, 0x7D856F9A613063F2ull},
    {"0123456789ABCDEF", 0x1111111111111111ull, 0x61F9C3802281B096ull},
    {"FEDCBA9876543210", 0x0123456789ABCDEFull, 0x0ACEAB0FC6A0A28Dull},
};

TEST(BlowfishEngine, PublishedLayoutMatchesTheTextbookVectors)
{
    for (const Vector &v : kVectors) {
        SCOPED_TRACE(v.key);
        Engine engine(Arrangement::Published);
        engine.setKey(bytesFromHex(v.key));
        EXPECT_EQ(encryptOne(engine, v.plain), v.cipher);
    }
}

// Counterpart of the test above: same keys and blocks, other table layout. Without it, an Engine
// that ignored its Arrangement argument and used the published layout throughout would pass the
// vector test unnoticed.
TEST(BlowfishEngine, DealtLayoutDoesNotMatchTheTextbookVectors)
{
    for (const Vector &v : kVectors) {
        SCOPED_TRACE(v.key);
        Engine engine(Arrangement::Dealt);
        engine.setKey(bytesFromHex(v.key));
        EXPECT_NE(encryptOne(engine, v.plain), v.cipher);
    }
}

TEST(BlowfishEngine, BlocksDecryptToWhatWasEncrypted)
{
    Engine engine;
    engine.setKey("chave de teste");
    // The all-zero and all-one blocks and a lone low bit are the edge values; the mixed block has
    // different halves, so a swap of left and right would show.
    for (quint64 block : {0ull, 1ull, 0x0123456789ABCDEFull, ~0ull}) {
        quint32 left = quint32(block >> 32), right = quint32(block);
        engine.encryptBlock(left, right);
        engine.decryptBlock(left, right);
        EXPECT_EQ((quint64(left) << 32) | right, block);
    }
}

// OpenSSL's low-level key holds the tables in the published layout; filling it
// with the dealt layout and keying it by the schedule's own steps gives a
// second, independent computation of the stored format's cipher.
BF_KEY keyWithDealtTables(const QByteArray &key)
{
    // BF_set_key is not used because it would start from the published S-box order; the tables are
    // filled and keyed by hand instead. The key must not be empty, since its bytes are read
    // cyclically modulo its size.
    BF_KEY k;
    for (int i = 0; i < 18; ++i)
        k.P[i] = wd::blowfish::kPublishedP[i];
    // Deals the 1024 published words round the four boxes in turn: word 5 goes to box 1, entry 1,
    // which is k.S[257]. The published layout would put it in box 0, entry 5.
    for (int n = 0; n < 1024; ++n)
        k.S[(n % 4) * 256 + n / 4] = wd::blowfish::kPublishedS[n];
    // The position runs on from one word to the next and wraps at the end of the key. With a
    // 12-byte key, P[0] to P[2] take bytes 0-3, 4-7 and 8-11, and P[3] starts again at byte 0.
    int at = 0;
    for (int i = 0; i < 18; ++i) {
        BF_LONG word = 0;
        for (int b = 0; b < 4; ++b) {
            word = (word << 8) | uchar(key.at(at));
            at = (at + 1) % key.size();
        }
        k.P[i] ^= word;
    }
    // Carried through both tables without a reset: the first S-box pair is the encryption of the
    // last P pair. Clearing it between the tables would give a different key.
    BF_LONG block[2] = {0, 0};
    BF_LONG *words[] = {k.P, k.S};
    const int counts[] = {18, 1024};
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < counts[t]; i += 2) {
            // The block is enciphered with the key still being built, so entries replaced in
            // earlier rounds already count. That makes 9 rounds for P and 512 for the S-boxes, and
            // their order cannot change.
            BF_encrypt(block, &k);
            words[t][i] = block[0];
            words[t][i + 1] = block[1];
        }
    }
    return k;
}

QByteArray framed(quint32 prefix1, quint32 prefix2, const QByteArray &plain)
{
    // Filled with zeros from the start, so the bytes after the text are already the padding. For
    // "abc" the length is 3 + 12 = 15, rounded up to 16, which leaves one zero byte.
    QByteArray out(Engine::framedLength(plain.size()), '\0');
    // Writes the value low byte first whatever the machine's byte order: a length of 3 becomes 03
    // 00 00 00.
    auto put = [&out](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char(v >> (8 * i));
    };
    put(0, prefix1);
    put(4, prefix2);
    put(8, quint32(plain.size()));
    std::copy(plain.cbegin(), plain.cend(), out.begin() + 12);
    return out;
}

QByteArray openSslCbc(const BF_KEY &key, const QByteArray &in, int direction)
{
    QByteArray out(in.size(), '\0');
    // BF_cbc_encrypt writes the last cipher block back into iv, so a fresh zero value is needed
    // for each call; a shared one would chain one message into the next. The input must be whole
    // 8-byte blocks, as framed() produces.
    unsigned char iv[8] = {};
    BF_cbc_encrypt(reinterpret_cast<const unsigned char *>(in.constData()),
                   reinterpret_cast<unsigned char *>(out.data()), long(in.size()), &key, iv, direction);
    return out;
}

TEST(BlowfishEngine, DealtLayoutAgreesWithOpenSslOverTheSameTables)
{
    const QByteArray key = "AbcdefGhijkl";
    // Default construction has to mean the dealt layout here, because the reference key is built
    // from dealt tables.
    Engine engine;
    engine.setKey(key);
    const BF_KEY reference = keyWithDealtTables(key);
    // Plain sizes 0, 3, 19 and 1000 become 16, 16, 32 and 1016 bytes, so the cases cover an empty
    // text, one byte of padding and a long chain.
    for (const QByteArray &plain : {QByteArray(), QByteArray("abc"), QByteArray("0123456789ABCDEFxyz"),
                                    QByteArray(1000, 'q')}) {
        SCOPED_TRACE(plain.size());
        // Ours enciphers (random prefix); OpenSSL deciphers and finds the framing.
        QByteArray data = plain;
        engine.encryptFramed(data);
        const QByteArray clear = openSslCbc(reference, data, BF_DECRYPT);
        // Bytes 0 to 7 are the random prefix and cannot be predicted, so the comparison starts at
        // the length field.
        EXPECT_EQ(clear.mid(8, 4), framed(0, 0, plain).mid(8, 4));
        // Runs to the end of the array, padding included, so the engine must fill with zeros for
        // this to hold.
        EXPECT_EQ(clear.mid(12), framed(0, 0, plain).mid(12));
        // OpenSSL enciphers a known framing; ours deciphers it.
        QByteArray cipher = openSslCbc(reference, framed(0x12345678, 0x7FFFFFFF, plain), BF_ENCRYPT);
        engine.decryptFramed(cipher);
        EXPECT_EQ(cipher, plain);
    }
}

// The textbook cipher through OpenSSL's high-level interface (its legacy
// provider): chaining from a zero value over the framing, published layout.
TEST(BlowfishEngine, PublishedLayoutAgreesWithOpenSslCbc)
{
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    if (!legacy)
        GTEST_SKIP() << "OpenSSL's legacy provider (Blowfish) is not available here";
    EVP_CIPHER *cbc = EVP_CIPHER_fetch(nullptr, "BF-CBC", nullptr);
    ASSERT_NE(cbc, nullptr);
    const QByteArray key = "uma chave de dezassete"; // 22 bytes: more than the default 16
    const QByteArray plain = "Texto de exemplo com acentuação";
    const QByteArray framing = framed(1, 2, plain);

    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    const unsigned char iv[8] = {};
    // Selects the cipher alone. The key length has to be set between this call and the one that
    // passes the key, or the schedule would use the default 16 bytes instead of 22.
    ASSERT_EQ(EVP_EncryptInit_ex2(ctx, cbc, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(EVP_CIPHER_CTX_set_key_length(ctx, int(key.size())), 1);
    ASSERT_EQ(EVP_EncryptInit_ex2(ctx, nullptr, reinterpret_cast<const unsigned char *>(key.constData()), iv,
                                  nullptr), 1);
    // The framing is already whole blocks. With padding left on, OpenSSL would add another 8
    // bytes, more than the output buffer holds.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray cipher(framing.size(), '\0');
    int written = 0, tail = 0;
    ASSERT_EQ(EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(cipher.data()), &written,
                                reinterpret_cast<const unsigned char *>(framing.constData()), int(framing.size())),
              1);
    ASSERT_EQ(EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(cipher.data()) + written, &tail), 1);
    EXPECT_EQ(written + tail, framing.size());
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cbc);
    OSSL_PROVIDER_unload(legacy);

    Engine textbook(Arrangement::Published);
    textbook.setKey(key);
    QByteArray ours = cipher;
    textbook.decryptFramed(ours);
    EXPECT_EQ(ours, plain);

    // The same bytes and key under the other layout must not give the text back, which shows that
    // data from the two layouts cannot be exchanged.
    Engine stored(Arrangement::Dealt);
    stored.setKey(key);
    QByteArray other = cipher;
    stored.decryptFramed(other);
    EXPECT_NE(other, plain);
}

TEST(BlowfishEngine, FramedLengthIsPlainPlusTwelveToWholeBlocks)
{
    // The cipher size is plain + 12 rounded up to a multiple of 8. The pairs sit on both sides of
    // each step: 4 + 12 = 16 fits exactly, while 5 + 12 = 17 needs 24.
    const struct {
        int plain;
        int cipher;
    } cases[] = {{0, 16}, {4, 16}, {5, 24}, {12, 24}, {13, 32}, {20, 32}, {21, 40}};
    Engine engine;
    engine.setKey("k");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plain);
        QByteArray data(c.plain, 'x');
        engine.encryptFramed(data);
        EXPECT_EQ(data.size(), c.cipher);
        engine.decryptFramed(data);
        EXPECT_EQ(data, QByteArray(c.plain, 'x'));
    }
}

// Key and text are the same in both calls, so the difference can come only from the prefix. Equal
// stored values therefore cannot be found by comparing their enciphered forms.
TEST(BlowfishEngine, TheRandomPrefixMakesEachResultDifferent)
{
    Engine engine;
    engine.setKey("k");
    QByteArray a = "abc", b = "abc";
    engine.encryptFramed(a);
    engine.encryptFramed(b);
    EXPECT_NE(a, b);
    engine.decryptFramed(a);
    engine.decryptFramed(b);
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "abc");
}

TEST(BlowfishEngine, AWrongKeyGivesTheWholeDecipheredArrayWithoutError)
{
    Engine right, wrong;
    right.setKey("certa");
    wrong.setKey("errada");
    QByteArray data = "segredo";
    right.encryptFramed(data);
    const QByteArray cipher = data;
    wrong.decryptFramed(data);
    // With the wrong key the deciphered length field does not fit the data, so nothing is
    // stripped: "segredo" has 7 bytes, but 24 come back (7 + 12 = 19, rounded up). Callers can
    // tell by the size, not by an error.
    EXPECT_EQ(data.size(), cipher.size());
    EXPECT_NE(data, cipher);
}

TEST(BlowfishEngine, IncompleteBlocksKeepTheirTail)
{
    Engine engine;
    engine.setKey("k");
    QByteArray data = "abcdefgh";
    engine.encryptFramed(data); // 24 bytes
    // One whole block and two bytes over.
    QByteArray cut = data.left(10);
    engine.decryptFramed(cut);
    ASSERT_EQ(cut.size(), 10);
    EXPECT_EQ(cut.mid(8), data.mid(8, 2)) << "the tail of an incomplete block stays as it was";
    // Eight bytes are too short to hold the 12-byte framing, so the block comes back deciphered
    // but not stripped. Chaining uses earlier blocks only, so the cut data must begin with the
    // same 8 bytes.
    EXPECT_EQ(cut.mid(0, 8), [&] {
        QByteArray first = data.left(8);
        engine.decryptFramed(first);
        return first;
    }()) << "the whole first block is deciphered";
    QByteArray empty;
    engine.decryptFramed(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(BlowfishEngine, ProgressFiresFromZeroToHundredOncePerPercent)
{
    Engine engine;
    engine.setKey("k");
    // An empty text is just two blocks and jumps through the percentages; 5000 bytes make 627
    // blocks, several to a percent, so repeated values would show there.
    for (int size : {0, 100, 5000}) {
        SCOPED_TRACE(size);
        QList<int> seen;
        QByteArray data(size, 'z');
        engine.encryptFramed(data, [&seen](int p) { seen.append(p); });
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen.first(), 0);
        EXPECT_EQ(seen.last(), 100);
        // Strictly rising, so a repeated percentage fails as well as a falling one.
        for (qsizetype i = 1; i < seen.size(); ++i)
            EXPECT_LT(seen[i - 1], seen[i]);
        seen.clear();
        engine.decryptFramed(data, [&seen](int p) { seen.append(p); });
        EXPECT_EQ(seen.last(), 100);
    }
    QList<int> failed;
    Engine other;
    other.setKey("outra");
    QByteArray data(40, 'z');
    engine.encryptFramed(data);
    other.decryptFramed(data, [&failed](int p) { failed.append(p); });
    EXPECT_FALSE(failed.contains(100)) << "no final 100 when the framing is not found";
}

TEST(BlowfishEngine, HexIsUpperCaseDigitPairs)
{
    EXPECT_EQ(wd::blowfish::toHex(QByteArray("\x00\x0f\xa0\xff", 4)), "000FA0FF");
    EXPECT_EQ(wd::blowfish::fromHex("000FA0FF"), QByteArray("\x00\x0f\xa0\xff", 4));
    // Digits are taken in pairs from the left: "0f" gives 0x0F, and the single "a" gives 0x0A
    // rather than 0xA0.
    EXPECT_EQ(wd::blowfish::fromHex("0fa"), QByteArray("\x0f\x0a", 2)) << "an odd last digit is read alone";
    EXPECT_EQ(wd::blowfish::fromHex(""), QByteArray());
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString hex = wd::blowfish::toHex(all);
    EXPECT_EQ(hex.size(), 512);
    for (QChar c : hex)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    EXPECT_EQ(wd::blowfish::fromHex(hex), all);
}

} // namespace
