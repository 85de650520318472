#include "fiscal/signing/validar_assinatura.h"

#include "fiscal/signing/assina_nova.h"
#include "fiscal/signing/texto_assinado.h"

#include <exception>

namespace wd::fiscal {

bool ValidarAssinatura(ado::Connection &Conn, const QString &strHash, qint16 /*intHashControl*/,
                       const QString &strTipo, const QString &strNumero, const QString &strData,
                       QString &strDataSys, Currency curTotal, const QString &strEntidade,
                       const Variant &varValorExtra, const Variant &varVersaoApp)
{
    try {
        const Currency extra = valorExtra(varValorExtra);
        const QString versao = varVersaoApp.isNull() || varVersaoApp.isEmpty() ? QString() : varVersaoApp.toString();
        strDataSys = dataSysAssinatura(strDataSys);
        const QString ano = strData.left(4);
        // Documents written before that version signed their total without
        // the withholding.
        const Currency total = versao >= QLatin1String("000400000254") ? curTotal + extra : curTotal;
        const QString texto = textoAssinado(strData, strDataSys, strTipo, strNumero, totalAssinatura(total),
                                            hashAnterior(Conn, strEntidade, strTipo, strNumero, ano, true));
        const QString assinatura = assinaComChaveDoSistema(texto);
        return !assinatura.isEmpty() && assinatura == strHash;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace wd::fiscal
