/*
 * Builds the state a closing needs and takes its shared parts down again. `SetUp` adds the rows,
 * saves the two shared sets of entry points and puts test functions in the signature set. A test
 * then opens lines with `aberta`, runs the closing and reads the outcome with `escalar`, `txt` or
 * `conta`. The counters and `recusaAssinatura` let it steer those functions and see how often they
 * ran. `TearDown` must put the saved sets back, because the test functions hold `this` and would
 * otherwise outlive the fixture.
 */
#pragma once

// A company ready for closings: a customer who rounds to 2 decimals halves
// away from zero, a transport-guide type that signs (no cash), VAT codes of
// 23 % and 0 % (with its exemption reason), a test signer behind the
// signature, and open lines put on the posting connection.

#include "../lancamento_fixture.h"

#include "posting/closing/assinatura_fecho.h"
#include "posting/closing/fecho_entradas.h"
#include "support/recordset_rows.h"

namespace wd::test {

// `SetUp` leaves a transaction open on `m_conn`, so tests can call the closing at once; one that
// commits or rolls back has to begin another.
class FechoClienteTest : public LancamentoTest {
protected:
    void SetUp() override
    {
        LancamentoTest::SetUp();
        parametrosGerais().gCasasDecimais = 2;
        // The blank `Vendedor` makes the closing fall back on its default, and `PagaComo` supplies
        // the form when a call gives none. `CondPag` is 30 days.
        sql(QStringLiteral(
            "insert into Clientes (Codigo, Descricao, Contribuinte, Morada, Local, CodPost, Deferencia, Pais, "
            "PagaComo, Vendedor, Cobrador, CondPag, SujeitoPassivo, FormulaIVA, decvalor, arrevalor, decdesc, arredesc, "
            "deciva, arreiva, decmergeral, arremergeral, decdescgeral, arredescgeral, decivageral, arreivageral, "
            "dectotalgeral, arretotalgeral, TipoRetencao, MotivoRetencao) values "
            "('C1', 'Cliente Um', '500000000', 'Rua 1', 'Porto', '4000-001', 'Exmos.', 'PT', 'NUM', '', 'C9', 30, 1, 0, "
            "2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 'IRS', 'M1')"));
        // This has no filter and so must run before the insert below, or it would blank `M07` and
        // `M99` as well.
        sql(QStringLiteral("update TabIva set MotivoIseIva='' "));
        // With `N` these make five codes, enough to go over the limit of four in one document.
        sql(QStringLiteral("insert into TabIva (Codigo, Taxa, MotivoIseIva) values ('I', 0, 'M07'), ('J', 6, 'M99'), "
                           "('K', 13, ''), ('L', 0, '')"));
        // It is an update, so the type must already exist. With the counter at zero the first
        // closing gets `00000001`.
        sql(QStringLiteral("update TabTipoMov set Modulo='FC', AfectaCli='S+', AfectaCaixa='NA', GuiaTransp=1, "
                           "ControloHash=1, UltNumero='00000000', Recibo=0, MotivoIseIVA='M01' where Codigo='GTS'"));
        // Adds the row only when the table is empty, so there is no second one if it is already
        // there.
        sql(QStringLiteral("insert into lockfaccli (tmp) select 0 where not exists (select 1 from lockfaccli)"));
        // Both copies have to be taken before anything is replaced, or `TearDown` would restore
        // the test functions.
        m_assinaturaAntes = posting::fecho::assinaturaFecho();
        m_entradasAntes = posting::entradasFecho();
        posting::fecho::assinaturaFecho().GerarAssinatura =
            [this](QString &strHash, qint16 &intHashControl, QString &strNota, wd::ado::Connection &, const QString &strTipo,
                   const QString &strNumero, const QString &, const wd::Date &, wd::Currency curTotal, const QString &,
                   bool, const QString &, const QString &, wd::Currency) {
            ++assinaturas;
            if (!recusaAssinatura.isEmpty()) {
                strNota = recusaAssinatura;
                return false;
            }
            // For type `GTS`, number 1 the value begins `HASH-GTS-00000001-` and ends with the
            // total, so a test can see what was signed.
            strHash = QStringLiteral("HASH-") + strTipo + u'-' + strNumero + u'-' + curTotal.toString();
            intHashControl = 1;
            strNota = QStringLiteral("Processado por programa certificado");
            return true;
        };
        posting::fecho::assinaturaFecho().GerarControloDocumento = [this](bool, ado::Connection &c, QString &tipo,
                                                                   QString &numero, const QString &ano, bool) {
            // The count goes up before the comparison, so the first call is 1 and a
            // `falhaControlo` of 0 matches none.
            if (++controlos == falhaControlo) {
                // As the signing fails: nothing stored, an empty value, the reason left.
                gUltimaMensagemErro() = kMotivoControlo;
                return QString();
            }
            // The header must already be stored under this key; if it is not, the update touches
            // no row and the call still returns `CTRL`.
            c.Execute(QStringLiteral("update MovCliente set Hash_Quelt='CTRL' where Tipo='%1' and Numero='%2' and Ano='%3'")
                          .arg(tipo, numero, ano),
                      nullptr, ado::adExecuteNoRecords);
            return QStringLiteral("CTRL");
        };
        // Clears whatever the preparation left, so that a test reads only the message of its own
        // closing.
        gUltimaMensagemErro().clear();
    }
    void TearDown() override
    {
        posting::fecho::assinaturaFecho() = m_assinaturaAntes;
        posting::entradasFecho() = m_entradasAntes;
        LancamentoTest::TearDown();
    }

    // One open line of the customer C1 in type GTS; returns its NumRegisto.
    struct Aberta {
        QString codigo = QStringLiteral("P001");
        QString iva = QStringLiteral("N");
        // The amounts are text that goes into the SQL without quotes, so each must be a valid
        // number. Nothing is worked out from the rate: a test that changes `taxa` or `valor` sets
        // `valorIva` itself.
        const char *taxa = "23";
        const char *valor = "100";
        const char *desconto = "0";
        const char *valorIva = "23";
        const char *quant = "2";
        QString armazem = QStringLiteral("001");
        QString tipoGuia, numGuia, dataGuia;
        QString tipo = QStringLiteral("GTS");
        QString terceiro = QStringLiteral("C1");
        QString clifor = QStringLiteral("C");
        const char *irs = "0";
        int selec = 0;
    };
    // The blank number and year with `Fechado='N'` make the line an open one. `X` and 99 are marks
    // in `NumOrdemGuias` and `QtyBase` that show whether the closing wrote there.
    int aberta(const Aberta &a)
    {
        const QString identifica = QStringLiteral("ID%1").arg(++m_identifica);
        // The first `arg` call fills `%1` to `%9` and the second `%10` to `%17`, so a new column
        // means renumbering the markers and keeping both lists in order.
        sql(QStringLiteral("insert into MovProduto (Codigo, Descricao, Tipo, Numero, Ano, Data, Terceiro, CliFor, "
                           "Fechado, IvaTabela, IvaTaxa, ValorIliq, TotalDesconto, ValorIva, QuantNormal, Armazem, "
                           "Identifica, Utilizador, TipoGuia, NumGuia, DataGuia, ValorIRS, IncidIRS, SelecFecha, "
                           "NumOrdemGuias, QtyBase, Estado) values "
                           "(%1, 'Linha', %2, '', '', '2024-03-05', %3, %4, 'N', %5, %6, %7, %8, %9, %10, %11, %12, "
                           "'01', %13, %14, %15, %16, 0, %17, 'X', 99, 'N')")
                .arg(q(a.codigo), q(a.tipo), q(a.terceiro), q(a.clifor), q(a.iva), QString::fromLatin1(a.taxa),
                     QString::fromLatin1(a.valor), QString::fromLatin1(a.desconto), QString::fromLatin1(a.valorIva))
                .arg(QString::fromLatin1(a.quant), q(a.armazem), q(identifica), q(a.tipoGuia), q(a.numGuia),
                     q(a.dataGuia), QString::fromLatin1(a.irs), QString::number(a.selec)));
        // The highest number is the line just inserted, as long as `NumRegisto` grows with each
        // insert.
        return escalar(QStringLiteral("select max(NumRegisto) from MovProduto")).toLong();
    }
    // With no row the result is an empty `Variant`, which `txt` turns into blank text; a test that
    // expects blank cannot tell a missing row from a blank field.
    Variant escalar(const QString &select)
    {
        ado::Recordset rs = m_conn.Execute(select);
        Variant v = rs.Eof() ? Variant() : rs(0).Value();
        rs.Close();
        return v;
    }
    QString txt(const QString &select) { return escalar(select).toStringOrEmpty(); }
    long conta(const QString &tabela, const QString &onde = QStringLiteral("1=1"))
    {
        return escalar(QStringLiteral("select count(*) from ") + tabela + QStringLiteral(" where ") + onde).toLong();
    }

    int assinaturas = 0;
    int controlos = 0;
    // The control value's call (1 on) that cannot be made; 0: none fails.
    int falhaControlo = 0;
    static inline const QString kMotivoControlo =
        QStringLiteral("Não foi possível gerar o valor de controlo do documento: o pólo do técnico não existe.");
    // When not empty, the signature is refused and this text is handed back as the note.
    QString recusaAssinatura;

private:
    posting::fecho::AssinaturaFecho m_assinaturaAntes;
    posting::EntradasFecho m_entradasAntes;
    int m_identifica = 0;
};

} // namespace wd::test
