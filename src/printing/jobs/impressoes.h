#pragma once

#include "platform/runtime/variant.h"

#include <QString>

namespace wd::printing {

class cPrinter;

// The foot of every listing page, printed on the device's current page:
// a rule 14 mm above the usable bottom from ColunaInicial to ColunaFinal
// (mm, any value that reads as a number), the date of issue (today when
// strDataEmissao is blank) and strTextoAdicional at 10 mm, and "Processado
// por Computador", the company and the program's version at 6 mm; then the
// font is 8 points, not bold. Each step passes over its own error.
Variant ImprimeCabecalhoListagem(cPrinter &objPrinter, const Variant &ColunaFinal, const Variant &ColunaInicial,
                                 const QString &strDataEmissao, const QString &strTextoAdicional);

// The columns a print condition tests, each as strTabela + "." + column,
// joined by ","; "" for an empty table name or when none is found. The scan
// stops at ORDER, BY, GROUP or INNER; quoted values are passed over whole.
QString ExtraiCondicaoSQL_str(const QString &strTabela, const QString &strSQL);

// The receipt's header and totals as the one row of RECIBOS, and the
// documents it settles as the rows of TransaAtrib. A type without a party
// side ("CL"/"FC" customer, "FO"/"FF" supplier) changes nothing.
void PreencheRecibos(const QString &strTipo, const QString &strNumero, const QString &strAno);
void PreencheTransaAtrib(const QString &strTipo, const QString &strNumero, const QString &strAno);

// The PDF name of a document printed through a layout, in the private
// temporary folder: type + number + year + "_" + layout + ".pdf".
QString nomePdfDocumento(const QString &strTipo, const QString &strNumero, const QString &strAno,
                         const QString &strLayout);
// The document's condition in its layout's main table, followed by the order clause.
QString condicaoDocumento(const QString &strMainTable, const QString &strTipo, const QString &strNumero,
                          const QString &strAno, const QString &strOrdem);

// Prints one stored document through a layout and its attached layouts with
// the layout printer: the receipt control, the receipt tables, the printer
// remembered per layout. Arguments 2, 8, 9, 10 and 19 to 21 are not read.
void ImprimeDocumento(const QString &strDocumento, const QString &strArmazem, const QString &strTipo,
                      const QString &strNumero, const QString &strAno, const Variant &dtData,
                      const QString &strEntidade, const QString &strNomeEntidade, const Variant &v9,
                      const Variant &v10, const QString &strCambio, bool blnEcran, bool blnUsoInterno,
                      bool blnSegueAnexos, bool blnGeraPDF, QString &strNomePDF, const QString &strEmailDestino,
                      bool blnApenasEmail, const Variant &v19 = {}, const Variant &v20 = {},
                      const Variant &v21 = {});

// Prints a voucher (number and series) through the layout the user confirms
// in the copies dialog, and its attached layouts, once per copy; the layout
// is remembered for the user. To the preview when blnEcran, else the printer.
void ImprimeVale(const QString &strNumeroVale, const QString &strSerie, bool blnEcran);
// The voucher's condition in its layout's main table, followed by the order clause.
QString condicaoVale(const QString &strMainTable, const QString &strNumeroVale, const QString &strSerie,
                     const QString &strOrdem);
// The copies the dialog's box asks for: its number made whole (halves to the
// even one); 0 for a blank box or one that is not a number.
qint16 viasPedidas(const QString &txtVias);

} // namespace wd::printing
