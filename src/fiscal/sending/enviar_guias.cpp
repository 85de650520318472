// The communication of one transport document, or of its annulment, to the
// transport-document service, and its outcome in the header row.

#include "fiscal/sending/frm_enviar_doc_saft.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/transaccao_empresa.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/communication/descricao_retorno_at.h"
#include "fiscal/communication/ligacao_internet.h"
#include "fiscal/sending/comandos_envio.h"
#include "fiscal/webservice/cifras_at.h"
#include "fiscal/webservice/cliente_web_service_at.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"

#include <QLabel>

#include <memory>
#include <optional>

namespace wd::fiscal {

namespace enviar_guias_cpp {

// Reports one transport document, or its annulment, to the transport-document service and stores
// the outcome in the header row it was read from. enviaGuia runs the checks in order, leGuia
// gathers type, tables and document into a GuiaLida, and EnvioGuia makes the call, at most twice.
// Reading already loads the lines into the DocumentoTransporteAT, so that same object must reach
// the send. Refusals travel as text, with an empty string meaning go on. An accepted guide also
// needs its control value before the run counts as a success.
const QString Desconhecido = QStringLiteral("Desconhecido");

QString texto(const ado::Recordset &rs, const QString &campo) { return rs(campo).Value().toStringOrEmpty(); }

// A number that holds no value counts as the default given.
qint32 numero(const ado::Recordset &rs, const QString &campo, qint32 padrao = 0)
{
    // A stored 0 is a value and is kept; only null or empty takes the default. With a default of
    // 5, a null time-out gives 5 and a stored 0 gives 0.
    const Variant v = rs(campo).Value();
    return v.isNull() || v.isEmpty() ? padrao : v.toLong();
}

bool branco(const QString &t) { return t.trimmed().isEmpty(); }

QString ouDesconhecido(const QString &t) { return branco(t) ? Desconhecido : t; }

// Outside development a step that fails is skipped; in it the failure stops the run.
template <class F> void passo(F &&f)
{
    // What the step had already assigned stays after a failure, so the structures filled inside it
    // start from defaults that their later checks can read, such as existe and encontrado at
    // false.
    try {
        f();
    } catch (...) {
        if (gEDiv().ISDesign())
            throw;
    }
}

// The document's rows, one per line, in line order.
QString consultaDocumento(const QString &cabecalho, const QString &entidades, const QString &linhas,
                          const QString &tipo, const QString &numero, const QString &ano)
{
    // The text begins after the alias because the caller writes the first one itself: "on (D"
    // followed by this gives D.Tipo = H.Tipo and D.Numero = H.Numero and D.Ano = H.Ano.
    const QString juntaChave = QStringLiteral(".Tipo = H.Tipo and %1.Numero = H.Numero and %1.Ano = H.Ano)");
    // Header and transport data repeat on every line's row. The joins are inner, so a document
    // lacking its entity, its DadosTransporte row or its lines gives no row and is reported as not
    // found. A second DadosTransporte row for the same key would bring each line twice. Table
    // names are joined in as they come and must be those chosen by tabelas; the values are quoted.
    return QStringLiteral("Select H.NumRegisto as HNumRegisto, H.Contribuinte as HContribuinte, H.Descricao as "
                          "HDescricao, H.Matricula as HMatricula, IsNull(H.ATDocCodeID,'') as HATDocCodeID, "
                          "H.VersaoApp as HVersaoApp, H.Morada as HMorada, H.Local as HLocal, H.CodPostal as "
                          "HCodPostal, H.Pais as HPais, D.Data_Inicio, D.Hora_Inicio, D.Data_Fim, D.Hora_Fim, "
                          "IsNull(D.Carga_Morada,'') as Carga_Morada, IsNull(D.Carga_Localidade,'') as "
                          "Carga_Localidade, IsNull(D.Carga_CodPostal,'') as Carga_CodPostal, "
                          "IsNull(D.Carga_Pais,'') as Carga_Pais, IsNull(D.Descarga_Morada,'') as Descarga_Morada, "
                          "IsNull(D.Descarga_Localidade,'') as Descarga_Localidade, IsNull(D.Descarga_CodPostal,'') "
                          "as Descarga_CodPostal, IsNull(D.Descarga_Pais,'') as Descarga_Pais, L.Descricao as "
                          "LDescricao, L.QuantNormal as LQuantNormal, L.Unidade as LUnidade, L.Preco as LPreco, "
                          "IsNull(L.GuiaRef,'') as LGuiaRef From ")
           + cabecalho + QStringLiteral(" H Inner Join ") + entidades
           + QStringLiteral(" E on E.Codigo = H.Codigo Inner Join DadosTransporte D on (D")
           + juntaChave.arg(QStringLiteral("D")) + QStringLiteral(" Inner Join ") + linhas + QStringLiteral(" L on (L")
           + juntaChave.arg(QStringLiteral("L")) + QStringLiteral(" Where H.Tipo=") + db::sqlQuote(tipo)
           + QStringLiteral(" and H.Numero=") + db::sqlQuote(numero) + QStringLiteral(" and H.Ano=") + db::sqlQuote(ano)
           + QStringLiteral(" Order by L.NumRegisto");
}

double duplo(const ado::Recordset &rs, const QString &campo)
{
    // Null or empty quantities and prices are sent as 0.
    const Variant v = rs(campo).Value();
    return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble();
}

// Step 2: the company's settings of the transport reporting.
struct ParametrosTransporte {
    // False until a ParamGeral row is seen, so recusaDosParametros can tell a missing row from one
    // full of defaults.
    bool existe = false;
    // modoReporte starts at 0, which recusaDosParametros refuses, so a mode that was not read does
    // not let the document go.
    qint32 modoReporte = 0, desactiva = 0, timeout = 5, activaLog = 0;
    QString subUtilizador, password, dataIni, nomeEmpresa, moradaEmpresa, localidadeEmpresa, codPostEmpresa,
        paisEmpresa, contribuinteEmpresa;
};

ParametrosTransporte leParametros(ado::Connection &conn)
{
    ParametrosTransporte p;
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select NomeEmpresa,MoradaEmpresa,LocalidadeEmpresa,CodPostEmpresa,PaisEmpresa,"
                               "ContribuinteEmpresa,Transp_ModoReporte,Transp_DesactivaEnvioTempoReal,"
                               "Transp_WebSubUtilizador,Transp_WebPassword,Transp_WebTimeout,Transp_DataIniReporte,"
                               "Transp_ActivaLog from ParamGeral"),
                conn);
        if (rs.Eof())
            return;
        // Set before the columns are read: a failure further down leaves the remaining fields at
        // their defaults, not the row as missing.
        p.existe = true;
        p.modoReporte = numero(rs, QStringLiteral("Transp_ModoReporte"));
        p.desactiva = numero(rs, QStringLiteral("Transp_DesactivaEnvioTempoReal"));
        p.subUtilizador = texto(rs, QStringLiteral("Transp_WebSubUtilizador"));
        p.password = texto(rs, QStringLiteral("Transp_WebPassword"));
        p.timeout = numero(rs, QStringLiteral("Transp_WebTimeout"), 5);
        p.dataIni = texto(rs, QStringLiteral("Transp_DataIniReporte"));
        p.nomeEmpresa = texto(rs, QStringLiteral("NomeEmpresa"));
        p.moradaEmpresa = texto(rs, QStringLiteral("MoradaEmpresa"));
        p.localidadeEmpresa = texto(rs, QStringLiteral("LocalidadeEmpresa"));
        p.codPostEmpresa = texto(rs, QStringLiteral("CodPostEmpresa"));
        p.paisEmpresa = texto(rs, QStringLiteral("PaisEmpresa"));
        p.contribuinteEmpresa = texto(rs, QStringLiteral("ContribuinteEmpresa"));
        p.activaLog = numero(rs, QStringLiteral("Transp_ActivaLog"));
        rs.Close();
    });
    return p;
}

// Why the settings do not let the document go by the web service; "" when they do.
QString recusaDosParametros(const ParametrosTransporte &p)
{
    // The first reason found is the one shown, and a missing row has to come first because the
    // other fields are then only defaults.
    if (!p.existe)
        return QStringLiteral("Sem ParamGeral");
    // Mode 2 is the only one that goes by the web service; a null mode was read as 0 and stops
    // here too.
    if (p.modoReporte != 2)
        return QStringLiteral("Modo de Envio não é por WEB");
    if (p.desactiva != 0)
        return QStringLiteral("Modo de Envio desactivado");
    return {};
}

// Step 3: the document type.
struct TipoGuia {
    QString classe, modulo;
    // With enviaAT at 0, a type that has no row in TabTipoMov is refused as one that is not
    // reported.
    qint32 enviaAT = 0, contaTerc = 0, guiaTransp = 0, autoFacturacao = 0;
};

TipoGuia leTipo(ado::Connection &conn, const QString &strTipo)
{
    TipoGuia t;
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select TipoMovClassifica,Modulo,DocTranspEnviaAT,DocContaTerc,GuiaTransp,"
                               "AutoFacturacao from TabTipoMov Where Codigo=")
                    + db::sqlQuote(strTipo),
                conn);
        if (rs.Eof())
            return;
        t.classe = texto(rs, QStringLiteral("TipoMovClassifica"));
        t.modulo = texto(rs, QStringLiteral("Modulo"));
        t.enviaAT = numero(rs, QStringLiteral("DocTranspEnviaAT"));
        t.contaTerc = numero(rs, QStringLiteral("DocContaTerc"));
        t.guiaTransp = numero(rs, QStringLiteral("GuiaTransp"));
        t.autoFacturacao = numero(rs, QStringLiteral("AutoFacturacao"));
        rs.Close();
    });
    return t;
}

// Why the type is not reported; "" when it is, with its side in `lado`.
QString recusaDoTipo(const TipoGuia &t, QString &lado)
{
    // The reporting flag is tested first, so a type that is not reported gets this reason whatever
    // its class or module.
    if (t.enviaAT == 0)
        return QStringLiteral("Tipo de Movimento não é para reportar à AT.");
    if (t.autoFacturacao == 1)
        return QStringLiteral("Tipo de Autofacturação. Não pode ser enviado.");
    if (!QStringList{QStringLiteral("GR"), QStringLiteral("GT"), QStringLiteral("GA"), QStringLiteral("GC"),
                     QStringLiteral("GD")}
             .contains(t.classe))
        return QStringLiteral("Tipo de Movimento sem enquadramento");
    // The module decides the side: FC gives C, for customers, and FF gives F, for suppliers. lado
    // is written only here, once the other tests have passed.
    if (t.modulo == u"FC")
        lado = QStringLiteral("C");
    else if (t.modulo == u"FF")
        lado = QStringLiteral("F");
    else
        return QStringLiteral("Módulo desconhecido -> ") + t.modulo;
    return {};
}

// Step 4: where the document is read, and its movement status.
struct TabelasGuia {
    QString cabecalho, entidades, linhas, estado;
};

// Works out the table names from the side, the annulment and the type. A customer document
// annulled is read from LOG_MovCliente and LOG_MovProduto with status A; a supplier one with
// guiaTransp 1 and contaTerc 1 from MovFornece and HistoricoGuias with status T. Any side other
// than C counts as supplier, so recusaDoTipo must have accepted the type first.
TabelasGuia tabelas(const QString &lado, const TipoGuia &t, bool anulado)
{
    const QString base = lado == u"C" ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
    TabelasGuia g;
    g.cabecalho = anulado ? QStringLiteral("LOG_") + base : base;
    // The entity table has no LOG_ form here: an annulled document still joins the current
    // customer or supplier.
    g.entidades = lado == u"C" ? QStringLiteral("Clientes") : QStringLiteral("Fornece");
    // Annulment is tested before guiaTransp, so the lines of an annulled guide come from the log
    // even when its live lines would be in HistoricoGuias.
    g.linhas = anulado              ? QStringLiteral("LOG_MovProduto")
               : t.guiaTransp != 0 ? QStringLiteral("HistoricoGuias")
                                   : QStringLiteral("MovProduto");
    g.estado = anulado ? QStringLiteral("A") : t.contaTerc == 1 ? QStringLiteral("T") : QStringLiteral("N");
    return g;
}

// Step 6: the two objects of the client; the error of their making kept
// for the send, which raises it.
struct ObjectosAT {
    std::unique_ptr<DocumentoTransporteAT> documento;
    std::unique_ptr<ClienteWebServiceAT> cliente;
    // Thrown by EnvioGuia when documento is missing; it has no effect as long as documento exists.
    RtError erroCriacao{0, QString()};
};

ObjectosAT criaObjectos(qint32 timeout)
{
    ObjectosAT o;
    // Making stops at the first RtError. If documento fails both pointers stay null; if only
    // cliente fails documento is kept, which is why the repetition in EnvioGuia tests cliente for
    // itself.
    try {
        o.documento = components::createObject<DocumentoTransporteAT>(QString::fromLatin1(ProgIdDocumentoTransporteAT));
        o.cliente = components::createObject<ClienteWebServiceAT>(QString::fromLatin1(ProgIdClienteWebServiceAT));
        o.documento->DefineTimeOut(timeout);
    } catch (const RtError &e) {
        o.erroCriacao = e;
    }
    return o;
}

// Steps 7 and 8: what the header row says of itself.
struct DocumentoLido {
    bool encontrado = false;
    // Kept as a Variant because it may be null; enviaGuia turns it into a number for the update.
    Variant numRegisto;
    QString atDocCodeID, versaoApp;
    // Kept apart from versaoApp because the text alone cannot tell a null version from an empty
    // one, and recusaDoDocumento treats the two differently.
    bool versaoNula = true;
};

// The document, its transport data into t and its lines into the document object.
DocumentoLido leDocumento(ado::Connection &conn, const TabelasGuia &g, const QString &tipo, const QString &numeroDoc,
                          const QString &ano, TransporteAT &t, DocumentoTransporteAT *documento)
{
    // The header is taken from the first row, then the loop walks all rows for the lines, starting
    // with that same row. The fields of t not set here are filled later by preencheEnvio,
    // normalizaMoradas and enviaGuia.
    DocumentoLido d;
    passo([&] {
        ado::Recordset rs;
        rs.Open(consultaDocumento(g.cabecalho, g.entidades, g.linhas, tipo, numeroDoc, ano), conn);
        if (rs.Eof())
            return;
        d.encontrado = true;
        d.numRegisto = rs(QStringLiteral("HNumRegisto")).Value();
        d.atDocCodeID = texto(rs, QStringLiteral("HATDocCodeID"));
        const Variant versao = rs(QStringLiteral("HVersaoApp")).Value();
        d.versaoNula = versao.isNull();
        d.versaoApp = versao.toStringOrEmpty();
        t.contribuinteEntidade = texto(rs, QStringLiteral("HContribuinte"));
        t.nomeEntidade = texto(rs, QStringLiteral("HDescricao"));
        t.matricula = texto(rs, QStringLiteral("HMatricula"));
        t.moradaEntidade = texto(rs, QStringLiteral("HMorada"));
        t.localidadeEntidade = texto(rs, QStringLiteral("HLocal"));
        t.codPostalEntidade = texto(rs, QStringLiteral("HCodPostal"));
        t.paisEntidade = texto(rs, QStringLiteral("HPais"));
        t.moradaCarga = texto(rs, QStringLiteral("Carga_Morada"));
        t.localidadeCarga = texto(rs, QStringLiteral("Carga_Localidade"));
        t.codPostalCarga = texto(rs, QStringLiteral("Carga_CodPostal"));
        t.paisCarga = texto(rs, QStringLiteral("Carga_Pais"));
        t.moradaDescarga = texto(rs, QStringLiteral("Descarga_Morada"));
        t.localidadeDescarga = texto(rs, QStringLiteral("Descarga_Localidade"));
        t.codPostalDescarga = texto(rs, QStringLiteral("Descarga_CodPostal"));
        t.paisDescarga = texto(rs, QStringLiteral("Descarga_Pais"));
        // Date and time are joined with a T and seconds are added, so a stored hour of 08:30 ends
        // as T08:30:00. The hour column must therefore hold hours and minutes only.
        t.inicio = texto(rs, QStringLiteral("Data_Inicio")) + u'T' + texto(rs, QStringLiteral("Hora_Inicio"))
                   + QStringLiteral(":00");
        const QString dataFim = texto(rs, QStringLiteral("Data_Fim"));
        const QString horaFim = texto(rs, QStringLiteral("Hora_Fim"));
        // The end is optional and needs both parts; with only a date or only an hour, fim is left
        // unset.
        if (!branco(dataFim) && !branco(horaFim))
            t.fim = dataFim + u'T' + horaFim + QStringLiteral(":00");
        for (; !rs.Eof(); rs.MoveNext())
            if (documento)
                documento->AdicionaLinha(texto(rs, QStringLiteral("LDescricao")), duplo(rs, QStringLiteral("LQuantNormal")),
                                         texto(rs, QStringLiteral("LUnidade")), duplo(rs, QStringLiteral("LPreco")),
                                         texto(rs, QStringLiteral("LGuiaRef")));
        rs.Close();
    });
    return d;
}

// Why the document as read is not sent; "" when it is.
QString recusaDoDocumento(const DocumentoLido &d, bool anulado)
{
    if (!d.encontrado)
        return QStringLiteral("Documento não Encontrado");
    // A code already stored means the guide was accepted before, so it is not sent again. An
    // annulment is let through, since it carries that code to the service.
    if (!anulado && !d.atDocCodeID.isEmpty())
        return QStringLiteral("Documento já tem o campo (ATDocCodeID) preenchido");
    // This is a text comparison that works because each part of the version is padded to four
    // digits: 4.0.234 is 000400000234, so 000400000233 is refused and 000400010000 passes. A null
    // version passes, while an empty one sorts first and is refused.
    if (!d.versaoNula && d.versaoApp < u"000400000234")
        return QStringLiteral("O Documento foi processado antes da versão 4.0.234");
    return {};
}

// Step 11: the test environment (the AmbienteTestes setting), the certificate and the
// company's identity.
void preencheEnvio(TransporteAT &t, const ParametrosTransporte &p, const QString &classe, const QString &lado,
                   const QString &estado)
{
    // Type, number, date, addresses and password are not set here; enviaGuia adds them around this
    // call.
    const DefinicoesAT definicoes = definicoesEnvioAT();
    t.testes = definicoes.ambienteTestes;
    t.serieCertificado = definicoes.serieCertificadoAmbiente();
    t.serieChavePublica = definicoes.serieChavePublica;
    t.subUtilizador = p.subUtilizador;
    t.contribuinteEmpresa = p.contribuinteEmpresa;
    t.nomeEmpresa = p.nomeEmpresa;
    t.estado = estado;
    t.classe = classe;
    t.lado = lado;
}

// Step 12: capitals and postal codes.
void normalizaMoradas(TransporteAT &t, const ParametrosTransporte &p)
{
    // The capitals matter to moradasNacionais, which compares with PT exactly: without this step a
    // country stored as pt would be refused as foreign. So this has to run after the document is
    // read and before that check.
    t.paisEmpresa = p.paisEmpresa.toUpper();
    t.paisEntidade = t.paisEntidade.toUpper();
    t.paisCarga = t.paisCarga.toUpper();
    t.paisDescarga = t.paisDescarga.toUpper();
    t.codPostalEmpresa = Ravo::ValidaCodPostal4_3(p.codPostEmpresa);
    t.codPostalEntidade = Ravo::ValidaCodPostal4_3(t.codPostalEntidade);
    t.codPostalCarga = Ravo::ValidaCodPostal4_3(t.codPostalCarga);
    t.codPostalDescarga = Ravo::ValidaCodPostal4_3(t.codPostalDescarga);
}

// Steps 3 to 8: the guide as read for its sending.
struct GuiaLida {
    TipoGuia tipo;
    QString lado;
    TabelasGuia tabelas;
    // Holds the lines as well, since leDocumento adds them to documento while reading; making the
    // objects again would lose them.
    ObjectosAT objectos;
    TransporteAT t;
    DocumentoLido lido;
};

// The type, the transport data, the objects of the client and the document
// into `g`: why it is not sent, "" when it is.
QString leGuia(ado::Connection &conn, const QString &tipoDoc, const QString &numeroDoc, const QString &ano,
               bool anulado, qint32 timeout, GuiaLida &g)
{
    // 3. and 4. The document type, where the document is read, and its movement status.
    g.tipo = leTipo(conn, tipoDoc);
    // The side must be known before tabelas is called, and a refused type goes no further, so no
    // transport data is completed for it.
    if (const QString recusa = recusaDoTipo(g.tipo, g.lado); !recusa.isEmpty())
        return recusa;
    g.tabelas = tabelas(g.lado, g.tipo, anulado);

    // 5. Transport data for a document that has none.
    passo([&] {
        // Done before the document is read, because the query joins DadosTransporte with an inner
        // join and would find no row without it.
        frmEnviarDocSaft_WebService::CompletaDadosTransporte(conn, g.lado, tipoDoc, numeroDoc, ano, true, true);
    });

    // 6. to 8. The two objects of the client; the document, its transport data and lines.
    g.objectos = criaObjectos(timeout);
    // The raw pointer may be null when the object could not be made, and leDocumento allows for
    // that. Ownership stays with g.
    g.lido = leDocumento(conn, g.tabelas, tipoDoc, numeroDoc, ano, g.t, g.objectos.documento.get());
    return recusaDoDocumento(g.lido, anulado);
}

// Step 13: every address national.
bool moradasNacionais(const TransporteAT &t)
{
    // One country other than PT is enough to fail, and a blank one counts as other: PT, PT, ES, PT
    // gives false.
    for (const QString &pais : {t.paisEmpresa, t.paisEntidade, t.paisCarga, t.paisDescarga})
        if (pais != u"PT")
            return false;
    return true;
}

// The outcome of a send in the document's header row, at the sending time.
struct RegistoEnvio {
    // A reference, so the connection must outlive this object.
    ado::Connection &conn;
    // The same table the header was read from, so the outcome of an annulment goes to the LOG_ row
    // and not to the live one.
    QString cabecalho;
    Variant registo;
    QString dataEnvio;

    // Leaves ATDocCodeID untouched, so a failed annulment does not lose the code that the guide
    // already had.
    void falha(qint32 codigo, const QString &desc) const
    {
        passo([&] {
            executaComValores(conn,
                              QStringLiteral("Update ") + cabecalho
                                  + QStringLiteral(" Set Saft_Envio=0,Saft_DataEnvio=?,Saft_RetornoAT_Cod=?,"
                                                   "Saft_RetornoAT_Desc=?")
                                  + ondeRegisto(),
                              {Variant(dataEnvio), Variant::fromLong(codigo), Variant(textoGuardadoAT(desc)), registo});
        });
    }
    void aceite(const RespostaTransporteAT &r) const
    {
        passo([&] {
            executaComValores(conn,
                              QStringLiteral("Update ") + cabecalho
                                  + QStringLiteral(" Set Saft_Envio=1,Saft_DataEnvio=?,Saft_RetornoAT_Cod=0,"
                                                   "Saft_RetornoAT_Desc=?,ATDocCodeID=?")
                                  + ondeRegisto(),
                              {Variant(dataEnvio), Variant(textoGuardadoAT(r.ReturnMessage)), Variant(r.ATDocCodeID),
                               registo});
        });
    }

private:
    static QString ondeRegisto() { return QStringLiteral(" Where NumRegisto=?"); }
};

} // namespace enviar_guias_cpp

// Step 15: the send of a guide read and checked, once more after a reset for
// 9, 10 and 11, with the replies shown in the window.
struct frmEnviarDocSaft_WebService::EnvioGuia {
    // The members that are references belong to enviaGuia, which keeps them alive for the whole
    // call of envia.
    frmEnviarDocSaft_WebService &janela;
    enviar_guias_cpp::ObjectosAT &objectos;
    const TransporteAT &t;
    const enviar_guias_cpp::RegistoEnvio &registo;
    bool registaRespostas; // the reply log (Transp_ActivaLog)

    // Whether the guide was accepted.
    bool envia()
    {
        using namespace enviar_guias_cpp;
        std::unique_ptr<DocumentoTransporteAT> &documento = objectos.documento;
        bool repetiu = false;
        for (;;) {
            // Made anew on each pass, so nothing of a first reply remains when the second attempt
            // ends without one.
            RespostaTransporteAT r;
            long erro = 0;
            QString erroTexto;
            const bool comResposta = chamaServicoAT(
                [&] {
                    // The creation error is raised inside the call, so it ends in the branch for
                    // calls without a reply and is stored in the header row like any other
                    // failure.
                    if (!documento)
                        throw objectos.erroCriacao;
                    return documento->Envia(t);
                },
                r, erro, erroTexto);
            // Each reply is logged, the first one of a repeated send included; a call that ended
            // without a reply has nothing to log.
            if (comResposta && registaRespostas)
                janela.GravaDocTranspATRet(registo.conn, r.ReturnCode, textoGuardadoAT(r.ReturnMessage),
                                           documento.get());
            if (!comResposta) {
                janela.lblResposta_Cod->setText(QString::number(erro));
                janela.lblResposta_Desc->setText(erroTexto);
                registo.falha(static_cast<qint32>(erro), erroTexto);
                return false;
            }
            // A reply of -100 counts as accepted and is shown as 0, while its description below is
            // still looked up by the original code.
            const qint32 codigo = r.ReturnCode == -100 ? 0 : r.ReturnCode;
            janela.lblResposta_Cod->setText(QString::number(codigo));
            janela.lblResposta_Desc->setText(DescricaoRetornoAT(r.ReturnCode, r.ReturnMessage, true));
            // Code 0 alone is not enough: with a blank ATDocCodeID the guide goes on to falha,
            // stored with code 0 and Saft_Envio 0. A reply of -100 is accepted without looking at
            // that field.
            if (r.ReturnCode == -100 || (r.ReturnCode == 0 && !branco(r.ATDocCodeID)))
                return aceita(r);
            // Stored before a possible repetition, so the row holds the first reply until the
            // second outcome replaces it.
            registo.falha(codigo, r.ReturnMessage);
            // The reset is made through cliente, not documento, so without a cliente there is no
            // repetition. A first reply of 9 allows one more send; a second 9 returns false.
            if ((codigo == 9 || codigo == 10 || codigo == 11) && !repetiu && objectos.cliente) {
                forms::setMousePointer(forms::MousePointer::Hourglass);
                passo([&] { objectos.cliente->Reinicia(); });
                forms::setMousePointer(forms::MousePointer::Default);
                repetiu = true;
                continue;
            }
            return false;
        }
    }

private:
    // The authority's code stored, then the control value of the accepted
    // guide: one that cannot be made leaves none half written and the run is
    // not a success.
    bool aceita(const RespostaTransporteAT &r)
    {
        // Written before the transaction below is opened, so when that one is undone the
        // authority's code remains in the row. In a transaction opened by the caller, both belong
        // to the caller's.
        registo.aceite(r);
        ado::Connection &conn = registo.conn;
        try {
            std::optional<TransaccaoEmpresa> transaccao;
            // A transaction already open is joined and left for its owner to commit; a new one is
            // made, and committed below, only when there is none.
            if (!conn.inTransaction())
                transaccao.emplace(conn);
            // Local copies, so the call cannot change the window's own m_tipo and m_numero.
            QString tipoDoc = janela.m_tipo, numeroDoc = janela.m_numero;
            GerarControloDocumentoOuFalha(true, conn, tipoDoc, numeroDoc, janela.m_ano, janela.m_anulado);
            if (transaccao)
                transaccao->commit();
        } catch (const std::exception &e) {
            // The window then shows this error in place of the service's text, although the header
            // row already records the guide as accepted.
            janela.lblResposta_Desc->setText(errorDescription(e));
            return false;
        }
        return true;
    }
};

// The labels are cleared first, so a refusal made before any call does not show the code of an
// earlier send. The end of the run, with either a refusal or an outcome, is left to terminaEnvio.
void frmEnviarDocSaft_WebService::EnviarGuias()
{
    lblResposta_Cod->clear();
    lblResposta_Desc->clear();
    bool aceite = false;
    forms::setMousePointer(forms::MousePointer::Hourglass);
    Relatorio(QStringLiteral("A Enviar o documento de Transporte para o servidor da AT.\r\nAguarde por favor..."));
    const QString recusa = enviaGuia(aceite);
    terminaEnvio(aceite, recusa);
}

// Returns the reason for a refusal, or an empty string once the send was tried, with the result in
// aceite. Checks on the settings come before those on the document, and the outcome is written to
// the header row only from the address check on: earlier refusals leave its sending fields as they
// were.
QString frmEnviarDocSaft_WebService::enviaGuia(bool &aceite)
{
    using namespace enviar_guias_cpp;
    ado::Connection &conn = m_conn;

    // 2. The company's settings.
    ParametrosTransporte p = leParametros(conn);
    if (const QString recusa = recusaDosParametros(p); !recusa.isEmpty())
        return recusa;
    // Deciphered only now that it goes; wiped on every way out.
    const Segredo segredo(p.password);
    // The deciphered text goes back into the same p.password that segredo holds. p is declared
    // before segredo, so it is still alive when segredo is destroyed.
    passo([&] { p.password = gEDiv().Decrypt_Novo(p.password); });
    // Compared as stored, before any change to capitals, so a company country of pt or a blank one
    // stops here.
    if (p.paisEmpresa != u"PT")
        return QStringLiteral("Sem País Definido nos Parâmetros Gerais");

    // 3. to 8.
    GuiaLida guia;
    // Both the document object and the transport data come back inside guia, which has to live
    // until the send is over.
    if (const QString recusa = leGuia(conn, m_tipo, m_numero, m_ano, m_anulado, p.timeout, guia); !recusa.isEmpty())
        return recusa;

    // 9. and 10.
    if (m_data < p.dataIni)
        return QStringLiteral("Data inferior à data do Transporte");
    // Checked after the document itself, so a refusal about the document is shown ahead of one
    // about the service or the connection.
    if (!servicoATConfigurado(true))
        return textoServicoATNaoConfigurado();
    if (!ExisteLigacaoInternet())
        return QStringLiteral("Sem ligação à Internet!");

    // 11. The sending time, once for the whole run; the test environment is
    // the setting's (AmbienteTestes), as the endpoint and the certificate are.
    QString dataEnvio;
    // RegistoEnvio takes this value once, so both attempts of a repeated send are stored with the
    // same time.
    passo([&] { dataEnvio = gRavo().Get_DataSysServer(conn).toIso().replace(u'T', u' '); });
    TransporteAT &t = guia.t;
    preencheEnvio(t, p, guia.tipo.classe, guia.lado, guia.tabelas.estado);
    t.tipo = m_tipo;
    t.numero = m_numero;
    t.data = m_data;
    // A new guide goes without a code, since it is the service that gives one; an annulment has to
    // name the code it cancels.
    t.atDocCodeID = m_anulado ? guia.lido.atDocCodeID : QString();
    normalizaMoradas(t, p);

    // A null NumRegisto becomes 0 here, so that the update always receives a number as its key.
    const RegistoEnvio registo{
        conn, guia.tabelas.cabecalho,
        Variant::fromLong(guia.lido.numRegisto.isNull() ? 0 : guia.lido.numRegisto.toLong()), dataEnvio};

    // 13. National addresses only.
    if (!moradasNacionais(t)) {
        // Unlike the refusals above, this one is also stored in the header row, with code -1000,
        // so the reason can be found after the window is closed.
        registo.falha(-1000, QStringLiteral("As moradas a reportar à AT tem que ser nacionais. Este documento não "
                                            "será reportado."));
        return QStringLiteral("Este documento não pode ser enviado porque o Pais não é PT");
    }

    // 14.
    t.moradaEmpresa = ouDesconhecido(p.moradaEmpresa);
    t.localidadeEmpresa = ouDesconhecido(p.localidadeEmpresa);
    t.moradaEntidade = ouDesconhecido(t.moradaEntidade);
    t.localidadeEntidade = ouDesconhecido(t.localidadeEntidade);

    // 15.
    t.password = p.password;
    // The reply log is on only when the setting is exactly 1. The password was put into t just
    // before this call, so a run refused earlier never copies it there.
    aceite = EnvioGuia{*this, guia.objectos, t, registo, p.activaLog == 1}.envia();
    // The copy in t is apart from p.password, which segredo looks after, so it is wiped here as
    // soon as the send returns.
    apagaSegredo(t.password);

    // 16.
    guia.objectos.documento.reset();
    guia.objectos.cliente.reset();
    forms::setMousePointer(forms::MousePointer::Default);
    esperaEnvio(1);
    return QString();
}

// Adds one row to DocTranspATRet for a reply. The caller has already prepared mensagem for
// storing; the full reply is prepared here, and without a document it is left blank.
void frmEnviarDocSaft_WebService::GravaDocTranspATRet(ado::Connection &conn, qint32 codigo, const QString &mensagem,
                                                       const DocumentoTransporteAT *documento)
{
    try {
        const QString resposta = documento ? textoGuardadoAT(documento->RespostaCompleta()) : QString();
        // Seven columns take six values, because the sending time is joined in as SQL text between
        // the third and fourth question marks.
        executaComValores(conn,
                          QStringLiteral("Insert Into DocTranspATRet (Tipo,Numero,Ano,DataEnvio,ReturnCode,ReturnMessage,"
                                         "ReturnText) Values (?,?,?,")
                              + gRavo().Get_DataSysServer_InsertIntoSQL(conn) + QStringLiteral(",?,?,?)"),
                          {Variant(m_tipo), Variant(m_numero), Variant(m_ano), Variant::fromLong(codigo), Variant(mensagem),
                           Variant(resposta)});
    } catch (...) {
        // The log is a help, never a reason for the sending to fail.
    }
}

} // namespace wd::fiscal
