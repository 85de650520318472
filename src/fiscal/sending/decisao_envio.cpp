// Whether a closed document goes to the tax authority now: its state columns
// given their first values, then the type, the company's settings, the link,
// the document's countries, total and date; the sending window when it goes.

#include "fiscal/sending/decisao_envio.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/parameters/parametros_gerais.h"
#include "core/sql/comando_valores.h"
#include "fiscal/communication/ligacao_internet.h"
#include "fiscal/sending/comandos_envio.h"
#include "fiscal/sending/frm_enviar_doc_saft.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo_reads.h"
#include "ui/dialogs/msg_box.h"

#include <QStringList>

#include <optional>

namespace wd::fiscal {

namespace decisao_envio_cpp {

// The 34 first values, in their order: table, assignment, condition.
struct Inicial {
    const char *tabela;
    const char *atribuicao;
    const char *condicao;
};

QList<Inicial> iniciais()
{
    QList<Inicial> lista;
    for (const char *t : {"MovCliente", "MovFornece"})
        for (const Inicial &i : {Inicial{t, "Saft_Envio=0", "Saft_Envio is null"},
                                 Inicial{t, "Saft_DataEnvio=''", "Saft_DataEnvio is null"},
                                 Inicial{t, "Saft_RetornoAT_Cod=0", "Saft_RetornoAT_Cod is null"},
                                 Inicial{t, "Saft_RetornoAT_Desc=''", "Saft_RetornoAT_Desc is null"},
                                 Inicial{t, "ATDocCodeID=''", "ATDocCodeID is null"}})
            lista << i;
    for (const char *t : {"MovCliente", "MovFornece", "MovProduto", "MovCaixa", "MovBanco", "HistoricoGuias"})
        for (const Inicial &i : {Inicial{t, "Estado='N'", "(Estado is null or Estado='')"},
                                 Inicial{t, "Estado_Motivo=''", "Estado_Motivo is null"},
                                 Inicial{t, "Estado_DataSys=DataSys", "Estado_DataSys is null"},
                                 Inicial{t, "Estado_Utilizador=Utilizador",
                                         "(Estado_Utilizador is null or Estado_Utilizador='')"}})
            lista << i;
    return lista;
}

// A mode or switch that holds no value counts as 0.
qint32 interruptor(const ado::Recordset &rs, const QString &campo)
{
    const Variant v = rs(campo).Value();
    return v.isNull() || v.isEmpty() ? 0 : v.toLong();
}

// A value read as a number: NULL is the run time's error.
qint32 numero(const ado::Recordset &rs, const QString &campo) { return rs(campo).Value().toLong(); }

QString texto(const ado::Recordset &rs, const QString &campo)
{
    const Variant v = rs(campo).Value();
    if (v.isNull())
        throw RtError::standard(rterr::InvalidUseOfNull);
    return v.toString();
}

// Step 1: the first values, each statement on its own; the key bound once
// to one command that runs them all in turn.
void poeValoresIniciais(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                        const QString &strAno)
{
    // The statements' texts are the same for every document: made once.
    static const QStringList textos = [] {
        QStringList t;
        for (const Inicial &i : iniciais())
            t << QStringLiteral("Update %1 Set %2 Where Tipo=? and Numero=? and Ano=? and %3")
                     .arg(QString::fromLatin1(i.tabela), QString::fromLatin1(i.atribuicao),
                          QString::fromLatin1(i.condicao));
        return t;
    }();
    ado::Command cmd = comandoComValores(Conn, textos.front(), {strTipo, strNumero, strAno});
    for (const QString &texto : textos) {
        cmd.setCommandText(texto);
        cmd.Execute(nullptr, ado::adExecuteNoRecords);
    }
}

// Step 2: what the document type decides.
struct TipoEnvio {
    bool perguntaCopia = false, transporte = false;
    QString lado;
    qint32 autoFacturacao = 0;
};

// Nothing when documents of the type are not sent.
std::optional<TipoEnvio> leTipoEnvio(ado::Connection &Conn, const QString &strTipo)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select Modulo,TipoMovClassifica,AutoFacturacao,CopiaDocumentoOriginal,"
                           "CopiaDocumentoOriginal_ConfirmaEnvioWebS,DocTranspEnviaAT from TabTipoMov With "
                           "(NoLock) Where Codigo=")
                + db::sqlQuote(strTipo),
            Conn);
    if (rs.Eof())
        return std::nullopt;
    TipoEnvio t;
    const Variant copia = rs(QStringLiteral("CopiaDocumentoOriginal")).Value();
    const Variant confirma = rs(QStringLiteral("CopiaDocumentoOriginal_ConfirmaEnvioWebS")).Value();
    t.perguntaCopia = !copia.isNull() && copia.toLong() == 1 && !confirma.isNull() && confirma.toLong() == 1;
    QString classe = texto(rs, QStringLiteral("TipoMovClassifica"));
    if (classe == u"@@@")
        classe.clear();
    if (classe.trimmed().isEmpty())
        return std::nullopt;
    t.transporte = classe.startsWith(u'G');
    if (t.transporte) {
        if (numero(rs, QStringLiteral("DocTranspEnviaAT")) == 0)
            return std::nullopt;
        t.perguntaCopia = false;
    }
    t.lado = ravo_reads::ladoDoModulo(texto(rs, QStringLiteral("Modulo")));
    if (t.lado.isEmpty())
        return std::nullopt;
    t.autoFacturacao = numero(rs, QStringLiteral("AutoFacturacao"));
    return t;
}

// Step 3: what the company's settings decide.
struct DefinicoesEnvio {
    bool permiteZero = false;
    QString dataInicio;
};

// Nothing when the company does not send this kind of document now.
std::optional<DefinicoesEnvio> leDefinicoesEnvio(ado::Connection &Conn, bool transporte)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select ModoEnvioAT,DesactivaEnvioTempoReal, Transp_ModoReporte,"
                           "Transp_DesactivaEnvioTempoReal,Saft_WebPermiteDocZero,Transp_DataIniReporte from "
                           "ParamGeral With (NoLock)"),
            Conn);
    if (rs.Eof())
        return std::nullopt;
    DefinicoesEnvio d;
    // NULL counts as 0 here too: otherwise every real-time sending would stop on an error.
    d.permiteZero = interruptor(rs, QStringLiteral("Saft_WebPermiteDocZero")) != 0;
    if (transporte) {
        if (interruptor(rs, QStringLiteral("Transp_ModoReporte")) != 2)
            return std::nullopt;
        if (interruptor(rs, QStringLiteral("Transp_DesactivaEnvioTempoReal")) == 1)
            return std::nullopt;
        // NULL (a new company's value) is empty too: as an error it would stop every guide's sending.
        d.dataInicio = rs(QStringLiteral("Transp_DataIniReporte")).Value().toStringOrEmpty();
        if (d.dataInicio.trimmed().isEmpty())
            d.dataInicio = QStringLiteral("2013-07-01");
        d.permiteZero = true;
    } else {
        if (interruptor(rs, QStringLiteral("ModoEnvioAT")) != 1)
            return std::nullopt;
        if (interruptor(rs, QStringLiteral("DesactivaEnvioTempoReal")) == 1)
            return std::nullopt;
    }
    return d;
}

// Step 5: the document as the decision reads it.
struct DocumentoEnvio {
    bool jaEnviado = false;
    QString entidade, data;
    Currency total;
};

// Nothing when the document is not sent (not found, not national, a total
// of 0 where none is allowed).
std::optional<DocumentoEnvio> leDocumentoEnvio(ado::Connection &Conn, const QString &lado, const QString &strTipo,
                                               const QString &strNumero, const QString &strAno, bool permiteZero)
{
    const QString h = lado == u"C" ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select %1.Codigo,%1.Data,%1.TotalDoc,MSaft_Envio=IsNull(%1.Saft_Envio,0),%1.Pais,"
                           "MCarga_Pais=IsNull(DadosTransporte.Carga_Pais,''),"
                           "MDescarga_Pais=IsNull(DadosTransporte.Descarga_Pais,'') from %1 With (NoLock) "
                           "Left outer Join DadosTransporte on (DadosTransporte.Tipo = %1.Tipo and "
                           "DadosTransporte.Numero = %1.Numero and DadosTransporte.Ano = %1.Ano) Where "
                           "%1.Tipo=")
                    .arg(h)
                + db::sqlQuote(strTipo) + QStringLiteral(" and %1.Numero=").arg(h) + db::sqlQuote(strNumero)
                + QStringLiteral(" and %1.Ano=").arg(h) + db::sqlQuote(strAno),
            Conn);
    if (rs.Eof())
        return std::nullopt;
    DocumentoEnvio d;
    if (numero(rs, QStringLiteral("MSaft_Envio")) == 1) {
        d.jaEnviado = true;
        return d;
    }
    const Variant pais = rs(QStringLiteral("Pais")).Value();
    if ((!pais.isNull() && pais.toString() != u"PT") || rs(QStringLiteral("MCarga_Pais")).Value().toString() != u"PT"
        || rs(QStringLiteral("MDescarga_Pais")).Value().toString() != u"PT")
        return std::nullopt;
    const Variant totalDoc = rs(QStringLiteral("TotalDoc")).Value();
    if (totalDoc.isNull())
        throw RtError::standard(rterr::InvalidUseOfNull);
    d.total = totalDoc.toCurrency();
    if (d.total == Currency() && !permiteZero)
        return std::nullopt;
    d.entidade = texto(rs, QStringLiteral("Codigo"));
    d.data = texto(rs, QStringLiteral("Data"));
    return d;
}

// The question for a copy of an original document; true when it goes.
bool confirmaCopia(const QString &strTipo, const QString &strNumero, const QString &strAno, Currency total)
{
    const QString cr = QStringLiteral("\r");
    const QString pergunta =
        QStringLiteral("O documento que está a registar ") + cr + u'(' + strTipo + u' ' + strAno + u'/' + strNumero
        + QStringLiteral(", no valor de ")
        + gEDiv().FDNum(total, parametrosGerais().gCasasDecimais, 0, 0, QString(), QString()).trimmed() + u')' + cr
        + QStringLiteral("é considerado cópia de documento original.") + cr + cr
        + QStringLiteral("Confirma o envio deste documento?");
    return frmMsgBox::Mensagem_int(pergunta, 2, QStringLiteral("&Sim"), QStringLiteral("&Não"), false, QString())
           == 1;
}

} // namespace decisao_envio_cpp

qint16 decideEEnviaDocumentoAT(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                               const QString &strAno, bool blnVariosDocumentos, bool blnDiferido, bool blnAnulado)
{
    using namespace decisao_envio_cpp;
    forms::setMousePointer(forms::MousePointer::Default);
    const QString tipo = strTipo.trimmed(), numeroDoc = strNumero.trimmed(), ano = strAno.trimmed();
    if (tipo.isEmpty() || numeroDoc.isEmpty() || ano.isEmpty())
        return 0;
    const auto fim = [](qint16 r) {
        forms::setMousePointer(forms::MousePointer::Default);
        return r;
    };
    try {
        poeValoresIniciais(Conn, strTipo, strNumero, strAno);
        const std::optional<TipoEnvio> tipoEnvio = leTipoEnvio(Conn, strTipo);
        if (!tipoEnvio)
            return fim(0);
        const std::optional<DefinicoesEnvio> definicoes = leDefinicoesEnvio(Conn, tipoEnvio->transporte);
        if (!definicoes)
            return fim(0);

        // 4. The service, then the link. With no endpoint configured nothing
        // can be sent: said so, not blamed on the network.
        if (!servicoATConfigurado(tipoEnvio->transporte)) {
            forms::setMousePointer(forms::MousePointer::Default);
            forms::msgBox(textoServicoATNaoConfigurado(), forms::vbExclamation | forms::vbOKOnly,
                          QStringLiteral("Envio do Documento à AT."));
            return 0;
        }
        if (!ExisteLigacaoInternet()) {
            forms::setMousePointer(forms::MousePointer::Default);
            forms::msgBox(QStringLiteral("O envio do documento não é possível por não existir ligação à Internet!"),
                          forms::vbCritical | forms::vbOKOnly, QStringLiteral("Envio do Documento à AT."));
            return 0;
        }

        const std::optional<DocumentoEnvio> documento =
            leDocumentoEnvio(Conn, tipoEnvio->lado, strTipo, strNumero, strAno, definicoes->permiteZero);
        if (!documento)
            return fim(0);
        if (documento->jaEnviado)
            return fim(1);
        if (tipoEnvio->transporte && documento->data < definicoes->dataInicio)
            return fim(0);
        if (tipoEnvio->autoFacturacao != 0)
            return fim(0);
        if (!blnDiferido && tipoEnvio->perguntaCopia && !confirmaCopia(strTipo, strNumero, strAno, documento->total))
            return fim(0);

        // 6. The sending window, a fresh one for each document.
        qint16 codigo = 0;
        QString desc;
        const qint16 r = forms::global<frmEnviarDocSaft_WebService>().MandaDoc(
            Conn, documento->entidade, strTipo, strNumero, documento->data, codigo, desc, blnVariosDocumentos,
            blnDiferido, tipoEnvio->transporte, tipoEnvio->lado, blnAnulado);
        return fim(r);
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        RegistaErro(errorDescription(e), Conn);
        return 0;
    }
}

} // namespace wd::fiscal
