/*
 * Supplies both sides of a comparison: rows written by SQL, and the fixed-width text a message
 * must hold for them. SetUp writes the movement types, a customer and a supplier; a test adds the
 * header with documentoVenda and its lines with linhaVenda, then compares the message with what
 * cabecalhoVenda, linhaMensagem and totaisVenda build through monta. Each entry given to monta
 * holds a start position, a width, a letter and a value. The two sides are tied by equal literals
 * alone, so a value changed in an insert must be changed in the expected text too.
 */
#pragma once

// A sales document, a purchase document and the company's parties, as the
// document messages' tests post them; and the lines those messages must
// hold, laid out from the position tables of their layouts.

#include "troca_fixture.h"

namespace wd::test {

// One product line of a document (MovProduto), its values as the tests
// write them in SQL and as the message must carry them.
struct LinhaTeste {
    // The members are filled by position in linhaExemplo, so a new one must go to the same place
    // in both. Between neighbours of the same type a slip would compile and merely shift the
    // values.
    QString codigo, descricao;
    // The plain character pointers are numbers and go into the SQL without quotes, so they need
    // "." for decimals and may not be empty. The QString members are texts and dates, and are
    // quoted. The pointers are not owned; string literals outlive any copy of the line.
    const char *quant, *preco, *desc1, *desc2, *desc3;
    QString ivaTabela;
    const char *ivaTaxa;
    QString unidade;
    const char *valorIva, *descGeral, *valDescGeral, *valDesc1, *valDesc2, *valDesc3, *totalDesc, *valDespesa,
        *despesaPer, *valorIliq, *portes;
    QString obsLinha, outUniCod;
    const char *outUniQuant;
    QString lote, dataValidade, dataFabrico;
    const char *taxaIrs, *incidIrs, *valorIrs, *precoAplicado;
    // The identifier is stored with the row but has no place in the line that linhaMensagem
    // builds.
    QString vendedor, localizacao, armazem, identifica;
};

inline LinhaTeste linhaExemplo(int n)
{
    LinhaTeste l{QStringLiteral("P%1").arg(n),
                 QStringLiteral("Produto número %1").arg(n),
                 "2", "1234.5", "12.5", "0", "1",
                 QStringLiteral("NO"), "23",
                 QStringLiteral("UN"),
                 "567.87", "1.5", "3.25", "308.63", "0", "0.01", "311.89", "4", "0.5", "2157.11", "7.5",
                 QStringLiteral("obs %1").arg(n), QStringLiteral("CX"), "0.5",
                 QStringLiteral("L%1").arg(n), QStringLiteral("2026-01-01"), QStringLiteral("2024-12-01"),
                 "0", "100", "-2.5", "1234.5",
                 QStringLiteral("V1"), QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("{L%1}").arg(n)};
    return l;
}

// Base for tests of document messages. The helpers share one fixed key, FAC 00000001/2025 of
// customer C001, so a test has one sales document and as many lines as it inserts.
class DocumentosTest : public TrocaTest {
protected:
    void SetUp() override
    {
        TrocaTest::SetUp();
        // "Factura" is also expected in the message header, at position 624.
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Descricao) values ('FAC','Factura'),('VFA','Factura de "
                            "Compra')"));
        // The customer's card differs on purpose of comparison from the document: it says "João
        // Cliente" in Porto, the document "João Silva" in Lisboa. The expected header has the
        // document's values, so a message that took them from the card would fail.
        exec(QString::fromUtf8("insert into Clientes (Codigo,Descricao,Morada,Local,CodPost,Deferencia,Contribuinte,"
                               "ID_QueltComNet) values ('C001','João Cliente','Rua do Cliente','Porto','4000-001',"
                               "'Exmo.','222333444','CLI01')"));
        exec(QString::fromUtf8("insert into Fornece (Codigo,Descricao,Morada,Local,CodPost,Deferencia,Contribuinte,"
                               "ID_QueltComNet) values ('F001','Fornecedor Um','Rua F','Braga','4700-001','Caros',"
                               "'555666777','FOR01')"));
    }

    // The sales document FAC 00000001/2025 of customer C001.
    static void documentoVenda()
    {
        // The remark has a line break and more than 100 characters, which tests both the replacing
        // and the cut in the header. The totals agree with each other (1234.5 + 283.94 = 1518.44)
        // but are not the sum of the lines a test adds.
        exec(QString::fromUtf8(
            "insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Descricao,Morada,Local,CodPostal,Deferencia,"
            "Contribuinte,CondPag,DataVenc,DescFinPer,Entregou,PagaComo,ObservaExt,Observa,Utilizador,Armazem,Carga,"
            "Descarga,Matricula,Caixa,CodigoMorada,Expedicao,Hash,HashControl,NotaCertificacao,DataSys,Valor,"
            "Desconto,Iva,TotalDoc) values ('FAC','00000001','2025','2025-01-15','C001','João Silva','Rua A, 1',"
            "'Lisboa','1000-001','Exmo. Sr.','123456789',30,'2025-02-14',2.5,0,'N','externa',"
            "'Primeira linha\r\nsegunda linha e o resto de uma observação muito comprida que passa dos cem "
            "caracteres do seu campo',"
            "'01','001','Armazém central','Morada do cliente','AA-00-00','01','000','002','aBcD',1,"
            "'aBcD-Processado por programa certificado n.º 0000/AT','2025-01-15 10:20:30',1234.5,0,283.94,1518.44)"));
    }

    // Stores a line under the key that documentoVenda uses. It does not check that the header
    // exists, and calling it twice with the same line gives two rows.
    static void linhaVenda(const LinhaTeste &l)
    {
        // The 35 markers are filled by four calls, of 9, 9, 9 and 8 texts, and each call takes the
        // lowest numbers still open: the first %1 to %9, the second %10 to %18. The values must
        // therefore keep the order of the columns across the calls, and a text that itself held
        // "%" and a digit would be filled by a later call.
        exec(QStringLiteral(
                 "insert into MovProduto (Tipo,Numero,Ano,Codigo,Descricao,QuantNormal,Preco,DescontoPer1,DescontoPer2,"
                 "DescontoPer3,IvaTabela,IvaTaxa,Unidade,ValorIva,DescontoPerGeral,ValDescontoGeral,ValDesconto1,"
                 "ValDesconto2,ValDesconto3,TotalDesconto,ValDespesa,DespesaPer,ValorIliq,Portes,ObsLinha,OutUniCod,"
                 "OutUniQuant,Lote,DataValidade,DataFabrico,TaxaIRS,IncidIRS,ValorIRS,PrecoAplicado,Vendedor,"
                 "Localizacao,Armazem,Identifica,CliFor,Terceiro) values ('FAC','00000001','2025',%1,%2,%3,%4,%5,%6,"
                 "%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17,%18,%19,%20,%21,%22,%23,%24,%25,%26,%27,%28,%29,%30,%31,"
                 "%32,%33,%34,%35,'C','C001')")
                 .arg(db::sqlQuote(l.codigo), db::sqlQuote(l.descricao), QString::fromLatin1(l.quant),
                      QString::fromLatin1(l.preco), QString::fromLatin1(l.desc1), QString::fromLatin1(l.desc2),
                      QString::fromLatin1(l.desc3), db::sqlQuote(l.ivaTabela), QString::fromLatin1(l.ivaTaxa))
                 .arg(db::sqlQuote(l.unidade), QString::fromLatin1(l.valorIva), QString::fromLatin1(l.descGeral),
                      QString::fromLatin1(l.valDescGeral), QString::fromLatin1(l.valDesc1),
                      QString::fromLatin1(l.valDesc2), QString::fromLatin1(l.valDesc3),
                      QString::fromLatin1(l.totalDesc), QString::fromLatin1(l.valDespesa))
                 .arg(QString::fromLatin1(l.despesaPer), QString::fromLatin1(l.valorIliq),
                      QString::fromLatin1(l.portes), db::sqlQuote(l.obsLinha), db::sqlQuote(l.outUniCod),
                      QString::fromLatin1(l.outUniQuant), db::sqlQuote(l.lote), db::sqlQuote(l.dataValidade),
                      db::sqlQuote(l.dataFabrico))
                 .arg(QString::fromLatin1(l.taxaIrs), QString::fromLatin1(l.incidIrs), QString::fromLatin1(l.valorIrs),
                      QString::fromLatin1(l.precoAplicado), db::sqlQuote(l.vendedor), db::sqlQuote(l.localizacao),
                      db::sqlQuote(l.armazem), db::sqlQuote(l.identifica)));
    }

    // The header of FAC 00000001/2025 up to position 697, as every sales
    // document message writes it (the code and the receiver apart).
    static QString cabecalhoVenda(const QString &receptor, const QString &codigo)
    {
        // Each entry starts where the one before ends: position 11 is 1 + 10, and the last, 684
        // with a width of 14, closes at 697. Changing a width moves every start after it. Dates
        // stay as year-month-day, and numbers are written as in the insert, "2.5" and "30",
        // without padding decimals.
        return monta({{1, 10, "E", QStringLiteral("LOJA1")},
                      {11, 10, "E", receptor},
                      {21, 10, "E", QStringLiteral("2025-01-15")},
                      {31, 4, "L", codigo},
                      {35, 10, "E", QStringLiteral("00000001")},
                      {45, 10, "E", QStringLiteral("C001")},
                      {55, 50, "E", QString::fromUtf8("João Silva")},
                      {105, 50, "E", QStringLiteral("Rua A, 1")},
                      {155, 50, "E", QStringLiteral("Lisboa")},
                      {205, 10, "E", QStringLiteral("1000-001")},
                      {215, 20, "E", QStringLiteral("Exmo. Sr.")},
                      {235, 12, "E", QStringLiteral("123456789")},
                      {247, 3, "E", QStringLiteral("FAC")},
                      {250, 10, "D", QStringLiteral("30")},
                      {260, 10, "E", QStringLiteral("2025-02-14")},
                      {270, 20, "D", QStringLiteral("2.5")},
                      {290, 20, "D", QStringLiteral("0")},
                      {310, 1, "E", QStringLiteral("N")},
                      {311, 30, "E", QStringLiteral("externa")},
                      // The remark's line break as two blanks, cut to 100.
                      {341, 100, "E",
                       QString::fromUtf8("Primeira linha  segunda linha e o resto de uma observação muito comprida "
                                         "que passa dos cem caracteres do seu campo")},
                      {441, 20, "E", QStringLiteral("01")},
                      {461, 3, "E", QStringLiteral("001")},
                      {464, 60, "E", QString::fromUtf8("Armazém central")},
                      {524, 60, "E", QStringLiteral("Morada do cliente")},
                      {584, 30, "E", QStringLiteral("AA-00-00")},
                      {614, 2, "E", QStringLiteral("01")},
                      {616, 3, "E", QStringLiteral("000")},
                      {619, 3, "E", QStringLiteral("002")},
                      {622, 1, "E", QStringLiteral("C")},
                      {623, 1, "E", QStringLiteral("N")},
                      {624, 50, "E", QStringLiteral("Factura")},
                      {674, 10, "L", brancos(10)},
                      {684, 14, "L", brancos(14)}});
    }

    static QString totaisVenda()
    {
        // The four amounts repeat Valor, Desconto, Iva and TotalDoc of the header row. They are
        // plain, "1234.5", unlike those of the lines, which have a thousands comma and fixed
        // decimals. The record closes at position 90.
        return monta({{1, 10, "L", QStringLiteral("TOTAIS$$$$")},
                      {11, 20, "D", QStringLiteral("1234.5")},
                      {31, 20, "D", QStringLiteral("0")},
                      {51, 20, "D", QStringLiteral("283.94")},
                      {71, 20, "D", QStringLiteral("1518.44")}});
    }

    // A product line of a sales message: 0002 carries zeros for the other
    // taxes and no salesman; 5001 the taxes given and the salesman.
    static QString linhaMensagem(const LinhaTeste &l, const QString &comIva, const QString &iva,
                                 const QString &semIva, const QString &vendedor)
    {
        // Only the texts come from the line passed in; the amounts are fixed to those of
        // linhaExemplo, so a line with other numbers needs its own expectation. The three line
        // discounts and the tax rate have two decimals (12.5 gives "12.50"), the other numbers
        // written here four, with a comma for thousands (2157.11 gives "2,157.1100"). The last two
        // fields, from 658 to 685, stay empty but still take up their width.
        return monta({{1, 15, "E", l.codigo},
                      {16, 70, "E", l.descricao},
                      {86, 20, "D", QStringLiteral("2.0000")},
                      {106, 20, "D", QStringLiteral("1,234.5000")},
                      {126, 10, "D", QStringLiteral("12.50")},
                      {136, 10, "D", QStringLiteral("0.00")},
                      {146, 10, "D", QStringLiteral("1.00")},
                      {156, 2, "E", l.ivaTabela},
                      {158, 10, "D", QStringLiteral("23.00")},
                      {168, 20, "E", l.unidade},
                      {188, 20, "D", QStringLiteral("567.8700")},
                      {208, 20, "D", QStringLiteral("1.5000")},
                      {228, 20, "D", QStringLiteral("3.2500")},
                      {248, 20, "D", QStringLiteral("308.6300")},
                      {268, 20, "D", QStringLiteral("0.0000")},
                      {288, 20, "D", QStringLiteral("0.0100")},
                      {308, 20, "D", QStringLiteral("311.8900")},
                      {328, 20, "D", QStringLiteral("4.0000")},
                      {348, 20, "D", QStringLiteral("0.5000")},
                      {368, 20, "D", QStringLiteral("2,157.1100")},
                      {388, 20, "D", QStringLiteral("7.5000")},
                      {408, 20, "E", l.obsLinha},
                      {428, 20, "E", l.outUniCod},
                      {448, 20, "D", QStringLiteral("0.5000")},
                      {468, 20, "E", l.lote},
                      {488, 10, "E", l.dataValidade},
                      {498, 10, "E", l.dataFabrico},
                      {508, 20, "D", QStringLiteral("0.0000")},
                      {528, 20, "D", QStringLiteral("100.0000")},
                      {548, 20, "D", QStringLiteral("-2.5000")},
                      {568, 20, "D", comIva},
                      {588, 20, "D", iva},
                      {608, 20, "D", semIva},
                      {628, 20, "D", QStringLiteral("1,234.5000")},
                      {648, 2, "E", vendedor},
                      {650, 5, "E", l.localizacao},
                      {655, 3, "E", l.armazem},
                      {658, 20, "D", QString()},
                      {678, 8, "E", QString()}});
    }
};

} // namespace wd::test
