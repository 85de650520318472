/*
 * Runs statements with bound values for the sending code, prepares reply texts for storage, pauses
 * between steps and reads the web-service settings. The pause and the settings each go through a
 * replaceable std::function kept in a function-local static; while it is empty, the EDiv pause or
 * lerDefinicoesAT does the work. The endpoint check reads its settings by that same route, so a
 * replacement changes its answer too.
 */
#include "fiscal/sending/comandos_envio.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ediv/ediv.h"
#include "platform/db/ado/command.h"

#include <utility>

namespace wd::fiscal {

namespace comandos_envio_cpp {

ServicoEsperaEnvio &espera()
{
    static ServicoEsperaEnvio servico;
    return servico;
}

ServicoDefinicoesEnvioAT &definicoes()
{
    static ServicoDefinicoesEnvioAT servico;
    return servico;
}

} // namespace comandos_envio_cpp

void executaComValores(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(sql);
    for (const Variant &v : valores) {
        switch (v.type()) {
        case Variant::Type::Integer:
        case Variant::Type::Long:
        case Variant::Type::Byte:
        case Variant::Type::Boolean:
            cmd.Parameters().Append(cmd.CreateParameter(QString(), ado::adInteger, ado::adParamInput, 4, v));
            break;
        case Variant::Type::Null:
        case Variant::Type::Empty:
            // Null and Empty both go as a Null text; the size is 1 because ADO refuses a
            // variable-length parameter of size 0.
            cmd.Parameters().Append(cmd.CreateParameter(QString(), ado::adVarWChar, ado::adParamInput, 1, Variant::null()));
            break;
        default: {
            const QString texto = v.toString();
            // An empty text is declared with size 1 for the same reason, a text of 12 characters
            // with size 12.
            cmd.Parameters().Append(cmd.CreateParameter(QString(), ado::adVarWChar, ado::adParamInput,
                                                        qMax<long>(1, texto.size()), Variant(texto)));
        }
        }
    }
    cmd.Execute(nullptr, ado::adExecuteNoRecords);
}

QString textoGuardadoAT(const QString &texto)
{
    QString t = texto;
    t.replace(u'\'', u'´');
    return t;
}

void esperaEnvio(int segundos)
{
    if (const ServicoEsperaEnvio &servico = comandos_envio_cpp::espera())
        servico(segundos);
    else
        gEDiv().Espera(segundos);
}

// Hands back the previous service so that the caller can restore it; putting an empty one brings
// back the EDiv pause.
ServicoEsperaEnvio defineEsperaEnvio(ServicoEsperaEnvio servico)
{
    return std::exchange(comandos_envio_cpp::espera(), std::move(servico));
}

DefinicoesAT definicoesEnvioAT()
{
    if (const ServicoDefinicoesEnvioAT &servico = comandos_envio_cpp::definicoes())
        return servico();
    return lerDefinicoesAT();
}

ServicoDefinicoesEnvioAT defineDefinicoesEnvioAT(ServicoDefinicoesEnvioAT servico)
{
    return std::exchange(comandos_envio_cpp::definicoes(), std::move(servico));
}

bool servicoATConfigurado(bool transporte)
{
    const DefinicoesAT d = definicoesEnvioAT();
    // An endpoint made only of blanks counts as not configured.
    return !(transporte ? d.endpointTransporte() : d.endpointFaturas()).trimmed().isEmpty();
}

QString textoServicoATNaoConfigurado()
{
    return QStringLiteral("O envio do documento não é possível: o serviço da AT (Finanças) não está configurado.\r\n"
                          "Indique os endereços do serviço na secção [AT] do ficheiro de configuração %1.")
        .arg(cipherkeys::configFilePath());
}

} // namespace wd::fiscal
