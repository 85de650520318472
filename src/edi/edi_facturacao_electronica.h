#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>
#include <QStringList>

namespace wd::edi {

// The EDI documents of the suite's document forms: the hand-over of invoices
// and orders to the EDI communication program, their history, the EDI
// settings switches, the translation of EAN and partners' codes and the
// reading of received EDI flat files. One instance, made on first use
// (gEDI_FacturacaoElectronica()); members by theme, a file per theme.
class EDI_FacturacaoElectronica {
public:
    // --- EDI records of document lines (lines/edi_linhas_documento.cpp) ---
    // Only for a partner and a product that have their EDI rows; the line's
    // data are the product's defaults, asked for by its flags. Errors are
    // reported (rolling the caller's transaction back).
    Variant Lancamento_EDI_MovProduto(const QString &strCliFor, const QString &strTerceiro, const QString &strProduto,
                                      const QString &strTipo, const QString &strUtilizador,
                                      const QString &strFechado, qint16 intOrdem_EDI);
    Variant Lancamento_EDI_LinEnc(const QString &strCliFor, const QString &strTerceiro, const QString &strProduto,
                                  const QString &strEncomenda, qint16 intOrdem_EDI, const QString &strObsLinha);
    // The first record of the line only; number and year compared when not blank.
    Variant Elimina_Registo_EDI_MovProduto(const QString &strCliFor, const QString &strTerceiro,
                                           const QString &strProduto, const QString &strTipo,
                                           const QString &strNumero, const QString &strAno,
                                           const QString &strUtilizador, const QString &strFechado,
                                           qint16 intOrdem_Registo);
    Variant Elimina_Registo_EDI_LinEnc(const QString &strCliFor, const QString &strTerceiro, const QString &strProduto,
                                       const QString &strNumero, const QString &strAno, const QString &strUtilizador,
                                       const QString &strFechado, qint16 intOrdem_Registo);

    // --- EDI records of document headers (headers/edi_cabecalhos_documento.cpp) ---
    // The EDI header of a customer invoice at its close: 1 when written, 0
    // for a partner without its EDI row or a header that could not be saved
    // (reported). strNumEncCliente comes back as the customer's own order number.
    qint16 Lancamento_EDI_MovTerceiro(const QString &strCliFor, const QString &strTerceiro, const QString &strTipo,
                                      const QString &strNumero, const QString &strAno, QString &strNumEncCliente);
    // The EDI header of an order at its close: 1 when written; 0 for a
    // partner without its EDI row, a kind other than "C" or "F", or an error (reported).
    qint16 Lancamento_EDI_MovEnc(const QString &strCliFor, const QString &strTerceiro, const QString &strNumero,
                                 const QString &strData, const QString &strObservacaoGeral,
                                 const QString &strGDataPrevistaEntrega);
    // An invoice deleted (its header and line records go) or reopened
    // (blnDocFicaAberto: the header goes, the lines are open again), on the
    // caller's connection. Errors are reported.
    Variant Elimina_Registo_EDI_MovTerceiro(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                            bool blnDocFicaAberto, ado::Connection &conn);
    // An order's header and lines of that CliFor; strAno is not used.
    Variant Elimina_Registo_EDI_MovEnc(const QString &strCliFor, const QString &strNumero, const QString &strAno);

    // --- sending (sending/edi_envia_ficheiros.cpp) ---
    // Hands every pending EDI document over and marks it sent, on a connection
    // and a transaction of its own, after Lock_EDI; every line to the report window.
    void EDI_Envia_Ficheiros();

    // --- history and settings (history/) ---
    // Kept for the suite's forms that call it: does nothing.
    Variant NaoUsarEsteControlo_Controlo_Mensagens_EDI();
    // One history row for a document to send; asks first when the document
    // (Movimento, Tipo, Numero, Ano, NumEnc) is there already. True when written.
    bool LancaHistorico_EDI(const QString &strMovimento, const QString &strTipo, const QString &strNumero,
                            const QString &strNumeroFor, const QString &strAno, const QString &strNumEnc,
                            const QString &strConteudoFicheiro, const QString &strTerceiro,
                            const QString &strTipoFicheiroExportar, const QString &strXML_PATH);
    // A received file deleted at once when the switch is set (true), else after
    // asking (false either way).
    bool EliminaFicheiro_EncCli_bln(const QString &strCaminhoComplett_Ficheiro);
    bool EliminaFicheiro_FacFor_bln(const QString &strCaminhoComplett_Ficheiro);
    bool MostraConfirmacaoFicheiro_bln();
    bool MostraFicheiro_bln();
    bool PrecoPravenor_bln();
    // The partner's file kind ("TXT", "XML", "XM2"), empty without its EDI row.
    // A kind other than exactly "C" or "F" is an error to the caller.
    QString TipoFicheiro_str(const QString &strCliFor, const QString &strEntidade);

    // --- code mapping (mapping/edi_mapeamento_codigos.cpp) ---
    // str_Cli_For_Pro: its first letter, upper-cased, "C", "F" or "P".
    QString CodigoEAN_to_CodigoGestao_str(const QString &str_Cli_For_Pro, const QString &strCodigoEAN,
                                          const QString &strConteudo);
    QString CodigoGestao_to_CodigoEAN_str(const QString &str_Cli_For_Pro, const QString &strCodigoGestao);
    QString Produto_to_ProdutoGestao_str(const QString &strCliFor, const QString &strTerceiro,
                                         const QString &strProdutoExterno);
    // "invoice", "creditNote", "debitNote" or "DESCONHECIDO".
    QString TipoDocumento_XML_V2(ado::Connection &conn, const QString &strTipo);
    // Errors reach the caller.
    QString Equivalencias_Produtos_str(const QString &strCliFor, const QString &strTerceiro,
                                       const QString &strCodigoProduto_EDI);

    // --- received flat files (reader/) ---
    // Lines at indexes 1 up (2001 entries, index 0 empty); a file of more
    // than 2000 lines is refused whole (reported, every entry empty).
    Variant Separa_Ficheiro_em_Linhas(const QString &strConteudoFicheiro, QStringList &strLinhas);
    // One numbered field of a line (its tag given); the empty text for a
    // field the reader does not know under that tag.
    Variant Retorna_Campo_Factura_EDI(const QString &strCliFor, const QString &strTerceiro,
                                      const QString &strTipoLinha, qint32 strNomeCampo,
                                      const QString &strConteudoLinha);
    Variant Retorna_Campo_Encomenda_EDI(const QString &strCliFor, const QString &strTerceiro,
                                        const QString &strTipoLinha, qint32 strNomeCampo,
                                        const QString &strConteudoLinha);
    // The VAT code of the product for the rate and side ("C" or "V"), else
    // the VAT table's code of that rate, side and kind of product.
    Variant Anexar_TabIva_str(const QString &strCompraVendas, const QString &strProduto, Currency curTaxa);
};

EDI_FacturacaoElectronica &gEDI_FacturacaoElectronica();

} // namespace wd::edi
