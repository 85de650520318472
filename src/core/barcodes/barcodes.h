#pragma once

#include <QString>

namespace wd {

namespace ado {
class Connection;
}

// Internal barcodes of product variants and lots, kept in
// MovProduto.CodigoBarras: every line of one variant carries its variant's
// code. All of it answers "" or False at once unless ParamGeral.CodigoBarras
// is "1". Values reach the queries as bound parameters; failures of a query
// reach the caller.

// The variant's barcode; with blnApenasLeitura False a variant that has none
// gets a new one ("654321" + a nine-digit number, one more than the greatest
// code present), written into its lines that have none. The greatest code is
// read and the new one written under one lock (the ParamGeral row, held in a
// transaction), so two users at once never get the same code. ConnLiga null
// is gConnEmpresa; a transaction the caller holds on it is used as it is.
QString CodigoBarras_Retorna_NovoCodigoBarras(
    const QString &strCodigoProduto, const QString &strEstacao, const QString &strSexo, const QString &strReferencia,
    const QString &strModelo, const QString &strCor, const QString &strTamanho, const QString &strComprimento,
    const QString &strFornece, const QString &strLote, const QString &strPDataFabrico,
    const QString &strPDataValidade, bool blnApenasLeitura, ado::Connection *ConnLiga = nullptr);

// The product code of the first line that carries the barcode; "" when none.
QString CodigoBarras_Retorna_CodigoProduto(const QString &strCodigoBarras);

// The product, variant and lot values of the first line that carries the
// barcode; False (arguments untouched) when there is none. A Null column
// gives "".
bool CodigoBarras_Retorna_Referencias(const QString &strCodigoBarras, QString &strCodigoProduto, QString &strEstacao,
                                      QString &strSexo, QString &strReferencia, QString &strModelo, QString &strCor,
                                      QString &strTamanho, QString &strComprimento, QString &strFornece,
                                      QString &strLote, QString &strPDataFabrico, QString &strPDataValidade);

// The code that follows the greatest one: its leading digits plus one,
// after the prefix "654321" and padded to nine digits while shorter than 15.
QString nextBarcodeAfter(const QString &greatest);

} // namespace wd
