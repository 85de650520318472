// A document's other taxes at its closing: the line taxes summed per tax
// code into ImpostosMovTerceiro with four VAT slots, rounded by the entity's
// general VAT settings, in the caller's transaction.

#include "impostos_fixture.h"

#include "platform/db/ado/read_cache.h"
#include "platform/runtime/rt_error.h"

#include <functional>
#include <optional>

namespace impostos_documento_test {

using wd::test::ImpostosTest;

class ImpostosDocumento : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        entidade("Clientes", "C1", QString::fromUtf8("§T1"), 2, 1, 2, 1);
        entidade("Fornece", "F1", QString::fromUtf8("§T1-SS"), 2, 1, 1, 3);
    }
    // A line tax: key, code, VAT code (NULL as nullptr), rate, incidence, tax, VAT, Processa.
    static void imposto(const char *tipo, const char *codigo, const char *tabIva, const char *taxa,
                        const char *incidencia, const char *valor, const char *iva, const char *processa = "S",
                        const char *cliFor = "C", const char *terceiro = "C1")
    {
        exec(QStringLiteral("insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,CodigoImposto,TabIVA,"
                            "TaxaIVA,Incidencia,Imposto,ValorIVA,Processa) values "
                            "('%1','00000001','2024','%2','%3',%4,%5,%6,%7,%8,%9,'%10')")
                 .arg(QLatin1String(tipo), QLatin1String(cliFor), QLatin1String(terceiro),
                      codigo ? QStringLiteral("'%1'").arg(QLatin1String(codigo)) : QStringLiteral("NULL"),
                      tabIva ? QStringLiteral("'%1'").arg(QLatin1String(tabIva)) : QStringLiteral("NULL"),
                      QLatin1String(taxa), QLatin1String(incidencia), QLatin1String(valor), QLatin1String(iva))
                 .arg(QLatin1String(processa)));
    }
    void fecha(const char *cliFor = "C", const char *terceiro = "C1", const char *tipoGuia = "")
    {
        impostos().Calcula_Impostos_MovTerceiro(QLatin1String(cliFor), QLatin1String(terceiro),
                                                QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                QStringLiteral("2024"), QLatin1String(tipoGuia),
                                                QStringLiteral("00000001"), QStringLiteral("2024"));
    }
    // The document's rows as "Codigo Incidencia Imposto | slot | slot | slot
    // | slot | ValorIVA", each slot "TabIVA Taxa Incid ValIVA", in code order.
    static QStringList documento(const char *tipo = "FAC")
    {
        wd::ado::Recordset rs = wd::gConnEmpresa().Execute(
            QStringLiteral("select CodigoImposto,Incidencia,Imposto,TabIVA1,TaxaIVA1,IncidIVA1,ValIVA1,TabIVA2,"
                           "TaxaIVA2,IncidIVA2,ValIVA2,TabIVA3,TaxaIVA3,IncidIVA3,ValIVA3,TabIVA4,TaxaIVA4,"
                           "IncidIVA4,ValIVA4,ValorIVA,CliFor,Terceiro,Utilizador from ImpostosMovTerceiro "
                           "where Tipo='%1' order by NumRegisto")
                .arg(QLatin1String(tipo)));
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < 20; ++i) {
                const wd::Variant v = rs(i).Value();
                if (i == 3 || i == 7 || i == 11 || i == 15)
                    c << QStringLiteral("|");
                c << (v.type() == wd::Variant::Type::Currency ? v.toCurrency().toString()
                                                              : QStringLiteral("[%1]").arg(v.toStringOrEmpty()));
                if (i == 18)
                    c << QStringLiteral("|");
            }
            out << c.join(QLatin1Char(' '));
        }
        return out;
    }
};

const char *const livre = "[] 0 0 0";

QString linhaDocumento(const char *codigo, const char *incid, const char *imposto, const QStringList &escaloes,
                       const char *iva)
{
    QStringList c{QStringLiteral("[%1]").arg(QLatin1String(codigo)), QLatin1String(incid), QLatin1String(imposto)};
    for (int i = 0; i < 4; ++i)
        c << QStringLiteral("|") << (i < escaloes.size() ? escaloes[i] : QString::fromLatin1(livre));
    c << QStringLiteral("|") << QLatin1String(iva);
    return c.join(QLatin1Char(' '));
}

TEST_F(ImpostosDocumento, ThePartsExample)
{
    // In record order: (2, 23, 1.00, 0.23), (1, 6, 0.50, 0.03), (2, 23, 2.00,
    // 0.46) and one without a VAT code, 0.40.
    imposto("FAC", "T1", "2", "23", "10", "1.00", "0.23");
    imposto("FAC", "T1", "1", "6", "5", "0.50", "0.03");
    imposto("FAC", "T1", "2", "23", "20", "2.00", "0.46");
    imposto("FAC", "T1", nullptr, "0", "4", "0.40", "0");
    fecha();
    EXPECT_EQ(documento(),
              QStringList{linhaDocumento("T1", "39", "3.9", {"[2] 23 3 0.69", "[1] 6 0.5 0.03"}, "0.72")});
    const auto quem = rows(QStringLiteral("select CliFor,Terceiro,Utilizador,Tipo,Numero,Ano,"
                                          "case when DataSys is null then 0 else 1 end from ImpostosMovTerceiro"));
    EXPECT_EQ(quem, (QList<QStringList>{{"C", "C1", "01", "FAC", "00000001", "2024", "1"}}));
}

TEST_F(ImpostosDocumento, SlotsGoByExactVatCodeAndTotalsByTaxCode)
{
    // Five VAT codes in one tax: the fifth in no slot. Letter case and
    // leading blanks make codes of their own.
    imposto("FAC", "T5", "A", "1", "0", "1", "0.01");
    imposto("FAC", "T5", "B", "2", "0", "1", "0.02");
    imposto("FAC", "T5", "a", "3", "0", "1", "0.03");
    imposto("FAC", "T5", " B", "4", "0", "1", "0.04");
    imposto("FAC", "T5", "C", "5", "0", "1", "0.05");
    // The last row of a code gives its rate.
    imposto("FAC", "T5", "A", "9", "0", "1", "0.01");
    // A tax whose rows bear no VAT, tax codes in any case and with blanks,
    // and rows without a tax code, which are never written.
    imposto("FAC", "T6", "", "0", "1", "0.25", "0");
    imposto("FAC", "t6", nullptr, "0", "1", "0.25", "0");
    imposto("FAC", nullptr, "A", "23", "1", "7", "1");
    imposto("FAC", "", "A", "23", "1", "7", "1");
    // Not processed: left out.
    imposto("FAC", "T5", "A", "23", "100", "100", "23", "N");
    imposto("FAC", "T7", "A", "23", "100", "100", "23", "N");
    fecha();
    EXPECT_EQ(documento(),
              (QStringList{linhaDocumento("T5", "0", "6", {"[A] 9 2 0.02", "[B] 2 1 0.02", "[a] 3 1 0.03", "[ B] 4 1 0.04"},
                                          "0.16"),
                           linhaDocumento("T6", "2", "0.5", {}, "0")}));
}

TEST_F(ImpostosDocumento, TwentyTaxCodesAreWrittenATwentyFirstFailsBeforeAnything)
{
    for (int i = 1; i <= 20; ++i)
        imposto("FAC", QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData(), "23", "23", "0",
                "1", "0.23");
    fecha();
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovTerceiro")), 20);
    exec(QStringLiteral("delete from ImpostosMovTerceiro"));
    imposto("FAC", "X21", "23", "23", "0", "1", "0.23");
    try {
        fecha();
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), wd::rterr::SubscriptOutOfRange);
        EXPECT_EQ(e.description(), QString::fromUtf8("O documento tem mais de 20 códigos de outros impostos."));
    }
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovTerceiro")), 0);
}

TEST_F(ImpostosDocumento, ASecondCallAddsOnlyTheCodesWithoutARow)
{
    imposto("FAC", "T1", "23", "23", "0", "1", "0.23");
    fecha();
    imposto("FAC", "T1", "23", "23", "0", "5", "1.15");
    imposto("FAC", "T2", "23", "23", "0", "2", "0.46");
    fecha();
    EXPECT_EQ(documento(), (QStringList{linhaDocumento("T1", "0", "1", {"[23] 23 1 0.23"}, "0.23"),
                                        linhaDocumento("T2", "0", "2", {"[23] 23 2 0.46"}, "0.46")}));
    // Recomputing takes the delete first.
    impostos().Delete_Produto_ImpostosMovTerceiro(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("FAC"),
                                                  QStringLiteral("00000001"), QStringLiteral("2024"));
    fecha();
    EXPECT_EQ(documento(), (QStringList{linhaDocumento("T1", "0", "6", {"[23] 23 6 1.38"}, "1.38"),
                                        linhaDocumento("T2", "0", "2", {"[23] 23 2 0.46"}, "0.46")}));
}

TEST_F(ImpostosDocumento, AGuidesLineTaxesAreWrittenUnderTheDocument)
{
    imposto("GTR", "T1", "23", "23", "0", "1.5", "0.35");
    imposto("FAC", "T9", "23", "23", "0", "9", "2.07");
    fecha("C", "C1", " GTR");
    // " GTR" trimmed is not blank: the guide's key is read as passed.
    EXPECT_EQ(documento(), QStringList());
    fecha("C", "C1", "GTR");
    EXPECT_EQ(documento(), QStringList{linhaDocumento("T1", "0", "1.5", {"[23] 23 1.5 0.35"}, "0.35")});
    EXPECT_EQ(documento("GTR"), QStringList());
}

TEST_F(ImpostosDocumento, TheEntitysGeneralRoundingAndKind)
{
    // C1 rounds to 2 decimals halves away; F1 to 1 decimal away from zero;
    // an entity without a row cuts to units; "c" reads the customers.
    struct Caso {
        const char *cliFor, *terceiro, *imposto;
    };
    const Caso casos[] = {{"C", "C1", "3.46"}, {"F", "F1", "3.5"}, {"C", "NINGUEM", "3"}, {"c", "C1", "3.46"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cliFor) + c.terceiro);
        exec(QStringLiteral("delete from ImpostosMovProduto; delete from ImpostosMovTerceiro"));
        imposto("FAC", "T1", "23", "23", "0", "3.4551", "0.7947", "S", c.cliFor, c.terceiro);
        fecha(c.cliFor, c.terceiro);
        EXPECT_EQ(documento(), QStringList{linhaDocumento("T1", "0", c.imposto, {"[23] 23 3.4551 0.7947"}, "0.7947")});
        EXPECT_EQ(rows(QStringLiteral("select CliFor from ImpostosMovTerceiro")).value(0).value(0),
                  QLatin1String(c.cliFor));
    }
    EXPECT_THROW(fecha("X", "C1"), wd::RtError);
}

TEST_F(ImpostosDocumento, RowsBelongToTheCallersTransaction)
{
    imposto("FAC", "T1", "23", "23", "0", "1", "0.23");
    wd::ado::Connection fecho;
    fecho.Open(connectionText());
    fecho.BeginTrans();
    impostos().Calcula_Impostos_MovTerceiro(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("FAC"),
                                            QStringLiteral("00000001"), QStringLiteral("2024"), {}, {}, {}, fecho);
    EXPECT_EQ(fecho.Execute(QStringLiteral("select count(*) from ImpostosMovTerceiro")).Fields(0).Value().toLong(),
              1);
    fecho.RollbackTrans();
    fecho.Close();
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovTerceiro")), 0);
    // A closed connection is replaced by the company's.
    impostos().Calcula_Impostos_MovTerceiro(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("FAC"),
                                            QStringLiteral("00000001"), QStringLiteral("2024"), {}, {}, {}, fecho);
    EXPECT_EQ(fecho, wd::gConnEmpresa());
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovTerceiro")), 1);
}

TEST_F(ImpostosDocumento, WithinADocumentsReadScopeTheClosingSumsTheRowsTheDatabaseHolds)
{
    // A document's lines taxed and closed within a read scope, as the
    // posting does, give the rows they give outside one: whether the closing
    // answers from the rows just written or reads them.
    entidade("Clientes", "C2", QString::fromUtf8("§B2§T1"), 2, 1, 2, 1);
    entidade("Clientes", "C3", QString::fromUtf8("§t1"), 2, 1, 2, 1);
    entidade("Fornece", "F2", QString::fromUtf8("§T1-SS§B2-SN"), 2, 1, 2, 1);
    for (const char *p : {"P1", "P2"})
        for (const char *d : {"'T1',0,5,0,0,1,1,1,1,''", "'B2',0.10,0,0,0,0,0,0,1,'M99'"})
            definicao(QStringLiteral("'%1',%2").arg(QLatin1String(p), QLatin1String(d)));
    for (const char *p : {"P3", "P4"})
        definicao(QStringLiteral("'%1','t1',0,2,0,0,1,0,1,1,''").arg(QLatin1String(p)));
    struct Caso {
        const char *nome, *cliFor, *terceiro, *produto1, *produto2;
        std::function<void()> antes, entreLinhas;
    };
    const auto nada = [] {};
    const Caso casos[] = {
        {"upper-case codes, two VAT codes", "C", "C2", "P1", "P2", nada, nada},
        {"a code in lower case", "C", "C3", "P3", "P4", nada, nada},
        {"a processed row there before", "C", "C2", "P1", "P2",
         [] { imposto("FAC", "B2", "23", "23", "0", "1", "0.23"); }, nada},
        {"a supplier's code not processed", "F", "F2", "P1", "P2", nada, nada},
        {"another write between the lines", "C", "C2", "P1", "P2", nada,
         [] { exec(QStringLiteral("update TabIva set Taxa=Taxa where Codigo='23'")); }},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Linha l1, l2;
        l1.cliFor = l2.cliFor = QLatin1String(c.cliFor);
        l1.terceiro = l2.terceiro = QLatin1String(c.terceiro);
        l1.codigo = QLatin1String(c.produto1);
        l2.codigo = QLatin1String(c.produto2);
        l1.identifica = QStringLiteral("{A%1}").arg(++n);
        l2.identifica = QStringLiteral("{B%1}").arg(n);
        l2.ivaTabela = "06";
        l2.ivaTaxa = "6";
        l2.valorIliquido = "30";
        lancaLinha(l1);
        lancaLinha(l2);
        const auto fechoDoDocumento = [&](bool noAmbito) {
            std::optional<wd::ado::ReadCacheScope> ambito;
            if (noAmbito)
                ambito.emplace();
            c.antes();
            calcula(l1);
            c.entreLinhas();
            calcula(l2);
            fecha(c.cliFor, c.terceiro);
            const QStringList out = documento() + linhasImpostos(l1.identifica) + linhasImpostos(l2.identifica);
            exec(QStringLiteral("delete from ImpostosMovProduto; delete from ImpostosMovTerceiro"));
            return out;
        };
        const QStringList lidas = fechoDoDocumento(false);
        EXPECT_FALSE(lidas.isEmpty());
        EXPECT_EQ(fechoDoDocumento(true), lidas);
    }
}

} // namespace impostos_documento_test
