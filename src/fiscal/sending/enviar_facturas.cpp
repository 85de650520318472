// The communication of one customer invoice, simplified invoice,
// invoice-receipt, credit or debit note with its VAT lines.

#include "fiscal/sending/frm_enviar_doc_saft.h"

#include "core/ediv/ediv.h"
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

// Every step ignores its own error: a value whose read failed stays empty or zero.
template <class F> void passo(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

struct LinhaIva {
    double base = 0, valorIva = 0, taxa = 0;
    QString codigo, tipoImposto, regiao, motivo;
};

double valor(const ado::Recordset &rs, const QString &campo)
{
    const Variant v = rs(campo).Value();
    return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble();
}

QString texto(const ado::Recordset &rs, const QString &campo) { return rs(campo).Value().toStringOrEmpty(); }

} // namespace enviar_facturas_cpp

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

QString frmEnviarDocSaft_WebService::enviaFactura(bool &aceite)
{
    using namespace enviar_facturas_cpp;
    ado::Connection &conn = m_conn;

    // 2. The credentials.
    bool temParam = false;
    qint32 desactiva = 0;
    QString subUtilizador, password, contribuinteEmpresa;
    struct Segredo {
        QString &s;
        ~Segredo() { apagaSegredo(s); }
    } segredo{password};
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select IsNull(DesactivaEnvioTempoReal,0) as DesactivaEnvioTempoReal, "
                               "IsNull(Saft_WebPassword,'') as Saft_WebPassword, IsNull(Saft_WebSubUtilizador,'') as "
                               "Saft_WebSubUtilizador,ContribuinteEmpresa from ParamGeral"),
                conn);
        if (rs.Eof())
            return;
        temParam = true;
        desactiva = rs(QStringLiteral("DesactivaEnvioTempoReal")).Value().toLong();
        password = texto(rs, QStringLiteral("Saft_WebPassword"));
        subUtilizador = texto(rs, QStringLiteral("Saft_WebSubUtilizador"));
        contribuinteEmpresa = texto(rs, QStringLiteral("ContribuinteEmpresa"));
    });
    if (!temParam)
        return QStringLiteral("Sem ParamGeral!");
    if (desactiva != 0) {
        // Ends as a failure without a reply: empty code and text.
        Relatorio(QStringLiteral("Modo de Envio desactivado"));
        return QString();
    }
    passo([&] { password = gEDiv().Decrypt_Novo(password); });

    // 3. and 4. The type.
    QString classe;
    qint32 autoFacturacao = 0;
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select TipoMovClassifica, AutoFacturacao from TabTipoMov Where Codigo=")
                    + db::sqlQuote(m_tipo),
                conn);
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
    if (autoFacturacao == 1)
        return QStringLiteral("Tipo de Autofacturação. Não pode ser enviado.");

    // 5. and 6. The document and its VAT lines.
    qint32 numRegisto = 0;
    QString data, contribuinte, pais, armazem;
    double totalDoc = 0;
    LinhaIva linhas[4];
    passo([&] {
        QString sql = QStringLiteral("Select M.NumRegisto, M.Data, M.Contribuinte, M.Pais, M.Armazem, M.TotalDoc");
        QString juntas;
        for (int i = 1; i <= 4; ++i) {
            const QString n = QString::number(i);
            sql += QStringLiteral(", M.TabIva%1, M.TaxIva%1, M.Valor%1, M.Desconto%1, M.ValIva%1, M.TabIva%1MotivoIse, "
                                  "I%1.Saft_TaxType as TaxType%1, I%1.Saft_TaxCountryRegion as TaxRegion%1")
                       .arg(n);
            juntas += QStringLiteral(" Left Join TabIva I%1 on I%1.Codigo = M.TabIva%1").arg(n);
        }
        sql += QStringLiteral(" From MovCliente M") + juntas + QStringLiteral(" Where M.Tipo=") + db::sqlQuote(m_tipo)
               + QStringLiteral(" and M.Numero=") + db::sqlQuote(m_numero) + QStringLiteral(" and M.Data=")
               + db::sqlQuote(m_data);
        ado::Recordset rs;
        rs.Open(sql, conn);
        if (rs.Eof())
            return;
        numRegisto = rs(QStringLiteral("NumRegisto")).Value().toLong();
        data = texto(rs, QStringLiteral("Data"));
        contribuinte = texto(rs, QStringLiteral("Contribuinte"));
        pais = texto(rs, QStringLiteral("Pais"));
        armazem = texto(rs, QStringLiteral("Armazem"));
        totalDoc = valor(rs, QStringLiteral("TotalDoc"));
        for (int i = 0; i < 4; ++i) {
            const QString n = QString::number(i + 1);
            LinhaIva &l = linhas[i];
            l.codigo = texto(rs, QStringLiteral("TabIva") + n);
            l.base = valor(rs, QStringLiteral("Valor") + n) - valor(rs, QStringLiteral("Desconto") + n);
            l.valorIva = valor(rs, QStringLiteral("ValIva") + n);
            l.taxa = valor(rs, QStringLiteral("TaxIva") + n);
            l.tipoImposto = texto(rs, QStringLiteral("TaxType") + n);
            l.regiao = texto(rs, QStringLiteral("TaxRegion") + n);
            l.motivo = texto(rs, QStringLiteral("TabIva") + n + QStringLiteral("MotivoIse"));
            if (!l.motivo.trimmed().isEmpty() && !l.motivo.trimmed().startsWith(u'M'))
                l.motivo = QStringLiteral("M99");
        }
    });
    if (numRegisto == 0)
        return QStringLiteral("Documento não encontrado!");
    bool semCodigo = true;
    for (const LinhaIva &l : linhas)
        semCodigo = semCodigo && l.codigo.trimmed().isEmpty();
    if (semCodigo) {
        linhas[0].base = totalDoc;
        linhas[0].tipoImposto = QStringLiteral("IVA");
        linhas[0].regiao = LeCampoTabela(QStringLiteral("Armazens"), QStringLiteral("ClassificacaoIvaIsento"),
                                         QStringLiteral("Codigo"), armazem, QString(), conn);
    }

    // 7. and 8. The client and its lines.
    std::unique_ptr<ClienteWebServiceAT> cliente;
    RtError erroCriacao(0, QString());
    try {
        cliente = components::createObject<ClienteWebServiceAT>(QString::fromLatin1(ProgIdClienteWebServiceAT));
        const QString t = LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("Saft_WebTimeOut"), QString(),
                                        QString(), QString(), conn);
        qint32 segundos = t.trimmed().isEmpty() ? 0 : Variant(t).toLong();
        cliente->DefineTimeOut(segundos);
        cliente->IniciaFatura();
        for (const LinhaIva &l : linhas)
            if (l.base != 0)
                cliente->AdicionaLinhaFatura(l.base, 0, l.valorIva, l.tipoImposto, l.regiao, l.taxa, l.motivo);
    } catch (const RtError &e) {
        erroCriacao = e;
        cliente.reset();
    }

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
    bool repetiu = false;
    for (;;) {
        RespostaFaturaAT r;
        long erro = 0;
        QString erroTexto;
        const bool comResposta = chamaServicoAT(
            [&] {
                if (!cliente)
                    throw erroCriacao;
                return cliente->EnviaFatura(f);
            },
            r, erro, erroTexto);
        QString dataEnvio;
        passo([&] { dataEnvio = gRavo().Get_DataSysServer(conn).toIso().replace(u'T', u' '); });
        auto grava = [&](qint16 enviado, qint32 codigo, const QString &desc) {
            passo([&] {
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
    apagaSegredo(f.password);
    return QString();
}

} // namespace wd::fiscal
