#pragma once

// The insert of one MovProduto row through the company database's procedure
// "MeteNoMovPro", and that procedure for the embedded server.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace wd::db {
class EmbeddedEngine;
}

namespace wd::posting {

// The values of one line, each under the name of the procedure's parameter
// it feeds (without "@").
struct LinhaMovProduto {
    QString Codigo, Descricao, Tipo, Numero, Ano, Data;
    Currency Preco, QuantNormal;
    double QuantConvert = 0;
    Currency Cubicagem1, Cubicagem2, Cubicagem3, QuantCubicagem;
    QString IvaTabela;
    Currency IvaTaxa, ValorIva, DescontoPer1, DescontoPer2, DescontoPer3, DescontoPerGeral;
    Currency ValDesconto1, ValDesconto2, ValDesconto3, ValDescontoGeral, TotalDesconto;
    Currency ValDespesa, DespesaPer, ValorIliq;
    QString PVPAplicado;
    Currency PrecoAplicado, PMCusto, UPCusto, UPCompra, Portes;
    QString Terceiro, CliFor, Unidade, Vendedor, Armazem, ArmazemDest, AfectaCli, AfectaFor, AfectaStk;
    qint16 Sinal = 0;
    QString Caixa, Aplic, TipoEncomenda, NumEncomenda;
    qint32 RegiEncomenda = 0;
    QString TipoGuia, NumGuia, DataGuia;
    QString Estacao, Sexo, Referencia, Modelo, Cor, Tamanho, Comprimento, Fornece;
    QString ObsLinha, Chave, Utilizador;
    Variant DataSys;  // the server's date and time, as a Date (or ISO text)
    QString Integrou, ContaContab, Fechado, ProdDiversos, Localizacao, OutUniCod;
    Currency OutUniQuant;
    QString ImpTrans, Cambio;
    Currency ValCambio;
    QString VendedorFixo, Lote, DataValidade, DataFabrico;
    Currency TaxaIRS, IncidIRS, ValorIRS;
    QString NumControlo, Rotura;
    qint16 Ordem_EDI = 0;
    QString DataDevolucao, Identifica;
    Currency Paletes, Pecas;
    qint16 Bonus = 0;
    QString DocPublicidade, DocAssinatura, NumOrdemSelkit, WRestel, Promocao;
    Currency Armazem_PMCusto, Armazem_UPCompra, Armazem_UPCusto, IvaCustos_Taxa, IvaCustos_Valor;
    QString DataDisposicao, ChaveDevolucao;
    Currency MargemPerc, MargemVal;
    QString FitoFarmaceutico_Aplicador;
    Currency MC_Arm_Perc, MC_Arm_Valor, MC_Farm_Perc, MC_Farm_Valor, MC_Farm_Fee, MC_Farm_INF, MC_Port1041;
    Currency MC_PrecoBase, MC_ValorMargem;
    QString MC_Escalao;
    Currency MC_PVP, MC_PVPMax, MC_PVA, MC_IvaTaxaCompra;
};

// Runs "MeteNoMovPro" with the line on conn (in the caller's transaction,
// committing nothing) and returns the new row's NumRegisto; 0 when the call
// failed, with the provider's text in *erro when given. Tipo goes trimmed; a
// text longer than its parameter is cut to the parameter's size.
qint32 ExecutaMeteNoMovPro(const LinhaMovProduto &linha, ado::Connection &conn, QString *erro = nullptr);

// "MeteNoMovPro" for the embedded server: one MovProduto row, each parameter
// into the column of its name, the new NumRegisto as the return value.
void registerMeteNoMovPro(db::EmbeddedEngine &engine);

} // namespace wd::posting
