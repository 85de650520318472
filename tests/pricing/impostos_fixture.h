#pragma once

// A company for the other taxes: the company's two decimals of values and
// prices, VAT codes with and without VAT included, the grid's procedure on
// the embedded server, and helpers that post lines and read tax rows back.

#include "core/parameters/parametros_gerais.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/tsql/tsql_functions.h"
#include "pricing/impostos.h"
#include "support/company_session.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace wd::test {

inline Currency dinheiro(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

// Another workstation: writes made on the company's file itself, which
// nothing of this program sees made.
class OutroPosto {
public:
    explicit OutroPosto(const QString &ficheiro)
    {
        m_aberto = sqlite3_open_v2(ficheiro.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (m_aberto)
            db::tsql::registerFunctions(m_db, &m_funcoes);
    }
    ~OutroPosto() { sqlite3_close(m_db); }
    OutroPosto(const OutroPosto &) = delete;
    OutroPosto &operator=(const OutroPosto &) = delete;
    bool aberto() const { return m_aberto; }
    void executa(const char *sql)
    {
        char *erro = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_aberto = false;
    db::tsql::FunctionContext m_funcoes;
};

class ImpostosTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        pricing::registerGetOutrosImpostosMovProGrelha(engine());
        parametrosGerais().gCasasDecimais = 2;
        parametrosGerais().gCasasDecimaisPreco = 2;
        parametrosGerais().gCliDiversos = QStringLiteral("DIV");
        exec(QStringLiteral("insert into TabIva (Codigo,Taxa,Incluido) values ('23',23,0),('IN',23,1),('06',6,0)"));
    }
    void TearDown() override
    {
        parametrosGerais() = ParametrosGerais();
        CompanySessionTest::TearDown();
    }

    static pricing::Impostos &impostos() { return pricing::gImpostos(); }

    // The company's file, for another workstation's writes.
    QString ficheiroDaEmpresa()
    {
        return engine().serverFolder(serverName()) + QLatin1Char('/') + companyDatabase() + QStringLiteral(".sqlite");
    }

    // A customer ("Clientes") or supplier ("Fornece") with its list of taxes
    // and its line and general VAT rounding.
    static void entidade(const char *tabela, const char *codigo, const QString &lista, int decLin = 2,
                         int arreLin = 1, int decGeral = 2, int arreGeral = 1)
    {
        exec(QStringLiteral("insert into %1 (Codigo,Impostos,DecIvaLin,ArreIvaLin,DecIvaGeral,ArreIvaGeral) "
                            "values ('%2',%3,%4,%5,%6,%7)")
                 .arg(QLatin1String(tabela), QLatin1String(codigo),
                      lista.isNull() ? QStringLiteral("NULL") : QString(QLatin1Char('\'') + lista + QLatin1Char('\'')))
                 .arg(decLin)
                 .arg(arreLin)
                 .arg(decGeral)
                 .arg(arreGeral));
    }

    // A definition: the values of ProdutosImpostos (Produto,Codigo,
    // ValorUnitario,Factor1,Factor2,Factor3,Incid_Iliquido,Incid_Desconto,
    // ValorResulSujeitoIVA,CalculaPrecoZero,MotivoIseIva) as SQL.
    static void definicao(const QString &valores)
    {
        exec(QStringLiteral("insert into ProdutosImpostos (Produto,Codigo,ValorUnitario,Factor1,Factor2,Factor3,"
                            "Incid_Iliquido,Incid_Desconto,ValorResulSujeitoIVA,CalculaPrecoZero,MotivoIseIva) "
                            "values (")
             + valores + QLatin1Char(')'));
    }

    struct Linha {
        QString tipo = QStringLiteral("FAC");
        QString numero = QStringLiteral("00000001");
        QString ano = QStringLiteral("2024");
        QString cliFor = QStringLiteral("C");
        QString terceiro;
        QString codigo;
        QString identifica;
        const char *quantidade = "1";
        const char *preco = "10";
        const char *valorIliquido = "10";
        const char *totalDesconto = "0";
        const char *ivaTabela = "23";
        const char *ivaTaxa = "23";
    };

    // A line of the table ("MovProduto" or "HistoricoGuias"); its NumRegisto.
    static qint32 lancaLinha(const Linha &l, const QString &tabela = QStringLiteral("MovProduto"),
                             ado::Connection conn = gConnEmpresa())
    {
        conn.Execute(QStringLiteral("insert into %1 (Tipo,Numero,Ano,CliFor,Terceiro,Codigo,Identifica,QuantNormal,"
                                    "Preco,ValorIliq,TotalDesconto,IvaTabela,IvaTaxa) values "
                                    "('%2','%3','%4','%5','%6','%7','%8',%9,%10,%11,%12,%13,%14)")
                         .arg(tabela, l.tipo, l.numero, l.ano, l.cliFor, l.terceiro, l.codigo, l.identifica,
                              QString::fromLatin1(l.quantidade))
                         .arg(QString::fromLatin1(l.preco), QString::fromLatin1(l.valorIliquido),
                              QString::fromLatin1(l.totalDesconto),
                              l.ivaTabela ? QStringLiteral("'%1'").arg(QLatin1String(l.ivaTabela))
                                          : QStringLiteral("NULL"),
                              l.ivaTaxa ? QString::fromLatin1(l.ivaTaxa) : QStringLiteral("NULL")),
                     nullptr, ado::adExecuteNoRecords);
        return conn.Execute(QStringLiteral("select max(NumRegisto) from ") + tabela)
            .Fields(0)
            .Value()
            .toLong();
    }

    // CalculaImposto for the MovProduto line as the posting calls it: by its
    // Identifica, record number 0.
    static void calcula(const Linha &l, ado::Connection conn = gConnEmpresa())
    {
        impostos().CalculaImposto(l.cliFor, l.terceiro, l.codigo, QStringLiteral("MovProduto"), 0, l.identifica,
                                  l.tipo, l.numero, l.ano, conn);
    }

    // The tax rows of a line, in the order written, as
    // "Codigo Incidencia Imposto ValorIVA TaxaIVA TabIVA Motivo F1 F2 F3
    // Processa Act_UPC", amounts as plain numbers.
    static QStringList linhasImpostos(const QString &identifica, ado::Connection conn = gConnEmpresa())
    {
        ado::Recordset rs = conn.Execute(
            QStringLiteral("select CodigoImposto,Incidencia,Imposto,ValorIVA,TaxaIVA,TabIVA,MotivoIseIva,Factor1,"
                           "Factor2,Factor3,Processa,Act_UPC from ImpostosMovProduto where Identifica='%1' "
                           "order by NumRegisto")
                .arg(identifica));
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.Fields().Count(); ++i) {
                const Variant v = rs(i).Value();
                campos << (v.type() == Variant::Type::Currency ? v.toCurrency().toString() : v.toStringOrEmpty());
            }
            out << campos.join(QLatin1Char(' '));
        }
        return out;
    }

    static long contagem(const QString &sql)
    {
        return gConnEmpresa().Execute(QStringLiteral("select count(*) from ") + sql).Fields(0).Value().toLong();
    }
};

} // namespace wd::test
