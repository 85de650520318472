/*
 * Builds a set of invoices that can be printed or refused for real, and takes it down after each
 * test. SetUp configures the key, puts the gate and its two checks in place, stamps the layout and
 * then posts the invoices in number order, since each signature builds on the one before. Tests
 * change stored rows, print through imprimeDocumento or paginasNoEcran, and compare rasto before
 * and after. The services and the configuration file live outside the fixture, so TearDown has to
 * put the former services back and delete the file.
 */
#pragma once

// The print gate with the signing's own checks behind it, as start-up puts
// them: a key made by `openssl genrsa` named in the configuration, and the
// invoices FAC 00000001 to 00000003/2024 of one chain, each posted as the
// header writers post it (signature, row, lines, control value, registration,
// in one transaction) and printed through the stamped layout "FA", whose
// footer prints the certification note.

#include "fiscal/signing/assinatura_fixture.h"
#include "fiscal/signing/pode_imprimir_documento.h"
#include "fiscal/gate/chave_geral.h"
#include "fiscal/gate/servicos_assinatura_porta.h"
#include "fiscal/gate/validar_layout_impressao.h"
#include "fiscal/signing/validar_assinatura.h"
#include "fiscal/signing/validar_controlo_documento.h"
#include "printing/layouts/layout_fixture.h"

#include <vector>

namespace wd::test {

class PortaRealTest : public LayoutTest {
protected:
    // Keep this below 10: lanca appends i unpadded to the seconds of the posting time, so 10 would
    // give a malformed "10:20:310".
    static constexpr int kDocumentos = 3;
    // Decides the signed total as well as the rows: three lines cost 1.5 + 2.5 + 3.5 = 7.5.
    static constexpr int kLinhasDocumento = 3;

    void SetUp() override
    {
        LayoutTest::SetUp();
        // Has to come before the invoices are posted, because lanca signs each of them.
        escreveChaveNaConfiguracao(chaveTeste().xml);
        // Each of these calls installs a service and hands back the one it replaces, which
        // TearDown needs.
        m_porta = printing::definePortaImpressao(&fiscal::PodeImprimirDocumento);
        m_assinatura = fiscal::defineValidarAssinaturaPorta(&fiscal::ValidarAssinatura);
        m_controlo = fiscal::defineValidarControloDocumentoPorta(&fiscal::ValidarControloDocumento);
        // Modulo and TipoMovClassifica are set to the same 'FC' and 'FT' that lanca writes into
        // the invoice rows.
        exec(QStringLiteral("update TabTipoMov set Modulo='FC', TipoMovClassifica='FT', ControloHash=1, DocTranspEnviaAT=0, "
                            "Saft_DocResumo=0, CopiaDocumentoOriginal=0, CopiaDocumentoOriginal_Manual=0, "
                            "GuiaTransp=0 where Codigo='FAC'"));
        // An update changes nothing in an empty table, so a row is put there first when none
        // exists.
        if (valor(QStringLiteral("select count(*) from ParamGeral")) == QLatin1String("0"))
            exec(QStringLiteral("insert into ParamGeral (AnoCalculo) values ('2020')"));
        exec(QStringLiteral("update ParamGeral set AnoCalculo='2020', ContribuinteEmpresa='501234567', "
                            "ActivaHashAntes2011=0, Transp_DataIniReporte=NULL, Transp_NaoPermiteImpSemCodigo=NULL"));
        // The same version text that lanca stores in VersaoApp.
        if (valor(QStringLiteral("select count(*) from Actualiza")) == QLatin1String("0"))
            exec(QStringLiteral("insert into Actualiza (Versao) values ('000400000400')"));
        layoutFactura(QStringLiteral("FA"));
        campo(QStringLiteral("FA"), 2, 1, 10, 260, QStringLiteral("MovCliente.NotaCertificacao"), 150);
        // Passing false stamps the layout instead of checking it. The stamp follows the last
        // field, as a field added later would change the sums it holds and every print would be
        // refused.
        EXPECT_TRUE(fiscal::ValidarLayoutImpressao(gConnEmpresa(), QStringLiteral("FA"), false));
        // Goes upwards because of the chain. A failed assertion here makes GoogleTest skip the
        // test body but still run TearDown.
        for (int i = 1; i <= kDocumentos; ++i)
            ASSERT_TRUE(lanca(i)) << gUltimaMensagemErro().toStdString();
    }
    void TearDown() override
    {
        // Restored in the reverse order of SetUp, and the base fixture goes last.
        fiscal::defineValidarControloDocumentoPorta(std::move(m_controlo));
        fiscal::defineValidarAssinaturaPorta(std::move(m_assinatura));
        printing::definePortaImpressao(std::move(m_porta));
        // Otherwise the key's configuration would still be there for whichever test runs next.
        QFile::remove(cipherkeys::configFilePath());
        LayoutTest::TearDown();
    }

    // Pads to eight digits: 2 gives "00000002".
    static QString numero(int i) { return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')); }
    // Invoice 1 is dated 2024-03-05, 2 the 6th and 3 the 7th, so dates rise with the numbers.
    static QString data(int i) { return QStringLiteral("2024-03-%1").arg(4 + i, 2, 10, QLatin1Char('0')); }

    // Posts invoice i of the chain: line j costs j euros and a half.
    static bool lanca(int i)
    {
        ado::Connection &conn = gConnEmpresa();
        const QString n = numero(i), dia = data(i);
        // The sum of j + 0.5 for j from 1 to n is n(n + 2) / 2; with three lines, 3 * 5 / 2 =
        // 7.50. It must agree with the prices inserted below.
        const Currency total = *Currency::parse(QString::number(kLinhasDocumento * (kLinhasDocumento + 2) / 2.0, 'f', 2));
        conn.BeginTrans();
        try {
            QString hash, nota, dataSys = dia + QStringLiteral(" 10:20:3") + QString::number(i);
            qint16 hashControl = 0;
            // The values signed here (date, posting time, total) are stored unchanged in the row
            // below; a difference between the two would make the later check refuse the invoice.
            if (!fiscal::GerarAssinatura(hash, hashControl, nota, conn, QStringLiteral("FAC"), n, dia, dataSys, total,
                                         QStringLiteral("C"), true, {}, {})) {
                conn.RollbackTrans();
                // On refusal nota carries the reason, which is turned into a message; on success
                // it is the note stored with the invoice.
                gUltimaMensagemErro() = fiscal::mensagemAssinaturaRecusada(nota);
                return false;
            }
            // The first arg call fills %1 to %5 in one pass, then hashControl takes %6 and the
            // note %7. Each later call fills the lowest number still left, so their order matters.
            conn.Execute(QStringLiteral("insert into MovCliente (Codigo, Descricao, Tipo, Numero, Ano, Data, DataSys, "
                                        "TotalDoc, ValorIRS, Modulo, TipoMovClassifica, VersaoApp, Utilizador, Hash, "
                                        "HashControl, NotaCertificacao, TabIva1, TaxIva1, Estado) values ('C001', "
                                        "'Cliente de Exemplo, Lda', 'FAC', %1, '2024', %2, %3, %4, 0, 'FC', 'FT', "
                                        "'000400000400', '01', %5, %6, %7, '23', 23, '')")
                             .arg(db::sqlQuote(n), db::sqlQuote(dia), db::sqlQuote(dataSys), db::sqlMoney(total),
                                  db::sqlQuote(hash))
                             .arg(hashControl)
                             .arg(db::sqlQuote(nota)),
                         nullptr, ado::adExecuteNoRecords);
            // The lines go in before the control value is made, because that value covers them: a
            // price changed afterwards is refused. They get the codes P001 to P003.
            for (int j = 1; j <= kLinhasDocumento; ++j)
                conn.Execute(QStringLiteral("insert into MovProduto (Codigo, Descricao, Tipo, Numero, Ano, Data, "
                                            "Preco, QuantNormal) values ('P%1', 'Artigo %1', 'FAC', %2, '2024', %3, "
                                            "%4, 1)")
                                 .arg(j, 3, 10, QLatin1Char('0'))
                                 .arg(db::sqlQuote(n), db::sqlQuote(dia), QString::number(j) + QStringLiteral(".5")),
                             nullptr, ado::adExecuteNoRecords);
            QString t = QStringLiteral("FAC"), m = n;
            // An empty control value counts as failure; the throw leads to the rollback below, so
            // no half-posted invoice remains.
            if (fiscal::GerarControloDocumento(true, conn, t, m, QStringLiteral("2024"), false).isEmpty())
                throw std::runtime_error("control value");
            QString versao;
            fiscal::GerarRegistoDocumento(true, conn, QStringLiteral("FAC"), n, QStringLiteral("2024"), versao);
            conn.CommitTrans();
        } catch (const std::exception &e) {
            conn.RollbackTrans();
            // A message already set is kept; the exception's own text only fills an empty one.
            if (gUltimaMensagemErro().isEmpty())
                gUltimaMensagemErro() = QString::fromUtf8(e.what());
            return false;
        }
        return true;
    }

    // Prints invoice i through "FA", to the preview or a PDF; the PDF's name.
    static QString imprimeDocumento(int i, bool pdf = false)
    {
        QString nomePdf;
        printing::ImprimeDocumento(QStringLiteral("FA"), QStringLiteral("001"), QStringLiteral("FAC"), numero(i),
                                   QStringLiteral("2024"), Variant(Date::fromDate(QDate::fromString(data(i), Qt::ISODate))), QStringLiteral("C001"),
                                   QStringLiteral("Cliente de Exemplo, Lda"), {}, {}, QStringLiteral("EUR"), true,
                                   false, false, pdf, nomePdf, {}, false);
        return nomePdf;
    }

    // The preview's page count of invoice i, its window closed by its title bar.
    int paginasNoEcran(int i)
    {
        int paginas = 0;
        // Registered before printing, since the handler runs while the preview is open. If no
        // preview appears, the count stays 0.
        prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) {
            paginas = static_cast<printing::WVSPrint &>(w).VP()->document().pageCount();
            w.close();
        });
        imprimeDocumento(i);
        return paginas;
    }

    // What a print leaves behind: history, tax summary and the counter.
    static QString rasto()
    {
        // Joined as history/taxes/counter, so a single string comparison notices a change in any
        // of the three.
        return valor(QStringLiteral("select count(*) from MovHistPrintDoc")) + u'/'
               + valor(QStringLiteral("select count(*) from ImpDocImpostosMovProduto")) + u'/'
               + valor(QStringLiteral("select IsNull(Contador,'') from PDocumentos where Codigo='FA'"));
    }

private:
    // Being a member, it is constructed before SetUp and destroyed after TearDown, and so covers
    // both.
    ChaveGeralDeTeste m_chave;
    // The services that were in place before SetUp, held only to be put back.
    printing::PortaImpressao m_porta;
    fiscal::ServicoValidarAssinatura m_assinatura;
    fiscal::ServicoValidarControloDocumento m_controlo;
};

} // namespace wd::test
