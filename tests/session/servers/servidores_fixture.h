#pragma once

#include "core/ciphers/cipher_keys.h"
#include "platform/settings/settings_store.h"
#include "session/servers/lista_servidores.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QString>

namespace wd::test {

// A clean server list under a known connection key; the key and the list are
// put back as they were when the test ends.
class ServidoresTest : public TempDirTest {
protected:
    static inline const QString kChave = QStringLiteral("ChaveTeste12");

    void SetUp() override
    {
        TempDirTest::SetUp();
        m_chaveAnterior = qgetenv(cipherkeys::ConnectionKeyVariable);
        qputenv(cipherkeys::ConnectionKeyVariable, kChave.toUtf8());
        limpa();
    }
    void TearDown() override
    {
        limpa();
        session::defineLeitorFirmas({});
        if (m_chaveAnterior.isEmpty())
            qunsetenv(cipherkeys::ConnectionKeyVariable);
        else
            qputenv(cipherkeys::ConnectionKeyVariable, m_chaveAnterior);
    }

    static void limpa()
    {
        settings::deleteSetting(aplicacao(), seccao());
    }
    static QString aplicacao() { return QString::fromUtf8(session::AplicacaoListaServidores); }
    static QString seccao() { return QString::fromUtf8(session::SeccaoListaServidores); }
    static QString valor(const QString &chave) { return settings::getSetting(aplicacao(), seccao(), chave, QStringLiteral("<nada>")); }
    static void escreve(int n, const QString &servidor, const QString &login = {}, const QString &password = {},
                        const QString &tipo = QStringLiteral("SQL"))
    {
        settings::saveSetting(aplicacao(), seccao(), QString::number(n) + QStringLiteral("Servidor"), servidor);
        settings::saveSetting(aplicacao(), seccao(), QString::number(n) + QStringLiteral("Login"), login);
        settings::saveSetting(aplicacao(), seccao(), QString::number(n) + QStringLiteral("Password"), password);
        settings::saveSetting(aplicacao(), seccao(), QString::number(n) + QStringLiteral("TipoAutenticacao"), tipo);
    }

private:
    QByteArray m_chaveAnterior;
};

} // namespace wd::test
