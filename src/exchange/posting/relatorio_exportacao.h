#pragma once

// What a posting reports while it works: its progress lines (each ended by
// CR LF), their colour (blue while working, red on a refusal) and the text
// of the message. The export window renders it; nothing here is a widget.

#include <QString>

#include <functional>

namespace wd::exchange {

class RelatorioExportacao {
public:
    enum class Cor { Azul, Vermelho };

    // The first line of a new posting: the lines before it go, blue.
    void comeca(const QString &linha);
    void acrescenta(const QString &linha);
    // A refusal's line; the lines turn red.
    void recusa(const QString &linha);
    void mostraMensagem(const QString &mensagem);

    const QString &linhas() const { return m_linhas; }
    Cor cor() const { return m_cor; }
    const QString &mensagem() const { return m_mensagem; }

    // Called after every change, so that a window on screen follows it.
    void setObservador(std::function<void()> observador) { m_observador = std::move(observador); }

private:
    void mudou() const;

    QString m_linhas;
    Cor m_cor = Cor::Azul;
    QString m_mensagem;
    std::function<void()> m_observador;
};

} // namespace wd::exchange
