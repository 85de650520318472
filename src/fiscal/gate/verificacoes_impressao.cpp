/*
 * Decides whether a stored document may be printed by running nine checks in a fixed order and
 * stopping at the first refusal. The fourth check loads the type's settings and the fifth the
 * document's state, and later checks choose their tables and conditions from both. Refusals made
 * through the common helper leave their text in the session's last error message, even when no box
 * is shown. Most failures while reading count against printing, so the starting value of each
 * check's flag is part of its logic.
 */
#include "fiscal/gate/verificacoes_impressao.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "fiscal/gate/servicos_assinatura_porta.h"
#include "fiscal/gate/validar_layout_impressao.h"
#include "fiscal/signing/classificacao_saft.h"
#include "fiscal/signing/texto_assinado.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/date.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include <QDate>

#include <exception>

namespace wd::fiscal {

namespace verificacoes_impressao_cpp {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTituloImpressao = QStringLiteral("IMPRESSÃO DE DOCUMENTOS");
const QString kTituloControlo = QStringLiteral("Controlo Impressão de Documentos");
const QString kTituloTransporte = QStringLiteral("Controlo de Documentos de Transporte");
const QString kContacteAdministrador = QStringLiteral("Por favor contacte o seu administrador.");
const QString kContacteResponsavel = QStringLiteral("Favor contactar o responsável.");

// The type's settings (check 4); empty and 0 without a row.
struct DefinicoesTipo {
    QString modulo;
    int controloHash = 0;
    QString classe;
    int docTranspEnviaAT = 0;
    int recibo = 0;
    int resumo = 0;

    // "C" for the customer side, "F" for the supplier side, else empty.
    QString lado() const { return ravo_reads::ladoDoModulo(modulo); }
    // An empty side also gives MovFornece, so checks 6, 8 and 9 let a type without a side pass
    // before they build a query from this name.
    QString tabela() const { return lado() == QLatin1String("C") ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece"); }
};

// Holds one run of the gate: the document's key and the layout stay fixed, while m_def and
// m_estado are filled along the way. A new object is needed for each document, as nothing resets
// those two.
class Porta {
public:
    Porta(bool mensagens, const QString &tipo, const QString &numero, const QString &ano, const QString &layout)
        : m_mensagens(mensagens), m_tipo(tipo), m_numero(numero), m_ano(ano), m_layout(layout)
    {
    }

    bool verifica()
    {
        // The && chain stops at the first false, so a later check can rely on the earlier ones
        // having passed. definicoesTipo must stay ahead of assinatura, codigoTransporte,
        // motivosIsencao and documentoExterior, which read m_def, and assinatura ahead of
        // motivosIsencao, which reads m_estado.
        return anoAbertura() && layoutImpressao() && classificacaoSaft() && definicoesTipo() && assinatura()
               && codigoTransporte() && controloInterno() && motivosIsencao() && documentoExterior();
    }

private:
    // The document's key pieces after "Tipo=".
    QString chave() const
    {
        // The columns carry no table name, so this fits queries over a single table. The transport
        // query joins two tables that both have Tipo, Numero and Ano, and writes its own qualified
        // key.
        return db::sqlQuote(m_tipo) + QStringLiteral(" and Numero=") + db::sqlQuote(m_numero)
               + QStringLiteral(" and Ano=") + db::sqlQuote(m_ano);
    }
    static ado::Recordset abre(const QString &sql)
    {
        ado::Recordset rs;
        rs.Open(sql, gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        return rs;
    }
    static QString parametro(const QString &coluna)
    {
        return LeCampoTabela(QStringLiteral("ParamGeral"), coluna, QString(), QString(), QString(), gConnEmpresa());
    }
    // The number a parameter or the year holds; blank is 0, other text an error.
    static long numero(const QString &texto)
    {
        // A fraction is cut off, so "2015.7" gives 2015, while "2015A" throws a type mismatch.
        // Both callers convert inside a try and let their starting value decide in that case.
        const QString t = texto.trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw RtError::standard(rterr::TypeMismatch);
        return long(d);
    }
    static double valorNumerico(const Variant &v)
    {
        // A Null is an error here and not a 0, so that an unknown amount can't pass for a real
        // zero; the exemption check turns the error into a refusal.
        if (v.isNull())
            throw RtError::standard(rterr::InvalidUseOfNull);
        return v.toDouble();
    }
    // A date column as the signature takes it; text as stored.
    static QString textoData(const Variant &v, bool comHora)
    {
        if (v.type() == Variant::Type::Date)
            return comHora ? v.toDate().toIso() : v.toDate().toYmd();
        return v.toStringOrEmpty();
    }
    void aviso(const QString &texto, const QString &titulo, bool ponteiroNormal = false) const
    {
        // The pointer returns to normal before the box opens, because the box then waits for the
        // user.
        if (ponteiroNormal)
            forms::setMousePointer(forms::MousePointer::Default);
        forms::msgBox(texto, forms::vbExclamation | forms::vbOKOnly, titulo);
    }
    // A refusal: its box when messages are on (or always), its text kept.
    bool recusa(const QString &texto, const QString &titulo, bool mostra, bool ponteiroNormal = false) const
    {
        // The text is kept before the box is considered, so a caller that runs without messages
        // can still read the reason. The result is False throughout, which lets a check return
        // this call directly.
        gUltimaMensagemErro() = texto;
        if (mostra)
            aviso(texto, titulo, ponteiroNormal);
        return false;
    }

    // 1. Not before the company's opening year.
    bool anoAbertura()
    {
        // Read outside the try, because the refusal below quotes the text; an error in this read
        // therefore reaches the caller.
        const QString anoCalculo = parametro(QStringLiteral("AnoCalculo"));
        // Starts as True so that a year that isn't a number refuses. With opening year 2010, a
        // document of 2009 is refused and one of 2010 passes; a blank opening year counts as 0 and
        // holds back no later year.
        bool anterior = true;
        try {
            anterior = numero(anoCalculo) > numero(m_ano);
        } catch (const std::exception &) {
        }
        if (!anterior)
            return true;
        return recusa(QStringLiteral("Não pode imprimir este documento porque é anterior ao ano de abertura da empresa!")
                          + kCrLf + QStringLiteral("Ano de abertura: ") + anoCalculo,
                      kTituloImpressao, m_mensagens, true);
    }

    // 2. The layout as it was stamped.
    bool layoutImpressao()
    {
        // A failing query or cipher leaves this False and ends in the same refusal as a changed
        // layout. A blank layout code passes, since the validation answers True for it.
        bool valido = false;
        try {
            valido = ValidarLayoutImpressao(gConnEmpresa(), m_layout, true);
        } catch (const std::exception &) {
        }
        if (valido)
            return true;
        return recusa(QStringLiteral("O Layout de Impressão foi alterado indevidamente!") + kCrLf + kContacteResponsavel,
                      kTituloImpressao, m_mensagens, true);
    }

    // 3. The SAF-T class, with its own box whatever the gate's flag.
    bool classificacaoSaft()
    {
        // An exception refuses just as a False answer does. This check neither calls recusa nor
        // sets the last error message itself, so the gate adds no second box.
        try {
            if (ValidarClassificacaoSaft(gConnEmpresa(), m_tipo, m_numero, m_ano, true, false))
                return true;
        } catch (const std::exception &) {
        }
        return false;
    }

    // 4. The type's settings; a summary document never prints.
    bool definicoesTipo()
    {
        // A type without a row keeps the defaults and passes: resumo is 0 here, controloHash 0
        // skips check 5, and the empty class skips checks 6 and 8. An error while reading falls
        // through to the refusal below, with the text for summary documents.
        try {
            ado::Recordset rs = abre(
                QStringLiteral("Select Modulo,MControloHash=isnull(ControloHash,0),MTipoMovClassifica=isnull("
                               "TipoMovClassifica,''),MDocTranspEnviaAT=isnull(DocTranspEnviaAT,0),Recibo,"
                               "Saft_DocResumo from TabTipoMov With (NoLock) Where Codigo=")
                + db::sqlQuote(m_tipo));
            if (!rs.Eof()) {
                m_def.modulo = rs(QStringLiteral("Modulo")).Value().toStringOrEmpty();
                m_def.controloHash = rs(QStringLiteral("MControloHash")).Value().toLong();
                m_def.classe = rs(QStringLiteral("MTipoMovClassifica")).Value().toStringOrEmpty();
                m_def.docTranspEnviaAT = rs(QStringLiteral("MDocTranspEnviaAT")).Value().toLong();
                // Recibo and Saft_DocResumo are selected without isnull, so their NULLs are turned
                // into 0 here, before the conversion.
                const Variant recibo = rs(QStringLiteral("Recibo")).Value();
                m_def.recibo = recibo.isNull() ? 0 : recibo.toLong();
                const Variant resumo = rs(QStringLiteral("Saft_DocResumo")).Value();
                m_def.resumo = resumo.isNull() ? 0 : resumo.toLong();
            }
            rs.Close();
            if (m_def.resumo != 1)
                return true;
        } catch (const std::exception &) {
        }
        return recusa(QStringLiteral("Este tipo de movimento não pode ser impresso (documento resumo)!") + kCrLf
                          + kContacteResponsavel,
                      kTituloImpressao, m_mensagens, true);
    }

    // 5. The stored signature of a signed type's document from 2011 on.
    bool assinatura()
    {
        // The years are compared as text, which orders four-digit years correctly: "2010" is
        // before "2011" and is skipped, "2024" is checked.
        if (m_def.controloHash != 1 || m_ano < QLatin1String("2011"))
            return true;
        const bool cliente = m_def.lado() == QLatin1String("C");
        if (!cliente && m_def.lado().isEmpty())
            return true;
        // Only a completed check that answers True changes this; a read error or a Null total
        // counts as an invalid signature.
        bool valida = false;
        try {
            valida = verificaAssinatura(cliente);
        } catch (const std::exception &) {
        }
        if (valida)
            return true;
        return recusa(QStringLiteral("Não pode Imprimir este Documento porque a Assinatura não é Válida!") + kCrLf
                          + kContacteAdministrador,
                      QStringLiteral("Controlo de Assinaturas"), m_mensagens);
    }

    // Gathers the values the signature covers and hands them to the check in place. They come from
    // the document's row, except that a document in state "A" takes its amounts from the LOG_
    // table when a row is there.
    bool verificaAssinatura(bool cliente)
    {
        const QString sql =
            cliente ? QStringLiteral("Select Tipo,Numero,Ano,Data,Dataprint,DataSys,TotalDoc,TotalDocPrint,Hash,"
                                     "HashControl,ValorIRS,VersaoApp,Estado=IsNull(Estado,''),MDataPrint=IsNull("
                                     "DataPrint,''),MTotalDocPrint=IsNull(TotalDocPrint,0) from MovCliente With "
                                     "(NoLock) Where  Tipo=")
                    : QStringLiteral("Select Tipo,Numero,Ano,Data,DataSys,TotalDoc,Hash,HashControl,ValorIRS,"
                                     "VersaoApp,Estado=IsNull(Estado,'') from MovFornece With (NoLock) Where  Tipo=");
        ado::Recordset rs = abre(sql + chave());
        // No row means there is no signature to test, so the check passes, and m_estado stays
        // empty.
        if (rs.Eof())
            return true;
        // A customer type with Recibo 1 is checked on its print date and print total in place of
        // Data and TotalDoc. The cliente condition is needed because the supplier query doesn't
        // select those columns.
        const bool recibo = cliente && m_def.recibo == 1;
        Variant data = rs(recibo ? QStringLiteral("MDataPrint") : QStringLiteral("Data")).Value();
        Variant total = rs(recibo ? QStringLiteral("MTotalDocPrint") : QStringLiteral("TotalDoc")).Value();
        Variant valorIrs = rs(QStringLiteral("ValorIRS")).Value();
        const QString hash = rs(QStringLiteral("Hash")).Value().toStringOrEmpty();
        const Variant hashControl = rs(QStringLiteral("HashControl")).Value();
        const QString tipo = rs(QStringLiteral("Tipo")).Value().toStringOrEmpty();
        const QString numero = rs(QStringLiteral("Numero")).Value().toStringOrEmpty();
        // Its milliseconds kept: the check rounds them as the posting did.
        QString dataSys = textoDataSys(rs(QStringLiteral("DataSys")).Value());
        const Variant versao = rs(QStringLiteral("VersaoApp")).Value();
        // Kept in the object because check 8 uses it to choose its table.
        m_estado = rs(QStringLiteral("Estado")).Value().toStringOrEmpty();
        rs.Close();
        // For state "A" the total and ValorIRS, and for a receipt the date too, are replaced by
        // those of the LOG_ row. The hash, its control number, the system date and the version
        // still come from the main row. Without a LOG_ row the values already read stand.
        if (m_estado == QLatin1String("A")) {
            ado::Recordset copia = abre(
                cliente ? QStringLiteral("Select TotalDoc,ValorIRS,MDataPrint=IsNull(DataPrint,''),MTotalDocPrint="
                                         "IsNull(TotalDocPrint,0) from LOG_MovCliente With (NoLock) where Tipo=")
                              + chave()
                        : QStringLiteral("Select TotalDoc,ValorIRS from LOG_MovFornece With (NoLock) where Tipo=")
                              + chave());
            if (!copia.Eof()) {
                total = copia(recibo ? QStringLiteral("MTotalDocPrint") : QStringLiteral("TotalDoc")).Value();
                valorIrs = copia(QStringLiteral("ValorIRS")).Value();
                if (recibo)
                    data = copia(QStringLiteral("MDataPrint")).Value();
            }
            copia.Close();
        }
        const ServicoValidarAssinatura &valida = validarAssinaturaPorta();
        // With no check in place the signature can't be confirmed, so the answer is False and the
        // document is refused.
        if (!valida)
            return false;
        // A Null total throws, and assinatura turns that into a refusal. Null is accepted
        // elsewhere: HashControl becomes 0 just below, and ValorIRS and VersaoApp are passed on as
        // they are.
        if (total.isNull())
            throw RtError::standard(rterr::InvalidUseOfNull);
        // dataSys goes in as a modifiable variable because the check may rewrite it; whatever it
        // writes there is dropped when this method returns.
        return valida(gConnEmpresa(), hash, hashControl.isNull() ? qint16(0) : hashControl.toInteger(), tipo, numero,
                      textoData(data, false), dataSys, total.toCurrency(), cliente ? QStringLiteral("C") : QStringLiteral("F"),
                      valorIrs, versao);
    }

    // 6. A transport document communicated to the tax authority has its code.
    bool codigoTransporte()
    {
        // Only a type whose class starts with G, with DocTranspEnviaAT 1 and a known side, needs
        // the code; other types pass without a query.
        if (!m_def.classe.startsWith(u'G') || m_def.docTranspEnviaAT != 1 || m_def.lado().isEmpty())
            return true;
        // An error while the conditions are tested counts as their holding.
        bool semCodigo = true;
        try {
            semCodigo = transporteSemCodigo();
        } catch (const std::exception &) {
        }
        if (!semCodigo)
            return true;
        // Only a readable value other than 1 softens the refusal to a warning. "1" refuses, "0" or
        // a blank parameter just warns, and a read that fails or a text that isn't a number
        // refuses.
        bool naoPermite = true;
        try {
            naoPermite = numero(parametro(QStringLiteral("Transp_NaoPermiteImpSemCodigo"))) == 1;
        } catch (const std::exception &) {
        }
        if (naoPermite)
            return recusa(QStringLiteral("Não pode Imprimir este Documento porque não tem o Código atribuido pela AT "
                                         "(Finanças)!")
                              + kCrLf + kContacteAdministrador,
                          kTituloTransporte, m_mensagens);
        // This is a warning and not a refusal: the document goes on to the next check, and the
        // last error message is left alone.
        if (m_mensagens)
            aviso(QStringLiteral("Não deve Imprimir este Documento porque não tem o Código atribuido pela AT (Finanças)!"),
                  kTituloTransporte);
        return true;
    }

    // True only when every condition holds: the row exists, all three countries are PT, the
    // version is late enough, the code is blank, and the date has reached the start of the
    // reporting. The first condition that fails ends the method with False, which lets the
    // document pass.
    bool transporteSemCodigo()
    {
        const QString t = m_def.tabela();
        QString sql = QStringLiteral("Select MovCliente.Data, MATDocCodeID=isnull(MovCliente.ATDocCodeID,''),"
                                     "MVersaoAPP=IsNull(MovCliente.VersaoAPP,''),MPais_Mov=IsNull(MovCliente.Pais,''),"
                                     "MPais_Carga=IsNull(DadosTransporte.Carga_Pais,'') ,MPais_Descarga=IsNull("
                                     "DadosTransporte.Descarga_Pais,'') from MovCliente With (NoLock)  Left outer Join "
                                     "DadosTransporte on (DadosTransporte.Tipo=MovCliente.Tipo and "
                                     "DadosTransporte.Numero=MovCliente.Numero and DadosTransporte.Ano=MovCliente.Ano) "
                                     " Where  MovCliente.Tipo=");
        // Turns the customer query into the supplier one by renaming the table throughout. It must
        // come before the key is appended, or a key text that contained the table's name would be
        // rewritten too.
        sql.replace(QStringLiteral("MovCliente"), t);
        sql += db::sqlQuote(m_tipo) + QStringLiteral(" and ") + t + QStringLiteral(".Numero=") + db::sqlQuote(m_numero)
               + QStringLiteral(" and ") + t + QStringLiteral(".Ano=") + db::sqlQuote(m_ano);
        ado::Recordset rs = abre(sql);
        if (rs.Eof())
            return false;
        const auto texto = [&rs](const char *coluna) { return rs(QString::fromLatin1(coluna)).Value().toStringOrEmpty(); };
        const QString pt = QStringLiteral("PT");
        // The outer join gives blank loading and unloading countries when the document has no
        // DadosTransporte row. A blank is not "PT", so such a document needs no code.
        if (texto("MPais_Mov") != pt || texto("MPais_Carga") != pt || texto("MPais_Descarga") != pt)
            return false;
        // Compared as text, character by character, which follows numeric order as long as both
        // have the same length with leading zeros. For example "000300000000" comes before the
        // limit and is exempt, as is a blank version.
        if (texto("MVersaoAPP") < QLatin1String("000400000234"))
            return false;
        if (!texto("MATDocCodeID").isEmpty())
            return false;
        const Variant data = rs(QStringLiteral("Data")).Value();
        // A document without a date can't be placed before or after the start date; the error
        // makes codigoTransporte treat it as lacking its code.
        if (data.isNull())
            throw RtError::standard(rterr::InvalidUseOfNull);
        const QDate dia = dataDe(data);
        rs.Close();
        return dia >= inicioReporte();
    }

    // A date column or a date kept as text ("yyyy-mm-dd" or the regional form).
    static QDate dataDe(const Variant &v)
    {
        // Text is tried as an ISO date first, so that "2013-07-01" doesn't depend on regional
        // settings; text in another form falls through to the Variant's own conversion.
        if (v.isText())
            if (const auto iso = Date::parseIso(v.toString().trimmed()))
                return iso->date();
        return v.toDate().date();
    }

    // The date from which transport documents need their code; blank, or a
    // read that fails, is 2013-07-01.
    static QDate inicioReporte()
    {
        const QDate omissao(2013, 7, 1);
        try {
            const QString texto = parametro(QStringLiteral("Transp_DataIniReporte")).trimmed();
            if (texto.isEmpty())
                return omissao;
            return dataDe(Variant(texto));
        } catch (const std::exception &) {
            return omissao;
        }
    }

    // 7. The internal control value.
    bool controloInterno()
    {
        // Documents before 2011 pass, and so does every document while GeraAssinaturaQuelt answers
        // False. From here on a missing check, a failed one or an error refuses.
        if (m_ano < QLatin1String("2011") || !Ravo::GeraAssinaturaQuelt())
            return true;
        const ServicoValidarControloDocumento &valida = validarControloDocumentoPorta();
        // An empty slot has no check that could explain itself, so the gate gives its own text
        // here.
        if (!valida)
            return recusa(QStringLiteral("A verificação do valor de controlo interno dos documentos ainda não está "
                                         "disponível neste programa: o documento não é impresso."),
                          kTituloControlo, m_mensagens);
        try {
            // The gate's message flag is passed on, so the check can warn by itself. For that
            // reason a False answer returns below without recusa, which would show a second box.
            if (valida(gConnEmpresa(), m_tipo, m_numero, m_ano, m_mensagens))
                return true;
        } catch (const std::exception &) {
        }
        return false;
    }

    // 8. A VAT slot at rate 0 has its exemption reason; the box shows always.
    bool motivosIsencao()
    {
        // A blank class, "@@@", "RC" and "RG" are exempt from this check, as is a type without a
        // side.
        const QString classe = m_def.classe.trimmed();
        if (classe.isEmpty() || classe == QLatin1String("@@@") || classe == QLatin1String("RC")
            || classe == QLatin1String("RG") || m_def.lado().isEmpty())
            return true;
        // An error while reading counts as a missing reason, so the document is refused with the
        // box below.
        bool falta = true;
        try {
            falta = faltaMotivoIsencao();
        } catch (const std::exception &) {
        }
        if (!falta)
            return true;
        // No window of this program gives a stored document its reasons: the
        // box says where that is done, and how the next documents get them.
        return recusa(QStringLiteral("Não definiu o motivo de Isenção do IVA!") + kCrLf + kCrLf
                          + QStringLiteral("Indique o motivo de isenção deste documento no WPravenor (alteração dos "
                                           "motivos de isenção do documento).")
                          + kCrLf
                          + QStringLiteral("Para os documentos seguintes, preencha o motivo de isenção na Tabela do "
                                           "IVA ou, nos documentos sem IVA, no Tipo de Movimento."),
                      kTituloControlo, true);
    }

    // Looks for a missing exemption reason in the four VAT slots of one row. No row, or an Impselo
    // other than 0, means that none is missing.
    bool faltaMotivoIsencao()
    {
        // Impselo is read on the customer side only; the supplier query selects a constant 0 under
        // the same name, so the test after it serves both.
        const bool cliente = m_def.lado() == QLatin1String("C");
        // Depends on the state that check 5 stored: "A" reads the LOG_ table, anything else the
        // main one. When check 5 passed without reading a row the state is empty, and the main
        // table is used.
        const QString prefixo = m_estado == QLatin1String("A") ? QStringLiteral("LOG_") : QString();
        ado::Recordset rs =
            abre(QStringLiteral("Select TabIva1,TabIva2,TabIva3,TabIva4,TaxIva1,TaxIva2,TaxIva3,TaxIva4,TabIva1MotivoIse,"
                                "TabIva2MotivoIse,TabIva3MotivoIse,TabIva4MotivoIse,")
                 + (cliente ? QStringLiteral("MImpselo=IsNull(Impselo,0)") : QStringLiteral("MImpselo=0"))
                 + QStringLiteral(" from ") + prefixo + m_def.tabela() + QStringLiteral(" With (NoLock) where Tipo=")
                 + chave());
        if (rs.Eof())
            return false;
        if (valorNumerico(rs(QStringLiteral("MImpselo")).Value()) != 0)
            return false;
        // A NULL is neither empty nor filled, nor a rate of 0.
        const auto vazio = [](const Variant &v) { return !v.isNull() && v.toString().trimmed().isEmpty(); };
        const auto preenchido = [](const Variant &v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); };
        // Builds the name of a numbered column: "TabIva", 2 and "MotivoIse" give TabIva2MotivoIse.
        const auto coluna = [&rs](const QString &prefixo, int i, const QString &sufixo = {}) {
            return rs(prefixo + QString::number(i) + sufixo).Value();
        };
        // A document with all four codes blank has its reason in the first slot, so only that one
        // is tested. A single NULL code makes this False and sends the row to the slot-by-slot
        // test, where the NULL slot is passed over.
        bool semCodigos = true;
        for (int i = 1; i <= 4; ++i)
            semCodigos = semCodigos && vazio(coluna(QStringLiteral("TabIva"), i));
        if (semCodigos)
            return vazio(coluna(QStringLiteral("TabIva"), 1, QStringLiteral("MotivoIse")));
        // One slot is enough to fail. If slot 1 has a code at rate 23 and no reason, it is passed
        // over; if slot 2 has a code at rate 0 and a blank reason, the answer is True. A slot with
        // a NULL rate or a NULL reason is not counted as missing one.
        for (int i = 1; i <= 4; ++i) {
            const Variant taxa = coluna(QStringLiteral("TaxIva"), i);
            if (preenchido(coluna(QStringLiteral("TabIva"), i)) && !taxa.isNull() && valorNumerico(taxa) == 0
                && vazio(coluna(QStringLiteral("TabIva"), i, QStringLiteral("MotivoIse"))))
                return true;
        }
        return false;
    }

    // 9. A copy that the suite's main program did not generate.
    bool documentoExterior()
    {
        if (m_def.lado().isEmpty())
            return true;
        // Starts as True, so a query that fails refuses the document as if it came from outside.
        bool exterior = true;
        try {
            exterior = geradoForaDoPrograma();
        } catch (const std::exception &) {
        }
        if (!exterior)
            return true;
        return recusa(QStringLiteral("Não pode imprimir este Documento porque não foi gerado a partir do WPravenor!"),
                      kTituloControlo, m_mensagens);
    }

    bool geradoForaDoPrograma()
    {
        ado::Recordset rs = abre(QStringLiteral("Select SerieRecuperado,NumeroRecuperado,Utilizador,Hash,HashControl,"
                                                "VersaoApp,Hash_Quelt,NotaCertificacao from ")
                                 + m_def.tabela() + QStringLiteral(" With (NoLock) Where Tipo=") + chave());
        // A document that isn't found has no mark of an outside copy, so it passes.
        if (rs.Eof())
            return false;
        // Each on the value as stored: a NULL never matches.
        const auto igual = [&rs](const char *coluna, const QString &valor) {
            const Variant v = rs(QString::fromLatin1(coluna)).Value();
            return !v.isNull() && v.toString() == valor;
        };
        const Variant hashControl = rs(QStringLiteral("HashControl")).Value();
        // All the conditions must hold together for the document to count as an outside copy. One
        // filled hash, a different user or a NULL in one of these columns is enough to make the
        // answer False, and the document then passes.
        const bool exterior = igual("Utilizador", QStringLiteral("00")) && igual("VersaoApp", QString())
                              && igual("Hash", QString()) && igual("Hash_Quelt", QString())
                              && igual("SerieRecuperado", QString()) && igual("NumeroRecuperado", QString())
                              && !hashControl.isNull() && hashControl.toDouble() == 0
                              && igual("NotaCertificacao", QStringLiteral("Cópia do documento original"));
        rs.Close();
        return exterior;
    }

    const bool m_mensagens;
    const QString m_tipo, m_numero, m_ano, m_layout;
    DefinicoesTipo m_def;
    QString m_estado; // of check 5, for check 8
};

} // namespace verificacoes_impressao_cpp

bool verificaImpressaoDocumento(bool blnMostraMensagens, const QString &strTipo, const QString &strNumero,
                                const QString &strAno, const QString &strLayout)
{
    // A key with a blank piece names no stored document, so it passes without a query. Trimming
    // serves this test only; the checks receive the texts as given.
    if (strTipo.trimmed().isEmpty() || strNumero.trimmed().isEmpty() || strAno.trimmed().isEmpty())
        return true;
    // A fresh object for each call keeps the settings and state of one document out of the next
    // one's checks.
    return verificacoes_impressao_cpp::Porta(blnMostraMensagens, strTipo, strNumero, strAno, strLayout).verifica();
}

} // namespace wd::fiscal
