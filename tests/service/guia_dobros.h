/*
 * While a DobrosGuia lives, its lambdas sit in the hooks of seven services, and its destructor
 * puts back the handlers found there. The doubles share one list, chamadas, which gives a single
 * order across services, while linhas, fechos and impressoes keep full requests. Public switches,
 * set before the guide is used, decide what is refused, and reasons travel through
 * wd::gUltimaMensagemErro(). Posting and closing also write to the database: lanca inserts lines
 * that have no number yet, and fecha later finds them by party, type and user.
 */
#pragma once

// Recording doubles behind the services the transport guide calls: the line
// posting (an open MovProduto row on the posting's connection), the closing
// (the type's next number, a header, the lines stamped), the control value,
// the transport data, the communication, the SAF-T print gate and the
// layout printer. Each call is written down in order, with what it saw.

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "fiscal/signing/classificacao_saft.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/communication/envia_documento_at.h"
#include "fiscal/transport/dados_transporte.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "posting/fecha_documento_aberto.h"
#include "posting/lanc_mov_produto.h"
#include "printing/jobs/print_doc_2004.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace guia_test {

// What the closing was given.
struct FechoPedido {
    // Filled by position from the closing lambda in DobrosGuia, so the order of the members must
    // match that brace list; two strings swapped here would still compile.
    QString descricao, cliFor, terceiro, tipo, data, pagaComo, utilizador, observa, armazem, numeroFor, vendedor;
    qint16 selecFecha = 0;
    bool lancamentoNaLigacaoDaGuia = false;  // ConnLanc is not gConnEmpresa
    bool leituraNaEmpresa = false;            // ConnLeitura is gConnEmpresa
};

// Must outlive the calls made to the services, since the lambdas hold a pointer to it. If two ever
// overlap, the later one has to go first, or the hooks end up with the wrong handlers.
class DobrosGuia {
public:
    DobrosGuia()
    {
        // Each define call installs the new handler and returns the one it replaces, which is kept
        // for the destructor.
        m_lanc = wd::posting::defineLancMovProduto([this](wd::posting::LancamentoMovProduto &l) { return lanca(l); });
        m_fecho = wd::posting::defineFechaDocumentoAberto(
            [this](const QString &descricao, const QString &cliFor, const QString &terceiro, const QString &tipo,
                   QString &data, QString &pagaComo, QString &utilizador, QString &observa, const QString &armazem,
                   wd::ado::Connection &lanc, const QString &numeroFor, wd::ado::Connection &leitura, qint16 selec,
                   QString &vendedor) {
                // The texts are copied as they arrive and the connections reduced to two yes or no
                // answers; the connections themselves go along separately because fecha reads and
                // writes through them.
                return fecha({descricao, cliFor, terceiro, tipo, data, pagaComo, utilizador, observa, armazem,
                              numeroFor, vendedor, selec, !(lanc == wd::gConnEmpresa()),
                              leitura == wd::gConnEmpresa()},
                             lanc, leitura);
            });
        m_controlo = wd::fiscal::defineGerarControloDocumento(
            [this](bool gravar, wd::ado::Connection &conn, QString &tipo, QString &numero, const QString &ano,
                   bool anulado) {
                // What the header holds when the value is computed, seen on the posting's connection.
                const QString morada =
                    primeiro(conn, QStringLiteral("select Morada from MovCliente where Tipo=%1 and Numero=%2")
                                       .arg(wd::db::sqlQuote(tipo), wd::db::sqlQuote(numero)));
                // Flags are written as 1 or 0. The call is noted before the refusal is decided, so
                // a refused control value still shows in the list.
                chamadas << QStringLiteral("GerarControloDocumento %1 %2 %3 %4 %5 %6")
                                .arg(gravar)
                                .arg(tipo, numero, ano)
                                .arg(anulado)
                                .arg(morada);
                // A refusal gives an empty value and leaves the header's Hash_Quelt untouched.
                if (controloRecusa) {
                    wd::gUltimaMensagemErro() = QStringLiteral("Controlo recusado.");
                    return QString();
                }
                // Written on the connection handed in, so the mark shares the fate of any
                // transaction open there.
                conn.Execute(QStringLiteral("update MovCliente set Hash_Quelt='CTRL' where Tipo=%1 and Numero=%2")
                                 .arg(wd::db::sqlQuote(tipo), wd::db::sqlQuote(numero)),
                             nullptr, wd::ado::adExecuteNoRecords);
                return QStringLiteral("CTRL");
            });
        m_transporte = wd::fiscal::frmDadosTransporte::defineAbrir(
            [this](wd::ado::Connection conn, const QString &tipo, const QString &numero, const QString &ano,
                   bool primeiro, bool mostra, const QString &obra, bool inverte, const QString &armazem,
                   bool naoMostra, wd::ado::Connection kelvor, const QString &di, const QString &hi,
                   const QString &df, const QString &hf, const QString &origem, const QString &destino) {
                // The four flags are glued together in the order primeiro, mostra, inverte,
                // naoMostra: true, false, false, true reads 1001. The work site and warehouse
                // follow in brackets, although obra arrives before inverte. The last field is 1
                // when the connection is open and is not the company's own.
                chamadas << QStringLiteral("frmDadosTransporte.Abrir %1 %2 %3 %4%5%6%7 [%8] [%9] kelvor:%10 "
                                           "[%11%12%13%14] %15 %16 aberta:%17")
                                .arg(tipo, numero, ano)
                                .arg(primeiro)
                                .arg(mostra)
                                .arg(inverte)
                                .arg(naoMostra)
                                .arg(obra, armazem)
                                .arg(kelvor.State())
                                .arg(di, hi, df, hf, origem, destino)
                                .arg(conn.State() == wd::ado::adStateOpen && !(conn == wd::gConnEmpresa()));
                // The reason and the failure are independent: a reason alone leaves an error text
                // behind a call that returns normally, and a failure alone throws without touching
                // that text.
                if (!transporteMotivo.isEmpty())
                    wd::gUltimaMensagemErro() = transporteMotivo;
                if (transporteFalha)
                    throw wd::RtError(5, QStringLiteral("Falha dos dados de transporte"));
            });
        m_envia = wd::fiscal::defineEnviaDocumentoAT(
            [this](wd::ado::Connection &conn, const QString &tipo, const QString &numero, const QString &ano,
                   bool varios, bool diferido, bool anulado) {
                // The last field is 1 when the call came on the company connection, which tells it
                // apart from one made on the posting's connection.
                chamadas << QStringLiteral("EnviaDocumentoAT %1 %2 %3 %4%5%6 empresa:%7")
                                .arg(tipo, numero, ano)
                                .arg(varios)
                                .arg(diferido)
                                .arg(anulado)
                                .arg(conn == wd::gConnEmpresa());
                return qint16(1);
            });
        m_saft = wd::fiscal::defineValidarClassificacaoSaft(
            [this](wd::ado::Connection &conn, const QString &tipo, const QString &numero, const QString &ano,
                   bool mensagens, bool pergunta) {
                chamadas << QStringLiteral("ValidarClassificacaoSaft %1 %2 %3 %4%5 empresa:%6")
                                .arg(tipo, numero, ano)
                                .arg(mensagens)
                                .arg(pergunta)
                                .arg(conn == wd::gConnEmpresa());
                // With no reason set, the last error text stays as it was, even when the answer is
                // false. A refused line or closing differs: there an empty reason wipes the text.
                if (!saftMotivo.isEmpty())
                    wd::gUltimaMensagemErro() = saftMotivo;
                return saft;
            });
        // Every request gets a new printer, which the caller then owns; what it is asked to print
        // is stored in this object and so outlives it.
        m_impressor = wd::printing::setPrintDoc2004Factory([this] { return std::make_unique<Impressor>(*this); });
    }
    ~DobrosGuia()
    {
        // Whatever the hook hands back here is this object's own lambda, and it is dropped.
        wd::posting::defineLancMovProduto(std::move(m_lanc));
        wd::posting::defineFechaDocumentoAberto(std::move(m_fecho));
        wd::fiscal::defineGerarControloDocumento(std::move(m_controlo));
        wd::fiscal::frmDadosTransporte::defineAbrir(std::move(m_transporte));
        wd::fiscal::defineEnviaDocumentoAT(std::move(m_envia));
        wd::fiscal::defineValidarClassificacaoSaft(std::move(m_saft));
        wd::printing::setPrintDoc2004Factory(std::move(m_impressor));
    }
    // A copy would carry lambdas pointing at the first object, and its destructor would set the
    // hooks a second time.
    DobrosGuia(const DobrosGuia &) = delete;
    DobrosGuia &operator=(const DobrosGuia &) = delete;

    // The calls, in order: the service's name first.
    QStringList chamadas;
    // The lines as they were handed over.
    QList<wd::posting::LancamentoMovProduto> linhas;
    QList<FechoPedido> fechos;
    QList<wd::printing::PedidoPrintDoc> impressoes;

    // The product whose line is refused, with or without a reason.
    QString recusaProduto;
    // May stay empty, to try a refusal that comes without any explanation.
    QString motivoRecusa;
    // The closing gives no number, with or without a reason.
    bool fechoFalha = false;
    // The number the closing gives instead of the type's next one.
    QString numeroFecho;
    QString motivoFecho;
    bool controloRecusa = false;
    bool transporteFalha = false;
    QString transporteMotivo;
    // The print gate lets documents through unless a test turns this off.
    bool saft = true;
    QString saftMotivo;
    // Runs as each line is handed over, before it is posted.
    std::function<void(const wd::posting::LancamentoMovProduto &)> aoLancar;
    // When the closing was asked (the last step before the commit).
    qint64 fechoEm = 0;

    // Gives an empty string when the query finds no row, so the address noted with the control
    // value is blank if the header is not there yet.
    static QString primeiro(wd::ado::Connection &conn, const QString &sql)
    {
        wd::ado::Recordset rs = conn.Execute(sql);
        return rs.Eof() ? QString() : rs.Fields(0).Value().toStringOrEmpty();
    }

private:
    class Impressor : public wd::printing::PrintDoc_2004 {
    public:
        explicit Impressor(DobrosGuia &d) : m_d(d) {}
        using wd::printing::PrintDoc_2004::Imprime;
        // Prints nothing; it copies the request and notes the call. Declaring this override would
        // hide other overloads of Imprime in the base class, which the using line above keeps
        // reachable.
        void Imprime(wd::printing::PedidoPrintDoc &pedido) override
        {
            m_d.impressoes << pedido;
            m_d.chamadas << QStringLiteral("Imprime %1 %2 %3 %4 ecran:%5 entidade:%6")
                                .arg(pedido.Config, pedido.strTipoDOC, pedido.strNumeroDOC, pedido.strAnoDoc)
                                .arg(pedido.blnEcran)
                                .arg(pedido.strCodigoEntidade);
        }

    private:
        DobrosGuia &m_d;
    };

    bool lanca(wd::posting::LancamentoMovProduto &l)
    {
        // Recorded before the refusal check, so a refused line appears in linhas and chamadas
        // although no row is inserted for it.
        linhas << l;
        chamadas << QStringLiteral("LancMovProduto ") + l.strCodigo;
        if (aoLancar)
            aoLancar(l);
        if (l.strCodigo == recusaProduto) {
            wd::gUltimaMensagemErro() = motivoRecusa;
            return false;
        }
        using wd::db::sqlQuote;
        wd::ado::Connection conn = l.Extra.Conn;
        // The number is left blank and Fechado is 'N'. Type, party and user are what fecha
        // searches by, so they must be the same in both places. The first group of values fills %1
        // to %9 and the second %10 to %15; a new column means shifting both.
        conn.Execute(
            QStringLiteral("insert into MovProduto (Codigo,Descricao,Tipo,Numero,Ano,Data,Preco,QuantNormal,IvaTabela,"
                           "IvaTaxa,ValorIva,ValorIliq,Terceiro,CliFor,Armazem,Fechado,Utilizador,Unidade) values "
                           "(%1,%2,%3,'',%4,%5,%6,%7,%8,%9,%10,%11,%12,'C',%13,'N',%14,%15)")
                .arg(sqlQuote(l.strCodigo), sqlQuote(l.strDescricao), sqlQuote(l.strTipo), sqlQuote(l.strAno),
                     sqlQuote(l.strData), l.curPreco.toString(), l.curQuantNormal.toString(),
                     sqlQuote(l.strIvaTabela), l.curIvaTaxa.toString())
                .arg(l.curValorIva.toString(), l.Extra.ValorIliq.toString(), sqlQuote(l.strTerceiro),
                     sqlQuote(l.strArmazem), sqlQuote(wd::gUtilizador()), sqlQuote(l.strUnidade)),
            nullptr, wd::ado::adExecuteNoRecords);
        // Hands the row's number back through the caller's own object. It relies on row numbers
        // growing, so that the highest one, read on the same connection, is the row just inserted.
        l.Extra.NumRegisto = primeiro(conn, QStringLiteral("select max(NumRegisto) from MovProduto")).toInt();
        return true;
    }

    QString fecha(const FechoPedido &pedido, wd::ado::Connection &lanc, wd::ado::Connection &leitura)
    {
        // Noted, with the time, before the failure switch is looked at, so a failed closing can be
        // checked as well.
        fechos << pedido;
        chamadas << QStringLiteral("FechaDocumentoAberto ") + pedido.tipo;
        fechoEm = QDateTime::currentMSecsSinceEpoch();
        // Leaves before any header exists: the lines already posted stay open and without a
        // number, and the empty result is the sign of failure.
        if (fechoFalha) {
            wd::gUltimaMensagemErro() = motivoFecho;
            return QString();
        }
        using wd::db::sqlQuote;
        // The year is cut from the first four characters of the converted date, so it depends on
        // PData putting the year first.
        const QString pData = wd::gEDiv().PData(pedido.data);
        // The next number is read through leitura, while the rows below are written through lanc.
        // A number set by the test skips the lookup altogether.
        const QString numero =
            numeroFecho.isEmpty() ? wd::gRavo().ProximoNumTabTipoMov(pedido.tipo, pData, leitura) : numeroFecho;
        const QString ano = pData.left(4);
        lanc.Execute(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Morada,CodPostal,Local,Pais,"
                                    "Observa,HashControl) values (%1,%2,%3,%4,%5,'Rua do Cliente','1000-000','Lisboa','PT',%6,1)")
                         .arg(sqlQuote(pedido.tipo), sqlQuote(numero), sqlQuote(ano), sqlQuote(pData),
                              sqlQuote(pedido.terceiro), sqlQuote(pedido.observa)),
                     nullptr, wd::ado::adExecuteNoRecords);
        // Stamps just the open lines of this party, type and user. The user comes from the request
        // here but from wd::gUtilizador() in lanca, so the two must agree or the lines stay open.
        lanc.Execute(QStringLiteral("update MovProduto set Numero=%1,Fechado='S' where Terceiro=%2 and Tipo=%3 and "
                                    "Fechado='N' and Utilizador=%4")
                         .arg(sqlQuote(numero), sqlQuote(pedido.terceiro), sqlQuote(pedido.tipo),
                              sqlQuote(pedido.utilizador)),
                     nullptr, wd::ado::adExecuteNoRecords);
        // Done on lanc, like the header and the lines, so the three writes stand or fall together
        // in a transaction.
        wd::gRavo().ActTabTipoMov(pedido.tipo, numero, lanc);
        return numero;
    }

    // The handlers found at construction, held only to be moved back by the destructor.
    wd::posting::ServicoLancMovProduto m_lanc;
    wd::posting::ServicoFechaDocumentoAberto m_fecho;
    wd::fiscal::ServicoGerarControloDocumento m_controlo;
    wd::fiscal::frmDadosTransporte::ServicoAbrir m_transporte;
    wd::fiscal::ServicoEnviaDocumentoAT m_envia;
    wd::fiscal::ServicoValidarClassificacaoSaft m_saft;
    wd::printing::PrintDoc2004Factory m_impressor;
};

} // namespace guia_test
