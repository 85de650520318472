// The posting of document lines: 1,000 "S+" lines checked against stock, in
// one transaction, of a product with 100,000 earlier lines over ten
// warehouses, through LancMovProduto; against the same final rows inserted
// with one prepared INSERT each plus the one balance sum per line, through the
// same database API and transaction.

#include "bench_company.h"
#include "bench_util.h"

#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/engines.h"
#include "posting/lanc_mov_produto.h"
#include "posting/mete_no_mov_pro.h"
#include "posting/saldo_produto.h"
#include "pricing/calculos.h"
#include "pricing/impostos.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace {

constexpr int earlierLines = 100000;
constexpr int warehouses = 10;
constexpr int postedLines = 1000;

QString warehouse(int i) { return QStringLiteral("%1").arg(i % warehouses + 1, 3, 10, QLatin1Char('0')); }

wd::posting::LancamentoMovProduto line(int i, const wd::ado::Connection &conn)
{
    wd::posting::LancamentoMovProduto l;
    l.strOrigem = QStringLiteral("Documento de Transporte");
    l.strCodigo = QStringLiteral("P1");
    l.strDescricao = QStringLiteral("Cabo 3m");
    l.strTipo = QStringLiteral("GTS");
    l.strData = QStringLiteral("2024-03-05");
    l.curPreco = wd::Currency::fromInt(10);
    l.curQuantNormal = wd::Currency::fromInt(1);
    l.strTerceiro = QStringLiteral("C1");
    l.strCliFor = QStringLiteral("C");
    l.strArmazem = warehouse(i);
    l.strAfectaStk = QStringLiteral("S+");
    l.strAplic = QStringLiteral("FC");
    l.strFechado = QStringLiteral("N");
    l.Extra.Conn = conn;
    return l;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    wd::registerMeteNoLogGeral(*engine);
    wd::registerSaldoProduto(*engine);
    wd::posting::registerMeteNoMovPro(*engine);
    wd::pricing::registerConverteCodigoProduto(*engine);
    wd::pricing::registerGetOutrosImpostosMovProGrelha(*engine);
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    {
        auto session = wd::bench::openCompany(*engine);
        std::vector<wd::db::BoundParameter> none;
        for (const char *sql : {"insert into ParamGeral (ControlaQuant) values ('1')",
                                "insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('01', 1)",
                                "insert into Produtos (Codigo, Descricao, ctrlexistencia, PrecoMedioCusto, UltPrecoCompra, "
                                "UltPrecoCusto, UnidadeVenda, Lote, Referencia) values ('P1', 'Cabo 3m', '1', 5, 4, 4.5, "
                                "'UN', 0, '0')"})
            session->execute(QString::fromLatin1(sql), none);
        session->beginTransaction();
        const QString effects[] = {QStringLiteral("E+"), QStringLiteral("S+"), QStringLiteral("E+"), QStringLiteral("S-"),
                                   QStringLiteral("E-"), QStringLiteral("E+"), QStringLiteral("NA")};
        for (int i = 0; i < earlierLines; ++i) {
            std::vector<wd::db::BoundParameter> params(4);
            params[0].value = warehouse(i / 7);
            params[1].type = wd::db::AdoType::Currency;
            params[1].value = wd::Currency::fromInt(i % 5 + 1);
            params[2].value = effects[i % 7];
            params[3].value = QStringLiteral("2024-%1-01").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
            session->execute(QStringLiteral("insert into MovProduto (Codigo,Armazem,QuantNormal,AfectaStk,Estado,Data,"
                                            "PMCusto,UPCompra,UPCusto) values ('P1',?,?,?,'N',?,5,4,4.5)"),
                             params);
        }
        session->commitTransaction();
    }

    const QString text = QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001");
    wd::gUtilizador() = QStringLiteral("01");
    wd::parametrosGerais().gCambioDefeito = QStringLiteral("E");
    wd::gConnEmpresa().Open(text);
    wd::ado::Connection conn;
    conn.Open(text);

    bool failed = false;
    auto ours = [&] {
        conn.BeginTrans();
        for (int i = 0; i < postedLines; ++i) {
            wd::posting::LancamentoMovProduto l = line(i, conn);
            if (!wd::posting::LancMovProduto(l)) {
                std::fprintf(stderr, "refused: %s\n", qPrintable(wd::gUltimaMensagemErro()));
                failed = true;
                break;
            }
        }
        conn.RollbackTrans();
    };
    // The reference: the balance sum, then the row with every value the
    // posting gives it, each a bound statement.
    auto reference = [&] {
        conn.BeginTrans();
        for (int i = 0; i < postedLines; ++i) {
            wd::ado::Command saldo;
            saldo.setActiveConnection(conn);
            saldo.setCommandText(QStringLiteral(
                "Select IsNull(Sum(Case When AfectaStk='E+' or AfectaStk='S-' Then QuantNormal When AfectaStk='E-' "
                "or AfectaStk='S+' Then -QuantNormal Else 0 End),0) From MovProduto With (NoLock) Where "
                "IsNull(Estado,'')<>'A' and Codigo=? and Armazem=?"));
            saldo.Parameters().Append(saldo.CreateParameter({}, wd::ado::adVarWChar, wd::ado::adParamInput, 15, QStringLiteral("P1")));
            saldo.Parameters().Append(saldo.CreateParameter({}, wd::ado::adVarWChar, wd::ado::adParamInput, 3, warehouse(i)));
            wd::ado::Recordset rs = saldo.Execute();
            if (rs.Fields().Item(0).Value().toCurrency() < wd::Currency::fromInt(1))
                failed = true;
            rs.Close();
            wd::ado::Command insert;
            insert.setActiveConnection(conn);
            insert.setCommandText(QStringLiteral(
                "insert into MovProduto (Codigo,Descricao,Tipo,Numero,Ano,Data,Preco,QuantNormal,Terceiro,CliFor,"
                "Unidade,Armazem,AfectaStk,Aplic,Fechado,Sinal,Localizacao,Cambio,ValCambio,PMCusto,UPCompra,UPCusto,"
                "PrecoAplicado,Utilizador,DataSys,Integrou,SelecFecha,Identifica,Estado,Hora,Estado_DataSys,"
                "Estado_Motivo,Estado_Utilizador,CodigoBarras,UPCustoFicha) values "
                "('P1','Cabo 3m','GTS','','2024','2024-03-05',10,1,'C1','C','UN',?,'S+','FC','N',1,'0','E',1,5,4,4.5,"
                "10,'01',GetDate(),'N',1,?,'N','10:00:00',GetDate(),'','01','',0)"));
            insert.Parameters().Append(insert.CreateParameter({}, wd::ado::adVarWChar, wd::ado::adParamInput, 3, warehouse(i)));
            insert.Parameters().Append(insert.CreateParameter({}, wd::ado::adVarWChar, wd::ado::adParamInput, 50,
                                                              QUuid::createUuid().toString(QUuid::WithBraces).toUpper()));
            insert.Execute();
        }
        conn.RollbackTrans();
    };
    ours();
    if (failed)
        return 1;
    wd::bench::compare("posting.line", 3, ours, reference, "earlier=100000 warehouses=10 lines=1000");
    conn.Close();
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return failed ? 1 : 0;
}
