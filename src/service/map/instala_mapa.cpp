/*
 * Registers the map component and supplies both the component and the web map window with
 * functions that look up their "[Mapas]" settings when called, not at installation.
 */
#include "service/service_forms.h"

#include "core/ciphers/cipher_keys.h"
#include "platform/components/map/mapa_componente.h"
#include "platform/settings/config_file.h"
#include "service/map/frm_mapas.h"
#include "service/map/frm_painel.h"

namespace wd::service {

namespace instala_mapa {
// The installation's "[Mapas]" section of the configuration file.
QString valor(const char *chave)
{
    return settings::configValue(cipherkeys::configFilePath(), QStringLiteral("Mapas"), QString::fromLatin1(chave))
        .value_or(QString());
}
} // namespace instala_mapa

void instalaMapaOcorrencias()
{
    using instala_mapa::valor;
    components::registaMapaComponente();
    components::defineFonteDefinicoesMapa([] {
        components::DefinicoesMapa d;
        d.enderecoMosaicos = valor("EnderecoMosaicos");
        bool ok = false;
        // Only a whole number above zero replaces the component's own time limit: "5000" is taken,
        // while a missing key, "0", "-1" or "5s" leaves the default.
        const int limite = valor("TempoLimiteMs").toInt(&ok);
        if (ok && limite > 0)
            d.tempoLimiteMs = limite;
        return d;
    });
    defineFonteMapaWeb([] {
        return DefinicoesMapaWeb{valor("EnderecoMapaWeb"), valor("LatitudePainel"), valor("LongitudePainel")};
    });
}

} // namespace wd::service
