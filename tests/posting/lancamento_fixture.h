#pragma once

// A company with what a posting reads: the general parameters (stock
// controlled), the user's action log switched on, a warehouse, VAT codes,
// movement types and products; the procedures of the embedded server; and a
// posting connection with its transaction open.

#include "posting/lanc_mov_produto.h"
#include "posting/procedimentos_lancamento.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/db/ado/recordset.h"
#include "support/company_session.h"
#include "ui/dialogs/msg_informa.h"

#include <gtest/gtest.h>

namespace wd::test {

class LancamentoTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        installInformationBox();
        registaProcedimentosLancamento(engine());
        parametrosGerais().gCambioDefeito = QStringLiteral("E");
        exec(QStringLiteral("insert into ParamGeral (ControlaQuant, CodigoBarras) values ('1', '0')"));
        exec(QStringLiteral("insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('01', 1)"));
        exec(QStringLiteral("insert into Armazens (Codigo, Descricao) values ('001', 'Sede'), ('002', 'Loja')"));
        exec(QStringLiteral("insert into TabIva (Codigo, Taxa, TaxaCustos) values ('N', 23, 0), ('C', 23, 23)"));
        exec(QStringLiteral("insert into TabTipoMov (Codigo, TipoMovClassifica) values ('GTS', 'GT'), ('ORC', 'OR')"));
        exec(QStringLiteral(
            "insert into Produtos (Codigo, Descricao, ctrlexistencia, PrecoMedioCusto, UltPrecoCompra, UltPrecoCusto, "
            "UnidadeVenda, DiasDevolucao, Lote, Referencia, ForneceExterno, VendedorHabitual) values "
            "('P001', 'Cabo 3m', '1', 5, 4, 4.5, 'UN', 0, 0, '0', 'FX', '01'), "
            "('P002', 'Filtro', '1', 0, 0, 0, 'CX', 30, 0, '0', '', '01'), "
            "('PL', 'Por lotes', '1', 0, 0, 0, 'UN', 0, 1, '0', '', '01')"));
        m_conn.Open(connectionText());
        m_conn.BeginTrans();
    }
    void TearDown() override
    {
        if (m_conn.State() == ado::adStateOpen) {
            try {
                m_conn.RollbackTrans();
            } catch (const std::exception &) {
            }
            m_conn.Close();
        }
        CompanySessionTest::TearDown();
    }

    // An open "S+" customer line of one unit of P001 at 10, in warehouse 001,
    // on the posting connection.
    posting::LancamentoMovProduto linha(const QString &codigo = QStringLiteral("P001"))
    {
        posting::LancamentoMovProduto l;
        l.strOrigem = QStringLiteral("Documento de Transporte");
        l.strCodigo = codigo;
        l.strDescricao = QStringLiteral("Cabo 3m");
        l.strTipo = QStringLiteral("GTS");
        l.strData = QStringLiteral("2024-03-05");
        l.curPreco = Currency::fromInt(10);
        l.curQuantNormal = Currency::fromInt(1);
        l.strTerceiro = QStringLiteral("C1");
        l.strCliFor = QStringLiteral("C");
        l.strArmazem = QStringLiteral("001");
        l.strAfectaStk = QStringLiteral("S+");
        l.strAplic = QStringLiteral("FC");
        l.strFechado = QStringLiteral("N");
        l.Extra.Conn = m_conn;
        return l;
    }
    // A statement inside the posting's transaction.
    void sql(const QString &texto) { m_conn.Execute(texto, nullptr, ado::adExecuteNoRecords); }
    // Stock of a product in a warehouse, inside the posting's transaction.
    void stock(const QString &codigo, const char *quantidade, const QString &armazem = QStringLiteral("001"),
               const QString &lote = {})
    {
        sql(QStringLiteral("insert into MovProduto (Codigo, Armazem, QuantNormal, AfectaStk, Estado, Lote, Data) "
                            "values (%1, %2, %3, 'E+', 'N', %4, '2024-01-01')")
                 .arg(q(codigo), q(armazem), QString::fromLatin1(quantidade), q(lote)));
    }
    static QString q(const QString &s) { return u'\'' + s + u'\''; }

public:
    // Columns of the posted row, read on the posting connection.
    QList<Variant> coluna(qint32 numRegisto, const QString &colunas)
    {
        ado::Recordset rs = m_conn.Execute(QStringLiteral("select ") + colunas
                                           + QStringLiteral(" from MovProduto where NumRegisto=")
                                           + QString::number(numRegisto));
        QList<Variant> out;
        if (!rs.Eof())
            for (int i = 0; i < rs.Fields().Count(); ++i)
                out << rs(i).Value();
        rs.Close();
        return out;
    }
    QString texto(qint32 numRegisto, const QString &c) { return coluna(numRegisto, c).value(0).toStringOrEmpty(); }
    Currency valor(qint32 numRegisto, const QString &c) { return coluna(numRegisto, c).value(0).toCurrency(); }
    static Currency c(const char *t) { return *Currency::parse(QString::fromLatin1(t)); }

protected:
    ado::Connection m_conn;
};

} // namespace wd::test
