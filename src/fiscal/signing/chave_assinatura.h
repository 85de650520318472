#pragma once

// The system's signing key: one 1024-bit RSA key, held as the eight Base64
// components of its XML form. It is a setting, never a constant of the
// program, section [Assinatura] of the program's configuration file (which,
// like the key file, only its user may read):
//
//     [Assinatura]
//     FicheiroChave=/caminho/chave.xml   the key: the XML form the suite
//                                        supplies (<RSAKeyValue> with Modulus,
//                                        Exponent, P, Q, DP, DQ, InverseQ, D)
//                                        or a PEM private key
//     PasswordChave=...                  only for an enciphered PEM key
//
// There is no default: without a key nothing is signed. The key is never
// shown, logged or written anywhere by the program.

#include <QByteArray>
#include <QString>

namespace wd::fiscal {

inline constexpr const char *SeccaoAssinatura = "Assinatura";
inline constexpr const char *ValorFicheiroChave = "FicheiroChave";
inline constexpr const char *ValorPasswordChave = "PasswordChave";

// The key record the signing calls pass to Assina_Nova, in this order.
struct ChaveAssinatura {
    QString Modulus;
    QString Exponent;
    QString P;
    QString Q;
    QString DP;
    QString DQ;
    QString InverseQ;
    QString D;

    void apaga(); // overwrites every component, then empties it
};

// The process-wide key record.
ChaveAssinatura &gChaveAssinatura();

// The configured key file's text and its password, as read for one
// signature; both are overwritten when it goes.
struct TextoChaveAssinatura {
    QByteArray texto;
    QString password;

    TextoChaveAssinatura() = default;
    TextoChaveAssinatura(const TextoChaveAssinatura &) = delete;
    TextoChaveAssinatura &operator=(const TextoChaveAssinatura &) = delete;
    ~TextoChaveAssinatura();
};

// The key file named by the configuration, read afresh with the checks of
// CarregarChaveAssinatura (the same RtError), not yet parsed.
void LerTextoChaveAssinatura(TextoChaveAssinatura &lido);

// Loads the configured key into gChaveAssinatura(); RtError with a Portuguese
// description (never the key) when there is none, a file that others may read,
// or a key that is not a 1024-bit RSA key.
void CarregarChaveAssinatura();

// The key's components from the text of a key file (XML or PEM); RtError as
// above. For tests and the loader.
ChaveAssinatura chaveDoTexto(const QByteArray &texto, const QString &password);

} // namespace wd::fiscal
