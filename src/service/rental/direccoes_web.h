#pragma once

// The web directions service behind Aluguer's distances and coordinates:
// the address text of a pole, one HTTPS GET, the answer's first leg.

#include "service/rental/aluguer.h"
#include "service/rental/direccoes_definicoes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace wd::service::Aluguer {

// Country name, district, locality and street of the pole's row, joined by
// single spaces (always three); a pole that is not there gives the spaces.
// Database errors reach the caller.
QString MoradaPolo(const QString &strPolo);

class DireccoesWeb {
public:
    // definicoes: read at each request (the configuration file by default).
    explicit DireccoesWeb(std::function<DefinicoesDireccoes()> definicoes = lerDefinicoesDireccoes);

    bool distancia(const QString &origem, const QString &destino, qint32 &km);
    void coordenadas(const QString &polo, const QString &morada, QString &latitude, QString &longitude);
    // Why the last call got no answer; empty when it got one (found or not).
    const QString &falha() const { return m_falha; }

private:
    // The answer's nodes at those paths; nothing (and m_falha) when it failed.
    std::optional<QList<std::optional<QString>>> pergunta(const QString &origem, const QString &destino,
                                                          const QList<QStringList> &caminhos);

    std::function<DefinicoesDireccoes()> m_definicoes;
    QString m_falha;
};

// The service as Aluguer's calls take it, over one shared object.
ServicoDireccoes servicoDireccoesWeb(std::shared_ptr<DireccoesWeb> direccoes);

// Puts the web directions, reading the configuration file, in place.
void instalaDireccoesWeb();

} // namespace wd::service::Aluguer
