#include "rules/ravo/ravo.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "core/session/modulo_mervita.h"
#include "rules/ravo/ravo_pricing_reads.h"

#include <array>

namespace wd {


namespace ravo_access {

// The modules in the order of their flags in ConfirmacaoEncerramento.
constexpr std::array<const char *, 7> kModulosEncerramento{"CL", "FO", "ST", "FC", "FF", "CA", "BA"};

} // namespace ravo_access

bool Ravo::Acesso(const QString &strNomeForm, const QString &strCaptionForm, const QString &strNomeObjecto,
                  bool blnMostraMensagem)
{
    if (gUtilizador() == QLatin1String("00") || gUtilizador() == QLatin1String("01"))
        return true;
    const QString chave = appName() + strNomeForm + strCaptionForm + strNomeObjecto;
    // The key is matched byte for byte, whatever the collation of the column.
    bool permitido = false;
    for (const auto &row :
         ravo_pricing::linhas(gConnEmpresa(),
                              QStringLiteral("select chave,value from acessos With (NoLock) where utilizador=? and "
                                             "chave=?"),
                              {gUtilizador(), chave})) {
        if (row.value(0).toStringOrEmpty() == chave) {
            const Variant &valor = row.value(1);
            permitido = !valor.isNull() && valor.isNumeric() && valor.toDouble() == 1;
            break;
        }
    }
    if (!permitido && blnMostraMensagem)
        forms::msgBox(QStringLiteral("Acesso Negado!\r\nFavor de contactar o SUPERVISOR.\r\n\r\n[") + strCaptionForm
                          + QLatin1Char(']'),
                      forms::vbCritical, QStringLiteral("CONTROLO DE ACESSOS"));
    return permitido;
}

bool Ravo::ConfirmacaoEncerramento_bln(const QString &strModulo, const QString &strUtilizador)
{
    using namespace ravo_access;
    const QString definicao = LeCampoTabela(QStringLiteral("UtilConfGeral"), QStringLiteral("ConfirmacaoEncerramento"),
                                            QStringLiteral("Utilizador"), strUtilizador, {}, gConnEmpresa());
    if (definicao.trimmed().isEmpty())
        return false;
    const QString modulo = strModulo.toUpper();
    for (std::size_t i = 0; i < kModulosEncerramento.size(); ++i)
        if (modulo == QLatin1String(kModulosEncerramento[i]))
            return qsizetype(i) < definicao.size() && definicao.at(qsizetype(i)) == QLatin1Char('1');
    return false;
}

Variant Ravo::ModuloMervita()
{
    gModuloMervita() = false;
    QString contador;
    if (ContaRegistos_lng(QStringLiteral("TabTipoMov"), contador,
                          QStringLiteral(" and (IsNull(KRV_PedeDepartamento,0)=1 or IsNull(KRV_PedePrograma,0)=1 or "
                                         "IsNull(KRV_PedeMeio,0)=1 or IsNull(KRV_ObrigDepartamento,0)=1 or "
                                         "IsNull(KRV_ObrigPrograma,0)=1 or IsNull(KRV_ObrigMeio,0)=1)"))
        > 0)
        gModuloMervita() = true;
    if (!gModuloMervita()) {
        QString contadorMeios;
        if (ContaRegistos_lng(QStringLiteral("KRV_TabMeios"), contadorMeios, {}) > 0)
            gModuloMervita() = true;
    }
    return {};
}

} // namespace wd
