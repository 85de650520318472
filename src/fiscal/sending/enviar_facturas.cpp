// The communication of one customer invoice, simplified invoice,
// invoice-receipt, credit or debit note with its VAT lines.

#include "fiscal/sending/frm_enviar_doc_saft.h"

#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "fiscal/communication/descricao_retorno_at.h"
#include "fiscal/sending/comandos_envio.h"
#include "fiscal/webservice/cifras_at.h"
#include "fiscal/webservice/cliente_web_service_at.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"

#include <QLabel>

#include <cmath>
#include <memory>

namespace wd::fiscal {

namespace enviar_facturas_cpp {

// Sends one invoice-type document from MovCliente to the invoice web service and writes the
// outcome back to its row. EnviarFacturas runs the window around enviaFactura, which reads the
// credentials, the class of the type, the document and its four VAT slots, loads the lines into a
// client and calls the service at most twice. A non-empty return is a refusal made before any
// call; after an empty one the outcome is in aceite and in the two reply labels. The lines must be
// in the client before the send, because the FaturaAT record is filled with header data only.
struct LinhaIva {
    // A slot whose base is 0 is left out of the send, whatever its VAT value or rate.
    double base = 0, valorIva = 0, taxa = 0;
    QString codigo, tipoImposto, regiao, motivo;
};

double valor(const ado::Recordset &rs, const QString &campo)
{
    // Null and empty both count as 0, so a base can still be worked out when one of its two
    // columns was never filled in: Valor 80 less a null Desconto is 80.
    const Variant v = rs(campo).Value();
    return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble();
}

QString texto(const ado::Recordset &rs, const QString &campo) { return rs(campo).Value().toStringOrEmpty(); }

// Step 2: the credentials of the invoice service.
struct Credenciais {
    // Stays false when ParamGeral has no row, which lets enviaFactura tell missing settings from
    // settings with a blank password.
    bool existe = false;
    qint32 desactiva = 0;
    QString subUtilizador, password, contribuinteEmpresa;
};

Credenciais leCredenciais(ado::Connection &conn)
{
    Credenciais c;
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select IsNull(DesactivaEnvioTempoReal,0) as DesactivaEnvioTempoReal, "
                               "IsNull(Saft_WebPassword,'') as Saft_WebPassword, IsNull(Saft_WebSubUtilizador,'') as "
                               "Saft_WebSubUtilizador,ContribuinteEmpresa from ParamGeral"),
                conn);
        if (rs.Eof())
            return;
        c.existe = true;
        c.desactiva = rs(QStringLiteral("DesactivaEnvioTempoReal")).Value().toLong();
        c.password = texto(rs, QStringLiteral("Saft_WebPassword"));
        c.subUtilizador = texto(rs, QStringLiteral("Saft_WebSubUtilizador"));
        c.contribuinteEmpresa = texto(rs, QStringLiteral("ContribuinteEmpresa"));
    });
    return c;
}

// Steps 3 and 4: why the type is not sent; "" when it is, with its class.
QString recusaDoTipo(ado::Connection &conn, const QString &strTipo, QString &classe)
{
    qint32 autoFacturacao = 0;
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select TipoMovClassifica, AutoFacturacao from TabTipoMov Where Codigo=")
                    + db::sqlQuote(strTipo),
                conn);
        // An unknown type leaves classe as the caller gave it, empty, so the class test below
        // refuses it with the same text as a class outside the five.
        if (rs.Eof())
            return;
        classe = texto(rs, QStringLiteral("TipoMovClassifica"));
        const Variant a = rs(QStringLiteral("AutoFacturacao")).Value();
        autoFacturacao = a.isNull() ? 0 : a.toLong();
    });
    if (!QStringList{QStringLiteral("FT"), QStringLiteral("FR"), QStringLiteral("FS"), QStringLiteral("NC"),
                     QStringLiteral("ND")}
             .contains(classe))
        return QStringLiteral("Tipo de Movimento sem enquadramento!");
    // Tested after the class, so a type with AutoFacturacao 1 and a class outside the five gets
    // the earlier message.
    if (autoFacturacao == 1)
        return QStringLiteral("Tipo de Autofacturação. Não pode ser enviado.");
    return {};
}

// Steps 5 and 6: the document and its VAT lines.
struct FacturaLida {
    qint32 numRegisto = 0;  // 0: not found
    QString data, contribuinte, pais, armazem;
    double totalDoc = 0;
    LinhaIva linhas[4];
};

// The VAT slots are numbered columns of one MovCliente row, so a loop repeats the column group and
// joins TabIva once per slot for its tax type and region. Type, number and date together pick the
// document, and only the first row found is read.
FacturaLida leFactura(ado::Connection &conn, const QString &tipo, const QString &numero, const QString &data)
{
    FacturaLida d;
    passo([&] {
        QString sql = QStringLiteral("Select M.NumRegisto, M.Data, M.Contribuinte, M.Pais, M.Armazem, M.TotalDoc");
        QString juntas;
        for (int i = 1; i <= 4; ++i) {
            const QString n = QString::number(i);
            // Each %1 in the text takes the slot number, so pass 2 asks for M.TabIva2, M.Valor2
            // and M.TabIva2MotivoIse, with TaxType2 coming from the join named I2. The names must
            // match those read back below.
            sql += QStringLiteral(", M.TabIva%1, M.TaxIva%1, M.Valor%1, M.Desconto%1, M.ValIva%1, M.TabIva%1MotivoIse, "
                                  "I%1.Saft_TaxType as TaxType%1, I%1.Saft_TaxCountryRegion as TaxRegion%1")
                       .arg(n);
            // A left join keeps the document when a slot has no code; an inner join would lose the
            // whole row.
            juntas += QStringLiteral(" Left Join TabIva I%1 on I%1.Codigo = M.TabIva%1").arg(n);
        }
        sql += QStringLiteral(" From MovCliente M") + juntas + QStringLiteral(" Where M.Tipo=") + db::sqlQuote(tipo)
               + QStringLiteral(" and M.Numero=") + db::sqlQuote(numero) + QStringLiteral(" and M.Data=")
               + db::sqlQuote(data);
        ado::Recordset rs;
        rs.Open(sql, conn);
        if (rs.Eof())
            return;
        d.numRegisto = rs(QStringLiteral("NumRegisto")).Value().toLong();
        d.data = texto(rs, QStringLiteral("Data"));
        d.contribuinte = texto(rs, QStringLiteral("Contribuinte"));
        d.pais = texto(rs, QStringLiteral("Pais"));
        d.armazem = texto(rs, QStringLiteral("Armazem"));
        d.totalDoc = valor(rs, QStringLiteral("TotalDoc"));
        for (int i = 0; i < 4; ++i) {
            const QString n = QString::number(i + 1);
            LinhaIva &l = d.linhas[i];
            l.codigo = texto(rs, QStringLiteral("TabIva") + n);
            // The base is net of discount: Valor 100 and Desconto 15 give 85. When the two are
            // equal it is 0 and criaCliente skips the slot.
            l.base = valor(rs, QStringLiteral("Valor") + n) - valor(rs, QStringLiteral("Desconto") + n);
            l.valorIva = valor(rs, QStringLiteral("ValIva") + n);
            l.taxa = valor(rs, QStringLiteral("TaxIva") + n);
            l.tipoImposto = texto(rs, QStringLiteral("TaxType") + n);
            l.regiao = texto(rs, QStringLiteral("TaxRegion") + n);
            l.motivo = texto(rs, QStringLiteral("TabIva") + n + QStringLiteral("MotivoIse"));
            // A reason that is free text becomes the code M99, while one starting with a capital M
            // is kept and a blank one stays blank. So M07 is kept, but m07 becomes M99.
            if (!l.motivo.trimmed().isEmpty() && !l.motivo.trimmed().startsWith(u'M'))
                l.motivo = QStringLiteral("M99");
        }
    });
    return d;
}

// A document without any VAT code is sent as one line of its total, with
// its warehouse's exemption region.
void linhaSemCodigo(FacturaLida &d, ado::Connection &conn)
{
    bool semCodigo = true;
    // One filled code in any of the four slots is enough to leave the lines as they were read.
    for (const LinhaIva &l : d.linhas)
        semCodigo = semCodigo && l.codigo.trimmed().isEmpty();
    if (!semCodigo)
        return;
    // The total goes into the first slot as its base, so a document of 100 without codes is sent
    // as one line of 100. It has to run before criaCliente, which copies the lines into the
    // client.
    d.linhas[0].base = d.totalDoc;
    d.linhas[0].tipoImposto = QStringLiteral("IVA");
    d.linhas[0].regiao = LeCampoTabela(QStringLiteral("Armazens"), QStringLiteral("ClassificacaoIvaIsento"),
                                       QStringLiteral("Codigo"), d.armazem, QString(), conn);
}

// Steps 7 and 8: the client and its lines; the error of its making kept
// for the send, which raises it.
std::unique_ptr<ClienteWebServiceAT> criaCliente(ado::Connection &conn, const FacturaLida &d, RtError &erroCriacao)
{
    // The time-out and the start of the invoice come before the lines are added. An RtError at any
    // of these steps discards the client, so an invoice with only part of its lines is not sent.
    std::unique_ptr<ClienteWebServiceAT> cliente;
    try {
        cliente = components::createObject<ClienteWebServiceAT>(QString::fromLatin1(ProgIdClienteWebServiceAT));
        const QString t = LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("Saft_WebTimeOut"), QString(),
                                        QString(), QString(), conn);
        // A blank setting gives 0, which is still passed to the client.
        qint32 segundos = t.trimmed().isEmpty() ? 0 : Variant(t).toLong();
        cliente->DefineTimeOut(segundos);
        cliente->IniciaFatura();
        // Only a base of exactly 0 is skipped; a negative base is added like any other.
        for (const LinhaIva &l : d.linhas)
            if (l.base != 0)
                cliente->AdicionaLinhaFatura(l.base, 0, l.valorIva, l.tipoImposto, l.regiao, l.taxa, l.motivo);
    } catch (const RtError &e) {
        erroCriacao = e;
        cliente.reset();
    }
    return cliente;
}

} // namespace enviar_facturas_cpp

// Shows the course of one send and decides whether the window closes. It hides after an acceptance
// or in deferred mode; otherwise it stays open at the failure height with its buttons and the
// reason.
void frmEnviarDocSaft_WebService::EnviarFacturas()
{
    lblResposta_Cod->clear();
    lblResposta_Desc->clear();
    bool aceite = false;
    forms::setMousePointer(forms::MousePointer::Hourglass);
    Relatorio(QStringLiteral("A Enviar o documento para o servidor da AT.\r\nAguarde por favor..."));
    const QString recusa = enviaFactura(aceite);
    const QString crlf = QStringLiteral("\r\n");
    if (!recusa.isEmpty()) {
        // A refusal before any call: its own text.
        if (m_diferido) {
            Relatorio(recusa + crlf + crlf);
            forms::doEvents();
            esperaEnvio(1);
            forms::setMousePointer(forms::MousePointer::Default);
            hide();
            return;
        }
        defineAltura(AlturaFalha);
        Relatorio(QStringLiteral("Não foi possível efectuar o Envio!") + crlf + crlf + recusa + crlf);
        mostraBotoes();
        forms::setMousePointer(forms::MousePointer::Default);
        return;
    }
    esperaEnvio(1);
    if (aceite || m_diferido) {
        // A deferred send hides the window even when it was not accepted, so m_resultado is the
        // sign of success and is set only here.
        if (aceite)
            m_resultado = 1;
        Relatorio(lblResposta_Desc->text());
        forms::doEvents();
        esperaEnvio(1);
        forms::setMousePointer(forms::MousePointer::Default);
        hide();
        return;
    }
    defineAltura(AlturaFalha);
    Relatorio(QStringLiteral("Não foi possível efectuar o Envio!") + crlf + crlf + QStringLiteral("Código da Mensagem: ")
              + lblResposta_Cod->text() + crlf + u'(' + lblResposta_Desc->text() + u')');
    mostraBotoes();
    forms::setMousePointer(forms::MousePointer::Default);
}

// Returns the text of a refusal, or an empty string once a call was made or when sending is
// switched off. The caller must then look at aceite, because an empty return alone does not mean
// success.
QString frmEnviarDocSaft_WebService::enviaFactura(bool &aceite)
{
    using namespace enviar_facturas_cpp;
    ado::Connection &conn = m_conn;

    // 2. The credentials.
    Credenciais credenciais = leCredenciais(conn);
    // A reference, so that the deciphered password replaces the stored one in the very string
    // handed to segredo.
    QString &password = credenciais.password;
    const Segredo segredo(password);
    if (!credenciais.existe)
        return QStringLiteral("Sem ParamGeral!");
    if (credenciais.desactiva != 0) {
        // Ends as a failure without a reply: empty code and text.
        Relatorio(QStringLiteral("Modo de Envio desactivado"));
        return QString();
    }
    passo([&] { password = gEDiv().Decrypt_Novo(password); });

    // 3. and 4. The type.
    QString classe;
    if (const QString recusa = recusaDoTipo(conn, m_tipo, classe); !recusa.isEmpty())
        return recusa;

    // 5. to 8. The document and its VAT lines; the client and its lines.
    FacturaLida lida = leFactura(conn, m_tipo, m_numero, m_data);
    // numRegisto keeps its initial 0 when no row was read; it is also the key of the later
    // updates, so nothing may go on without it.
    if (lida.numRegisto == 0)
        return QStringLiteral("Documento não encontrado!");
    linhaSemCodigo(lida, conn);
    RtError erroCriacao(0, QString());
    std::unique_ptr<ClienteWebServiceAT> cliente = criaCliente(conn, lida, erroCriacao);
    const qint32 numRegisto = lida.numRegisto;
    const QString &subUtilizador = credenciais.subUtilizador;
    const QString &contribuinteEmpresa = credenciais.contribuinteEmpresa;
    const QString &data = lida.data;
    const QString &contribuinte = lida.contribuinte;
    const double totalDoc = lida.totalDoc;
    const QString &pais = lida.pais;

    const DefinicoesAT definicoes = definicoesEnvioAT();
    FaturaAT f;
    f.testes = false;
    f.serieCertificado = definicoes.serieCertificadoAmbiente();
    f.serieChavePublica = definicoes.serieChavePublica;
    f.subUtilizador = subUtilizador;
    f.password = password;
    f.estado = QStringLiteral("N");
    f.classe = classe;
    f.tipo = m_tipo;
    f.numero = m_numero;
    f.data = data;
    f.contribuinteEmpresa = contribuinteEmpresa;
    f.contribuinteCliente = contribuinte;
    f.totalDoc = totalDoc;
    f.pais = pais;

    // 9. and 10. The send, once more after a reset for 9, 10 and 11.
    const QString estado =
        QStringLiteral("Update MovCliente Set Saft_Envio=?,Saft_DataEnvio=?, Saft_RetornoAT_Cod=?, Saft_RetornoAT_Desc=? "
                       "Where NumRegisto=?");
    // Allows one repetition only: a first reply of 9 followed by a 10 ends the loop at the second
    // reply.
    bool repetiu = false;
    for (;;) {
        RespostaFaturaAT r;
        long erro = 0;
        QString erroTexto;
        const bool comResposta = chamaServicoAT(
            [&] {
                // Thrown inside the call, so that a client that could not be made ends in the same
                // branch as a failed send, with its error shown and stored in the row.
                if (!cliente)
                    throw erroCriacao;
                return cliente->EnviaFatura(f);
            },
            r, erro, erroTexto);
        QString dataEnvio;
        // Read anew on each pass, so a repeated send stores its own time. The T between date and
        // time becomes a space.
        passo([&] { dataEnvio = gRavo().Get_DataSysServer(conn).toIso().replace(u'T', u' '); });
        auto grava = [&](qint16 enviado, qint32 codigo, const QString &desc) {
            passo([&] {
                // The values follow the order of the question marks in estado, with the row key
                // last.
                executaComValores(conn, estado,
                                  {Variant::fromInteger(enviado), Variant(dataEnvio), Variant::fromLong(codigo),
                                   Variant(textoGuardadoAT(desc)), Variant::fromLong(numRegisto)});
            });
        };
        if (!comResposta) {
            lblResposta_Cod->setText(QString::number(erro));
            lblResposta_Desc->setText(erroTexto);
            grava(0, static_cast<qint32>(erro), erroTexto);
            break;
        }
        lblResposta_Cod->setText(QString::number(r.ReturnCode));
        lblResposta_Desc->setText(DescricaoRetornoAT(r.ReturnCode, r.ReturnMessage, m_transporte));
        if (r.ReturnCode == 0) {
            aceite = true;
            grava(1, 0, r.ReturnMessage);
            break;
        }
        // The failure is stored before any repetition, so the row already holds this reply if the
        // second attempt does not finish; the second outcome then overwrites it.
        grava(0, r.ReturnCode, r.ReturnMessage);
        if ((r.ReturnCode == 9 || r.ReturnCode == 10 || r.ReturnCode == 11) && !repetiu) {
            forms::setMousePointer(forms::MousePointer::Hourglass);
            passo([&] { cliente->Reinicia(); });
            forms::setMousePointer(forms::MousePointer::Default);
            repetiu = true;
            continue;
        }
        break;
    }
    // The copy in f is a string of its own, so it needs its own wiping besides the one held by
    // segredo.
    apagaSegredo(f.password);
    return QString();
}

} // namespace wd::fiscal
