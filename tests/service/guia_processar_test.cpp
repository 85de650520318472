// "&Processar e Imprimir" and "&Imprimir" of the transport guide, with
// recording doubles behind the posting, closing, signing, transport data,
// communication and printing services: the checks in their order, the lines
// handed over, the rollbacks, the rows the guide writes itself, and the
// document made once.

#include "guia_dobros.h"
#include "guia_fixture.h"

#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "support/recordset_rows.h"

#include <QApplication>

namespace guia_test {

namespace {

const QString kDataAntiga = u("A Data não pode ser anterior a 01-07-2013.");
const QString kSemProdutos = u("Não seleccionou qualquer produto!");

class GuiaProcessar : public GuiaTransporteTest {
protected:
    // The guide filled and processed; `depois` looks at it once the click ended.
    void processaGuia(const std::function<void(FrmMovOcorrenciasGuiaTransp &)> &depois = {},
                      const QString &numero = u("0000000001"))
    {
        // The captures by reference hold because abreGuia returns only after the modal guide has
        // ended.
        abreGuia(numero, [&](FrmMovOcorrenciasGuiaTransp &f) {
            preenche(f);
            processa(f);
            if (depois)
                depois(f);
            // A refused posting leaves the guide open, and Abrir would not return until it is
            // closed. It comes after `depois`, so that a test can still see whether the guide
            // stayed visible.
            if (f.isVisible())
                f.close();
        });
    }
    static QStringList nomesDasChamadas(const DobrosGuia &d)
    {
        QStringList out;
        // Keeps the first two words of each recorded call, enough to check the order without the
        // arguments: "FechaDocumentoAberto GTS ..." becomes "FechaDocumentoAberto GTS".
        for (const QString &ch : d.chamadas)
            out << ch.section(u' ', 0, 1);
        return out;
    }
};

TEST_F(GuiaProcessar, TheChecksRunInTheirOrderAndADateBeforeJuly2013IsRefused)
{
    DobrosGuia d;
    abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
        // No type: the focus goes to it and nothing is said.
        marcaTodos(f);
        processa(f);
        EXPECT_EQ(mensagens(), QStringList());
        EXPECT_EQ(QApplication::focusWidget(), c(f, "txtTipo"));

        // With the type filled, the next check in the order is the date. The products are already
        // checked, so they cannot be the cause of the refusal.
        escreve(c(f, "txtTipo"), u("GTS"));
        prompts().expectMessage(kDataAntiga, wd::forms::vbOK);
        // 30-06-2013 is the last refused day and 01-07-2013, typed further down, the first
        // accepted one, so the two dates pin the limit from both sides.
        escreve(c(f, "txtData"), u("30-06-2013"));
        // Takes the focus off the date box first. Finding it there after the click then shows that
        // the guide moved it, not that it had stayed since the typing.
        wd::test::focusOn(c<QPushButton>(f, "cmdProcessarImprimir"));
        processa(f);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), c(f, "txtData"));
        // The mask 0x70 keeps the icon part of a MsgBox style and drops the buttons: vbOK with
        // vbInformation is 0 + 64, and 64 & 0x70 is 64.
        EXPECT_EQ(prompts().records().last().style & 0x70, wd::forms::vbInformation);

        escreve(c(f, "txtData"), u("01-07-2013"));
        marcaTodos(f);  // unchecks them all
        prompts().expectMessage(kSemProdutos, wd::forms::vbOK);
        processa(f);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        EXPECT_EQ(prompts().records().last().style & 0x70, wd::forms::vbExclamation);
        // Three refusals have gone by and no service was called, so the checks come before the
        // first line is posted.
        EXPECT_TRUE(d.chamadas.isEmpty());

        // All rows were unchecked above, so this click checks the second one alone, which is why a
        // single line for FIL-003 is expected below.
        marca(lista(f, "lvwProdutos"), 2);
        processa(f);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(nomesDasChamadas(d).first(), u("LancMovProduto FIL-003"));
    ASSERT_EQ(d.linhas.size(), 1);
    // The date is typed as 01-07-2013 but handed over, and stored in the link row, as 2013-07-01.
    EXPECT_EQ(d.linhas.at(0).strData, u("2013-07-01"));
    EXPECT_EQ(rows(u("select Numero,Data from MovOcorrenciasGTR")),
              (QList<QStringList>{{u("00000012"), u("2013-07-01")}}));
}

TEST_F(GuiaProcessar, WithoutValueTheLinesCarryNoAmountsButTheirVatCodeAndRate)
{
    // The products carry VAT code 1 at 23%. This row makes customer 0000000002 use code 2 instead,
    // whose rate is 13%, so the lines can show which of the two codes was taken.
    exec(u("insert into ClientesTabIVA (Cliente,TabIva,TabIvaEquivalente) values ('0000000002','1','2')"));
    DobrosGuia d;
    processaGuia();
    ASSERT_EQ(d.linhas.size(), 2);
    // The "without value" box is left as the guide opens it. Amounts are zero in that state, while
    // the VAT code and rate must still be filled.
    for (const auto &l : d.linhas) {
        SCOPED_TRACE(l.strCodigo.toStdString());
        EXPECT_EQ(l.curPreco, wd::Currency());
        EXPECT_EQ(l.curPrecoAplicado, wd::Currency());
        EXPECT_EQ(l.Extra.ValorIliq, wd::Currency());
        EXPECT_EQ(l.curValorIva, wd::Currency());
        // The customer's equivalent of the product's code, and its rate.
        EXPECT_EQ(l.strIvaTabela, u("2"));
        EXPECT_EQ(l.curIvaTaxa, wd::Currency::fromInt(13));
    }
}

TEST_F(GuiaProcessar, EachLineIsTheOpenLineOfTheCustomersDocumentOnTheGuidesConnection)
{
    DobrosGuia d;
    wd::ado::Connection vista;
    // Keeps the connection the line was posted on, to compare it with the company's and to look at
    // its state after the click.
    d.aoLancar = [&](const wd::posting::LancamentoMovProduto &l) { vista = l.Extra.Conn; };
    abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
        preenche(f);
        // This click turns the amounts on; without it the prices and the VAT checked below would
        // be zero, as in the test before.
        clica(c<QCheckBox>(f, "chkSemValor"));
        processa(f);
        EXPECT_FALSE(f.isVisible());
    });
    ASSERT_EQ(d.linhas.size(), 2);
    // The posting runs on a connection of its own, so its transaction can be rolled back without
    // touching what is done on the company's connection.
    EXPECT_FALSE(vista == wd::gConnEmpresa());
    EXPECT_EQ(vista.State(), wd::ado::adStateClosed);  // closed when the click ended
    const auto &l = d.linhas.at(0);
    EXPECT_EQ(l.strOrigem, u("Documento de Transporte"));
    EXPECT_EQ(l.strCodigo, u("ASP-001"));
    EXPECT_EQ(l.strDescricao, u("Aspirador Industrial 30L"));
    EXPECT_EQ(l.strTipo, u("GTS"));
    // A line is posted open and has no number yet. The number comes from the closing, which is
    // also why strFechado is N.
    EXPECT_TRUE(l.strNumero.isEmpty());
    EXPECT_EQ(l.strAno, u("2024"));
    EXPECT_EQ(l.strData, u("2024-03-05"));
    // ASP-001 was installed twice, with a quantity of 1 each time, yet the guide lists it once and
    // hands over a quantity of 1.
    EXPECT_EQ(l.curQuantNormal, wd::Currency::fromInt(1));
    EXPECT_EQ(l.curPreco, wd::Currency::fromInt(245));
    EXPECT_EQ(l.curPrecoAplicado, l.curPreco);
    EXPECT_EQ(l.Extra.ValorIliq, wd::Currency::fromInt(245));
    EXPECT_EQ(l.strIvaTabela, u("1"));
    EXPECT_EQ(l.curIvaTaxa, wd::Currency::fromInt(23));
    // The VAT of a line is its net value times the rate: 245 x 23% = 56.35.
    EXPECT_EQ(l.curValorIva, *wd::Currency::parse(u("56.35")));
    EXPECT_EQ(l.strTerceiro, u("0000000002"));
    EXPECT_EQ(l.strCliFor, u("C"));
    EXPECT_EQ(l.strUnidade, u("UN"));
    EXPECT_EQ(l.strArmazem, u("001"));
    EXPECT_EQ(l.strAfectaCli, u("NA"));
    EXPECT_EQ(l.strAfectaFor, u("NA"));
    EXPECT_EQ(l.strAfectaStk, u("NA"));
    EXPECT_EQ(l.strCaixa, u("NA"));
    EXPECT_EQ(l.strAplic, u("FC"));
    EXPECT_EQ(l.strFechado, u("N"));
    EXPECT_EQ(l.strCambio, u("EUR"));
    EXPECT_EQ(l.curValCambio, wd::Currency::fromInt(1));
    EXPECT_EQ(l.Extra.Paletes, wd::Currency::fromInt(1));
    EXPECT_EQ(l.Extra.Pecas, wd::Currency::fromInt(1));
    EXPECT_EQ(l.curValDesconto1, wd::Currency());
    EXPECT_TRUE(l.Extra.Lote.isEmpty());
    // 24.50 at 23%: 5.635 by the customer's rule for a line's VAT.
    EXPECT_EQ(d.linhas.at(1).curPreco, *wd::Currency::parse(u("24.5")));
    EXPECT_EQ(d.linhas.at(1).curValorIva, *wd::Currency::parse(u("5.64")));
}

TEST_F(GuiaProcessar, ARefusedSecondLineRollsTheFirstBack)
{
    struct Caso {
        const char *motivo;
        const char *mensagem;
    };
    // A refusal that gives a reason is shown in its own words. With an empty reason the guide
    // supplies a message naming the refused product.
    const Caso casos[] = {{"O produto exige lote.", "O produto exige lote."},
                          {"", "Não foi possível lançar o produto FIL-003!"}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.mensagem);
        DobrosGuia d;
        // ASP-001 is posted first and accepted, so when FIL-003 is refused there is already a line
        // in the transaction to undo.
        d.recusaProduto = u("FIL-003");
        d.motivoRecusa = u(k.motivo);
        // Forgets the prompts of the previous case, so that records().last() further down belongs
        // to this one.
        prompts().clear();
        abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
            preenche(f);
            prompts().expectMessage(u(k.mensagem), wd::forms::vbOK);
            processa(f);
            EXPECT_TRUE(prompts().unanswered().isEmpty());
            EXPECT_EQ(prompts().records().last().style & 0x70, wd::forms::vbExclamation);
            EXPECT_TRUE(f.isVisible());
            // After a refusal the guide has to be usable again: the pointer back to normal and the
            // button enabled, so that the person can correct and retry.
            EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
            EXPECT_TRUE(c<QPushButton>(f, "cmdProcessarImprimir")->isEnabled());
            f.close();
        });
        // The calls stop at the refused line. The closing must not run, or a document would be
        // made of the first product alone.
        EXPECT_EQ(nomesDasChamadas(d), (QStringList{u("LancMovProduto ASP-001"), u("LancMovProduto FIL-003")}));
        nadaFicou();
    }
}

TEST_F(GuiaProcessar, AFailedClosingRollsEverythingBack)
{
    // Each pair is the reason given by the closing and the message expected. An empty reason gets
    // a default text that names the document type.
    const char *casos[][2] = {{"", "Não foi possível encerrar o Documento GTS"},
                              {"Existem mais do que 4 IVAS diferentes.", "Existem mais do que 4 IVAS diferentes."}};
    for (const auto &k : casos) {
        DobrosGuia d;
        d.fechoFalha = true;
        d.motivoFecho = u(k[0]);
        prompts().clear();
        prompts().expectMessage(u(k[1]), wd::forms::vbOK);
        processaGuia([](FrmMovOcorrenciasGuiaTransp &f) { EXPECT_TRUE(f.isVisible()); });
        EXPECT_TRUE(prompts().unanswered().isEmpty()) << k[1];
        // The closing is the last call made, so nothing that belongs to a finished document, such
        // as the transport data or the printing, follows its refusal.
        EXPECT_EQ(nomesDasChamadas(d).last(), u("FechaDocumentoAberto GTS"));
        // Both lines were already posted when the closing failed, so this shows that the rollback
        // covers them, along with the lock row and the counter.
        nadaFicou();
    }
}

TEST_F(GuiaProcessar, APostedGuideTakesTheClosingsNumberTheTechniciansAddressAndItsLink)
{
    DobrosGuia d;
    abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
        preenche(f);
        // Whatever a person types as the number gives way to the closing's: the box must read
        // 00000012 afterwards, not 99.
        escreve(c(f, "txtNumero"), u("99"));
        processa(f);
        EXPECT_EQ(c(f, "txtNumero")->text(), u("00000012"));
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(mensagens(), QStringList());
    });
    // The guide must be unloaded and not merely hidden, or the next Abrir could find the old form
    // still in the registry.
    EXPECT_FALSE(wd::forms::FormRegistry::instance().isLoaded(u("frmMovOcorrencias_GuiaTransp")));
    // The whole list is compared, so an extra, absent or reordered call fails. The control value
    // comes after the closing and before the transport data, and already carries the technician's
    // street. The communication and the print gate precede the printing.
    EXPECT_EQ(d.chamadas,
              (QStringList{
                  u("LancMovProduto ASP-001"), u("LancMovProduto FIL-003"), u("FechaDocumentoAberto GTS"),
                  // Written again after the header took the technician's pole as its address.
                  u("GerarControloDocumento 1 GTS 00000012 2024 0 Rua do Pólo, 5"),
                  u("frmDadosTransporte.Abrir GTS 00000012 2024 1000 [] [] kelvor:0 [] 00001 00003 aberta:1"),
                  u("EnviaDocumentoAT GTS 00000012 2024 000 empresa:1"),
                  u("ValidarClassificacaoSaft GTS 00000012 2024 10 empresa:1"),
                  u("Imprime GTS1 GTS 00000012 2024 ecran:0 entidade:0000000002"),
              }));
    ASSERT_EQ(d.fechos.size(), 1);
    const FechoPedido &fecho = d.fechos.at(0);
    EXPECT_EQ(fecho.descricao, u("Documento de Transporte"));
    EXPECT_EQ(fecho.cliFor, u("C"));
    EXPECT_EQ(fecho.terceiro, u("0000000002"));
    // The closing receives the date as typed, day first, while the lines and the link row carry it
    // as 2024-03-05.
    EXPECT_EQ(fecho.data, u("05-03-2024"));
    EXPECT_TRUE(fecho.pagaComo.isEmpty());
    EXPECT_EQ(fecho.utilizador, u("01"));
    EXPECT_EQ(fecho.observa, u("Ref. processo de ocorrências nº0000000001"));
    EXPECT_TRUE(fecho.armazem.isEmpty());
    EXPECT_TRUE(fecho.numeroFor.isEmpty());
    EXPECT_TRUE(fecho.vendedor.isEmpty());
    EXPECT_EQ(fecho.selecFecha, 0);
    // The two connections have different roles: the closing writes through the guide's, where the
    // uncommitted lines are visible, and reads through the company's.
    EXPECT_TRUE(fecho.lancamentoNaLigacaoDaGuia);
    EXPECT_TRUE(fecho.leituraNaEmpresa);
    EXPECT_EQ(rows(u("select NumProcesso,Tipo,Numero,Data from MovOcorrenciasGTR")),
              (QList<QStringList>{{u("0000000001"), u("GTS"), u("00000012"), u("2024-03-05")}}));
    // SetUp gave pole 00001 this address. Finding it in the header shows that the technician's
    // pole replaced the customer's address, since the goods leave from there.
    EXPECT_EQ(rows(u("select Morada,CodPostal,Local,Pais,Hash_Quelt from MovCliente where Tipo='GTS'")),
              (QList<QStringList>{{u("Rua do Pólo, 5"), u("4000-100"), u("Porto"), u("PT"), u("CTRL")}}));
    // The closing gives its number to both lines and marks them S, where the posting had left them
    // open and unnumbered.
    EXPECT_EQ(rows(u("select Codigo,Numero,Fechado from MovProduto order by NumRegisto")),
              (QList<QStringList>{{u("ASP-001"), u("00000012"), u("S")}, {u("FIL-003"), u("00000012"), u("S")}}));
    // The lock row goes from 0 to 1 and the change is committed with the document. After a
    // rollback nadaFicou() expects 0 again.
    EXPECT_EQ(rows(u("select tmp from lockfaccli")), (QList<QStringList>{{u("1")}}));
    ASSERT_EQ(d.impressoes.size(), 1);
    // Processing prints straight to the printer. Printing again from the list goes to the preview,
    // with ecran:1.
    EXPECT_FALSE(d.impressoes.at(0).blnEcran);
    EXPECT_EQ(d.impressoes.at(0).strPDataDoc, u("2024-03-05"));
}

// An apostrophe in the process number, in the customer's and the
// technician's pole codes and in the document's number stays a value in
// every statement of the guide: its products are found, the technician's
// address reaches the header and the link row holds them as they are.
TEST_F(GuiaProcessar, AnApostropheInTheProcessThePolesAndTheNumberStaysAValue)
{
    using wd::db::sqlQuote;
    // Each code holds one apostrophe. A statement that pasted it in unquoted would break or match
    // nothing, so each place where the guide uses these values is put to the test.
    const QString processo = u("000'000001"), poloCliente = u("0'003"), poloTecnico = u("0'001");
    exec(u("insert into TabPolos (Codigo,Descricao,Tipo,Morada,CodPostal,Localidade,Pais,Utilizador) values (%1,"
           "'Pólo d''Oeste','Sede','Rua d''Oeste, 5','4000-100','Porto','PT','01'),(%2,'Hotel d''Ouro','Cliente',"
           "'Avenida','1000-200','Lisboa','PT','01')")
             .arg(sqlQuote(poloTecnico), sqlQuote(poloCliente)));
    // The technician leads to his pole through PoloDefault, so that column needs the apostrophe
    // too for the address lookup to be exercised.
    exec(u("insert into TabTecnicos (Codigo,Descricao,PoloDefault,Utilizador) values ('00009','Técnico d''Oeste',%1,"
           "'01')")
             .arg(sqlQuote(poloTecnico)));
    exec(u("insert into MovOcorrencias (NumProcesso,DataRegisto,HoraRegisto,Cliente,Polo,Ocorrencia,Tecnico,"
           "PoloIntervencao,Utilizador) values (%1,'2024-03-05','09:00','0000000002',%2,'00001','00009',%3,'01')")
             .arg(sqlQuote(processo), sqlQuote(poloCliente), sqlQuote(poloTecnico)));
    // The same two movements that instala() writes, out of the technician's pole with -1 and into
    // the customer's with +1, written here because the fixture's helpers put their values between
    // quotes without doubling an apostrophe.
    for (const auto &[movimento, polo] : {std::pair{"S+", poloTecnico}, std::pair{"E+", poloCliente}})
        exec(u("insert into MovAluguerProdutos (NumProcesso,Data,Hora,Movimento,Estado,Sinal,Quantidade,Polo,Produto,"
               "Utilizador) values (%1,'2024-03-05','10:00','%2','P',%3,1,%4,'FIL-003','01')")
                 .arg(sqlQuote(processo), u(movimento), u(*movimento == 'E' ? "1" : "-1"), sqlQuote(polo)));
    DobrosGuia d;
    // Makes the closing return a number with an apostrophe, which the guide then uses in its later
    // statements on the header, the lines and the link.
    d.numeroFecho = u("0000'012");
    abreGuia(processo, [&](FrmMovOcorrenciasGuiaTransp &f) {
        EXPECT_EQ(coluna(lista(f, "lvwProdutos"), "Codigo"), QStringList{u("FIL-003")});
        preenche(f);
        processa(f);
        EXPECT_EQ(c(f, "txtNumero")->text(), u("0000'012"));
        EXPECT_EQ(mensagens(), QStringList());
        if (f.isVisible())
            f.close();
    });
    EXPECT_TRUE(d.chamadas.contains(u("frmDadosTransporte.Abrir GTS 0000'012 2024 1000 [] [] kelvor:0 [] 0'001 0'003 "
                                      "aberta:1")))
        << d.chamadas.join(u'\n').toStdString();
    EXPECT_EQ(rows(u("select NumProcesso,Tipo,Numero,Data from MovOcorrenciasGTR")),
              (QList<QStringList>{{processo, u("GTS"), u("0000'012"), u("2024-03-05")}}));
    // The address reaches the header only if the pole 0'001 was found and the header's own number
    // matched, so this one row checks both statements.
    EXPECT_EQ(rows(u("select Morada,Local from MovCliente where Tipo='GTS'")),
              (QList<QStringList>{{u("Rua d'Oeste, 5"), u("Porto")}}));
    EXPECT_EQ(rows(u("select Codigo,Numero,Fechado from MovProduto")),
              (QList<QStringList>{{u("FIL-003"), u("0000'012"), u("S")}}));
}

TEST_F(GuiaProcessar, ATechnicianWithoutAPoleLeavesTheCustomersAddressAndStillCommits)
{
    // The occurrence's PoloIntervencao is 00001 as in the others, but the transport call below
    // gets 00099: the pole is taken from the technician and not from the occurrence.
    ocorrencia("0000000002", "00002");  // his pole 00099 is not there
    instala("0000000002", "ASP-001");
    DobrosGuia d;
    processaGuia({}, u("0000000002"));
    // There is no GerarControloDocumento between the closing and the transport data. The header's
    // address did not change, so its control value is not written again.
    EXPECT_EQ(nomesDasChamadas(d),
              (QStringList{u("LancMovProduto ASP-001"), u("FechaDocumentoAberto GTS"), u("frmDadosTransporte.Abrir GTS"),
                           u("EnviaDocumentoAT GTS"), u("ValidarClassificacaoSaft GTS"), u("Imprime GTS1")}));
    EXPECT_TRUE(d.chamadas.at(2).contains(u(" 00099 00003 ")));
    // With no pole to read, the address the closing wrote stays in the header. An update with
    // empty values would have erased it.
    EXPECT_EQ(rows(u("select Morada from MovCliente where Tipo='GTS'")), (QList<QStringList>{{u("Rua do Cliente")}}));
    EXPECT_EQ(rows(u("select NumProcesso,Numero from MovOcorrenciasGTR")),
              (QList<QStringList>{{u("0000000002"), u("00000012")}}));
}

TEST_F(GuiaProcessar, ASecondClickWhileProcessingDoesNothing)
{
    DobrosGuia d;
    // The callback is set before the guide exists, so it reaches the form through this pointer,
    // filled in just before the processing starts.
    FrmMovOcorrenciasGuiaTransp *guia = nullptr;
    int cliquesDentro = 0;
    // Clicks from inside the first line's posting, when the outer click is still running. The
    // counter goes up before the click, so even if a nested posting started it would not click
    // again and recurse without end.
    d.aoLancar = [&](const wd::posting::LancamentoMovProduto &) {
        if (cliquesDentro++ == 0)
            QTest::mouseClick(c<QPushButton>(*guia, "cmdProcessarImprimir"), Qt::LeftButton);
    };
    abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
        guia = &f;
        preenche(f);
        processa(f);
    });
    // A second run would show as another closing, as more than two lines or as another link row,
    // so all three are counted.
    EXPECT_EQ(nomesDasChamadas(d).count(u("FechaDocumentoAberto GTS")), 1);
    EXPECT_EQ(d.linhas.size(), 2);
    EXPECT_EQ(conta(u("MovOcorrenciasGTR")), 1);
}

TEST_F(GuiaProcessar, AFailureAfterTheCommitLeavesOneDocumentToPrintFromTheList)
{
    DobrosGuia d;
    // The failure is set in the transport data, the first step after the commit. By then the
    // document exists and can no longer be rolled back, so the guide has to report it and keep the
    // person from making another.
    d.transporteFalha = true;
    abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
        preenche(f);
        QString titulo;
        // The answer is a function here because the title is to be checked as well. The text names
        // the document, so the person knows that it was made.
        prompts().expectMessage(u("O Documento GTS 00000012 foi processado. Falha dos dados de transporte"),
                                [&](const wd::forms::Prompt &p) {
                                    titulo = p.title;
                                    return wd::forms::vbOK;
                                });
        processa(f);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        EXPECT_EQ(titulo, u("Documento de Transporte -> Gravar"));
        EXPECT_TRUE(f.isVisible());
        // The guide stays open for the message and the reprint, but its processing button stays
        // disabled, unlike after a rollback, where a retry is wanted.
        EXPECT_FALSE(c<QPushButton>(f, "cmdProcessarImprimir")->isEnabled());
        // The list of documents was filled again after the commit, which is what makes the reprint
        // possible without reopening the guide.
        EXPECT_EQ(coluna(lista(f, "lvwDocumentos"), "Numero"), (QStringList{u("00000012")}));
        // A further click makes no further document.
        processa(f);
        // The same attempt by keyboard, since Space presses a focused button just as a click does.
        QTest::keyClick(c<QPushButton>(f, "cmdProcessarImprimir"), Qt::Key_Space);
        wd::test::settle(3);
        // The document is printed from the list, to the preview.
        clica(c<QPushButton>(f, "cmdImprimir"));
        clica(c<QPushButton>(f, "cmdFechar"));
    });
    EXPECT_EQ(conta(u("MovCliente where Tipo='GTS'")), 1);
    EXPECT_EQ(conta(u("MovOcorrenciasGTR")), 1);
    EXPECT_EQ(nomesDasChamadas(d).count(u("FechaDocumentoAberto GTS")), 1);
    // The document is printed with ecran:1, which tells this reprint from the ecran:0 of a normal
    // processing.
    EXPECT_EQ(d.chamadas.last(), u("Imprime GTS1 GTS 00000012 2024 ecran:1 entidade:0000000002"));
}

TEST_F(GuiaProcessar, AStepThatIsNotThereYetAfterTheCommitIsSaidNamingTheDocument)
{
    DobrosGuia d;
    // Unlike transporteFalha, this sets a reason without stopping the run: the message is the
    // sentence on the processed document, a blank line and the reason, and the later steps still
    // follow.
    d.transporteMotivo = u("Os dados de transporte dos documentos ainda não estão disponíveis neste programa.");
    abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
        preenche(f);
        prompts().expectMessage(u("O Documento GTS 00000012 foi processado.\r\n\r\n") + d.transporteMotivo,
                                wd::forms::vbOK);
        processa(f);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(c<QPushButton>(f, "cmdProcessarImprimir")->isEnabled());
        EXPECT_EQ(lista(f, "lvwDocumentos")->itemCount(), 1);
        f.close();
    });
    // The rest of the road still ran.
    EXPECT_EQ(d.chamadas.last(), u("Imprime GTS1 GTS 00000012 2024 ecran:0 entidade:0000000002"));
    // The reason has been shown, so the shared error text must be empty again, or a later failure
    // could repeat it.
    EXPECT_TRUE(wd::gUltimaMensagemErro().isEmpty());
}

TEST_F(GuiaProcessar, WithoutTheLockRowNothingIsPosted)
{
    // The row is what two workstations wait on. With nothing to lock, two postings could take the
    // same number, so the guide has to refuse before the first line.
    exec(u("delete from lockfaccli"));
    DobrosGuia d;
    prompts().expectMessage(u("a tabela de bloqueio lockfaccli não tem o seu registo"), wd::forms::vbOK);
    processaGuia([](FrmMovOcorrenciasGuiaTransp &f) { EXPECT_TRUE(f.isVisible()); });
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    EXPECT_TRUE(d.chamadas.isEmpty());
    // The tables are counted one by one because nadaFicou() also expects a lock row holding 0, and
    // this test has deleted it.
    EXPECT_EQ(conta(u("MovOcorrenciasGTR")), 0);
    EXPECT_EQ(conta(u("MovCliente where Tipo='GTS'")), 0);
}

TEST_F(GuiaProcessar, OpenLinesOfThisUserCustomerAndTypeRefuseThePosting)
{
    // Each of the three lines differs from the guide's key in one part: the first in the user, the
    // second in the customer, the third in the type. None of them may block the posting.
    exec(u("insert into MovProduto (Codigo,Tipo,Numero,Terceiro,CliFor,Fechado,Utilizador) values "
           "('BOM-002','GTS','','0000000002','C','N','02'),('BOM-002','GTS','','0000000003','C','N','01'),"
           "('BOM-002','FAC','','0000000002','C','N','01')"));
    {
        // Other users', customers' and types' open lines are not this document's.
        DobrosGuia d;
        processaGuia();
        EXPECT_EQ(conta(u("MovOcorrenciasGTR")), 1);
    }
    // Undoes the first round but keeps the three BOM-002 lines, so that the line added next is the
    // sole difference between the posting that passed and the one refused.
    exec(u("delete from MovOcorrenciasGTR"));
    exec(u("delete from MovCliente"));
    exec(u("delete from MovProduto where Codigo<>'BOM-002'"));
    // This line matches user, customer and type. The closing gathers the open lines of that key,
    // so it would end up in the guide's document if the posting went on.
    exec(u("insert into MovProduto (Codigo,Tipo,Numero,Terceiro,CliFor,Fechado,Utilizador) values "
           "('BOM-002','GTS','','0000000002','C','N','01')"));
    DobrosGuia d;
    prompts().expectMessage(u("Existem linhas em aberto do Tipo de Movimento GTS para o cliente 0000000002"),
                            wd::forms::vbOK);
    processaGuia([](FrmMovOcorrenciasGuiaTransp &f) { EXPECT_TRUE(f.isVisible()); });
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    EXPECT_TRUE(d.chamadas.isEmpty());
    // The three lines from before plus the matching one, 3 + 1 = 4: the refusal neither adds a
    // line nor removes those it found.
    EXPECT_EQ(conta(u("MovProduto")), 4);
    EXPECT_EQ(conta(u("MovOcorrenciasGTR")), 0);
}

TEST_F(GuiaProcessar, AControlValueThatCannotBeComputedLeavesNoDocument)
{
    DobrosGuia d;
    // The control value is computed after the closing and the change of address, still before the
    // commit. Its refusal therefore has to undo a document that is already numbered, with its
    // header and its link.
    d.controloRecusa = true;
    prompts().expectMessage(u("Controlo recusado."), wd::forms::vbOK);
    processaGuia([](FrmMovOcorrenciasGuiaTransp &f) { EXPECT_TRUE(f.isVisible()); });
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    nadaFicou();
}

TEST_F(GuiaProcessar, ThePostingLeavesOpenLinesForTheClosingAndItsRefusalLeavesNothing)
{
    // The lines are posted by the real procedures here and only the closing is replaced, so the
    // rows read below are what the posting itself writes.
    registaLancamentoReal();
    // Turns the general log on for user 01. The posting then writes log rows too, and the final
    // count of zero proves that they were rolled back; with the log off it would prove nothing.
    exec(u("delete from UtilConfGeral where Utilizador='01'"));
    exec(u("insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('01', 1)"));
    // The closing's double: what it finds on the guide's connection, then its refusal.
    QList<QStringList> linhas, registos;
    // Installing the double returns the function that was there before. It is kept and put back
    // after the run, so that later tests do not get this refusal.
    auto antes = wd::posting::defineFechaDocumentoAberto(
        [&](const QString &, const QString &, const QString &, const QString &, QString &, QString &, QString &,
            QString &, const QString &, wd::ado::Connection &lanc, const QString &, wd::ado::Connection &, qint16,
            QString &) {
            // Reads through the posting's connection, where the uncommitted lines can be seen.
            // IsNull turns a null number into '*', which tells it apart from an empty one.
            linhas = wd::test::recordsetRows(lanc.Execute(
                u("select Codigo, Tipo, Terceiro, CliFor, AfectaStk, Fechado, IsNull(Numero,'*'), SelecFecha, Estado, "
                  "Len(Hora), Convert(varchar(10), QuantNormal) from MovProduto order by NumRegisto")));
            registos = wd::test::recordsetRows(
                lanc.Execute(u("select Modulo, Accao, Tipo, Produto from LogGeral order by NumRegisto")));
            // The closing refuses by returning an empty number and leaving its reason in the
            // shared error text, which the guide shows and then clears; nadaFicou() checks that it
            // is empty.
            wd::gUltimaMensagemErro() = u("Documento não encerrado.");
            return QString();
        });
    prompts().expectMessage(u("Documento não encerrado."), wd::forms::vbOK);
    processaGuia([](FrmMovOcorrenciasGuiaTransp &f) { EXPECT_TRUE(f.isVisible()); });
    wd::posting::defineFechaDocumentoAberto(std::move(antes));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    // The values after Codigo, in the order of the select, are the same for both products. The 8
    // is the length of the time, as in 10:00:00, which avoids comparing with the clock.
    const QStringList comum{u("GTS"), u("0000000002"), u("C"), u("NA"), u("N"), u(""), u("1"), u("N"), u("8"), u("1.00")};
    EXPECT_EQ(linhas, (QList<QStringList>{QStringList{u("ASP-001")} + comum, QStringList{u("FIL-003")} + comum}));
    EXPECT_EQ(registos, (QList<QStringList>{{u("FC"), u("N"), u("GTS"), u("ASP-001")},
                                            {u("FC"), u("N"), u("GTS"), u("FIL-003")}}));
    nadaFicou();
    EXPECT_EQ(conta(u("LogGeral")), 0);
}

TEST_F(GuiaProcessar, ReprintDoesNothingOnAnEmptyListAndPassesThePrintGateBeforeThePreview)
{
    DobrosGuia d;
    abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
        clica(c<QPushButton>(f, "cmdImprimir"));
        f.close();
    });
    EXPECT_TRUE(d.chamadas.isEmpty());

    // An empty code makes the fixture write a null ATDocCodeID, while the second document has
    // AT-1. The first is also from 2023, so the year in the calls below must come from the
    // document's own date.
    documentoProcessado("0000000001", "GTS", "00000003", "2023-11-05", "");
    documentoProcessado("0000000001", "GTS", "00000004", "2024-03-06", "AT-1");
    struct Caso {
        bool passa;
        const char *motivo;
    };
    // The three outcomes of the print gate: it passes, it refuses without a reason, and it refuses
    // with one.
    for (const Caso &k : {Caso{true, ""}, Caso{false, ""}, Caso{false, "Sem classificação."}}) {
        d.chamadas.clear();
        d.saft = k.passa;
        d.saftMotivo = u(k.motivo);
        prompts().clear();
        // A message is awaited only when the gate gives a reason; the silent refusal has no text
        // to show.
        if (*k.motivo)
            prompts().expectMessage(u(k.motivo), wd::forms::vbOK);
        abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
            // Picks the first row, document 00000003, so the expected calls name that one and not
            // the later 00000004.
            clicaLinha(*lista(f, "lvwDocumentos"), 1);
            clica(c<QPushButton>(f, "cmdImprimir"));
            f.close();
        });
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        // The gate is called in all three cases, and the preview follows only when it passes.
        // Comparing the full list also fails if the printing came first.
        QStringList esperadas{u("ValidarClassificacaoSaft GTS 00000003 2023 10 empresa:1")};
        if (k.passa)
            esperadas << u("Imprime GTS1 GTS 00000003 2023 ecran:1 entidade:0000000002");
        EXPECT_EQ(d.chamadas, esperadas);
    }
}

} // namespace
} // namespace guia_test
