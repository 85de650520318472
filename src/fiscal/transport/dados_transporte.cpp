/*
 * Opens the transport dialog through one replaceable hook. Abrir hands its arguments to the
 * service put in place by defineAbrir, or to DialogoDadosTransporte::Abrir when there is none.
 * Both calls list the same arguments in the same order, so a parameter added to one must be added
 * to the other.
 */
#include "fiscal/transport/dados_transporte.h"

#include "fiscal/transport/frm_dados_transporte.h"

#include <utility>

namespace wd::fiscal::frmDadosTransporte {

namespace dados_transporte_cpp {

ServicoAbrir &instalado()
{
    // Made on first use, so defineAbrir works even while other statics are still being built.
    static ServicoAbrir servico;
    return servico;
}

} // namespace dados_transporte_cpp

void Abrir(ado::Connection ConnCargas_, const QString &strTipo_, const QString &strNumero_, const QString &strAno_,
           bool blnPrimeiroRegisto_, bool blnMostraForm_FORCADO, const QString &strNumObra_,
           bool blnInverteSentidoCargas_FORCADO_, const QString &strDescarga_Armazem_, bool blnNaoMostraForm_FORCADO_,
           ado::Connection ConnKelvor_, const QString &strPDataIniTransp, const QString &strHoraIniTransp,
           const QString &strPDataFimTransp, const QString &strHoraFimTransp, const QString &strPoloOrigem_,
           const QString &strPoloDestino_)
{
    // An empty std::function tests false, which is how "none installed" is told.
    if (const ServicoAbrir &servico = dados_transporte_cpp::instalado()) {
        servico(std::move(ConnCargas_), strTipo_, strNumero_, strAno_, blnPrimeiroRegisto_, blnMostraForm_FORCADO,
                strNumObra_, blnInverteSentidoCargas_FORCADO_, strDescarga_Armazem_, blnNaoMostraForm_FORCADO_,
                std::move(ConnKelvor_), strPDataIniTransp, strHoraIniTransp, strPDataFimTransp, strHoraFimTransp,
                strPoloOrigem_, strPoloDestino_);
        // The connections have been moved from by now, so the dialog below must not run as well.
        return;
    }
    DialogoDadosTransporte::Abrir(std::move(ConnCargas_), strTipo_, strNumero_, strAno_, blnPrimeiroRegisto_,
                                  blnMostraForm_FORCADO, strNumObra_, blnInverteSentidoCargas_FORCADO_,
                                  strDescarga_Armazem_, blnNaoMostraForm_FORCADO_, std::move(ConnKelvor_),
                                  strPDataIniTransp, strHoraIniTransp, strPDataFimTransp, strHoraFimTransp,
                                  strPoloOrigem_, strPoloDestino_);
}

ServicoAbrir defineAbrir(ServicoAbrir servico)
{
    // The caller can give the returned service back later; an empty one brings the dialog back.
    return std::exchange(dados_transporte_cpp::instalado(), std::move(servico));
}

} // namespace wd::fiscal::frmDadosTransporte
