/*
 * Checks the rules that decide whether a simplified invoice may be issued, and the customer and
 * supplier questions those rules depend on. The first fixture sends its cases through one helper,
 * which passes its own sujeito and mensagem members for the check to read and change; both keep
 * their values between calls, so tests set them again where it matters. The second fixture covers
 * the VAT-liable question, customer kinds, taxpayer substitution and document numbers. Tests
 * change ParamGeral and Clientes by SQL between calls, and expected prompts are queued before the
 * call that opens them.
 */
#include "pricing_rules_fixture.h"

#include "platform/forms/constants.h"

#include <QWidget>

namespace ravo_fs_limits_test {

using wd::Currency;
using wd::forms::vbOK;
using wd::test::money;

const QString Aviso = QStringLiteral("Mensagem de Aviso");
const QString TaxaZero = QString::fromUtf8("Não pode efetuar Fatura Simplificada com Taxa de IVA igual a zero");

class RavoLimitesFS : public wd::test::PricingRulesTest {
protected:
    void SetUp() override
    {
        PricingRulesTest::SetUp();
        // The rows differ in module and classification: FS1 is the one the limit tests use, FT1
        // has another classification and FSO another module.
        exec("insert into TabTipoMov (Codigo,Modulo,TipoMovClassifica) values ('FS1','FC','FS'),('FT1','FC','FT'),"
             "('FSO','FO','FS'),('FSL','CL','FS')");
    }
    // The check as the document writer calls it: silent unless asked.
    bool controla(const char *cliente, const char *total, const char *iva, const QStringList &codigos,
                  bool mensagens = false, const char *tipo = "FS1")
    {
        wd::ado::Connection conn = wd::gConnEmpresa();
        // The check takes exactly four VAT codes, so a shorter list is filled up with empty
        // strings, which count as no code.
        QStringList c = codigos;
        while (c.size() < 4)
            c << QString();
        return ravo().ControlaLimitesFS(conn, tipo, cliente, money(total), money(iva), c[0], c[1], c[2], c[3],
                                        sujeito, mensagens, mensagem);
    }
    // Passed by reference as the VAT-liable state: 1 liable, 0 not liable, -1 undefined. The check
    // can overwrite it with the customer's own state.
    qint16 sujeito = 1;
    // The starting text is a marker: if it is still there after a call, the check wrote no
    // message.
    QString mensagem = "antes";
};

TEST_F(RavoLimitesFS, OutsideTheCheck)
{
    // 5000 is above the limits used in these tests, so passing shows that the document type took
    // the call out of the check. FT1 has the wrong classification, FSO the wrong module, and NOP
    // is not among the types added in SetUp.
    EXPECT_TRUE(controla("C1", "5000", "0", {"23"}, false, "FT1"));
    EXPECT_TRUE(controla("C1", "5000", "0", {"23"}, false, "FSO"));
    EXPECT_TRUE(controla("C1", "5000", "0", {"23"}, false, "NOP"));
    exec("update ParamGeral set FS_NaoPermirirFecharComIvaIsento=1");
    // The ban on zero rates does not reach another document type either.
    EXPECT_TRUE(controla("C1", "5000", "0", {"00"}, false, "FT1"));
    exec("update ParamGeral set FS_AplicaLimites=0");
    // With the limits switched off even an unknown customer passes, so the customer is not what
    // decides here.
    EXPECT_TRUE(controla("NOPE", "5000", "0", {}));
    EXPECT_EQ(mensagem, "antes");
}

TEST_F(RavoLimitesFS, ZeroRates)
{
    exec("update ParamGeral set FS_NaoPermirirFecharComIvaIsento=1");
    // No code is given, but a total of 10 with VAT of 0 is itself taken as a zero rate.
    EXPECT_FALSE(controla("C1", "10", "0", {}));
    EXPECT_EQ(mensagem, TaxaZero);
    mensagem.clear();
    // A zero total has nothing to tax, so VAT of 0 is accepted.
    EXPECT_TRUE(controla("C1", "0", "0", {}));
    EXPECT_FALSE(controla("C1", "10", "1", {"23", "ZZ"})); // a code TabIva lacks
    EXPECT_FALSE(controla("C1", "10", "1", {"NI"}));       // a Null rate
    // A blank code is skipped, unlike an unknown one, which counts as a zero rate.
    EXPECT_TRUE(controla("C1", "10", "1", {"23", " "}));
    prompts().expectMessage(TaxaZero, vbOK);
    mensagem = "antes";
    EXPECT_FALSE(controla("C1", "10", "1", {"00"}, true));
    // With messages on, the text goes to the box and the caller's string is left alone.
    EXPECT_EQ(mensagem, "antes");
    exec("update ParamGeral set FS_NaoPermirirFecharComIvaIsento=2");
    // The setting is not a plain yes or no: 1 turns the ban on, while 2 lets the same zero rate
    // pass.
    EXPECT_TRUE(controla("C1", "10", "0", {"00"}));
}

TEST_F(RavoLimitesFS, LimitCases)
{
    const QString cliente = QStringLiteral("\r\nCliente: Eva (C3)");
    // Two different limits are needed to tell the cases apart: 1,000 for goods, as the message
    // below shows, and 2,000 for the general limit.
    exec("update ParamGeral set Retalhista=1,FS_LimitesComIVA=0,FS_LimiteBensServicos=2000");
    sujeito = 1;
    // Case C: goods to a customer who is not VAT-liable, without VAT.
    EXPECT_TRUE(controla("C3", "1100", "200", {"23"}));
    // The call replaced the caller's 1 with the state on the customer's record. Without VAT the
    // amount was 1100 - 200 = 900, below 1,000.
    EXPECT_EQ(sujeito, 0);
    exec("update ParamGeral set FS_LimitesComIVA=1");
    // Now the full 1100 is compared and exceeds 1,000.
    EXPECT_FALSE(controla("C3", "1100", "200", {"23"}));
    EXPECT_EQ(mensagem, QString::fromUtf8("O Limite máximo para a Emissão de Faturas Simplificadas de Bens a Sujeitos "
                                          "não passivos é de 1,000.00")
                            + cliente);
    // Case A: services on the document.
    EXPECT_TRUE(controla("C3", "1100", "200", {"23", "SV"}));
    // One services code among the four is enough to move the document to the 2,000 limit: 1100
    // passed just above, 2100 does not.
    EXPECT_FALSE(controla("C3", "2100", "200", {"23", "SV"}));
    EXPECT_EQ(mensagem, QString::fromUtf8("O Limite máximo para a Emissão de Faturas Simplificadas com Bens / Serviços "
                                          "é de 2,000.00!")
                            + cliente);
    // Case B: a VAT-liable customer.
    exec("update Clientes set SujeitoPassivo=1 where Codigo='C3'");
    // The goods are the same as in case C, but a liable customer is held to the general limit and
    // gets a text of its own.
    EXPECT_FALSE(controla("C3", "2100", "200", {"23"}));
    EXPECT_EQ(mensagem, QString::fromUtf8("O Limite máximo para a Emissão de Faturas Simplificadas é de 2,000.00")
                            + cliente);
    // With messages the box says it and the text stays.
    mensagem = "antes";
    prompts().expectMessage(QString::fromUtf8("O Limite máximo para a Emissão de Faturas Simplificadas é de 2,000.00")
                                + cliente,
                            vbOK);
    EXPECT_FALSE(controla("C3", "2100", "200", {"23"}, true));
    EXPECT_EQ(mensagem, "antes");
}

TEST_F(RavoLimitesFS, SundryCustomersKeepTheCallersState)
{
    exec("update ParamGeral set Retalhista=1,FS_LimiteBens=500");
    // A sundry customer stands for many people, so the undefined state on its record is neither
    // asked about nor used.
    exec("update Clientes set Diversos=1,SujeitoPassivo=-1 where Codigo='DIV'");
    sujeito = 1;
    // The caller's 1 selects the general limit, so 900 passes; with 0 the goods limit of 500
    // applies and the same amount is refused.
    EXPECT_TRUE(controla("DIV", "900", "100", {"23"}));
    sujeito = 0;
    EXPECT_FALSE(controla("DIV", "900", "100", {"23"}));
    // An unknown customer is refused even for a total of 1, far below both limits.
    EXPECT_FALSE(controla("NOPE", "1", "0", {"23"}));
}

TEST_F(RavoLimitesFS, AnUndefinedCustomer)
{
    exec("update ParamGeral set Retalhista=1,FS_LimiteBens=500");
    // Without messages the question cannot be put, so the document is refused whatever its amount,
    // and the record keeps -1.
    EXPECT_FALSE(controla("C2", "100", "23", {"23"}));
    EXPECT_EQ(mensagem, QString::fromUtf8("O Cliente Rui ainda não foi definido como sujeito passivo de IVA."));
    EXPECT_EQ(rows("select SujeitoPassivo from Clientes where Codigo='C2'")[0][0], "-1");
    // Asked: "&Não" stores 0 at once and the goods limit applies.
    prompts().expectWindowButton("frmMsgBox", QString::fromUtf8("Não"));
    prompts().expectMessage(QString::fromUtf8("O Limite máximo para a Emissão de Faturas Simplificadas de Bens a "
                                              "Sujeitos não passivos é de 500.00\r\nCliente: Rui (C2)"),
                            vbOK);
    // Two prompts follow in this order: the answer first settles the state at 0, and that state
    // then selects the 500 limit, which 600 exceeds.
    EXPECT_FALSE(controla("C2", "600", "100", {"23"}, true));
    EXPECT_EQ(sujeito, 0);
    EXPECT_EQ(rows("select SujeitoPassivo from Clientes where Codigo='C2'")[0][0], "0");
}

TEST_F(RavoLimitesFS, TheQuestionAsItIsAsked)
{
    exec("update ParamGeral set Retalhista=1");
    QString texto;
    prompts().expectWindow("frmMsgBox", [&texto](QWidget &w) {
        texto = w.windowTitle();
        w.close();
    });
    // Starting from -1 makes the 0 found afterwards a result of the call.
    sujeito = -1;
    EXPECT_TRUE(controla("C2", "100", "23", {"23"}, true));
    // Closed without a choice: the default "&Não", so 0.
    EXPECT_EQ(texto, QString::fromUtf8("Confirmação"));
    EXPECT_EQ(sujeito, 0);
}

TEST_F(RavoLimitesFS, TheHandheldProgramsShortTexts)
{
    ravo().setProgramasIrmaos({"WPosMovel", "", ""});
    // The short texts apply when the executable's name equals the first name of the list set just
    // above. They break lines with a bare \r and leave out the customer line.
    ravo().setNomeExecutavel("WPosMovel");
    // One cent over the limit. The total counts with its VAT here, since 1000.01 - 100 would fit
    // within 1,000.00.
    EXPECT_FALSE(controla("C1", "1000.01", "100", {"23"}));
    EXPECT_EQ(mensagem, QString::fromUtf8("O Limite máximo para a\rEmissão de Faturas Simplificadas\ré de 1,000.00!"));
    exec("update ParamGeral set Retalhista=1");
    EXPECT_FALSE(controla("C2", "10", "1", {"23"}));
    EXPECT_EQ(mensagem, QString::fromUtf8("O Cliente Rui\rainda não foi definido\rcomo sujeito passivo de IVA."));
    exec("update Clientes set SujeitoPassivo=1 where Codigo='C2'");
    EXPECT_FALSE(controla("C2", "1000.01", "100", {"23"}));
    // The retail branch has its own wording: a space after the last \r and no exclamation mark,
    // unlike the first text of this test.
    EXPECT_EQ(mensagem, QString::fromUtf8("O Limite máximo para a\rEmissão de Faturas Simplificadas\r é de 1,000.00"));
    // Another name (case included) is not the handheld program.
    ravo().setNomeExecutavel("wposmovel");
    EXPECT_FALSE(controla("C2", "1000.01", "100", {"23"}));
    EXPECT_TRUE(mensagem.contains("\r\n"));
}

TEST_F(RavoLimitesFS, FailuresNeverPass)
{
    exec("drop table ParamGeral");
    exec("create table ParamGeral (NumRegisto int, FS_AplicaLimites smallint)");
    // The new table still says that limits apply but lacks the other settings, so the check starts
    // and then cannot read what it needs. It must refuse and give the reason.
    exec("insert into ParamGeral (FS_AplicaLimites) values (1)");
    EXPECT_FALSE(controla("C1", "10", "1", {"23"}));
    EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8("Não foi possível ler a tabela ParamGeral"))) << qPrintable(mensagem);
}

TEST_F(RavoLimitesFS, AFailingServicesQueryTakesTheGeneralLimit)
{
    exec("update ParamGeral set Retalhista=1,FS_LimiteBens=500,FS_LimiteBensServicos=2000");
    // With TabIva intact the document is found to hold goods only, and 1100 is over the 500 limit.
    EXPECT_FALSE(controla("C3", "1100", "200", {"23"}));
    exec("drop table TabIva");
    // The table is rebuilt with just these columns, so the query for services fails. The check
    // then uses the general limit of 2000, and the same document passes.
    exec("create table TabIva (NumRegisto int, Codigo varchar(2), Taxa money)");
    exec("insert into TabIva (Codigo,Taxa) values ('23',23)");
    EXPECT_TRUE(controla("C3", "1100", "200", {"23"}));
}

class RavoSujeitoPassivo : public wd::test::PricingRulesTest {
protected:
    void SetUp() override
    {
        PricingRulesTest::SetUp();
        exec("insert into TabTipoMov (Codigo,Modulo,TipoMovClassifica) values ('FS1','FC','FS'),('FSO','FO','FS')");
    }
    static QString sujeitoDe(const char *tabela, const char *codigo)
    {
        // Reads the stored value back as text. The row must exist, because the first row is
        // indexed without a check.
        return rows(QStringLiteral("select SujeitoPassivo from %1 where Codigo='%2'")
                        .arg(QString::fromLatin1(tabela), QString::fromLatin1(codigo)))[0][0];
    }
    // cliFor is a reference because the call hands the letter back in upper case.
    bool ficha(QString &cliFor, const char *terceiro)
    {
        wd::ado::Connection conn = wd::gConnEmpresa();
        return ravo().VerificaSujeitoPassivo_FICHA(cliFor, terceiro, conn, "");
    }
};

TEST_F(RavoSujeitoPassivo, AskedOnceForARetailSimplifiedInvoice)
{
    wd::ado::Connection conn = wd::gConnEmpresa();
    ravo().VerificaSujeitoPassivo(conn, "FS1", "C2"); // not retail: nothing asked
    exec("update ParamGeral set Retalhista=1");
    // The company is retail by now, but FSO belongs to another module, so the record stays
    // undefined.
    ravo().VerificaSujeitoPassivo(conn, "FSO", "C2");
    EXPECT_EQ(sujeitoDe("Clientes", "C2"), "-1");
    prompts().expectWindowButton("frmMsgBox", "Sim");
    ravo().VerificaSujeitoPassivo(conn, "FS1", "C2");
    EXPECT_EQ(sujeitoDe("Clientes", "C2"), "1");
    ravo().VerificaSujeitoPassivo(conn, "FS1", "C2"); // defined now: not asked again
}

TEST_F(RavoSujeitoPassivo, TheRecordsQuestion)
{
    QString cliFor = "f";
    prompts().expectWindowButton("frmMsgBox", QString::fromUtf8("Não"));
    // An answer of no is still an answer: 0 is stored in the supplier table and the record may be
    // saved.
    EXPECT_TRUE(ficha(cliFor, "F1"));
    EXPECT_EQ(cliFor, "F");
    EXPECT_EQ(sujeitoDe("Fornece", "F1"), "0");

    cliFor = "c";
    prompts().expectWindowButton("frmMsgBox", "Cancelar");
    // Cancelling is the one reply here that returns false, and nothing is stored.
    EXPECT_FALSE(ficha(cliFor, "C2"));
    EXPECT_EQ(cliFor, "C");
    EXPECT_EQ(sujeitoDe("Clientes", "C2"), "-1");

    QString texto;
    prompts().expectWindow("frmMsgBox", [&texto](QWidget &w) {
        texto = w.windowTitle();
        w.close();
    });
    // Closing the window lets the record through but leaves it undefined, whereas in the invoice
    // check a closed question settles on 0.
    EXPECT_TRUE(ficha(cliFor, "C2")); // closed without a choice
    EXPECT_EQ(sujeitoDe("Clientes", "C2"), "-1");
    EXPECT_TRUE(ficha(cliFor, "NOPE"));
    exec("update ParamGeral set ObrigaSujPassivo=0");
    EXPECT_TRUE(ficha(cliFor, "C2"));
    cliFor = "X";
    exec("update ParamGeral set ObrigaSujPassivo=1");
    // A letter that is neither customer nor supplier passes, even with the question made
    // compulsory again.
    EXPECT_TRUE(ficha(cliFor, "C2"));
}

TEST_F(RavoSujeitoPassivo, TheRecordsQuestionText)
{
    QString cliFor = "C";
    QString visto;
    // Matched by the text shown instead of the window name, so the wording with its double spaces
    // is checked as well; the callback records the name.
    prompts().expectWindow(wd::test::asShown(QString::fromUtf8("O Cliente  \"Rui\"  é considerado\r\nSujeito Passivo de IVA?")), [&visto](QWidget &w) {
        visto = w.objectName();
        w.close();
    });
    EXPECT_TRUE(ficha(cliFor, "C2"));
    EXPECT_EQ(visto, "frmMsgBox");
}

TEST_F(RavoSujeitoPassivo, SundryCustomers)
{
    EXPECT_EQ(ravo().TipoCliente("DIV"), "D"); // the company's sundry code, Diversos 0 and TipoCli "C"
    EXPECT_EQ(ravo().TipoCliente("C1"), "C");
    // The kind is compared with its case: a small 'd' leaves an ordinary customer, a capital 'D'
    // makes it sundry.
    exec("update Clientes set TipoCli='d' where Codigo='C1'");
    EXPECT_EQ(ravo().TipoCliente("C1"), "C");
    exec("update Clientes set TipoCli='D' where Codigo='C1'");
    EXPECT_EQ(ravo().TipoCliente("C1"), "D");
    // The Diversos flag is enough by itself, without the kind or the company's sundry code.
    exec("update Clientes set Diversos=1 where Codigo='C3'");
    EXPECT_EQ(ravo().TipoCliente("C3"), "D");
    EXPECT_EQ(ravo().TipoCliente("NOPE"), "C");
}

TEST_F(RavoSujeitoPassivo, TaxpayerSubstitution)
{
    exec("update ParamGeral set ImpSubsContrib=1,ImpSubsContrib_Origem=' 123',ImpSubsContrib_Destino='999 '");
    // Both sides are trimmed before they are compared, so " 123 " matches " 123". The replacement
    // is returned exactly as stored, with its trailing space.
    EXPECT_EQ(ravo().SubstituirContribuinte(" 123 "), "999 ");
    EXPECT_EQ(ravo().SubstituirContribuinte("1234"), "1234");
    exec("update ParamGeral set ImpSubsContrib=0");
    // With the substitution off the number is still trimmed.
    EXPECT_EQ(ravo().SubstituirContribuinte(" 123 "), "123");
}

TEST_F(RavoSujeitoPassivo, DocumentNumbersAreDigits)
{
    // An empty or blank number is valid, and spaces around the digits are ignored.
    for (const char *valido : {"", "   ", "000123", " 42 "})
        EXPECT_TRUE(ravo().ValidaNumeroDoc(valido, true)) << valido;
    // Signs, separators and exponents would pass as numbers in a numeric conversion, but here each
    // character must be a digit.
    for (const char *invalido : {"12.5", "1,5", "-7", "+7", "1E5", "12A"})
        EXPECT_FALSE(ravo().ValidaNumeroDoc(invalido, false)) << invalido;
    EXPECT_FALSE(ravo().ValidaNumeroDoc(QString::fromUtf8("١٢"), false)); // digits, but not ASCII
    prompts().expectMessage(QString::fromUtf8("O número do documento apenas pode conter algarismos."), vbOK);
    EXPECT_FALSE(ravo().ValidaNumeroDoc("12A", true));
}

} // namespace ravo_fs_limits_test
