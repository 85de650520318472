#pragma once

// A company with a session for the points: customers with their pairs, cards
// with situations and validity, the settings row, history rows, and today
// fixed on the workstation's clock.

#include "core/parameters/parametros_gerais.h"
#include "loyalty/points/pontos.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/currency.h"
#include "support/company_session.h"
#include "ui/controls/control_clock.h"

#include <QDate>
#include <QString>

namespace wd::test {

class PontosTest : public CompanySessionTest {
protected:
    static QString hoje() { return QStringLiteral("2024-03-15"); }

    void SetUp() override
    {
        CompanySessionTest::SetUp();
        m_casas = parametrosGerais().gCasasDecimais;
        parametrosGerais().gCasasDecimais = 2;
        ui::setControlsToday([] { return QDate(2024, 3, 15); });
        exec(QStringLiteral("insert into TabSituacao (Codigo,Descricao,Movimenta) values ('ACT','Activo',1),"
                            "('BLQ','Bloqueado',0),('VER','Verdadeiro',-1)"));
    }
    void TearDown() override
    {
        ui::setControlsToday({});
        parametrosGerais().gCasasDecimais = m_casas;
        CompanySessionTest::TearDown();
    }

    static loyalty::Pontos &pontos() { return loyalty::gPontos(); }
    static Currency c(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }
    static QString q(const QString &texto) { return db::sqlQuote(texto); }

    // A customer who earns `pontosSoma` points for every `valorSoma` and
    // spends `pontosSubtrai` for every `valorSubtrai`; the minimum for
    // earning given as SQL ("null", "50").
    static void cliente(const QString &codigo, const QString &valorSoma = QStringLiteral("1"),
                        const QString &pontosSoma = QStringLiteral("1"),
                        const QString &valorSubtrai = QStringLiteral("1"),
                        const QString &pontosSubtrai = QStringLiteral("1"),
                        const QString &minimo = QStringLiteral("null"))
    {
        exec(QStringLiteral("insert into Clientes (Codigo,Descricao,ClientePontos,ValorCarrespondenteSoma,"
                            "PontosSomaValor,ValorCarrespondenteSubtrai,PontosSubtraiValor,ValorMinimoPontos) values "
                            "(%1,%2,1,%3,%4,%5,%6,%7)")
                 .arg(q(codigo), q(QStringLiteral("Cliente ") + codigo), valorSoma, pontosSoma, valorSubtrai,
                      pontosSubtrai, minimo));
    }
    // A card; dates as SQL ("null", "'2024-01-01'", "''").
    static void cartao(const QString &cliente, const QString &numero, const QString &situacao = QStringLiteral("ACT"),
                       const QString &inicial = QStringLiteral("null"), const QString &final_ = QStringLiteral("null"))
    {
        exec(QStringLiteral("insert into PontosCartoes (Cliente,NumCartao,TipoCartao,Situacao,DataValidadeInicial,"
                            "DataValidadeFinal,CartaoDefault) values (%1,%2,'001',%3,%4,%5,0)")
                 .arg(q(cliente), q(numero), q(situacao), inicial, final_));
    }
    // The settings row with the given columns and values as SQL; the totals'
    // rounding mode is 4 (none) unless given, since a Null mode is an error
    // for every writer.
    static void configuracao(QStringList colunas, QStringList valores)
    {
        if (!colunas.contains(QStringLiteral("Arrendodamento"))) {
            colunas << QStringLiteral("Arrendodamento");
            valores << QStringLiteral("4");
        }
        exec(QStringLiteral("insert into PontosConfig (%1) values (%2)")
                 .arg(colunas.join(u','), valores.join(u',')));
    }
    // A movement row as a document or manual movement would leave it.
    static void movimento(const QString &cliente, const QString &cartao, const QString &afecta, const QString &pontos,
                          const QString &valor = QStringLiteral("0"), const QString &data = QStringLiteral("2024-03-01"),
                          const QString &tipo = QString(), const QString &numero = QString())
    {
        exec(QStringLiteral("insert into PontosHistorico (Terceiro,CliFor,NumCartao,Tipo,Numero,Data,Afecta,ValorIncid,"
                            "Pontos,LancManual,Utilizador) values (%1,'C',%2,%3,%4,%5,%6,%7,%8,%9,'01')")
                 .arg(q(cliente), q(cartao), q(tipo), q(numero), q(data), q(afecta), valor, pontos,
                      tipo.isEmpty() ? QStringLiteral("1") : QStringLiteral("0")));
    }
    static int contagem(const QString &tabela)
    {
        return rows(QStringLiteral("select count(*) from ") + tabela).value(0).value(0).toInt();
    }
    // The customer's points balance of one card, as the callers ask for it.
    static Currency saldoCartao(const QString &cliente, const QString &cartao)
    {
        return pontos().SaldoPontos_Cliente(QStringLiteral("C"), cliente, cartao, {}, {}, {});
    }

private:
    int m_casas = 0;
};

} // namespace wd::test
