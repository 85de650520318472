#pragma once

// What the steps of one posting share: the arguments, the posting
// connection, the product row, the costs and the line record.

#include "posting/lanc_mov_produto.h"
#include "posting/mete_no_mov_pro.h"
#include "pricing/consultas.h"

#include "platform/runtime/date.h"

#include <optional>
#include <stdexcept>

namespace wd::posting::lancamento {

// A refusal of the line, with its reason for the caller to show.
class Recusa : public std::runtime_error {
public:
    explicit Recusa(const QString &motivo) : std::runtime_error(motivo.toStdString()), m_motivo(motivo) {}
    const QString &motivo() const { return m_motivo; }

private:
    QString m_motivo;
};

// The product row as the posting read it.
struct Produto {
    Currency precoMedioCusto, ultPrecoCompra, ultPrecoCusto;
    QString dataUltCompra, unidadeVenda, forneceExterno, saftSerialNumber, saftSerialNumberT;
    qint32 diasDevolucao = 0;
    bool porReferencia = false, porLotes = false;
    Currency precoVendaArmPVPMax, precoVendaArm, ivaTaxaCompra;
};

struct Lancamento {
    explicit Lancamento(LancamentoMovProduto &argumentos) : a(argumentos) {}
    LancamentoMovProduto &a;
    ado::Connection conn;
    std::optional<Produto> produto;
    QString lote, dataFabrico, dataValidade;
    QString origem;  // upper-cased
    // Line costs, cost VAT of an entry, warehouse costs and the card's last cost.
    Currency pmc, upc, ucu, ivaCustosTaxa, ivaCustosValor, armUpc, armUcu, armPmc, custoFicha;
    Date dataSys;
    LinhaMovProduto r;

    bool entrada() const { return a.strAfectaStk.startsWith(u'E'); }
    bool saida() const { return a.strAfectaStk.startsWith(u'S'); }
    bool naCliente() const { return a.strAfectaStk == QLatin1String("NA") && a.strCliFor == QLatin1String("C"); }
    bool saldosIniciais() const;
    bool tipoTransferencia() const;  // "TRA", "AC+", "AC-", "TL+", "TL-"
    QString armazem() const { return a.strArmazem.left(3); }
};

using pricing::consultas::Linha;
using pricing::consultas::Valores;

// The first row of a read (empty without one) and a statement, values bound;
// errors go to the caller.
Linha linha(const ado::Connection &conn, const QString &sql, const Valores &v);
void executa(const ado::Connection &conn, const QString &sql, const Valores &v);
// One value of ParamGeral, read without locks on gConnEmpresa; "" without a row.
QString parametroGeral(const QString &coluna);

// The cost steps.
void custoFicha(Lancamento &l);
void custosLinha(Lancamento &l);
void precoAplicadoPorOmissao(Lancamento &l);
void custosArmazem(Lancamento &l);
void actualizaFicha(Lancamento &l);

// The steps after the insert: barcode, stamp and margin reset (whatever the
// number), then the serial number, other taxes and the action log.
void carimba(Lancamento &l);
void completa(Lancamento &l);

} // namespace wd::posting::lancamento
