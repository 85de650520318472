#include "rules/ravo/ravo.h"

#include "platform/forms/constants.h"
#include "support/company_session.h"
#include "ui/controls/inteiro.h"
#include "ui/dialogs/msg_informa.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using wd::Variant;

QString u8(const char *t) { return QString::fromUtf8(t); }

class RavoServices : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::installInformationBox();
    }
    void TearDown() override
    {
        wd::gRavo().setMoradasTerceiro({});
        CompanySessionTest::TearDown();
    }
};

// ---- record situations

TEST_F(RavoServices, SituationsBlockOnlyWithMovimentaZero)
{
    exec(u8("insert into TabSituacao (Codigo,Descricao,Movimenta,NotaBloqueio) values "
            "('BL','Bloqueado',0,'Sem crédito'),('BR','Brancos',0,'   '),('NU','Nulo',0,null),"
            "('OK','Activo',1,null),('MN','Menos',-1,null),('NN','Sem valor',null,null)"));
    exec(u8("insert into TabTipoMov (Codigo,Descricao,Situacao) values ('FT','Factura','BL'),('GT','Guia','BR'),"
            "('NC','Nota','NU'),('VD','Venda','OK'),('VM','Menos','MN'),('VN','Nulo','NN'),('SS','Sem','XX'),"
            "('VZ','Vazio',null)"));
    struct Case {
        const char *tipo;
        bool movimenta;
        const char *nota; // "" when no box
    };
    const Case cases[] = {
        {"FT", false, "Situação -> BL-Bloqueado\r\rSem crédito"},
        {"GT", false, "Situação -> BR-Brancos\r\r[ Tabela de Tipos de Movimento ]"},
        {"NC", false, "Situação -> NU-Nulo\r\r"},
        {"VD", true, ""}, {"VM", true, ""}, {"VN", true, ""}, {"SS", true, ""}, {"VZ", true, ""}, {"ZZ", true, ""},
    };
    for (const Case &c : cases) {
        if (*c.nota)
            prompts().expectMessage(u8(c.nota), wd::forms::vbOK);
        QString coluna = u8("  ");
        EXPECT_EQ(wd::gRavo().Situacao_bln(u8("TabTipoMov"), coluna, u8(" and Codigo='") + u8(c.tipo) + u8("'"), true,
                                           u8("O Registo Não pode ser Movimentado!")),
                  c.movimenta)
            << c.tipo;
        EXPECT_EQ(coluna, u8("Situacao"));
    }
    ASSERT_FALSE(prompts().records().isEmpty());
    EXPECT_EQ(prompts().records().first().title, u8("O Registo Não pode ser Movimentado!"));
    EXPECT_EQ(prompts().records().first().style & wd::forms::vbCritical, wd::forms::vbCritical);
    // Silently: False and no box; a missing table or column counts as movable.
    QString coluna = u8("Situacao");
    EXPECT_FALSE(wd::gRavo().Situacao_bln(u8("TabTipoMov"), coluna, u8(" and Codigo='FT'"), false, {}));
    QString outra = u8("NaoExiste");
    EXPECT_TRUE(wd::gRavo().Situacao_bln(u8("TabTipoMov"), outra, u8(" and Codigo='FT'"), true, {}));
    EXPECT_TRUE(wd::gRavo().Situacao_bln(u8("TabelaQueNaoHa"), coluna, {}, true, {}));
    // A table of the list gives its note; another none.
    EXPECT_EQ(wd::Ravo::NotaBloqueioDefeito(u8("clientes")), u8("[ Fichas de Clientes ]"));
    EXPECT_EQ(wd::Ravo::NotaBloqueioDefeito(u8("TabIva")), u8("[ Tabela de IVA ]"));
    EXPECT_EQ(wd::Ravo::NotaBloqueioDefeito(u8("Armazens")), QString());
}

TEST_F(RavoServices, ASituationCodeHandsBackItsNote)
{
    exec(u8("insert into TabSituacao (Codigo,Descricao,Movimenta,NotaBloqueio) values "
            "('BL','Bloqueado',0,'Sem crédito'),('BR','Brancos',0,null),('OK','Activo',1,null)"));
    QString nota = u8("a do chamador");
    EXPECT_FALSE(wd::gRavo().SituacaoCodigo_bln(u8("BL"), false, nota));
    EXPECT_EQ(nota, u8("Sem crédito"));
    nota = u8("a do chamador");
    prompts().expectMessage(u8("Situação -> BR-Brancos\r\ra do chamador"), wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().SituacaoCodigo_bln(u8("BR"), true, nota));
    EXPECT_EQ(nota, u8("a do chamador"));
    EXPECT_EQ(prompts().records().last().title, u8("<< Controlo da Situação do Registo >>"));
    EXPECT_TRUE(wd::gRavo().SituacaoCodigo_bln(u8("OK"), true, nota));
    EXPECT_TRUE(wd::gRavo().SituacaoCodigo_bln(u8("x' or '1'='1"), true, nota));
}

TEST_F(RavoServices, AContractProductIsNotDeletedAndOnlyTheFlaggedTableIsRead)
{
    exec(u8("insert into SelkitPublicidadeProdutos (NumContrato,ProdutoPub) values ('P7','AMBOS')"));
    exec(u8("insert into SelkitAssinaturasProdutos (NumContrato,ProdutoAss) values ('A3','AMBOS'),('A4','SOASS')"));
    prompts().expectMessage(u8("A T E N Ç Ã O\rProduto Já Integrado Em Publicidade -> (Contrato nº P7)\rNão pode Eliminar"),
                            wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().Ver_Se_Pode_EliminaProdutoSelkit(true, u8("AMBOS")));
    EXPECT_TRUE(wd::gRavo().Ver_Se_Pode_EliminaProdutoSelkit(true, u8("SOASS")));
    prompts().expectMessage(u8("A T E N Ç Ã O\rProduto Já Integrado Em Assinaturas -> (Contrato nº A4)\rNão pode Eliminar"),
                            wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().Ver_Se_Pode_EliminaProdutoSelkit(false, u8("SOASS")));
    EXPECT_TRUE(wd::gRavo().Ver_Se_Pode_EliminaProdutoSelkit(false, u8("LIVRE")));
}

// ---- addresses and notes

TEST(RavoListings, TitlesOfTheListingCodes)
{
    struct Case {
        const char *codigo, *tipo, *titulo;
    };
    const Case cases[] = {
        {"001", "C", "Extracto de Conta"},
        {"002", "F", "Carta para Confirmação de Saldos"},
        {"003", "c", "Carta para Confirmação de Notas Débito/Crédito"},
        {"004", "c", "Avisos de Vencimento"},
        {"004", "F", ""},
        {"4", "C", ""},
        {"005", "C", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::Ravo::NomeListagem(u8(c.codigo), u8(c.tipo)), u8(c.titulo)) << c.codigo << c.tipo;
}

TEST_F(RavoServices, FurtherAddressesOpenThePickerOnlyWhenThereAreAny)
{
    exec(u8("insert into ClientesMoradas (Cliente,Codigo,TipoMorada) values ('C1','001','T')"));
    exec(u8("insert into ClientesMoradas (Cliente,Codigo,TipoMorada) values ('C2','001','E')"));
    exec(u8("insert into ForneceMoradas (Fornece,Codigo,TipoMorada) values ('F1','002','T')"));
    QStringList chamadas;
    QString escolha = u8("001");
    wd::gRavo().setMoradasTerceiro([&](const QString &cliFor, const QString &terceiro, const QString &tipo) {
        chamadas << cliFor + u'/' + terceiro + u'/' + tipo;
        return escolha;
    });
    auto &r = wd::gRavo();
    EXPECT_EQ(r.Ver_se_Existe_Outras_Moradas_STR(u8("c"), u8("C1"), u8("T")), u8("001"));
    EXPECT_EQ(r.Ver_se_Existe_Outras_Moradas_STR(u8("C"), u8("C2"), u8("T")), u8("000")); // of another kind
    EXPECT_EQ(r.Ver_se_Existe_Outras_Moradas_STR(u8("C"), u8("C9"), {}), u8("000"));      // none
    EXPECT_EQ(r.Ver_se_Existe_Outras_Moradas_STR(u8("X"), u8("C1"), {}), u8("000"));
    escolha = u8("  ");
    EXPECT_EQ(r.Ver_se_Existe_Outras_Moradas_STR(u8("F"), u8("F1"), {}), u8("000")); // none chosen
    EXPECT_EQ(chamadas, (QStringList{u8("C/C1/T"), u8("F/F1/")}));
}

TEST_F(RavoServices, AnAddressIsReadIntoTheOutputs)
{
    exec(u8("insert into ClientesMoradas (Cliente,Codigo,Deferencia,Morada,Local,CodPost,Telefone,Fax,Rua,Policia) "
            "values ('C1','001','Exmos','Rua A','Porto','4000-001','22','23','Rua das Flores','12'),"
            "('C1','002','Exmos','Rua B',null,'4000','1','2','3','4')"));
    exec(u8("insert into ForneceMoradas (Fornece,Codigo,Morada,Deferencia,Local,CodPost,Telefone,Fax,Rua,Policia) "
            "values ('F1','001','Rua F','','','','','','','')"));
    QString campos[9];
    auto le = [&](const char *tipo, const char *terceiro, const char *codigo) {
        for (QString &c : campos)
            c = u8("antes");
        QString cod = u8(codigo);
        wd::gRavo().Morada_Terceiro(u8(tipo), u8(terceiro), campos[0], cod, campos[1], campos[2], campos[3],
                                    campos[4], campos[5], campos[6], campos[7]);
        campos[8] = cod;
    };
    le("c", "C1", "001");
    EXPECT_EQ(QStringList(std::begin(campos), std::end(campos)),
              (QStringList{u8("Exmos"), u8("Rua A"), u8("Porto"), u8("4000-001"), u8("22"), u8("23"),
                           u8("Rua das Flores"), u8("12"), u8("001")}));
    le("F", "F1", "001");
    EXPECT_EQ(campos[1], u8("Rua F"));
    le("C", "C1", " ");
    EXPECT_EQ(campos[8], u8("000"));
    EXPECT_EQ(campos[0], u8("antes"));
    le("X", "C1", "001");
    EXPECT_EQ(campos[1], u8("antes"));
    le("C", "C1", "999");
    EXPECT_EQ(campos[1], u8("antes"));
    // A Null stops the read at its column: the later outputs stay empty.
    EXPECT_THROW(le("C", "C1", "002"), std::exception);
    EXPECT_EQ(campos[1], u8("Rua B"));
    EXPECT_EQ(campos[2], QString());
    EXPECT_EQ(campos[3], QString());
}

TEST_F(RavoServices, TheAddressOfAListing)
{
    exec(u8("insert into ClientesMoradasListagens (Cliente,CodigoListagem,CodigoMorada) values ('C1','001','003'),"
            "('C1','002',' ')"));
    exec(u8("insert into ForneceMoradasListagens (Fornecedor,CodigoListagem,CodigoMorada) values ('F1','001','005')"));
    auto &r = wd::gRavo();
    EXPECT_EQ(r.Morada_Listagem_str(u8("c"), u8("C1"), u8("001")), u8("003"));
    EXPECT_EQ(r.Morada_Listagem_str(u8("C"), u8("C1"), u8("002")), u8("000"));
    EXPECT_EQ(r.Morada_Listagem_str(u8("C"), u8("C1"), u8("004")), u8("000"));
    EXPECT_EQ(r.Morada_Listagem_str(u8("F"), u8("F1"), u8("001")), u8("005"));
    EXPECT_EQ(r.Morada_Listagem_str(u8("T"), u8("F1"), u8("001")), u8("000"));
}

TEST_F(RavoServices, TheNotesOfACustomerOrSupplierAreShown)
{
    exec(u8("insert into Clientes (Codigo,Descricao,Observa) values ('C1','Ana','Paga a 30 dias'),('C2','Rui','  ')"));
    exec(u8("insert into Fornece (Codigo,Descricao,Observa) values ('F1','Forn','Entrega à tarde')"));
    prompts().expectWindow(u8("frmMsgINFORMA"), [](QWidget &w) {
        EXPECT_EQ(static_cast<wd::frmMsgINFORMA &>(w).message(), u8("Paga a 30 dias"));
        EXPECT_EQ(w.windowTitle(), u8("Observações do Cliente:"));
        w.close();
    });
    prompts().expectWindow(u8("frmMsgINFORMA"), [](QWidget &w) {
        EXPECT_EQ(static_cast<wd::frmMsgINFORMA &>(w).message(), u8("Entrega à tarde"));
        EXPECT_EQ(w.windowTitle(), u8("Observações do Fornecedor"));
        w.close();
    });
    auto &r = wd::gRavo();
    r.Ver_Observacoes_Terceiro(u8("C1"), u8("Cliente"));
    r.Ver_Observacoes_Terceiro(u8("F1"), u8("fornecedor"));
    // Blank notes, no record, a blank code or kind: nothing shown.
    r.Ver_Observacoes_Terceiro(u8("C2"), u8("C"));
    r.Ver_Observacoes_Terceiro(u8("C9"), u8("C"));
    r.Ver_Observacoes_Terceiro(u8(" "), u8("C"));
    r.Ver_Observacoes_Terceiro(u8("C1"), u8(" "));
}

// ---- Multibanco references

TEST_F(RavoServices, MultibancoReferences)
{
    auto &r = wd::gRavo();
    const auto total = [](double v) { return wd::Currency::fromDouble(v); };
    EXPECT_EQ(r.CheckDigit_MB(u8("2024"), u8("00000567"), total(123.45)), QString()); // no row
    exec(u8("insert into ConfigSIBS (Entidade,SubEntidade,CortaNumero,CortaAno) values (' ','123',3,1)"));
    EXPECT_EQ(r.CheckDigit_MB(u8("2024"), u8("00000567"), total(123.45)), QString()); // blank entity
    exec(u8("update ConfigSIBS set Entidade='12345'"));
    struct Case {
        int ano, numero;
        double total;
        const char *referencia;
    };
    // Check digits computed independently (python: the weights 10^(22-i) mod 97).
    const Case cases[] = {
        {1, 3, 123.45, "123456775"}, {1, 3, 0.5, "123456703"}, {2, 2, 1500, "123246722"},
        {1, 3, 12.3456, "123456740"}, {1, 20, 1, "12340000056789"}, {0, 3, 1, "12356745"},
        {-1, 3, 1, "12356745"},       {1, 3, 12345678.9, "123456747"},
    };
    for (const Case &c : cases) {
        exec(u8("update ConfigSIBS set CortaAno=%1,CortaNumero=%2").arg(c.ano).arg(c.numero));
        EXPECT_EQ(r.CheckDigit_MB(u8("2024"), u8("00000567"), total(c.total)), u8(c.referencia))
            << c.ano << "/" << c.numero << "/" << c.total;
    }
    // A negative total gets no reference.
    EXPECT_EQ(r.CheckDigit_MB(u8("2024"), u8("00000567"), total(-5)), QString());
}

// ---- backup history

TEST_F(RavoServices, BackupHistoryRowsFillWhatTheCallerLeftEmpty)
{
    wd::Ravo::gNomePosto() = u8("POSTO7"); // asked once per run: kept
    QString data, hora, utilizador;
    wd::gRavo().LancaLOG_DB(wd::gConnEmpresa(), u8("Segurança"), data, hora, utilizador, u8("/b/x.bak"));
    EXPECT_TRUE(QRegularExpression(u8("^\\d{4}-\\d{2}-\\d{2}$")).match(data).hasMatch()) << data.toStdString();
    EXPECT_TRUE(QRegularExpression(u8("^\\d{2}:\\d{2}$")).match(hora).hasMatch()) << hora.toStdString();
    EXPECT_EQ(utilizador, u8("01"));
    wd::gUtilizador().clear();
    QString d2 = u8("2024-03-05"), h2 = u8("09:07"), u2;
    wd::gRavo().LancaLOG_DB(wd::gConnEmpresa(), u8("Reposição"), d2, h2, u2,
                            u8("Reposição não efectuada (cancelada)!"));
    EXPECT_EQ(u2, u8("01"));
    QString d3 = u8(" 2020-1-1 "), h3 = u8("1:2"), u3 = u8("05");
    wd::gRavo().LancaLOG_DB(wd::gConnEmpresa(), u8(" Segurança "), d3, h3, u3, u8(" f "));
    const QList<QStringList> r =
        rows(u8("select Accao,Data,Hora,Ficheiro,Utilizador,Posto,Modulo from Log_DB order by NumRegisto"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], (QStringList{u8("Segurança"), data, hora, u8("/b/x.bak"), u8("01"), u8("POSTO7"), u8("WDomvar")}));
    EXPECT_EQ(r[1], (QStringList{u8("Reposição"), u8("2024-03-05"), u8("09:07"), u8("Reposição não efectuada (cancelada)!"),
                                 u8("01"), u8("POSTO7"), u8("WDomvar")}));
    EXPECT_EQ(r[2].mid(0, 5), (QStringList{u8(" Segurança "), u8(" 2020-1-1 "), u8("1:2"), u8(" f "), u8("05")}));
    // A failing insert is passed over.
    wd::ado::Connection fechada;
    QString d4, h4, u4;
    wd::gRavo().LancaLOG_DB(fechada, u8("Segurança"), d4, h4, u4, u8("x"));
    EXPECT_TRUE(d4.isEmpty());
    EXPECT_EQ(rows(u8("select count(*) from Log_DB"))[0][0], u8("3"));
    wd::Ravo::gNomePosto().clear();
}

// ---- lots and customer products

TEST_F(RavoServices, BlockedLotsAreRefusedAndTold)
{
    exec(u8("insert into Produtos (Codigo,Descricao) values ('P1','Parafuso')"));
    exec(u8("insert into TabLotes (Produto,Codigo,Bloqueado) values ('P1','L1',1),('P1','L2',null),('P1','L3',0)"));
    auto &r = wd::gRavo();
    prompts().expectMessage(u8("O lote L1 está bloqueado.\r\nNão pode movimentar."), wd::forms::vbOK);
    EXPECT_TRUE(r.VerLoteBloqueado(wd::gConnEmpresa(), u8("P1"), u8("L1"), true));
    EXPECT_EQ(prompts().records().last().title, u8("Produto: P1 - Parafuso"));
    EXPECT_TRUE(r.VerLoteBloqueado(wd::gConnEmpresa(), u8("P1"), u8("L1"), false));
    EXPECT_FALSE(r.VerLoteBloqueado(wd::gConnEmpresa(), u8("P1"), u8("L2"), true));
    EXPECT_FALSE(r.VerLoteBloqueado(wd::gConnEmpresa(), u8("P1"), u8("L3"), true));
    EXPECT_FALSE(r.VerLoteBloqueado(wd::gConnEmpresa(), u8("P1"), u8("L1' or '1'='1"), true));
}

TEST_F(RavoServices, LotValidityAsksWithinTheControlMonths)
{
    struct Case {
        const char *lote;
        Variant meses;
        const char *actual, *validade;
        bool pergunta;
    };
    const Case cases[] = {
        {"L1", Variant(1), "2024-01-31", "2024-02-01", true},   // one calendar month, one day left
        {"L1", Variant(1), "2024-01-31", "2024-03-01", false},  // two months
        {"L1", Variant(1), "2024-01-31", "2024-01-31", false},  // expires today
        {"L1", Variant(1), "2024-02-01", "2024-01-31", false},  // expired
        {"L1", Variant(0), "2024-01-31", "2024-02-01", false},
        {" ", Variant(3), "2024-01-31", "2024-02-01", false},
        {"L1", Variant(3), " ", "2024-02-01", false},
        {"L1", Variant(3), "2024-01-31", "", false},
        {"L1", Variant(12), "2024-01-31", "2025-01-01", true},
    };
    for (const Case &c : cases) {
        if (c.pergunta)
            prompts().expectWindowButton(u8("A data de validade do lote [L1] expira dentro de ") + c.meses.toString()
                                             + u8(" meses!"),
                                         u8("Continuar"));
        EXPECT_TRUE(wd::gRavo().Lote_AvisoValidade(Variant(u8(c.lote)), c.meses, u8(c.actual), u8(c.validade)))
            << c.actual << " " << c.validade;
    }
    prompts().expectWindowButton(u8("A data de validade do lote [L9] expira dentro de 2 meses!"), u8("Voltar"));
    EXPECT_FALSE(wd::gRavo().Lote_AvisoValidade(Variant(u8("L9")), Variant(2), u8("2024-05-10"), u8("2024-06-01")));
}

TEST_F(RavoServices, ProductsRefusedToACustomerByProductOrClass)
{
    exec(u8("insert into Produtos (Codigo,Grupo,Familia,SubFamilia) values ('P1','G1','F1','S1'),('P2','G1','F2','S1'),"
            "('P3','G2','F1','S1')"));
    exec(u8("insert into ProdutosCliente (Cliente,Produto,Grupo,Familia,SubFamilia) values "
            "('C1','','G1','F1',''),('C2','P3','',''  ,''),('C2','','G9','',''),('C3','','','',''),"
            "('C4','','G9','','')"));
    struct Case {
        const char *cliente, *produto;
        bool movimenta;
    };
    const Case cases[] = {
        {"C1", "P1", false}, {"C1", "P2", true},  {"C1", "P3", true}, // class G1/F1
        {"C2", "P3", false}, {"C2", "P1", true},                      // the product itself
        {"C3", "P1", false}, {"C3", "P2", false}, {"C3", "NAOHA", true}, // every product that exists
        {"C4", "P1", true},  {"C9", "P1", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::gRavo().MovimentaProdutoCliente(wd::gConnEmpresa(), u8(c.cliente), u8(c.produto), false),
                  c.movimenta)
            << c.cliente << "/" << c.produto;
    prompts().expectMessage(u8("Não pode movimentar este produto para este cliente."), wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().MovimentaProdutoCliente(wd::gConnEmpresa(), u8("C2"), u8("P3"), true));
    EXPECT_EQ(prompts().records().last().title, u8("Controlo de produtos por cliente"));
    // A failing read refuses.
    wd::ado::Connection fechada;
    EXPECT_FALSE(wd::gRavo().MovimentaProdutoCliente(fechada, u8("C9"), u8("P1"), false));
}

TEST_F(RavoServices, StockControlErrorsReachTheCallerAndNoParametersRowGivesFalse)
{
    exec(u8("insert into Produtos (Codigo,Lote,ctrlexistencia,servico,portes) values ('P',0,'1','0','0'),"
            "('S',0,'0','1','1'),('L',1,'0','0','0')"));
    exec(u8("insert into Armazens (Codigo,IgnoraCtrlExistencia) values ('001',0),('002',1)"));
    exec(u8("delete from ParamGeral"));
    EXPECT_FALSE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), u8("P"), u8("001")));
    EXPECT_TRUE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), u8("L"), u8("002")));
    exec(u8("insert into ParamGeral (ControlaQuant,controlaQuant_Servicos,controlaQuant_Portes) values ('1',0,1)"));
    // A service that is also carriage: its carriage switch controls it.
    EXPECT_TRUE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), u8("S"), u8("001")));
    exec(u8("update ParamGeral set controlaQuant_Portes=0"));
    EXPECT_FALSE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), u8("S"), u8("001")));
    EXPECT_FALSE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), u8("L' or '1'='1"), u8("001")));
    exec(u8("drop table ParamGeral"));
    EXPECT_THROW(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), u8("P"), u8("001")), std::exception);
}

TEST(RavoMaximum, AnIntegerBoxIsBroughtDownToItsMaximum)
{
    wd::ui::Inteiro box;
    box.setMaximo(10);
    for (const auto &[valor, fica] : {std::pair{15, 10}, std::pair{10, 10}, std::pair{3, 3}}) {
        box.setValor(wd::Currency::fromInt(valor));
        wd::gRavo().ControlaMaximo(box);
        EXPECT_EQ(box.valor(), wd::Currency::fromInt(fica)) << valor;
    }
}

} // namespace
