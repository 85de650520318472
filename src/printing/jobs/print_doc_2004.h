#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace wd::printing {

// What one print of a layout is given.
struct PedidoPrintDoc {
    QString Config;
    QString sWhere;
    bool blnEcran = false;
    QString Cambio;
    QString strMainTable;
    QString strTipoTransac;
    QString strCodigoEntidade;
    QString strCodigoEntidade_QEM;
    QString strTipoDOC;
    QString strNumeroDOC;
    QString strAnoDoc;
    QString strPDataDoc;
    QString strNomeFicheiroGerar;
    QString strEmailDestino;
    bool blnApenasEMail = false;
    bool blnFacturasEmAberto_ = false;
};

// The layout printer: selects a layout's rows, draws them and delivers the
// document through the print device.
class PrintDoc_2004 {
public:
    virtual ~PrintDoc_2004() = default;
    virtual void Imprime(const PedidoPrintDoc &pedido) = 0;
};

// Where print jobs get their layout printer. Until one is installed,
// creating it raises error 429, as a missing component does.
using PrintDoc2004Factory = std::function<std::unique_ptr<PrintDoc_2004>()>;
PrintDoc2004Factory setPrintDoc2004Factory(PrintDoc2004Factory factory);
std::unique_ptr<PrintDoc_2004> criaPrintDoc2004();

} // namespace wd::printing
