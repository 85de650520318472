// The VAT-rate change of open documents: checks, question, the two passes
// and every recomputed value, on a company whose customer C1 and supplier F1
// round lines to 2 decimals, halves away from zero, and whose prices have 2
// decimals.

#include "pricing_rules_fixture.h"

#include "platform/forms/constants.h"

#include <QPushButton>

namespace {

using wd::test::asShown;

class VatChange : public wd::test::PricingRulesTest {
protected:
    void SetUp() override
    {
        PricingRulesTest::SetUp();
        exec(QStringLiteral("insert into TabIva (Codigo,Taxa,Incluido,TaxaInerente,IvaServicos) values "
                            "('13',13,0,0,0),('N3',13,1,0,0),('12',12,0,0,0)"));
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Modulo,TipoMovClassifica) values "
                            "('FAC','FC','FT'),('NCR','FC','NC'),('VFO','FF','FT'),('STK','ST','')"));
    }

    // An open line of 10 units at 10.00 (12.30 with VAT), 10 % discount,
    // under VAT code 23.
    static void linha(const QString &identifica, const QString &extra = {})
    {
        exec(QStringLiteral("insert into MovProduto (Tipo,Numero,Fechado,CliFor,Terceiro,Utilizador,Codigo,Data,"
                            "IvaTabela,IvaTaxa,QuantNormal,Preco,PrecoAplicado,ValorIliq,DescontoPer1,DescontoPer2,"
                            "DescontoPer3,ValDesconto1,ValDesconto2,ValDesconto3,TotalDesconto,ValorIva,TaxaIRS,"
                            "IncidIRS,ValorIRS,Identifica) values ('FAC','','N','C','C1','01','P1','2024-01-05','23',"
                            "23,10,10,12.30,100,10,0,0,10,0,0,10,20.70,0,0,0,'%1')")
                 .arg(identifica));
        if (!extra.isEmpty())
            exec(QStringLiteral("update MovProduto set %1 where Identifica='%2'").arg(extra, identifica));
    }
    // An executed change of a whole code, due on the date.
    static void alteracao(const QString &de, const QString &para, const QString &data, int executado = 1,
                          const QString &extra = {})
    {
        exec(QStringLiteral("insert into TabIva_Alteracoes (CodigoIva,CodigoIvaEquivalencia,DataExecucao,JaExecutado,"
                            "ActualizaDocAberto_FC,ActualizaDocAberto_FF,ActualizaDocAberto_PrecoAplicado,"
                            "ActualizaDocAberto_Preco,ActualizaDocAberto_DEC) values ('%1','%2','%3',%4,1,1,0,0,2)")
                 .arg(de, para, data)
                 .arg(executado));
        if (!extra.isEmpty())
            exec(QStringLiteral("update TabIva_Alteracoes set %1 where CodigoIva='%2'").arg(extra, de));
    }
    static void alteracaoProduto(const QString &produto, const QString &de, const QString &para, const QString &data,
                                 int executado = 1, const QString &extra = {})
    {
        exec(QStringLiteral("insert into TabIva_AlteracoesProdutos (Produto,IvaTabVendaAnt,IvaTabVenda,IvaTabCompraAnt,"
                            "IvaTabCompra,DataExecucao,JaExecutado,ActualizaDocAberto_FC,ActualizaDocAberto_FF,"
                            "ActualizaDocAberto_PrecoAplicado,ActualizaDocAberto_Preco,ActualizaDocAberto_DEC) values "
                            "('%1','%2','%3','%2','%3','%4',%5,1,1,0,0,2)")
                 .arg(produto, de, para, data)
                 .arg(executado));
        if (!extra.isEmpty())
            exec(QStringLiteral("update TabIva_AlteracoesProdutos set %1 where Produto='%2'").arg(extra, produto));
    }

    struct Chamada {
        QString data = QStringLiteral("2024-01-05");
        QString tipo = QStringLiteral("FAC");
        QString cliFor = QStringLiteral("C");
        QString terceiro = QStringLiteral("C1");
        bool verifica = true;
        bool soVerifica = false;
        QString form = QStringLiteral("frmFacturacao");
    };
    bool chama(Chamada c)
    {
        wd::ado::Connection leitura = wd::gConnEmpresa();
        wd::ado::Connection gravacao = wd::gConnEmpresa();
        return ravo().UpdateTabIvaDocsAbertos(leitura, gravacao, c.data, c.tipo, QString(), QString(),
                                              QStringLiteral("01"), c.cliFor, c.terceiro, QString(), c.verifica,
                                              c.soVerifica, {}, {}, {}, {}, c.form);
    }
    // The question answered by a button ("cmdBotao1", "cmdBotao2",
    // "cmdCancelar") or closed by the window system ("fechar"); the button
    // that had the focus comes back.
    QString responde(const char *como)
    {
        auto focado = std::make_shared<QString>();
        prompts().expectWindow(QStringLiteral("frmMsgBox"), [como, focado](QWidget &w) {
            if (auto *b = qobject_cast<QPushButton *>(w.focusWidget()))
                *focado = b->objectName();
            if (QLatin1String(como) == QLatin1String("fechar")) {
                w.close();
                return;
            }
            QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(como)), Qt::LeftButton);
        });
        m_focado = focado;
        return {};
    }
    QString focado() const { return m_focado ? *m_focado : QString(); }
    static QString codigo(const QString &identifica)
    {
        return rows(QStringLiteral("select IvaTabela from MovProduto where Identifica='%1'").arg(identifica))[0][0];
    }

private:
    std::shared_ptr<QString> m_focado;
};

const QString pergunta = QString::fromUtf8("O documento FAC  da entidade C1  tem taxas de IVA que não estão a "
                                           "vigorar!\r\n\r\nAlterar as taxas de IVA de acordo com as equivalências "
                                           "predefinidas?");

TEST_F(VatChange, NoExecutedChangeLetsTheDocumentGoOnAtOnce)
{
    linha(QStringLiteral("L1"));
    alteracao(QStringLiteral("23"), QStringLiteral("13"), QString(), 0); // not scheduled
    EXPECT_TRUE(chama({}));
    EXPECT_TRUE(prompts().records().isEmpty());
    EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("23"));
}

TEST_F(VatChange, APendingChangeOfOneOfTheDocumentsCodesRefuses)
{
    linha(QStringLiteral("L1"));
    alteracao(QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-01-01"), 0);
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &w) { w.close(); });
    EXPECT_FALSE(chama({}));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records()[0].title, QString::fromUtf8("Alteração do IVA em Vigor"));
    EXPECT_EQ(asShown(prompts().records()[0].text),
              asShown(QString::fromUtf8("Detectou-se que existem alterações pendentes ao nível das Taxas do IVA em "
                                        "vigor.\rEsta operação deve ser executada no WPravenor (BackOffice)\r\nAguarde "
                                        "que este processo esteja completo ou contacte o responsável por esta operação.")));
    EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("23"));
    // A pending change of a code the document does not use is not counted,
    // nor one due after the reference date.
    exec(QStringLiteral("update TabIva_Alteracoes set CodigoIva='05'"));
    alteracaoProduto(QStringLiteral("P1"), QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-02-01"), 0);
    prompts().clear();
    EXPECT_TRUE(chama({}));
    EXPECT_TRUE(prompts().records().isEmpty());
    // A pending product change of the document's code refuses as well.
    exec(QStringLiteral("update TabIva_AlteracoesProdutos set DataExecucao='2024-01-02'"));
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &w) { w.close(); });
    EXPECT_FALSE(chama({}));
}

TEST_F(VatChange, TheCheckAnswersAndRowsAfter)
{
    struct Caso {
        const char *nome;
        const char *comoResponde; // nullptr: no question
        const char *focoEsperado;
        Chamada chamada;
        bool resultado;
        const char *codigoDepois;
    };
    Chamada nc;
    nc.tipo = QStringLiteral("NCR");
    Chamada fornecedor;
    fornecedor.tipo = QStringLiteral("VFO");
    fornecedor.cliFor = QStringLiteral("F");
    fornecedor.terceiro = QStringLiteral("F1");
    Chamada semData;
    semData.data.clear();
    Chamada semVerificar;
    semVerificar.verifica = false;
    const Caso casos[] = {
        {"customer invoice: default Sim", "fechar", "cmdBotao1", {}, false, "13"},
        {"customer credit note: default Nao", "fechar", "cmdBotao2", nc, true, "23"},
        {"supplier document: default Nao", "fechar", "cmdBotao2", fornecedor, true, "23"},
        {"Sim", "cmdBotao1", "cmdBotao1", {}, false, "13"},
        {"Nao", "cmdBotao2", "cmdBotao1", {}, true, "23"},
        {"Cancelar", "cmdCancelar", "cmdBotao1", {}, false, "23"},
        {"an empty reference date finds nothing", nullptr, nullptr, semData, true, "23"},
        {"both flags off: no question, changed, False", nullptr, nullptr, semVerificar, false, "13"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from MovProduto"));
        exec(QStringLiteral("delete from TabIva_Alteracoes"));
        linha(QStringLiteral("L1"));
        if (c.chamada.cliFor == QLatin1String("F"))
            exec(QStringLiteral("update MovProduto set Tipo='VFO',CliFor='F',Terceiro='F1'"));
        if (c.chamada.tipo == QLatin1String("NCR"))
            exec(QStringLiteral("update MovProduto set Tipo='NCR'"));
        alteracao(QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-01-01"));
        prompts().clear();
        if (c.comoResponde)
            responde(c.comoResponde);
        EXPECT_EQ(chama(c.chamada), c.resultado);
        EXPECT_EQ(prompts().records().size(), c.comoResponde ? 1 : 0);
        if (c.comoResponde) {
            EXPECT_EQ(focado(), QLatin1String(c.focoEsperado));
            EXPECT_EQ(prompts().records()[0].title, QString::fromUtf8("Confirmação"));
            const QString documento = c.chamada.tipo + QStringLiteral("  da entidade ") + c.chamada.terceiro;
            EXPECT_EQ(asShown(prompts().records()[0].text),
                      asShown(QString(pergunta).replace(QStringLiteral("FAC  da entidade C1"), documento)));
        }
        EXPECT_EQ(codigo(QStringLiteral("L1")), QLatin1String(c.codigoDepois));
    }
}

TEST_F(VatChange, CheckOnlyReportsWithoutChanging)
{
    struct Caso {
        const char *nome;
        bool produto;
        const char *form;
        const char *segunda;
    };
    const Caso casos[] = {
        {"code change, returns form", false, "frmDevolveFactura",
         "Deve efectuar este processo na opção de facturação a clientes."},
        {"code change, other form", false, "frmFacturacao",
         "Pode efectuar o processo mas deixando o documento em aberto para posteriormente alterar (excepto no "
         "processamento de devoluções de Guias de Remessa)."},
        {"product change, returns form", true, "frmDevolveFactura",
         "Pode efectuar o processo mas deixando o documento em aberto para posteriormente alterar (excepto no "
         "processamento de devoluções de Guias de Remessa)."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from MovProduto"));
        exec(QStringLiteral("delete from TabIva_Alteracoes"));
        exec(QStringLiteral("delete from TabIva_AlteracoesProdutos"));
        linha(QStringLiteral("L1"));
        if (c.produto)
            alteracaoProduto(QStringLiteral("P1"), QStringLiteral("23"), QStringLiteral("13"),
                             QStringLiteral("2024-01-01"));
        else
            alteracao(QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-01-01"));
        prompts().clear();
        const QString texto = QString::fromUtf8("O documento FAC  da entidade C1 tem taxas de IVA que não estão a "
                                                "vigorar.\r\n")
                              + QString::fromUtf8(c.segunda);
        prompts().expectMessage(texto, wd::forms::vbOK);
        Chamada chamada;
        chamada.soVerifica = true;
        chamada.verifica = false;
        chamada.form = QString::fromLatin1(c.form);
        EXPECT_FALSE(chama(chamada));
        ASSERT_EQ(prompts().records().size(), 1);
        EXPECT_EQ(prompts().records()[0].style, wd::forms::vbInformation);
        EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("23"));
    }
}

TEST_F(VatChange, AProductDateBeforeTheCodeDateIsDropped)
{
    linha(QStringLiteral("L1"));
    alteracao(QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("2024-01-03"));
    alteracaoProduto(QStringLiteral("P1"), QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-01-02"));
    EXPECT_TRUE(chama({}));
    EXPECT_TRUE(prompts().records().isEmpty());
    Chamada semVerificar;
    semVerificar.verifica = false;
    EXPECT_FALSE(chama(semVerificar));
    EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("23"));
    // As recent as the code change, it counts: asked, then changed.
    exec(QStringLiteral("update TabIva_AlteracoesProdutos set DataExecucao='2024-01-03'"));
    responde("cmdBotao1");
    EXPECT_FALSE(chama({}));
    EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("13"));
}

TEST_F(VatChange, TheCheckedExampleOfALineRecodedToAnIncludedRate)
{
    // 12.30 / 1.13 = 10.884955...: 10.8850 at four decimals first, then 10.89.
    linha(QStringLiteral("L1"));
    alteracao(QStringLiteral("23"), QStringLiteral("N3"), QStringLiteral("2024-01-01"), 1,
              QStringLiteral("ActualizaDocAberto_Preco=1"));
    Chamada c;
    c.verifica = false;
    EXPECT_FALSE(chama(c));
    EXPECT_EQ(rows(QStringLiteral("select Preco,PrecoAplicado,IvaTabela,IvaTaxa,ValorIliq,ValDesconto1,TotalDesconto,"
                                  "ValorIva from MovProduto")),
              (QList<QStringList>{{"10.89", "12.3", "N3", "13", "108.9", "10.89", "10.89", "12.74"}}));
}

TEST_F(VatChange, EveryValueOfALineFollowsItsNewCode)
{
    struct Caso {
        const char *nome;
        const char *linha;      // extra columns of the line
        const char *para;       // new code
        const char *alteracao;  // extra columns of the change
        const char *colunas;
        QStringList depois;
    };
    const Caso casos[] = {
        {"unchanged price keeps goods and discounts", "", "13", "",
         "Preco,ValorIliq,ValDesconto1,TotalDesconto,ValorIva,IvaTaxa", {"10", "100", "10", "10", "11.7", "13"}},
        {"both price flags in order", "PrecoAplicado=12.30", "N3",
         "ActualizaDocAberto_PrecoAplicado=1,ActualizaDocAberto_Preco=1,ActualizaDocAberto_DEC=1",
         "PrecoAplicado,Preco,ValorIliq,TotalDesconto,ValorIva", {"11.3", "10", "100", "10", "11.7"}},
        {"price with VAT from the net price alone", "Preco=10.01", "N3",
         "ActualizaDocAberto_PrecoAplicado=1,ActualizaDocAberto_DEC=3", "PrecoAplicado,Preco,ValorIliq",
         {"11.311", "10.01", "100"}},
        {"medicine whose applied price is its price", "Codigo='PM',Preco=10.60,PrecoAplicado=10.60", "13", "",
         "Preco,ValorIliq", {"10.6", "100"}},
        {"medicine: the purchase VAT taken out", "Codigo='PM',Preco=9,PrecoAplicado=10.60", "13", "",
         "Preco,ValorIliq,ValDesconto1,TotalDesconto,ValorIva", {"10", "100", "10", "10", "11.7"}},
        {"withholding recomputed", "TaxaIRS=25,IncidIRS=1,ValorIRS=1", "13", "", "IncidIRS,ValorIRS",
         {"90", "22.5"}},
        {"withholding at 0 left", "TaxaIRS=25,IncidIRS=0,ValorIRS=7", "13", "", "IncidIRS,ValorIRS", {"0", "7"}},
        {"a new price recomputes the cascade, unrounded parts", "DescontoPer2=5,DescontoPer3=3,Preco=9.99,"
         "PrecoAplicado=12.35", "N3", "ActualizaDocAberto_Preco=1",
         "Preco,ValorIliq,ValDesconto1,ValDesconto2,ValDesconto3,TotalDesconto,ValorIva",
         {"10.93", "109.3", "10.93", "4.9185", "2.8035", "18.65", "11.78"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from MovProduto"));
        exec(QStringLiteral("delete from TabIva_Alteracoes"));
        linha(QStringLiteral("L1"), QString::fromLatin1(c.linha));
        alteracao(QStringLiteral("23"), QString::fromLatin1(c.para), QStringLiteral("2024-01-01"), 1,
                  QString::fromLatin1(c.alteracao));
        Chamada chamada;
        chamada.verifica = false;
        EXPECT_FALSE(chama(chamada));
        EXPECT_EQ(rows(QStringLiteral("select %1 from MovProduto").arg(QString::fromLatin1(c.colunas)))[0], c.depois);
    }
}

TEST_F(VatChange, OtherTaxesUnderTheOldCodeTakeTheNewRate)
{
    linha(QStringLiteral("L1"));
    exec(QStringLiteral("insert into ImpostosMovProduto (Identifica,CodigoImposto,Imposto,TabIVA,TaxaIVA,ValorIVA) "
                        "values ('L1','A',2,'23',23,0.46),('L1','B',3,'06',6,0.18),('L2','A',2,'23',23,0.46)"));
    alteracao(QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-01-01"));
    Chamada c;
    c.verifica = false;
    EXPECT_FALSE(chama(c));
    EXPECT_EQ(rows(QStringLiteral("select Identifica,CodigoImposto,TabIVA,TaxaIVA,ValorIVA from ImpostosMovProduto "
                                  "order by Identifica,CodigoImposto")),
              (QList<QStringList>{{"L1", "A", "13", "13", "0.26"},
                                  {"L1", "B", "06", "6", "0.18"},
                                  {"L2", "A", "23", "23", "0.46"}}));
}

TEST_F(VatChange, EachChangeRoundsByTheEntitysRoundingAsItStandsThen)
{
    // 90.01 x 13 % = 11.7013: the VAT level's decimals tell 11.70 from 12.
    linha(QStringLiteral("L1"), QStringLiteral("TotalDesconto=9.99"));
    linha(QStringLiteral("L2"), QStringLiteral("TotalDesconto=9.99"));
    alteracao(QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-01-01"));
    Chamada c;
    c.verifica = false;
    EXPECT_FALSE(chama(c));
    EXPECT_EQ(rows(QStringLiteral("select ValorIva from MovProduto order by Identifica")),
              (QList<QStringList>{{"11.7"}, {"11.7"}}));
    // The customer now rounds the lines' VAT to units; a line under the old
    // code again follows the row as it stands now.
    exec(QStringLiteral("update Clientes set decivalin=0 where Codigo='C1'"));
    exec(QStringLiteral("update MovProduto set IvaTabela='23' where Identifica='L2'"));
    EXPECT_FALSE(chama(c));
    EXPECT_EQ(rows(QStringLiteral("select ValorIva from MovProduto order by Identifica")),
              (QList<QStringList>{{"11.7"}, {"12"}}));
}

TEST_F(VatChange, ALineDateOtherThanTheReferenceAsksForTheDateAgain)
{
    linha(QStringLiteral("L1"));
    alteracao(QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-01-01"));
    prompts().expectMessage(QStringLiteral("Uma vez que alterou a data de encerramento, deve voltar a indica-la quando "
                                           "tentar encerrar o documento novamente."),
                            wd::forms::vbOK);
    Chamada c;
    c.verifica = false;
    c.data = QStringLiteral("2024-01-09");
    EXPECT_FALSE(chama(c));
    EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("13"));
    // A second call finds nothing left to change.
    c.verifica = true;
    EXPECT_TRUE(chama(c));
}

TEST_F(VatChange, EachLineLeavesItsEntityInTheCallersVariables)
{
    linha(QStringLiteral("L1"));
    alteracao(QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-01-01"));
    wd::ado::Connection leitura, gravacao; // closed: the company connection
    QString cliFor = QStringLiteral("X");
    QString terceiro = QStringLiteral("C1");
    EXPECT_FALSE(ravo().UpdateTabIvaDocsAbertos(leitura, gravacao, QStringLiteral("2024-01-05"), QStringLiteral("FAC"),
                                                {}, {}, {}, cliFor, terceiro, {}, false, false, {}, {}, {}, {}, {}));
    EXPECT_EQ(cliFor, QStringLiteral("C"));
    EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("13"));
}

TEST_F(VatChange, AFailureInTheProductPassUndoesTheCodePass)
{
    linha(QStringLiteral("L1"));
    linha(QStringLiteral("L2"), QStringLiteral("Codigo='PM',IvaTabela='06',IvaTaxa=6"));
    alteracao(QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-01-01"));
    // Its decimals unreadable: the price with VAT cannot be recomputed.
    alteracaoProduto(QStringLiteral("PM"), QStringLiteral("06"), QStringLiteral("N3"), QStringLiteral("2024-01-01"), 1,
                     QStringLiteral("ActualizaDocAberto_PrecoAplicado=1,ActualizaDocAberto_DEC=NULL"));
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &w) { w.close(); });
    Chamada c;
    c.verifica = false;
    EXPECT_FALSE(chama(c));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records()[0].title, QStringLiteral("Update Tab Iva Doc. Abertos -> Executar"));
    EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("23"));
    EXPECT_EQ(codigo(QStringLiteral("L2")), QStringLiteral("06"));
    EXPECT_FALSE(wd::gConnEmpresa().inTransaction());
    // Mended, both passes run together.
    exec(QStringLiteral("update TabIva_AlteracoesProdutos set ActualizaDocAberto_DEC=2"));
    EXPECT_FALSE(chama(c));
    EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("13"));
    EXPECT_EQ(codigo(QStringLiteral("L2")), QStringLiteral("N3"));
}

TEST_F(VatChange, ValuesAreBoundNotPartOfTheStatements)
{
    linha(QStringLiteral("L1"));
    exec(QStringLiteral("update MovProduto set Terceiro='O''Brien'"));
    alteracao(QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("2024-01-01"));
    wd::ado::Connection leitura, gravacao;
    QString cliFor = QStringLiteral("C");
    QString terceiro = QStringLiteral("O'Brien");
    EXPECT_FALSE(ravo().UpdateTabIvaDocsAbertos(leitura, gravacao, QStringLiteral("2024-01-05"), QStringLiteral("FAC"),
                                                {}, {}, {}, cliFor, terceiro, {}, false, false, {}, {}, {}, {}, {}));
    EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("13"));
    QString outro = QStringLiteral("x' or '1'='1");
    exec(QStringLiteral("update MovProduto set IvaTabela='23'"));
    EXPECT_FALSE(ravo().UpdateTabIvaDocsAbertos(leitura, gravacao, QStringLiteral("2024-01-05"), QStringLiteral("FAC"),
                                                {}, {}, {}, cliFor, outro, {}, false, false, {}, {}, {}, {}, {}));
    EXPECT_EQ(codigo(QStringLiteral("L1")), QStringLiteral("23"));
}

} // namespace
