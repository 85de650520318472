// The transport guide's "&Processar e Imprimir" through the real closing: the
// open lines become a numbered, signed customer document; a refused
// signature or a failing guide copy leaves nothing and says why.

#include "guia_dobros.h"
#include "guia_fixture.h"

#include "fiscal/signing/controlo_documento.h"
#include "posting/closing/assinatura_fecho.h"
#include "platform/db/sql_quote.h"
#include "support/recordset_rows.h"

#include <QScopeGuard>

namespace guia_test {

namespace {

class GuiaFecho : public GuiaTransporteTest {
protected:
    void SetUp() override
    {
        GuiaTransporteTest::SetUp();
        registaLancamentoReal();
        m_antes = wd::posting::fecho::assinaturaFecho();
        wd::posting::fecho::assinaturaFecho().GerarControloDocumento = wd::fiscal::GerarControloDocumento;
        wd::posting::fecho::assinaturaFecho().GerarAssinatura =
            [this](QString &strHash, qint16 &intHashControl, QString &strNota, wd::ado::Connection &, const QString &strTipo,
                   const QString &strNumero, const QString &, const wd::Date &, wd::Currency curTotal, const QString &,
                   bool, const QString &, const QString &, wd::Currency) {
            if (!recusa.isEmpty()) {
                strNota = recusa;
                return false;
            }
            strHash = u("ASSINADO ") + strTipo + u' ' + strNumero + u' ' + curTotal.toString();
            intHashControl = 1;
            return true;
        };
        exec(u("insert into TabIva (Codigo,Descricao,Taxa,MotivoIseIva) values ('4','Isento',0,'M07')"));
        exec(u("insert into lockfaccli (tmp) select 0 where not exists (select 1 from lockfaccli)"));
        // An eco tax of 0.50 a unit on one product, which the customer pays.
        exec(u("update Clientes set Impostos='§ECO' where Codigo='0000000002'"));
        exec(u("insert into ProdutosImpostos (Produto,Codigo,ValorUnitario,Factor1,Factor2,Factor3,Incid_Iliquido,"
               "Incid_Desconto,ValorResulSujeitoIVA,CalculaPrecoZero,MotivoIseIva) values "
               "('ASP-001','ECO',0.5,0,0,0,0,0,1,1,'')"));
    }
    void TearDown() override
    {
        wd::posting::fecho::assinaturaFecho() = m_antes;
        GuiaTransporteTest::TearDown();
    }
    // The guide filled and processed with the real closing behind it.
    void processaGuia(const QString &mensagemEsperada = {})
    {
        DobrosGuia d;
        // The real line posting and closing behind the guide.
        wd::posting::defineLancMovProduto({});
        wd::posting::defineFechaDocumentoAberto({});
        if (controloReal)
            wd::fiscal::defineGerarControloDocumento({});
        abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
            preenche(f);
            if (comValor)
                clica(c<QCheckBox>(f, "chkSemValor"));
            if (!mensagemEsperada.isEmpty())
                prompts().expectMessage(mensagemEsperada, wd::forms::vbOK);
            processa(f);
            if (f.isVisible())
                f.close();
        });
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
    QString recusa;
    // The program's own control value in place of the recording one.
    bool controloReal = false;
    // The lines priced (the guide starts without values).
    bool comValor = false;

private:
    wd::posting::fecho::AssinaturaFecho m_antes;
};

TEST_F(GuiaFecho, TheGuideLeavesANumberedSignedDocument)
{
    processaGuia();
    EXPECT_EQ(rows(u("select Codigo,Numero,Ano,Fechado,NumOrdemGuias,QtyBase from MovProduto order by NumRegisto")),
              (QList<QStringList>{{u("ASP-001"), u("00000012"), u("2024"), u("S"), u("00000001"), u("1")},
                                  {u("FIL-003"), u("00000012"), u("2024"), u("S"), u("00000002"), u("1")}}));
    EXPECT_EQ(rows(u("select Codigo,Numero,Fechado from HistoricoGuias order by NumRegisto")),
              (QList<QStringList>{{u("ASP-001"), u("00000012"), u("S")}, {u("FIL-003"), u("00000012"), u("S")}}));
    const QList<QStringList> cabecalho =
        rows(u("select Codigo,Numero,TabIva1,Valor,Iva,TotalDoc,Hash,HashControl,Modulo,Estado from MovCliente "
               "where Tipo='GTS'"));
    ASSERT_EQ(cabecalho.size(), 1);
    EXPECT_EQ(cabecalho[0].mid(0, 3), (QStringList{u("0000000002"), u("00000012"), u("1")}));
    // Lines without value: the amounts are the eco tax's, 0.5 at 23%.
    EXPECT_EQ(cabecalho[0].mid(3, 3), (QStringList{u("0.5"), u("0.12"), u("0.62")}));
    EXPECT_TRUE(cabecalho[0][6].startsWith(u("ASSINADO GTS 00000012 "))) << cabecalho[0][6].toStdString();
    EXPECT_EQ(cabecalho[0].mid(7), (QStringList{u("1"), u("FC"), u("N")}));
    EXPECT_EQ(rows(u("select UltNumero from TabTipoMov where Codigo='GTS'")), (QList<QStringList>{{u("00000012")}}));
    EXPECT_EQ(rows(u("select count(distinct Hora) from MovProduto")), (QList<QStringList>{{u("1")}}));
    EXPECT_EQ(rows(u("select count(*) from MovCaixa")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select NumProcesso,Numero from MovOcorrenciasGTR")),
              (QList<QStringList>{{u("0000000001"), u("00000012")}}));
    // The line's eco tax is numbered with the document, and summed by VAT slot.
    EXPECT_EQ(rows(u("select Produto,CodigoImposto,Numero,Ano,Imposto from ImpostosMovProduto")),
              (QList<QStringList>{{u("ASP-001"), u("ECO"), u("00000012"), u("2024"), u("0.5")}}));
    EXPECT_EQ(rows(u("select Tipo,Numero,Ano,CliFor,Terceiro,CodigoImposto,Imposto from ImpostosMovTerceiro")),
              (QList<QStringList>{{u("GTS"), u("00000012"), u("2024"), u("C"), u("0000000002"), u("ECO"), u("0.5")}}));
}

TEST_F(GuiaFecho, ARefusedSignatureLeavesNothingAndSaysWhy)
{
    recusa = u("Sem certificado.");
    processaGuia(u("Sem certificado.\r\nNão foi possível Gerar a Assinatura."));
    EXPECT_EQ(rows(u("select count(*) from MovCliente")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from MovProduto")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from HistoricoGuias")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select UltNumero from TabTipoMov where Codigo='GTS'")), (QList<QStringList>{{u("00000011")}}));
}

TEST_F(GuiaFecho, AGuideCopyMissingAColumnLeavesNothingAndSaysWhy)
{
    // A line column the guide history lacks: the copy by name fails.
    exec(u("alter table MovProduto add SoNaLinha varchar(5) NULL"));
    processaGuia(u("Processo/Validação não Executado\n\nCampo Inexistente na Tabela\n\n"
                   "[ Invalid column name 'SONALINHA'. ]"));
    EXPECT_EQ(rows(u("select count(*) from MovCliente")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from MovProduto")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from HistoricoGuias")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from ImpostosMovProduto")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from ImpostosMovTerceiro")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select UltNumero from TabTipoMov where Codigo='GTS'")), (QList<QStringList>{{u("00000011")}}));
}

// A control value that cannot be made (no general key here) fails the
// guide whole, also when the technician has no pole (the guide's own second
// value is then not made): nothing is committed and the box says why.
TEST_F(GuiaFecho, AControlValueThatCannotBeMadeLeavesNothingAndSaysWhy)
{
    exec(u("update TabTecnicos set PoloDefault='' where Codigo='00001'"));
    controloReal = true;
    processaGuia(u("Não foi possível gerar o valor de controlo do documento GTS nº00000012 de 2024"));
    EXPECT_EQ(rows(u("select count(*) from MovCliente")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from MovProduto")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from HistoricoGuias")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from MovOcorrenciasGTR")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select UltNumero from TabTipoMov where Codigo='GTS'")), (QList<QStringList>{{u("00000011")}}));
}

// A price rule that cannot be read is no "no price": the guide's posting
// rolls back and says why, instead of posting its lines at price 0.
TEST_F(GuiaFecho, APriceRuleThatCannotBeReadLeavesNothingAndSaysWhy)
{
    // The user's settings table again, its rows kept, every column but the
    // price rule's.
    QStringList colunas, nomes;
    QList<QStringList> valores;
    {
        wd::ado::Recordset rs = wd::gConnEmpresa().Execute(u("select * from UtilConfGeral"));
        for (int i = 0; i < rs.Fields().Count(); ++i) {
            const QString nome = rs(i).Name();
            if (nome.compare(u("NumRegisto"), Qt::CaseInsensitive) != 0
                && nome.compare(u("Precario"), Qt::CaseInsensitive) != 0) {
                nomes << u("[") + nome + u("]");
                colunas << nomes.last() + u(" varchar(255) NULL");
            }
        }
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList linha;
            for (const QString &nome : std::as_const(nomes)) {
                const wd::Variant v = rs(nome.mid(1, nome.size() - 2)).Value();
                linha << (v.isNull() ? u("NULL") : wd::db::sqlQuote(v.toStringOrEmpty()));
            }
            valores << linha;
        }
        rs.Close();
    }
    exec(u("drop table UtilConfGeral"));
    exec(u("create table UtilConfGeral (NumRegisto numeric(18,0) identity(1,1), ") + colunas.join(u(", ")) + u(")"));
    for (const QStringList &linha : std::as_const(valores))
        exec(u("insert into UtilConfGeral (") + nomes.join(u(",")) + u(") values (") + linha.join(u(",")) + u(")"));
    comValor = true;
    processaGuia(u("Não foi possível ler a tabela UtilConfGeral"));
    EXPECT_EQ(rows(u("select count(*) from MovProduto")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from MovCliente")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select UltNumero from TabTipoMov where Codigo='GTS'")), (QList<QStringList>{{u("00000011")}}));
}

// The switch to the 2013 types asked for inside the posting (a 2012 class,
// the types converted already): the posting rolls back first, and only then
// does the restart text show and the program end, so that no other
// workstation waits at the lock row while the box is read.
TEST_F(GuiaFecho, TheRestartForThe2013TypesIsShownOnlyAfterTheRollback)
{
    exec(u("update TabTipoMov set TipoMovClassifica='TD' where Codigo='GTS'"));
    exec(u("insert into UtilConfig_Div (Utilizador,NomeForm,Chave,Conteudo,TipoConteudo) values "
           "('','frmTabTipoMovAltera2013','JaUpdateTipos','1','Integer')"));
    int fins = 0;
    wd::gRavo().setTerminaPrograma([&fins] { ++fins; });
    const auto repoe = qScopeGuard([] { wd::gRavo().setTerminaPrograma({}); });
    bool livre = false;
    QString falha;
    prompts().expectMessage(u("Foi efectuada a alteração dos tipos de documentos."), [&](const wd::forms::Prompt &) {
        // Another workstation takes the lock row at once.
        wd::ado::Connection outra;
        outra.setCommandTimeout(1);
        try {
            outra.Open(connectionText());
            outra.BeginTrans();
            outra.Execute(u("update lockfaccli set tmp=1"), nullptr, wd::ado::adExecuteNoRecords);
            outra.RollbackTrans();
            livre = true;
        } catch (const std::exception &e) {
            falha = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(fins, 0) << "the program ended before the box";
        return wd::forms::vbOK;
    });
    processaGuia();
    EXPECT_TRUE(livre) << falha.toStdString();
    EXPECT_EQ(fins, 1);
    EXPECT_EQ(rows(u("select count(*) from MovCliente")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select count(*) from MovProduto")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(rows(u("select UltNumero from TabTipoMov where Codigo='GTS'")), (QList<QStringList>{{u("00000011")}}));
}

} // namespace
} // namespace guia_test
