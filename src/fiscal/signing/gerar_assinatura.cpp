/*
 * Produces a document's signature and its certification note, or decides that the document carries
 * no signature. GerarAssinatura reads the type's flags, settles whether to sign, has
 * ValidarSequenciaDocumento refuse a number or date out of order, and then signs a text that
 * includes the preceding document's hash, which chains the documents. strHash, intHashControl and
 * strNotaCertificacao are cleared at the start, and the first two are filled after signing has
 * succeeded, so a false result leaves no signature behind. A refusal by one of the checks puts its
 * message in the note instead.
 */
#include "fiscal/signing/gerar_assinatura.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "fiscal/signing/assina_nova.h"
#include "fiscal/signing/texto_assinado.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_reads.h"

namespace wd::fiscal {

namespace gerar_assinatura {
namespace {

// A flag as a number from its text; empty or NULL is 0.
int flag(const Variant &valor)
{
    return int(rt::val(valor.toStringOrEmpty()));
}

QString classe(const QString &tipoMovClassifica)
{
    return tipoMovClassifica == QLatin1String("@@@") ? QString() : tipoMovClassifica;
}

// Class FT, series A and number 12 give "Cópia do documento original-FTD A/12", or FTM when manual
// is 1.
QString notaCopia(const QString &classeTipo, int manual, const QString &serie, const QString &numero)
{
    return QStringLiteral("Cópia do documento original-") + classe(classeTipo)
        + (manual == 1 ? QStringLiteral("M ") : QStringLiteral("D ")) + serie + u'/' + numero;
}

// A type missing from TabTipoMov keeps these defaults: controloHash 0 and copia 0, so
// GerarAssinatura returns true without a signature.
struct TipoMov {
    int controloHash = 0;
    int copia = 0;
    int copiaManual = 0;
    QString classe;
    int recibo = 0;
    QString recClassificaAnt2018;
};

TipoMov leTipo(ado::Connection &conn, const QString &tipo)
{
    TipoMov t;
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select ControloHash,CopiaDocumentoOriginal,CopiaDocumentoOriginal_Manual,TipoMovClassifica,"
                           "Recibo,RecClassificaAnt2018 from TabTipoMov With (NoLock) Where Codigo=")
                + db::sqlQuote(tipo),
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (!rs.Eof()) {
        t.controloHash = flag(rs(QStringLiteral("ControloHash")).Value());
        t.copia = flag(rs(QStringLiteral("CopiaDocumentoOriginal")).Value());
        t.copiaManual = flag(rs(QStringLiteral("CopiaDocumentoOriginal_Manual")).Value());
        t.classe = rs(QStringLiteral("TipoMovClassifica")).Value().toStringOrEmpty();
        t.recibo = flag(rs(QStringLiteral("Recibo")).Value());
        t.recClassificaAnt2018 = rs(QStringLiteral("RecClassificaAnt2018")).Value().toStringOrEmpty();
    }
    rs.Close();
    return t;
}

} // namespace
} // namespace gerar_assinatura

bool GerarAssinatura(QString &strHash, qint16 &intHashControl, QString &strNotaCertificacao,
                     ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                     const QString &strData, QString &strDataSys, Currency curTotal, const QString &strEntidade,
                     bool blnValidarSequencia, const QString &strSerieOriginal, const QString &strNumeroOriginal,
                     const Variant &varValorExtra)
{
    using namespace gerar_assinatura;
    strHash.clear();
    intHashControl = 0;
    strNotaCertificacao.clear();
    const Currency extra = valorExtra(varValorExtra);

    const TipoMov t = leTipo(Conn, strTipo);
    int controloHash = t.controloHash;
    // Dates are compared as text, which works while they are written year first, as in 2010-12-31
    // < 2011-01-01.
    const bool antes2011 = strData < QLatin1String("2011-01-01");
    // ActivaHashAntes2011 at 0 switches off the type's own ControloHash for documents before 2011;
    // for later ones the setting is not read.
    if (antes2011
        && flag(LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("ActivaHashAntes2011"), {}, {}, {},
                              gConnEmpresa()))
               == 0)
        controloHash = 0;

    if (controloHash == 0) {
        if (antes2011) {
            strNotaCertificacao = QString::fromUtf16(NotaProcessadoComputador);
        } else if (t.copia == 1) {
            // The note describes a copy by the series and number of its original, so it is refused
            // if either is blank.
            if (strSerieOriginal.trimmed().isEmpty() || strNumeroOriginal.trimmed().isEmpty()) {
                strNotaCertificacao = QStringLiteral("Este Tipo de Movimento não pode ser movimentado nesta opção!\r\n"
                                                     "Considerado Cópia de Documento Original (Recuperação)");
                return false;
            }
            strNotaCertificacao = notaCopia(t.classe, t.copiaManual, strSerieOriginal, strNumeroOriginal);
            if (t.recibo == 1 && strData < QLatin1String("2018-01-01")
                && (t.recClassificaAnt2018 == QLatin1String("@@@") || t.recClassificaAnt2018.isEmpty()))
                strNotaCertificacao = QString::fromUtf16(NotaProgramaCertificado);
            // The type's own flag asks for no signature, but a copy is signed all the same and is
            // subject to the sequence check below.
            controloHash = 1;
        } else {
            strNotaCertificacao = QString::fromUtf16(NotaProgramaCertificado);
        }
        // Types that are no copies end here, accepted with an empty strHash.
        if (t.copia == 0)
            return true;
    }

    if (controloHash == 1 && blnValidarSequencia && !ValidarSequenciaDocumento(Conn, strTipo, strNumero, strData)) {
        strNotaCertificacao = QStringLiteral("Existem movimentos com o Número ou Data Superior para o Tipo de Movimento ")
            + strTipo + QStringLiteral("!\r\n(Doc. nº") + strNumero + QStringLiteral(" de ") + strData + u')';
        return false;
    }

    // The signed text: the predecessor is read on the posting connection
    // without NoLock, so two postings of one chain never read the same one.
    strDataSys = dataSysAssinatura(strDataSys);
    const QString ano = strData.left(4);
    // The text uses strDataSys as just rewritten, and the caller gets that same value back through
    // the reference; storing another one would leave a row that does not match its signature.
    const QString texto = textoAssinado(strData, strDataSys, strTipo, strNumero, totalAssinatura(curTotal + extra),
                                        hashAnterior(Conn, strEntidade, strTipo, strNumero, ano, false));

    const QString notaDaDecisao = strNotaCertificacao;
    QString assinatura;
    // An RtError becomes the note and a false result; other exceptions go on to the caller.
    // strHash is still empty in both cases.
    try {
        assinatura = assinaComChaveDoSistema(texto);
    } catch (const RtError &e) {
        // No document that should carry a signature is stored without one.
        strNotaCertificacao = e.description();
        return false;
    }
    if (assinatura.trimmed().isEmpty()) {
        strNotaCertificacao = notaDaDecisao;
        return false;
    }
    strHash = assinatura;
    intHashControl = 1;
    // Characters 1, 11, 21 and 31 of the signature lead the note; past the end of a shorter text
    // mid gives nothing.
    strNotaCertificacao = assinatura.mid(0, 1) + assinatura.mid(10, 1) + assinatura.mid(20, 1) + assinatura.mid(30, 1)
        + u'-' + QString::fromUtf16(NotaProgramaCertificado);
    if (t.copia == 1) {
        const QString classeTipo = LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("TipoMovClassifica"),
                                                 QStringLiteral("Codigo"), strTipo, {}, Conn);
        const int manual = flag(LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("CopiaDocumentoOriginal_Manual"),
                                              QStringLiteral("Codigo"), strTipo, {}, Conn));
        strNotaCertificacao += u' ' + notaCopia(classeTipo, manual, strSerieOriginal, strNumeroOriginal);
    }
    return true;
}

// Compares with documents of the same type and year, by date first and then by number. A type with
// no table to look in passes.
bool ValidarSequenciaDocumento(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                               const QString &strData)
{
    using gerar_assinatura::flag;
    const QString modulo =
        LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Modulo"), QStringLiteral("Codigo"), strTipo, {}, Conn)
            .toUpper();
    QString tabela = ravo_reads::tabelaDaEntidade(modulo);
    if (tabela.isEmpty() && strTipo.size() > 3
        && (strTipo.startsWith(QLatin1String("ENCO")) || strTipo.startsWith(QLatin1String("ORCA"))))
        tabela = QStringLiteral("MovProcessos");
    if (tabela.isEmpty())
        return true;
    const bool recibo = flag(LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Recibo"),
                                           QStringLiteral("Codigo"), strTipo, {}, Conn))
        == 1;
    const QString coluna = recibo ? QStringLiteral("DataPrint") : QStringLiteral("Data");
    const QString ano = strData.left(4);
    // NoLock also sees rows other connections have not committed yet, so a posting still in
    // progress can already cause a refusal.
    const QString chave = QStringLiteral(" with (NoLock) where Tipo=") + db::sqlQuote(strTipo)
        + QStringLiteral(" and Ano=") + db::sqlQuote(ano);

    ado::Recordset rs;
    rs.Open(QStringLiteral("Select Top 1 ") + coluna + QStringLiteral(" from ") + tabela + chave + QStringLiteral(" and ")
                + coluna + u'>' + db::sqlQuote(strData) + QStringLiteral(" Order by ") + coluna + QStringLiteral(" DESC "),
            Conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Strictly later: a document of the same date does not stand in the way, and with no row found
    // the date check passes.
    const bool dataPosterior = !rs.Eof() && rs(0).Value().toStringOrEmpty() > strData;
    rs.Close();
    if (dataPosterior)
        return false;

    rs.Open(QStringLiteral("Select Top 1 Numero from ") + tabela + chave + QStringLiteral(" and Numero>")
                + db::sqlQuote(strNumero) + QStringLiteral(" Order by Numero DESC "),
            Conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Compared again as numbers: a row numbered 9 that a text comparison puts above 10 does not
    // refuse the document, since 9 > 10 is false.
    const bool numeroSuperior = !rs.Eof() && rt::val(rs(0).Value().toStringOrEmpty()) > rt::val(strNumero);
    rs.Close();
    return !numeroSuperior;
}

} // namespace wd::fiscal
