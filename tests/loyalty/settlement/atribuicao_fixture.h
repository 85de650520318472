/*
 * Fills a new company with the parties and document types of a settlement, and gives the tests
 * helpers that write their data as plain SQL rows. A test writes headers with documento, joins
 * them with liga, runs the settlement, by way of prepara or the form, and reads the resulting
 * split with divisao. The records come from SetUp, so the helpers belong after it. To make a step
 * fail, noFicheiro changes the SQLite file directly, past the engine.
 */
#pragma once

// A company whose customer C1 and supplier F1 are under cash-basis VAT and
// round every level half away from zero to two decimals, with the document
// types a settlement meets: invoices, receipts classified "RC" and "RG",
// credit notes, and types outside the regime.

#include "core/parameters/parametros_gerais.h"
#include "loyalty/settlement/atribuicao.h"
#include "rules/ravo/ravo.h"
#include "support/company_session.h"

#include <QStringList>

#include <sqlite3.h>

namespace wd::test {

// The documents the settlement tests name.
inline const QString kFAC = QStringLiteral("FAC"), kREC = QStringLiteral("REC"), kNCC = QStringLiteral("NCC");
inline const QString k1 = QStringLiteral("00000001"), k2 = QStringLiteral("00000002"),
                     k3 = QStringLiteral("00000003");
inline const QString k2024 = QStringLiteral("2024");

class AtribuicaoTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        parametrosGerais().gCasasDecimais = 2;
        const QString arredondamentos = QStringLiteral(
            "decvalor,arrevalor,decdesc,arredesc,deciva,arreiva,decmerlin,arremerlin,decdesclin,arredesclin,"
            "decivalin,arreivalin,decmergeral,arremergeral,decdescgeral,arredescgeral,decivageral,arreivageral,"
            "dectotalgeral,arretotalgeral");
        // Ten pairs for the twenty columns above, in the same order: 2 for each "dec" column and 1
        // for each "arre" column. A column added there needs a value here.
        const QString doisMeio = QStringLiteral("2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1");
        // The table's first letter picks the code: C1 for Clientes, F1 for Fornece.
        for (const char *tabela : {"Clientes", "Fornece"})
            exec(QStringLiteral("insert into %1 (Codigo,Descricao,IvaCaixa,%2) values ('%3','Entidade',1,%4)")
                     .arg(QLatin1String(tabela), arredondamentos,
                          QLatin1String(tabela[0] == 'C' ? "C1" : "F1"), doisMeio));
        exec(QStringLiteral("insert into Clientes (Codigo,Descricao,IvaCaixa,%1) values ('C0','Fora',0,%2)")
                 .arg(arredondamentos, doisMeio));
        tipo("FAC", "FC", 1, "FT");
        tipo("REC", "CL", 1, "RC");
        tipo("RGR", "CL", 1, "RG");
        tipo("NCC", "FC", 1, "NC");
        tipo("FAX", "FC", 2, "FT");
        tipo("REX", "CL", 0, "RC");
        tipo("MST", "ST", 1, "RC");
        tipo("FFO", "FF", 1, "FT");
        tipo("RFO", "FO", 1, "RG");
    }

    static void tipo(const char *codigo, const char *modulo, int ivaCaixa, const char *classe)
    {
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,IvaCaixa,TipoMovClassifica) "
                            "values ('%1','%1','%2',%3,'%4')")
                 .arg(QLatin1String(codigo), QLatin1String(modulo), QString::number(ivaCaixa),
                      QLatin1String(classe)));
    }

    // The field order lets a test give code, rate, base and VAT and leave the discount at "0". The
    // amounts go into the SQL unquoted, so none of them may be empty.
    struct Escalao {
        QString codigo;
        QString taxa, valor, iva, desconto = QStringLiteral("0");
    };
    // A header of MovCliente (or MovFornece) with up to four VAT slots.
    static void documento(const QString &tipo, const QString &numero, const QString &data, const QString &total,
                          const QList<Escalao> &escaloes, const QString &irs = QStringLiteral("0"),
                          const QString &descFin = QStringLiteral("0"),
                          const QString &tabela = QStringLiteral("MovCliente"),
                          const QString &terceiro = QStringLiteral("C1"))
    {
        // Suppliers' headers have no financial discount.
        const bool cliente = tabela == QLatin1String("MovCliente");
        QString colunas = QStringLiteral("Tipo,Numero,Ano,Data,Codigo,TotalDoc,SaldoDoc,ValorIRS")
                          + (cliente ? QStringLiteral(",DescontoFinanceiro") : QString());
        // The total's marker appears twice, for TotalDoc and SaldoDoc, so a document of 176 starts
        // with all 176 open. The year is cut from the date, which has to begin with it.
        QString valores = QStringLiteral("'%1','%2','%3','%4','%5',%6,%6,%7")
                              .arg(tipo, numero, data.left(4), data, terceiro, total, irs)
                          + (cliente ? u',' + descFin : QString());
        for (int n = 1; n <= 4; ++n) {
            // All four slots are written: those beyond the list get an empty code and zeros, and a
            // fifth entry would be ignored.
            const Escalao e = n <= escaloes.size() ? escaloes[n - 1] : Escalao{QString(), "0", "0", "0"};
            colunas += QStringLiteral(",TabIva%1,TaxIva%1,Valor%1,Desconto%1,ValIva%1").arg(n);
            // The discount goes before the VAT, following the columns and not the order of
            // Escalao's fields.
            valores += QStringLiteral(",'%1',%2,%3,%4,%5").arg(e.codigo, e.taxa, e.valor, e.desconto, e.iva);
        }
        exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, colunas, valores));
    }
    static void liga(const QString &tipo0, const QString &num0, const QString &tipo1, const QString &num1,
                     const QString &valor, const QString &ano0 = QStringLiteral("2024"),
                     const QString &ano1 = QStringLiteral("2024"))
    {
        // Identifica is left out, so a new link starts unstamped. The party is fixed as customer
        // C1, whatever the documents' own.
        exec(QStringLiteral("insert into Atribui (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,AValor,CliFor,Terceiro) "
                            "values ('%1','%2','%3','%4','%5','%6',%7,'C','C1')")
                 .arg(tipo0, num0, ano0, tipo1, num1, ano1, valor));
    }
    // The split rows, in the order written: TabIva, Incidencia, Montante, Processado.
    static QList<QStringList> divisao(const QString &extra = {})
    {
        // The condition 1=1 lets `extra` begin with "and" or be empty.
        return rows(QStringLiteral("Select TabIva,Incidencia,Montante,Processado from AtribuiIvaCaixa where 1=1 ")
                    + extra + QStringLiteral(" order by NumRegisto"));
    }
    static QStringList linha(const char *tabIva, const char *incidencia, const char *montante,
                             const char *processado = "N")
    {
        // The order is that of divisao's columns, so the two can be compared directly.
        return {QLatin1String(tabIva), QLatin1String(incidencia), QLatin1String(montante),
                QLatin1String(processado)};
    }
    // The invoice of the worked example: 23 % (100.00 + 23.00) and 6 % (50.00 + 3.00).
    static void facturaExemplo(const QString &numero = QStringLiteral("00000001"))
    {
        // The total is 100 + 23 + 50 + 3 = 176, so a receipt of 17.6 settles a tenth of each
        // amount.
        documento(QStringLiteral("FAC"), numero, QStringLiteral("2024-03-01"), QStringLiteral("176"),
                  {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("100"), QStringLiteral("23")},
                   {QStringLiteral("06"), QStringLiteral("6"), QStringLiteral("50"), QStringLiteral("3")}});
    }
    // A statement run on the company's file from outside the program (the
    // triggers that make a step fail).
    void noFicheiro(const QString &sql)
    {
        sqlite3 *db = nullptr;
        // Without the create flag a wrong path fails here instead of making an empty file. A
        // failed ASSERT returns from this function alone; the calling test goes on.
        ASSERT_EQ(sqlite3_open_v2(tempFile(companyDatabase() + QStringLiteral(".sqlite")).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // SQLite sets this text only on an error; on success it stays null, which sqlite3_free
        // accepts.
        char *erro = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
        sqlite3_free(erro);
        sqlite3_close(db);
    }
    // A settlement of the settling document prepared as the opening does.
    static bool prepara(loyalty::Atribuicao &a, const QString &tipo, const QString &numero, bool mostra = true,
                        const QString &terceiro = QStringLiteral("C1"))
    {
        // This is the first step only: when it returns true, the test goes on with CarregaAbertura
        // on the same object.
        return a.Prepara(mostra, terceiro, tipo, numero, QStringLiteral("2024"), ado::Connection(), gConnEmpresa());
    }
};

} // namespace wd::test
