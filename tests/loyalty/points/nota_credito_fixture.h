/*
 * Prepares a database and a workstation session in which the form for credit notes from points can
 * be opened, filled in, saved and checked. SetUp keeps the session values it replaces, installs
 * the signing and writes the rows; TearDown clears the forms first and then puts the session back.
 * A test opens the form with abre, which closes it again if the test has not, and saves through
 * grava. The reading helpers then look straight into the tables, and nadaEscrito checks that a
 * refused or failed note left no trace.
 */
#pragma once

// A company ready for credit notes from points: customer C1 who spends 10
// points for every 1.00 (salesperson 05), card K1 holding 120 points, the
// signed current-account type NCP ("D-", cash "S-", SAF-T class "NC", default
// exemption reason M07) that the customer's points configuration spends
// with, and the open invoice FAC 00000007 of 10-03-2024 (total 80.00, open
// 50.00, salesperson 03, no receipt line). Documents are signed by the
// signing itself under a key made by openssl; the form is opened as the
// points window opens it, through CarregarNovoValor.

#include "pontos_fixture.h"

#include "janelas_pontos.h"

#include "fiscal/signing/assinatura_fixture.h"
#include "posting/procedimentos_lancamento.h"

#include "core/ciphers/cipher_keys.h"
#include "core/parameters/parametros_gerais.h"
#include "fiscal/signing/assinatura_fecho_servicos.h"
#include "loyalty/points/frm_pontos_calculos_nota_credito.h"
#include "platform/app_info.h"
#include "platform/forms/form_registry.h"
#include "platform/settings/settings_store.h"
#include "posting/closing/assinatura_fecho.h"
#include "rules/ravo/ravo.h"
#include "support/scripted_prompts.h"

#include "platform/forms/constants.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace wd::test {

// Signing, parameters and program names are shared by the whole process, so what SetUp replaces is
// kept in the private members until TearDown.
class NotaCreditoTest : public PontosTest {
public:
    static QString nomeForm() { return QString::fromLatin1(loyalty::frmPontosCalculosNotaCredito::FormName); }
    // What a workstation's session needs besides its connection: the
    // signing under the key file, the user's warehouse, cash box and
    // currency, two value decimals.
    static void sessaoDoPosto(const QString &ficheiroChave)
    {
        // The key goes into a configuration file on disk, which TearDown removes.
        escreveChaveNaConfiguracao(ficheiroChave);
        // Replaces the signing that posting::fecho::assinaturaFecho() hands out, so a caller that
        // wants the old one back must copy it first, as SetUp does.
        fiscal::instalaAssinaturaFecho();
        ParametrosGerais &p = parametrosGerais();
        p.gArmazem = QStringLiteral("001");
        p.gCaixa = QStringLiteral("01");
        // Both name the currency EUR, for which SetUp writes an exchange rate of 1, so amounts
        // pass through unchanged.
        p.gCambioDefeito = p.gCambioEuro = QStringLiteral("EUR");
        p.gCasasDecimais = 2;
    }

protected:
    static inline const QString kForm = nomeForm();
    static inline const QString kOrigem = QStringLiteral("00000007");
    // The type NCP starts with the last number 00000000, so the first note saved gets this one.
    static inline const QString kNota = QStringLiteral("00000001");

    void SetUp() override
    {
        PontosTest::SetUp();
        // The log procedure and the version stamp of headers, as start-up registers them.
        registaProcedimentosLancamento(engine());
        // Set before the session is built, because sessaoDoPosto writes the key configuration.
        // TearDown removes the variable again.
        qputenv(cipherkeys::GeneralKeyVariable, "ChaveGeralTeste17");
        // This copy and the four after it must be taken before sessaoDoPosto, which overwrites the
        // originals.
        m_assinatura = posting::fecho::assinaturaFecho();
        m_armazem = parametrosGerais().gArmazem;
        m_caixa = parametrosGerais().gCaixa;
        m_cambio = parametrosGerais().gCambioDefeito;
        m_euro = parametrosGerais().gCambioEuro;
        sessaoDoPosto(chaveTeste().xml);
        // What an earlier run stored for the form would otherwise reach this one. TearDown deletes
        // it again.
        settings::deleteSetting(appName(), kForm);

        exec(QStringLiteral("insert into ParamGeral (ContribuinteEmpresa,ActivaHashAntes2011) values ('501234567',0)"));
        exec(QStringLiteral("insert into Actualiza (Versao) values ('000400000350')"));
        // M07 is the exemption reason that the helper tipo gives to each type it writes, so it has
        // to exist.
        exec(QStringLiteral("insert into TabMotivosIseIva (Codigo,Descricao,Mencao) values "
                            "('M07','Isento','Isento Artigo 9.º do CIVA')"));
        // The warehouse the transport data load at, the country and the
        // user's transport settings, so that they save without a question.
        exec(QStringLiteral("insert into Armazens (Codigo,Descricao,Carga_EntregaID,Carga_ArmazemDescricao,"
                            "Carga_Localizacao,Carga_CodPostal,Carga_Rua,Carga_Policia,Carga_Morada,Carga_Localidade,"
                            "Carga_Distrito,Carga_Pais) values ('001','Armazém Central','','Armazém Central','Cais 2',"
                            "'4000-001','Rua da Loja','100','Rua da Loja, 100','Porto','Porto','PT')"));
        exec(QStringLiteral("insert into Cambios (Codigo,Abreviatura,Descricao,Valor) values ('EUR','EUR','Euro',1)"));
        exec(QStringLiteral("insert into TabPais (Codigo,Descricao) values ('PT','Portugal')"));
        exec(QStringLiteral("insert into TabPostal (Codigo,Descricao,Rua,Distrito) values "
                            "('4000-001','Porto','Rua 1','Porto')"));
        exec(QStringLiteral("insert into UtilConfGeral (Utilizador,Carga_DH,Carga_DH_AddHora,Carga_DH_AddMinutos,"
                            "Carga_DH_AddFuso,Carga_DH_HoraInicial_Fixa,Carga_DH_HoraFinal_Fixa,Carga_LD,"
                            "ParaCargas_DH,ParaCargas,ParaDescargas) values ('01','D',0,0,0,'','','F',1,'1',1)"));
        // Two salespeople on purpose: 03 belongs to the origin invoice and 05 to the customer, so
        // a test can tell which of them a note took.
        exec(QStringLiteral("insert into TabVendedor (Codigo,Descricao) values ('03','Vendedor Três'),"
                            "('05','Vendedor Cinco')"));
        configuracao({}, {});
        cliente(QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1"),
                QStringLiteral("10"));
        // The address matches the postal code, district and country rows above, and the number and
        // total columns are fixed at two decimals.
        exec(QStringLiteral("update Clientes set Contribuinte='500000000',Pais='PT',Morada='Rua 1',Rua='Rua 1',Policia='1',Local='Porto',"
                            "CodPost='4000-001',Distrito='Porto',Vendedor='05',SujeitoPassivo=1,FormulaIVA=0,decvalor=2,arrevalor=1,"
                            "decdesc=2,arredesc=1,deciva=2,arreiva=1,decmergeral=2,arremergeral=1,decdescgeral=2,"
                            "arredescgeral=1,decivageral=2,arreivageral=1,dectotalgeral=2,arretotalgeral=1"));
        cartao(QStringLiteral("C1"), QStringLiteral("K1"));
        // At 10 points for each 1.00, the 120 points are worth 12.00, the value stored beside
        // them.
        movimento(QStringLiteral("C1"), QStringLiteral("K1"), QStringLiteral("+"), QStringLiteral("120"),
                  QStringLiteral("12"));
        tipo(QStringLiteral("NCP"), QStringLiteral("Nota de Crédito de Pontos"), QStringLiteral("CL"),
             QStringLiteral("D-"), QStringLiteral("S-"), QStringLiteral("NC"));
        tipo(QStringLiteral("FAC"), QStringLiteral("Factura"), QStringLiteral("FC"), QStringLiteral("D+"),
             QStringLiteral("NA"), QStringLiteral("FT"));
        // Gives each direction its type: FAC earns and NCP spends, so a credit note takes points
        // off the card.
        exec(QStringLiteral("insert into PontosTiposClientes (Cliente,TipoSoma,TipoSubtrai) values ('C1','FAC','NCP')"));
        // With the defaults: FAC 00000007, total 80, still open 50.
        origem();
    }
    void TearDown() override
    {
        // The forms go first, while the database and the session they were opened with still
        // exist.
        forms::FormRegistry::instance().clear();
        // Deletion asked for with deleteLater waits for the event loop. It is forced here, so that
        // no form outlives the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settings::deleteSetting(appName(), kForm);
        // SetUp does not set the program names. They are emptied for the tests that pose as
        // another program.
        gRavo().setProgramasIrmaos({});
        gRavo().setNomeExecutavel({});
        parametrosGerais().gArmazem = m_armazem;
        parametrosGerais().gCaixa = m_caixa;
        parametrosGerais().gCambioDefeito = m_cambio;
        parametrosGerais().gCambioEuro = m_euro;
        // Assigns through the reference, which puts the saved signing back in the place the
        // installed one took.
        posting::fecho::assinaturaFecho() = m_assinatura;
        QFile::remove(cipherkeys::configFilePath());
        qunsetenv(cipherkeys::GeneralKeyVariable);
        PontosTest::TearDown();
    }

    // A signed document type.
    static void tipo(const QString &codigo, const QString &descricao, const QString &modulo, const QString &afectaCli,
                     const QString &afectaCaixa, const QString &classe)
    {
        // The last number starts at zero and the exemption reason is M07 for each type. The
        // arguments go in with a single arg call, so a percent sign inside one of them is not
        // taken for a place marker.
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaCaixa,TipoMovClassifica,"
                            "ControloHash,UltNumero,Recibo,GuiaTransp,DocTranspEnviaAT,CopiaDocumentoOriginal,IVACaixa,"
                            "MotivoIseIVA,Vias) values (%1,%2,%3,%4,%5,%6,1,'00000000',0,0,0,0,0,'M07',1)")
                 .arg(q(codigo), q(descricao), q(modulo), q(afectaCli), q(afectaCaixa), q(classe)));
    }
    // An origin invoice of 10-03-2024 for 80.00; its open balance, Afecta
    // and salesperson as SQL.
    static void origem(const QString &saldo = QStringLiteral("50"), const QString &afecta = QStringLiteral("'D+'"),
                       const QString &vendedor = QStringLiteral("'03'"), const QString &numero = kOrigem,
                       const QString &tipoOrigem = QStringLiteral("FAC"))
    {
        // Type and number are quoted here, but balance, Afecta and salesperson go in as they come:
        // text must bring its own quotes, and null can be passed. Value and total are fixed at 80
        // whatever the open balance.
        exec(QStringLiteral("insert into MovCliente (Codigo,Descricao,Tipo,Numero,Ano,Data,Modulo,Afecta,Valor1,"
                            "TotalDoc,SaldoDoc,Vendedor,HashControl) values ('C1','Cliente C1',%1,%2,'2024',"
                            "'2024-03-10','FC',%3,80,80,%4,%5,1)")
                 .arg(q(tipoOrigem), q(numero), afecta, saldo, vendedor));
    }

    // Opens the form for C1's card K1 and the origin invoice (an empty
    // origin date: no origin at all), `pessoa` acting on it while shown.
    void abre(const std::function<void(QWidget &)> &pessoa, const QString &pDataOrigem = QStringLiteral("2024-03-10"),
              const char *total = "80", const QString &numeroOrigem = kOrigem,
              const QString &tipoOrigem = QStringLiteral("FAC"))
    {
        // The references hold because the form is acted on before abre returns.
        prompts().expectWindow(kForm, [&](QWidget &w) {
            showActive(w);
            settle(3);
            pessoa(w);
            // An action may already have closed the form, and then there is nothing left to click.
            if (w.isVisible())
                clica(w, "cmdFechar");
        });
        // An empty date also blanks the origin's type and number, so a test drops the origin with
        // one argument. The total is still passed.
        const bool comOrigem = !pDataOrigem.isEmpty();
        loyalty::frmPontosCalculosNotaCredito::CarregarNovoValor(
            QStringLiteral("C1"), QStringLiteral("Cliente C1"), QStringLiteral("K1"), {}, c(total),
            comOrigem ? tipoOrigem : QString(), comOrigem ? numeroOrigem : QString(), pDataOrigem);
        settle(3);
    }

    // Finds a control by name, as in c<QLabel>(w, "x"). Declaring it hides the base class's c,
    // which turns text such as "80" into an amount, so the using line below brings that one back
    // beside it.
    template <class T> static T *c(QWidget &w, const char *nome) { return janelas::controlo<T>(w, nome); }
    using PontosTest::c;
    static QString texto(QWidget &w, const char *nome) { return janelas::texto(w, nome); }
    static void escreve(QWidget &w, const char *caixa, const QString &valor) { janelas::escreve(w, caixa, valor); }
    static void clica(QWidget &w, const char *botao) { janelas::clica(w, botao); }
    static QString focado(QWidget &w) { return janelas::focado(w); }
    // The points, then the type, then "&Gravar"; the print question answered.
    void grava(QWidget &w, const QString &pontos, const QString &tipoNota = QStringLiteral("NCP"),
               const QString &resposta = QStringLiteral("Não"))
    {
        // Each box is left with Tab before the next is filled, so the form has taken in the points
        // when the type arrives.
        escreve(w, "txtPontos", pontos);
        escreve(w, "txtTipo", tipoNota);
        // The question appears while the click is handled, so its answer is announced first. An
        // empty answer means that no question is expected, for saves that are refused earlier.
        if (!resposta.isEmpty())
            prompts().expectWindowButton(QStringLiteral("frmMsgBox"), resposta);
        clica(w, "cmdGravar");
    }

    static QString valor(const QString &sql)
    {
        // Returns the first cell of the first row. No row and an empty cell both give an empty
        // text, so use conta to tell whether a row exists.
        const QList<QStringList> r = rows(sql);
        return r.isEmpty() || r.front().isEmpty() ? QString() : r.front().front();
    }
    static int conta(const QString &tabela, const QString &onde = QStringLiteral("1=1"))
    {
        // The condition is placed in the statement as SQL, so text in it needs its own quotes. The
        // default 1=1 counts the whole table.
        return valor(QStringLiteral("select count(*) from ") + tabela + QStringLiteral(" where ") + onde).toInt();
    }
    // Looks up by type alone, which is clear only while FAC has a single row. A test that adds a
    // second invoice should ask for its number.
    static QString saldoOrigem() { return valor(QStringLiteral("select SaldoDoc from MovCliente where Tipo='FAC'")); }
    static QString daNota(const char *coluna)
    {
        // The column is placed as SQL, so an expression works too. The number is the one in kNota,
        // which means the first note only.
        return valor(QStringLiteral("select %1 from MovCliente where Tipo='NCP' and Numero='00000001'")
                         .arg(QString::fromLatin1(coluna)));
    }
    // Nothing of a note: no header, number, cash, points debit or link.
    static void nadaEscrito()
    {
        EXPECT_EQ(conta(QStringLiteral("MovCliente"), QStringLiteral("Tipo='NCP' and Codigo='C1'")), 0);
        // A number still at zero shows that the note did not use one up, so the series has no gap.
        EXPECT_EQ(valor(QStringLiteral("select UltNumero from TabTipoMov where Codigo='NCP'")),
                  QStringLiteral("00000000"));
        EXPECT_EQ(conta(QStringLiteral("MovCaixa")), 0);
        // Only debits are counted, because the 120 points of SetUp are a "+" row that is there
        // from the start.
        EXPECT_EQ(conta(QStringLiteral("PontosHistorico"), QStringLiteral("Afecta='-'")), 0);
        EXPECT_EQ(conta(QStringLiteral("Atribui")), 0);
        // Holds for the default origin with 50 open. A test that wrote another balance has to
        // check it by itself.
        EXPECT_EQ(saldoOrigem(), QStringLiteral("50"));
        // A failed save must also have ended its transaction, or the next writes would fall into
        // it.
        EXPECT_FALSE(gEmTransaccao());
    }

private:
    // A copy and not a reference, since installing the signing changes the original.
    posting::fecho::AssinaturaFecho m_assinatura;
    QString m_armazem;
    QString m_caixa;
    QString m_cambio;
    QString m_euro;
};

} // namespace wd::test
