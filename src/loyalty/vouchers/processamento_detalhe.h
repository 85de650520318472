#pragma once

// The steps of the discount processing, shared by its files.

#include "loyalty/vouchers/processamento_vales.h"

#include <optional>

namespace wd::loyalty::vales::detalhe {

// A refusal inside the transaction, told once it is rolled back: its text
// (critical) and a further warning.
struct Recusa {
    QString texto;
    QString aviso;
};

// How many numbers the free credit number steps past before it gives up.
inline constexpr int kTentativasNumero = 1000;

// A type with no link and no balances ("S+", "S-", "NA").
bool semLigacao(const QString &afecta);

class Processamento {
public:
    explicit Processamento(const PedidoProcessamento &pedido);

    // Before the transaction; each False has told the user why.
    bool verifica();
    bool configura();
    bool verificaCliente();
    // The transaction: True once committed.
    bool lanca();
    // After the commit: errors go to the caller.
    void concluiDepoisDoCommit();

private:
    bool recusa(const QString &texto);
    std::optional<Recusa> escreve();
    std::optional<Recusa> confirmaVales();
    std::optional<Recusa> numeroLivre();
    bool usado(const QString &numero) const;
    std::optional<Recusa> gastaVales();
    std::optional<Recusa> lancaCredito();
    void ligaEDesconta();
    std::optional<Recusa> lancaCaixa();
    void liquida();
    void transporte();
    void imprime();

    const PedidoProcessamento &p;
    QString dataDoc, dataCredito, anoCredito;
    QString afectaCliDoc, afectaCaixaDoc, afectaCliCredito;
    QString tipoCredito, ivaCredito, numeroCredito, pagaComo;
    Currency taxa, gasto;
    ValoresCredito valores;
    QString observacao;
    QString valeResto, serieResto;
};

} // namespace wd::loyalty::vales::detalhe
