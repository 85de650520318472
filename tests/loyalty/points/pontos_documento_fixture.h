#pragma once

// A company whose customer C1 takes part in points with card K1: the
// invoicing type FAC and the current-account type LCL earn points for him,
// product lines and rules written as the documents leave them, the
// computation's clock fixed at 11:00.

#include "pontos_fixture.h"

#include "loyalty/points/calculo_pontos.h"
#include "platform/forms/form_registry.h"
#include "rules/ravo/ravo.h"
#include "support/scripted_prompts.h"

#include <QCoreApplication>
#include <QTime>

namespace wd::test {

class PontosDocumentoTest : public PontosTest {
protected:
    void SetUp() override
    {
        PontosTest::SetUp();
        m_relogio = loyalty::defineRelogioPontos([this] { return m_hora; });
        cliente(QStringLiteral("C1"), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("10"),
                QStringLiteral("1"));
        exec(QStringLiteral("update Clientes set ControlaContaCorrente=1,ValorIliq=1,ValorDesc=1,ValorIVA=0"));
        cartao(QStringLiteral("C1"), QStringLiteral("K1"));
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo) values ('FAC','Factura','FC'),"
                            "('LCL','Lançamento','CL'),('DEV','Devolução','FC'),('OUT','Outro','ST')"));
    }
    void TearDown() override
    {
        forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        loyalty::defineRelogioPontos(std::move(m_relogio));
        gRavo().setProgramasIrmaos({});
        gRavo().setNomeExecutavel({});
        PontosTest::TearDown();
    }

    void horas(int h, int m) { m_hora = QTime(h, m); }

    // The customer's configuration of a type: the column it is listed in
    // and the control kind as SQL.
    static void tipoDoCliente(const char *coluna, const QString &tipo, const QString &controlo,
                              const QString &cliente = QStringLiteral("C1"))
    {
        exec(QStringLiteral("insert into PontosTiposClientes (Cliente,%1,TipoControlo) values (%2,%3,%4)")
                 .arg(QString::fromLatin1(coluna), q(cliente), q(tipo), controlo));
    }
    // A customer line of a document of 10-03-2024, its amounts as SQL.
    static void linha(const QString &tipo, const QString &numero, const QString &produto, const QString &quantidade,
                      const QString &iliquido, const QString &desconto = QStringLiteral("0"),
                      const QString &iva = QStringLiteral("0"), const QString &armazem = QStringLiteral("'001'"))
    {
        exec(QStringLiteral("insert into MovProduto (Codigo,Descricao,Tipo,Numero,Ano,Data,QuantNormal,ValorIliq,"
                            "TotalDesconto,ValorIva,CliFor,Armazem) values (%1,%2,%3,%4,'2024','2024-03-10',%5,%6,%7,"
                            "%8,'C',%9)")
                 .arg(q(produto), q(QStringLiteral("Produto ") + produto), q(tipo), q(numero), quantidade, iliquido,
                      desconto, iva, armazem));
    }
    // C1's rule for a product: limits as SQL, then the nine values.
    static void regra(const QString &produto, const QString &armazem, const QString &dataInicial,
                      const QString &dataFinal, const QString &horaInicial, const QString &horaFinal,
                      const QString &valores)
    {
        exec(QStringLiteral("insert into PontosClienteProduto (Cliente,Produto,Armazem,DataInicial,DataFinal,"
                            "HoraInicial,HoraFinal,ValorIliq,ValorDesc,ValorIVA,PontosSomaQty,PontosSubtraiQty,"
                            "PontosSomaValor,ValorCarrespondenteSoma,PontosSubtraiValor,ValorCarrespondenteSubtrai) "
                            "values ('C1',%1,%2,%3,%4,%5,%6,%7)")
                 .arg(q(produto), armazem, dataInicial, dataFinal, horaInicial, horaFinal, valores));
    }
    // A current-account header of 10-03-2024.
    static void cabecalho(const QString &tipo, const QString &numero, const QString &valor, const QString &desconto,
                          const QString &iva)
    {
        exec(QStringLiteral("insert into MovCliente (Codigo,Tipo,Numero,Ano,Data,Valor,Desconto,IVA) values "
                            "('C1',%1,%2,'2024','2024-03-10',%3,%4,%5)")
                 .arg(q(tipo), q(numero), valor, desconto, iva));
    }
    static loyalty::CalculoPontos calcula(const QString &tipo, const QString &numero = QStringLiteral("00000001"))
    {
        return loyalty::calculaPontosDocumento(QStringLiteral("C1"), tipo, numero, QStringLiteral("2024-03-10"),
                                               loyalty::horaPontos());
    }

private:
    loyalty::RelogioPontos m_relogio;
    QTime m_hora{11, 0};
};

} // namespace wd::test
