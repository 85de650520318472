#pragma once

// The posting of one document line into MovProduto through the company
// database's procedure "MeteNoMovPro": the line, its costs and side data.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

#include <array>
#include <functional>

namespace wd::posting {

// The further values of a line, the connection it is posted on and the new
// row's number.
struct LinhaMovProdutoExtra {
    QString Lote;
    QString DataFabrico;
    QString DataValidade;
    Currency ValorIliq;
    Currency TaxaIRS;
    Currency IncidIRS;
    Currency ValorIRS;
    QString NumControlo;
    QString Rotura;
    qint16 Ordem_EDI = 0;
    QString Identifica;  // out: a new identity when blank
    Currency Paletes;
    Currency Pecas;
    bool Bonus = false;
    QString Promocao;
    QString Utilizador;  // blank: gUtilizador
    qint32 NumRegisto = 0;  // out: the new row, 0 until the insert answers
    // The posting's connection; closed (as it starts) means gConnEmpresa.
    ado::Connection Conn;
    Currency DescontosInformados;  // above 0: the three discount values are taken as given
    QString DocPublicidade;
    QString DocAssinatura;
    QString ContaContab;  // out
    QString DataDisposicao;
    QString ChaveDevolucao;
    Currency MargemPerc;
    Currency MargemVal;
    QString FitoFarmaceutico_Aplicador;
    QString NumeroSerie;
    Currency MC_PrecoBase;
    Currency MC_Arm_Valor;
    Currency MC_Arm_Perc;
    Currency MC_Farm_Valor;
    Currency MC_Farm_Perc;
    Currency MC_Farm_Fee;
    Currency MC_Farm_INF;
    Currency MC_Port1041;
    Currency MC_ValorMargem;
    QString MC_Escalao;
    Currency MC_PVP;
};

// The 59 values of one line, in the order the posting takes them; "out"
// marks what the posting may write back, also when it refuses the line.
struct LancamentoMovProduto {
    QString strOrigem;     // 1 the caller's caption; the action log's description
    QString strCodigo;     // 2 product
    QString strDescricao;  // 3
    QString strTipo;       // 4 movement type
    QString strNumero;     // 5 empty: an open line
    QString strAno;        // 6 out; blank: the year of strData
    QString strData;       // 7 "yyyy-mm-dd"
    Currency curPreco;                // 8
    Currency curQuantNormal;          // 9
    double dblQuantConvert = 0;       // 10
    Currency curCubicagem1;           // 11
    Currency curCubicagem2;           // 12
    Currency curCubicagem3;           // 13
    Currency curQuantCubicagem;       // 14
    QString strIvaTabela;             // 15 TabIva.Codigo
    Currency curIvaTaxa;              // 16
    Currency curValorIva;             // 17
    Currency curDescontoPer1;         // 18
    Currency curDescontoPer2;         // 19
    Currency curDescontoPer3;         // 20
    Currency curValDesconto1;         // 21 out
    Currency curValDesconto2;         // 22 out
    Currency curValDesconto3;         // 23 out
    Currency curValDescontoGeral;     // 24
    Currency curTotalDesconto;        // 25
    Currency curValDespesa;           // 26 out
    Currency curDespesaPer;           // 27 out
    QString strPVPAplicado;           // 28
    Currency curPrecoAplicado;        // 29 out
    Currency curPortes;               // 30
    QString strTerceiro;              // 31 customer or supplier
    QString strCliFor;                // 32 "C" or "F"
    QString strUnidade;               // 33 out; blank: the product's sales unit
    QString strVendedor;              // 34
    QString strArmazem;               // 35 1-3 the line's warehouse, 4-6 the destination
    QString strAfectaCli;             // 36
    QString strAfectaFor;             // 37
    QString strAfectaStk;             // 38
    QString strCaixa;                 // 39
    QString strAplic;                 // 40 module: "FC", "FF"
    QString strTipoEncomenda;         // 41
    QString strNumEncomenda;          // 42
    Currency curRegiEncomenda;        // 43
    QString strTipoGuia;              // 44
    QString strNumGuia;               // 45
    QString strDataGuia;              // 46
    std::array<QString, 9> strVariantes;  // 47 out; 1 to 8: season, gender, reference, model, colour, size, length, supplier
    QString strObsLinha;              // 48
    QString strChave;                 // 49
    QString strFechado;               // 50 "N": a line of an open document
    QString strProdDiversos;          // 51
    QString strLocalizacao;           // 52
    QString strOutUniCod;             // 53
    Currency curOutUniQuant;          // 54
    QString strImpTrans;              // 55
    QString strCambio;                // 56 out; empty: gCambioDefeito
    Currency curValCambio;            // 57 out
    QString strVendedorFixo;          // 58
    LinhaMovProdutoExtra Extra;       // 59 out
};

// True when the line was posted as a MovProduto row (its number left in
// Extra.NumRegisto); False when it was refused, with nothing shown (the
// reason, when there is one, in gUltimaMensagemErro). Opens, commits and
// rolls back no transaction: the caller owns the one on Extra.Conn.
bool LancMovProduto(LancamentoMovProduto &linha);

// What LancMovProduto runs instead of its own posting; none: its own.
using ServicoLancMovProduto = std::function<bool(LancamentoMovProduto &linha)>;
// Puts another one in place (tests put a recording one); returns the one it replaces.
ServicoLancMovProduto defineLancMovProduto(ServicoLancMovProduto servico);

} // namespace wd::posting
