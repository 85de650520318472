#pragma once

#include "platform/db/ado/connection.h"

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
// document through the print device. One object may print several runs in a
// row; each run prints one copy.
class PrintDoc_2004 {
public:
    virtual ~PrintDoc_2004() = default;
    // Kept and never used: the layout's queries run on gConnEmpresa.
    void conn(const ado::Connection &connection) { m_conn = connection; }
    // One print run; the run writes sWhere back in upper case.
    virtual void Imprime(PedidoPrintDoc &pedido) = 0;
    // The same with the run's sixteen arguments.
    void Imprime(QString &Config, QString &sWhere, bool &blnEcran, QString &Cambio, QString &strMainTable,
                 QString &strTipoTransac, QString &strCodigoEntidade, QString &strCodigoEntidade_QEM,
                 QString &strTipoDOC, QString &strNumeroDOC, QString &strAnoDoc, QString &strPDataDoc,
                 QString &strNomeFicheiroGerar, QString &strEmailDestino, bool &blnApenasEMail,
                 bool &blnFacturasEmAberto_);

private:
    ado::Connection m_conn;
};

// Where print jobs get their layout printer. Until one is installed,
// creating it raises error 429, as a missing component does.
using PrintDoc2004Factory = std::function<std::unique_ptr<PrintDoc_2004>()>;
PrintDoc2004Factory setPrintDoc2004Factory(PrintDoc2004Factory factory);
std::unique_ptr<PrintDoc_2004> criaPrintDoc2004();

} // namespace wd::printing
