#pragma once

// The installation's settings of the web directions service, section
// [Direccoes] of the program's configuration file (readable by its owner
// only, for it holds the key):
//
//     [Direccoes]
//     Endereco=https://...     base address; none: no request is made
//     Chave=...                the installation's key, sent last, never shown
//     CertificadosCA=...       CA bundle of the service (system's when empty)
//     TempoLigacaoMs=5000      connecting
//     TempoLimiteMs=15000      the whole exchange

#include <QString>

namespace wd::service::Aluguer {

inline constexpr const char *SeccaoDireccoes = "Direccoes";

struct DefinicoesDireccoes {
    QString endereco;
    QString chave;
    QString certificadosCA;
    int tempoLigacaoMs = 5000;
    int tempoLimiteMs = 15000;
    qint64 tamanhoMaximo = 1024 * 1024; // bytes of an answer
};

// The settings as the file gives them now (defaults where a value is
// missing or not a positive number); RtError when others may read the file.
DefinicoesDireccoes lerDefinicoesDireccoes();

} // namespace wd::service::Aluguer
