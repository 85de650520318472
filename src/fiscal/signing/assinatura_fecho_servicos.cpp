#include "fiscal/signing/assinatura_fecho_servicos.h"

#include "fiscal/signing/controlo_documento.h"
#include "fiscal/signing/gerar_assinatura.h"
#include "fiscal/signing/registo_documento.h"
#include "fiscal/signing/texto_assinado.h"
#include "posting/closing/assinatura_fecho.h"

namespace wd::fiscal {

void instalaAssinaturaFecho()
{
    posting::fecho::AssinaturaFecho &servicos = posting::fecho::assinaturaFecho();
    servicos.GerarAssinatura = [](QString &strHash, qint16 &intHashControl, QString &strNota, ado::Connection &conn,
                                  const QString &strTipo, const QString &strNumero, const QString &strData,
                                  const Date &dataSys, Currency curTotal, const QString &strCliFor,
                                  bool blnSequencia, const QString &strSerie, const QString &strNumeroOriginal,
                                  Currency curValorExtra) {
        // The moment with its milliseconds, rounded by the signing as the
        // check of a stored signature rounds the stored DataSys.
        QString strDataSys = textoDataSys(Variant(dataSys));
        return GerarAssinatura(strHash, intHashControl, strNota, conn, strTipo, strNumero, strData, strDataSys,
                               curTotal, strCliFor, blnSequencia, strSerie, strNumeroOriginal,
                               Variant(curValorExtra));
    };
    servicos.GerarControloDocumento = &GerarControloDocumento;
    servicos.GerarRegistoDocumento = &GerarRegistoDocumento;
}

} // namespace wd::fiscal
