#pragma once

#include "platform/db/ado/connection.h"
#include "service/rental/movimentos.h"

#include <QString>
#include <QStringList>

// The save of the occurrence entry form, apart from its controls: the checks,
// then the occurrence and the movements of its checked products in one
// transaction on gConnEmpresa.
namespace wd::service {

// What the form holds at the save, as typed (the checks trim).
struct PedidoOcorrencia {
    QString numProcesso; // empty for a new occurrence or a complaint
    Aluguer::DadosOcorrencia dados;
    // Product codes of the checked rows, first row to last: removed from the
    // customer (lvwClienteProdutos) and installed at the customer (lvwProdutos).
    QStringList produtosRetirados;
    QStringList produtosInstalados;
};

// The entry a failed check points at; the form moves the focus there when
// the control is enabled.
enum class FalhaVerificacao {
    Nenhuma,
    Cliente,        // "Não definiu o Cliente!"
    Contrato,       // "Não definiu o Contrato!"
    PoloCliente,    // "Não definiu o Pólo do cliente!"
    PoloTecnico,    // "Não definiu o Técnico(pólo)!"
    Tecnico,        // "Não definiu o Técnico!"
    Ocorrencia,     // "Não definiu a Ocorrência!"
    HoraConclusao,  // "Não definiu a hora de conclusão!"
    Intervencao,    // "Não definiu a Intervenção!"
};

// The first check the entries fail, in the save's order, with its text.
struct Verificacao {
    FalhaVerificacao falha = FalhaVerificacao::Nenhuma;
    QString mensagem;
};
Verificacao VerificaOcorrencia(const PedidoOcorrencia &pedido);

enum class ResultadoGravacao {
    Gravada,          // committed; numProcesso holds the occurrence's number
    VerificacaoFalhou, // a check failed: its box shown, nothing written
    Recusada,         // refused before any write (a repeated or missing product): box shown
    Falhou,           // a write failed: rolled back, reported, entries to keep
};

struct Gravacao {
    ResultadoGravacao resultado = ResultadoGravacao::Falhou;
    FalhaVerificacao falha = FalhaVerificacao::Nenhuma;
    QString numProcesso;
};

// Checks, then writes under the service numbering lock. Shows its own
// message boxes (the checks' warnings, the writers' reports, "Não foi
// possível efectuar o registo!"); never leaves a transaction open.
Gravacao GravaOcorrencia(const QString &strCaption, const PedidoOcorrencia &pedido);

} // namespace wd::service
