#pragma once

#include "core/ciphers/cipher_keys.h"
#include "platform/settings/settings_store.h"
#include "session/servers/lista_servidores.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace wd::test {

// A clean server list under a known connection key while it lives; the key
// is put back and the list cleared when it goes.
class ListaServidoresLimpa {
public:
    static inline const QString kChave = QStringLiteral("ChaveTeste12");

    ListaServidoresLimpa() : m_chaveAnterior(qgetenv(cipherkeys::ConnectionKeyVariable))
    {
        qputenv(cipherkeys::ConnectionKeyVariable, kChave.toUtf8());
        limpa();
    }
    ~ListaServidoresLimpa()
    {
        limpa();
        session::defineLeitorFirmas({});
        if (m_chaveAnterior.isEmpty())
            qunsetenv(cipherkeys::ConnectionKeyVariable);
        else
            qputenv(cipherkeys::ConnectionKeyVariable, m_chaveAnterior);
    }
    ListaServidoresLimpa(const ListaServidoresLimpa &) = delete;
    ListaServidoresLimpa &operator=(const ListaServidoresLimpa &) = delete;

    static void limpa() { settings::deleteSetting(aplicacao(), seccao()); }
    static QString aplicacao() { return QString::fromUtf8(session::AplicacaoListaServidores); }
    static QString seccao() { return QString::fromUtf8(session::SeccaoListaServidores); }
    // The stored value, "<nada>" when the key is not there.
    static QString valor(const QString &chave)
    {
        return settings::getSetting(aplicacao(), seccao(), chave, QStringLiteral("<nada>"));
    }
    static void escreve(int n, const QString &servidor, const QString &login = {}, const QString &password = {},
                        const QString &tipo = QStringLiteral("SQL"))
    {
        const QString p = QString::number(n);
        settings::saveSetting(aplicacao(), seccao(), p + QStringLiteral("Servidor"), servidor);
        settings::saveSetting(aplicacao(), seccao(), p + QStringLiteral("Login"), login);
        settings::saveSetting(aplicacao(), seccao(), p + QStringLiteral("Password"), password);
        settings::saveSetting(aplicacao(), seccao(), p + QStringLiteral("TipoAutenticacao"), tipo);
    }

private:
    QByteArray m_chaveAnterior;
};

class ServidoresTest : public TempDirTest {
protected:
    static inline const QString kChave = ListaServidoresLimpa::kChave;
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_lista.emplace();
    }
    void TearDown() override { m_lista.reset(); }

    static QString valor(const QString &chave) { return ListaServidoresLimpa::valor(chave); }
    static void escreve(int n, const QString &servidor, const QString &login = {}, const QString &password = {},
                        const QString &tipo = QStringLiteral("SQL"))
    {
        ListaServidoresLimpa::escreve(n, servidor, login, password, tipo);
    }

private:
    std::optional<ListaServidoresLimpa> m_lista;
};

} // namespace wd::test
