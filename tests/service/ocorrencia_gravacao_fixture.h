#pragma once

// The occurrence save on a company with the program's tables: a customer pole
// "00003" supported by the service pole "00001", products A and B, and the
// ledger rows each test puts where it needs them. The entries are those the
// entry form hands over at "&Gravar".

#include "core/logs/log_geral.h"
#include "core/schema/program_tables.h"
#include "platform/db/sql_quote.h"
#include "service/rental/movimentos.h"
#include "service/occurrences/gravacao_ocorrencia.h"
#include "support/company_session.h"

#include <QDateTime>

namespace wd::test {

inline const QString kCaptionOcorrencias = QString::fromUtf8("Registo de Ocorrências");
inline const QString kPoloCliente = QStringLiteral("00003");
inline const QString kPoloTecnico = QStringLiteral("00001");

// A complete new occurrence, registered on 2024-03-05 at 09:00, not concluded.
inline service::PedidoOcorrencia pedidoCompleto()
{
    service::PedidoOcorrencia p;
    service::Aluguer::DadosOcorrencia &d = p.dados;
    d.dataRegisto = QStringLiteral("2024-03-05");
    d.horaRegisto = QStringLiteral("09:00");
    d.cliente = QStringLiteral("C1");
    d.numContrato = QStringLiteral("CT1");
    d.polo = kPoloCliente;
    d.tecnico = QStringLiteral("T1");
    d.poloIntervencao = kPoloTecnico;
    d.ocorrencia = QStringLiteral("OC1");
    d.responsavel = QStringLiteral("Sr. Silva");
    d.observacao = QStringLiteral("Não liga");
    return p;
}

// The same, concluded on 2024-03-05 at 17:30.
inline service::PedidoOcorrencia pedidoConcluido()
{
    service::PedidoOcorrencia p = pedidoCompleto();
    p.dados.dataConclusao = QStringLiteral("2024-03-05");
    p.dados.horaConclusao = QStringLiteral("17:30");
    p.dados.intervencao = QStringLiteral("IN1");
    return p;
}

class OcorrenciaGravacaoTest : public CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        actualizaTabelasPrograma(gConnEmpresa());
        engine().setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 1, 2)); });
        registerMeteNoLogGeral(engine());
        exec(QStringLiteral("insert into Produtos (Codigo,Descricao) values ('A','Router'),('B','Modem')"));
        exec(QString::fromUtf8("insert into TabPolos (Codigo,Descricao,Tipo,Cliente,PoloApoio) values "
                               "('00001','Sede','Pólo','',''),('00003','Loja Maria','Cliente','C1','00001')"));
    }

    // A manual ledger row of one unit, committed.
    static void movimento(const QString &tipo, const QString &produto, const QString &polo,
                          const QString &data = QStringLiteral("2024-03-01"),
                          const QString &hora = QStringLiteral("08:00"), ado::Connection conn = gConnEmpresa())
    {
        conn.Execute(QStringLiteral("insert into MovAluguerProdutos (NumProcesso,Data,Hora,Movimento,Estado,Sinal,"
                                    "Quantidade,Polo,Produto) values ('00000001',%1,%2,%3,'',%4,1,%5,%6)")
                         .arg(db::sqlQuote(data), db::sqlQuote(hora), db::sqlQuote(tipo),
                              QString::number(service::Aluguer::SinalMovimento(tipo)), db::sqlQuote(polo),
                              db::sqlQuote(produto)),
                     nullptr, ado::adExecuteNoRecords);
    }

    // The rows an occurrence wrote to the ledger, in the order written.
    static QList<QStringList> movimentosDe(const QString &numProcesso)
    {
        return rows(QStringLiteral("select Movimento,Polo,Produto,Data,Hora,Estado,Sinal "
                                   "from MovAluguerProdutos where NumProcesso=%1 order by NumRegisto")
                        .arg(db::sqlQuote(numProcesso)));
    }
    static int contagem(const QString &tabela)
    {
        return rows(QStringLiteral("select count(*) from ") + tabela).value(0).value(0).toInt();
    }

    service::Gravacao grava(const service::PedidoOcorrencia &p)
    {
        return service::GravaOcorrencia(kCaptionOcorrencias, p);
    }
};

} // namespace wd::test
