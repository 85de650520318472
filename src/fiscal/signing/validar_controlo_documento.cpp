#include "fiscal/signing/validar_controlo_documento.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/signing/controlo_documento_antigo.h"
#include "fiscal/signing/controlo_documento_novo.h"
#include "fiscal/signing/valores_controlo.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

namespace wd::fiscal {

namespace validar_controlo {
namespace {

bool compara(ado::Connection &conn, const QString &tipo, const QString &numero, const QString &ano,
             const QString &tabela)
{
    const QString onde = QStringLiteral(" With (NoLock) Where Tipo=") + db::sqlQuote(tipo)
        + QStringLiteral(" and Numero=") + db::sqlQuote(numero) + QStringLiteral(" and Ano=") + db::sqlQuote(ano);
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select MVersaoAPP=IsNull(VersaoAPP,''), MHash_Quelt=IsNull(Hash_Quelt,''),"
                           "MEstado=IsNull(Estado,'') from ")
                + tabela + onde,
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.Eof()) {
        rs.Close();
        // A receipt may be kept only as receipt lines.
        QString contador;
        return gRavo().ContaRegistos_lng(QStringLiteral("LinRec"), contador,
                                         QStringLiteral(" and TipoRec=") + db::sqlQuote(tipo)
                                             + QStringLiteral(" and NumRec=") + db::sqlQuote(numero)
                                             + QStringLiteral(" and AnoRec=") + db::sqlQuote(ano),
                                         &conn, {}, false)
            > 0;
    }
    const QString versao = rs(QStringLiteral("MVersaoAPP")).Value().toStringOrEmpty();
    const QString guardado = rs(QStringLiteral("MHash_Quelt")).Value().toStringOrEmpty();
    const QString estado = rs(QStringLiteral("MEstado")).Value().toStringOrEmpty();
    rs.Close();

    if (controlo::numeroVersao(versao) < 400000345) {
        QString t = tipo, n = numero, a = ano;
        return GerarControloDocumentoAntigo(false, conn, t, n, a, false) == guardado;
    }

    // The value made again would be enciphered afresh (two makings never
    // give the same hex), so its clear text is compared with the stored one's.
    const EDiv &ediv = gEDiv();
    QString t = tipo, n = numero;
    const QString calculado = claroControloDocumento(conn, t, n, ano, false);
    const bool igual = !calculado.isEmpty() && ediv.Decrypt_Novo(guardado) == calculado;
    if (estado != QLatin1String("A"))
        return igual;

    rs.Open(QStringLiteral("Select MHash_Quelt=IsNull(Hash_Quelt,'') from Log_") + tabela + onde, conn,
            ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.Eof()) {
        rs.Close();
        return false;
    }
    const QString guardadoCopia = rs(QStringLiteral("MHash_Quelt")).Value().toStringOrEmpty();
    rs.Close();
    if (!igual)
        return false;
    t = tipo;
    n = numero;
    const QString calculadoCopia = claroControloDocumento(conn, t, n, ano, true);
    return !calculadoCopia.isEmpty() && ediv.Decrypt_Novo(guardadoCopia) == calculadoCopia;
}

} // namespace
} // namespace validar_controlo

bool ValidarControloDocumento(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                              const QString &strAno, bool blnMensagem)
{
    if (!Ravo::GeraAssinaturaQuelt() || strAno < QLatin1String("2011"))
        return true;
    const QString modulo =
        LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Modulo"), QStringLiteral("Codigo"), strTipo, {}, Conn);
    const QString tabela = ravo_reads::tabelaDaEntidade(modulo);
    if (tabela.isEmpty())
        return true;

    const bool valido = validar_controlo::compara(Conn, strTipo, strNumero, strAno, tabela);
    if (!valido && blnMensagem) {
        const forms::SavedMousePointer seta(forms::MousePointer::Default);
        forms::msgBox(QStringLiteral("Foi detectada uma anomalia no documento ") + strTipo + QStringLiteral(" nº")
                          + strNumero + QStringLiteral(" de ") + strAno
                          + QStringLiteral("!\r\nFavor de contactar o fornecedor do programa."),
                      forms::vbExclamation);
    }
    return valido;
}

} // namespace wd::fiscal
