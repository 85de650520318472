#pragma once

// The exchange's tests: a company on the embedded server whose exchange
// settings name the server's own exchange database "QueltComNet" (made from
// schema/queltcomnet), the general key set, today fixed by the controls'
// clock, and the posting's report and outbox at hand.

#include "core/ciphers/cipher_keys.h"
#include "core/ediv/ediv.h"
#include "exchange/quelt_com_net.h"
#include "platform/db/company/schema_scripts.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "support/company_session.h"
#include "ui/controls/control_clock.h"

#include <QDate>

#include <gtest/gtest.h>

namespace wd::test {

inline const QString kTituloErro = QStringLiteral("Exportação de Ficheiros (QueltComNet) -> Exportar");
inline const QString kCRLF = QStringLiteral("\r\n");
inline const QString kRecusada = QStringLiteral("Processo não concluido. Registo sem Dados");

// The arguments of one posting, each a variable as the dispatcher takes them.
struct Envio {
    QString tipoTrans, tipoDoc, numeroDoc, dataDoc, anoDoc, texto, entidade, cliFor;
    bool vendedores = false;
    QString anexo1, nomeFicheiro1, anexo2, nomeFicheiro2, entidadeQEM;

    bool posta()
    {
        return exchange::gQueltComNet().Gera_Ficheiro_bln(tipoTrans, tipoDoc, numeroDoc, dataDoc, anoDoc, texto,
                                                          entidade, cliFor, vendedores, anexo1, nomeFicheiro1,
                                                          anexo2, nomeFicheiro2, entidadeQEM);
    }
};

class TrocaTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        m_chaveAntes = qgetenv(cipherkeys::GeneralKeyVariable);
        m_tinhaChave = qEnvironmentVariableIsSet(cipherkeys::GeneralKeyVariable);
        qputenv(cipherkeys::GeneralKeyVariable, "ChaveGeralTroca17");
        ASSERT_TRUE(engine().createDatabase(serverName(), QStringLiteral("QueltComNet")));
        try {
            db::ConnectionParams params;
            params.server = serverName();
            params.database = QStringLiteral("QueltComNet");
            auto session = engine().createSession();
            session->open(params);
            db::runSchemaScripts(*session, QStringLiteral("queltcomnet"));
        } catch (const std::exception &e) {
            FAIL() << "exchange database: " << e.what();
        }
        ui::setControlsToday([] { return QDate(2025, 2, 3); });
        exec(QStringLiteral("insert into QueltComNet_Config (Codigo,CodigoSEDE,Contribuinte,Servidor,Login,Password) "
                            "values ('LOJA1','SEDE','501234567',%1,'sa',%2)")
                 .arg(db::sqlQuote(serverName()), db::sqlQuote(gEDiv().Encrypt(QStringLiteral("teste")))));
    }

    void TearDown() override
    {
        ui::setControlsToday({});
        if (m_tinhaChave)
            qputenv(cipherkeys::GeneralKeyVariable, m_chaveAntes);
        else
            qunsetenv(cipherkeys::GeneralKeyVariable);
        CompanySessionTest::TearDown();
    }

    static exchange::RelatorioExportacao &relatorio() { return exchange::gQueltComNet().relatorio(); }
    // The message the last posting built (what the export window shows).
    static QString mensagem() { return relatorio().mensagem(); }

    ado::Connection troca()
    {
        ado::Connection conn;
        conn.Open(connectionText(QStringLiteral("QueltComNet")));
        return conn;
    }
    QList<QStringList> caixaSaida(const QString &colunas = QStringLiteral("*"))
    {
        return rows(QStringLiteral("select ") + colunas + QStringLiteral(" from FicheirosEnviar order by NumRegisto"),
                    troca());
    }
    // The posting's refusal: the error box holding the text, answered.
    void esperaErro(const QString &contem) { prompts().expectMessage(contem, forms::vbOK); }
    // It came once, under the posting's title.
    void confirmaErro()
    {
        ASSERT_EQ(prompts().records().size(), 1);
        EXPECT_EQ(prompts().records().last().title, kTituloErro);
    }

private:
    QByteArray m_chaveAntes;
    bool m_tinhaChave = false;
};

// A line of a message laid out from a table of fields: each starts where the
// one before ended (the test fails otherwise). "E" is left-aligned and cut
// to the width, "D" right-aligned, "L" a literal of exactly its width.
struct Campo {
    int posicao;
    int largura;
    const char *modo;
    QString valor;
};

inline QString monta(std::initializer_list<Campo> campos)
{
    QString linha;
    for (const Campo &c : campos) {
        EXPECT_EQ(linha.size() + 1, c.posicao) << "field at " << c.posicao << " does not follow the one before";
        const QString modo = QString::fromLatin1(c.modo);
        if (modo == QLatin1String("L")) {
            EXPECT_EQ(c.valor.size(), c.largura) << "literal at " << c.posicao;
            linha += c.valor;
        } else if (modo == QLatin1String("D")) {
            EXPECT_LE(c.valor.size(), c.largura) << "right-aligned value at " << c.posicao;
            linha += c.valor.rightJustified(c.largura, u' ');
        } else {
            linha += c.valor.left(c.largura).leftJustified(c.largura, u' ');
        }
    }
    return linha;
}

inline QString brancos(int n) { return QString(n, u' '); }

} // namespace wd::test
