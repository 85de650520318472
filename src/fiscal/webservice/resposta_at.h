#pragma once

// Reading the services' replies: the response element, or a SOAP fault,
// which is a reply too (its code the number that begins its faultstring,
// else -99; its message the faultstring).

#include <QByteArray>
#include <QString>

#include <optional>

namespace wd::fiscal {

inline constexpr qint32 CodigoFalhaSemNumeroAT = -99;

struct RespostaLidaAT {
    qint32 codigo = 0;
    QString mensagem;
    QString atDocCodeID;
    bool falhaSoap = false;
};

// Nothing when the body is not XML or holds neither a reply nor a fault.
std::optional<RespostaLidaAT> lerRespostaAT(const QByteArray &corpo);

} // namespace wd::fiscal
