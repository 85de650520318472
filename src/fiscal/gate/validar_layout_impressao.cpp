/*
 * Reduces a print layout's field rows to one text, then either stores that text enciphered or
 * compares it with the stored one. Stamping and checking build the text through the same query and
 * number formatting, so a change to either makes the stamps already stored disagree with unchanged
 * layouts.
 */
#include "fiscal/gate/validar_layout_impressao.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"

#include <cmath>

namespace wd::fiscal {

namespace validar_layout_impressao_cpp {

// The layout's key as it goes into the queries: the quoting helper's literal.
QString chave(const QString &strLayout) { return db::sqlQuote(strLayout); }

QString semZerosFinais(QString texto)
{
    // Without a decimal point the zeros belong to the number: "100" must not become "1".
    if (!texto.contains(u'.'))
        return texto;
    while (texto.endsWith(u'0'))
        texto.chop(1);
    if (texto.endsWith(u'.'))
        texto.chop(1);
    return texto;
}

} // namespace validar_layout_impressao_cpp

QString numeroImpressaoDigital(const Variant &valor)
{
    using T = Variant::Type;
    switch (valor.type()) {
    case T::Empty:
    case T::Null:
        return QStringLiteral("0");
    case T::Integer:
    case T::Long:
    case T::Byte:
        return QString::number(valor.toLong());
    default:
        break;
    }
    // Single sums arrive as doubles of the stored single values (12.7 as
    // 12.6999998092651), as the server's SUM gives them.
    const double d = valor.toDouble();
    // Zero leaves here because its logarithm is minus infinity and would give no usable exponent
    // below.
    if (d == 0 || !std::isfinite(d))
        return QStringLiteral("0");
    // The exponent sets how many decimals make 15 significant digits. For 12.6999998092651 it is
    // 1, so 13 decimals are written; for 0.05 it is -2, so 16 are, and the trailing zeros then go.
    // From exponent 14 up there are no decimals.
    const int expoente = int(std::floor(std::log10(std::fabs(d))));
    QString texto = validar_layout_impressao_cpp::semZerosFinais(QString::number(d, 'f', std::max(0, 14 - expoente)));
    if (texto == QLatin1String("-0"))
        texto = QStringLiteral("0");
    return texto;
}

QString impressaoDigitalLayout(ado::Connection &Conn, const QString &strLayout)
{
    // Text columns count by their length, and a NULL counts as 0 so that it adds nothing to its
    // sum. The grouping matters: a layout without fields gives no row, where an ungrouped SUM
    // would give one row of NULLs.
    const QString sql =
        QStringLiteral("Select CodigoDoc ,M_FieldID=sum(len(IsNull(fieldID,''))) ,M_Command=sum(len(IsNull(Command,''))) "
                       ",M_FName=sum(len(IsNull(FName,''))) ,M_FSize=SUM(IsNull(FSize,0)) ,M_X=SUM(IsNull(x,0)) "
                       ",M_Y=SUM(IsNull(y,0)) ,M_X1=SUM(IsNull(x1,0)) ,M_Y1=SUM(IsNull(y1,0)) ,M_X2=SUM(IsNull(x2,0)) "
                       ",M_Y2=SUM(IsNull(y2,0)) ,M_Comprimento=SUM(IsNull(Comprimento,0)) ,M_Enabled=SUM(IsNull(Enabled,0)) "
                       ",M_Decimais=SUM(IsNull(Decimais,0)) from pcampos With (NoLock) where codigodoc=")
        + validar_layout_impressao_cpp::chave(strLayout) + QStringLiteral(" group by codigoDoc");
    ado::Recordset rs;
    rs.Open(sql, Conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QString texto;
    if (!rs.Eof()) {
        texto = rs(QStringLiteral("CodigoDoc")).Value().toStringOrEmpty();
        // The order of these names is part of the stamp, since the sums are appended one after the
        // other.
        static const char *const somas[] = {"M_FieldID", "M_Command", "M_FName", "M_FSize",       "M_X",
                                            "M_Y",       "M_X1",      "M_Y1",    "M_X2",          "M_Y2",
                                            "M_Comprimento", "M_Enabled", "M_Decimais"};
        for (const char *soma : somas)
            texto += numeroImpressaoDigital(rs(QString::fromLatin1(soma)).Value());
    }
    rs.Close();
    return texto;
}

bool ValidarLayoutImpressao(ado::Connection &Conn, const QString &strLayout, bool blnValidar)
{
    if (strLayout.trimmed().isEmpty())
        return true;
    const QString impressao = impressaoDigitalLayout(Conn, strLayout);
    const QString chave = validar_layout_impressao_cpp::chave(strLayout);
    if (!blnValidar) {
        Conn.Execute(QStringLiteral("Update PDocumentos set Imagem=") + db::sqlQuote(gEDiv().Encrypt_Novo(impressao))
                         + QStringLiteral(" Where Codigo=") + chave,
                     nullptr, ado::adExecuteNoRecords);
        return true;
    }
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select Imagem=IsNull(Imagem,'') from PDocumentos With (NoLock) where Codigo=") + chave, Conn,
            ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Without a PDocumentos row this stays empty and so differs from the text of a layout that has
    // fields.
    QString carimbo;
    if (!rs.Eof())
        carimbo = gEDiv().Decrypt_Novo(rs(QStringLiteral("Imagem")).Value().toStringOrEmpty());
    rs.Close();
    return carimbo == impressao;
}

} // namespace wd::fiscal
