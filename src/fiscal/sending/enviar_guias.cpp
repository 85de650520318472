// The communication of one transport document, or of its annulment, to the
// transport-document service, and its outcome in the header row.

#include "fiscal/sending/frm_enviar_doc_saft.h"

#include "core/ediv/ediv.h"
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

namespace wd::fiscal {

namespace enviar_guias_cpp {

const QString Desconhecido = QStringLiteral("Desconhecido");

QString texto(const ado::Recordset &rs, const QString &campo) { return rs(campo).Value().toStringOrEmpty(); }

// A number that holds no value counts as the default given.
qint32 numero(const ado::Recordset &rs, const QString &campo, qint32 padrao = 0)
{
    const Variant v = rs(campo).Value();
    return v.isNull() || v.isEmpty() ? padrao : v.toLong();
}

bool branco(const QString &t) { return t.trimmed().isEmpty(); }

QString ouDesconhecido(const QString &t) { return branco(t) ? Desconhecido : t; }

// Outside development a step that fails is skipped; in it the failure stops the run.
template <class F> void passo(F &&f)
{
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
    const QString juntaChave = QStringLiteral(".Tipo = H.Tipo and %1.Numero = H.Numero and %1.Ano = H.Ano)");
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
    const Variant v = rs(campo).Value();
    return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble();
}

} // namespace enviar_guias_cpp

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

QString frmEnviarDocSaft_WebService::enviaGuia(bool &aceite)
{
    using namespace enviar_guias_cpp;
    ado::Connection &conn = m_conn;

    // 2. The company's settings.
    bool temParam = false;
    qint32 modoReporte = 0, desactiva = 0, timeout = 5, activaLog = 0;
    QString subUtilizador, password, dataIni, nomeEmpresa, moradaEmpresa, localidadeEmpresa, codPostEmpresa,
        paisEmpresa, contribuinteEmpresa;
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select NomeEmpresa,MoradaEmpresa,LocalidadeEmpresa,CodPostEmpresa,PaisEmpresa,"
                               "ContribuinteEmpresa,Transp_ModoReporte,Transp_DesactivaEnvioTempoReal,"
                               "Transp_WebSubUtilizador,Transp_WebPassword,Transp_WebTimeout,Transp_DataIniReporte,"
                               "Transp_ActivaLog from ParamGeral"),
                conn);
        if (rs.Eof())
            return;
        temParam = true;
        modoReporte = numero(rs, QStringLiteral("Transp_ModoReporte"));
        desactiva = numero(rs, QStringLiteral("Transp_DesactivaEnvioTempoReal"));
        subUtilizador = texto(rs, QStringLiteral("Transp_WebSubUtilizador"));
        password = texto(rs, QStringLiteral("Transp_WebPassword"));
        timeout = numero(rs, QStringLiteral("Transp_WebTimeout"), 5);
        dataIni = texto(rs, QStringLiteral("Transp_DataIniReporte"));
        nomeEmpresa = texto(rs, QStringLiteral("NomeEmpresa"));
        moradaEmpresa = texto(rs, QStringLiteral("MoradaEmpresa"));
        localidadeEmpresa = texto(rs, QStringLiteral("LocalidadeEmpresa"));
        codPostEmpresa = texto(rs, QStringLiteral("CodPostEmpresa"));
        paisEmpresa = texto(rs, QStringLiteral("PaisEmpresa"));
        contribuinteEmpresa = texto(rs, QStringLiteral("ContribuinteEmpresa"));
        activaLog = numero(rs, QStringLiteral("Transp_ActivaLog"));
        rs.Close();
    });
    if (!temParam)
        return QStringLiteral("Sem ParamGeral");
    if (modoReporte != 2)
        return QStringLiteral("Modo de Envio não é por WEB");
    if (desactiva != 0)
        return QStringLiteral("Modo de Envio desactivado");
    // Deciphered only now that it goes; wiped on every way out.
    struct Segredo {
        QString &s;
        ~Segredo() { apagaSegredo(s); }
    } segredo{password};
    passo([&] { password = gEDiv().Decrypt_Novo(password); });
    if (paisEmpresa != u"PT")
        return QStringLiteral("Sem País Definido nos Parâmetros Gerais");

    // 3. The document type.
    QString classe, modulo;
    qint32 enviaAT = 0, contaTerc = 0, guiaTransp = 0, autoFacturacao = 0;
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select TipoMovClassifica,Modulo,DocTranspEnviaAT,DocContaTerc,GuiaTransp,"
                               "AutoFacturacao from TabTipoMov Where Codigo=")
                    + db::sqlQuote(m_tipo),
                conn);
        if (rs.Eof())
            return;
        classe = texto(rs, QStringLiteral("TipoMovClassifica"));
        modulo = texto(rs, QStringLiteral("Modulo"));
        enviaAT = numero(rs, QStringLiteral("DocTranspEnviaAT"));
        contaTerc = numero(rs, QStringLiteral("DocContaTerc"));
        guiaTransp = numero(rs, QStringLiteral("GuiaTransp"));
        autoFacturacao = numero(rs, QStringLiteral("AutoFacturacao"));
        rs.Close();
    });
    if (enviaAT == 0)
        return QStringLiteral("Tipo de Movimento não é para reportar à AT.");
    if (autoFacturacao == 1)
        return QStringLiteral("Tipo de Autofacturação. Não pode ser enviado.");
    if (!QStringList{QStringLiteral("GR"), QStringLiteral("GT"), QStringLiteral("GA"), QStringLiteral("GC"), QStringLiteral("GD")}.contains(classe))
        return QStringLiteral("Tipo de Movimento sem enquadramento");
    QString lado;
    if (modulo == u"FC")
        lado = QStringLiteral("C");
    else if (modulo == u"FF")
        lado = QStringLiteral("F");
    else
        return QStringLiteral("Módulo desconhecido -> ") + modulo;

    // 4. Where the document is read, and its movement status.
    const QString base = lado == u"C" ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
    const QString cabecalho = m_anulado ? QStringLiteral("LOG_") + base : base;
    const QString entidades = lado == u"C" ? QStringLiteral("Clientes") : QStringLiteral("Fornece");
    const QString linhas = m_anulado      ? QStringLiteral("LOG_MovProduto")
                           : guiaTransp != 0 ? QStringLiteral("HistoricoGuias")
                                             : QStringLiteral("MovProduto");
    const QString estado = m_anulado ? QStringLiteral("A") : contaTerc == 1 ? QStringLiteral("T") : QStringLiteral("N");

    // 5. Transport data for a document that has none.
    passo([&] { CompletaDadosTransporte(conn, lado, m_tipo, m_numero, m_ano, true, true); });

    // 6. The two objects of the client.
    std::unique_ptr<DocumentoTransporteAT> documento;
    std::unique_ptr<ClienteWebServiceAT> cliente;
    RtError erroCriacao(0, QString());
    try {
        documento = components::createObject<DocumentoTransporteAT>(QString::fromLatin1(ProgIdDocumentoTransporteAT));
        cliente = components::createObject<ClienteWebServiceAT>(QString::fromLatin1(ProgIdClienteWebServiceAT));
        documento->DefineTimeOut(timeout);
    } catch (const RtError &e) {
        erroCriacao = e;
    }

    // 7. and 8. The document, its transport data and lines.
    TransporteAT t;
    Variant numRegisto;
    bool encontrado = false;
    QString atDocCodeID, versaoApp;
    bool versaoNula = true;
    passo([&] {
        ado::Recordset rs;
        rs.Open(consultaDocumento(cabecalho, entidades, linhas, m_tipo, m_numero, m_ano), conn);
        if (rs.Eof())
            return;
        encontrado = true;
        numRegisto = rs(QStringLiteral("HNumRegisto")).Value();
        atDocCodeID = texto(rs, QStringLiteral("HATDocCodeID"));
        const Variant versao = rs(QStringLiteral("HVersaoApp")).Value();
        versaoNula = versao.isNull();
        versaoApp = versao.toStringOrEmpty();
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
        t.inicio = texto(rs, QStringLiteral("Data_Inicio")) + u'T' + texto(rs, QStringLiteral("Hora_Inicio"))
                   + QStringLiteral(":00");
        const QString dataFim = texto(rs, QStringLiteral("Data_Fim"));
        const QString horaFim = texto(rs, QStringLiteral("Hora_Fim"));
        if (!branco(dataFim) && !branco(horaFim))
            t.fim = dataFim + u'T' + horaFim + QStringLiteral(":00");
        for (; !rs.Eof(); rs.MoveNext())
            if (documento)
                documento->AdicionaLinha(texto(rs, QStringLiteral("LDescricao")), duplo(rs, QStringLiteral("LQuantNormal")),
                                         texto(rs, QStringLiteral("LUnidade")), duplo(rs, QStringLiteral("LPreco")),
                                         texto(rs, QStringLiteral("LGuiaRef")));
        rs.Close();
    });
    if (!encontrado)
        return QStringLiteral("Documento não Encontrado");
    if (!m_anulado && !atDocCodeID.isEmpty())
        return QStringLiteral("Documento já tem o campo (ATDocCodeID) preenchido");
    if (!versaoNula && versaoApp < u"000400000234")
        return QStringLiteral("O Documento foi processado antes da versão 4.0.234");

    // 9. and 10.
    if (m_data < dataIni)
        return QStringLiteral("Data inferior à data do Transporte");
    if (!servicoATConfigurado(true))
        return textoServicoATNaoConfigurado();
    if (!ExisteLigacaoInternet())
        return QStringLiteral("Sem ligação à Internet!");

    // 11. The sending time, once for the whole run; the test environment is
    // the setting's (AmbienteTestes), as the endpoint and the certificate are.
    QString dataEnvio;
    passo([&] { dataEnvio = gRavo().Get_DataSysServer(conn).toIso().replace(u'T', u' '); });
    const DefinicoesAT definicoes = definicoesEnvioAT();
    t.testes = definicoes.ambienteTestes;
    t.serieCertificado = definicoes.serieCertificadoAmbiente();
    t.serieChavePublica = definicoes.serieChavePublica;
    t.subUtilizador = subUtilizador;
    t.contribuinteEmpresa = contribuinteEmpresa;
    t.nomeEmpresa = nomeEmpresa;
    t.tipo = m_tipo;
    t.numero = m_numero;
    t.data = m_data;
    t.atDocCodeID = m_anulado ? atDocCodeID : QString();
    t.estado = estado;
    t.classe = classe;
    t.lado = lado;

    // 12. Capitals and postal codes.
    t.paisEmpresa = paisEmpresa.toUpper();
    t.paisEntidade = t.paisEntidade.toUpper();
    t.paisCarga = t.paisCarga.toUpper();
    t.paisDescarga = t.paisDescarga.toUpper();
    t.codPostalEmpresa = Ravo::ValidaCodPostal4_3(codPostEmpresa);
    t.codPostalEntidade = Ravo::ValidaCodPostal4_3(t.codPostalEntidade);
    t.codPostalCarga = Ravo::ValidaCodPostal4_3(t.codPostalCarga);
    t.codPostalDescarga = Ravo::ValidaCodPostal4_3(t.codPostalDescarga);

    const QString ondeRegisto = QStringLiteral(" Where NumRegisto=?");
    const Variant registo = Variant::fromLong(numRegisto.isNull() ? 0 : numRegisto.toLong());
    auto gravaFalha = [&](qint32 codigo, const QString &desc) {
        passo([&] {
            executaComValores(conn,
                              QStringLiteral("Update ") + cabecalho
                                  + QStringLiteral(" Set Saft_Envio=0,Saft_DataEnvio=?,Saft_RetornoAT_Cod=?,"
                                                   "Saft_RetornoAT_Desc=?")
                                  + ondeRegisto,
                              {Variant(dataEnvio), Variant::fromLong(codigo), Variant(textoGuardadoAT(desc)), registo});
        });
    };

    // 13. National addresses only.
    for (const QString &pais : {t.paisEmpresa, t.paisEntidade, t.paisCarga, t.paisDescarga})
        if (pais != u"PT") {
            gravaFalha(-1000, QStringLiteral("As moradas a reportar à AT tem que ser nacionais. Este documento não "
                                             "será reportado."));
            return QStringLiteral("Este documento não pode ser enviado porque o Pais não é PT");
        }

    // 14.
    t.moradaEmpresa = ouDesconhecido(moradaEmpresa);
    t.localidadeEmpresa = ouDesconhecido(localidadeEmpresa);
    t.moradaEntidade = ouDesconhecido(t.moradaEntidade);
    t.localidadeEntidade = ouDesconhecido(t.localidadeEntidade);

    // 15. The send, once more after a reset for 9, 10 and 11.
    t.password = password;
    bool repetiu = false;
    for (;;) {
        RespostaTransporteAT r;
        long erro = 0;
        QString erroTexto;
        const bool comResposta = chamaServicoAT(
            [&] {
                if (!documento)
                    throw erroCriacao;
                return documento->Envia(t);
            },
            r, erro, erroTexto);
        if (comResposta && activaLog == 1)
            GravaDocTranspATRet(conn, r.ReturnCode, textoGuardadoAT(r.ReturnMessage), documento.get());
        if (!comResposta) {
            lblResposta_Cod->setText(QString::number(erro));
            lblResposta_Desc->setText(erroTexto);
            gravaFalha(static_cast<qint32>(erro), erroTexto);
            break;
        }
        const qint32 codigo = r.ReturnCode == -100 ? 0 : r.ReturnCode;
        lblResposta_Cod->setText(QString::number(codigo));
        lblResposta_Desc->setText(DescricaoRetornoAT(r.ReturnCode, r.ReturnMessage, true));
        if (r.ReturnCode == -100 || (r.ReturnCode == 0 && !branco(r.ATDocCodeID))) {
            aceite = true;
            passo([&] {
                executaComValores(conn,
                                  QStringLiteral("Update ") + cabecalho
                                      + QStringLiteral(" Set Saft_Envio=1,Saft_DataEnvio=?,Saft_RetornoAT_Cod=0,"
                                                       "Saft_RetornoAT_Desc=?,ATDocCodeID=?")
                                      + ondeRegisto,
                                  {Variant(dataEnvio), Variant(textoGuardadoAT(r.ReturnMessage)), Variant(r.ATDocCodeID),
                                   registo});
            });
            passo([&] {
                QString tipo = m_tipo, numeroDoc = m_numero;
                GerarControloDocumento(true, conn, tipo, numeroDoc, m_ano, m_anulado);
            });
            break;
        }
        gravaFalha(codigo, r.ReturnMessage);
        if ((codigo == 9 || codigo == 10 || codigo == 11) && !repetiu && cliente) {
            forms::setMousePointer(forms::MousePointer::Hourglass);
            passo([&] { cliente->Reinicia(); });
            forms::setMousePointer(forms::MousePointer::Default);
            repetiu = true;
            continue;
        }
        break;
    }
    apagaSegredo(t.password);

    // 16.
    documento.reset();
    cliente.reset();
    forms::setMousePointer(forms::MousePointer::Default);
    esperaEnvio(1);
    return QString();
}

void frmEnviarDocSaft_WebService::GravaDocTranspATRet(ado::Connection &conn, qint32 codigo, const QString &mensagem,
                                                       const DocumentoTransporteAT *documento)
{
    try {
        const QString resposta = documento ? textoGuardadoAT(documento->RespostaCompleta()) : QString();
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
