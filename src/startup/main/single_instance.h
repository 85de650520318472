#pragma once

// One running instance per user: a lock file in the user's runtime folder.
// A lock left by an instance that died is taken over, since its process is gone.

#include <QLockFile>
#include <QString>

#include <memory>

namespace wd::startup {

class InstanciaUnica {
public:
    // The lock file's folder; empty for the user's runtime folder.
    explicit InstanciaUnica(const QString &pasta = {});
    ~InstanciaUnica();

    // True when this process now holds the lock (or already held it).
    bool adquire();
    bool adquirida() const { return m_adquirida; }
    QString caminho() const { return m_caminho; }

    static QString pastaPorDefeito();

private:
    QString m_caminho;
    std::unique_ptr<QLockFile> m_lock;
    bool m_adquirida = false;
};

inline constexpr const char *MensagemSegundaInstancia = "Só pode iniciar uma instância da aplicação de cada vez!";

} // namespace wd::startup
