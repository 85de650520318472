#pragma once

// The other per-product taxes beside VAT: charging them on document lines
// (ImpostosMovProduto), summing them per document (ImpostosMovTerceiro),
// reading and deleting them, withholding, and sale prices with them.
//
// Impostos keeps no state; the program uses the one instance gImpostos().
// No member opens, commits or rolls back a transaction: rows go through the
// connection given, so into whatever transaction its caller holds there, and
// a failure leaves what was written for the caller to roll back. Values reach
// SQL as bound parameters; the extra conditions (strSQL_Extra,
// strSQL_Impostos) and origin table names are program text, never a user's.
// Where a connection argument is not open, gConnEmpresa takes its place in
// the caller's variable, unless a member says otherwise.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

namespace wd::db { class EmbeddedEngine; }

namespace wd::pricing {

class Impostos {
public:
    // --- a document line's taxes (impostos_linha.cpp) ---
    // Charges the taxes that the entity's list grants (customer "C", supplier
    // "F") and the product's definitions give on the line of the origin table
    // (by lngNumRegisto, or by Identifica when that is 0), one ImpostosMovProduto
    // row each, rounded by the entity's line VAT settings. Database errors, an
    // unknown entity kind and a malformed supplier list reach the caller.
    void CalculaImposto(const QString &strCliFor, const QString &strTerceiro, const QString &strProduto,
                        const QString &strTabela_Origem_Para_Calculo, qint32 lngNumRegisto_Origem_Para_Calculo,
                        const QString &strIdentifica_Origem_Para_Calculo, const QString &strTipo,
                        const QString &strNumero, const QString &strAno, ado::Connection &ConnLiga);

    // --- process and virtual lines (impostos_processos.cpp, impostos_virtual.cpp) ---
    // The same on a MovProcessosLinhas line into MovProcessosImpostos: the
    // entity and definitions read on connREAD, the line read and the rows
    // written on connSave. Neither connection is replaced.
    void CalculaImposto_MovProcessos(ado::Connection &connREAD, ado::Connection &connSave, const QString &strCliFor,
                                     const QString &strTerceiro, const QString &strTipo, const QString &strNumero,
                                     const QString &strAno, const QString &strProduto,
                                     const QString &strIdentifica_MovProcessos);
    // The taxes of a line held only in memory, written nowhere: the rounded
    // taxes that bear VAT, their rounded VAT, and the unrounded taxes that
    // bear none. A failure leaves what was summed before it.
    void CalculaImposto_Virtual(const QString &strCliFor, const QString &strTerceiro, const QString &strProduto,
                                Currency curQuantidade, Currency curValorIliq, Currency curTotalDesconto,
                                Currency curTaxaIva, Currency &curValorImposto, Currency &curValorIVA,
                                Currency &curValorImpostoNaoSujeitoIVA, ado::Connection &ConnLiga);

    // --- withholding (impostos_irs.cpp) ---
    // The supplier's withholding on the incidence, read on a connection of
    // its own; 0 when none applies or that connection does not open.
    Currency CalculaImposto_IRS_Integracao(const QString &strCliFor, const QString &strTerceiro,
                                           Currency curValorIncidencia);

    // --- a document's taxes (impostos_documento.cpp) ---
    // Sums the document's (or, with a guide key, the guide's) processed line
    // taxes into one ImpostosMovTerceiro row per tax code under the document's
    // key, with four VAT slots; a code that has its row already is left as it
    // is. More than 20 tax codes fail before anything is written.
    void Calcula_Impostos_MovTerceiro(const QString &strCliFor, const QString &strTerceiro, const QString &strTipo,
                                      const QString &strNumero, const QString &strAno, const QString &strTipoGuia,
                                      const QString &strNumGuia, const QString &strAnoGuia, ado::Connection &ConnLanc);
    void Calcula_Impostos_MovTerceiro(const QString &strCliFor, const QString &strTerceiro, const QString &strTipo,
                                      const QString &strNumero, const QString &strAno,
                                      const QString &strTipoGuia = {}, const QString &strNumGuia = {},
                                      const QString &strAnoGuia = {});

    // --- reading and deleting posted taxes (impostos_leituras.cpp) ---
    // Sums, unrounded; a Null amount in a matching row fails as a conversion.
    // The line readers use the connection given (gConnEmpresa when it is not
    // open, written back). The document readers open one of their own when
    // the one given is not open, and leave the variable empty afterwards (0
    // when it does not open).
    // A line's (or the document's, with product and line blank) taxes that
    // bear VAT (blnComIVA) or those that bear none.
    Currency Get_Imposto_ImpostosMovProduto(const QString &strProduto, const QString &strIdentifica,
                                            const QString &strCliFor, const QString &strTerceiro,
                                            const QString &strTipo, const QString &strNumero, const QString &strAno,
                                            bool blnComIVA, const QString &strSQL_Extra, ado::Connection &ConnLanc,
                                            bool blnDocAnulado = false);
    Currency Get_Imposto_ImpostosMovProduto(const QString &strProduto, const QString &strIdentifica,
                                            const QString &strCliFor, const QString &strTerceiro,
                                            const QString &strTipo, const QString &strNumero, const QString &strAno,
                                            bool blnComIVA, const QString &strSQL_Extra = {});
    // The taxes of a supplier's stock-entry ("E+") line counted as its expense.
    Currency Get_Imposto_ImpostosMovProduto_Como_Despesa(const QString &strProduto, const QString &strIdentifica,
                                                         const QString &strCliFor, const QString &strTerceiro,
                                                         const QString &strTipo, const QString &strNumero,
                                                         const QString &strAno);
    // intColuna 0 and no VAT code: the document's taxes; a VAT code: the part
    // of them that bears VAT at that code, whichever slot holds it; a header
    // slot 1 to 4 without a code: 0, nothing read.
    Currency Get_Imposto_ImpostosMovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                             const QString &strTipo, const QString &strNumero, const QString &strAno,
                                             const QString &strTabIva, qint16 intColuna, const QString &strSQL_Extra,
                                             ado::Connection &ConnImpostos);
    Currency Get_Imposto_ImpostosMovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                             const QString &strTipo, const QString &strNumero, const QString &strAno,
                                             const QString &strTabIva, qint16 intColuna,
                                             const QString &strSQL_Extra = {});
    // The VAT on one line's taxes.
    Currency Get_IVA_ImpostosMovProduto(const QString &strProduto, const QString &strIdentifica,
                                        const QString &strCliFor, const QString &strTerceiro, const QString &strTipo,
                                        const QString &strNumero, const QString &strAno,
                                        ado::Connection &ConnImpostos, bool blnDocAnulado = false);
    Currency Get_IVA_ImpostosMovProduto(const QString &strProduto, const QString &strIdentifica,
                                        const QString &strCliFor, const QString &strTerceiro, const QString &strTipo,
                                        const QString &strNumero, const QString &strAno);
    // The VAT on the document's taxes, in total or at one VAT code.
    Currency Get_IVA_ImpostosMovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                         const QString &strTipo, const QString &strNumero, const QString &strAno,
                                         const QString &strTabIva, qint16 intColuna, ado::Connection &ConnImpostos);
    Currency Get_IVA_ImpostosMovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                         const QString &strTipo, const QString &strNumero, const QString &strAno,
                                         const QString &strTabIva, qint16 intColuna);
    // Every tax row of one MovProduto line, on conn as given.
    void Delete_Produto_ImpostosMovProduto(ado::Connection &conn, qint32 lngNumRegisto_MovProduto);
    // Every ImpostosMovTerceiro row of the document, on gConnEmpresa.
    void Delete_Produto_ImpostosMovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                            const QString &strTipo, const QString &strNumero, const QString &strAno);

    // --- posted taxes of a line (impostos_lancados.cpp) ---
    // The taxes of one HistoricoGuias line charged anew from its current
    // values, on gConnEmpresa; a line number it does not hold changes nothing.
    void Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(qint32 lngNumRegisto_MovProduto);

    // --- sale prices with taxes (impostos_precos.cpp); they only read ---
    // The sale price of table intPrecario ("PrecoVenda" + the number: one
    // outside 1 to 7 fails to the caller) with every tax per unit added;
    // 0 for a base price of 0.
    Currency PrecoVenda_ComImposto_cur(const QString &strProduto, qint32 intPrecario, bool blnComIVA,
                                       const QString &strSQL_Extra, bool blnPrecoFicha,
                                       bool blnApenaspParaPesquisaProdutosAcordoTabelaAlternativaRDK);
    // The same for labels: a fixed price that is not 0 replaces the stored
    // one; the taxes are added to a base price of 0 too.
    Currency PrecoVenda_ComImposto_Apenas_Para_Etiquetas_cur(const QString &strProduto, qint32 intPrecario,
                                                             bool blnComIVA, const QString &strSQL_Extra,
                                                             Currency curPrecoVendaFIXO);
    // The taxes per unit alone, under the conversion factor of intPreco.
    Currency Produto_Valor_Imposto_cur(const QString &strProduto, Currency curPreco, qint16 intPreco, bool blnComIVA,
                                       const QString &strSQL_Impostos, ado::Connection &ConnLiga);
    // The codes of the product's taxes that carry an amount, joined by "/".
    QString Produto_Descricoes_Impostos_str(const QString &strProduto);

    // --- posted taxes of a line (impostos_lancados.cpp) ---
    // Whether the document (line, product) has taxes posted; also True when
    // it cannot count them.
    bool Ver_Se_Tem_Impostos_Lancados(const QString &strProduto, const QString &strIdentifica,
                                      const QString &strCliFor, const QString &strTerceiro, const QString &strTipo,
                                      const QString &strNumero, const QString &strAno, const QString &strSQL_Extra,
                                      ado::Connection &ConnLanc);
    // A line's grid totals through the company's procedure
    // "GetOutrosImpostosMovPro_Grelha"; 0, 0, 0 when it fails.
    void OutrosImpostosMovPro_GetValoresGrelha(const QString &Identifica, Currency &ByRefImpostosComIva,
                                               Currency &ByRefValorIva, Currency &ByRefImpostosSemIva,
                                               ado::Connection &conn);
    void OutrosImpostosMovPro_GetValoresGrelha(const QString &Identifica, Currency &ByRefImpostosComIva,
                                               Currency &ByRefValorIva, Currency &ByRefImpostosSemIva);
};

// The one instance, made on first use and kept until the program ends.
Impostos &gImpostos();

// Gives the business rules' virtual invoice its taxes; start-up calls it once.
void instalaImpostos();

// The embedded server's stand-in for "GetOutrosImpostosMovPro_Grelha", which
// a real company database has from the suite: over the line's
// ImpostosMovProduto rows (a supplier's only when Processa is "S"), the
// taxes with a VAT code, their VAT, and the taxes without one.
void registerGetOutrosImpostosMovProGrelha(db::EmbeddedEngine &engine);

} // namespace wd::pricing
