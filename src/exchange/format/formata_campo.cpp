/*
 * Fits a value to a fixed width: "E" aligns left and cuts, "D" aligns right and refuses what is
 * too long, and another mode gives an empty text.
 */
#include "exchange/quelt_com_net.h"

#include "core/text/vb_text.h"
#include "exchange/format/texto_valor.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

namespace wd::exchange {

QString QueltComNet::FormataCampo_str(Variant &valor, qint16 intLargura, QString &strModo)
{
    strModo = strModo.toUpper();
    // Replaced first, since textoPorDefeito raises an error on Null.
    if (valor.isNull())
        valor = Variant(QString());
    const int largura = qMax<int>(0, intLargura);
    const QString texto = textoPorDefeito(valor);
    if (strModo == QLatin1String("E")) {
        QString limpo = Ravo::Tira_Enter_Texto_str(text::trimSpaces(texto));
        if (text::trimSpaces(limpo).size() > largura)
            limpo.truncate(largura);
        // The caller gets the text without padding: with width 10, " abc " becomes "abc" and the
        // returned field is "abc" and seven blanks.
        valor = Variant(limpo);
        const QString campo = text::trimSpaces(limpo);
        return campo + QString(largura - campo.size(), u' ');
    }
    if (strModo == QLatin1String("D")) {
        // The value is never cut: a longer one is the run time's invalid argument.
        const QString campo = text::trimSpaces(texto);
        if (campo.size() > largura)
            throw RtError::standard(rterr::InvalidProcedureCall);
        return QString(largura - campo.size(), u' ') + campo;
    }
    return {};
}

} // namespace wd::exchange
