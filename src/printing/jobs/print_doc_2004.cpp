/*
 * Holds the one installed factory of layout printers and adapts the long form of Imprime to the
 * one that takes a PedidoPrintDoc.
 */
#include "printing/jobs/print_doc_2004.h"

#include "platform/runtime/rt_error.h"

namespace wd::printing {

namespace print_doc_2004_cpp {

PrintDoc2004Factory &installed()
{
    // Being local, the static is built on first use, so a factory can be installed even during the
    // initialisation of other statics.
    static PrintDoc2004Factory factory;
    return factory;
}

} // namespace print_doc_2004_cpp

void PrintDoc_2004::Imprime(QString &Config, QString &sWhere, bool &blnEcran, QString &Cambio, QString &strMainTable,
                            QString &strTipoTransac, QString &strCodigoEntidade, QString &strCodigoEntidade_QEM,
                            QString &strTipoDOC, QString &strNumeroDOC, QString &strAnoDoc, QString &strPDataDoc,
                            QString &strNomeFicheiroGerar, QString &strEmailDestino, bool &blnApenasEMail,
                            bool &blnFacturasEmAberto_)
{
    // The values go in by position and must follow the field order of PedidoPrintDoc; most are
    // QString, so two swapped ones would still compile.
    PedidoPrintDoc pedido{Config,         sWhere,         blnEcran,        Cambio,
                          strMainTable,   strTipoTransac, strCodigoEntidade, strCodigoEntidade_QEM,
                          strTipoDOC,     strNumeroDOC,   strAnoDoc,       strPDataDoc,
                          strNomeFicheiroGerar, strEmailDestino, blnApenasEMail, blnFacturasEmAberto_};
    Imprime(pedido);
    // Only sWhere is copied back; changes the run makes to other fields stay in pedido.
    sWhere = pedido.sWhere;
}

PrintDoc2004Factory setPrintDoc2004Factory(PrintDoc2004Factory factory)
{
    // The previous factory is handed back so that a caller can reinstall it later.
    PrintDoc2004Factory before = std::move(print_doc_2004_cpp::installed());
    print_doc_2004_cpp::installed() = std::move(factory);
    return before;
}

std::unique_ptr<PrintDoc_2004> criaPrintDoc2004()
{
    const PrintDoc2004Factory &factory = print_doc_2004_cpp::installed();
    if (!factory)
        throw RtError(429, QStringLiteral("O componente ActiveX não pode criar o objecto: PrintDoc_2004"));
    return factory();
}

} // namespace wd::printing
